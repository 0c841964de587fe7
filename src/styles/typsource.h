#pragma once
// The TYP source generator's rules, apart from its window: it reads a style's
// "polygons", "lines" and "points" files with their include files and writes a
// TYP source text (header, draw order, one section per map type) that TYP
// editors and mkgmap's TYP compiler read.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace styles::typ {

// Uniform numbers from 0 up to 1 (1 excluded). The window seeds it from the
// clock; tests give a fixed seed so that the colours repeat.
class Random {
public:
    explicit Random(uint32_t seed) : gen_(seed) {}
    double next() { return static_cast<double>(gen_() >> 5) / static_cast<double>(1u << 27); }

private:
    std::mt19937 gen_;
};

// Three components 0..255 as six upper-case hexadecimal digits, in argument order.
std::string fncol(int first, int second, int third);

// The size of a file: unit 0 bytes, 1 KB, 2 MB, 3 GB (cut to two decimals);
// 0 for another unit or a missing file.
double GetFileSize(const std::string& file, int unit);

// The largest style file read; a bigger one is refused with an error.
inline constexpr long long kMaxStyleFile = 256LL * 1024 * 1024;
// Include files read in one pass over a category at most.
inline constexpr int kMaxIncludeFiles = 4096;

// Reads the whole file, every byte; false with the reason when it cannot.
bool loadbinary(const std::string& file, std::string& text, std::string& error);

// The six header lines joined by CR LF, without a line end after the last.
std::string header_block();

enum class Kind { Polygon, Line, Point };

// Blank runs halved (one pass), "0 x" -> "0x", "[ " -> "[".
std::string normalise(const std::string& text);

// The rule item of a line (blanks at both ends already removed), or nothing
// when the line assigns no type: the text after the "[", " @", the text before it.
std::optional<std::string> rule_item(const std::string& line, Kind kind);

// The parts of a rule item that a section uses.
struct ItemParts {
    std::string type_line;  // written after "Type=" in a polygon or line section
    std::string type;       // lower case, from its first "0x": the key of fills and the seen list
    std::string label;      // the condition; "" when there is none
};
ItemParts parse_item(const std::string& item, Kind kind);

// The text a label shows: what follows its first "=", or all of it.
std::string label_text(const std::string& label);

// The draw-order block of one file's items (each item's own type, level 1).
std::string draworder_block(const std::vector<std::string>& items);

// A fill of the polygon table or a line pattern: a colour or an Xpm picture.
struct Fill {
    std::string colour;  // set for a plain colour
    int pattern = 0;     // set for a picture
};
// The polygon table's fill of a type; nothing: the random colour.
std::optional<Fill> polygon_fill(const std::string& type);
// The Xpm lines of a polygon pattern 1..8 or a line pattern 10, 11, 14, 16, 17
// (each line ends with CR LF); "" for another number.
std::string pattern_xpm(int pattern);

// The line table's values for a type.
struct LineLook {
    int width = 2;
    int border = 0;
    std::string colour;  // "" keeps the random colour
    std::string border_colour;
    int pattern = 0;
};
LineLook line_look(const std::string& type, bool motorway);

// Sections, each ending with CR LF.
std::string polygon_section(const ItemParts& p, const std::string& colour);
std::string line_section(const ItemParts& p, const LineLook& look, const std::string& colour);
std::string point_section(const ItemParts& p, const std::string& colour);

// The random colours of the three writers.
std::string polygon_colour(Random& rnd, bool water);
std::string line_colour(Random& rnd);
std::string point_colour(Random& rnd);

// Writes a TYP source file: the header, then the sections of the style files.
class Generator {
public:
    Generator(std::string out_path, Random& rnd) : out_(std::move(out_path)), rnd_(rnd) {}

    // Told a read error of a style file (the file then counts as empty).
    std::function<void(const std::string&)> report;
    // Runs between blocks and while waiting, so that the window stays alive.
    std::function<void()> pump;
    // How long the header waits for an old output file to go.
    int delete_wait_ms = 3000;

    // Deletes the old output file and writes the header; false (with the
    // reason) when the old file cannot be removed.
    bool createheader(std::string* error = nullptr);
    // Appends one block and a line end; false when it cannot be written. After
    // the first failure nothing more is appended.
    bool append_(const std::string& text);

    // The three section writers, each given the category file of a style.
    void polygons(const std::string& file);
    void lines(const std::string& file);
    void pois(const std::string& file);

    // Header, then polygons, lines and points as the flags ("g", "l", "p") name
    // them; false (with the reason) when the old file cannot be removed or a
    // block could not be written.
    bool get_types(const std::string& flags, const std::string& style_folder, std::string* error = nullptr);

    // The rule items of the file read last (the window's work list).
    const std::vector<std::string>& items() const { return items_; }

private:
    // Reads `file` and its includes breadth first, calling `each` with the
    // items of every file that has any (and whether it is a water include).
    void scan(const std::string& file, Kind kind,
              const std::function<void(const std::vector<std::string>&, bool water)>& each);
    void do_pump() {
        if (pump) pump();
    }

    std::string out_;
    std::string write_error_;  // the first block that could not be written
    Random& rnd_;
    std::vector<std::string> items_;
};

// The flags of a style folder's file names: "p" points, "l" lines, "g"
// polygons, in listing order; names with an extension do not count.
std::string style_flags(const std::vector<std::string>& files);

}  // namespace styles::typ
