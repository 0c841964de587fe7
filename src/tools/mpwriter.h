#pragma once
// Polish-format (.mp) sections as the KML and GPX converters write them: the
// point lists, the split of long lines into parts of at most 1002 points, the
// POI sections of a GPX segment, and the appends to the output file.
#include <string>
#include <vector>

namespace tools {

// The line and POI sections a conversion has written.
struct Counters {
    long line_count = 0;
    long poi_count = 0;
    long left_out = 0;  // KML placemarks the conversion could not read whole
};

// A type text is valid when "&h" + text reads as a signed 32-bit number of at
// least 1 (one to eight hexadecimal digits, the top bit clear).
bool valid_type(const std::string& text);
// The box shown for an invalid type.
std::string invalid_type_message(const std::string& text);

// The elements of a coordinate text: every run of characters below 33 (blanks,
// tabs, line ends) separates two elements; a run at either end gives an empty
// first or last element.
std::vector<std::string> coordinate_elements(const std::string& coords);

// The boxes of the KML window the section writer reads.
struct KmlBoxes {
    std::string line_type;       // Text1(0)
    std::string line_type2;      // Text1(1), for labels holding the word
    std::string word;            // Text5
    bool add_pois = false;       // Check2
    std::string poi_type;        // Text3
    std::string override_label;  // Text4
};

// One KML placemark: the blocks to append, in order (each ends with CRLF).
// Longitude comes first in KML, so every point is written as (lat,lon).
std::vector<std::string> kml_polyline(const std::string& coords, const std::string& label, const KmlBoxes& boxes,
                                      Counters& counters);

// The GPX line type with its leading zeros removed; a type of four digits
// after that is cut to its first two (`cut` tells).
std::string gpx_type(const std::string& type, bool* cut = nullptr);

// One GPX segment (one "lat,lon" element per point): the blocks to append. The
// type is taken as given (normalise it with gpx_type first).
std::vector<std::string> gpx_polyline(const std::string& coords, const std::string& label, const std::string& type,
                                      bool polygon, const std::string& override_label, Counters& counters);

// The three POI sections of one GPX point ("lat,lon"), or "" when POIs are off
// or the type is not a nonzero hexadecimal number.
std::string gpx_point_mp(const std::string& point, const std::string& type, const std::string& label, bool add_pois,
                         Counters& counters);

// False (with `error`) for an empty path or a name holding "?" or "*", which
// Windows refuses.
bool mp_path_usable(const std::string& path, std::string* error = nullptr);

// Appends text + CRLF to the file (created when missing). False when it could
// not be written whole; a name mp_path_usable refuses is refused.
bool append_block(const std::string& path, const std::string& text, std::string* error = nullptr);

// The Windows code pages a .mp may declare, in the order they are tried: the
// header's own 1251 first (peers read it), then the Western and Central
// European pages and the rest. mkgmap reads the header's page as "cp" + number.
const std::vector<int>& mp_codepages();

// The code page for a set of labels (UTF-8): the first of mp_codepages() that
// holds them all, else the one that holds the most; `left_out` gets the labels
// it cannot hold.
int choose_codepage(const std::vector<std::string>& labels, std::vector<std::string>* left_out = nullptr);

// A .mp file that the writers appended as UTF-8 (`from`) written to `to` in the
// code page its header then declares: the header's "Codepage=" line names the
// page chosen for its labels, and a label that page cannot hold is left out
// (its section stays) and listed in `left_out`. A file of ASCII only is written
// as it is (left alone when `from` is `to`). `to` is replaced only by a whole
// new file: false with `error` when it could not be written, and the old file
// then stays.
struct MpCodepage {
    int codepage = 1251;
    std::vector<std::string> left_out;
    std::string error;
};
bool encode_mp_file(const std::string& from, const std::string& to, MpCodepage& result);
bool encode_mp_file(const std::string& path, MpCodepage& result);
// The box that names the labels left out (at most 20, then how many more).
std::string codepage_notice(const MpCodepage& result);

}  // namespace tools
