#include "tools/converters.h"

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"
#include "platform/textcodec.h"
#include "shared/module1.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace tools {

namespace {

const std::string kCrlf = "\r\n";

// The position of the last `tag` in `text` that ends by `before`, ignoring
// case; npos when none.
size_t rfind_nocase(const std::string& text, const std::string& tag, size_t before = std::string::npos) {
    const size_t size = std::min(before, text.size());
    if (tag.size() > size) return std::string::npos;
    for (size_t i = size - tag.size() + 1; i-- > 0;) {
        size_t k = 0;
        while (k < tag.size() && str::ascii_lower(text[i + k]) == tag[k]) ++k;
        if (k == tag.size()) return i;
    }
    return std::string::npos;
}

std::string remove_all(std::string s, const std::string& what) { return str::replace_all(s, what, ""); }

// A name laid out over several lines as one line: a .mp label ends at its line
// end. Each run of blanks holding a line break or tab becomes one blank.
std::string one_line(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const size_t end = std::min(name.find_first_not_of(" \t\r\n", i), name.size());
        if (end == i) {
            out += name[i++];
            continue;
        }
        const std::string run = name.substr(i, end - i);
        out += run.find_first_of("\t\r\n") == std::string::npos ? run : " ";
        i = end;
    }
    return str::trim(out);
}

}  // namespace

std::string Converter::piece_path(int i) const { return temp_dir + "/" + std::to_string(i); }

std::string Converter::loadtext(int i) const {
    // Only the pieces of the last cut: an older piece file is no part of this input.
    if (i >= pieces_written_) return {};
    std::string bytes;
    if (!platform::read_file(piece_path(i), bytes)) return {};
    return bytes;
}

bool Converter::loadbinary(const std::string& in) {
    for (int i = 0; i < stale_pieces(); ++i) QFile::remove(QString::fromStdString(piece_path(i)));
    pieces_written_ = 0;
    tail_left_out_ = 0;
    cut_error_.clear();
    QFile f(QString::fromStdString(platform::resolve(in)));
    if (in.empty() || piece_size == 0 || !f.open(QIODevice::ReadOnly)) return false;
    const long long size = f.size();
    piece_count = static_cast<int>(std::max<long long>(1, size / static_cast<long long>(piece_size)));
    str::TextDecoder decoder = str::decoder_for(f);
    std::string carry;
    for (int i = 0; static_cast<long long>(i) * static_cast<long long>(piece_size) < size; ++i) {
        const QByteArray bytes = f.read(static_cast<qint64>(piece_size));
        const bool last = bytes.size() < static_cast<qint64>(piece_size) || f.atEnd();
        std::string decoded = decoder.feed(bytes.constData(), static_cast<size_t>(bytes.size()));
        if (last) decoded += decoder.finish();
        std::string text = carry + str::replace_all(decoded, "&", "_");
        std::string piece = text;
        carry.clear();
        const size_t end = piece_end(text, last);
        if (end != std::string::npos) {
            piece = text.substr(0, end);
            carry = text.substr(end);
        }
        std::string why;
        if (!platform::write_file_atomic(piece_path(i), piece + kCrlf, &why)) {
            // A piece not written would leave its placemarks out unsaid: the conversion stops.
            cut_error_ = "Cannot write " + piece_path(i) + (why.empty() ? std::string() : ": " + why);
            return true;
        }
        pieces_written_ = i + 1;
        if (last) {
            // What follows the last piece is dropped: a placemark it opens was never closed.
            tail_left_out_ = str::count_of(str::lower_text(carry), "<coordinates>");
            break;
        }
    }
    return true;
}

Converter::Converter() = default;
Converter::~Converter() = default;

bool Converter::begin_output(const std::string& out) {
    first_error_.clear();
    staged_.reset();
    out_ = out;
    blocks_ = 0;
    made_ = false;
    if (!cut_error_.empty()) {
        first_error_ = cut_error_;
        return false;
    }
    if (!mp_path_usable(out, &first_error_)) return false;
    if (platform::is_dir(out)) {
        first_error_ = "Cannot replace " + out + ": it is a folder";
        return false;
    }
    staged_ = std::make_unique<platform::FileReplacement>(out);
    if (staged_->temp_path().empty()) {
        std::string why;
        staged_->commit(&why);
        staged_.reset();
        first_error_ = "Cannot write " + out + (why.empty() ? std::string() : ": " + why);
        return false;
    }
    return true;
}

