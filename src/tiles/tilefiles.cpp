/*
 * Turns the text of splitter's areas.list and template.args into tile ids, captions and corners,
 * and builds the texts that go with a tile selection: the "#k#" selection string, argument-file
 * entries, the clip polygon and its box. read_tiles walks areas.list line by line, cuts each
 * bounds text with bounds, records corners with add_corner and fetches all descriptions in one
 * call to descriptions_of over template_entries. The selection helpers read and write one
 * "#"-delimited string, and SelectedTiles parses it once so that many has calls need no search.
 * The functions keep no state between calls; tile_rect and scroll_range do the map geometry in
 * twips.
 */
#include "tiles/tilefiles.h"

#include "platform/fileid.h"
#include "platform/paths.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>
#include <unordered_map>

namespace tiles {

namespace {

// The line end of the captions, corner blocks and argument entries built here.
const std::string kCrlf = "\r\n";

// A number as a Single: one beyond its range saturates.
float as_single(double v) { return static_cast<float>(std::clamp(v, -double(FLT_MAX), double(FLT_MAX))); }

// Adds a corner and widens the bounds by it.
void add_corner(TileList& t, const std::string& lon, const std::string& lat) {
    t.corner_lon.push_back(lon);
    t.corner_lat.push_back(lat);
    // The corner texts are kept exactly as read, for the captions; the numbers are kept as double
    // for tile_rect.
    t.corner_x.push_back(Module1::val(lon));
    t.corner_y.push_back(Module1::val(lat));
    // The bounds are floats, so each number is narrowed through as_single before it is compared.
    const float x = as_single(t.corner_x.back());
    const float y = as_single(t.corner_y.back());
    // TileList starts each minimum at 1677721600 and each maximum at its negative, so the first
    // corner sets all four bounds.
    if (x < t.min_lon) t.min_lon = x;
    if (x > t.max_lon) t.max_lon = x;
    if (y < t.min_lat) t.min_lat = y;
    if (y > t.max_lat) t.max_lat = y;
}

// The values of a bounds text "a,b to c,d": the pieces between commas once
// every " to " is a comma, without line breaks when `drop_breaks`.
void bounds(std::string_view text, bool drop_breaks, std::vector<std::string>& out) {
    // out starts with one empty piece and every separator opens a new one: "50.1,7.2 to 51.0,8.3"
    // gives "50.1", "7.2", "51.0", "8.3", while an empty text gives one empty piece.
    out.assign(1, std::string());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 4, " to ") == 0 || text[i] == ',') {
            out.emplace_back();
            // Skips the separator: one character for a comma, four for " to ".
            i += text[i] == ',' ? 1 : 4;
            continue;
        }
        // Only CR and LF are dropped; blanks stay in the piece.
        if (!drop_breaks || (text[i] != '\r' && text[i] != '\n')) out.back() += text[i];
        ++i;
    }
}

// Each CR and each LF becomes its own blank, so a CRLF becomes two blanks.
std::string no_breaks(const std::string& s) { return str::replace_all(str::replace_all(s, "\r", " "), "\n", " "); }

// The description part of an entry, as description_of takes it.
std::string description_in(const std::string& e) {
    // 12 is the length of "description:"; an entry without it is taken from its start. E.g.
    // "63240001\r\ndescription:Foo\r\ninput-file:x" gives "Foo".
    const size_t d = e.find("description:");
    std::string s = d == std::string::npos ? e : e.substr(d + 12);
    const size_t end = s.find(kCrlf);
    return end == std::string::npos ? s : s.substr(0, end);
}

}  // namespace

std::vector<std::string> template_entries(const std::string& template_text) {
    std::vector<std::string> parts = str::split(template_text, "mapname:");
    if (!parts.empty()) parts.erase(parts.begin());
    return parts;
}

std::string description_of(const std::vector<std::string>& entries, const std::string& id) {
    // Linear scan: the first entry whose text holds the id anywhere wins; "" when none does.
    for (const std::string& e : entries)
        if (str::contains(e, id)) return description_in(e);
    return {};
}

