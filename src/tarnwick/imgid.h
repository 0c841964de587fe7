#pragma once
// The map IDs of a Garmin IMG file: product, family and map ID of the first
// record of its MPS subfile, found through the IMG directory. Reads headers
// only, never past the data, and ends on any input.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

// Reads `length` bytes of the file from `offset` (fewer at its end, none on failure).
using ByteSource = std::function<std::string(long long offset, long long length)>;

// The bytes read at once from the start of a file (header and directory).
inline constexpr long long kHeadBytes = 0x40000;
// The directory end used when the header gives less than 2048.
inline constexpr long long kDefaultDirEnd = 48673404;
// An MPS record is 11 bytes; more is never read from the subfile.
inline constexpr long long kMpsBytes = 256;

// Bytes of a buffer, read safely: beyond the end they are 0.
struct Buffer {
    std::string bytes;
    int dat(long long o) const;
    int bit2(long long o) const;
    // Signed 32-bit: a fourth byte of 128 or more does not fit (`error` set, 0).
    long long bit4(long long o, std::string* error = nullptr) const;
};

// The ID line: "PRODUCT_HEX FAMILY MAPID" for an mkgmap-made file,
// "PRODUCT_HEX FAMILY GMPNAME" for a MapSource-made one, "" when the directory
// holds no MPS entry. `errors` collects the messages of failing steps.
std::string read_idline(const ByteSource& read, std::vector<std::string>* errors = nullptr);
std::string read_idline_file(const std::string& path, std::vector<std::string>* errors = nullptr);

// A file's name without folder and extension ("/a/b/gmap.x.img" -> "gmap").
std::string ftrim(const std::string& path);

// What "Check && Save" finds for the ID lines of the files, in list order.
struct CheckResult {
    std::vector<std::string> lines;  // collected lines, "*" before a repeated one
    std::string conflicts;           // the conflict box's text
    int conflict_count = 0;
    std::string mapids, mapfids;     // the ID lists (without the final CRLF)
    std::string sorted;              // the lines sorted by map ID, each with CRLF
};
// `files` holds (name, idline) pairs; files with an empty idline are skipped.
CheckResult check_ids(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace tarnwick
