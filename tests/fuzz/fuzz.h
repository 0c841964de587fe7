#pragma once
// Shared by the fuzz entry points: each one defines LLVMFuzzerTestOneInput and
// links fuzz_setup.cpp, whose LLVMFuzzerInitialize gives the process its own
// temporary program folder, registry store and known folders, and answers
// every box with Cancel, so that no input touches the user's files or waits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Two inputs in one: the bytes before the first NUL and those after it.
inline std::pair<std::string, std::string> two_texts(const std::string& all) {
    const size_t nul = all.find('\0');
    if (nul == std::string::npos) return {all, std::string()};
    return {all.substr(0, nul), all.substr(nul + 1)};
}

// The temporary folder of this process (made by LLVMFuzzerInitialize).
const std::string& root();

// Writes `bytes` to `name` below root() (folders made as needed) and returns
// the file's path: for readers that take a path.
std::string write_file(const std::string& name, const std::string& bytes);
// Makes the folder `name` below root() and returns its path.
std::string folder(const std::string& name);
// `text` with each line (ended by LF, CR LF or the end) that starts with "/"
// naming a place below root() instead: "/x" becomes root() + "/abs/x", every
// ".." in it "__". A reader that makes the folders its input names (the
// settings file's split folder) then makes them here; root()/abs exists.
std::string rooted_paths(const std::string& text);

// True when every line of a Polish-format (.mp) text is a section line
// ("[...]"), a "key=value" line or empty, and lines end only with CR LF.
bool mp_lines_sound(const std::string& text);
// Reads the .mp file a converter wrote and fails unless its lines are sound.
void check_mp_file(const std::string& path);

// Stops the process with a message: a property of the reader did not hold.
[[noreturn]] void fail(const std::string& what);

}  // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
