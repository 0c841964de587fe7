// tarnwick: checks the Garmin IMG files of a folder for repeated map and family IDs.
#include <QApplication>

#include "platform/dialogs.h"
#include "tarnwick/tarnwick_window.h"
#include "platform/childenv.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::c_numbers();
    platform::set_default_title("tarnwick");
    tarnwick::f1 w;
    w.show();
    return app.exec();
}
