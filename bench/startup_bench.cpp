// How long the program takes from its start to the main window shown, on the
// offscreen platform. Each round is a fresh process in a fresh program folder:
// the first start (no settings file) and a start that reads a settings file.
// Run: build/bench/startup_bench [rounds]
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/childenv.h"

namespace {

// One start, as the program's main does it, up to the window shown (the
// first activation that follows is not counted).
int one_start(QElapsedTimer& since_main) {
    int argc = 1;
    char name[] = "cartoloom";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::c_numbers();
    QApplication::setApplicationName("Cartoloom");
    const mainwindow::Started program = mainwindow::start_program(mainwindow::FirstActivation::held);
    if (!program.window) return 1;
    f1& w = *program.window;
    if (!QTest::qWaitForWindowExposed(&w, 10000)) return 1;
    std::printf("shown %lld\n", static_cast<long long>(since_main.nsecsElapsed() / 1000));
    std::fflush(stdout);
    w.close();
    return 0;
}

struct Figures {
    std::vector<double> from_exec, from_main;  // milliseconds
};

// A loopback address nothing listens on: the update check is refused at once.
QString closed_update_url() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return "http://127.0.0.1:" + QString::number(probe.serverPort()) + "/ctlu6";
}

void run_round(const QString& self, const QString& home, Figures& f) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* d : {"home", "appdata", "programdata"}) QDir(home).mkpath(d);
    env.insert("CARTOLOOM_HOME", home + "/prog");
    env.insert("HOME", home + "/home");
    env.insert("APPDATA", home + "/appdata");
    env.insert("PROGRAMDATA", home + "/programdata");
    env.insert("CARTOLOOM_REGISTRY", home + "/registry.reg");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CARTOLOOM_UPDATE_URL", closed_update_url());
    env.insert("CARTOLOOM_TESTING", "1");  // boxes answer at once
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(self, {"--once"});
    while (p.waitForReadyRead(30000)) {
        const QByteArray line = p.readLine();
        if (line.startsWith("shown ")) {
            f.from_exec.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            f.from_main.push_back(line.mid(6).trimmed().toDouble() / 1000.0);
            break;
        }
    }
    p.waitForFinished(30000);
}

void report(const char* what, std::vector<double> v) {
    if (v.empty()) {
        std::printf("%-40s no result\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("%-40s median %7.1f ms   min %7.1f ms   max %7.1f ms   (%zu runs)\n", what, v[v.size() / 2],
                v.front(), v.back(), v.size());
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer since_main;
    since_main.start();
    if (argc > 1 && std::string(argv[1]) == "--once") return one_start(since_main);

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QCoreApplication app(argc, argv);
    platform::c_numbers();
    const QString self = QCoreApplication::applicationFilePath();
    Figures first, again;
    for (int i = 0; i < rounds; ++i) {
        QTemporaryDir dir;
        run_round(self, dir.path(), first);  // empty program folder: first start
        run_round(self, dir.path(), again);  // the settings file of the first start is read
    }
    std::printf("Start to main window shown (offscreen platform):\n");
    report("first start, from exec:", first.from_exec);
    report("first start, from main():", first.from_main);
    report("with a settings file, from exec:", again.from_exec);
    report("with a settings file, from main():", again.from_main);
    return 0;
}