std::vector<std::string> descriptions_of(const std::vector<std::string>& entries, const std::vector<std::string>& ids) {
    // Every id starts with an empty description, which it keeps when there are no entries or no
    // match.
    std::vector<std::string> out(ids.size());
    if (entries.empty()) return out;
    // The entries joined with a NUL after each: an id without a NUL matches in
    // the joined text exactly where it matches within one entry, and the entry
    // of its first match is the first entry holding it.
    std::string joined;
    // starts[j] is the offset of entries[j] in joined, ascending, so a match offset can be mapped
    // back to its entry.
    std::vector<size_t> starts;
    for (const std::string& e : entries) {
        starts.push_back(joined.size());
        joined += e;
        joined += '\0';
    }
    // upper_bound finds the first entry starting after the match, and the one before it holds the
    // match. E.g. starts {0, 40, 95} and a match at 50 give entry 1.
    auto description_at = [&](size_t at) {
        if (at == std::string::npos) return std::string();
        const auto after = std::upper_bound(starts.begin(), starts.end(), at);
        return description_in(entries[static_cast<size_t>(after - starts.begin()) - 1]);
    };
    // Ids are grouped by length so that each group compares text windows of one fixed size.
    std::map<size_t, std::vector<size_t>> by_length;  // ids to look for, by length
    for (size_t i = 0; i < ids.size(); ++i) {
        // An id holding a NUL could match across the separator between two entries, so it is
        // looked up entry by entry.
        if (ids[i].find('\0') != std::string::npos)
            out[i] = description_of(entries, ids[i]);
        else
            by_length[ids[i].size()].push_back(i);
    }
    const std::string_view text(joined);
    for (const auto& [n, which] : by_length) {
        // A few ids are looked for one by one; many in one pass over the text.
        if (which.size() < 16 || n < 2) {
            // One-character ids come here because the pair filter below reads two bytes of each
            // id; find returns the earliest match, which lies in the first entry holding the id.
            for (size_t i : which) out[i] = description_at(joined.find(ids[i]));
            continue;
        }
        // Each distinct id maps to its earliest match offset, npos until found; duplicate ids
        // share one key. The views point into ids, which outlive the map.
        std::unordered_map<std::string_view, size_t> first;
        // One flag per possible two-byte prefix: a window whose first two bytes start no id is
        // skipped without hashing it.
        std::vector<bool> pair_used(65536);  // the first two bytes of some id
        for (size_t i : which) {
            first.emplace(ids[i], std::string::npos);
            pair_used[static_cast<unsigned char>(ids[i][0]) << 8 | static_cast<unsigned char>(ids[i][1])] = true;
        }
        // The scan ends as soon as every distinct id of this length has been found.
        size_t left = first.size();
        // n is at least 2 here, so p + n <= size keeps text[p + 1] in range.
        for (size_t p = 0; left > 0 && p + n <= text.size(); ++p) {
            if (!pair_used[static_cast<unsigned char>(text[p]) << 8 | static_cast<unsigned char>(text[p + 1])]) continue;
            const auto it = first.find(text.substr(p, n));
            // Scanning forward, the first hit is the earliest; a later hit of an id already found
            // is ignored.
            if (it == first.end() || it->second != std::string::npos) continue;
            it->second = p;
            --left;
        }
        for (size_t i : which) out[i] = description_at(first[ids[i]]);
    }
    return out;
}

