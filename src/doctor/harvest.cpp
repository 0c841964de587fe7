#include "doctor/harvest.h"

#include <QFile>
#include <algorithm>
#include <cstring>

#include "platform/strutil.h"
#include "shared/module1.h"

namespace styledoc {

namespace {

// The slots' names in the category list. The test words are in first_slot.
const char* const kSlotNames[] = {
    "Landuse", "Amenity", "Tourism", "Railway", "Highway", "Natural", "Place", "Barrier", "Incline", "Man Mader",
    nullptr,   "Waterway", "Shop", ":", "Leisure", "Aeroway", "Military", "Historic", "Denonination Religion", "Sport",
};

// Whether the line holds one of the noise words phone, email, note, FIXME,
// fixme, postal, name, ref, created, source, layer, foot, horse, is_in, exit
// or operator; one pass, comparing only the words that begin with each letter.
bool has_noise(std::string_view line) {
    auto at = [&line](size_t i, std::string_view word) {
        return i + word.size() <= line.size() && std::memcmp(line.data() + i, word.data(), word.size()) == 0;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        switch (line[i]) {
            case 'p': if (at(i, "phone") || at(i, "postal")) return true; break;
            case 'e': if (at(i, "email") || at(i, "exit")) return true; break;
            case 'n': if (at(i, "note") || at(i, "name")) return true; break;
            case 'F': if (at(i, "FIXME")) return true; break;
            case 'f': if (at(i, "fixme") || at(i, "foot")) return true; break;
            case 'r': if (at(i, "ref")) return true; break;
            case 'c': if (at(i, "created")) return true; break;
            case 's': if (at(i, "source")) return true; break;
            case 'l': if (at(i, "layer")) return true; break;
            case 'h': if (at(i, "horse")) return true; break;
            case 'i': if (at(i, "is_in")) return true; break;
            case 'o': if (at(i, "operator")) return true; break;
            default: break;
        }
    }
    return false;
}

bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

constexpr std::string_view kTag = "<tag";

// `v` without its double quotes and "/>"s, into `out`.
void plain_value(std::string_view v, std::string& out) {
    out.clear();
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '"') continue;
        if (v[i] == '/' && i + 1 < v.size() && v[i + 1] == '>') {
            ++i;
            continue;
        }
        out += v[i];
    }
}

// The slot of the first test word, in slot order, that the line holds; -1
// for none. One pass over the line: at each character only the words that
// begin with it are compared.
int first_slot(std::string_view line) {
    uint32_t found = 0;
    // The second letter first: most places hold no word at all.
    auto at = [&line](size_t i, std::string_view word) {
        return i + word.size() <= line.size() && line[i + 1] == word[1] &&
               std::memcmp(line.data() + i, word.data(), word.size()) == 0;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        switch (line[i]) {
            case 'l':
                if (at(i, "landuse")) found |= 1u << 0;
                else if (at(i, "leisure")) found |= 1u << 14;
                break;
            case 'a':
                if (at(i, "amenity")) found |= 1u << 1;
                else if (at(i, "aeroway")) found |= 1u << 15;
                break;
            case 't': if (at(i, "tourism")) found |= 1u << 2; break;
            case 'r':
                if (at(i, "railway")) found |= 1u << 3;
                else if (at(i, "religion")) found |= 1u << 18;
                break;
            case 'h':
                if (at(i, "highway")) found |= 1u << 4;
                else if (at(i, "historic")) found |= 1u << 17;
                break;
            case 'n': if (at(i, "natural")) found |= 1u << 5; break;
            case 'p': if (at(i, "place")) found |= 1u << 6; break;
            case 'b': if (at(i, "barrier")) found |= 1u << 7; break;
            case 'i': if (at(i, "incline")) found |= 1u << 8; break;
            case 'm':
                if (at(i, "man_made")) found |= 1u << 9;
                else if (at(i, "military")) found |= 1u << 16;
                break;
            case 'w': if (at(i, "waterway")) found |= 1u << 11; break;
            case 's':
                if (at(i, "shop")) found |= 1u << 12;
                else if (at(i, "sport")) found |= 1u << 19;
                break;
            case ':': found |= 1u << 13; break;  // a one-letter word
            case 'd': if (at(i, "denomination")) found |= 1u << 18; break;
            default: break;
        }
    }
    if (!found) return -1;
    int slot = 0;
    while (!(found & (1u << slot))) ++slot;
    return slot;
}

