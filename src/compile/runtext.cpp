#include "compile/runtext.h"

#include "platform/cmdline.h"
#include "platform/canonical.h"
#include "platform/fileid.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QString>
#include <algorithm>
#include <system_error>
#include <sys/stat.h>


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
        const bool missing = (str::icontains(line, "input file") &&
                              (str::icontains(line, "doesn't exist") || str::icontains(line, "does not exist"))) ||
                             str::icontains(line, "could not open style");
        if (missing) return str::trim_ws(line);
    }
    return {};
}

std::string first_error_line(const std::string& log, const std::string& batch) {
    std::vector<std::string> echoed;
    for (const std::string& b : str::split_lines(batch))
        if (!str::trim_ws(b).empty()) echoed.push_back(str::replace_all(str::trim_ws(b), "%%", "%"));  // as echoed
    for (const std::string& raw : str::split_lines(log)) {
        const std::string line = str::trim_ws(raw);
        if (line.empty() || str::starts_with(line, "at ") || str::starts_with(line, "Number of ")) continue;
        if (std::any_of(echoed.begin(), echoed.end(), [&](const std::string& b) { return str::ends_with(line, b); }))
            continue;
        // splitter echoes its options as name=value before it starts.
        const size_t eq = line.find('=');
        if (eq != std::string::npos && eq > 0 &&
            line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == eq)
            continue;
        if (str::starts_with(line, "SEVERE") || str::icontains(line, "error") || str::icontains(line, "exception") ||
            str::icontains(line, "is not recognized") || str::icontains(line, "could not") ||
            str::icontains(line, "cannot") || str::icontains(line, "invalid") || str::icontains(line, "denied") ||
            str::icontains(line, "failed"))
            return line;
    }
    return {};
}

std::string input_name_problem(const std::string& path, bool exists) {
    const bool control = std::any_of(path.begin(), path.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control) {
        // The path as it would show with its line breaks as blanks.
        std::string shown = path;
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
        return "The name of the input file holds a line break or another control character, so it cannot be "
               "handed to splitter or mkgmap:" + kCrlf + kCrlf + shown + kCrlf + kCrlf + "Rename the file and open it again.";
    }
    if (!str::valid_utf8(path) || (!exists && str::contains(path, "\xEF\xBF\xBD")))
        return "The name of the input file is not valid UTF-8 text, so it cannot be handed to splitter or mkgmap:" +
               kCrlf + kCrlf + QString::fromStdString(path).toStdString() + kCrlf + kCrlf +
               "Rename the file (for example with convmv) and open it again.";
    return {};
}

std::string runbat_text(const std::string& command, bool copy_dos, bool pause) {
    std::string s = str::replace_all(clean_line(command), "%", "%%");
    if (copy_dos) s += " 2>dos.txt";
    if (pause) s += kCrlf + "PAUSE";
    return s;
}

namespace {

// A file the user named counts as it is read (without regard to case).
platform::FileId id_as_read(const std::string& file) { return platform::file_id(platform::resolve(file)); }

}  // namespace

