#include "mainwindow/program.h"

#include <QTimer>

#include "mainwindow/f1.h"
#include "platform/dialogs.h"
#include "platform/signals.h"
#include "shared/globals.h"

namespace mainwindow {

namespace {

void first_activation(f1& w) {
    if (!w.activated) w.Form_Activate();
    platform::note_scripted("Cartoloom ready");
}

}  // namespace

Started start_program(FirstActivation first) {
    // A SIGTERM during start-up closes the window once start-up is done.
    platform::catch_close_signals();
    Started started;
    started.window = std::make_unique<f1>();
    f1& w = *started.window;
    if (!w.Form_Load()) {
        started.window.reset();
        platform::release_close_signals();
        started.exit_code = g::app_dir.empty() ? 1 : 0;  // a refused program folder is an error
        return started;
    }
    platform::close_on_signals(&w);
    w.show();
    // The first activation follows the first showing.
    switch (first) {
        case FirstActivation::queued:
            QTimer::singleShot(0, &w, [&w] { first_activation(w); });
            break;
        case FirstActivation::now:
            first_activation(w);
            break;
        case FirstActivation::held:
            break;
    }
    return started;
}

}  // namespace mainwindow
