// quorvel's search through its window: the search of "e" in mkgmap's own
// option reference (made with `java -jar mkgmap.jar --help=options`; skipped
// when Java or mkgmap is missing), then references of generated options whose
// help holds the term twice each. Prints the processor time of the window's
// thread from the search until the window is idle again, the view's layout
// done (best of three), and for each size after the first how much it grew.
// BENCH_OPTIONS sets the numbers of options, comma-separated ("4000,8000"; the
// smoke run in ctest uses few).
#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTextDocument>
#include <QTextEdit>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

#include "quorvel/quorvel_window.h"
#include "testutil.h"

namespace {

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The best of three searches for `term` in the reference `path`, in seconds of
// processor time until the view is laid out whole and no event waits.
double search_seconds(const std::string& path, const QString& term, int* hits_shown = nullptr) {
    quorvel::f1 w;
    w.show();
    w.sortdata(QString::fromStdString(path));
    QApplication::processEvents();
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        w.Text2->setText(term);
        const double start = thread_seconds();
        w.Command1_Click();
        // The view lays its text out a piece at a time on a timer of its
        // layout, between other events: the window is idle again once that
        // layout has no timer left.
        QApplication::processEvents();
        QObject* layout = w.rt1->document()->documentLayout();
        while (!QAbstractEventDispatcher::instance()->registeredTimers(layout).isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        best = std::min(best, thread_seconds() - start);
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
    std::vector<int> sizes;
    for (const QString& s : qEnvironmentVariable("BENCH_OPTIONS", "4000,8000").split(',', Qt::SkipEmptyParts))
        if (s.toInt() > 0) sizes.push_back(s.toInt());
    double before = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        int hits = 0;
        const double s = search_seconds(options_file(dir, sizes[i]), "zoom", &hits);
        EXPECT_EQ(hits, 2 * sizes[i]) << "every hit shown";
        std::printf("quorvel: search with the term twice in each of %d options %.3f s", sizes[i], s);
        if (i > 0) std::printf(", ratio %.2f to %d options", before > 0 ? s / before : 0.0, sizes[i - 1]);
        std::printf("\n");
        std::fflush(stdout);
        before = s;
    }
}