bool has_www(std::string_view s) {
    for (size_t i = 0; i + 3 <= s.size(); ++i)
        if (str::ascii_lower(s[i]) == 'w' && str::ascii_lower(s[i + 1]) == 'w' && str::ascii_lower(s[i + 2]) == 'w') return true;
    return false;
}

}  // namespace

std::string slot_name(int slot) {
    if (slot < 0 || slot >= static_cast<int>(std::size(kSlotNames)) || !kSlotNames[slot]) return {};
    return kSlotNames[slot];
}

void TagHarvest::keep(std::string_view item, Set& seen, std::vector<std::string>& list) {
    const size_t hash = std::hash<std::string_view>{}(item);
    const auto [from, to] = seen.equal_range(hash);
    for (auto it = from; it != to; ++it)
        if (list[it->second] == item) return;
    seen.emplace(hash, list.size());
    list.emplace_back(item);
}

void TagHarvest::scan_line(std::string_view line) {
    if (!has(line, kTag)) return;
    if (line.find('&') != std::string_view::npos) {
        // Entities: every "&" reads as "_".
        std::string copy(line);
        std::replace(copy.begin(), copy.end(), '&', '_');
        return scan_tag(copy);
    }
    scan_tag(line);
}

void TagHarvest::scan_tag(std::string_view line) {
    ++tags_;
    const size_t v = line.find("v=");
    if (v == std::string_view::npos) return;
    const std::string_view value = line.substr(std::min(line.size(), v + 3));
    if (has(value, " ") || has_www(value)) return;
    const int slot = first_slot(line);
    if (slot >= 0) {
        const size_t s = static_cast<size_t>(slot);
        if (slot == 13) {
            // The key: between k=" and the quote and blank before v=.
            const std::string_view head = line.substr(0, v >= 2 ? v - 2 : 0);
            const size_t k = head.find("k=");
            keep(k == std::string_view::npos ? std::string_view() : head.substr(std::min(head.size(), k + 3)), seen_[s],
                 lists_[s]);
        } else {
            plain_value(value, work_);
            keep(work_, seen_[s], lists_[s]);
        }
        return;
    }
    if (has_noise(line)) return;
    // key=value: the text after the line's first "=" without quotes and
    // blanks, "v=" read as "=" and "/>" dropped.
    const std::string_view rest = line.substr(line.find('=') + 1);
    work_.clear();
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"' || c == ' ') continue;
        if (c == 'v' && i + 1 < rest.size() && rest[i + 1] == '=' ) continue;  // the "=" follows
        if (c == '/' && i + 1 < rest.size() && rest[i + 1] == '>') {
            ++i;
            continue;
        }
        work_ += c;
    }
    // A value that is a number above 0 stands for its key alone.
    if (const size_t e = work_.find('='); e != std::string::npos && e + 1 < work_.size()) {
        const char c = work_[e + 1];
        if (((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '&') && Module1::val(work_.substr(e + 1)) > 0)
            work_.resize(e + 1);
    }
    keep(work_, others_seen_, others_);
}

void TagHarvest::feed(const std::string& piece) { feed_bytes(piece.data(), piece.size()); }

void TagHarvest::feed_bytes(const char* data, size_t size) {
    const std::string_view text(data, size);
    size_t start = 0;
    if (skipping_) {
        // The rest of a "line" longer than a piece, up to its end.
        const size_t lf = text.find('\n');
        if (lf == std::string_view::npos) return;
        skipping_ = false;
        start = lf + 1;
    } else if (!carry_.empty()) {
        const size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            carry_.append(text);
            // A "line" longer than a piece is no tag line of OSM's; it is not
            // kept whole: its start is scanned, as a line cut at the end of a
            // piece is, and the rest is passed over, as the first line of a
            // piece is.
            if (carry_.size() > static_cast<size_t>(kPieceSize)) {
                scan_line(carry_);
                carry_.clear();
                skipping_ = true;
            }
            return;
        }
        carry_.append(text.substr(0, lf));
        if (!carry_.empty() && carry_.back() == '\r') carry_.pop_back();
        scan_line(carry_);
        carry_.clear();
        start = lf + 1;
    }
    // Only lines holding "<tag" are looked at: find those, then their line ends.
    size_t pos = start;
    for (;;) {
        const void* lt = pos < size ? std::memchr(data + pos, '<', size - pos) : nullptr;
        if (!lt) break;
        const size_t p = static_cast<size_t>(static_cast<const char*>(lt) - data);
        if (p + 4 > size || data[p + 1] != 't' || data[p + 2] != 'a' || data[p + 3] != 'g') {
            pos = p + 1;
            continue;
        }
        const void* end = std::memchr(data + p, '\n', size - p);
        if (!end) break;
        const size_t lf = static_cast<size_t>(static_cast<const char*>(end) - data);
        size_t from = p;
        while (from > start && data[from - 1] != '\n') --from;
        std::string_view line = text.substr(from, lf - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        scan_line(line);
        start = pos = lf + 1;
    }
    const size_t last = text.rfind('\n');
    if (last != std::string_view::npos && last + 1 > start) start = last + 1;
    carry_.assign(text.substr(start));
}

