#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/textcodec.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Module1 {

std::string hex(unsigned long value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lX", value);
    return buf;
}

std::string zero_pad2(const std::string& value) { return value.size() == 1 ? "0" + value : value; }

std::string read_tdb_header(const std::string& file, int mode) {
    if (file.empty() || !platform::is_file(file)) return {};
    busy_cursor();
    for (int i = 0; i < 3; ++i) do_events();
    QFile f(QString::fromStdString(platform::resolve(file)));
    if (!f.open(QIODevice::ReadOnly)) {
        normal_cursor();
        return {};
    }
    QByteArray head = f.read(500);
    do_events();
    f.close();
    normal_cursor();
    return tdb_header(std::string(head.constData(), static_cast<size_t>(head.size())), mode);
}

namespace {

// The code page the header block names, 0 when it names none. From TDB
// version 4.07 on, the block holds after the family name's NUL 30 bytes and
// then the code page, 4 bytes, low byte first, all within the block's length
// (bytes 1 and 2).
unsigned tdb_code_page(const std::string& b, size_t series_end) {
    const auto byte = [&b](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
    if (b.size() < 9 || (byte(7) | byte(8) << 8) < 407) return 0;
    const size_t block_end = 3 + (byte(1) | byte(2) << 8);
    const size_t family = series_end + 3;  // the series name's NUL, then the product version
    const size_t nul = family <= b.size() ? b.find('\0', family) : std::string::npos;
    if (nul == std::string::npos) return 0;
    const size_t at = nul + 31;
    if (at + 4 > block_end || at + 4 > b.size()) return 0;
    return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
}

}  // namespace

std::string tdb_header(const std::string& b, int mode) {
    bool marker = !b.empty() && static_cast<unsigned char>(b[0]) == 0x50;
    auto byte_hex = [&](size_t i) {
        return i < b.size() ? zero_pad2(hex(static_cast<unsigned char>(b[i]))) : std::string();
    };
    // The series name, decoded from the map's code page.
    auto series = [&](std::string& out) {
        if (b.size() < 9) return false;
        size_t nul = b.find('\0', 9);
        if (nul == std::string::npos) return false;  // no end within the bytes read
        out = str::decode_code_page(b.substr(9, nul - 9), tdb_code_page(b, nul));
        return true;
    };
    std::string name;
    switch (mode) {
        case 1:
            if (!marker || !series(name)) return {};
            return name;
        case 3:
            if (!marker || b.size() < 7) return {};
            return byte_hex(5) + "," + byte_hex(6);
        case 4:
            if (!marker) return b;
            if (!series(name)) return {};
            return name + "\r" + byte_hex(5) + "\r" + byte_hex(6) + "\r" + byte_hex(3) + "\r" + byte_hex(4);
        default:
            return {};
    }
}

namespace {

// Round to the nearest integer, halves to even.
long long round_even(double v) { return static_cast<long long>(std::nearbyint(v)); }

}  // namespace

bool needs_split(const std::string& file) {
    // 64-bit sizes: inputs of 4 GiB and more must not wrap and count as small.
    long long length = platform::file_size(file);
    long long size = round_even(static_cast<double>(length) / 1024.0);
    if (!str::contains(file, ".pbf")) size = round_even(static_cast<double>(size) / 44.0);
    if (g::split_mb < 10) g::split_mb = 17;
    return size > static_cast<long long>(g::split_mb) * 1024;
}

std::string hgt_tile_name(const std::string& latitude, const std::string& longitude) {
    auto degrees = [](const std::string& t, double limit) {
        size_t sep = t.find(',');
        if (sep == std::string::npos) sep = t.find('.');
        std::string head = sep == std::string::npos ? t : t.substr(0, sep);
        // Any text may come in: a value that is no number or lies beyond the
        // globe is held to the cell rows and columns that exist.
        const double v = val(head);
        if (!std::isfinite(v)) return 0;
        return static_cast<int>(std::trunc(std::clamp(v, -limit, limit)));
    };
    std::string ns = val(latitude) < 0 ? "S" : "N";
    std::string ew = val(longitude) < 0 ? "W" : "E";
    int lat = std::abs(degrees(latitude, 90)) + (ns == "S" ? 1 : 0);
    int lon = std::abs(degrees(longitude, 180)) + (ew == "W" ? 1 : 0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d%s%03d.hgt", ns.c_str(), lat, ew.c_str(), lon);
    return buf;
}

std::string mp_img_header() {
    static const char* const kLines[] = {
        "[IMG ID]",     "Codepage=1251",   "LblCoding=9",  "id=31396604",       "Name=Veltrane",
        "Preprocess=F", "TreSize=511",     "TreMargin=0.00000", "RgnLimit=127", "Transparent=Y",
        "POIIndex=Y",   "POINumberFirst=Y", "POIZipFirst=N", "Copyright=PROGRAM", "Levels=6",
        "Level0=24",    "Level1=22",       "Level2=20",    "Level3=18",         "Level4=16",
        "Level5=15",    "Zoom0=0",         "Zoom1=1",      "Zoom2=2",           "Zoom3=3",
        "Zoom4=4",      "Zoom5=5",         "[END-IMG ID]",
    };
    std::string out;
    for (const char* l : kLines) out += std::string(l) + "\r\n";
    return out;
}

}  // namespace Module1
