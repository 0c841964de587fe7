#include "compile/runtext.h"

#include "platform/cmdline.h"
#include "platform/canonical.h"
#include "platform/paths.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace build {

namespace {

const std::string kCrlf = "\r\n";

bool exists_any(const std::string& path) { return !path.empty() && platform::exists(path); }

}  // namespace

size_t full_path_at(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '/') continue;
        if (i == 0) return i;
        const char before = line[i - 1];
        if (before == '=' || before == ' ' || before == '\t' || before == ':' || before == '"' || before == '\'')
            return i;
    }
    return std::string::npos;
}

Options get_opts(std::string& text, bool, int, bool, const std::string& command, int use_max_jobs) {
    Options out;
    if (str::char_count(text) < 2) return out;
    // Remarks in brackets go first, also across lines, and from the caller's
    // text too: each "[" with the first "]" after it, in one pass.
    std::string kept;
    for (size_t i = 0;;) {
        const size_t p = text.find('[', i);
        if (p == std::string::npos) {
            text = kept + text.substr(i);
            break;
        }
        const size_t q = text.find(']', i);
        if (q == std::string::npos || q < p) {
            text = kept + text.substr(i);
            out.boxes.push_back(Module1::msg(168) + kCrlf + Module1::msg(198));
            out.text.clear();
            return out;
        }
        kept += text.substr(i, p - i);
        i = q + 1;
    }
    std::string missing;
    bool dem = false;
    for (std::string line : str::split_lines(text)) {
        if (str::contains(line, "max-jobs") && use_max_jobs == 1) continue;
        if (str::contains(line, "#") && !str::contains(line, "##")) line = line.substr(0, line.find('#'));
        bool is_path = false;
        const size_t at = full_path_at(line);
        if (at != std::string::npos && str::trim(line).size() > 3 && !str::contains(line, "#")) {
            is_path = true;
            const std::string path = line.substr(at);
            if (!exists_any(path) && !str::contains(path, "]") && !dem) {
                missing += line + kCrlf;
                continue;
            }
        }
        if (!command.empty() && !line.empty() && str::contains(command, line)) continue;
        if (line.empty()) continue;
        if (str::contains(line, "##")) break;
        const std::string low = str::lower(str::trim(line));
        if (str::contains(low, "</dem>")) {
            dem = false;
            continue;
        }
        if (str::contains(low, "<dem>")) {
            dem = true;
            line.clear();
        } else if (dem) {
            if (str::trim(line).empty() || !exists_any(str::trim(line))) {
                out.boxes.push_back("cannot locate " + line);
                continue;
            }
        } else if (at != std::string::npos) {
            continue;
        }
        if (str::contains(line, "]")) line = line.substr(line.find(']') + 1);
        const std::string t = str::trim_ws(line);
        if (!t.empty()) {
            // A user's option stays one argument, whatever it holds.
            const std::string arg = one_arg(t) == t ? line : one_arg(t);
            if (str::contains(line, "--"))
                out.text += " " + arg;
            else if (!str::contains(line, ":") && !is_path)
                out.text += " --" + arg;
            else if (!is_path)
                out.text += " " + arg;
        }
        out.text += " ";
    }
    if (dem)
        out.boxes.push_back("In options: " + Module1::msg(35) + " </dem>" + kCrlf + "Results will be unpredictable!");
    if (!missing.empty()) out.boxes.push_back("In options " + Module1::msg(35) + kCrlf + kCrlf + missing);
    return out;
}

std::string tx8(const std::string& java_mem) {
    std::string t = java_mem;
    const size_t x = t.find("Xmx");
    if (x != std::string::npos) {
        t = t.substr(x + 3);
        const size_t m = t.find('m');
        if (m != std::string::npos) t = t.substr(0, m);
    }
    return "java " + one_arg("-Xmx" + t + "m") + " -ea -jar";
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

std::string one_arg(const std::string& text) {
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos) return quoted(text);
    // A redirection sign outside quotes would act in run.bat.
    bool in_quotes = false;
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '"' && backslashes % 2 == 0) in_quotes = !in_quotes;
        if (c == '>' && !in_quotes) return quoted(text);
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    // Blanks outside quotes would split it; quotes the user wrote to group stay.
    if (in_quotes || platform::split_params(text).size() != 1) return quoted(text);
    return text;
}