// Tile lines hold no '#' and read "id: bounds", the bounds being the text between the first and
// second colon; corner lines hold a '#' and give two corners of the latest tile. Each bounds text
// lists latitude before longitude, so add_corner gets v[1], v[0] and then v[3], v[2].
TileList read_tiles(const std::string& areas_text, const std::string& template_text, bool tile_lines) {
    TileList out;
    std::vector<std::string> corners;  // what each caption ends with
    std::vector<std::string> v;
    const std::string_view text(areas_text);
    // i runs up to the size itself so that a last line without LF is read; find's npos is clamped
    // to the text's end.
    for (size_t i = 0; i <= text.size();) {
        const size_t end = std::min(text.find('\n', i), text.size());
        const std::string_view line = text.substr(i, end - i);
        i = end + 1;
        if (line.empty()) continue;
        // The first two pieces of the line cut at ":".
        const size_t colon = line.find(':');
        // The piece runs to the next colon, or to the end of the line when there is none.
        const std::string_view second =
            colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1, line.find(':', colon + 1) - colon - 1);
        if (line.find('#') == std::string_view::npos) {
            if (colon == std::string_view::npos) continue;
            const std::string id(line.substr(0, colon));
            bounds(second, false, v);
            if (tile_lines) {
                // With tile_lines a tile line needs four values to give both corners, and its
                // caption is its id alone.
                if (v.size() < 4) continue;
                out.ids.push_back(id);
                out.captions.push_back(id);
                for (int k : {0, 2}) add_corner(out, v[k + 1], v[k]);
                continue;
            }
            // Without tile_lines a tile line only names the tile, and counts when its bounds hold
            // at least one separator. corners grows with ids, so corners[k] belongs to ids[k].
            if (v.size() > 1) {
                out.ids.push_back(id);
                corners.emplace_back();
            }
            continue;
        }
        if (tile_lines || colon == std::string_view::npos) continue;
        // Line breaks are dropped here, so the CR of a CRLF line end does not stay on the last
        // value.
        bounds(second, true, v);
        if (v.size() < 4) continue;
        // The corners join the latest tile's caption as CRLF "lat,lon" CRLF "lat,lon" CRLF; before
        // any tile line they go only into the corner lists.
        if (!corners.empty()) corners.back() += kCrlf + v[0] + "," + v[1] + kCrlf + v[2] + "," + v[3] + kCrlf;
        add_corner(out, v[1], v[0]);
        add_corner(out, v[3], v[2]);
    }
    // In this mode captions were filled with the ids, and no description is looked up.
    if (tile_lines) return out;
    const std::vector<std::string> descriptions = descriptions_of(template_entries(template_text), out.ids);
    for (size_t k = 0; k < out.ids.size(); ++k) out.captions.push_back(out.ids[k] + kCrlf + descriptions[k] + corners[k]);
    return out;
}

int count_mapnames(const std::string& text) {
    int n = 0;
    for (size_t p = text.find("mapname:"); p != std::string::npos; p = text.find("mapname:", p + 8)) ++n;
    return n;
}

std::string generated_date(const std::string& areas_text) {
    for (const std::string& piece : str::split(areas_text, "\n")) {
        if (piece.empty()) continue;
        // Only the first non-empty line holding "generated" counts; its date starts 10 characters
        // after that word's start, one past its nine letters.
        const size_t g = str::lower(piece).find("generated");
        if (g == std::string::npos) continue;
        // The CR of a CRLF line end is no part of the date.
        std::string date = g + 10 <= piece.size() ? piece.substr(g + 10) : std::string();
        if (!date.empty() && date.back() == '\r') date.pop_back();
        return date;
    }
    return {};
}

std::string dated_body(const std::string& normalised_text, const std::string& file_date) {
    std::string s = normalised_text;
    // The date goes first only when there is text, and its blanks are removed with the rest.
    if (!s.empty()) s = file_date + kCrlf + s;
    return str::replace_all(s, " ", "");
}

std::string header_line(const std::string& input, const std::string& date) {
    return "#" + no_breaks(input) + "(" + no_breaks(date) + ")";
}

std::string file_date_text(const std::string& path) {
    // Missing and empty paths both give "".
    if (path.empty() || !platform::exists(path)) return {};
    const QDateTime t = QFileInfo(QString::fromStdString(platform::resolve(path))).lastModified();
    const QLocale l = QLocale::system();
    // System short date, a blank, then a 24-hour time; chkplot and set_tx2labs compare this text
    // with a stored date without regard to case.
    return (l.toString(t.date(), QLocale::ShortFormat) + " " + t.time().toString("HH:mm:ss")).toStdString();
}

bool is_selected(const std::string& selection, int k) {
    // The delimiters keep numbers apart: in "#12#" tile 2 is not found, while in "#3#7#" tile 7
    // is.
    return selection.find("#" + std::to_string(k) + "#") != std::string::npos;
}

std::string unselect(const std::string& selection, int k) {
    return str::replace_all(selection, "#" + std::to_string(k) + "#", "#");
}

int selection_count(const std::string& selection) {
    // The outer "#" give an empty piece at each end, so "#3#7#" has four pieces and counts 2.
    const int n = static_cast<int>(str::split(selection, "#").size()) - 2;
    return n < 0 ? 0 : n;
}

