#include "tiles/tilefiles.h"

#include "platform/paths.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <cstdio>

namespace tiles {

namespace {

const std::string kCrlf = "\r\n";

void widen_bounds(TileList& t, const std::string& lon, const std::string& lat) {
    const float x = static_cast<float>(Module1::val(lon));
    const float y = static_cast<float>(Module1::val(lat));
    if (x < t.min_lon) t.min_lon = x;
    if (x > t.max_lon) t.max_lon = x;
    if (y < t.min_lat) t.min_lat = y;
    if (y > t.max_lat) t.max_lat = y;
}

std::string no_breaks(const std::string& s) { return str::replace_all(str::replace_all(s, "\r", " "), "\n", " "); }

}  // namespace

std::vector<std::string> template_entries(const std::string& template_text) {
    std::vector<std::string> parts = str::split(template_text, "mapname:");
    if (!parts.empty()) parts.erase(parts.begin());
    return parts;
}

std::string description_of(const std::vector<std::string>& entries, const std::string& id) {
    for (const std::string& e : entries) {
        if (!str::contains(e, id)) continue;
        const size_t d = e.find("description:");
        std::string s = d == std::string::npos ? e : e.substr(d + 12);
        const size_t end = s.find(kCrlf);
        return end == std::string::npos ? s : s.substr(0, end);
    }
    return {};
}

TileList read_tiles(const std::string& areas_text, const std::string& template_text, bool tile_lines) {
    TileList out;
    const std::vector<std::string> entries = tile_lines ? std::vector<std::string>{} : template_entries(template_text);
    for (const std::string& line : str::split(areas_text + "\n", "\n")) {
        if (line.empty()) continue;
        const std::vector<std::string> parts = str::split(line, ":");
        if (!str::contains(line, "#")) {
            if (parts.size() < 2) continue;
            const std::string& id = parts[0];
            std::string bounds = str::replace_all(parts[1], " to ", ",");
            if (tile_lines) {
                const std::vector<std::string> v = str::split(bounds, ",");
                if (v.size() < 4) continue;
                out.ids.push_back(id);
                out.captions.push_back(id);
                for (int i : {0, 2}) {
                    out.corner_lat.push_back(v[i]);
                    out.corner_lon.push_back(v[i + 1]);
                    widen_bounds(out, v[i + 1], v[i]);
                }
                continue;
            }
            const std::string description = description_of(entries, id);
            if (str::split(bounds, ",").size() > 1) {
                out.ids.push_back(id);
                out.captions.push_back(id + kCrlf + description);
            }
            continue;
        }
        if (tile_lines || parts.size() < 2) continue;
        std::string seg = str::replace_all(parts[1], " to ", ",");
        seg = str::replace_all(str::replace_all(seg, "\n", ""), "\r", "");
        const std::vector<std::string> p = str::split(seg, ",");
        if (p.size() < 4) continue;
        if (!out.captions.empty()) out.captions.back() += kCrlf + p[0] + "," + p[1] + kCrlf + p[2] + "," + p[3] + kCrlf;
        out.corner_lon.push_back(p[1]);
        out.corner_lat.push_back(p[0]);
        widen_bounds(out, p[1], p[0]);
        out.corner_lon.push_back(p[3]);
        out.corner_lat.push_back(p[2]);
        widen_bounds(out, p[3], p[2]);
    }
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
        const size_t g = str::lower(piece).find("generated");
        if (g == std::string::npos) continue;
        return g + 10 <= piece.size() ? piece.substr(g + 10) : std::string();
    }
    return {};
}

std::string dated_body(const std::string& normalised_text, const std::string& file_date) {
    std::string s = normalised_text;
    if (!s.empty()) s = file_date + kCrlf + s;
    return str::replace_all(s, " ", "");
}

std::string header_line(const std::string& input, const std::string& date) {
    return "#" + no_breaks(input) + "(" + no_breaks(date) + ")";
}

