/*
 * Turns tile captions into SRTM cell names and checks the elevation files on disk that belong to
 * those cells. tile_cells parses two corner lines and maps them through cell_index and cell_name.
 * The resulting run-together lists are split, de-duplicated and tested by split_cells,
 * each_cell_once, hgt_present and missing_files. File checks read only sizes, file tails or block
 * headers: hgt_size_readable for HGT grids, contour_whole for OSM text and pbf_holds_data for PBF
 * blocks. The rest builds the clipping batch and converts DEM option text between its stored and
 * edited forms.
 */
#include "contours/cells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"
#include "shared/globals.h"

namespace contours {

namespace {

const std::string kCrlf = "\r\n";

// Cell rows and columns that exist: S90..N89 and W180..E179.
constexpr int kLatMin = -90, kLatMax = 89, kLonMin = -180, kLonMax = 179;

// Both bounds are inclusive, and lo must not exceed hi.
int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

bool read_number(std::string t, double& out) {
    t = str::trim_ws(t);
    // A leading '+' is dropped because from_chars does not accept it. The default general format
    // also reads exponents, unlike plain_number in the batches code.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    const char* end = t.data() + t.size();
    auto r = std::from_chars(t.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

std::string stem_of(const std::string& cell) {
    // A name without the '.hgt' suffix passes unchanged.
    return str::ends_with(cell, ".hgt") ? cell.substr(0, cell.size() - 4) : cell;
}

}  // namespace

int cell_index(double v) {
    // Corners far outside the globe would make endless cell ranges: keep the
    // index within the cells that exist (also for the date line and the poles).
    if (!std::isfinite(v)) return 0;
    // The ±1000 cap keeps trunc within int range; callers do the clamping to real cells.
    if (v > 1000) v = 1000;
    if (v < -1000) v = -1000;
    const int whole = static_cast<int>(std::trunc(v));
    // Whole negative values also step down, so a corner exactly on a negative degree line falls
    // into the cell beyond it.
    return v < 0 ? whole - 1 : whole;
}

std::string cell_name(int lat, int lon) {
    // Clamping again keeps the fields to two latitude and three longitude digits; for example, lat
    // 95 becomes N89.
    lat = clamp(lat, kLatMin, kLatMax);
    lon = clamp(lon, kLonMin, kLonMax);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%02d%c%03d.hgt", lat >= 0 ? 'N' : 'S', std::abs(lat), lon >= 0 ? 'E' : 'W',
                  std::abs(lon));
    return buf;
}

bool parse_corner(const std::string& line, double& lat, double& lon) {
    const std::vector<std::string> parts = str::split(line, ",");
    // Fields after the second comma are ignored.
    if (parts.size() < 2) return false;
    return read_number(parts[0], lat) && read_number(parts[1], lon);
}

std::vector<std::string> tile_cells(const std::string& caption, const std::string& land_list) {
    std::vector<std::string> out;
    const std::vector<std::string> lines = str::split(caption, kCrlf);
    if (lines.size() < 4) return out;
    double lat1, lon1, lat2, lon2;
    if (!parse_corner(lines[2], lat1, lon1) || !parse_corner(lines[3], lat2, lon2)) return out;
    // The corners may come in either order; the swaps make both loops run from low to high.
    if (lat1 > lat2) std::swap(lat1, lat2);
    if (lon1 > lon2) std::swap(lon1, lon2);
    // For example, corners 46.5,7.2 and 47.1,8.9 give rows 46..47 and columns 7..8. That makes
    // four cells, from N46E007 to N47E008.
    const int a1 = clamp(cell_index(lat1), kLatMin, kLatMax), a2 = clamp(cell_index(lat2), kLatMin, kLatMax);
    const int b1 = clamp(cell_index(lon1), kLonMin, kLonMax), b2 = clamp(cell_index(lon2), kLonMin, kLonMax);
    for (int a = a1; a <= a2; ++a)
        for (int b = b1; b <= b2; ++b) {
            const std::string name = cell_name(a, b);
            // Each (row, column) is one cell: no name comes twice.
            if (!land_list.empty() && !str::contains(land_list, stem_of(name))) continue;
            out.push_back(name);
        }
    return out;
}

std::string tile_cell_text(const std::string& caption, const std::string& land_list) {
    return str::join(tile_cells(caption, land_list), "");
}

std::vector<std::string> split_cells(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0, at;
    // Text after the last '.hgt' is left out here; each_cell_once appends it again.
    while ((at = list.find(".hgt", start)) != std::string::npos) {
        out.push_back(list.substr(start, at + 4 - start));
        start = at + 4;
    }
    return out;
}

std::string each_cell_once(const std::string& list) {
    std::set<std::string> seen;
    std::string out;
    size_t used = 0;
    for (const std::string& cell : split_cells(list)) {
        // used counts the characters consumed, so the unsplit tail can be kept.
        used += cell.size();
        // set::insert reports false for a repeat, and the repeat is dropped.
        if (seen.insert(cell).second) out += cell;
    }
    return out + list.substr(used);
}

std::vector<std::string> crlf_entries(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0, at;
    while ((at = list.find(kCrlf, start)) != std::string::npos) {
        out.push_back(list.substr(start, at - start));
        // Skips both characters of the CRLF.
        start = at + 2;
    }
    return out;
}

std::string in_folder(const std::string& folder, const std::string& name) {
    std::string p = folder + "/" + name;
    while (str::contains(p, "//")) p = str::replace_all(p, "//", "/");
    return p;
}

bool hgt_present(const std::string& folder, const std::string& cell) {
    const std::string stem = stem_of(cell);
    // For example, 'N47E008.hgt' is tried as N47E008.hgt, N47E008.zip and N47E008.hgt.zip.
    for (const char* ext : {".hgt", ".zip", ".hgt.zip"})
        if (platform::is_file(in_folder(folder, stem + ext))) return true;
    return false;
}

bool hgt_size_readable(long long bytes) {
    // The 1801 x 3601 grid is not square, so it is accepted before the square test.
    constexpr long long kHighLatitude = 2LL * 1801 * 3601;
    if (bytes == kHighLatitude) return true;
    // An odd size cannot hold 16-bit samples, and fewer than 8 bytes cannot hold a grid with n >
    // 1.
    if (bytes < 8 || bytes % 2 != 0) return false;
    const long long samples = bytes / 2;
    // The rounded root is adjusted down and then up to the exact integer root, which guards
    // against floating error. For example, 2884802 bytes are 1442401 samples, n = 1201, and 1201 *
    // 1201 matches.
    auto n = static_cast<long long>(std::llround(std::sqrt(static_cast<double>(samples))));
    while (n * n > samples) --n;
    while ((n + 1) * (n + 1) <= samples) ++n;
    return n > 1 && n * n == samples;
}

std::string unreadable_hgt(const std::string& folder, const std::string& cell) {
    const std::string hgt = in_folder(folder, cell);
    // A cell without a file under that exact name yields "".
    if (!platform::is_file_exact(hgt)) return {};
    const long long bytes = platform::file_size(hgt);
    if (hgt_size_readable(bytes)) return {};
    for (const std::string& zip : {hgt + ".zip", in_folder(folder, stem_of(cell) + ".zip")})
        if (platform::is_file_exact(zip)) return {};
    return hgt + " (" + std::to_string(bytes) + " bytes)";
}

std::string find_slot(const std::array<std::string, 6>& slots, const std::string& cell_list) {
    const std::vector<std::string> cells = split_cells(cell_list);
    // Only slots 0 to 4 are searched; the sixth entry of the array is not read.
    for (int k = 0; k < 5; ++k) {
        if (str::trim(slots[k]).empty()) continue;
        for (const std::string& cell : cells)
            if (hgt_present(slots[k], cell)) return slots[k];
    }
    return {};
}

std::string missing_files(const std::string& cell_list, int view, const std::string& hgt_dir,
                          const std::string& clip_dir) {
    std::string todo;
    for (const std::string& cell : split_cells(cell_list)) {
        const std::string stem = stem_of(cell);
        // The contour and clipped views test one derived file per cell. The other views test the
        // HGT file in its three forms.
        if (view == contour_view || view == clipped_view) {
            const std::string f = view == contour_view ? in_folder(hgt_dir, stem + ".osm")
                                                       : in_folder(clip_dir, stem + "clp.pbf");
            // Paths are appended with no separator between them.
            if (!platform::is_file(f)) todo += f;
            continue;
        }
        // The cells of a list differ, so each path comes once.
        if (!hgt_present(hgt_dir, cell)) todo += in_folder(hgt_dir, cell);
    }
    return todo;
}

uint32_t view_colour(int view, int cells, int missing, int found, bool no_folder) {
    // Halves go to the even neighbour.
    auto round_even = [](double v) { return static_cast<unsigned>(std::nearbyint(v)); };
    // A tile without cells gets a fixed light blue.
    if (cells <= 0) return RGB(180, 232, 244);
    if (view == hgt_view) {
        if (missing <= 0) return RGB(0, 255, 0);
        if (missing >= cells) return RGB(255, 0, 0);
        // Green fades from 250 toward 100 as files go missing. With 1 of 4 missing, 250 - 37.5 =
        // 212.5, which rounds to the even 212.
        return RGB(0, round_even(250.0 - 150.0 * missing / cells), 0);
    }
    if (no_folder || found <= 0) return RGB(255, 0, 0);
    if (found >= cells) return RGB(0, 255, 0);
    // Yellow brightens from 100 toward 250 as files are found. With 3 of 4 found, 100 + 112.5 =
    // 212.5, so v = 212.
    const unsigned v = round_even(100.0 + 150.0 * found / cells);
    return RGB(v, v, 0);
}

std::string trycont(const std::string& hgt_path) {
    const size_t slash = hgt_path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : hgt_path.substr(0, slash + 1);
    std::string name = str::lower(slash == std::string::npos ? hgt_path : hgt_path.substr(slash + 1));
    // Every '.zip' is removed, wherever it stands in the name.
    name = str::replace_all(name, ".zip", "");
    name = str::replace_all(name, ".hgt", ".osm");
    return folder + name;
}

bool contour_whole(const std::string& path) {
    if (path.empty() || !platform::is_file(path)) return false;
    std::FILE* f = std::fopen(platform::resolve(path).c_str(), "rb");
    if (!f) return false;
    // The end of the file is enough: what follows the closing tag is at most a few line ends.
    char tail[512];
    size_t n = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        // Seeks to the last 512 bytes, or to the start of a smaller file. An empty file reads
        // nothing and fails the check.
        if (size > 0 && std::fseek(f, std::max(0L, size - static_cast<long>(sizeof tail)), SEEK_SET) == 0)
            n = std::fread(tail, 1, sizeof tail, f);
    }
    std::fclose(f);
    return str::ends_with(str::trim_ws(std::string(tail, n)), "</osm>");
}

// ---- the clipping batch ---------------------------------------------------------------

std::string clip_output(const std::string& clip_folder, const std::string& input) {
    const size_t slash = input.rfind('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    // The clip folder is trimmed before the name is joined to it.
    return in_folder(str::trim(clip_folder), name + "clp.pbf");
}

std::string clip_part(const std::string& output, const std::string& part) {
    // osmconvert takes the format from the name's end: it stays ".pbf".
    if (part.empty() || !str::ends_with(output, ".pbf")) return output;
    return output.substr(0, output.size() - 4) + ".part" + part + ".pbf";
}

std::string clip_log(const std::string& folder, const std::string& part, size_t index) {
    // index + 1 makes the log numbers match the numbers that clip_batch echoes, which start at 1.
    return folder + "/clip" + part + "-" + std::to_string(index + 1) + ".txt";
}

std::string clip_batch(const std::vector<std::string>& inputs, const std::string& clip_folder,
                       const std::string& osmconvert, const std::string& poly, const std::string& part,
                       const std::string& log_folder) {
    // Every path is quoted: folders may hold blanks.
    const auto q = [](const std::string& s) { return "\"" + s + "\""; };
    std::string t = "@Echo Off" + kCrlf + "@echo. -- Clipping " + std::to_string(inputs.size()) + " Contours --" +
                    kCrlf + "@echo[ " + kCrlf;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string out = clip_output(clip_folder, inputs[i]);
        t += "@echo. " + std::to_string(i + 1) + ") " + out + kCrlf;
        const std::string written = clip_part(out, part);
        t += q(osmconvert) + " " + q(inputs[i]) + " -B=" + q(poly) + " -o=" + q(written);
        // 2> sends only osmconvert's error stream to the log.
        if (!log_folder.empty()) t += " 2>" + q(clip_log(log_folder, part, i));
        t += kCrlf;
        // Only the first output is tested. If it is absent, the folder is reported as protected,
        // and the batch pauses and exits.
        if (i == 0)
            t += "if exist " + q(written) + " (" + kCrlf + "@echo ... Folder OK) else (" + kCrlf + " @echo " + q(out) +
                 " Folder Is Protected.Cannot save clipped contours" + kCrlf + "pause" + kCrlf + "exit" + kCrlf + ")" +
                 kCrlf;
    }
    return t;
}

namespace {

// A protobuf varint at `at`; false past the end or beyond 64 bits.
bool varint(const std::string& b, size_t& at, uint64_t& v) {
    v = 0;
    // The loop reads at most ten 7-bit groups (shifts 0 to 63). It returns false at the buffer end
    // or when the continuation bit is still set after the last group.
    for (int shift = 0; shift < 64 && at < b.size(); shift += 7) {
        const auto c = static_cast<unsigned char>(b[at++]);
        v |= static_cast<uint64_t>(c & 0x7f) << shift;
        if (!(c & 0x80)) return true;
    }
    return false;
}

}  // namespace

bool pbf_holds_data(const std::string& path) {
    // Each block: a 4-byte big-endian length, a BlobHeader of that length
    // (field 1 its type, field 3 the size of the blob after it), the blob.
    constexpr uint32_t kMaxHeader = 64 * 1024;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Only a whole block counts: a file cut in its blob holds no data there.
    long long left = -1;
    // left tracks the bytes not yet read. If the seek fails it stays -1, and the loop never runs.
    if (std::fseek(f, 0, SEEK_END) == 0) left = std::ftell(f);
    std::rewind(f);
    bool data = false;
    // The block cap bounds the loop on damaged input.
    for (int blocks = 0; !data && left > 0 && blocks < 1000000; ++blocks) {
        unsigned char len[4];
        if (std::fread(len, 1, 4, f) != 4) break;
        const uint32_t n = (uint32_t{len[0]} << 24) | (uint32_t{len[1]} << 16) | (uint32_t{len[2]} << 8) | len[3];
        // A zero-length header, or one above 64 KiB, ends the scan.
        if (n == 0 || n > kMaxHeader) break;
        std::string header(n, '\0');
        if (std::fread(header.data(), 1, n, f) != n) break;
        std::string type;
        uint64_t size = 0;
        bool sound = true;
        for (size_t at = 0; sound && at < header.size();) {
            uint64_t key = 0, v = 0;
            sound = varint(header, at, key);
            if (!sound) break;
            if ((key & 7) == 0) {
                sound = varint(header, at, v);
                if ((key >> 3) == 3) size = v;
            } else if ((key & 7) == 2) {
                // The length check keeps both substr and the advance within the header.
                sound = varint(header, at, v) && v <= header.size() - at;
                if (sound && (key >> 3) == 1) type = header.substr(at, static_cast<size_t>(v));
                if (sound) at += static_cast<size_t>(v);
            } else {
                // Any wire type other than varint or length-delimited stops parsing this header.
                sound = false;
            }
        }
        left -= 4 + static_cast<long long>(n);
        // A blob larger than the bytes still left means a cut file; the scan stops without
        // counting that blob.
        if (!sound || size > static_cast<uint64_t>(std::max(0LL, left))) break;
        left -= static_cast<long long>(size);
        // Only a non-empty OSMData blob counts; blocks of other types are skipped.
        if (type == "OSMData" && size > 0) data = true;
        if (std::fseek(f, static_cast<long>(size), SEEK_CUR) != 0) break;
    }
    std::fclose(f);
    return data;
}

// ---- DEM options -----------------------------------------------------------------------

std::string default_dem_options() { return "--overview-dem-dist=88888" + kCrlf + "--dem-dists=3312,6624"; }

std::string dem_options_for_edit(const std::string& stored) {
    // For example, stored 'a', character 31, 'b' is edited as 'a', CRLF, 'b'.
    return str::replace_all(stored, std::string(1, '\x1f'), kCrlf);
}

std::string dem_options_for_store(const std::string& edited) {
    // A text box may hand back bare line feeds: each line break is one separator.
    std::string t = str::replace_all(edited, kCrlf, "\n");
    return str::replace_all(t, "\n", std::string(1, '\x1f'));
}

}  // namespace contours