// in_ has last + 1 flags so that tile k is in_[k]; a negative last leaves only index 0.
SelectedTiles::SelectedTiles(const std::string& selection, int last)
    : selection_(selection), in_(static_cast<size_t>(std::max(0, last)) + 1) {
    // "#k#" is found exactly where the piece between two neighbouring "#" is
    // k written as std::to_string writes it.
    for (size_t p = selection.find('#'), q; p != std::string::npos; p = q) {
        // q becomes the next p, so each "#" closes one piece and opens the next.
        q = selection.find('#', p + 1);
        if (q == std::string::npos) break;
        const std::string piece = selection.substr(p + 1, q - p - 1);
        // Only pieces std::to_string could write count: no sign, no leading zero, digits only, at
        // most 9 so stol cannot overflow. "#07#" therefore marks nothing, just as is_selected
        // finds no "#7#" in it.
        if (piece.empty() || piece.size() > 9 || piece[0] < '1' || piece[0] > '9' ||
            piece.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long k = std::stol(piece);
        // The first digit is 1..9, so k is at least 1; tiles beyond last are left to has' text
        // search.
        if (k <= last) in_[static_cast<size_t>(k)] = true;
    }
}

bool SelectedTiles::has(int k) const {
    // Tiles outside the table fall back to searching the text, so has(k) equals is_selected for
    // every k.
    return k >= 1 && static_cast<size_t>(k) < in_.size() ? in_[static_cast<size_t>(k)] : is_selected(selection_, k);
}

std::string select(const std::string& selection, int k) {
    std::string out = selection;
    add_selected(out, k);
    return out;
}

void add_selected(std::string& selection, int k) {
    // E.g. "" becomes "#5#" and "#3#" becomes "#3#5#"; a tile already present is added again.
    if (selection.empty() || selection.back() != '#') selection += '#';
    selection += std::to_string(k);
    selection += '#';
}

uint32_t tile_colour(bool selected, TileState state, const std::array<uint32_t, 3>& colours) {
    // The split's grey is checked first, so it wins over selection and build state.
    if (state == TileState::splitting) return 0xF0F0F0;
    if (!selected) return 0xFFFFFF;
    switch (state) {
        case TileState::building: return colours[1];
        case TileState::built: return colours[2];
        default: return colours[0];
    }
}

bool tile_rect(double lon_a, double lat_a, double lon_b, double lat_b, float min_lon, float min_lat, float span_lon,
               float span_lat, const View& v, Rect& out) {
    if (span_lon == 0 || span_lat == 0) return false;
    // cx and cy move the zoomed map back by half of what it grew, so zooming keeps the middle of
    // the offset panel in place.
    const double z = v.zoom;
    const double cx = ((v.Wo - v.dx) - (v.Wo - v.dx) * z) / 2;
    const double cy = ((v.Ho - v.dy) - (v.Ho - v.dy) * z) / 2;
    const double w = std::fabs(lon_a - lon_b) / span_lon * v.W * z;
    const double h = std::fabs(lat_a - lat_b) / span_lat * v.H * z;
    // Worked: W 1000, span 10, min 0, zoom 1, lon_a 2 and lon_b 4 give x 200 and width 200; at
    // zoom 2 with Wo 1000 and dx 0, cx is -500, x is 400 and the left edge moves from 200 to -100.
    const double x = (lon_a - min_lon) / span_lon * v.W * z;
    // y is where lat_a lies, measured down from the top, and the top is y - h: lat_a is taken as
    // the rectangle's southern edge.
    const double y = (v.H - (lat_a - min_lat) / span_lat * v.H) * z;
    out = {v.x0 + x + v.dx + cx, v.y0 + y + v.dy - h + cy, w, h};
    return true;
}

ScrollRange scroll_range(double extent, double zoom) {
    // With offset d the zoomed map starts at d (1 + z) / 2 - extent (z - 1) / 2:
    // its edges come into view at d = +-extent (z - 1) / (z + 1).
    double reach = zoom > 1 && extent > 0 ? extent * (zoom - 1) / (zoom + 1) / 5 : 0;
    // Each bar step moves 5 twips, hence the division by 5; the reach is capped at 32000, which
    // also catches a non-finite one. E.g. extent 6000 at zoom 2 gives 400, so the range is
    // -350..450.
    if (!(reach < 32000)) reach = 32000;
    const int m = static_cast<int>(std::ceil(reach));
    return {50 - m, 50 + m};
}

std::string tile_file(const std::string& split_dir, const std::string& backup_dir, const std::string& id,
                      std::string* missing) {
    const std::string candidates[3] = {split_dir + "/" + id + ".osm.pbf", split_dir + "/" + id + ".o5m",
                                       backup_dir + "/" + id + ".o5m"};
    for (const std::string& c : candidates)
        if (platform::is_file(c)) return Module1::clean_path(c);
    if (missing) {
        // The backup copy is only a fallback: the file missing is the split's own.
        bool o5m = false;
        std::error_code ec;
        // The scan stops at the first .o5m file or at any error; after an error the .osm.pbf file
        // is named.
        for (std::filesystem::directory_iterator it(platform::resolve(split_dir), ec), end; !ec && it != end && !o5m;
             it.increment(ec))
            o5m = platform::wildcard_match("*.o5m", it->path().filename().string());
        *missing = Module1::clean_path(candidates[o5m ? 1 : 0]);
    }
    return {};
}

std::string arg_entry(const std::string& mapname, const std::string& description, const std::string& input) {
    return "mapname:" + no_breaks(mapname) + kCrlf + "description:" + no_breaks(description) + kCrlf +
           "input-file:" + no_breaks(input) + kCrlf;
}

void widen(Box& box, const std::string& corner1, const std::string& corner2) {
    // Both corners are joined into "lat1,lon1,lat2,lon2"; a missing value reads as 0.
    const std::vector<std::string> v = str::split(corner1 + "," + corner2, ",");
    auto num = [&](size_t i) { return i < v.size() ? as_single(Module1::val(v[i])) : 0.f; };
    const float c0 = num(0), c1 = num(1), c2 = num(2), c3 = num(3);
    // The Box starts with west 360, east -360, south 180 and north -180, so the first tile sets
    // all four edges.
    for (float x : {c1, c3}) box.west = x < box.west ? x : box.west;
    for (float x : {c3, c1}) box.east = x > box.east ? x : box.east;
    for (float y : {c0, c2}) box.south = y < box.south ? y : box.south;
    for (float y : {c2, c0}) box.north = y > box.north ? y : box.north;
}

std::string single_text(float v) {
    if (v == 0 || !std::isfinite(v)) return "0";
    // before is the count of digits ahead of the point and decimals fill 7 significant digits:
    // 12.345678 gives before 2 and "12.34568"; 0.05 gives before -1 and 8 decimals, trimmed to
    // "0.05".
    const int before = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(v))))) + 1;
    const int decimals = before >= 7 ? 0 : 7 - before;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    std::string s = buf;
    // Zeros are trimmed only after a point, so "12000000" keeps its zeros.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A negative value that prints as zero is written "0".
    if (s == "-0") s = "0";
    return s;
}

