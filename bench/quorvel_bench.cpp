// quorvel's search through its window: the search of "e" in mkgmap's own
// option reference (made with `java -jar mkgmap.jar --help=options`; skipped
// when Java or mkgmap is missing), then a reference of N and 2N options whose
// help holds the term twice each. Prints the time from the search to the
// marked view (best of three) and, for N and 2N, their ratio.
// BENCH_OPTIONS sets N (the smoke run in ctest uses few).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTextEdit>
#include <cstdio>
#include <gtest/gtest.h>

#include "quorvel/quorvel_window.h"
#include "testutil.h"

namespace {

// The best of three searches for `term` in the reference `path`, in seconds.
double search_seconds(const std::string& path, const QString& term, int* hits_shown = nullptr) {
    quorvel::f1 w;
    w.show();
    w.sortdata(QString::fromStdString(path));
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        w.Text2->setText(term);
        QElapsedTimer t;
        t.start();
        w.Command1_Click();
        QApplication::processEvents();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    if (hits_shown) *hits_shown = int(w.rt1->toPlainText().count(term, Qt::CaseInsensitive));
    return best;
}

std::string options_file(const testutil::TempDir& dir, int n) {
    std::string text = "Options:\n";
    for (int i = 0; i < n; ++i)
        text += "--option-" + std::to_string(i) + "=NUMBER\n    Sets the zoom of level " + std::to_string(i) +
                " and the zoom of the map.\n";
    const std::string path = dir.file("options" + std::to_string(n) + ".txt");
    testutil::write(path, text);
    return path;
}

}  // namespace

TEST(Benchmark, QuorvelSearch) {
    testutil::TempDir dir;
    QProcess java;
    java.setStandardOutputFile(QString::fromStdString(dir.file("options.txt")));
    java.start("java", {"-jar", "/usr/share/mkgmap/mkgmap.jar", "--help=options"});
    // mkgmap prints its reference in a second or two.
    if (java.waitForFinished(30000) && java.exitCode() == 0 && QFile(QString::fromStdString(dir.file("options.txt"))).size() > 0) {
        int hits = 0;
        const double s = search_seconds(dir.file("options.txt"), "e", &hits);
        std::printf("quorvel: search of \"e\" in mkgmap's option reference (%d hits) %.3f s\n", hits, s);
    } else {
        std::printf("quorvel: mkgmap's option reference could not be made (java -jar mkgmap.jar --help=options)\n");
    }
    const int n = qEnvironmentVariableIsSet("BENCH_OPTIONS") ? qEnvironmentVariableIntValue("BENCH_OPTIONS") : 4000;
    const double a = search_seconds(options_file(dir, n), "zoom"), b = search_seconds(options_file(dir, 2 * n), "zoom");
    std::printf("quorvel: search with the term twice in each of %d options %.3f s, %d: %.3f s, ratio %.2f\n", n, a, 2 * n,
                b, a > 0 ? b / a : 0.0);
    std::fflush(stdout);
}
