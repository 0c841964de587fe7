// tarnwick: checks the Garmin IMG files of a folder for repeated map and family IDs.
#include <QApplication>

#include "platform/dialogs.h"
#include "tarnwick/tarnwick_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::set_default_title("tarnwick");
    tarnwick::f1 w;
    w.show();
    return app.exec();
}
