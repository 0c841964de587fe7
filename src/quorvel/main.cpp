// quorvel: lists and searches mkgmap's option reference.
#include <QApplication>

#include "quorvel/quorvel_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quorvel::f1 w;
    w.show();
    return app.exec();
}
