#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/dialogs.h"
#include "platform/signals.h"
#include "shared/globals.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Cartoloom");
    // A SIGTERM during start-up closes the window once start-up is done.
    platform::catch_close_signals();
    const std::unique_ptr<f1> program = mainwindow::make_program();
    f1& w = *program;
    if (!w.Form_Load()) return g::app_dir.empty() ? 1 : 0;  // a refused program folder is an error
    platform::close_on_signals(&w);
    w.show();
    // The first activation follows the first showing.
    QTimer::singleShot(0, &w, [&w] {
        if (!w.activated) w.Form_Activate();
        platform::note_scripted("Cartoloom ready");
    });
    return app.exec();
}
