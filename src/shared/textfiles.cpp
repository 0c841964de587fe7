/*
 * Reads and writes text files, finds and creates folders, splits paths on "/" and parses numbers
 * for the shared module. The readers call do_events between steps so that windows keep repainting.
 * Failures show a box and return empty text rather than throwing. read_textfile and
 * read_user_textfile pass their text to one_option_per_line, which puts each "--" option on its
 * own CRLF line. The two style loaders share read_in_pieces and first delete the scratch file
 * tmp.txt. dir_safe and make_folders rest on path_part and drive_ok, and int_part rests on val.
 */
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/sysinfo.h"
#include "platform/textcodec.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Module1 {

std::string trim(const std::string& s) { return str::trim(s); }

void do_events() {
    // Without an application object there is nothing to pump, so the call returns at once.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void wait_events(double seconds) {
    if (seconds <= 0) return;
    // Clamped to one hour and rounded to milliseconds, so 2.5 gives 2500.
    const int ms = static_cast<int>(std::lround(std::min(seconds, 3600.0) * 1000));
    if (!QCoreApplication::instance()) {
        // Without an application object there are no events to handle, so the thread simply
        // sleeps.
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    QEventLoop loop;
    // A nested event loop that the timer ends, so input and repaints are handled while waiting.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The context argument is ignored. A path counts only when it starts with "/" and
// platform::sysinfo::drive_type reports 2 or more.
bool drive_ok(const std::string& root, const std::string&) {
    // Linux has one root; a relative path has no usable root, as on Windows.
    if (root.empty() || root[0] != '/') return false;
    return platform::sysinfo::drive_type(root) >= 2;
}

std::string dir_safe(const std::string& path, int attributes) {
    if (path.empty()) return {};
    // path_part mode 3 gives "/" for an absolute path and "" for a relative one, which drive_ok
    // rejects.
    if (!drive_ok(path_part(path, 3))) return {};
    std::error_code ec;
    bool folders = (attributes & 16) != 0;
    std::string last = path_part(path, 0);
    // `folder` is the path up to and including its last "/", or "" when the path has none.
    std::string folder = path.substr(0, path.size() - last.size());
    bool wild = last.find_first_of("*?") != std::string::npos;
    // A plain name is checked directly. A folder is returned only when bit 16 is set, and other
    // kinds of entry, such as devices, give "".
    if (!wild && !last.empty()) {
        std::string p = platform::resolve(path);
        fs::file_status st = fs::status(fs::path(p), ec);
        if (ec || !fs::exists(st)) return {};
        if (fs::is_directory(st) && !folders) return {};
        if (!fs::is_directory(st) && !fs::is_regular_file(st)) return {};
        return fs::path(p).filename().string();
    }
    // A pattern, or a folder with a trailing "/": the first entry inside it.
    std::string dir = platform::resolve(folder.empty() ? "." : folder);
    // A folder path ending in "/" with bit 16 set gives "." when the folder exists. Without bit 16
    // it lists the first file inside it.
    if (!wild && folders) return platform::is_dir(dir) ? "." : std::string();
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n.empty() || n[0] == '.') continue;  // hidden
        std::error_code ec2;
        bool is_folder = it->is_directory(ec2);
        if (is_folder && !folders) continue;
        if (!is_folder && !it->is_regular_file(ec2)) continue;
        if (wild && !platform::wildcard_match(last, n)) continue;
        names.push_back(n);
    }
    if (names.empty()) return {};
    // Sorted by bytes, so "B.txt" comes before "a.txt" even though matching ignores case.
    std::sort(names.begin(), names.end());
    return names.front();
}

// For "/maps/a.b.img", mode 0 gives "a.b.img", mode 1 gives "a", mode 2 gives "/maps/" and mode 3
// gives "/". Empty parts from "//" are skipped in mode 2.
std::string path_part(const std::string& path, int mode) {
    if (path.empty()) return {};
    std::vector<std::string> parts = str::split(path, "/");
    const std::string& last = parts.back();
    switch (mode) {
        case 0:
            return last;
        case 1: {
            size_t dot = last.find('.');
            return dot == std::string::npos ? last : last.substr(0, dot);
        }
        case 2: {
            // A path without any "/" has no folder part.
            if (parts.size() < 2) return {};
            // Keeps the leading "/" of an absolute path.
            std::string out = path[0] == '/' ? "/" : "";
            for (size_t i = 0; i + 1 < parts.size(); ++i)
                if (!parts[i].empty()) out += parts[i] + "/";
            return out;
        }
        case 3: {
            for (size_t i = 0; i + 1 < parts.size(); ++i)
                if (!parts[i].empty()) return parts[0] + "/";
            return {};
        }
        default:
            return {};
    }
}

std::string clean_path(const std::string& path) {
    std::string s = str::replace_all(str::trim(path), "//", "/");
    // A path that began with "//" keeps both separators.
    if (!s.empty() && s[0] == '/' && str::starts_with(str::trim(path), "//")) s = "/" + s;
    return s;
}

