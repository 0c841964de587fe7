#pragma once
// A compiled Garmin TYP file as the Style Doctor reads it: byte access that
// reads 0 outside the file, the header fields it needs, the walk over the POI,
// line and polygon indexes, the label of each element record and the polygon
// draw order. Nothing here fails: damaged data gives zeros, short or empty
// labels and fewer entries, and every walk ends at the end of the file.
#include <cstdint>
#include <string>
#include <vector>

namespace styledoc {

enum Category { Polygons = 0, Lines = 1, Points = 2 };

class TypFile {
public:
    TypFile() = default;
    explicit TypFile(std::string bytes) : data_(std::move(bytes)) {}
    const std::string& bytes() const { return data_; }
    int64_t size() const { return static_cast<int64_t>(data_.size()); }
    bool empty() const { return data_.empty(); }

    // The byte at `offset`; 0 outside the file.
    int dt(int64_t offset) const;
    // Little-endian 16- and 24-bit values.
    int64_t bit2(int64_t offset) const;
    int64_t bit3(int64_t offset) const;
    // Little-endian 32-bit value; a top byte of 0x80 or more reads as 0.
    int64_t bit4(int64_t offset) const;

private:
    std::string data_;
};

// Header fields of one category's index: index offset, element size, length
// and data-section offset.
struct IndexFields {
    int index, size, length, data;
};
IndexFields index_fields(int category);

struct IndexEntry {
    std::string code;  // five-character type code
    int64_t record;    // record offset relative to the data section
    int64_t absolute;  // data-section offset + record
};
// The type code of an index entry's type word.
std::string index_code(int64_t word);
// The entries of one category's index in file order. An element size of 0
// gives none; entries stop at the end of the file.
std::vector<IndexEntry> index_walk(const TypFile& typ, int category);

// Label blocks: the length field at R + p (p moved past it) gives the scan
// count N; the scan yields the block's last string (Windows-1252 bytes turned
// into UTF-8). `poi` honours string ends only for language bytes up to 0x22.
int32_t lengthbyte(const TypFile& typ, int64_t R, int64_t& p);
std::string label_scan(const TypFile& typ, int64_t R, int64_t p, int32_t N, bool poi);

// Display labels of the element records at absolute offset R.
std::string poi_bmp(const TypFile& typ, int64_t R);
std::string line_bmp(const TypFile& typ, int64_t R);
std::string polygon_bmp(const TypFile& typ, int64_t R);

// Bitmap sizes of POI records.
int64_t fnmode0_sz(int w, int h, int n);
int64_t drawpic_1(int w, int h, int n);
int64_t drawpic_2(int w, int h, int n);
int64_t fnzero_sz(int a, int b);
// Whether the bytes from `start` are all alike; `size` receives how many were compared.
bool fnchk_nobmp(const TypFile& typ, int64_t start, int64_t header, int64_t& size);
// The end of a POI bitmap that begins at B.
int64_t drawbmp(const TypFile& typ, int64_t R, int64_t B, int n, int M);

// The draw-order list: " " then "code,level " per drawn polygon type.
std::string get_draworder(const TypFile& typ);
std::string subtypes(int t, unsigned mask, int level, int base);

}  // namespace styledoc