void Converter::append(const std::string& text) {
    if (!staged_ || !first_error_.empty()) return;
    std::string why;
    // Told by the output's own name, not the one it has while it is written.
    if (!append_block(staged_->temp_path(), text, &why)) first_error_ = str::replace_all(why, staged_->temp_path(), out_);
    else ++blocks_;
}

void Converter::finish_output(const std::string& out) {
    if (!staged_) return;
    MpCodepage page;
    // A header alone is no map: the .mp there before stays as it was.
    const bool sections = blocks_ > 1;
    if (first_error_.empty() && sections) {
        if (encode_mp_file(staged_->temp_path(), out, page)) made_ = true;
        else first_error_ = page.error;
    }
    staged_.reset();  // the blocks as they were appended go
    if (made_ && !page.left_out.empty() && ui.message) ui.message(codepage_notice(page));
}

std::string Converter::left_out_line() const {
    if (counters.left_out <= 0) return {};
    return kCrlf + "Placemarks left out (too long or not closed): " + std::to_string(counters.left_out);
}

std::string Converter::no_data_notice() const { return "Cannot find required data" + left_out_line(); }

std::string Converter::report(const std::string& created_word, const std::string& out,
                              const std::string& lines_word) const {
    return created_word + "  " + out + kCrlf + kCrlf + lines_word + " " + std::to_string(counters.line_count) + kCrlf +
           "POIs:" + " " + std::to_string(counters.poi_count) + left_out_line();
}

// ---- KML --------------------------------------------------------------------------

size_t KmlConverter::piece_end(const std::string& text, bool last) const {
    const std::string tag = "</placemark>";
    const size_t at = rfind_nocase(text, tag);
    if (at != std::string::npos) return at + tag.size();
    // No placemark ends here: one longer than a piece goes on whole into the
    // next piece, up to a bound on the memory it takes.
    if (last || text.size() >= kLongestPlacemark * piece_size) return std::string::npos;
    return rfind_nocase(text, "<placemark");
}

std::string KmlConverter::placemark_label(const std::string& part) {
    std::string label;
    const std::vector<std::string> pieces = str::split(part, "name=");
    if (pieces.size() >= 6) {
        std::string p[3];
        for (int k = 0; k < 3; ++k) {
            std::string q = pieces[3 + k];
            const size_t at = q.find("lue>");
            q = at != std::string::npos ? q.substr(at + 4) : q.substr(str::left_chars(q, 3).size());
            p[k] = remove_all(q, " ");
        }
        label = p[0] + " " + p[1] + " " + p[2];
        for (const char* drop : {"<value>", "</value>", "</data>", "<data", ">", "<", "\n"}) label = remove_all(label, drop);
    } else {
        // Without extended data the placemark's own name labels it.
        const size_t s = part.find("<name>");
        const size_t e = s == std::string::npos ? s : part.find("</name>", s);
        if (e != std::string::npos) {
            label = part.substr(s + 6, e - s - 6);
            for (const char* drop : {"<![cdata[", "]]>", "<", ">", "\n", "\t"}) label = remove_all(label, drop);
            label = str::trim(label);
        }
    }
    // A carriage return would end the label line early for any reader.
    return remove_all(label, "\r");
}

bool KmlConverter::parse(const std::string& out, std::string& error) {
    if (!begin_output(out)) {
        error = first_error_;
        return true;
    }
    append(Module1::mp_img_header());
    counters.left_out += tail_left_out_;
    const int pieces = std::max(pieces_written_, 1);
    for (int i = 0; i < pieces && first_error_.empty(); ++i) {
        const std::vector<std::string> parts = str::split(str::lower_text(loadtext(i)), "<placemark>");
        const size_t last = parts.size() - 1;
        for (size_t j = 0; j < parts.size() && first_error_.empty(); ++j) {
            const size_t at = parts[j].find("<coordinates>");
            if (at == std::string::npos) continue;
            std::string coords = parts[j].substr(at + 13);
            if (j > 0 && j % 100 == 0 && ui.progress)
                ui.progress((i + static_cast<double>(j) / static_cast<double>(last)) / (pieces + 1));
            const size_t end = coords.find("</coordinates>");
            if (end == std::string::npos) {
                // The rest of this piece is skipped: its placemarks are counted
                // as left out, so that the report says so.
                for (size_t k = j; k < parts.size(); ++k)
                    if (str::contains(parts[k], "<coordinates>")) ++counters.left_out;
                break;
            }
            coords.resize(end);
            for (const std::string& block : kml_polyline(coords, placemark_label(parts[j]), boxes, counters))
                append(block);
        }
    }
    finish_output(out);
    error = first_error_;
    if (error.empty() && !made_ && ui.message) ui.message(no_data_notice());
    return !error.empty();
}

