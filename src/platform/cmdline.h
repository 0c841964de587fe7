#pragma once
// Command lines as Windows programs read them, without a shell: the one
// splitter that the batch interpreter, shell_execute and the command runner share,
// and the lookup of the Linux program behind a Windows program name.
#include <string>
#include <vector>

namespace platform {

// Splits a command line into arguments by the rules of Windows programs: blanks
// and TABs separate, double quotes group and are removed (also inside an argument,
// as in --description="My map"), "" inside quotes and \" stand for a quote, and
// backslashes are literal unless they precede a quote. The first argument (the
// program) takes quotes only, as Windows reads a program name.
//
// `literal`, when given, marks characters (by index) that are plain text whatever
// they are: the batch interpreter marks the text of expanded variables so that a
// value can never add quotes or separators. `ends`, when given, receives the
// offset in `line` just after each argument.
std::vector<std::string> split_args(const std::string& line, const std::vector<char>* literal = nullptr,
                                    std::vector<size_t>* ends = nullptr);

// The arguments of a parameter text that follows a program (every argument is
// read by the full rules, the first one included).
std::vector<std::string> split_params(const std::string& params);

// Quotes one argument so that split_args gives it back unchanged (for writers of
// command lines and batch lines). With `always` it is quoted even when it holds
// no blank, so that no character of it can be read as a redirection.
std::string quote_arg(const std::string& arg, bool always = false);

// The Linux program that a Windows program name stands for, as an absolute path,
// or "" when there is none. A name with a folder is taken relative to `cwd`; a bare
// name is looked for in `cwd`, then on PATH. "X.exe" runs "X" (the path given
// without ".exe" when that exists, else "X" on PATH, also in lower case), and "7z"
// runs "7zz" when there is no "7z".
std::string find_program(const std::string& name, const std::string& cwd);

// `path` made absolute against `cwd` (no check that it exists).
std::string absolute_path(const std::string& path, const std::string& cwd);

}  // namespace platform