std::string poly_text(const Box& b) {
    auto pt = [](float x, float y) { return " " + single_text(x) + " " + single_text(y); };
    // A closed ring of five points from the south-west corner, going north, east, south and back,
    // after "area" and "1" and followed by the two "END" lines.
    const std::string s = "area" + kCrlf + "1" + kCrlf + pt(b.west, b.south) + kCrlf + pt(b.west, b.north) + kCrlf +
                          pt(b.east, b.north) + kCrlf + pt(b.east, b.south) + kCrlf + pt(b.west, b.south) + kCrlf +
                          "END" + kCrlf + "END";
    // Any comma becomes a point, so no decimal comma reaches the file.
    return str::replace_all(s, ",", ".");
}

std::string box_text(const Box& b) {
    return single_text(b.west) + "," + single_text(b.south) + "," + single_text(b.east) + "," + single_text(b.north);
}

std::string folders_overlap(const std::string& split_dir, const std::string& output_dir) {
    if (split_dir.empty() || output_dir.empty()) return {};
    std::string why;
    if (platform::same_file(split_dir, output_dir))
        why = "the split folder is the output folder";
    else if (platform::within(output_dir, split_dir))
        why = "the output folder lies inside the split folder";
    else if (platform::within(split_dir, output_dir))
        why = "the split folder lies inside the output folder";
    else
        return {};
    const std::string& nl = g::crlf;
    return "The split folder and the output folder must be two separate folders, neither inside the other: " + why +
           "." + nl + nl + "Split folder: " + split_dir + nl + "Output folder: " + output_dir;
}

}  // namespace tiles
