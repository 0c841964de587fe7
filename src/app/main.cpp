#include "contours/elevation.h"
#include "mainwindow/f1.h"
#include "mainwindow/interfaces.h"
#include "platform/signals.h"
#include "shared/globals.h"
#include "shared/upcoming.h"
#include "tools/starters.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Cartoloom");
    // A SIGTERM during start-up closes the window once start-up is done.
    platform::catch_close_signals();
    contours::install();
    upcoming::set<upcoming::Tools>(std::make_unique<tools::ToolWindows>());
    upcoming::set<upcoming::Languages>(std::make_unique<mainwindow::Languages>());
    upcoming::set<upcoming::PanelCommands>(std::make_unique<mainwindow::PanelCommands>());
    f1 w;
    upcoming::set<upcoming::MapRemoval>(std::make_unique<garmin::MapRemovalCommands>(w));
    if (!w.Form_Load()) return g::app_dir.empty() ? 1 : 0;  // a refused program folder is an error
    platform::close_on_signals(&w);
    w.show();
    // The first activation follows the first showing.
    QTimer::singleShot(0, &w, [&w] {
        if (!w.activated) w.Form_Activate();
    });
    return app.exec();
}
