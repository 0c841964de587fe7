#include "tarnwick/imgid.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unordered_set>

#include "platform/paths.h"
#include "platform/strutil.h"

namespace tarnwick {

int Buffer::dat(long long o) const {
    if (o < 0 || o >= (long long)bytes.size()) return 0;
    return (unsigned char)bytes[size_t(o)];
}

int Buffer::bit2(long long o) const { return dat(o) + 256 * dat(o + 1); }

long long Buffer::bit4(long long o, std::string* error) const {
    if (dat(o + 3) >= 128) {
        if (error) *error = "Overflow";
        return 0;
    }
    return dat(o) + 256LL * dat(o + 1) + 65536LL * dat(o + 2) + 16777216LL * dat(o + 3);
}

namespace {
std::string hex_upper(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%X", v);
    return b;
}
}  // namespace

std::string read_idline(const ByteSource& read, std::vector<std::string>* errors) {
    auto fail = [&](const std::string& e) {
        if (errors) errors->push_back(e);
    };
    Buffer buf{read(0, kHeadBytes)};
    const int e1 = buf.dat(0x61), e2 = buf.dat(0x62);
    // The block size is held in a signed 32-bit number, so larger exponents overflow.
    if (e1 + e2 > 30) {
        fail("Overflow");
        return "";
    }
    const long long block = 1LL << (e1 + e2);
    std::string err;
    long long dir_end = buf.bit4(0x40C, &err);
    if (!err.empty()) fail(err);
    if (dir_end < 2048) dir_end = kDefaultDirEnd;
    // Beyond what was read every byte is 0, so no entry can be found there.
    const long long scan_end = std::min<long long>(dir_end, (long long)buf.bytes.size());
    std::string gmp;
    long long o = 0x600;
    bool mapsource = false, found = false;
    for (; o <= scan_end; o += 256) {
        std::string name;
        for (int i = 1; i <= 11; ++i) name += char(buf.dat(o + i));
        if (gmp.empty() && str::contains(name, "GMP")) gmp = name.substr(0, 8);
        if (str::contains(name, "MAKEGMAPMP") || str::contains(name, "MAPSOURCMP")) {
            mapsource = str::contains(name, "MAPSOURCMP");
            found = true;
            break;
        }
    }
    if (!found) return "";
    const long long mps = buf.bit2(o + 0x20) * block;
    if (mps >= 0x80000000LL) {
        fail("Overflow");
        return "";
    }
    // Only the record is needed, however large the directory end says the read is.
    Buffer rec{read(mps, std::min(dir_end, kMpsBytes))};
    std::string line = hex_upper(rec.bit2(3)) + " " + std::to_string(rec.bit2(5));
    if (mapsource) return line + " " + gmp;
    err.clear();
    const long long map_id = rec.bit4(7, &err);
    if (!err.empty()) fail(err);
    return line + " " + std::to_string(map_id);
}

std::string read_idline_file(const std::string& path, std::vector<std::string>* errors) {
    const std::string p = platform::resolve(path);
    return read_idline(
        [&](long long offset, long long length) -> std::string {
            std::ifstream in(p, std::ios::binary);
            if (!in) {
                if (errors) errors->push_back("File not found: " + path);
                return {};
            }
            in.seekg(offset);
            std::string b(size_t(length), '\0');
            in.read(b.data(), length);
            b.resize(size_t(std::max<std::streamsize>(in.gcount(), 0)));
            return b;
        },
        errors);
}

std::string ftrim(const std::string& path) {
    std::string p = str::replace_all(path, "/", "\\");
    const size_t slash = p.rfind('\\');
    if (slash != std::string::npos) p = p.substr(slash + 1);
    const size_t dot = p.find('.');
    return dot == std::string::npos ? p : p.substr(0, dot);
}

namespace {

// The collected lines of the check, searched for " " + ID + " ". An ID holds
// no blank, so outside a line break it can only stand between two
// neighbouring blanks of one line: those pieces are kept in a set and an ID is
// looked up there. An ID with a line break in it (raw bytes of a damaged
// header) is searched in the text itself, where it may span two lines.
class Collected {
public:
    bool has(const std::string& id) const {
        if (id.find_first_of("\r\n") == std::string::npos) return between_blanks_.count(id) != 0;
        return str::contains(text_, " " + id + " ");
    }
    void add(const std::string& line) {
        for (size_t p = line.find(' '), q; p != std::string::npos; p = q) {
            q = line.find(' ', p + 1);
            if (q == std::string::npos) break;
            between_blanks_.insert(line.substr(p + 1, q - p - 1));
        }
        text_ += line + "\r\n";
    }

private:
    std::string text_;
    std::unordered_set<std::string> between_blanks_;
};

}  // namespace

CheckResult check_ids(const std::vector<std::pair<std::string, std::string>>& files) {
    CheckResult r;
    Collected collected;
    for (const auto& [name, idline] : files) {
        if (idline.empty()) continue;
        const std::vector<std::string> f = str::split(idline, " ");
        const std::string fid = f.size() > 1 ? f[1] : "";
        const std::string mapid = f.size() > 2 ? f[2] : "";
        const bool map_seen = collected.has(mapid);
        const bool fid_seen = collected.has(fid);
        std::string line = idline + " " + name;
        if (map_seen || fid_seen) {
            ++r.conflict_count;
            r.conflicts += map_seen ? "mapid  " + mapid + "  " + name + "\r\n" : "FID  " + fid + "  " + name + "\r\n";
            line = "*" + line;
        }
        collected.add(line);
        r.lines.push_back(line);
    }
    if (r.lines.empty()) return r;
    r.mapids = r.mapfids = ",";
    auto field = [](const std::string& line, size_t i) {
        const std::vector<std::string> f = str::split(line, " ");
        return i < f.size() ? f[i] : std::string();
    };
    for (const std::string& l : r.lines) {
        if (str::starts_with(l, "*")) continue;
        r.mapids += field(l, 2) + ",";
        r.mapfids += field(l, 1) + ",";
    }
    std::vector<std::string> sorted = r.lines;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const std::string& a, const std::string& b) { return field(a, 2) < field(b, 2); });
    for (const std::string& l : sorted) r.sorted += l + "\r\n";
    return r;
}

}  // namespace tarnwick