std::string add_backslash(const std::string& text) {
    if (!text.empty() && text.back() == '/') return text;
    return text + "/";
}

std::string make_folders(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    // dir_safe with attributes 16 gives "" only when the folder is missing; the first try creates
    // just the last level.
    if (dir_safe(path, 16).empty()) fs::create_directory(fs::path(path), ec);
    if (!platform::is_dir(path)) {
        // Level by level, so that every missing parent is made in order.
        std::vector<std::string> parts = str::split(path, "/");
        // For an absolute path parts[0] is "", so the prefix grows as "/a", then "/a/b" and so on.
        // Creation errors are ignored, and the path comes back either way, so callers must check
        // is_dir themselves.
        std::string prefix = parts[0];
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i].empty()) continue;
            prefix += "/" + parts[i];
            if (!platform::is_dir(prefix)) fs::create_directory(fs::path(prefix), ec);
            do_events();
        }
    }
    do_events();
    return path;
}

// Returns the resolved full path rather than a shortened one. A file must already exist, while
// kind 16 creates the folder first.
std::string short_path(const std::string& path, int kind) {
    if (path.empty()) return {};
    if (kind == 16) {
        if (!platform::is_dir(path)) make_folders(path);
        return platform::is_dir(path) ? platform::resolve(path) : std::string();
    }
    if (!platform::is_file(path)) return {};
    return platform::resolve(path);
}

std::string read_textfile(const std::string& file, int mode) {
    if (file.empty() || !platform::is_file(file)) return {};
    // Every read also restarts g::op_start_time.
    g::op_start_time = platform::seconds();
    std::string text, error;
    // A failed read shows the platform's error with the file name and gives "".
    if (!platform::read_file(file, text, &error)) {
        platform::msgbox(error + " : " + file);
        return {};
    }
    do_events();
    return mode == 12 ? text : one_option_per_line(text);
}

std::string read_user_textfile(const std::string& file, int mode) {
    // Read raw with mode 12 so that the decoding runs before any line splitting, which then
    // happens once, below.
    const std::string text = str::decode_text(read_textfile(file, 12), false);
    return mode == 12 ? text : one_option_per_line(text);
}

std::string one_option_per_line(const std::string& input) {
    // Every blank right before a "--" goes (as replacing " --" by "--" until
    // none is left would do), in one pass.
    std::string text;
    text.reserve(input.size());
    // First pass: blanks before each "--" go, so "a  --b" becomes "a--b".
    for (size_t i = 0; i < input.size(); ++i) {
        if (input.compare(i, 2, "--") == 0)
            while (!text.empty() && text.back() == ' ') text.pop_back();
        text += input[i];
    }
    do_events();
    // Line by line as str::split_lines cuts them, written straight into the
    // result: large tile lists pass through here on every redraw of the map.
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size();) {
        const size_t j = std::min(text.find('\n', i), text.size());
        const size_t end = j > i && text[j - 1] == '\r' ? j - 1 : j;
        const std::string_view line(text.data() + i, end - i);
        i = j + 1;
        if (line.empty()) continue;
        // A line with a "#" in its first four characters is copied as it stands. Empty lines are
        // dropped.
        if (str::left_chars(std::string(line), 4).find('#') == std::string::npos) {
            // Every "--" starts a line; not a line at the very start.
            size_t from = line.substr(0, 2) == "--" ? 2 : 0;
            if (from) out += "--";
            for (size_t at; (at = line.find("--", from)) != std::string_view::npos; from = at + 2) {
                out += line.substr(from, at - from);
                out += "\r\n--";
            }
            out += line.substr(from);
        } else {
            out += line;
        }
        out += "\r\n";
    }
    return out;
}

bool save_textfile(const std::string& file, const std::string& text) {
    if (file.empty()) return false;
    std::string error;
    bool ok = platform::write_file_atomic(file, text + "\r\n", &error);
    do_events();
    if (!ok) {
        // The cursor is reset first so that the error box is not shown under the wait cursor.
        normal_cursor();
        platform::msgbox(error + "\r\n\r\nError saving " + file + "\r\n\r\n" + msg(230));
    }
    // Echoes the text of files whose names contain ".arg" but not "sel.args" to log_sink, whether
    // or not the write succeeded.
    if (str::contains(file, ".arg") && !str::contains(file, "sel.args") && log_sink)
        log_sink("\r\n*** " + path_part(file, 0) + " ***\r\n" + text + "\r\n");
    return ok;
}

