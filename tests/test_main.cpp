// Every test program runs on Qt's offscreen platform with its own temporary
// program folder, registry store, home and known folders, so no test reads or
// changes the user's own files.
#include <QApplication>
#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#ifdef CARTOLOOM_WINDOW_TESTS
#include "shared/state.h"

// Each window test starts from the program state a new process has.
class ResetProgramState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { program_state::reset(); }
};
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CARTOLOOM_TESTING", "1");
    QTemporaryDir root(QDir::tempPath() + "/cartoloom-test-XXXXXX");
    root.setAutoRemove(std::getenv("CARTOLOOM_KEEP_TEST_DIRS") == nullptr);
    const QString r = root.path();
    for (const char* sub : {"home", "prog", "appdata", "programdata", "config", "data"}) QDir(r).mkpath(sub);
    qputenv("HOME", (r + "/home").toUtf8());
    qputenv("CARTOLOOM_HOME", (r + "/prog").toUtf8());
    qputenv("CARTOLOOM_REGISTRY", (r + "/config/registry.reg").toUtf8());
    qputenv("APPDATA", (r + "/appdata").toUtf8());
    qputenv("PROGRAMDATA", (r + "/programdata").toUtf8());
    qputenv("XDG_CONFIG_HOME", (r + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (r + "/data").toUtf8());
    qunsetenv("CARTOLOOM_ANSWERS");

    QApplication app(argc, argv);
    {
        // The update check of start-up never leaves the machine: a loopback port
        // that nothing listens on (taken from the system, then let go).
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        qputenv("CARTOLOOM_UPDATE_URL", "http://127.0.0.1:" + QByteArray::number(probe.serverPort()) + "/ctlu6");
    }
    ::testing::InitGoogleTest(&argc, argv);
#ifdef CARTOLOOM_WINDOW_TESTS
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetProgramState);
#endif
    return RUN_ALL_TESTS();
}