std::string file_date_text(const std::string& path) {
    if (path.empty() || !platform::exists(path)) return {};
    const QDateTime t = QFileInfo(QString::fromStdString(platform::resolve(path))).lastModified();
    const QLocale l = QLocale::system();
    return (l.toString(t.date(), QLocale::ShortFormat) + " " + t.time().toString("HH:mm:ss")).toStdString();
}

bool is_selected(const std::string& selection, int k) {
    return selection.find("#" + std::to_string(k) + "#") != std::string::npos;
}

std::string unselect(const std::string& selection, int k) {
    return str::replace_all(selection, "#" + std::to_string(k) + "#", "#");
}

int selection_count(const std::string& selection) {
    const int n = static_cast<int>(str::split(selection, "#").size()) - 2;
    return n < 0 ? 0 : n;
}

bool tile_rect(double lon_a, double lat_a, double lon_b, double lat_b, float min_lon, float min_lat, float span_lon,
               float span_lat, const View& v, Rect& out) {
    if (span_lon == 0 || span_lat == 0) return false;
    const double z = v.zoom;
    const double cx = ((v.Wo - v.dx) - (v.Wo - v.dx) * z) / 2;
    const double cy = ((v.Ho - v.dy) - (v.Ho - v.dy) * z) / 2;
    const double w = std::fabs(lon_a - lon_b) / span_lon * v.W * z;
    const double h = std::fabs(lat_a - lat_b) / span_lat * v.H * z;
    const double x = (lon_a - min_lon) / span_lon * v.W * z;
    const double y = (v.H - (lat_a - min_lat) / span_lat * v.H) * z;
    out = {x + v.dx + cx, y + v.dy - h + cy, w, h};
    return true;
}

std::string tile_file(const std::string& split_dir, const std::string& backup_dir, const std::string& id,
                      std::string* last_tried) {
    const std::string candidates[3] = {split_dir + "/" + id + ".osm.pbf", split_dir + "/" + id + ".o5m",
                                       backup_dir + "/" + id + ".o5m"};
    if (last_tried) *last_tried = Module1::clean_path(candidates[2]);
    for (const std::string& c : candidates)
        if (platform::is_file(c)) return Module1::clean_path(c);
    return {};
}

std::string arg_entry(const std::string& mapname, const std::string& description, const std::string& input) {
    return "mapname:" + no_breaks(mapname) + kCrlf + "description:" + no_breaks(description) + kCrlf +
           "input-file:" + no_breaks(input) + kCrlf;
}

void widen(Box& box, const std::string& corner1, const std::string& corner2) {
    const std::vector<std::string> v = str::split(corner1 + "," + corner2, ",");
    auto num = [&](size_t i) { return i < v.size() ? static_cast<float>(Module1::val(v[i])) : 0.f; };
    const float c0 = num(0), c1 = num(1), c2 = num(2), c3 = num(3);
    for (float x : {c1, c3}) box.west = x < box.west ? x : box.west;
    for (float x : {c3, c1}) box.east = x > box.east ? x : box.east;
    for (float y : {c0, c2}) box.south = y < box.south ? y : box.south;
    for (float y : {c2, c0}) box.north = y > box.north ? y : box.north;
}

std::string single_text(float v) {
    if (v == 0 || !std::isfinite(v)) return "0";
    const int before = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(v))))) + 1;
    const int decimals = before >= 7 ? 0 : 7 - before;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string poly_text(const Box& b) {
    auto pt = [](float x, float y) { return " " + single_text(x) + " " + single_text(y); };
    const std::string s = "area" + kCrlf + "1" + kCrlf + pt(b.west, b.south) + kCrlf + pt(b.west, b.north) + kCrlf +
                          pt(b.east, b.north) + kCrlf + pt(b.east, b.south) + kCrlf + pt(b.west, b.south) + kCrlf +
                          "END" + kCrlf + "END";
    return str::replace_all(s, ",", ".");
}

std::string box_text(const Box& b) {
    return single_text(b.west) + "," + single_text(b.south) + "," + single_text(b.east) + "," + single_text(b.north);
}

}  // namespace tiles
