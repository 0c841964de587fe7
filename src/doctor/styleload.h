#pragma once
// A mkgmap style as the Style Doctor reads it: one category file (polygons,
// lines or points) with the files its include lines name, normalised so that
// rules can be found by plain substring tests, and the type codes its rules
// produce. Include lines inside include files are not followed, so includes
// that name each other cannot loop.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace styledoc {

// The style's type codes per category (0 polygons, 1 lines, 2 points), in the
// order they first appear in each file, and beside each code taken from a rule
// line with "[" that rule's condition.
struct StyleTypes {
    std::array<std::vector<std::string>, 3> codes;
    std::array<std::vector<std::string>, 3> conds;
};

// The second spacing rules of a loaded text (the first ones are applied by
// the style-text reader): CRs removed, blanks before "]", "{", "}" closed up, a
// line that begins with "{" or "[" joined to the line before.
std::string second_normalise(const std::string& text);
// The include lines of a normalised text, concatenated.
std::string chk_include(const std::string& text);

// The number written after the "0x" of a rule line's element bracket (the
// first "0x" outside quotes and the action block {...}), up to the next blank;
// 0 when none can be read.
int64_t get_type(const std::string& line);
// Five upper-case hexadecimal characters: "00" appended to a type without
// subtype, then left-padded with "0".
std::string type_code(int64_t type);
// The same padding for a hexadecimal text.
std::string pad_code(std::string code);

// The file of a category (0 polygons, 1 lines, 2 points; any other 0) in a style folder.
std::string category_file(const std::string& style_path, int category);
// The letter of include `index` (0 "a"); "?" past "~".
std::string include_letter(int index);

// The category that a style file's path names: 1 "lines", then 0 "poly",
// then 2 "points", a later match winning; 0 when none.
int category_of_path(const std::string& path);
// Lists the type codes of one loaded file into `types`. `remember` marks the
// category file: the lists of `cur_category` are emptied first. `kept_path`
// is the category file's path, which chooses the target category.
void get_styletypes(bool remember, const std::string& text, const std::string& kept_path, int cur_category,
                    StyleTypes& types);

// Mode 0: the folder part of a path up to and including its last "/"; any
// other mode the part after it. A path without "/" comes back unchanged.
std::string ftrim(const std::string& path, int mode);

struct LoadedStyle {
    std::string category_file;
    std::string category_text;  // normalised, lines joined by LF
    std::vector<std::string> include_texts;
    int include_count = -1;  // index of the last loaded include, -1 for none
    std::string include_label = "Include:";
    std::string caption;     // the window caption after the load
    bool report_cleared = false;  // the category file was read (the report list is emptied)
};

// One style file (`remember` for the category file): its text with the first
// spacing rules, its type codes listed into `types`. Empty for a missing file.
std::string loadbinary(const std::string& file, bool remember, int cur_category, StyleTypes& types,
                       bool* found = nullptr);
// The category file of `category` in `style_path` with its includes.
// `version_caption` is the window's own caption ("Style Doctor 0.21").
LoadedStyle load_category(const std::string& style_path, int category, StyleTypes& types,
                          const std::string& version_caption);

}  // namespace styledoc
