/*
 * Turns a user's free option text into command pieces and builds the Java launcher prefix and the
 * run.bat line, quoting each user value so the batch interpreter reads it back as one argument; it
 * also picks the error lines out of a run's output. run_outputs reads a splitter or mkgmap command
 * and its argument files to learn which files the run will write. folder_state is taken before a
 * run and record_written after it, which keeps a record file of those outputs with their stamps.
 * plan_emptying and carry_out later use that record to delete only files that are still exactly as
 * a run left them; the record on disk is the only state these calls share.
 */
#include "compile/runtext.h"

#include "compile/runresult.h"

#include "platform/cmdline.h"
#include "platform/canonical.h"
#include "platform/fileid.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <system_error>
#include <sys/stat.h>


namespace build {

namespace {

// Box texts and the lines of run.bat both use this line end.
const std::string kCrlf = "\r\n";

// An empty path counts as absent without asking the file system.
bool exists_any(const std::string& path) { return !path.empty() && platform::exists(path); }

}  // namespace

// Only a "/" at the start or after '=', a blank, a tab, ':' or a quote counts, so "a/b" inside a
// word is no path. Example: "input-file=/home/x.osm" gives 11, the offset just after '='.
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

// Returns an empty Options, leaving `text` untouched, when the text has fewer than 2 characters.
Options get_opts(std::string& text, bool, int, bool, const std::string& command, int use_max_jobs) {
    Options out;
    if (str::char_count(text) < 2) return out;
    // Remarks in brackets go first, also across lines, and from the caller's
    // text too: each "[" with the first "]" after it, in one pass.
    std::string kept;
    // Example: "x [note] y" keeps "x ", jumps past ']' and writes "x  y" back into `text`.
    for (size_t i = 0;;) {
        const size_t p = text.find('[', i);
        // No further '[': the rest is kept as written, including any stray ']' after the last
        // remark.
        if (p == std::string::npos) {
            text = kept + text.substr(i);
            break;
        }
        const size_t q = text.find(']', i);
        // The ']' is searched from `i`, not from the '[', so a ']' before the next '[' also fails,
        // as does a '[' with no ']' at all. The caller's text still loses the remarks removed so
        // far, and the option text comes back empty with the one box.
        if (q == std::string::npos || q < p) {
            text = kept + text.substr(i);
            out.boxes.push_back(Module1::msg(168) + kCrlf + Module1::msg(198));
            out.text.clear();
            return out;
        }
        kept += text.substr(i, p - i);
        i = q + 1;
    }
    // Lines naming absent full paths, all shown together in one box at the end.
    std::string missing;
    // True between "<dem>" and "</dem>". Inside the block, each line is checked as an elevation
    // path of its own, and the missing-path list below is not used.
    bool dem = false;
    for (std::string line : str::split_lines(text)) {
        // With `use_max_jobs` 1, any line containing "max-jobs" is dropped, comment or not.
        if (str::contains(line, "max-jobs") && use_max_jobs == 1) continue;
        // A single '#' cuts the comment off: "keep-going # x" becomes "keep-going ". A "##" is
        // left whole, because it ends the text further down.
        if (str::contains(line, "#") && !str::contains(line, "##")) line = line.substr(0, line.find('#'));
        bool is_path = false;
        const size_t at = full_path_at(line);
        // Since a single '#' was cut above, a '#' still present here means "##", and such a line
        // is never taken for a path.
        if (at != std::string::npos && str::trim(line).size() > 3 && !str::contains(line, "#")) {
            is_path = true;
            const std::string path = line.substr(at);
            // Outside a <dem> block, an absent path goes to the missing list and never reaches the
            // option text.
            if (!exists_any(path) && !str::contains(path, "]") && !dem) {
                missing += line + kCrlf;
                continue;
            }
        }
        if (!command.empty() && !line.empty() && str::contains(command, line)) continue;
        if (line.empty()) continue;
        // Every line after the first "##" is ignored.
        if (str::contains(line, "##")) break;
        const std::string low = str::lower(str::trim(line));
        // The closing tag itself adds nothing.
        if (str::contains(low, "</dem>")) {
            dem = false;
            continue;
        }
        // The opening tag line is emptied, so it adds only the separating blank.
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
        // A ']' left over from the remark pass has no '[' before it; only the text after it is
        // used.
        if (str::contains(line, "]")) line = line.substr(line.find(']') + 1);
        const std::string t = str::trim_ws(line);
        if (!t.empty()) {
            // A user's option stays one argument, whatever it holds.
            const std::string arg = one_arg(t) == t ? line : one_arg(t);
            // A line with "--" goes in as written; one without ':' gets "--" in front
            // ("keep-going" gives " --keep-going"); an argument-file form "name: value" goes in
            // without it. A line taken for a full path adds only the blank below.
            if (str::contains(line, "--"))
                out.text += " " + arg;
            else if (!str::contains(line, ":") && !is_path)
                out.text += " --" + arg;
            else if (!is_path)
                out.text += " " + arg;
        }
        // Each kept line ends with a blank, which separates the pieces and gives the " opt " form.
        out.text += " ";
    }
    // A <dem> block that is still open at the end of the text only warns; the options gathered so
    // far are still returned.
    if (dem)
        out.boxes.push_back("In options: " + Module1::msg(35) + " </dem>" + kCrlf + "Results will be unpredictable!");
    if (!missing.empty()) out.boxes.push_back("In options " + Module1::msg(35) + kCrlf + kCrlf + missing);
    return out;
}

// Takes the text after "Xmx" up to its first 'm': "-Xmx1024m" gives "1024", and "1024" has no
// "Xmx" and stays as it is. Either way the result is "java -Xmx1024m -ea -jar", with one_arg
// quoting a memory text that holds blanks.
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

// Backslashes are counted and written out only once the next character is known. Before a quote
// they are doubled and one more escapes it; before another character they stay as they are; at the
// end they are doubled so the closing quote is not escaped. Example: `C:\dir\` gives "C:\dir\\".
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

// An empty text, or one with a line break, is always quoted.
std::string one_arg(const std::string& text) {
    if (text.empty() || text.find_first_of("\r\n") != std::string::npos) return quoted(text);
    // A redirection sign outside quotes would act in run.bat.
    bool in_quotes = false;
    size_t backslashes = 0;
    for (char c : text) {
        // A quote toggles the quoted state only when an even number of backslashes stands before
        // it, that is, when it is not escaped.
        if (c == '"' && backslashes % 2 == 0) in_quotes = !in_quotes;
        // Example: "a>b" comes back as "\"a>b\"".
        if (c == '>' && !in_quotes) return quoted(text);
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    // Blanks outside quotes would split it; quotes the user wrote to group stay.
    if (in_quotes || platform::split_params(text).size() != 1) return quoted(text);
    return text;
}

// Example: "a\r\n  b" becomes "a    b" after the two replacements, then "a b" after the loop
// halves the blanks until none are doubled.
std::string clean_line(const std::string& command) {
    std::string s = str::replace_all(command, "\n", " ");
    s = str::replace_all(s, "\r", " ");
    while (s.find("  ") != std::string::npos) s = str::replace_all(s, "  ", " ");
    return s;
}

// Every occurrence is replaced, so a command with several java calls gets the property on each
// one.
std::string with_logging(const std::string& command, const std::string& props) {
    return str::replace_all(command, "java ", "java  -Dlog.config=" + props + " ");
}

std::string drop_code250(const std::string& command) { return str::replace_stray_byte(command, 0xFA, " "); }

// The test is case-blind, so "Input file ... does not exist" matches as well.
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
    // Lines are kept as the batch echoes them: trimmed, and with "%%" turned back into "%".
    for (const std::string& b : str::split_lines(batch))
        if (!str::trim_ws(b).empty()) echoed.push_back(str::replace_all(str::trim_ws(b), "%%", "%"));  // as echoed
    for (const std::string& raw : str::split_lines(log)) {
        const std::string line = str::trim_ws(raw);
        // Skips stack frames ("at ...") and the closing counts ("Number of ..."), whatever words
        // they contain.
        if (line.empty() || str::starts_with(line, "at ") || str::starts_with(line, "Number of ")) continue;
        if (no_failure_notice(line)) continue;
        // A log line that ends with a batch line is that line's echo; its paths may hold "error"
        // or similar words.
        if (std::any_of(echoed.begin(), echoed.end(), [&](const std::string& b) { return str::ends_with(line, b); }))
            continue;
        // splitter echoes its options as name=value before it starts.
        const size_t eq = line.find('=');
        // The name before '=' must be only lowercase letters and '-': "output-dir=/tmp/x" is
        // skipped even when its value holds "error", while "Error=..." is not skipped.
        if (eq != std::string::npos && eq > 0 &&
            line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == eq)
            continue;
        // The first line that matches any of these words is returned, e.g.
        // "java.lang.OutOfMemoryError: ..." through "error".
        if (severe_level(line) || str::icontains(line, "error") || str::icontains(line, "exception") ||
            str::icontains(line, "is not recognized") || str::icontains(line, "could not") ||
            str::icontains(line, "cannot") || str::icontains(line, "invalid") || str::icontains(line, "denied") ||
            str::icontains(line, "failed"))
            return line;
    }
    return {};
}

std::string input_name_problem(const std::string& path, bool exists) {
    // Control characters are the bytes below 0x20 and DEL.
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
    // EF BF BD is U+FFFD in UTF-8. For a file that exists, that character may be part of its real
    // name, so it only counts against a name with no file. The QString round trip replaces invalid
    // sequences so that the box can show the name.
    if (!str::valid_utf8(path) || (!exists && str::contains(path, "\xEF\xBF\xBD")))
        return "The name of the input file is not valid UTF-8 text, so it cannot be handed to splitter or mkgmap:" +
               kCrlf + kCrlf + QString::fromStdString(path).toStdString() + kCrlf + kCrlf +
               "Rename the file (for example with convmv) and open it again.";
    return {};
}

std::string runbat_text(const std::string& command, bool copy_dos, bool pause) {
    // The command is cleaned before "%" is doubled ("50%" gives "50%%"); the redirection is added
    // afterwards and is not doubled.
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
    // A folder that cannot be identified is not refused.
    if (folder.empty() || !platform::file_id(folder).known) return {};
    // The input's folder is kept before any other rule, below the program folder too.
    if (!input_file.empty() && platform::is_file(input_file)) {
        // Both the folder the input's path names and, for a link, the folder of
        // the file it leads to.
        const std::string named = platform::resolve(input_file);
        const platform::FileId f = platform::file_id(folder);
        // Both the folder of the resolved path and the folder of its canonical path are compared
        // by identity, so a link's target folder is kept too.
        if (platform::file_id(Module1::path_part(named, 2)) == f ||
            platform::file_id(Module1::path_part(platform::canonical_path(named), 2)) == f)
            return "the folder of the input file";
    }
    // This rule comes after the input check and before the rest: folder "app_dir/out" may be
    // emptied, but "app_dir" itself reaches the last rule and gives "the program folder".
    if (platform::strictly_within(folder, app_dir)) return {};
    if (platform::same_file(folder, "/")) return "the root folder";
    if (platform::same_file(folder, home)) return "the home folder";
    if (platform::strictly_within(home, folder)) return "a folder above the home folder";
    if (platform::same_file(folder, app_dir)) return "the program folder";
    return {};
}

bool run_output_file(const std::string& name) {
    const std::string n = str::lower(name);
    // The name must be longer than the tail, so a bare ".img" or ".osm" is not matched, and a tile
    // stem is never empty.
    auto ends = [&](const std::string& tail) { return n.size() > tail.size() && str::ends_with(n, tail); };
    for (const char* fixed : {"areas.list", "areas.poly", "densities-out.txt"})
        if (n == fixed) return true;
    for (const char* ext : {".img", ".tdb", ".mdx", ".nsi", ".args", "_license.txt"})
        if (ends(ext)) return true;
    if (str::starts_with(n, "~tmp") && ends(".typ")) return true;
    // Example: "63240001.osm.pbf" matches with an all-digit stem; "map.osm" does not.
    for (const char* tile : {".osm.pbf", ".o5m", ".osm.gz", ".osm"}) {
        if (!ends(tile)) continue;
        const std::string stem = n.substr(0, n.size() - std::char_traits<char>::length(tile));
        if (std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    }
    return false;
}

namespace {

// A map ID or tile number: 1 to 18 decimal digits and nothing else.
std::optional<long long> id_number(const std::string& text) {
    // At most 18 digits, so std::stoll cannot overflow. Leading zeros are accepted here.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return std::stoll(text);
}

}  // namespace

// Folders are keyed by device and inode, one entry per identity. An unidentifiable path gives
// nullptr, so nothing is recorded for it. The pointer stays valid only until the next folder is
// added.
RunOutputs::Folder* RunOutputs::folder(const std::string& path) {
    const platform::FileId id = platform::file_id(path);
    if (!id.known) return nullptr;
    for (Folder& f : folders_)
        if (f.id == id) return &f;
    folders_.push_back({id, {}, -1, {}});
    return &folders_.back();
}

void RunOutputs::add(const std::string& path) {
    const size_t cut = path.rfind('/');
    // A path with no '/' or ending in '/' is ignored; "/x.img" goes into the folder "/".
    if (cut == std::string::npos || cut + 1 >= path.size()) return;
    if (Folder* f = folder(cut == 0 ? "/" : path.substr(0, cut))) f->names.insert(path.substr(cut + 1));
}

void RunOutputs::add_tiles(const std::string& path, long long first, const std::string& ext) {
    if (Folder* f = folder(path)) {
        // A later call for the same folder replaces its first number and extension.
        f->first_tile = first;
        f->tile_ext = ext;
    }
}

bool RunOutputs::named(const platform::FileId& id, const std::string& name) const {
    for (const Folder& f : folders_) {
        if (f.id != id) continue;
        if (f.names.count(name)) return true;
        // A tile: a number from the first one up, written as splitter writes it.
        if (f.first_tile < 0 || !str::ends_with(name, f.tile_ext) || name.size() == f.tile_ext.size()) return false;
        const std::string number = name.substr(0, name.size() - f.tile_ext.size());
        const std::optional<long long> n = id_number(number);
        // Example: with first 63240001 and ".osm.pbf", "63240005.osm.pbf" counts, but
        // "063240005.osm.pbf" (leading zero) and "63240000.osm.pbf" (below first) do not.
        return n && number[0] != '0' && *n >= f.first_tile;
    }
    return false;
}

namespace {

// An option of a command ("--name=value", "--flag") or of an argument file
// ("name: value", "name=value", "flag"): its name and value.
std::pair<std::string, std::string> option_of(const std::string& text) {
    // Splits at the first ':' or '=': "mapname: 63240001" gives {"mapname", "63240001"}, and
    // "gmapsupp" gives {"gmapsupp", ""}.
    const size_t sep = text.find_first_of(":=");
    if (sep == std::string::npos) return {str::trim_ws(text), ""};
    return {str::trim_ws(text.substr(0, sep)), str::trim_ws(text.substr(sep + 1))};
}

// The map name mkgmap gives the input after one named `name`.
std::string next_mapname(const std::string& name) {
    // A numeric name counts up and keeps its width: "00000099" gives "00000100", and "63240001"
    // gives "63240002". A name that is not all digits is used again unchanged.
    const std::optional<long long> n = id_number(name);
    if (!n) return name;
    std::string next = std::to_string(*n + 1);
    if (next.size() < name.size()) next.insert(0, name.size() - next.size(), '0');
    return next;
}

// What an mkgmap run writes, gathered while its options are read in order.
struct MkgmapRun {
    std::string work_dir;
    // The names used unless an option sets others.
    std::string out, mapname = "63240001", overview = "osmmap";
    bool gmapsupp = false;
    std::vector<ArgTile> maps;  // the inputs with the map names mkgmap gives them
    std::vector<std::string> files;   // argument and TYP files named, full paths

    std::string full(const std::string& path) const { return platform::absolute_path(path, work_dir); }
    // Options are applied in order, so a mapname option affects only the inputs after it. .img
    // inputs take no map name, and TYP files are only listed.
    void input(const std::string& file) {
        const std::string low = str::lower(file);
        if (str::ends_with(low, ".typ")) {
            files.push_back(full(file));
        } else if (!str::ends_with(low, ".img")) {
            maps.push_back({mapname, file});
            mapname = next_mapname(mapname);
        }
    }
    void option(const std::string& name, const std::string& value, int depth) {
        if (name == "output-dir") out = value;
        else if (name == "mapname") mapname = value;
        else if (name == "overview-mapname") overview = value;
        else if (name == "gmapsupp") gmapsupp = true;
        else if (name == "input-file") input(value);
        else if (name == "c" || name == "read-config") read_args(value, depth + 1);
    }
    // The file is listed even when it cannot be read. Reading stops at depth 9, so argument files
    // that name each other end there instead of recursing without end. Relative paths resolve
    // against `work_dir`.
    void read_args(const std::string& file, int depth) {
        files.push_back(full(file));
        std::string bytes;
        if (depth > 8 || !platform::read_file(full(file), bytes)) return;
        for (const std::string& raw : str::split_lines(bytes)) {
            const std::string line = str::trim_ws(raw);
            if (line.empty() || line[0] == '#') continue;
            const auto [name, value] = option_of(line);
            option(name, value, depth);
        }
    }
};

}  // namespace

RunOutputs run_outputs(const std::string& command, const std::string& work_dir, bool splitter) {
    RunOutputs outputs;
    // Arguments start after "-jar <jar>", or at 1 when no "-jar" comes before the last argument.
    const std::vector<std::string> args = platform::split_args(clean_line(command));
    // The program's own arguments follow its jar.
    size_t i = 1;
    for (size_t k = 0; k + 1 < args.size(); ++k)
        if (args[k] == "-jar") {
            i = k + 2;
            break;
        }
    if (splitter) {
        std::string out = work_dir, ext = ".osm.pbf";
        long long mapid = 63240001;
        std::vector<std::string> named = {"areas.list", "areas.poly", "densities-out.txt", "template.args"};
        // Only "--" arguments count. A mapid that is not 1 to 18 digits keeps the default. An
        // output value other than o5m or xml gives ".osm.pbf".
        for (; i < args.size(); ++i) {
            if (!str::starts_with(args[i], "--")) continue;
            const auto [name, value] = option_of(args[i].substr(2));
            if (name == "output-dir") out = value;
            else if (name == "mapid" && id_number(value))
                mapid = *id_number(value);
            else if (name == "output")
                ext = value == "o5m" ? ".o5m" : value == "xml" ? ".osm.gz" : ".osm.pbf";
            else if ((name == "write-kml" || name == "problem-report") && !value.empty())
                named.push_back(value);
        }
        // The output folder is resolved against `work_dir`, and the listed names against the
        // output folder.
        out = platform::absolute_path(out, work_dir);
        for (const std::string& n : named) outputs.add(platform::absolute_path(n, out));
        outputs.add_tiles(out, mapid, ext);
        return outputs;
    }
    MkgmapRun run;
    run.work_dir = run.out = work_dir;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "-c" takes the next argument as an argument file; any other argument not starting with
        // '-' is an input.
        if (a == "-c" && i + 1 < args.size()) {
            run.read_args(args[++i], 0);
        } else if (str::starts_with(a, "--")) {
            const size_t eq = a.find('=');
            run.option(a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2),
                       eq == std::string::npos ? std::string() : a.substr(eq + 1), 0);
        } else if (!a.empty() && a[0] != '-') {
            run.input(a);
        }
    }
    // Resolved once, after all options, so the last output-dir applies to every image.
    const std::string out = run.full(run.out) + "/";
    for (const ArgTile& map : run.maps)
        for (const std::string& image : {map.mapname + ".img", "ovm_" + map.mapname + ".img"}) outputs.add(out + image);
    outputs.maps = std::move(run.maps);
    for (const char* ext : {".img", ".tdb", ".mdx", "_mdr.img", ".nsi", "_license.txt"}) outputs.add(out + run.overview + ext);
    if (run.gmapsupp) outputs.add(out + "gmapsupp.img");
    for (const std::string& file : run.files) outputs.add(file);
    return outputs;
}

