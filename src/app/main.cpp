/*
 * Creates the application, starts the program and runs its event loop; a start that yields no
 * window returns the start's exit code.
 */
#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/childenv.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::c_numbers();
    QApplication::setApplicationName("Cartoloom");
    const mainwindow::Started program = mainwindow::start_program();
    if (!program.window) return program.exit_code;
    return app.exec();
}