// ---- GPX --------------------------------------------------------------------------

double GpxConverter::distance(double lat1, double lon1, double lat2, double lon2, const std::string& unit) {
    const double pi = 3.14159265358979;
    auto rad = [pi](double d) { return d * pi / 180.0; };
    const double theta = lon1 - lon2;
    double d = std::sin(rad(lat1)) * std::sin(rad(lat2)) + std::cos(rad(lat1)) * std::cos(rad(lat2)) * std::cos(rad(theta));
    d = std::clamp(d, -1.0, 1.0);  // rounding must not leave the arc cosine's range
    double a;
    if (d == -1.0) a = pi;
    else if (d == 1.0) a = 0;
    else a = pi / 2 - std::atan(d / std::sqrt(1 - d * d));
    double miles = a * 180.0 / pi * 60 * 1.1515;
    const std::string u = str::upper(unit);
    if (u == "K") miles *= 1.609344;
    else if (u == "N") miles *= 0.8684;
    return miles;
}

std::string GpxConverter::checkhalf(const std::vector<std::pair<std::string, std::string>>& points, float length) {
    const float half = length / 2;
    float sum = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        sum += static_cast<float>(distance(Module1::val(points[i - 1].first), Module1::val(points[i - 1].second),
                                           Module1::val(points[i].first), Module1::val(points[i].second), "K"));
        if (sum > half) return points[i].first + "," + points[i].second;
    }
    return {};
}

namespace {

// The value of attribute `name` ("lat=") in a lower-cased tag without blanks;
// "" when it is missing or is no decimal number.
std::string attribute(const std::string& tag, const std::string& name) {
    const size_t at = tag.find(name);
    if (at == std::string::npos || at + name.size() >= tag.size()) return {};
    const char quote = tag[at + name.size()];
    std::string v = tag.substr(at + name.size() + 1);
    const size_t end = v.find(quote == '\'' ? '\'' : '"');
    if (end != std::string::npos) v.resize(end);
    if (v.empty() || v.size() > 32 || v.find_first_not_of("0123456789.-+") != std::string::npos) return {};
    return v;
}

}  // namespace