namespace {

// Reads a whole file in pieces, keeping the window responsive between them.
std::string read_in_pieces(const std::string& file) {
    constexpr qint64 kPiece = 48673404;
    std::string out;
    QFile f(QString::fromStdString(platform::resolve(file)));
    // An unreadable file gives a box and an empty text.
    if (!f.open(QIODevice::ReadOnly)) {
        normal_cursor();
        platform::msgbox(f.errorString().toStdString());
        return out;
    }
    while (!f.atEnd()) {
        // Asks no more than is left: a read reserves all it asks for.
        const qint64 left = f.size() - f.pos();
        QByteArray piece = f.read(left > 0 ? std::min(kPiece, left) : kPiece);
        // An empty read that comes with an error stops the loop after a box; the text read up to
        // then is returned.
        if (piece.isEmpty() && f.error() != QFileDevice::NoError) {
            normal_cursor();
            platform::msgbox(f.errorString().toStdString());
            break;
        }
        out.append(piece.constData(), static_cast<size_t>(piece.size()));
        do_events();
    }
    return out;
}

void drop_scratch_file() {
    std::error_code ec;
    std::string tmp = g::app_dir + "/tmp.txt";
    // Only the program's own scratch file under exactly its name.
    if (platform::is_file_exact(tmp)) fs::remove(fs::path(tmp), ec);
    do_events();
    do_events();
}

}  // namespace

std::string load_binary_text(const std::string& file) {
    if (file.empty() || !platform::is_file(file)) return {};
    busy_cursor();
    do_events();
    // is_file was checked just above, so this box appears only if the file vanished in between.
    if (!platform::is_file(file)) platform::msgbox(file + " doesn't exist");
    drop_scratch_file();
    std::string text = read_in_pieces(file);
    normal_cursor();
    return text;
}

// Returns the file's bytes unchanged when `raw` is set, before any remembering. Otherwise the
// style text is normalised: "[ A ]\tx =1" becomes "[A] x=1". Only a blank before "=" is removed,
// not one after it.
std::string load_style_text(const std::string& file, bool remember, bool raw) {
    busy_cursor();
    drop_scratch_file();
    std::string text = read_in_pieces(file);
    normal_cursor();
    if (raw) return text;
    if (remember) g::style_file_kept = file;
    do_events();
    normal_cursor();
    text = str::replace_all(text, "\t", " ");
    text = str::replace_all(text, "  ", " ");
    text = str::replace_all(text, " =", "=");
    text = str::replace_all(text, "[ ", "[");
    text = str::replace_all(text, " ]", "]");
    g::style_file_last = file;
    return text;
}

void load_hgt_land() { g::hgt_land_list = read_textfile(g::system_dir + "/hgt_land", 0); }

// 1-based position of the first "." (or of the first "," when there is no dot), and 0 for neither.
// "12,5" gives 3, and "1,000.5" gives 6 because the dot wins.
int decimal_sep_pos(const std::string& text) {
    size_t p = text.find('.');
    if (p == std::string::npos) p = text.find(',');
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// Floors, then clamps to the 16-bit range: -2.5 gives -3, and 40000 gives 32767.
int16_t floor_int(double value) {
    double f = std::floor(value);
    if (f < -32768) f = -32768;
    if (f > 32767) f = 32767;
    return static_cast<int16_t>(f);
}

double val(const std::string& text) {
    // Blanks, TABs and line feeds are skipped anywhere in the number.
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    // "&HFF" gives 255 and "&O17" gives 15. A bare "&H" gives 0, and "&X1" falls through to the
    // decimal reading and gives 0 too.
    if (s.size() >= 2 && s[0] == '&') {
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
        if (base) {
            // Saturates at 2^64: wider than every field, so a field that reads
            // it keeps its value, and no digit count can overflow.
            constexpr double kMax = 18446744073709551616.0;
            double v = 0;
            for (size_t i = 2; i < s.size(); ++i) {
                int d = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                        : (base == 16 && std::isxdigit(static_cast<unsigned char>(s[i])))
                            ? str::ascii_lower(s[i]) - 'a' + 10
                            : -1;
                if (d < 0 || d >= base) break;
                v = std::min(v * base + d, kMax);
            }
            return v;
        }
    }
    // Optional sign, digits, optional "." and digits. " 1 2.5e3x" reads as 12.5e3, which is 12500.
    // ".5" gives 0.5, while "-" alone gives 0.
    size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) num += s[i++];
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num += s[i++], digits = true;
    if (i < s.size() && s[i] == '.') {
        num += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num += s[i++], digits = true;
    }
    if (!digits) return 0;
    // "D" counts as an exponent mark like "e". An exponent without digits is dropped, so "3e"
    // gives 3.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exp = "e";
        size_t k = i + 1;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) exp += s[k++];
        bool ed = false;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) exp += s[k++], ed = true;
        if (ed) num += exp;
    }
    // Too large a number saturates (beyond every field's width, so a field
    // keeps its value); too small a one reads as 0.
    const double v = std::strtod(num.c_str(), nullptr);
    if (std::isinf(v)) return v < 0 ? -DBL_MAX : DBL_MAX;
    return v;
}

// Keeps the part before the first "." or ",": "12.7" gives 12 and "-3.2" gives -3, truncating
// rather than flooring.
double int_part(const std::string& text) {
    size_t sep = text.find('.');
    if (sep == std::string::npos) sep = text.find(',');
    if (sep == std::string::npos) return val(text);
    double before = val(text.substr(0, sep));
    // Before "-0.5" the text "-" reads as 0, so the whole value is returned to keep the sign:
    // -0.5.
    if (before == 0 && val(text) < 0) return val(text);
    return before;
}

}  // namespace Module1
