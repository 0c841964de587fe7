/*
 * Turns the window's switch states and texts into what a map build needs: the mkgmap command line,
 * the argument files, random family and map IDs, the family-ID patch of a TYP copy, and file
 * names. Argument files are CRLF-separated lines that split_crlf breaks up and kCrlf joins again.
 * The ID draws check their candidates against comma-wrapped ID lists through listed.
 * renumber_template reads the tile lines twice: once to find the split's lowest and highest tile
 * numbers, then again to write each tile's new number from them.
 */
#include "compile/maptext.h"

#include <algorithm>
#include <cmath>

#include "compile/optionsets.h"
#include "compile/runtext.h"
#include "shared/module1.h"
#include "platform/strutil.h"

namespace build {

namespace {
const std::string kCrlf = "\r\n";

// An ID counts only when commas enclose it, so a list needs a comma at both ends: ",200,350,"
// finds 350, but "200,350" finds neither.
bool listed(const std::string& list, long long id) {
    return list.find("," + std::to_string(id) + ",") != std::string::npos;
}

// Splits only at CRLF, never at a lone "\n"; "a\r\nb\r\n" gives "a", "b" and a last empty piece,
// and empty text gives one empty piece.
std::vector<std::string> split_crlf(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t next = text.find(kCrlf, at);
        out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) break;
        at = next + 2;
    }
    return out;
}
}  // namespace

// The trimmed text's value is rounded to a whole number; any result outside 1..65500, such as "0"
// or "70000", becomes 100 and sets `corrected`.
int family_id_of(const std::string& text, bool& corrected) {
    const double v = std::nearbyint(Module1::val(str::trim(text)));
    corrected = !(v >= 1 && v <= 65500);
    return corrected ? 100 : static_cast<int>(v);
}

