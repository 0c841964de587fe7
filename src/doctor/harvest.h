#pragma once
// The OSM tag harvest: reads an OpenStreetMap XML file in pieces, scans every
// tag line once (a line cut at the end of a piece is carried over to the
// next), sorts the values of the main keys into category lists and gathers
// the other key=value pairs. A streaming scan: the file is never held whole.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace styledoc {

constexpr int64_t kPieceSize = 8867340;
constexpr int kSlots = 29;

// The name a slot carries in the category lists file ("" for an unused slot).
std::string slot_name(int slot);

class TagHarvest {
public:
    // Scans one piece of the file; the part after its last line end waits
    // for the next. Every "&" of a tag line reads as "_".
    void feed(const std::string& piece);
    void feed_bytes(const char* data, size_t size);
    // Scans what is left after the last piece.
    void finish();
    void scan_line(std::string_view line);

    // Reads `path` piece by piece, asking `before_piece(k, count)` before
    // piece k of count + 1 (the last is always empty); false stops the scan.
    // False with the error text when the file cannot be read.
    bool harvest_file(const std::string& path, const std::function<bool(int64_t k, int64_t count)>& before_piece,
                      std::string* error);

    // Plain values of each slot's list (keys for slot 13), in first-seen order.
    const std::array<std::vector<std::string>, kSlots>& lists() const { return lists_; }
    // The other pairs as key=value (a value that is a number above 0: key=), once each.
    const std::vector<std::string>& others() const { return others_; }
    int64_t tags_seen() const { return tags_; }

    // The tag list file: items each followed by ",", lines of just over 1000 characters.
    std::vector<std::string> tag_list_lines() const;
    // The category lists file: a "xxx Name xxx" line and the list, per slot in use.
    std::vector<std::string> category_lines() const;
    // The items of the lists that none of the texts contains, each followed by ",".
    std::string unused(const std::vector<const std::string*>& texts) const;

private:
    void scan_tag(std::string_view line);
    // Each item kept once, in its list: the set holds its hash and place,
    // and a known item is looked up by string_view, without a copy.
    using Set = std::unordered_multimap<size_t, size_t>;
    // Adds `item` to `list` unless `seen` has it.
    static void keep(std::string_view item, Set& seen, std::vector<std::string>& list);

    std::array<std::vector<std::string>, kSlots> lists_;
    std::array<Set, kSlots> seen_;
    std::vector<std::string> others_;
    Set others_seen_;
    std::string work_;  // the item being built
    std::string carry_;
    bool skipping_ = false;  // inside a line longer than a piece, after its start
    int64_t tags_ = 0;
};

}  // namespace styledoc
