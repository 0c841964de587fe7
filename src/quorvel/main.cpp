// quorvel: lists and searches mkgmap's option reference.
#include <QApplication>

#include "platform/dialogs.h"
#include "quorvel/quorvel_window.h"
#include "platform/childenv.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::c_numbers();
    platform::set_default_title("quorvel");
    quorvel::f1 w;
    w.show();
    return app.exec();
}