namespace {

// The name written after the first "<name>" of `text`, up to the next "<"; ""
// when there is none.
std::string name_in(const std::string& text) {
    const size_t nm = text.find("<name>");
    if (nm == std::string::npos) return {};
    const std::string rest = text.substr(nm + 6);
    // A name in a CDATA section is its text, as the KML reader takes it.
    static const std::string open = "<![CDATA[", close = "]]>";
    const size_t at = std::min(rest.find_first_not_of(" \t\r\n"), rest.size());
    if (str::upper(rest.substr(at, open.size())) == open) {
        const size_t from = at + open.size(), end = rest.find(close, from);
        return end == std::string::npos ? std::string() : one_line(rest.substr(from, end - from));
    }
    const size_t lt = rest.find('<');
    return lt == std::string::npos ? std::string() : one_line(rest.substr(0, lt));
}

// A route or a track segment of a piece, with the name of its route or track.
struct Segment {
    std::string text;
    std::string name;
};

// The next place of any of a few tags, searched forward only: each tag's last
// find is kept while it still lies ahead, so a tag the text lacks is searched
// for once, not once per segment.
class TagSearch {
public:
    TagSearch(const std::string& text, std::initializer_list<const char*> tags) : text_(text) {
        for (const char* t : tags) tags_.push_back({t, 0, false});
    }
    size_t first_from(size_t from) {
        size_t best = std::string::npos;
        for (Tag& t : tags_) {
            if (!t.found || (t.at != std::string::npos && t.at < from) || from < t.asked) {
                t.at = text_.find(t.name, from);
                t.found = true;
            }
            t.asked = from;
            best = std::min(best, t.at);
        }
        return best;
    }

private:
    struct Tag {
        std::string name;
        size_t at;
        bool found;
        size_t asked = 0;
    };
    const std::string& text_;
    std::vector<Tag> tags_;
};

bool holds_point(std::string_view text) {
    return text.find("<rtept ") != std::string_view::npos || text.find("<trkpt ") != std::string_view::npos;
}

bool holds_close(std::string_view text) {
    return text.find("</trkseg>") != std::string_view::npos || text.find("</rte>") != std::string_view::npos;
}

// The segment a piece left open: its text so far and what that text holds.
struct OpenSegment {
    std::string text;
    bool point = false;   // a route or track point
    bool closed = false;  // a route's or segment's end tag
};

// The routes and track segments of a piece in file order. `current` is the
// name of the route or track last opened. A piece that goes on with its points
// (`continued`) starts with a segment of that name, which the text of the
// segment the previous piece left open (`open`) begins. Unless `last`, a final
// segment that the piece does not close is kept back in `open` for the next
// piece, so a segment cut by pieces stays one line. Each piece ends with a line
// end, so no tag runs from the open text into the next piece: only the new
// text is searched, and it is added to the open text in place.
std::vector<Segment> segments_of(const std::string& text, bool continued, std::string& current, OpenSegment& open,
                                 bool last) {
    std::vector<Segment> out;
    TagSearch starts(text, {"<rte>", "<trk>", "<trkseg>"});
    TagSearch track_body(text, {"<trkseg>", "</trk>"});
    TagSearch route_end(text, {"</rte>"}), segment_end(text, {"</trkseg>"});
    size_t at = starts.first_from(0);
    bool open_at_end = false, head_out = false;
    if (continued) {
        const std::string_view part = std::string_view(text).substr(0, at);
        const bool point = open.point || holds_point(part);
        const bool closed = open.closed || holds_close(part);
        open.text.append(part);
        if (point) {
            out.push_back({std::move(open.text), current});
            head_out = true;
        }
        open_at_end = at == std::string::npos && !closed;
    }
    open = {};
    while (at != std::string::npos) {
        if (text.compare(at, 5, "<trk>") == 0) {
            const size_t body = at + 5;
            const size_t stop = track_body.first_from(body);
            current = name_in(text.substr(body, stop == std::string::npos ? std::string::npos : stop - body));
            at = starts.first_from(body);
            open_at_end = false;
            continue;
        }
        const bool route = text.compare(at, 5, "<rte>") == 0;
        const size_t body = at + (route ? 5 : 8);
        const size_t next = starts.first_from(body);
        const size_t end = std::min(next, (route ? route_end : segment_end).first_from(body));
        const std::string seg = text.substr(body, end == std::string::npos ? std::string::npos : end - body);
        if (route) current = name_in(seg.substr(0, seg.find("<rtept ")));
        out.push_back({seg, current});
        open_at_end = end == std::string::npos;
        at = next;
    }
    if (open_at_end && !last && !out.empty()) {
        // Kept back whole: the piece's first segment is the open one gone on,
        // any other lies in this piece alone.
        const bool head = head_out && out.size() == 1;
        open.text = std::move(out.back().text);
        out.pop_back();
        open.point = head || holds_point(open.text);
        open.closed = !head && holds_close(open.text);
    }
    return out;
}

}  // namespace

size_t GpxConverter::piece_end(const std::string& text, bool last) const {
    if (last) return std::string::npos;
    const auto last_of = [&text](std::initializer_list<const char*> tags, size_t before) {
        size_t best = std::string::npos;
        for (const char* t : tags) {
            const size_t at = rfind_nocase(text, t, before);
            if (at != std::string::npos && (best == std::string::npos || at > best)) best = at;
        }
        return best;
    };
    // After the last route or segment the piece closes.
    const size_t closed = last_of({"</trkseg>", "</rte>"}, text.size());
    if (closed != std::string::npos) return closed + (str::lower(text.substr(closed, 4)) == "</rt" ? 6 : 9);
    // A piece inside one long segment: before its last point, which may be cut.
    const size_t point = last_of({"<trkpt", "<rtept"}, text.size());
    if (point == std::string::npos || point == 0) return std::string::npos;
    // A segment, route or track opened after the point before this one holds no
    // point in this piece: it goes on whole into the next piece.
    const size_t owner = last_of({"<trkseg", "<rte>", "<trk>"}, point);
    const size_t before = last_of({"<trkpt", "<rtept"}, point);
    if (owner != std::string::npos && (before == std::string::npos || owner > before)) {
        const size_t track = last_of({"<trk>"}, owner);
        const size_t at = track != std::string::npos && (before == std::string::npos || track > before) ? track : owner;
        return at == 0 ? std::string::npos : at;
    }
    return point;
}