std::string clean_line(const std::string& command) {
    std::string s = str::replace_all(command, "\n", " ");
    s = str::replace_all(s, "\r", " ");
    while (s.find("  ") != std::string::npos) s = str::replace_all(s, "  ", " ");
    return s;
}

std::string with_logging(const std::string& command, const std::string& props) {
    return str::replace_all(command, "java ", "java  -Dlog.config=" + props + " ");
}

std::string drop_code250(const std::string& command) { return str::replace_stray_byte(command, 0xFA, " "); }

std::string missing_file_line(const std::string& log) {
    for (const std::string& line : str::split_lines(log)) {
        const std::string low = str::lower(line);
        const bool missing = (str::contains(low, "input file") &&
                              (str::contains(low, "doesn't exist") || str::contains(low, "does not exist"))) ||
                             str::contains(low, "could not open style");
        if (missing) return str::trim_ws(line);
    }
    return {};
}

std::string runbat_text(const std::string& command, bool copy_dos, bool pause) {
    std::string s = str::replace_all(clean_line(command), "%", "%%");
    if (copy_dos) s += " 2>dos.txt";
    if (pause) s += kCrlf + "PAUSE";
    return s;
}

namespace {

// A folder that is emptied counts under exactly its name (links and ".."
// resolved, platform::canonical_path); a file the user named counts as it is read.
std::string canonical_read(const std::string& file) { return platform::canonical_path(platform::resolve(file)); }

}  // namespace

std::string refuse_to_empty(const std::string& folder, const std::string& app_dir, const std::string& home,
                            const std::string& input_file) {
    const std::string f = platform::canonical_path(folder);
    if (f.empty()) return {};
    if (platform::is_inside(f, app_dir)) return {};
    if (f == "/") return "the root folder";
    if (platform::same_place(f, home)) return "the home folder";
    if (platform::same_place(f, app_dir)) return "the program folder";
    if (!input_file.empty() && platform::is_file(input_file)) {
        const std::string in = canonical_read(input_file);
        if (platform::same_place(in.substr(0, in.rfind('/')), f)) return "the folder of the input file";
    }
    return {};
}

bool run_output_file(const std::string& name, const std::vector<std::string>& folder_names) {
    const std::string n = str::lower(name);
    auto ends = [&](const std::string& tail) { return n.size() > tail.size() && str::ends_with(n, tail); };
    for (const char* fixed : {"areas.list", "areas.poly", "densities-out.txt"})
        if (n == fixed) return true;
    for (const char* ext : {".img", ".tdb", ".mdx", ".nsi", ".args"})
        if (ends(ext)) return true;
    if (str::starts_with(n, "~tmp") && ends(".typ")) return true;
    for (const char* tile : {".osm.pbf", ".o5m", ".osm.gz", ".osm"}) {
        if (!ends(tile)) continue;
        const std::string stem = n.substr(0, n.size() - std::char_traits<char>::length(tile));
        if (std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    }
    if (ends("_license.txt")) {
        const std::string nsi = n.substr(0, n.size() - 12) + ".nsi";
        for (const std::string& other : folder_names)
            if (str::lower(other) == nsi) return true;
    }
    return false;
}

std::vector<std::string> files_to_empty(const std::string& folder, const std::string& keep_part,
                                        const std::vector<std::string>& spare, const std::string& app_dir) {
    std::vector<std::string> out;
    if (folder.empty() || !platform::is_dir_exact(folder)) return out;
    std::vector<std::string> kept;
    for (const std::string& s : spare)
        if (!s.empty() && platform::is_file(s)) kept.push_back(canonical_read(s));
    // Below the program folder everything goes; elsewhere the folder may hold
    // the user's own files, and only what a run writes is deleted.
    const bool own = platform::is_inside(folder, app_dir);
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2) || !it->is_regular_file(e2)) continue;
        names.push_back(it->path().filename().string());
    }
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        if (!own && !run_output_file(name, names)) continue;
        if (!keep_part.empty() && str::contains(path, keep_part)) continue;
        if (std::find(kept.begin(), kept.end(), platform::canonical_path(path)) != kept.end()) continue;
        out.push_back(path);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace build
