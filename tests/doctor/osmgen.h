/*
 * Writes a synthetic OpenStreetMap XML file of about a requested size, made of random nodes with
 * highway, building, lanes, name and note tags. keys() lists the five tag keys that write_osm can
 * emit. write_osm builds the text in a memory buffer and flushes it to the file each time it
 * passes 1 MiB. Afterwards it closes the root element. The random engine is seeded from the
 * caller, so the same seed and size always give the same file.
 */
#pragma once
// A generated OpenStreetMap XML extract of about a given size: nodes with
// highway, building, lanes, name and note tags (names with blanks, notes with
// www), one tag a line as OSM's own tools write them.
#include <QFile>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace osmgen {

inline std::vector<std::string> keys() { return {"highway", "building", "lanes", "name", "note"}; }

inline bool write_osm(const std::string& path, long long bytes, unsigned seed) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) return false;
    std::mt19937 rng(seed);
    static const char* const highway[] = {"residential", "primary", "secondary", "track", "path", "service",
                                          "footway", "cycleway", "motorway_link", "bus_stop"};
    std::string buf = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"cartoloom-test\">\n";
    char line[256];
    long long written = 0;
    // The loop stops once the flushed bytes plus the buffered bytes reach the requested size, so
    // the file can overrun it by one node and the closing tag. A size no larger than the header
    // gives a file with no nodes.
    for (long id = 1; written + static_cast<long long>(buf.size()) < bytes; ++id) {
        std::snprintf(line, sizeof line, " <node id=\"%ld\" version=\"1\" lat=\"%.7f\" lon=\"%.7f\">\n", id,
                      47 + (rng() % 100000) / 1e5, 8 + (rng() % 100000) / 1e5);
        buf += line;
        // kind 0 writes highway only, kind 1 writes building and lanes, kind 2 writes name and
        // note, and kind 3 writes highway, building and lanes.
        const unsigned kind = rng() % 4;
        if (kind == 0 || kind == 3) {
            // The value joins a base type and a number below 50, for example "residential_17".
            std::snprintf(line, sizeof line, "  <tag k=\"highway\" v=\"%s_%u\"/>\n", highway[rng() % 10], rng() % 50);
            buf += line;
        }
        if (kind == 1 || kind == 3) {
            std::snprintf(line, sizeof line, "  <tag k=\"building\" v=\"b%u\"/>\n", rng() % 300);
            buf += line;
            std::snprintf(line, sizeof line, "  <tag k=\"lanes\" v=\"%u\"/>\n", 1 + rng() % 4);
            buf += line;
        }
        if (kind == 2) {
            std::snprintf(line, sizeof line, "  <tag k=\"name\" v=\"Street %u\"/>\n  <tag k=\"note\" v=\"see www.x%u.org\"/>\n",
                          rng() % 1000, rng() % 10);
            buf += line;
        }
        buf += " </node>\n";
        // Flushing past 1 MiB keeps memory bounded for large sizes, and written then advances the
        // loop condition.
        if (buf.size() > (1 << 20)) {
            written += f.write(buf.data(), static_cast<qint64>(buf.size()));
            buf.clear();
        }
    }
    buf += "</osm>\n";
    written += f.write(buf.data(), static_cast<qint64>(buf.size()));
    // The result reflects only the file's error state. The byte count serves only as the loop
    // bound.
    return f.error() == QFile::NoError;
}

}  // namespace osmgen
