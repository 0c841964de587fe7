// The map-ID checker on a folder of IMG files: the time of "Check && Save"
// through the window, which should read only the headers of each file.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "../tests/tarnwick/img_fixture.h"
#include "platform/childenv.h"
#include "platform/dialogs.h"
#include "platform/vbcontrols.h"
#include "tarnwick/tarnwick_window.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("CARTOLOOM_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    platform::c_numbers();
    const int n = std::getenv("BENCH_IMGS") ? std::atoi(std::getenv("BENCH_IMGS")) : 1000;
    // Each file is 32 MB long (sparse), as a large device map is; only its
    // header and MPS record should be read.
    const qint64 size = 32LL << 20;
    QTemporaryDir dir;
    for (int i = 0; i < n; ++i) {
        QFile f(dir.filePath(QString("map%1.img").arg(i, 5, 10, QChar('0'))));
        if (!f.open(QIODevice::WriteOnly)) return 1;
        const std::string b = imgfix::crafted({"MAKEGMAPMPS"}, 1, 6000 + i, 13000000 + i);
        f.write(b.data(), qint64(b.size()));
        f.resize(size);
    }
    auto answers = std::make_shared<platform::ScriptedAnswers>(std::vector<std::string>{"OK"});
    platform::set_answerer(answers);
    tarnwick::f1 w;
    w.File1->setPath(dir.path().toStdString());
    QElapsedTimer t;
    t.start();
    w.Command3_Click();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("tarnwick: %d files of %lld MB checked in %.1f ms, %.3f ms per file; %s\n", n, size >> 20, ms,
                ms / n, answers->log.empty() ? "no message" : QString::fromStdString(answers->log.back().text).replace("\r\n", " ").toUtf8().constData());
    return 0;
}
