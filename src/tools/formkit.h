#pragma once
// Building the tool windows' controls at their twips positions.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QString>

#include "platform/formkit.h"
#include "platform/vbcontrols.h"
#include "platform/windows.h"
#include "shared/globals.h"

namespace tools::kit {

using platform::make;

inline QLabel* label(QWidget* p, const QString& name, const QString& text, double l, double t, double w, double h) {
    QLabel* x = make<QLabel>(p, name, l, t, w, h);
    x->setTextFormat(Qt::PlainText);
    x->setText(text);
    return x;
}

inline QPushButton* button(QWidget* p, const QString& name, const QString& text, double l, double t, double w, double h) {
    QPushButton* b = make<QPushButton>(p, name, l, t, w, h);
    b->setText(text);
    b->setAutoDefault(false);
    return b;
}

using platform::indexed;

// Word 1 of the language's command words, "Close" by default.
inline QString close_word() {
    return QString::fromStdString(g::lang_words[1].empty() ? std::string("Close") : g::lang_words[1]);
}

// The one instance of a window, made on first use with the main window as parent.
template <class T>
T* single() {
    static QPointer<T> one;
    if (!one) one = new T(platform::windows::main_window());
    return one;
}

}  // namespace tools::kit
