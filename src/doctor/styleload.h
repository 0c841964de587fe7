#pragma once
// A mkgmap style as the Style Doctor reads it: one category file (polygons,
// lines or points) with the files its include lines name, normalised so that
// rules can be found by plain substring tests, and the type codes its rules
// produce. Include lines inside include files are not followed, so includes
// that name each other cannot loop.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace styledoc {

// A list of texts that reads as a vector of strings. It is kept in blocks that
// lists share when one is appended to another, so a file's codes and text
// listed again for every line that names it take the memory of one list.
class SharedTexts {
    using Block = std::shared_ptr<std::vector<std::string>>;

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        const_iterator() = default;
        const_iterator(const std::vector<Block>* blocks, size_t block) : blocks_(blocks), block_(block) {}
        reference operator*() const { return (*(*blocks_)[block_])[item_]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            if (++item_ == (*blocks_)[block_]->size()) ++block_, item_ = 0;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.block_ == b.block_ && a.item_ == b.item_;
        }

    private:
        const std::vector<Block>* blocks_ = nullptr;
        size_t block_ = 0, item_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string;

    SharedTexts() = default;
    SharedTexts(std::initializer_list<std::string> texts);  // NOLINT: reads as the vector it replaces
    SharedTexts(const std::vector<std::string>& texts);     // NOLINT

    size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
    bool empty() const { return size() == 0; }
    const std::string& operator[](size_t i) const;
    const_iterator begin() const { return const_iterator(&blocks_, 0); }
    const_iterator end() const { return const_iterator(&blocks_, blocks_.size()); }

    void push_back(std::string text);
    // Every text of `other` added at the end, sharing its blocks.
    void append(const SharedTexts& other);
    void clear();

    friend bool operator==(const SharedTexts& a, const std::vector<std::string>& b);

private:
    std::vector<Block> blocks_;  // none empty; shared ones are never changed
    std::vector<size_t> ends_;   // the count of texts up to the end of each block
};

// The style's type codes per category (0 polygons, 1 lines, 2 points), in the
// order they first appear in each file, and beside each code taken from a rule
// line with "[" that rule's condition.
struct StyleTypes {
    std::array<SharedTexts, 3> codes;
    std::array<SharedTexts, 3> conds;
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
    SharedTexts include_texts;  // the loaded include texts, in load order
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