std::string refuse_to_empty(const std::string& folder, const std::string& app_dir, const std::string& home,
                            const std::string& input_file) {
    if (folder.empty() || !platform::file_id(folder).known) return {};
    if (platform::strictly_within(folder, app_dir)) return {};
    if (platform::same_file(folder, "/")) return "the root folder";
    if (platform::same_file(folder, home)) return "the home folder";
    if (platform::strictly_within(home, folder)) return "a folder above the home folder";
    if (platform::same_file(folder, app_dir)) return "the program folder";
    if (!input_file.empty() && platform::is_file(input_file)) {
        // Both the folder the input's path names and, for a link, the folder of
        // the file it leads to.
        const std::string named = platform::resolve(input_file);
        const platform::FileId f = platform::file_id(folder);
        if (platform::file_id(Module1::path_part(named, 2)) == f ||
            platform::file_id(Module1::path_part(platform::canonical_path(named), 2)) == f)
            return "the folder of the input file";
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

namespace {

std::string id_text(const platform::FileId& id) {
    return std::to_string(static_cast<unsigned long long>(id.dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(id.ino));
}

// The record's lines: folder identity, TAB, file name.
std::vector<std::pair<std::string, std::string>> read_record(const std::string& record) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string bytes;
    if (record.empty() || !platform::read_file(record, bytes)) return out;
    for (const std::string& line : str::split(bytes, "\n")) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab + 1 >= line.size()) continue;
        out.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return out;
}

bool write_record(const std::string& record, const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string bytes;
    for (const auto& [folder, name] : lines) bytes += folder + "\t" + name + "\n";
    return platform::write_file_atomic(record, bytes);
}

// A name that fits on one line of the record.
bool recordable(const std::string& name) { return !name.empty() && name.find_first_of("\t\n\r") == std::string::npos; }

}  // namespace

std::string run_record_path(const std::string& app_dir) { return app_dir + "/runfiles.txt"; }

FolderState folder_state(const std::string& folder) {
    FolderState st;
    st.folder = platform::canonical_path(folder);
    platform::HeldFolder held(st.folder);
    if (!held.is_open()) return st;
    st.id = held.id();
    for (const std::string& name : held.files()) {
        struct stat info {};
        if (::lstat((st.folder + "/" + name).c_str(), &info) != 0) continue;
        st.files[name] = std::to_string(static_cast<unsigned long long>(info.st_ino)) + " " +
                         std::to_string(static_cast<long long>(info.st_size)) + " " +
                         std::to_string(static_cast<long long>(info.st_mtim.tv_sec)) + "." +
                         std::to_string(static_cast<long long>(info.st_mtim.tv_nsec));
    }
    return st;
}

bool record_written(const std::string& record, const FolderState& before) {
    if (!before.id.known) return true;
    const FolderState now = folder_state(before.folder);
    if (now.id != before.id) return true;  // another folder stands there now: nothing of it is ours
    auto lines = read_record(record);
    const std::string folder = id_text(before.id);
    std::set<std::string> known;
    for (const auto& [f, name] : lines)
        if (f == folder) known.insert(name);
    bool added = false;
    for (const auto& [name, stamp] : now.files) {
        const auto was = before.files.find(name);
        if (was != before.files.end() && was->second == stamp) continue;
        if (!recordable(name) || known.count(name)) continue;
        lines.emplace_back(folder, name);
        added = true;
    }
    return !added || write_record(record, lines);
}

std::set<std::string> recorded_names(const std::string& record, const platform::FileId& id) {
    std::set<std::string> out;
    if (!id.known) return out;
    const std::string folder = id_text(id);
    for (const auto& [f, name] : read_record(record))
        if (f == folder) out.insert(name);
    return out;
}

bool forget_recorded(const std::string& record, const platform::FileId& id, const std::vector<std::string>& gone) {
    if (gone.empty() || !platform::exists(record)) return true;
    const std::string folder = id_text(id);
    auto lines = read_record(record);
    const size_t before = lines.size();
    std::erase_if(lines, [&](const auto& line) {
        return line.first == folder && std::find(gone.begin(), gone.end(), line.second) != gone.end();
    });
    return lines.size() == before || write_record(record, lines);
}

EmptyPlan plan_emptying(const std::string& folder, const std::string& keep_part, const std::vector<std::string>& spare,
                        const std::string& app_dir, const std::string& record) {
    EmptyPlan plan;
    if (folder.empty()) return plan;
    plan.folder = platform::canonical_path(folder);
    platform::HeldFolder held(plan.folder);
    if (!held.is_open()) return plan;
    plan.id = held.id();
    std::vector<platform::FileId> kept;
    for (const std::string& s : spare)
        if (!s.empty() && platform::is_file(s)) kept.push_back(id_as_read(s));
    auto spared = [&](const platform::FileId& id) { return std::find(kept.begin(), kept.end(), id) != kept.end(); };
    // Below the program folder everything goes; elsewhere the folder may hold
    // the user's own files, and only what the program's runs wrote goes
    // without a question.
    const bool own_folder = platform::strictly_within(plan.folder, app_dir);
    const std::set<std::string> recorded = recorded_names(record, plan.id);
    const std::vector<std::string> names = held.files();
    for (const std::string& name : names) {
        const std::string path = plan.folder + "/" + name;
        const platform::FileId id = held.entry_id(name);
        const platform::FileId target = platform::file_id(path);
        // Only ordinary files (or links to them) are emptied; sub-folders stay.
        if (!id.known || !target.known || !platform::is_file(path)) continue;
        if (!keep_part.empty() && str::contains(name, keep_part)) continue;
        if (spared(id) || spared(target)) continue;
        if (own_folder || recorded.count(name))
            plan.own.push_back(name);
        else if (run_output_file(name, names))
            plan.foreign.push_back(name);
        else
            continue;
        plan.ids[name] = id;
    }
    return plan;
}

std::string carry_out(const EmptyPlan& plan, const std::string& record) {
    if (!plan.id.known) return {};
    platform::HeldFolder held;
    const std::string why = platform::hold_planned(plan.folder, plan.id, held);
    if (!why.empty()) return why;
    std::vector<std::string> gone;
    auto remove = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            Module1::do_events();
            const auto planned = plan.ids.find(name);
            // A file put in its place since the plan is not the planned file.
            if (planned == plan.ids.end() || held.entry_id(name) != planned->second) continue;
            if (!held.remove_file(name)) gone.push_back(name);
            Module1::do_events();
        }
    };
    remove(plan.own);
    remove(plan.foreign);
    forget_recorded(record, plan.id, gone);
    return {};
}

}  // namespace build