void TagHarvest::finish() {
    if (!carry_.empty() && carry_.back() == '\r') carry_.pop_back();
    if (!carry_.empty()) scan_line(carry_);
    carry_.clear();
    skipping_ = false;
}

bool TagHarvest::harvest_file(const std::string& path,
                              const std::function<bool(int64_t, int64_t)>& before_piece, std::string* error) {
    QFile f(QString::fromStdString(path));
    if (path.empty() || !f.open(QIODevice::ReadOnly)) {
        if (error) *error = path + " doesn't exist";
        return false;
    }
    const int64_t count = std::max<int64_t>(1, f.size() / kPieceSize);
    const qint64 length = f.size();
    std::string piece;
    // Piece k: mapped when the system allows it (no copy), else read.
    auto scan_piece = [&](qint64 offset) -> qint64 {
        const qint64 n = std::min<qint64>(kPieceSize, length - offset);
        if (n <= 0) return 0;
        if (uchar* map = f.map(offset, n)) {
            feed_bytes(reinterpret_cast<const char*>(map), static_cast<size_t>(n));
            f.unmap(map);
            return n;
        }
        piece.resize(static_cast<size_t>(kPieceSize));
        if (!f.seek(offset)) return -1;
        const qint64 got = f.read(piece.data(), n);
        if (got > 0) feed_bytes(piece.data(), static_cast<size_t>(got));
        return got;
    };
    qint64 offset = 0;
    for (int64_t k = 0; k <= count; ++k) {
        if (before_piece && !before_piece(k, count)) {
            carry_.clear();  // a line cut by the stop is not scanned
            skipping_ = false;
            return true;
        }
        const qint64 n = scan_piece(offset);
        if (n < 0) {
            if (error) *error = f.errorString().toStdString();
            finish();
            return false;
        }
        offset += n;
    }
    // Pieces beyond the count (a count cut at 32 bits' worth) are read to the end.
    while (offset < length) {
        const qint64 n = scan_piece(offset);
        if (n <= 0) break;
        offset += n;
    }
    finish();
    return true;
}

std::vector<std::string> TagHarvest::tag_list_lines() const {
    std::vector<std::string> lines;
    std::string pending;
    for (const std::string& item : others_) {
        pending += item + ",";
        if (pending.size() > 1000) {
            lines.push_back(pending);
            pending.clear();
        }
    }
    lines.push_back(pending);
    return lines;
}

std::vector<std::string> TagHarvest::category_lines() const {
    std::vector<std::string> lines;
    for (int slot = 0; slot < kSlots; ++slot) {
        const auto& list = lists_[static_cast<size_t>(slot)];
        if (list.empty()) continue;
        lines.push_back("xxx " + slot_name(slot) + " xxx");
        std::string text;
        for (const std::string& item : list) text += item + ",";
        lines.push_back(text);
    }
    return lines;
}

std::string TagHarvest::unused(const std::vector<const std::string*>& texts) const {
    std::string result;
    for (const auto& list : lists_)
        for (const std::string& item : list) {
            if (item.empty()) continue;
            const bool used = std::any_of(texts.begin(), texts.end(),
                                          [&item](const std::string* t) { return t && t->find(item) != std::string::npos; });
            if (!used) result += item + ",";
        }
    return result;
}

}  // namespace styledoc
