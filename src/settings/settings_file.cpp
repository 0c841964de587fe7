// Writer and reader of the settings file, walking the line table.
#include "settings/settings_file.h"

#include "platform/paths.h"
#include "platform/dialogs.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "tiles/tilefiles.h"

#include <QDate>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <unordered_set>

namespace settings {

// ---- conversions -----------------------------------------------------------------

bool whole_number(const std::string& line, double& out) {
    // The whole trimmed line must be a number: "&H" or "&O" followed by hex or octal digits, or a
    // decimal with optional sign, fraction and exponent. Any other character makes it false and
    // leaves out unchanged.
    std::string s = str::trim_ws(line);
    if (s.empty()) return false;
    // Example: "&HFF" gives 255 and "&O17" gives 15. "&H" alone is too short for this branch and
    // then fails the decimal parse on '&'. The guard reads v before each digit is added, so a
    // value is refused only when it is already past 0xFFFFFFFF and another digit follows.
    if (s.size() > 2 && s[0] == '&') {
        int base = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
        if (!base) return false;
        unsigned long long v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            const char c = str::ascii_lower(s[i]);
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
            if (d >= base || v > 0xFFFFFFFFull) return false;
            v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        }
        out = static_cast<double>(v);
        return true;
    }
    // At least one digit is needed before or after the point, so "5." and ".5" pass and "." fails.
    // An exponent needs its own digits, so "1e" fails.
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t e = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++e;
        if (!e) return false;
    }
    if (i != s.size()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod turns an overlong exponent such as "1e999" into infinity, which is refused.
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

bool fit_integer(double v, int bits, long long& out) {
    if (!std::isfinite(v)) return false;
    // nearbyint rounds halves to even under the default rounding mode, so 2.5 becomes 2 and 3.5
    // becomes 4. The range is 0..255 for 8 bits, signed 16-bit for 16, and signed 32-bit for any
    // other count. Example: 32767.6 rounds to 32768 and fails for 16 bits.
    double r = std::nearbyint(v);
    double lo = bits == 8 ? 0 : bits == 16 ? -32768.0 : -2147483648.0;
    double hi = bits == 8 ? 255 : bits == 16 ? 32767.0 : 2147483647.0;
    if (r < lo || r > hi) return false;
    out = static_cast<long long>(r);
    return true;
}

std::string single_text(float v) {
    char buf[48];
    // Seven significant digits, so a float of 0.15 prints as "0.15" rather than its full double
    // expansion.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

std::string double_text(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

namespace {

constexpr char kLineBreak = 31;  // stands for a line break inside a stored value

int bits_of(Kind k) {
    switch (k) {
        case Kind::Byte: return 8;
        case Kind::Int32:
        case Kind::Colour: return 32;
        default: return 16;
    }
}

bool is_integer(Kind k) {
    return k == Kind::Switch || k == Kind::Int16 || k == Kind::Int32 || k == Kind::Byte || k == Kind::Check ||
           k == Kind::Colour;
}

double number_of(const Field& f, const Window& w) {
    const Ref& r = f.ref;
    switch (r.type) {
        case Ref::Int: return *static_cast<int*>(r.p);
        case Ref::I16: return *static_cast<int16_t*>(r.p);
        case Ref::I32: return *static_cast<int32_t*>(r.p);
        case Ref::U8: return *static_cast<uint8_t*>(r.p);
        // True reads as -1 and false as 0, the values the Boolean forms write.
        case Ref::Bool: return *static_cast<bool*>(r.p) ? -1 : 0;
        case Ref::Float: return *static_cast<float*>(r.p);
        // The unsigned value is read as signed 32-bit, so 0xFFFFFFFF reads as -1 and fits the
        // 32-bit range; store_number reverses this through the same cast.
        case Ref::U32: return static_cast<int32_t>(*static_cast<uint32_t*>(r.p));
        case Ref::Win: return w.number(r.slot);
        default: return 0;
    }
}

bool store_number(const Field& f, Window& w, double v) {
    const Ref& r = f.ref;
    switch (r.type) {
        case Ref::Int: *static_cast<int*>(r.p) = static_cast<int>(v); return true;
        case Ref::I16: *static_cast<int16_t*>(r.p) = static_cast<int16_t>(v); return true;
        case Ref::I32: *static_cast<int32_t*>(r.p) = static_cast<int32_t>(v); return true;
        case Ref::U8: *static_cast<uint8_t*>(r.p) = static_cast<uint8_t>(v); return true;
        case Ref::Bool: *static_cast<bool*>(r.p) = v != 0; return true;
        case Ref::Float: *static_cast<float*>(r.p) = static_cast<float>(v); return true;
        case Ref::U32: *static_cast<uint32_t*>(r.p) = static_cast<uint32_t>(static_cast<int32_t>(v)); return true;
        case Ref::Win: return w.set_number(r.slot, v);
        default: return false;
    }
}

std::string text_of(const Field& f, const Window& w) {
    if (f.ref.type == Ref::Str) return *static_cast<std::string*>(f.ref.p);
    if (f.ref.type == Ref::Win) return w.text(f.ref.slot);
    return {};
}

void store_text(const Field& f, Window& w, const std::string& v) {
    if (f.ref.type == Ref::Str) *static_cast<std::string*>(f.ref.p) = v;
    if (f.ref.type == Ref::Win) w.set_text(f.ref.slot, v);
}

// No stored value may hold a line break: it would shift every later line.
std::string one_line(const std::string& v, bool keep_breaks) {
    // With keep_breaks, each CRLF pair and then each lone CR or LF becomes one character 31;
    // without it they are dropped. Example: "a\r\nb\nc" gives a, 31, b, 31, c with keep_breaks and
    // "abc" without.
    std::string s = keep_breaks ? str::replace_all(v, "\r\n", std::string(1, kLineBreak)) : v;
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\r' || c == '\n') {
            if (keep_breaks) out += kLineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

bool is_number_text(const Field& f) { return f.kind == Kind::Single; }

// Stores a number read by `mode` from a line; false when the line gives none.
bool read_number(const Field& f, Window& w, const std::string& line, bool whole) {
    // A number that does not fit its kind leaves the variable as it was: "300" or "-1" into a Byte
    // field stores nothing. The whole path refuses any line that is not all number; the other path
    // takes whatever Module1::val returns.
    double v = 0;
    if (whole) {
        if (!whole_number(line, v)) return false;
    } else {
        v = Module1::val(line);
    }
    if (is_number_text(f)) {
        // Single values need only be finite and within float range; they are not rounded.
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
        return store_number(f, w, v);
    }
    long long n = 0;
    if (!fit_integer(v, bits_of(f.kind), n)) return false;
    return store_number(f, w, static_cast<double>(n));
}

// "true" and "false" match in any case. Any other text must be a whole number, and a non-zero
// number counts as true.
bool read_boolean(const std::string& line, bool& out) {
    std::string s = str::lower(str::trim_ws(line));
    if (s == "true") return out = true, true;
    if (s == "false") return out = false, true;
    double v = 0;
    if (!whole_number(line, v)) return false;
    out = v != 0;
    return true;
}

// Whole-line conversion to a 16-bit integer.
bool whole_int16(const std::string& line, long long& n) {
    double v = 0;
    return whole_number(line, v) && fit_integer(v, 16, n);
}

std::string month_year() { return QDate::currentDate().toString("MM/yyyy").toStdString(); }

bool is_folder(const std::string& path) { return !path.empty() && path[0] == '/' && platform::is_dir(path); }

// Where a read is between lines.
struct ReadState {
    // The width waits here from the WindowWidth line until WindowHeight, and the log width until
    // the end of read; -1 and false mean not read.
    double width = -1;
    bool width_ok = false;
    double log_width = -1;
    bool log_width_ok = false;
};

// The corrections a line's rule makes on the value its variable holds, after
// the line was applied or skipped.
void correct(const Field& f, Window& w) {
    // run calls this after every field, whether its line was present or not, so these rules hold
    // even for a file too short to reach the line. ForceOne, MapId, UnicodeZero and CheckSea
    // overwrite whatever was read.
    switch (f.rule) {
        case Rule::ForceOne: store_number(f, w, 1); break;
        case Rule::MapId: g::map_id = "13224385"; break;
        case Rule::UnicodeZero: g::unicode_flag = 0; break;
        case Rule::CheckSea:
            g::check_sea = true;
            w.set_number(Slot::Check14, 1);
            break;
        case Rule::MaxNodes:
            if (g::max_nodes.size() < 4) g::max_nodes = "1000000";
            break;
        case Rule::OutputDir:
            if (!is_folder(g::output_dir)) g::output_dir = g::temp_dir;
            break;
        case Rule::LandTag: {
            std::string t = str::trim(g::land_tag);
            double v = 0;
            // Example: "1b" is kept, since "&H1b" is 27; "00", "xyz" or an empty text leaves the
            // tag empty.
            if (!t.empty() && (!whole_number("&H" + t, v) || v == 0)) t.clear();
            g::land_tag = t;
            break;
        }
        case Rule::StylesDir:
            // The test ignores case, so "/Styles" passes. The message starts with
            // Module1::msg(161) and ends with the settings menu's caption.
            if (!str::contains(str::lower(g::styles_dir), "/styles"))
                platform::msgbox(Module1::msg(161) + g::styles_dir + "'\r\n\r\nPlease reset in " +
                                 w.text(Slot::SettingsMenu));
            break;
        case Rule::SplitDir:
            if (g::split_dir.empty()) g::split_dir = g::app_dir + "/args";
            // Only an absolute path names a folder the program can use.
            if (str::starts_with(g::split_dir, "/") && !platform::is_dir(g::split_dir)) {
                std::error_code ec;
                // The error_code form keeps a failure silent, and create_directory makes only the
                // last folder, so a split_dir whose parent is missing stays absent.
                std::filesystem::create_directory(g::split_dir, ec);
            }
            break;
        case Rule::ArchivesDir:
            if (g::archives_dir.empty()) g::archives_dir = g::app_dir + "/archives";
            break;
        case Rule::BackupArgsDir:
            if (g::backup_args_dir.empty()) g::backup_args_dir = g::app_dir + "/backup/args";
            break;
        default: break;
    }
}

void apply_line(const Field& f, Window& w, const std::string& line, ReadState& st) {
    // A rule with its own reading handles the line and returns; every other rule falls through to
    // the field's read mode below.
    switch (f.rule) {
        case Rule::StyleCaption:
            // A blank or whitespace-only line keeps the caption already held.
            if (!str::trim(line).empty()) store_text(f, w, line);
            return;
        case Rule::InputBox:
            store_text(f, w, line);
            g::input_file = line;
            return;
        case Rule::BelowTwo: {
            long long n = 0;
            // Values below 2, negatives included, are taken; 2 and above are ignored.
            if (fit_integer(Module1::val(line), 16, n) && n < 2) store_number(f, w, static_cast<double>(n));
            return;
        }
        case Rule::DetailLevel: {
            long long n = 0;
            if (!fit_integer(Module1::val(line), 16, n)) return;
            // Any value of -1 or below becomes 3, 0 to 255 is taken as is, and anything above 255
            // keeps the old level.
            if (n <= -1)
                g::detail_level = 3;
            else if (n <= 255)
                g::detail_level = static_cast<uint8_t>(n);
            return;
        }
        case Rule::JavaMem: {
            // Example: "-Xmx2048m" gives "2048". A line without "Xmx" is kept whole, and one with
            // "Xmx" but no later "m" keeps everything after "Xmx".
            std::string v = line;
            size_t x = v.find("Xmx");
            if (x != std::string::npos) {
                v = v.substr(x + 3);
                size_t m = v.find('m');
                if (m != std::string::npos) v = v.substr(0, m);
            }
            g::java_mem = v;
            return;
        }
        case Rule::StylesDir:
            if (!line.empty() && platform::is_dir(line)) g::styles_dir = line;
            return;
        case Rule::ZeroOrOne:
        case Rule::NonNegative: {
            long long n = 0;
            if (!fit_integer(Module1::val(line), 16, n)) return;
            // A value that breaks the rule becomes 0. A line whose val does not fit 16 bits leaves
            // the variable unchanged.
            if (f.rule == Rule::ZeroOrOne ? (n != 0 && n != 1) : n < 0) n = 0;
            store_number(f, w, static_cast<double>(n));
            return;
        }
        case Rule::Trimmed:
            store_text(f, w, str::trim(line));
            return;
        case Rule::PanelLine:
            if (line.size() == 9) store_text(f, w, line);
            return;
        case Rule::WindowWidth:
            st.width_ok = whole_number(line, st.width);
            return;
        case Rule::WindowHeight: {
            double h = 0;
            // The size is set only when both lines are whole numbers above 1000. st.width must
            // already hold the width, so the WindowWidth field has to come before WindowHeight in
            // the table.
            if (st.width_ok && whole_number(line, h) && st.width > 1000 && h > 1000) w.set_size(st.width, h);
            return;
        }
        case Rule::WindowState: {
            long long n = 0;
            // Only a state of 2 maximizes; other values leave the window as it is.
            if (whole_int16(line, n) && n == 2) w.maximize();
            return;
        }
        case Rule::NumberText:
            // The stored text is the number Module1::val reads, printed again with up to 15
            // significant digits.
            store_text(f, w, double_text(Module1::val(line)));
            return;
        case Rule::DemOptions:
            store_text(f, w, str::replace_all(line, std::string(1, kLineBreak), "\r\n"));
            return;
        case Rule::LogWidth:
            st.log_width_ok = whole_number(line, st.log_width);
            return;
        case Rule::Check16: {
            long long n = 0;
            if (!whole_int16(line, n)) return;
            // Check13 is read from the window, so its field must come earlier in the table for the
            // file's value to count here.
            if (w.number(Slot::Check13) == 1) n = 0;
            store_number(f, w, static_cast<double>(n));
            return;
        }
        default: break;
    }
    switch (f.read) {
        case Read::Ignored: return;
        case Read::AsRead: store_text(f, w, line); return;
        case Read::Leading: read_number(f, w, line, false); return;
        case Read::Whole: read_number(f, w, line, true); return;
        // Any line that val does not read as 1, garbage included, stores false.
        case Read::CompareOne: store_number(f, w, Module1::val(line) == 1 ? -1 : 0); return;
        case Read::WholeCompareOne: {
            long long n = 0;
            // Only a whole 16-bit number changes the variable: 1 stores -1 and any other value
            // stores 0.
            if (whole_int16(line, n)) store_number(f, w, n == 1 ? -1 : 0);
            return;
        }
        case Read::BoolConv: {
            bool b = false;
            if (read_boolean(line, b)) store_number(f, w, b ? -1 : 0);
            return;
        }
        case Read::WholeNonZero: {
            double v = 0;
            if (whole_number(line, v)) store_number(f, w, v != 0 ? -1 : 0);
            return;
        }
    }
}

// Count of "sep"-separated pieces of a selection text, minus the two ends.
int16_t pieces_minus_two(const std::string& text, const std::string& sep) {
    // Example: a text that splits into five pieces gives 3.
    if (text.empty()) return 0;
    return static_cast<int16_t>(static_cast<int>(str::split(text, sep).size()) - 2);
}

}  // namespace

// ---- accessors ------------------------------------------------------------------------

std::string get(const Field& f, const Window& w) {
    // Marker and Constant write their default text as is, Date writes today's date as MM-dd-yyyy,
    // and TypCount writes the number of TYP paths, which write puts on the lines right after it.
    switch (f.kind) {
        case Kind::Marker:
        case Kind::Constant: return f.def;
        case Kind::Date: return QDate::currentDate().toString("MM-dd-yyyy").toStdString();
        case Kind::TypCount: return std::to_string(w.typ_paths().size());
        case Kind::Text: return one_line(text_of(f, w), f.rule == Rule::DemOptions);
        case Kind::Boolean: {
            bool v = number_of(f, w) != 0;
            // Three spellings: "True"/"False", "1"/"0" or "-1"/"0".
            if (f.form == Form::TrueFalse) return v ? "True" : "False";
            return v ? (f.form == Form::OneZero ? "1" : "-1") : "0";
        }
        case Kind::Single: return single_text(static_cast<float>(number_of(f, w)));
        // Integer kinds are rounded to the nearest whole number, halves away from zero.
        default: return std::to_string(static_cast<long long>(std::llround(number_of(f, w))));
    }
}

bool put(const Field& f, Window& w, const std::string& text) {
    switch (f.kind) {
        case Kind::Marker:
        case Kind::Date:
        case Kind::TypCount: return false;
        case Kind::Constant: {
            double v = 0;
            // A Constant stores only when it refers to a variable and the text is a whole number;
            // Marker, Date and TypCount refuse any text.
            return f.ref.type != Ref::None && whole_number(text, v) && store_number(f, w, v);
        }
        case Kind::Text:
            store_text(f, w, f.rule == Rule::DemOptions ? str::replace_all(text, std::string(1, kLineBreak), "\r\n")
                                                        : text);
            return true;
        case Kind::Boolean: {
            bool b = false;
            return read_boolean(text, b) && store_number(f, w, b ? -1 : 0);
        }
        default: {
            double v = 0;
            if (!whole_number(text, v)) return false;
            // Integer kinds must fit their bit count after rounding; Single and other non-integer
            // kinds store the parsed double as is.
            if (is_integer(f.kind)) {
                long long n = 0;
                if (!fit_integer(v, bits_of(f.kind), n)) return false;
                v = static_cast<double>(n);
            }
            return store_number(f, w, v);
        }
    }
}

void reset_variables() {
    // NoWindow reads zeros and empty texts and refuses every write, so defaults reach program
    // variables only; fields held in the window are also skipped by the test below.
    struct NoWindow : Window {
        double number(Slot) const override { return 0; }
        bool set_number(Slot, double) override { return false; }
        std::string text(Slot) const override { return {}; }
        void set_text(Slot, const std::string&) override {}
        std::vector<std::string> typ_paths() const override { return {}; }
        void clear_typ_lists() override {}
        void add_typ_path(const std::string&) override {}
        void set_typ_caption(const std::string&) override {}
        void set_size(double, double) override {}
        void maximize() override {}
    } none;
    // Each default goes through put, so a default that fails to parse leaves its variable
    // unchanged.
    for (const Field& f : fields())
        if (f.ref.type != Ref::None && f.ref.type != Ref::Win) put(f, none, f.def);
}

// ---- the file ----------------------------------------------------------------------------

std::string write(Window& w) {
    std::string out;
    auto add_line = [&out](const std::string& v) {
        out += v;
        out += "\r\n";
    };
    const std::vector<std::string> typs = w.typ_paths();
    for (const Field& f : fields()) {
        // These two rules change the globals themselves, not only the output. A java_mem that val
        // reads as 0 and that is shorter than three characters becomes "1024", and a blank land
        // tag is written as one space.
        if (f.rule == Rule::JavaMem && Module1::val(g::java_mem) == 0 && g::java_mem.size() < 3) g::java_mem = "1024";
        if (f.rule == Rule::LandTag && str::trim(g::land_tag).empty()) g::land_tag = " ";
        add_line(get(f, w));
        if (f.kind == Kind::TypCount && !f.tail)
            for (const std::string& p : typs) add_line(one_line(p, false));
    }
    return out;
}

void read(const std::string& bytes, Window& w) {
    const std::vector<std::string> lines = str::split_lines(bytes);
    const int count = static_cast<int>(lines.size());
    ReadState st;
    // run skips apply_line for a position outside the file but still runs correct, so a short file
    // gets its corrections applied to the values already held.
    auto run = [&](const Field& f, int at) {
        if (at >= 0 && at < count) apply_line(f, w, lines[static_cast<size_t>(at)], st);
        correct(f, w);
    };

    const std::vector<Field>& table = fields();
    size_t i = 0;
    // Head fields are read at their own file line; the first tail field ends this loop.
    for (; i < table.size() && !table[i].tail; ++i) run(table[i], table[i].line);

    // The TYP path list: line 51 says how many lines follow, and the reader trusts it.
    int n = 0;
    long long v = 0;
    // Only a file longer than 51 lines has a count. A count outside 16 bits reads as 0, and a
    // count of 0 or less lists no paths.
    if (count > 51 && fit_integer(Module1::val(lines[51]), 16, v)) n = static_cast<int>(v);
    w.clear_typ_lists();
    // A set of the paths taken: a path listed twice is taken once, and a path
    // is never dropped for being part of another one (a different file).
    std::unordered_set<std::string_view> taken;
    // A blank path still counts toward n, so the tail stays at the positions shifted by n; the
    // loop also stops at the file's end.
    for (int k = 1; k <= n && 51 + k < count; ++k) {
        const std::string& p = lines[static_cast<size_t>(51 + k)];
        if (str::trim(p).empty() || !taken.insert(p).second) continue;
        w.add_typ_path(p);
    }
    w.set_typ_caption(Module1::path_part(g::cur_typ, 0));

    // Tail fields sit after the n path lines, so their file line depends on n.
    auto tail_line = [n](const Field& f) { return f.file_line(n); };
    for (; i < table.size() && table[i].line <= 67; ++i) run(table[i], tail_line(table[i]));

    // Corrections between the two halves.
    w.show_extra_typ(g::extra_typ_flag == 1, g::extra_typ_file);
    g::partial_count = pieces_minus_two(g::partial_sel, ",");
    g::tiles_selected = static_cast<int16_t>(tiles::selection_count(g::tile_selection));
    // An empty or blank backup month becomes the current MM/yyyy.
    if (str::trim(g::last_backup_month).empty()) g::last_backup_month = month_year();
    // A split_dir that names no existing folder at this point is cleared.
    if (!g::split_dir.empty() && !platform::is_dir(g::split_dir)) g::split_dir.clear();

    for (; i < table.size(); ++i) run(table[i], tail_line(table[i]));

    // After the last line.
    w.contour_captions();
    // A tolerance of exactly 0 becomes 0.15.
    if (g::dp_tolerance == 0) g::dp_tolerance = 0.15f;
    // The log width is applied only after all lines are read, and only when it lies strictly
    // between 1000 and 9000.
    if (st.log_width_ok && st.log_width > 1000 && st.log_width < 9000) w.set_log_width(st.log_width);
    // The family ID as read is kept aside before a profile can replace it, for the locked case
    // below.
    const std::string stored_family_id = g::family_id;
    // A profile 0..8 replaces the family ID with its own, and an index above 8 leaves it. With no
    // profile and no lock, the family box is emptied.
    if (g::profile_index > -1) {
        if (g::profile_index <= 8) g::family_id = g::profile_fids[static_cast<size_t>(g::profile_index)];
    } else if (g::fid_locked != 1) {
        w.set_text(Slot::FamilyBox, "");
    }
    // "0" counts as no family ID.
    if (g::family_id == "0") g::family_id.clear();
    // apply_profile may set fid_locked from the profile's flags, so the lock test below sees the
    // profile's value.
    if (g::profile_index > -1) apply_profile(g::profile_index, w);
    // A locked family ID is kept: the profile's own, else the one stored. It
    // comes back in its box (which copies it into family_id), and the next
    // build takes it from there.
    if (g::fid_locked == 1) {
        // A stored "0" is not brought back.
        if (g::family_id.empty() && stored_family_id != "0") g::family_id = stored_family_id;
        w.set_text(Slot::FamilyBox, g::family_id);
    }
    w.languages_menu();
    // A language file that no longer exists has its name cleared instead of being loaded.
    if (!g::language_file.empty() && platform::is_file(g::language_file))
        w.load_language(std::string(g::language_file));
    else
        g::language_file.clear();
    w.split_date_colour();
}

Length length(const std::string& bytes) {
    const std::vector<std::string> lines = str::split_lines(bytes);
    Length l;
    const int count = static_cast<int>(lines.size());
    long long n = 0;
    if (count > 51 && !fit_integer(Module1::val(lines[51]), 16, n)) n = 0;
    l.written = line_count(static_cast<int>(n));
    l.read = std::min(count, l.written);  // the closing empty line and what follows are no values
    return l;
}

std::string cut_text(const std::string& file, const Length& l, bool earlier) {
    const std::string counts = std::to_string(l.read) + " of " + std::to_string(l.written);
    const std::string missing = l.read + 1 == l.written ? "Line " + std::to_string(l.written) + (earlier ? " was" : " is")
                                                        : "Lines " + std::to_string(l.read + 1) + " to " +
                                                              std::to_string(l.written) + (earlier ? " were" : " are");
    // earlier switches the text to the past tense and says the settings took their defaults.
    if (earlier)
        return "At an earlier start the settings file " + file + " was shorter than Cartoloom writes it: " + counts +
               " lines were read. " + missing + " missing: the settings they hold took their defaults.";
    return "The settings file " + file + " is shorter than Cartoloom writes it: " + counts + " lines were read. " +
           missing + " missing: the settings they hold keep their defaults.";
}

std::string missing_settings(const Length& l) {
    // n is the TYP path count held by a file of the written length.
    const int n = std::max(0, l.written - line_count(0));
    // Names in file order; the values of one array ("profile_flags(0,3)") as
    // one name with their count.
    std::vector<std::pair<std::string, int>> names;
    bool typs_named = false;
    for (const Field& f : fields()) {
        if (f.tail && !typs_named) {
            typs_named = true;
            const int first = std::max(1, l.read - 51);  // TYP path k stands on line 51 + k
            if (first <= n)
                names.emplace_back("TYP paths " + std::to_string(first) + " to " + std::to_string(n) + " of " +
                                       std::to_string(n),
                                   0);
        }
        // A field is named only when its file line, shifted by n paths in the tail, lies at or
        // beyond the lines read; fields whose text write generates are never named.
        if (f.kind == Kind::Marker || f.kind == Kind::Constant || f.kind == Kind::Date || f.kind == Kind::TypCount ||
            f.file_line(n) < l.read)
            continue;
        // Example: missing "profile_flags(0,3)" and "profile_flags(0,4)" give one entry,
        // "profile_flags (2 values)", even when other names stand between them.
        const size_t paren = f.name.find('(');
        if (paren == std::string::npos) {
            names.emplace_back(f.name, 0);
            continue;
        }
        const std::string base = f.name.substr(0, paren);
        auto same = std::find_if(names.begin(), names.end(), [&base](const auto& e) { return e.first == base; });
        if (same == names.end())
            names.emplace_back(base, 1);
        else
            ++same->second;
    }
    std::string out;
    for (const auto& [name, count] : names)
        out += name + (count == 0 ? "" : count == 1 ? " (1 value)" : " (" + std::to_string(count) + " values)") + "\r\n";
    return out;
}

std::string cut_note_path(const std::string& system_dir) { return system_dir + "/settings_cut.txt"; }

std::string cut_note(const std::string& file, const Length& l) {
    // Three lines: the file name with breaks dropped, the count read and the count written;
    // read_cut_note takes them back in that order.
    return one_line(file, false) + "\r\n" + std::to_string(l.read) + "\r\n" + std::to_string(l.written) + "\r\n";
}

bool read_cut_note(const std::string& note, std::string& file, Length& l) {
    const std::vector<std::string> lines = str::split_lines(note);
    double read = 0, written = 0;
    // Any failed check returns false and leaves file and l untouched.
    if (lines.size() < 3 || lines[0].empty() || !whole_number(lines[1], read) || !whole_number(lines[2], written))
        return false;
    // Within what a file of the program can hold: 32767 TYP paths at most.
    if (read < 0 || written < line_count(0) || written > line_count(32767) || read >= written) return false;
    file = lines[0];
    l.read = static_cast<int>(read);
    l.written = static_cast<int>(written);
    return true;
}

void apply_profile(int slot, Window& w) {
    // -1 means no profile and changes nothing.
    if (slot == -1) return;
    const bool have = slot >= 0 && slot <= 8;
    const size_t s = have ? static_cast<size_t>(slot) : 0;
    // A slot in 0..8 applies only when its flag 0 is 1. Any other slot except -1 still sets
    // route_flag and unicode_flag and copies the country box into country_name, touching no box.
    if (have && g::profile_flags[s][0] != 1) return;
    g::route_flag = 1;
    if (have) {
        // Each box on its own: one that refuses its value leaves the others.
        w.set_number(Slot::Check4, g::profile_flags[s][4]);
        w.set_number(Slot::Check5, g::profile_flags[s][5]);
        w.set_number(Slot::transp, g::profile_flags[s][6]);
        w.set_number(Slot::rght, g::profile_flags[s][7]);
        w.set_text(Slot::PriorityCaption, std::to_string(g::profile_flags[s][9]));
    }
    g::unicode_flag = 0;
    if (have) {
        // Flags 11 and 12 become the family-ID and map-ID locks, and profile texts 0 and 1 fill
        // the country and description boxes.
        g::fid_locked = g::profile_flags[s][11];
        g::mapid_locked = g::profile_flags[s][12];
        w.set_text(Slot::CountryBox, g::profile_texts[s][0]);
    }
    // country_name is read back from the box after the profile's text was set in it.
    g::country_name = w.text(Slot::CountryBox);
    if (have) w.set_text(Slot::DescriptionBox, g::profile_texts[s][1]);
}

}  // namespace settings
