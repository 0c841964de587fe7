/*
 * Converts KML and GPX coordinate text into Polish-format (.mp) blocks, appends them to the output
 * file, and later rewrites that UTF-8 file in one Windows code page. The converters call
 * kml_polyline, gpx_polyline or gpx_point_mp; those split the text with coordinate_elements, build
 * the sections through sections(), and add to the caller's Counters. The converters then pass the
 * blocks to append_block. encode_mp_file reads the finished file twice through each_line. The
 * first pass gathers the non-ASCII labels for choose_codepage, and the second writes every line
 * through a FileReplacement.
 */
#include "tools/mpwriter.h"

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>

namespace tools {

namespace {

const std::string kCrlf = "\r\n";

// "&h" + text read as hexadecimal: one to eight
// digits read as a signed 32-bit number; false for anything else.
bool hex_value(const std::string& text, int32_t& out) {
    // The cast to int32_t makes eight digits with the top bit set negative, so "FFFFFFFF" gives
    // -1.
    uint32_t v = 0;
    if (!str::hex_number(text, 8, v)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// How the two section writers differ.
struct Family {
    bool swap = false;             // KML: longitude first in the source
    std::string continuation;      // section line of a continuation part
    bool label_again = false;      // GPX repeats the label line in every part
    bool poi_at_end = false;       // a last part of fewer than 2 points becomes a POI
};

// A non-empty override wins over the label; with both empty there is no Label line at all.
std::string label_line(const std::string& override_label, const std::string& label) {
    if (!override_label.empty()) return "Label=" + override_label + kCrlf;
    if (!label.empty()) return "Label=" + label + kCrlf;
    return {};
}

// Points of at most 1001 new ones per section; the section that follows a
// full one starts again with its last point.
std::vector<std::string> sections(const std::vector<std::string>& elements, const std::string& section,
                                  const std::string& type, const std::string& labels, const Family& f,
                                  Counters& counters) {
    // Elements without a comma are skipped; these include the empty ends coordinate_elements
    // gives. After 1001 points the block is closed and the next starts with that same point, with
    // count back at 0. For example, 2500 points give three blocks: 1001 points, then 1 + 1001,
    // then 1 + 498. The extra two blocks add 2 to line_count.
    std::vector<std::string> blocks;
    const std::string type_line = "Type=0x" + type + kCrlf;
    std::string text = section + kCrlf + type_line + labels + "Data0=";
    long count = 0;
    for (const std::string& e : elements) {
        if (e.find(',') == std::string::npos) continue;
        const std::vector<std::string> v = str::split(e, ",");
        const std::string x = str::trim(v[0]);
        std::string y = str::trim(v[1]);
        // A second value of exactly seven characters gets a trailing "0", so "12.3456" is written
        // as "12.34560".
        if (y.size() == 7) y += "0";
        const std::string point = f.swap ? "(" + y + "," + x + ")" : "(" + x + "," + y + ")";
        text += point + ",";
        if (++count == 1001) {
            text.pop_back();
            blocks.push_back(text + kCrlf + "[END]" + kCrlf);
            text = f.continuation + kCrlf + type_line + (f.label_again ? labels : std::string()) + "Data0=" + point + ",";
            count = 0;
            ++counters.line_count;
        }
    }
    // Drops the comma after the last point.
    if (!text.empty() && text.back() == ',') text.pop_back();
    // Here count is the number of new points in the last block. With exactly 1001 points, the last
    // block holds only the repeated point (count 0), so with poi_at_end its POLYLINE is renamed
    // POI.
    if (f.poi_at_end && count < 2 && !str::contains(text, "POI")) text = str::replace_all(text, "POLYLINE", "POI");
    blocks.push_back(text + kCrlf + "[END]" + kCrlf);
    return blocks;
}

// Each line of the file without its line end, and that line end.
bool each_line(const std::string& path, const std::function<void(const std::string&, const std::string&)>& f) {
    // Each line is reported without its "\n" or "\r\n", and the end it had is passed separately. A
    // last line without an end gets "". Returns false when the file cannot be opened or a read
    // fails.
    QFile in(QString::fromStdString(path));
    if (!in.open(QIODevice::ReadOnly)) return false;
    while (!in.atEnd()) {
        const QByteArray b = in.readLine();
        std::string line(b.constData(), static_cast<size_t>(b.size()));
        std::string end;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            end = "\n";
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                end = kCrlf;
            }
        }
        f(line, end);
    }
    return in.error() == QFileDevice::NoError;
}

// Text outside a label in the code page, "?" for a character it lacks.
std::string encode_marked(const std::string& utf8, int codepage) {
    // Fallback for a line that does not convert whole. Each code point is converted alone, and one
    // the page lacks becomes "?".
    std::string out, one;
    const QString u = QString::fromStdString(utf8);
    for (char32_t c : u.toUcs4()) {
        const std::string ch = QString::fromUcs4(&c, 1).toStdString();
        out += str::to_codepage(ch, codepage, one) ? one : "?";
    }
    return out;
}

}  // namespace

const std::vector<int>& mp_codepages() {
    // Callers use the first entry as the default and the tie winner.
    static const std::vector<int> pages = {1251, 1252, 1250, 1257, 1253, 1254, 1255, 1256, 1258};
    return pages;
}

int choose_codepage(const std::vector<std::string>& labels, std::vector<std::string>* left_out) {
    // Only a page holding strictly more labels replaces the best one, so ties keep the earlier
    // page. The front page is always taken first, even when it holds none. With no labels, fit 0
    // equals size 0 and the loop stops at 1251.
    int best = mp_codepages().front();
    size_t best_fit = 0;
    std::string bytes;
    for (int cp : mp_codepages()) {
        size_t fit = 0;
        for (const std::string& l : labels) fit += str::to_codepage(l, cp, bytes) ? 1 : 0;
        if (fit > best_fit || cp == mp_codepages().front()) {
            best = cp;
            best_fit = fit;
        }
        if (fit == labels.size()) break;
    }
    // Computed again for the page finally chosen, since the loop may have ended on a different
    // one.
    if (left_out) {
        left_out->clear();
        for (const std::string& l : labels)
            if (!str::to_codepage(l, best, bytes)) left_out->push_back(l);
    }
    return best;
}

bool encode_mp_file(const std::string& from, const std::string& to, MpCodepage& result) {
    // Clears any earlier result, so codepage starts at 1251 and left_out is empty.
    result = MpCodepage{};
    const std::string file = platform::resolve(from);
    const bool in_place = file == platform::resolve(to);
    const std::string label_key = "Label=";
    std::vector<std::string> labels;
    std::set<std::string> seen;
    bool plain = true;
    // First pass. Any non-ASCII line makes the file non-plain. Only Label lines are collected;
    // `seen` keeps each label once, in order of first appearance.
    const bool read = each_line(file, [&](const std::string& line, const std::string&) {
        if (str::is_ascii(line)) return;
        plain = false;
        if (!str::starts_with(line, label_key)) return;
        const std::string label = line.substr(label_key.size());
        if (seen.insert(label).second) labels.push_back(label);
    });
    if (!read) {
        result.error = "Cannot read " + from;
        return false;
    }
    // An ASCII-only file copied to another path continues below unchanged, keeping its own
    // Codepage line.
    if (plain && in_place) return true;  // nothing to change
    if (!plain) result.codepage = choose_codepage(labels, &result.left_out);
    const std::set<std::string> dropped(result.left_out.begin(), result.left_out.end());
    // The new file replaces the old one only when it is whole on disk.
    platform::FileReplacement out(to);
    // in_header ends at the "[END-IMG ID]" line, and declared limits the rewrite to the first
    // Codepage line before it.
    bool in_header = true, declared = false;
    std::string bytes;
    const bool reread = each_line(file, [&](const std::string& line, const std::string& end) {
        std::string text = line;
        if (!plain && in_header && !declared && str::starts_with(line, "Codepage=")) {
            text = "Codepage=" + std::to_string(result.codepage);
            declared = true;
        } else if (!str::is_ascii(line)) {
            // A Label line whose text no page held is skipped entirely (its line end included), so
            // its section is written without a label.
            if (str::starts_with(line, label_key) && dropped.count(line.substr(label_key.size()))) return;
            // ASCII lines are written as read; a non-ASCII line is converted whole, or else
            // character by character with "?".
            text = str::to_codepage(line, result.codepage, bytes) ? bytes : encode_marked(line, result.codepage);
        }
        // Checked after the Codepage test, so a Codepage line that is itself the end marker could
        // still be rewritten.
        if (line == "[END-IMG ID]") in_header = false;
        out.write(text + end);
    });
    std::string why = reread ? std::string() : "cannot be read again";
    if (!reread) out.discard();
    // When the second read fails the replacement is discarded and never committed. A failed commit
    // fills `why` for the message.
    if (!reread || !out.commit(&why)) {
        result.error = "Cannot write " + to + (why.empty() ? std::string() : ": " + why);
        return false;
    }
    return true;
}

bool encode_mp_file(const std::string& path, MpCodepage& result) { return encode_mp_file(path, path, result); }

std::string codepage_notice(const MpCodepage& result) {
    std::string text = "No one code page holds every name of this map. It is written in code page " +
                       std::to_string(result.codepage) + "; these names could not be written, so their lines and "
                       "points have no label:" + kCrlf;
    // At most 20 names are listed; 25 left out show 20 names and "... and 5 more".
    const size_t shown = std::min<size_t>(result.left_out.size(), 20);
    for (size_t i = 0; i < shown; ++i) text += kCrlf + result.left_out[i];
    if (shown < result.left_out.size())
        text += kCrlf + "... and " + std::to_string(result.left_out.size() - shown) + " more";
    return text;
}

bool valid_type(const std::string& text) {
    int32_t v = 0;
    // "0" fails, and so does "80000000", which reads as negative; "7FFFFFFF" passes.
    return hex_value(text, v) && v >= 1;
}

std::string invalid_type_message(const std::string& text) {
    return "Invalid Type:" + text + kCrlf + kCrlf + "Type must be hexadecimal";
}

std::vector<std::string> coordinate_elements(const std::string& coords) {
    // Starts with one empty element, and a new one begins at the first character of each run below
    // 33. " a\n b" gives "", "a", "b". Empty input gives one empty element.
    std::vector<std::string> out(1);
    bool in_run = false;
    for (char c : coords) {
        if (static_cast<unsigned char>(c) < 33) {
            if (!in_run) out.emplace_back();
            in_run = true;
        } else {
            out.back() += c;
            in_run = false;
        }
    }
    return out;
}

std::vector<std::string> kml_polyline(const std::string& coords, const std::string& label, const KmlBoxes& boxes,
                                      Counters& counters) {
    const std::vector<std::string> elements = coordinate_elements(coords);
    std::string section, type;
    // The count includes empty end elements, so three points with surrounding blanks make 5
    // elements and a line, while three points with none make 3.
    if (elements.size() >= 4) {
        section = "[POLYLINE]";
        // The lowercased label is searched for the word exactly as typed.
        type = str::trim(str::contains(str::lower(label), boxes.word) ? boxes.line_type2 : boxes.line_type);
        ++counters.line_count;
    } else if (boxes.add_pois) {
        section = "[POI]";
        type = str::trim(boxes.poi_type);
        ++counters.poi_count;
    } else {
        // Neither a line nor a POI: a block without a section line would only
        // break the map, so the placemark is left out.
        return {};
    }
    // Continuation parts are always POLYLINE, even when the first block is a POI.
    Family f;
    f.swap = true;
    f.continuation = "[POLYLINE]";
    f.poi_at_end = boxes.add_pois;
    return sections(elements, section, type, label_line(boxes.override_label, label), f, counters);
}

std::string gpx_type(const std::string& type, bool* cut) {
    size_t i = 0;
    while (i < type.size() && type[i] == '0') ++i;
    std::string t = type.substr(i);
    const bool four = t.size() == 4;
    if (four) t = t.substr(0, 2);
    if (cut) *cut = four;
    return t;
}

std::vector<std::string> gpx_polyline(const std::string& coords, const std::string& label, const std::string& type,
                                      bool polygon, const std::string& override_label, Counters& counters) {
    const std::vector<std::string> elements = coordinate_elements(coords);
    // A segment of a single point is no line; its Start and Finish POIs stand for it.
    if (elements.size() < 3) return {};
    const std::string section = polygon ? "[POLYGON]" : "[POLYLINE]";
    // Counted once here; sections() adds one for each further part.
    ++counters.line_count;
    Family f;
    // A polygon continues as POLYGON. Its text holds no POLYLINE, so the POI rename at the end
    // cannot apply to it.
    f.continuation = section;
    f.label_again = true;
    f.poi_at_end = true;
    return sections(elements, section, type, label_line(override_label, label), f, counters);
}

std::string gpx_point_mp(const std::string& point, const std::string& type, const std::string& label, bool add_pois,
                         Counters& counters) {
    int32_t v = 0;
    // Only zero and non-hex types are refused here; unlike valid_type, a negative value passes.
    if (!add_pois || !hex_value(type, v) || v == 0) return {};
    std::string text;
    // Three sections differ only in their Data0, Data1 and Data2 keys, yet they count as one POI.
    for (int n = 0; n < 3; ++n)
        text += "[POI]" + kCrlf + "Type=0x" + type + kCrlf + "Label=" + label + kCrlf + "Data" + std::to_string(n) +
                "=(" + point + ")" + kCrlf + "[END]" + kCrlf;
    ++counters.poi_count;
    return text;
}

bool mp_path_usable(const std::string& path, std::string* error) {
    // Only "/" separates folders, so "?" or "*" is looked for in the text after the last one.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!path.empty() && name.find_first_of("?*") == std::string::npos) return true;
    if (error) *error = "Cannot write " + path;
    return false;
}

bool append_block(const std::string& path, const std::string& text, std::string* error) {
    if (!mp_path_usable(path, error)) return false;
    std::string why;
    // The CRLF added here comes after blocks that already end in CRLF, so each block is followed
    // by a blank line.
    if (platform::append_file(path, text + kCrlf, &why)) return true;
    if (error) *error = "Cannot write " + path + (why.empty() ? std::string() : ": " + why);
    return false;
}

}  // namespace tools