bool GpxConverter::parsegpx(const std::string& out, std::string& error) {
    if (!begin_output(out)) {
        error = first_error_;
        return true;
    }
    append(Module1::mp_img_header());
    label.clear();
    bool names = false;   // the last label question was answered Yes
    std::string current;  // the route or track whose points may go on in the next piece
    OpenSegment open;     // the segment a piece left open, its points so far
    const auto done = [&](bool result) {
        finish_output(out);
        error = first_error_;
        // Nothing to convert: said now unless the conversion's end said it.
        if (result && error.empty() && !made_) {
            if (ui.message) ui.message(no_data_notice());
            return false;
        }
        return result;
    };
    const int pieces = std::max(pieces_written_, 1);
    for (int i = 0; i < pieces && first_error_.empty(); ++i) {
        const std::string text = loadtext(i);
        // One question for each piece that holds a name: the first one. Yes
        // labels each route and track of the file with its own name (one
        // without a name takes the name asked about); No or Cancel leaves them
        // without. A piece without a name keeps the last answer.
        const std::string file_name = name_in(text);
        if (!override_on && !file_name.empty()) {
            const int answer = ui.ask ? ui.ask("Found label:" + kCrlf + kCrlf + "'" + file_name + "'" + kCrlf + kCrlf +
                                               "Use as label?")
                                      : 7;
            names = answer == 6;
            label = names ? file_name : std::string();
        }
        const bool has_key = str::contains(text, "<rte>") || str::contains(text, "<trkseg>");
        if (!has_key && i == 0) {
            if (ui.message) ui.message("Cannot find required data");
            return done(false);
        }
        for (const Segment& segment : segments_of(text, i > 0, current, open, i + 1 == pieces)) {
            if (!first_error_.empty()) break;
            const std::string& seg_label = names && !segment.name.empty() ? segment.name : label;
            const std::string& seg = segment.text;
            std::vector<std::string> parts = str::split(seg, "<rtept ");
            if (parts.size() == 1) parts = str::split(seg, "<trkpt ");
            if (parts.size() == 1) {
                if (ui.message) ui.message("Can't locate coordinates");
                return done(false);
            }
            std::vector<std::pair<std::string, std::string>> points;
            const size_t last = parts.size() - 1;
            for (size_t k = 1; k <= last; ++k) {
                if (k % 100 == 0 && ui.progress) ui.progress(static_cast<double>(k) / static_cast<double>(last));
                const std::string tag = remove_all(str::lower(parts[k].substr(0, parts[k].find('>'))), " ");
                const std::string lat = attribute(tag, "lat="), lon = attribute(tag, "lon=");
                if (!lat.empty() && !lon.empty()) points.emplace_back(lat, lon);  // a point without both is left out
            }
            if (points.empty()) continue;
            std::string coords;
            float length = 0;
            for (size_t v = 0; v < points.size(); ++v) {
                const std::string point = points[v].first + "," + points[v].second;
                if (v == 0) append_poi(point, start_type, "Start");
                if (v + 1 == points.size()) append_poi(point, finish_type, "Finish");
                if (v > 0)
                    length += static_cast<float>(distance(Module1::val(points[v - 1].first), Module1::val(points[v - 1].second),
                                                          Module1::val(points[v].first), Module1::val(points[v].second), "K"));
                coords += point + kCrlf;
            }
            bool cut = false;
            const std::string type = gpx_type(line_type, &cut);
            if (cut) {
                line_type = type;
                if (ui.type_cut) ui.type_cut(type);
            }
            for (const std::string& block : gpx_polyline(coords, seg_label, type, polygon, override_label, counters))
                append(block);
            const std::string half = checkhalf(points, length);
            if (!half.empty()) append_poi(half, half_type, "half way");
        }
    }
    return done(true);
}

void GpxConverter::append_poi(const std::string& point, const std::string& type,
                              const std::string& name) {
    const std::string text = gpx_point_mp(point, type, name, add_pois, counters);
    if (!text.empty()) append(text);
}

}  // namespace tools