namespace {

// The identity as "dev:ino" in decimal; the record and the plans compare it as text.
std::string id_text(const platform::FileId& id) {
    return std::to_string(static_cast<unsigned long long>(id.dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(id.ino));
}

// One file a run wrote: its folder (path and identity), its name and its
// stamp as the run left it.
struct Entry {
    std::string folder, folder_id, name;
    platform::FileStamp stamp;
};

std::vector<Entry> read_record(const std::string& record) {
    std::vector<Entry> out;
    std::string bytes;
    // A missing or unreadable record reads as empty. Lines without four tab fields, a folder and a
    // name, or without a readable stamp, are dropped.
    if (record.empty() || !platform::read_file(record, bytes)) return out;
    for (const std::string& line : str::split(bytes, "\n")) {
        const std::vector<std::string> f = str::split(line, "\t");
        if (f.size() != 4 || f[0].empty() || f[2].empty()) continue;
        Entry e{f[0], f[1], f[2], platform::stamp_from_text(f[3])};
        if (e.stamp.known()) out.push_back(std::move(e));
    }
    return out;
}

bool write_record(const std::string& record, const std::vector<Entry>& entries) {
    std::string bytes;
    for (const Entry& e : entries) bytes += e.folder + "\t" + e.folder_id + "\t" + e.name + "\t" + e.stamp.text() + "\n";
    // The whole record is rewritten, atomically, one tab-separated line per entry in the order
    // read_record expects.
    return platform::write_file_atomic(record, bytes);
}

// A name (or folder) that fits on one line of the record.
bool recordable(const std::string& text) { return !text.empty() && text.find_first_of("\t\n\r") == std::string::npos; }

// The entry's file is still exactly the file the run left.
bool holds(const Entry& e) {
    // Both the folder and the file must be unchanged: the folder by identity, the file by the
    // stamp of the entry itself.
    return id_text(platform::file_id(e.folder)) == e.folder_id && platform::link_stamp(e.folder + "/" + e.name) == e.stamp;
}

bool is_regular(const std::string& path) {
    struct stat info {};
    // lstat does not follow a link, so a link is never regular here.
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string run_record_path(const std::string& app_dir) { return app_dir + "/runfiles.txt"; }

FolderState folder_state(const std::string& folder) {
    FolderState st;
    st.folder = platform::canonical_path(folder);
    // A folder that cannot be opened leaves `id` unknown and `files` empty, so record_written
    // later records nothing.
    platform::HeldFolder held(st.folder);
    if (!held.is_open()) return st;
    st.id = held.id();
    for (const std::string& name : held.files())
        if (const platform::FileStamp stamp = held.entry_stamp(name); stamp.known()) st.files[name] = stamp;
    return st;
}

bool record_written(const std::string& record, const FolderState& before, const RunOutputs& outputs) {
    // A folder that cannot be identified, or whose path cannot fit on a record line, records
    // nothing and still counts as success.
    if (!before.id.known || !recordable(before.folder)) return true;
    const FolderState now = folder_state(before.folder);
    if (now.id != before.id) return true;  // another folder stands there now: nothing of it is ours
    const std::vector<Entry> old = read_record(record);
    const std::string folder = id_text(before.id);
    auto was_ours = [&](const std::string& name, const platform::FileStamp& stamp) {
        return std::any_of(old.begin(), old.end(), [&](const Entry& e) {
            return e.folder_id == folder && e.name == name && e.stamp == stamp;
        });
    };
    std::vector<Entry> added;
    for (const auto& [name, stamp] : now.files) {
        // Only a name the run's command gave, of a file the run made or of one
        // of the program's that the run rewrote.
        if (!recordable(name) || !outputs.named(before.id, name) || !is_regular(before.folder + "/" + name)) continue;
        const auto was = before.files.find(name);
        // A file that was there before is recorded only when the run changed it and its old stamp
        // was in the record. A user's "areas.list" that the run overwrote therefore stays
        // unrecorded and is planned later as foreign.
        if (was != before.files.end() && (was->second == stamp || !was_ours(name, was->second))) continue;
        added.push_back({before.folder, folder, name, stamp});
    }
    std::vector<Entry> kept;
    for (const Entry& e : old) {
        const bool superseded = e.folder_id == folder && std::any_of(added.begin(), added.end(), [&](const Entry& a) {
                                    return a.name == e.name;
                                });
        // Old entries drop out when a new entry of the same folder and name replaces them, or when
        // their file no longer holds.
        if (!superseded && holds(e)) kept.push_back(e);
    }
    // The record is left untouched when nothing changed.
    if (added.empty() && kept.size() == old.size()) return true;
    kept.insert(kept.end(), added.begin(), added.end());
    return write_record(record, kept);
}

bool written_by_run(const FolderState& before, const std::string& file) {
    const platform::FileStamp now = platform::link_stamp(file);
    if (!now.known() || !before.id.known) return false;
    // The file's folder must be `before`'s folder by identity, whatever path names it.
    if (platform::file_id(Module1::path_part(file, 2)) != before.id) return false;
    const auto was = before.files.find(platform::file_part(file));
    return was == before.files.end() || was->second != now;
}

bool rerecord(const std::string& record, const std::string& file, const platform::FileStamp& before) {
    // With an unknown old stamp there is nothing to match, which counts as success.
    if (!before.known()) return true;
    std::vector<Entry> entries = read_record(record);
    const std::string folder = id_text(platform::file_id(Module1::path_part(file, 2)));
    const platform::FileStamp now = platform::link_stamp(file);
    bool changed = false;
    for (Entry& e : entries) {
        // Only entries of this folder and name that hold exactly the old stamp are moved to the
        // new one; if the file has no stamp now, nothing changes.
        if (e.folder_id != folder || e.name != platform::file_part(file) || e.stamp != before || !now.known()) continue;
        e.stamp = now;
        changed = true;
    }
    return !changed || write_record(record, entries);
}

bool prune_record(const std::string& record) {
    // A record that does not exist counts as pruned.
    if (record.empty() || !platform::exists(record)) return true;
    const std::vector<Entry> old = read_record(record);
    std::vector<Entry> kept;
    for (const Entry& e : old)
        if (holds(e)) kept.push_back(e);
    return kept.size() == old.size() || write_record(record, kept);
}

EmptyPlan plan_emptying(const std::string& folder, const std::string& keep_part, const std::vector<std::string>& spare,
                        const std::string& app_dir, const std::string& record) {
    EmptyPlan plan;
    if (folder.empty()) return plan;
    plan.folder = platform::canonical_path(folder);
    // A folder that cannot be opened gives a plan whose id is unknown, so carry_out deletes
    // nothing.
    platform::HeldFolder held(plan.folder);
    if (!held.is_open()) return plan;
    plan.id = held.id();
    std::vector<platform::FileId> kept;
    for (const std::string& s : spare)
        if (!s.empty() && platform::is_file(s)) kept.push_back(id_as_read(s));
    auto spared = [&](const platform::FileId& id) { return std::find(kept.begin(), kept.end(), id) != kept.end(); };
    // Below the program folder everything goes; elsewhere the folder may hold
    // the user's own files, and only what the program's runs wrote, still
    // exactly as they left it, goes without a question.
    const bool own_folder = platform::strictly_within(plan.folder, app_dir);
    const std::string folder_id = id_text(plan.id);
    std::set<std::pair<std::string, std::string>> recorded;  // name, stamp
    for (const Entry& e : read_record(record))
        if (e.folder_id == folder_id) recorded.insert({e.name, e.stamp.text()});
    const std::vector<std::string> names = held.files();
    for (const std::string& name : names) {
        const std::string path = plan.folder + "/" + name;
        const platform::FileStamp stamp = held.entry_stamp(name);
        const platform::FileId target = platform::file_id(path);
        // The input and the TYP file are kept before any other rule.
        if (!stamp.known() || !target.known || spared(stamp.id) || spared(target)) continue;
        // Only ordinary files (or links to them) are emptied; sub-folders stay.
        if (!platform::is_file(path)) continue;
        // Any name containing `keep_part` stays.
        if (!keep_part.empty() && str::contains(name, keep_part)) continue;
        // Matched against the very stamp the deletion checks again.
        if (own_folder || recorded.count({name, stamp.text()}))
            plan.own.push_back(name);
        else if (run_output_file(name))
            plan.foreign.push_back(name);
        else
            continue;
        // Only planned names get a stamp; carry_out skips every name without one.
        plan.ids[name] = stamp;
    }
    return plan;
}

std::string carry_out(const EmptyPlan& plan, const std::string& record) {
    // A plan without a known folder deletes nothing and reports nothing.
    if (!plan.id.known) return {};
    platform::HeldFolder held;
    const std::string why = platform::hold_planned(plan.folder, plan.id, held);
    if (!why.empty()) return why;
    std::string stopped;
    auto remove = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            // After the first failure no further name is tried.
            if (!stopped.empty()) return;
            Module1::do_events();
            const auto planned = plan.ids.find(name);
            if (planned == plan.ids.end()) continue;
            // Anything but the planned file stops the emptying: nothing more goes.
            const platform::HeldFolder::Deletion d = held.remove_planned(name, planned->second);
            if (!d.why().empty()) stopped = plan.folder + "/" + name + " " + d.why();
            Module1::do_events();
        }
    };
    // Own files go before foreign ones, so a stop among the own files leaves every foreign file in
    // place.
    remove(plan.own);
    remove(plan.foreign);
    // The record is pruned even after a stop, so entries of deleted files leave it; the result of
    // the pruning is not returned.
    prune_record(record);
    return stopped;
}

}  // namespace build
