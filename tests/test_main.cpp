// Every test program runs on Qt's offscreen platform with its own temporary
// program folder, registry store, home and known folders, so no test reads or
// changes the user's own files.
#include <QApplication>
#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/childenv.h"
#include "sandbox.h"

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
    sandbox_env(r);

    QApplication app(argc, argv);
    platform::c_numbers();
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
