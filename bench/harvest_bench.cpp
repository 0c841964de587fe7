// The Style Doctor's OSM tag harvest against osmium tags-count on the same
// generated .osm XML file: prints both throughputs and their ratio.
// BENCH_MB sets the file size in MB (default 120).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "doctor/harvest.h"
#include "doctor/osmgen.h"
#include "platform/childenv.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::c_numbers();
    const char* env = std::getenv("BENCH_MB");
    const long long mb = env ? std::atoll(env) : 120;
    QTemporaryDir dir;
    const std::string osm = dir.filePath("bench.osm").toStdString();
    if (!osmgen::write_osm(osm, mb * 1000 * 1000, 1)) {
        std::fprintf(stderr, "cannot write %s\n", osm.c_str());
        return 1;
    }
    const double size_mb = static_cast<double>(QFileInfo(QString::fromStdString(osm)).size()) / 1e6;

    // Best of three rounds each, taken in turn, so that a busy machine
    // disturbs both alike.
    double harvest_s = 1e300, osmium_s = 1e300;
    long long tags = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        styledoc::TagHarvest h;
        std::string error;
        if (!h.harvest_file(osm, {}, &error)) {
            std::fprintf(stderr, "harvest failed: %s\n", error.c_str());
            return 1;
        }
        harvest_s = std::min(harvest_s, t.nsecsElapsed() / 1e9);
        tags = h.tags_seen();

        QProcess osmium;
        t.restart();
        osmium.start("osmium", {"tags-count", "-O", "-o", dir.filePath("counts.txt"), QString::fromStdString(osm)});
        if (!osmium.waitForFinished(-1) || osmium.exitCode() != 0) {
            std::fprintf(stderr, "osmium tags-count failed: %s\n", osmium.readAllStandardError().constData());
            return 1;
        }
        osmium_s = std::min(osmium_s, t.nsecsElapsed() / 1e9);
    }

    const double harvest_rate = size_mb / harvest_s, osmium_rate = size_mb / osmium_s;
    std::printf("file: %.1f MB, %lld tags (best of 3 rounds)\n", size_mb, tags);
    std::printf("harvest %.1f MB/s (%.2f s), osmium tags-count %.1f MB/s (%.2f s), ratio %.2f\n", harvest_rate,
                harvest_s, osmium_rate, osmium_s, harvest_rate / osmium_rate);
    return 0;
}
