/*
 * Builds a TYP source text from a style's polygons, lines and points rule files and writes it to
 * one output file. A Generator writes the header first, which also deletes any old file. It then
 * scans each rule file and the files it includes, appending one section per distinct type. Each
 * rule line with a hex type in brackets becomes an item, which parse_item splits into type and
 * label. Fixed tables give some types a fill, a pattern or a line look, and the rest take colours
 * drawn from a Random. get_types is the entry point; every write after the header appends, and the
 * first failed write stops all further writing.
 */
#include "styles/typsource.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "shared/module1.h"

namespace fs = std::filesystem;

namespace styles::typ {

namespace {

const std::string kCrlf = "\r\n";
const std::string Q = "\"";

// Each XPM row goes on its own quoted line ending in CR LF.
std::string quoted(const std::string& s) { return Q + s + Q + kCrlf; }

// A 32 by 32 picture of "0" and "1" drawn by code.
struct Grid {
    std::vector<std::string> rows;
    // The rows are indexed rows[y][x], and every pixel starts as the ground character.
    explicit Grid(char ground) : rows(32, std::string(32, ground)) {}
    void set(int x, int y, char c) {
        // Points off the 32 by 32 picture are dropped, so shapes near the edge are clipped rather
        // than overrunning a row.
        if (x >= 0 && x < 32 && y >= 0 && y < 32) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
    }
    void hline(int x0, int x1, int y, char c) {
        for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    void vline(int x, int y0, int y1, char c) {
        for (int y = y0; y <= y1; ++y) set(x, y, c);
    }
    void box(int x0, int y0, int x1, int y1, char c) {
        for (int y = y0; y <= y1; ++y) hline(x0, x1, y, c);
    }
    // A small fir tree: a stepped triangle on a stem, top at (x, y).
    void fir(int x, int y, char c) {
        // Row widths, with k as the row below the top: 1 pixel at k=0, 3 at k=2 and 3, 7 at k=4,
        // and 9 at k=6. A two-row stem follows, so the tree is 9 rows tall.
        for (int k = 0; k < 7; ++k) hline(x - k / 2 - (k > 3 ? 1 : 0), x + k / 2 + (k > 3 ? 1 : 0), y + k, c);
        vline(x, y + 7, y + 8, c);
    }
    void cross(int x, int y, int arm, char c) {
        hline(x - arm, x + arm, y, c);
        vline(x, y - arm, y + arm, c);
    }
    std::string xpm(const std::string& c0, const std::string& c1) const {
        // In the XPM header "32 32 2 1" means width, height, number of colours and characters per
        // pixel. '0' takes the first colour and '1' the second.
        std::string s = "Xpm=" + quoted("32 32 2 1") + quoted("0 c #" + c0) + quoted("1 c #" + c1);
        for (const std::string& r : rows) s += quoted(r);
        return s;
    }
};

std::string polygon_pattern(int n) {
    switch (n) {
        case 1: {  // two dark fir trees on light green
            Grid g('1');
            g.fir(8, 3, '0');
            g.fir(23, 18, '0');
            return g.xpm("3F3F3F", "BFFF80");
        }
        case 2: {  // outline of a round crown with a short trunk
            Grid g('0');
            for (int a = 0; a < 360; a += 3) {
                const double r = a * 3.14159265358979 / 180.0;
                // The circle is plotted every 3 degrees, giving 120 rounded points on radius 10
                // about (16, 13). Points that round to the same pixel just overlap.
                g.set(static_cast<int>(std::lround(16 + 10 * std::cos(r))), static_cast<int>(std::lround(13 + 10 * std::sin(r))), '1');
            }
            g.vline(15, 23, 29, '1');
            g.vline(16, 23, 29, '1');
            return g.xpm("A9FF5B", "4F4F4F");
        }
        case 3: {  // reed tufts and short bars
            Grid g('0');
            // Each tuft is a 7-pixel stem, with two diagonals spreading 4 pixels each way from one
            // below its top, over a base bar 11 pixels wide two rows under the stem.
            for (auto [x, y] : {std::pair{7, 4}, std::pair{23, 20}}) {
                g.vline(x, y, y + 7, '1');
                for (int k = 1; k <= 4; ++k) {
                    g.set(x - k, y + 1 + k, '1');
                    g.set(x + k, y + 1 + k, '1');
                }
                g.hline(x - 5, x + 5, y + 9, '1');
            }
            g.hline(18, 28, 8, '1');
            g.hline(2, 12, 26, '1');
            return g.xpm("FFFFFF", "0080C0");
        }
        case 4: {  // two dark green crosses
            Grid g('1');
            g.cross(8, 8, 4, '0');
            g.cross(24, 24, 4, '0');
            return g.xpm("39956A", "7BFF8B");
        }
        case 5: {  // a grid of dots and a flag on a pole
            Grid g('0');
            for (int y = 3; y < 32; y += 8)
                for (int x = 3; x < 32; x += 8) g.set(x, y, '1');
            g.vline(15, 8, 26, '1');
            g.box(16, 8, 22, 12, '1');
            return g.xpm("FFFFFF", "008000");
        }
        case 6: {  // dark rows alternating with rows of light dashes
            Grid g('0');
            for (int y = 1; y < 32; y += 2)
                for (int x = 0; x < 32; ++x)
                    if (x % 8 < 4) g.set(x, y, '1');
            return g.xpm("39956A", "7BFF8B");
        }
        case 7: {  // a letter H
            Grid g('1');
            g.box(9, 7, 11, 24, '0');
            g.box(20, 7, 22, 24, '0');
            g.box(12, 15, 19, 16, '0');
            return g.xpm("FF8080", "F0F0D8");
        }
        case 8: {  // a letter P
            Grid g('0');
            g.box(10, 6, 12, 25, '1');
            g.box(13, 6, 19, 7, '1');
            g.box(13, 15, 19, 16, '1');
            g.box(20, 7, 21, 15, '1');
            return g.xpm("EBFE67", "0000FF");
        }
        default:
            return {};
    }
}

std::string line_pattern(int n) {
    struct P {
        const char* head;
        const char* c0;
        const char* c1;
        std::vector<std::string> rows;
    };
    // The keys are the pattern numbers that line_look hands out. A "none" colour is transparent in
    // XPM, and the row count in each header matches the rows given.
    static const std::map<int, P> table = {
        {10, {"32 2 2 1", "0 c #000000", "1 c none",
              {"00011111000111110001111100011111", "00011111000111110001111100011111"}}},
        {11, {"32 3 2 1", "0 c #804000", "1 c none",
              {"00000000111111110000000011111111", "11110000000011111111000000001111",
               "00000000111111110000000011111111"}}},
        {14, {"32 5 2 1", "0 c #000000", "1 c #FFFFFF",
              {"00000000000000000000000000000000", "00000000000000000000000000000000",
               "00000011111110000000001111111000", "00000000000000000000000000000000",
               "00000000000000000000000000000000"}}},
        {16, {"32 2 2 1", "0 c #269329", "1 c none",
              {"00011111000111110001111100011111", "00011111000111110001111100011111"}}},
        {17, {"32 3 2 1", "0 c #0000ff", "1 c none",
              {"00000111111111110000011111111110", "00000111111111110000011111111110",
               "00000111111111110000011111111110"}}},
    };
    const auto it = table.find(n);
    // An unknown number gives "", so the section then carries no Xpm lines at all.
    if (it == table.end()) return {};
    std::string s = "Xpm=" + quoted(it->second.head) + quoted(it->second.c0) + quoted(it->second.c1);
    for (const std::string& r : it->second.rows) s += quoted(r);
    return s;
}

// The type of a rule action ends at its bracket: "0x50]" is type 0x50.
std::string cut_bracket(std::string type) {
    // Everything from the first ']' on is dropped; text without ']' is returned whole.
    const size_t b = type.find(']');
    if (b != std::string::npos) type.erase(b);
    return type;
}

std::string from_0x(const std::string& type) {
    const size_t p = type.find("0x");
    // Any text before "0x" is dropped, so "type=0x50" gives "0x50"; text without "0x" comes back
    // unchanged.
    return p == std::string::npos ? type : type.substr(p);
}

std::string folder_of(const std::string& file) {
    const size_t s = file.rfind('/');
    // The trailing slash is kept, so a name can be appended directly. A file without a slash gives
    // "", and the include name is then used as it stands.
    return s == std::string::npos ? std::string() : file.substr(0, s + 1);
}

// The file name an include line names: the text after its first blank
// without quotes and semicolons.
std::string include_name(const std::string& line) {
    const size_t b = line.find(' ');
    std::string name = b == std::string::npos ? std::string() : line.substr(b + 1);
    std::string out;
    for (char c : name)
        if (c != '\'' && c != '"' && c != ';') out += c == '\\' ? '/' : c;
    return out;
}

std::string same_file_key(const std::string& path) {
    std::error_code ec;
    // Two spellings of one file map to the same key. On any filesystem error the raw path is used
    // instead.
    const fs::path p = fs::weakly_canonical(fs::path(path), ec);
    return ec ? path : p.string();
}

}  // namespace

std::string fncol(int first, int second, int third) {
    // Each part is clamped before formatting, so 300 counts as 255 and -5 as 0. The three parts
    // are joined in the order given.
    auto h = [](int v) { return Module1::zero_pad2(Module1::hex(static_cast<unsigned long>(std::clamp(v, 0, 255)))); };
    return h(first) + h(second) + h(third);
}

double GetFileSize(const std::string& file, int unit) {
    if (file.empty() || !platform::is_file(file)) return 0;
    const double bytes = static_cast<double>(platform::file_size(file));
    // Truncates rather than rounds: 1500 bytes with unit 1 gives 1500/1024 = 1.4648, then 146.48
    // truncated to 146, so 1.46. A missing file or a unit above 3 gives 0.
    auto two_places = [](double v) { return std::trunc(v * 100) / 100; };
    switch (unit) {
        case 0: return bytes;
        case 1: return two_places(bytes / 1024);
        case 2: return two_places(bytes / 1048576);
        case 3: return two_places(bytes / 1073741824);
        default: return 0;
    }
}

bool loadbinary(const std::string& file, std::string& text, std::string& error) {
    text.clear();
    const std::string path = platform::resolve(file);
    std::error_code ec;
    const auto size = fs::file_size(fs::path(path), ec);
    // The size limit is checked only when the size could be read. Otherwise read_file reports the
    // failure itself.
    if (!ec && static_cast<long long>(size) > kMaxStyleFile) {
        error = "File too large: " + file;
        return false;
    }
    return platform::read_file(path, text, &error);
}

std::string header_block() {
    // The lines are joined with CR LF between them but none after the last; append_ adds that one.
    return str::join({"[_id]", "ProductCode=1", "FID=12345", "CodePage=1252", "[End]", ";generated by Quillforge 0"},
                     kCrlf);
}

std::string normalise(const std::string& text) {
    // Closes up spacing so the "[0x" search also finds spaced rules: "[ 0 x50]" becomes "[ 0x50]"
    // after the second replace and "[0x50]" after the third.
    std::string t = str::replace_all(text, "  ", " ");
    t = str::replace_all(t, "0 x", "0x");
    return str::replace_all(t, "[ ", "[");
}

std::optional<std::string> rule_item(const std::string& line, Kind kind) {
    const std::string low = str::lower(line);
    size_t at = std::string::npos;
    if (kind == Kind::Polygon) {
        // Polygons accept any line holding "0x" and cut at its first '['. Other kinds need "[0x"
        // itself, found without regard to case.
        if (str::contains(low, "0x")) at = line.find('[');
    } else {
        at = low.find("[0x");
    }
    if (at == std::string::npos) return std::nullopt;
    // The type part is moved in front of the label part: "natural=wood [0x50 resolution 20]" gives
    // "0x50 resolution 20] @natural=wood ".
    return line.substr(at + 1) + " @" + line.substr(0, at);
}

ItemParts parse_item(const std::string& raw, Kind kind) {
    ItemParts p;
    std::string item = str::trim(raw);
    if (kind != Kind::Polygon) item = str::replace_all(item, "\t", " ");
    // Only polygons split at a tab. For the other kinds, tabs were already turned into blanks one
    // line above.
    const size_t sep = item.find_first_of(kind == Kind::Polygon ? " \t" : " ");
    if (sep == std::string::npos) {
        p.type_line = cut_bracket(item);
        p.type = from_0x(str::lower(p.type_line));
        // Without a separator the whole item is the type. Only here is type_line not lowered, and
        // a polygon then gets "?" as its label.
        p.label = kind == Kind::Polygon ? "?" : "";
        return p;
    }
    p.type_line = cut_bracket(str::lower(item.substr(0, sep)));
    p.type = from_0x(p.type_line);
    p.label = str::trim(item.substr(sep + 1));
    const size_t at = p.label.find('@');
    // Continuing the example, "resolution 20] @natural=wood" keeps only "natural=wood", which
    // label_text later cuts to "wood".
    if (at != std::string::npos) p.label = p.label.substr(at + 1);
    return p;
}

std::string label_text(const std::string& label) {
    const size_t eq = label.find('=');
    // The text after the first '=', or the whole label when it holds none.
    return eq == std::string::npos ? label : label.substr(eq + 1);
}

std::string draworder_block(const std::vector<std::string>& items) {
    std::string block = "[_drawOrder]" + kCrlf;
    std::set<std::string> written;
    for (const std::string& raw : items) {
        const std::string item = str::trim(str::replace_all(raw, "\t", " "));
        // Items begin with their type (rule_item puts it first), so the first word up to ']' is
        // the type. Each type is written once at level 1, in first-seen order.
        const std::string type = cut_bracket(item.substr(0, item.find(' ')));
        if (type.empty() || !written.insert(type).second) continue;
        block += "Type=" + type + ",1" + kCrlf;
    }
    return block + "[End]" + kCrlf;
}

std::optional<Fill> polygon_fill(const std::string& type) {
    // Each row gives either a solid colour with pattern 0 or a pattern with no colour. Types are
    // compared as exact lower-case text, so "0x5" does not match "0x05".
    static const std::vector<std::pair<std::vector<std::string>, Fill>> table = {
        {{"0x01", "0x02", "0x03"}, {"DDDDDD", 0}},
        {{"0x05", "0x06"}, {"", 8}},
        {{"0x08"}, {"DCA3A3", 0}},
        {{"0x0a"}, {"FAFD86", 0}},
        {{"0x0b"}, {"", 7}},
        {{"0x0c"}, {"BCA9A9", 0}},
        {{"0x0e"}, {"CCCCCC", 0}},
        {{"0x13"}, {"DFD1D6", 0}},
        {{"0x14", "0x15", "0x16"}, {"BFFF80", 0}},
        {{"0x17", "0x1e", "0x1f"}, {"8AD3AF", 0}},
        {{"0x18"}, {"", 5}},
        {{"0x19"}, {"", 6}},
        {{"0x1a"}, {"", 4}},
        {{"0x28", "0x3b", "0x3c", "0x3d", "0x3e", "0x3f", "0x40", "0x41", "0x42", "0x43", "0x44", "0x45", "0x46",
          "0x47", "0x48", "0x49", "0x4c"},
         {"B7F7FF", 0}},
        {{"0x4b"}, {"FFFFFFFF", 0}},
        {{"0x4f"}, {"", 2}},
        {{"0x50"}, {"", 1}},
        {{"0x51"}, {"", 3}},
    };
    for (const auto& [types, fill] : table)
        for (const std::string& t : types)
            if (t == type) return fill;
    return std::nullopt;
}

// Numbers below 10 are drawn polygon pictures (1 to 8); others come from the line table.
std::string pattern_xpm(int pattern) { return pattern < 10 ? polygon_pattern(pattern) : line_pattern(pattern); }

LineLook line_look(const std::string& type, bool motorway) {
    struct Row {
        std::vector<std::string> types;
        LineLook look;
    };
    // The numbers are used as width, border width, colour, border colour and pattern. Rows with a
    // pattern leave both colours empty.
    static const std::vector<Row> table = {
        {{"0x01"}, {5, 1, "1CA9DE", "0000A0", 0}},
        {{"0x02"}, {4, 1, "11A868", "", 0}},
        {{"0x03"}, {4, 1, "C4136E", "", 0}},
        {{"0x04"}, {4, 1, "ECC508", "", 0}},
        {{"0x05"}, {3, 1, "FFFF00", "", 0}},
        {{"0x06"}, {3, 1, "FFFFFF", "", 0}},
        {{"0x07"}, {2, 1, "a0a0a0", "", 0}},
        {{"0x0a", "0x0e"}, {2, 0, "", "", 10}},
        {{"0x0f"}, {2, 0, "", "", 11}},
        {{"0x16"}, {2, 0, "", "", 16}},
        {{"0x10", "0x0d"}, {2, 0, "", "", 17}},
        {{"0x20"}, {1, 0, "FF8040", "", 0}},
        {{"0x21"}, {1, 0, "FFBD9D", "", 0}},
        {{"0x22", "0x23", "0x24", "0x25"}, {2, 0, "FFBD9D", "", 0}},
        {{"0x27"}, {14, 0, "0c0c0c", "", 0}},
        {{"0x18"}, {4, 0, "B7F7FF", "", 0}},
        {{"0x1f", "0x26"}, {8, 1, "B7F7FF", "", 0}},
        {{"0x14"}, {2, 0, "", "", 14}},
    };
    LineLook look;
    // The first row listing the type wins. A type in no row keeps a default-built LineLook.
    for (const Row& r : table)
        if (std::find(r.types.begin(), r.types.end(), type) != r.types.end()) {
            look = r.look;
            break;
        }
    if (motorway) {
        // A motorway takes the look of the 0x01 row whatever its type. Only the pattern stays as
        // its row set it.
        look.width = 5;
        look.border = 1;
        look.colour = "1CA9DE";
        look.border_colour = "0000A0";
    }
    return look;
}

std::string polygon_section(const ItemParts& p, const std::string& colour) {
    std::string s = "[_polygon]" + kCrlf + "Type=" + p.type_line + kCrlf;
    if (!p.label.empty()) s += "String1=0x0," + label_text(p.label) + kCrlf;
    s += "ExtendedLabels=N" + kCrlf + "CustomColor=No" + kCrlf;
    const std::optional<Fill> fill = polygon_fill(p.type);
    // A table pattern takes precedence. Otherwise a one-colour solid XPM uses the table colour, or
    // the random one when the type is not in the table.
    if (fill && fill->pattern)
        s += pattern_xpm(fill->pattern);
    else
        s += "Xpm=" + quoted("0 0 1 0") + quoted("0 c #" + (fill ? fill->colour : colour));
    return s + "[end]" + kCrlf;
}

std::string line_section(const ItemParts& p, const LineLook& look, const std::string& colour) {
    std::string s = "[_line]" + kCrlf + "Type=" + p.type_line + kCrlf;
    // Width and border lines are written only for lines without a pattern.
    if (!look.pattern)
        s += "LineWidth=" + std::to_string(look.width) + kCrlf + "BorderWidth=" + std::to_string(look.border) + kCrlf;
    s += "UseOrientation=N" + kCrlf;
    const std::string label = label_text(p.label);
    if (!label.empty()) s += "String1=0x0," + label + kCrlf;
    s += "ExtendedLabels=N" + kCrlf + "CustomColor=No" + kCrlf;
    // The table colour wins; the random one fills in when the row gave none.
    const std::string fill = look.colour.empty() ? colour : look.colour;
    if (look.pattern)
        s += pattern_xpm(look.pattern);
    else if (!look.border_colour.empty())
        s += "Xpm=" + quoted("0 0 2 0") + quoted("0 c #" + fill) + quoted("0 c #" + look.border_colour);
    else
        s += "Xpm=" + quoted("0 0 1 0") + quoted("0 c #" + fill);
    return s + "[end]" + kCrlf;
}

std::string point_section(const ItemParts& p, const std::string& colour) {
    const size_t x = p.type.find('x');
    // The type is rebuilt from the text after its first 'x', so "0x2f06" stays "0x2f06", while
    // "2f" becomes "0x2f".
    std::string s = "[_point]" + kCrlf + "Type=0x" + (x == std::string::npos ? p.type : p.type.substr(x + 1)) + kCrlf;
    const std::string label = label_text(p.label);
    if (!label.empty()) s += "String1=0x0," + label + kCrlf;
    // The icon is a 16 by 16 frame: the top and bottom rows and the outer columns use colour
    // 090909, and the 14 by 14 inside takes the random colour.
    s += "ExtendedLabels=N" + kCrlf + "Xpm=" + quoted("16 16 2 1") + quoted("0 c #" + colour) + quoted("1 c #090909");
    s += quoted(std::string(16, '1'));
    for (int i = 0; i < 14; ++i) s += quoted("1000000000000001");
    s += quoted(std::string(16, '1'));
    return s + "[end]" + kCrlf;
}

std::string polygon_colour(Random& rnd, bool water) {
    int r = static_cast<int>(platform::round_even(rnd.next() * 255));
    int g = static_cast<int>(platform::round_even(rnd.next() * 255));
    int b = static_cast<int>(platform::round_even(rnd.next() * 255));
    // All three plain draws happen even for water, so a water colour uses five draws and any other
    // uses three. With next() in 0..1, water gives red 0, green up to 64 and blue from 200 to 255.
    if (water) {
        b = static_cast<int>(platform::round_even(rnd.next() * 55 + 200));
        r = 0;
        g = static_cast<int>(platform::round_even(rnd.next() * 64));
    }
    return fncol(r, g, b);
}

std::string line_colour(Random& rnd) {
    const int green = static_cast<int>(platform::round_even(rnd.next() * 100 + 123));
    const int blue = static_cast<int>(platform::round_even(rnd.next() * 45 + 160));
    // With next() in 0..1, the first part lies in 160..205 and the second in 123..223, and the
    // third is always 160.
    return fncol(blue, green, 160);
}

std::string point_colour(Random& rnd) {
    const int r = static_cast<int>(platform::round_even(rnd.next() * 255));
    const int g = static_cast<int>(platform::round_even(rnd.next() * 255));
    const int b = static_cast<int>(platform::round_even(rnd.next() * 255));
    return fncol(r, g, b);
}

bool Generator::createheader(std::string* error) {
    std::error_code ec;
    if (platform::exists(out_)) {
        fs::remove(fs::path(out_), ec);
        // Bounded: a file that cannot be removed ends the run instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delete_wait_ms);
        // Each retry waits 20 ms after pumping events. If the file still exists after
        // delete_wait_ms, the error shows the message of the last removal attempt.
        while (platform::exists(out_) && std::chrono::steady_clock::now() < until) {
            do_pump();
            QThread::msleep(20);
            fs::remove(fs::path(out_), ec);
        }
        if (platform::exists(out_)) {
            if (error) *error = "Cannot delete " + out_ + (ec ? " (" + ec.message() + ")" : std::string());
            return false;
        }
    }
    // Clearing here lets a new run write again after an earlier failed one, because append_
    // refuses everything while an error is set.
    write_error_.clear();
    if (!append_(header_block())) {
        if (error) *error = write_error_;
        return false;
    }
    return true;
}

bool Generator::append_(const std::string& text) {
    if (!write_error_.empty()) return false;  // the file is short already: nothing more goes in
    do_pump();
    std::string why;
    // Each piece of text gets exactly one CR LF after it.
    if (platform::append_file(out_, text + kCrlf, &why)) return true;
    write_error_ = "Cannot write " + out_ + (why.empty() ? std::string() : ": " + why);
    return false;
}

void Generator::scan(const std::string& file, Kind kind,
                     const std::function<void(const std::vector<std::string>&, bool)>& each) {
    std::deque<std::string> queue;  // include lines waiting, first in first out
    std::set<std::string> read;      // files read in this pass: a ring of includes ends
    std::string current = file;
    bool water = false;
    // At most kMaxIncludeFiles + 1 files are read in one pass. A file that fails to load is
    // reported and scanned as empty text, so the pass goes on.
    for (int files = 0; files <= kMaxIncludeFiles; ++files) {
        read.insert(same_file_key(current));
        std::string text, error;
        if (!loadbinary(current, text, error) && report) report(error);
        do_pump();
        // Cleared for each file, so every call of `each` gets only that file's items.
        items_.clear();
        // A CR before the LF is no part of the line (an include name would carry it).
        for (const std::string& raw : str::split_lines(normalise(text))) {
            const std::string line = str::trim(raw);
            if (line.empty()) continue;
            // A line can be both an include line and a rule item. Includes are taken from every
            // file read, in first-in-first-out order.
            if (str::contains(line, "inc/") && line[0] != '#') queue.push_back(line);
            if (auto item = rule_item(line, kind)) items_.push_back(*item);
        }
        if (!items_.empty()) each(items_, water);
        // The next include not read before; a missing one ends the pass.
        std::string next, name;
        while (!queue.empty() && next.empty()) {
            name = include_name(queue.front());
            // Every include is resolved against the folder of the first file, not the folder of
            // the file that names it.
            const std::string path = folder_of(file) + name;
            queue.pop_front();
            if (!platform::is_file(path)) return;
            if (!read.count(same_file_key(path))) next = path;
        }
        if (next.empty()) return;
        current = next;
        // Named by the include itself: the folder the styles live in does not count.
        water = str::contains(name, "water");
    }
}

void Generator::polygons(const std::string& file) {
    std::set<std::string> seen;
    scan(file, Kind::Polygon, [&](const std::vector<std::string>& items, bool water) {
        // Each file's draw order block comes before its own sections.
        append_(draworder_block(items));
        for (const std::string& item : items) {
            // The colour is drawn before the duplicate test, so skipped items still use up their
            // draws. `seen` spans the whole pass, so a type that appears again in a later file is
            // not written again.
            const std::string colour = polygon_colour(rnd_, water);
            const ItemParts p = parse_item(item, Kind::Polygon);
            if (!seen.insert(p.type).second) continue;
            append_(polygon_section(p, colour));
        }
    });
}

void Generator::lines(const std::string& file) {
    std::set<std::string> seen;
    scan(file, Kind::Line, [&](const std::vector<std::string>& items, bool) {
        for (const std::string& item : items) {
            const std::string colour = line_colour(rnd_);
            // The test covers the whole item text, so a label part holding "motorway" counts too.
            const bool motorway = str::contains(str::lower(str::trim(item)), "motorway");
            const ItemParts p = parse_item(item, Kind::Line);
            if (!seen.insert(p.type).second) continue;
            append_(line_section(p, line_look(p.type, motorway), colour));
        }
    });
}

void Generator::pois(const std::string& file) {
    std::set<std::string> seen;
    scan(file, Kind::Point, [&](const std::vector<std::string>& items, bool) {
        for (const std::string& item : items) {
            const std::string colour = point_colour(rnd_);
            const ItemParts p = parse_item(item, Kind::Point);
            if (!seen.insert(p.type).second) continue;
            append_(point_section(p, colour));
        }
    });
}

bool Generator::get_types(const std::string& flags, const std::string& style_folder, std::string* error) {
    if (!createheader(error)) return false;
    std::string folder = style_folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The calls always run in the order polygons, lines, points, whatever the order of the letters
    // in `flags`.
    if (str::contains(flags, "g")) polygons(folder + "/polygons");
    if (str::contains(flags, "l")) lines(folder + "/lines");
    if (str::contains(flags, "p")) pois(folder + "/points");
    // Only write failures make the result false; files that cannot be read are passed to `report`
    // and do not.
    if (write_error_.empty()) return true;
    if (error) *error = write_error_;
    return false;
}

std::string style_flags(const std::vector<std::string>& files) {
    std::string flags;
    for (const std::string& f : files) {
        // Names are compared whole in lower case, so ["Points","lines","info"] gives "pl".
        const std::string n = str::lower(f);
        if (n == "points") flags += "p";
        if (n == "lines") flags += "l";
        if (n == "polygons") flags += "g";
    }
    return flags;
}

}  // namespace styles::typ
