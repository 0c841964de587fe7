#pragma once
// Garmin IMG files for the checker's tests: real ones made by mkgmap, and
// MapSource-style ones built byte by byte from the IMG layout.
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

namespace imgfix {

inline void put16(std::string& b, size_t o, int v) {
    if (b.size() < o + 2) b.resize(o + 2, '\0');
    b[o] = char(v & 0xFF);
    b[o + 1] = char((v >> 8) & 0xFF);
}
inline void put32(std::string& b, size_t o, long long v) {
    put16(b, o, int(v & 0xFFFF));
    put16(b, o + 2, int((v >> 16) & 0xFFFF));
}
inline void put_name(std::string& b, size_t o, const std::string& name11) {
    if (b.size() < o + 12) b.resize(o + 12, '\0');
    for (size_t i = 0; i < 11; ++i) b[o + 1 + i] = name11[i];
}

// An IMG with block size 512, directory entries `names` (11 characters each)
// from 0x600, and the MPS record at block 8.
inline std::string crafted(const std::vector<std::string>& names, int product, int family, long long map_id,
                           long long dir_end = 0x1000) {
    std::string b(0x1200, '\0');
    b[0x61] = 9;
    b[0x62] = 0;
    put32(b, 0x40C, dir_end);
    size_t o = 0x600;
    for (const std::string& n : names) {
        put_name(b, o, n);
        if (n.find("MPS") != std::string::npos) put16(b, o + 0x20, 8);
        o += 256;
    }
    const size_t mps = 8 * 512;
    b[mps] = 'L';
    put16(b, mps + 3, product);
    put16(b, mps + 5, family);
    put32(b, mps + 7, map_id);
    return b;
}

// Runs mkgmap on a tiny map and returns the path of its gmapsupp.img.
inline QProcess* start_mkgmap(const QString& dir, int family, int product, const QString& mapname) {
    auto* p = new QProcess;
    p->setWorkingDirectory(dir);
    p->start("java", {"-jar", "/usr/share/mkgmap/mkgmap.jar", "--gmapsupp", "--family-id=" + QString::number(family),
                      "--product-id=" + QString::number(product), "--mapname=" + mapname, "x.osm"});
    return p;
}

inline const char* kTinyOsm =
    "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"test\">\n"
    "<bounds minlat=\"49.0\" minlon=\"8.0\" maxlat=\"49.01\" maxlon=\"8.01\"/>\n"
    "<node id=\"1\" lat=\"49.001\" lon=\"8.001\" version=\"1\"/>\n"
    "<node id=\"2\" lat=\"49.009\" lon=\"8.009\" version=\"1\"/>\n"
    "<way id=\"10\" version=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"highway\" v=\"residential\"/></way>\n"
    "</osm>\n";

}  // namespace imgfix
