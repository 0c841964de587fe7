// Runs one batch file in a console, unseen, as the program runs its run.bat, and
// stays until it is killed. The test of programs ending with their starter uses it.
#include "platform/shell.h"

#include <QApplication>
#include <cstdio>
#include "platform/childenv.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::c_numbers();
    if (argc < 3) return 2;
    if (platform::shell_execute("open", argv[1], "", argv[2], 0) != platform::SHELL_OK) return 3;
    std::puts("started");
    std::fflush(stdout);
    return app.exec();
}