std::string arg_value(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// Options go in a fixed order, and the user's option text and the "-c" files come last. "--index"
// always ends up in the command, once: it comes at the gmapsupp step or else after the output
// folder.
std::string mkgmap_command(const CommandSwitches& s) {
    std::string m = s.java_cmd + " " + one_arg(s.mkgmap_jar);
    if (s.upload) m += " " + one_arg("--mapname=" + s.mapname);
    m += " --family-id=" + std::to_string(s.family_id) + " ";
    if (s.gmapsupp && !s.country.empty()) m += " --country-name=" + quoted(s.country) + " ";
    if (s.gmapsupp) m += " --index ";
    // The TYP path is left out when the command already contains it, for example inside the jar's
    // path.
    if (!s.typ_file.empty() && !str::contains(m, s.typ_file)) m += one_arg(s.typ_file) + " ";
    if (!s.title.empty()) m += " --series-name=" + quoted(s.title) + " ";
    m += " --family-name=" + quoted(s.title) + " ";
    if (!s.overview.empty()) m += " --overview-mapname=" + quoted(s.overview) + " ";
    if (s.with_style) m += " " + one_arg("--style-file=" + s.styles_dir) + " --style=" + quoted(s.style);
    m += " --keep-going ";
    if (s.use_max_jobs == 1) m += " --max-jobs=" + std::to_string(s.max_jobs) + " ";
    m += " " + one_arg("--output-dir=" + str::trim(s.output_dir)) + " ";
    if (s.transparent) m += " --transparent ";
    if (!str::contains(m, "--index")) m += " --index ";
    m += " --nsis ";
    if (s.upload) m += " --tdbfile ";
    if (!s.description.empty()) m += " --description=" + quoted(s.description) + " ";
    m += " " + one_arg("--draw-priority=" + str::trim(s.draw_priority));

    std::string o = " --remove-short-arcs";
    if (s.sea_flag == 1) {
        o += " --generate-sea=multipolygon";
        // The sea extras are added unless the current option set turns on "--precomp-sea" and no
        // "#--precomp-sea" appears in it.
        if (!(str::contains(s.mkgmap_extra, "--precomp-sea") && !str::contains(s.mkgmap_extra, "#--precomp-sea")))
            o += ",extend-sea-sectors,close-gaps=6000,floodblocker";
        o += " ";
    }
    o += " --check-roundabouts ";
    o += std::string(" --drive-on=") + (s.drive_right ? "right " : "left ");
    if (s.route_flag == 1) o += " --route ";
    if (s.poi_area) o += " --add-pois-to-areas ";
    if (s.poi_line) o += " --add-pois-to-lines --merge-lines ";
    m += o;
    if (!s.mkgmap_extra.empty() && s.mkgmap_extra_on == 1) m += " " + s.option_text;
    if (s.gmapsupp) m += " --gmapsupp ";
    for (const std::string& f : s.arg_files) m += " -c " + one_arg(f) + " ";
    return m;
}

// Nonpositive values give 0, and values above 2147483647 are held at it; 3000000000 gives
// 2147483647.
long long mapid_number(const std::string& map_id) {
    // A whole number of 32 bits at most; a larger text saturates.
    const double v = std::trunc(Module1::val(map_id));
    return v > 0 ? static_cast<long long>(std::min(v, 2147483647.0)) : 0;
}

// Map ID "63240001" with "a.osm\r\n--x\r\nb.osm" gives a.osm 63240001 and b.osm 63240002, and "
// --x" goes to `options`.
std::string single_input_args(const std::string& list, const std::string& map_id, const std::string& description,
                              std::string* options) {
    long long n = mapid_number(map_id);
    std::string out;
    for (const std::string& piece : split_crlf(list)) {
        if (str::contains(piece, "--")) {
            if (options) *options += " " + piece;
            continue;
        }
        if (piece.empty()) continue;
        out += "mapname:" + std::to_string(n++) + kCrlf;
        if (!str::trim(description).empty()) out += "description:" + arg_value(description) + kCrlf;
        out += "input-file:" + arg_value(piece) + kCrlf;
    }
    return out;
}

namespace {
// The number that a "mapname:" line gives its tile (0 when none).
long long tile_number(const std::string& line) { return mapid_number(line.substr(line.find(':') + 1)); }
}  // namespace

// From a whole split numbered 63240001..63240005, a source holding tiles 63240002 and 63240004
// with map ID 70000000 gives 70000001 and 70000003, and the contours start at 70000005.
NewTemplate renumber_template(const std::string& source, const std::string& map_id, const std::string& description,
                              const std::string& title, const std::string& prefix, const std::string& contour_text,
                              const std::string& whole) {
    NewTemplate t;
    t.main = str::replace_all(arg_value(title), " ", "_") + kCrlf;
    // The split's tile numbers: the lowest and the highest.
    long long first = 0, last = 0;
    for (const std::string& line : split_crlf(whole.empty() ? source : whole)) {
        if (!str::contains(str::lower(line), "mapname:")) continue;
        const long long own = tile_number(line);
        // Lines whose number reads as 0 or less take no part in the range.
        if (own <= 0) continue;
        first = first == 0 ? own : std::min(first, own);
        last = std::max(last, own);
    }
    const long long start = mapid_number(map_id);
    long long n = start;  // the number after the highest one given
    const std::string desc = arg_value(description);
    bool pending = false;
    for (const std::string& line : split_crlf(source)) {
        const std::string low = str::lower(line);
        // Comment lines are copied unchanged, the first one without a leading CRLF.
        if (str::contains(low, "#")) t.tiles += t.tiles.empty() ? line + kCrlf : kCrlf + line;
        if (str::contains(low, "mapname:")) {
            // Each tile keeps its place in the split, so that a tile left out
            // leaves its number unused and no tile's data takes another's number.
            const long long own = tile_number(line);
            // A tile outside the split's range, or any tile when no range was found, takes the
            // next number after the highest one given so far.
            const long long number = first > 0 && own >= first && own <= last ? start + (own - first) : n;
            n = std::max(n, number + 1);
            t.main += std::to_string(number) + kCrlf;
            t.tiles += kCrlf + "mapname:" + std::to_string(number);
            pending = true;
            continue;
        }
        // A description already in the source is kept, and it stops the argument's description
        // from being added for that tile.
        if (str::contains(low, "description:")) {
            pending = false;
            t.tiles += kCrlf + line;
            continue;
        }
        // The argument's description is written at the first line after "mapname:" that is not a
        // description, so it comes before that tile's "input-file:" line.
        if (pending) {
            if (!desc.empty()) t.tiles += kCrlf + "description:" + desc;
            pending = false;
        }
        // The prefix is put in front of the text after the first colon.
        if (str::contains(low, "input-file:")) t.tiles += kCrlf + "input-file:" + prefix + line.substr(line.find(':') + 1);
    }
    if (!contour_text.empty()) {
        // Contours take numbers after every tile of the split.
        if (first > 0) n = std::max(n, start + (last - first) + 1);
        for (const std::string& piece : split_crlf(contour_text)) {
            // A contour file that is already in the tile text is skipped. A line starting with
            // "--" goes in with its dashes removed, and any other line holding "--" is dropped.
            if (!piece.empty() && !str::contains(t.tiles, piece) && !str::contains(piece, "--")) {
                t.contours += kCrlf + "mapname:" + std::to_string(n++) + kCrlf + "description:Contours" + kCrlf +
                              "input-file:" + piece;
                ++t.contour_count;
            } else if (str::starts_with(piece, "--")) {
                t.contours += kCrlf + piece.substr(2);
            }
        }
    }
    return t;
}

std::string dem_args(const std::string& hgt_dir, const std::string& dem_options, const std::string& poly) {
    std::string opts = compile::dem_lines(dem_options);
    // Every "--" is taken out of the DEM lines, because argument files hold options without
    // dashes.
    opts = str::replace_all(opts, "--", "");
    std::string t = "dem=" + arg_value(hgt_dir) + kCrlf + opts;
    if (!poly.empty()) t += kCrlf + "dem-poly=" + arg_value(poly) + kCrlf;
    return t;
}

int draw_family_id(std::mt19937& rng, const std::string& reg_fids, const std::string& used_mapfids, bool base_on,
                   int new_fid_from, int tries) {
    std::uniform_real_distribution<double> r(0.0, 1.0);
    auto free_id = [&](long long id) { return !listed(reg_fids, id) && !listed(used_mapfids, id); };
    // The last-resort scan starts at new_fid_from only when its whole range stays within 32767;
    // otherwise it scans 200..8200.
    const bool second = base_on && new_fid_from + 8000.0 <= 32767;
    const long long low = second ? new_fid_from : 200;
    for (int i = 0; i < tries; ++i) {
        long long fid = static_cast<long long>(std::nearbyint(r(rng) * 8000 + 200));
        if (base_on) {
            // A draw from the base range replaces the first draw only when it is at most 32767;
            // with new_fid_from 30000, draws above 32767 fall back to 200..8200.
            const double v = std::nearbyint(r(rng) * 8000 + new_fid_from);
            if (v <= 32767) fid = static_cast<long long>(v);
        }
        if (free_id(fid)) return static_cast<int>(fid);
    }
    for (long long id = low; id <= low + 8000; ++id)
        if (id >= 1 && free_id(id)) return static_cast<int>(id);
    return 0;
}

std::string draw_map_id(std::mt19937& rng, const std::string& used_mapids, int count) {
    count = std::max(count, 1);
    // The top is lowered by `count` so that every ID from id to id+count-1 stays 8 digits; count 3
    // gives at most 99999996.
    std::uniform_int_distribution<long long> d(10000000, 99999999 - count);
    for (int i = 0; i < 10000; ++i) {
        const long long id = d(rng);
        bool ok = true;
        for (int k = 0; k < count && ok; ++k) ok = !listed(used_mapids, id + k);
        if (ok) return std::to_string(id);
    }
    return {};
}

// The size test keeps index 0x30, which patch_typ writes, inside the bytes.
bool is_typ(const std::string& bytes) { return bytes.size() > 0x30 && bytes.compare(2, 10, "GARMIN TYP") == 0; }

bool patch_typ(std::string& bytes, int family_id, std::string& error) {
    if (!is_typ(bytes)) {
        error = "This is not a TYP file.";
        return false;
    }
    // The low byte goes first: family ID 300 writes 0x2C, then 0x01.
    bytes[0x2F] = static_cast<char>(family_id & 0xFF);
    bytes[0x30] = static_cast<char>((family_id >> 8) & 0xFF);
    return true;
}

std::string typ_copy_name(const std::string& typ_path) {
    // Composed first: a letter written as base and mark counts as one and is
    // never cut from its mark.
    std::string name = str::composed(typ_path.substr(typ_path.rfind('/') + 1));
    name = str::left_chars(name.substr(0, name.find('.')), 8);
    return "~tmp" + name + ".typ";
}

bool unfit_in_file_name(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes 0x80 and above pass, so UTF-8 letters stay in names.
    return c == '/' || u < 0x20 || u == 0x7f;
}

std::string safe_file_name(const std::string& name, const std::string& fallback) {
    std::string out;
    // Each unfit byte becomes "_": "a/b" gives "a_b".
    for (char c : name) out += unfit_in_file_name(c) ? '_' : c;
    if (str::trim(out).empty() || out == "." || out == "..") return fallback;
    return out;
}

std::string free_gmapsupp_name(const std::string& base, const std::function<bool(const std::string&)>& taken) {
    if (!taken(base + ".img")) return base + ".img";
    for (size_t level = 0;; ++level) {
        // The lead grows one "A" at a time, so after baseA..baseZ come baseAA..baseAZ, then
        // baseAAA..baseAAZ.
        const std::string lead(level, 'A');
        for (char c = 'A'; c <= 'Z'; ++c) {
            const std::string name = base + lead + c + ".img";
            if (!taken(name)) return name;
        }
    }
}

bool is_garmin_img(const std::string& bytes) {
    // The size test keeps both signatures, DSKIMG at 0x10 and GARMIN at 0x41, inside the bytes.
    return bytes.size() > 0x48 && bytes.compare(0x10, 6, "DSKIMG") == 0 && bytes.compare(0x41, 6, "GARMIN") == 0;
}

}  // namespace build
