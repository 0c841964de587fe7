#include "mainwindow/f1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Cartoloom");
    f1 w;
    if (!w.Form_Load()) return 1;
    w.show();
    return app.exec();
}
