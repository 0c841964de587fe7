#pragma once
// Building a form's controls: each named by its control name ("Command1(2)")
// and placed at its twips rectangle.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <type_traits>

#include "platform/vbcontrols.h"

namespace platform {

// The name of element i of a control array: "Name(i)".
inline QString indexed(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

// A control of type T named `name` at the twips rectangle.
template <class T>
T* make(QWidget* parent, const QString& name, double l, double t, double w, double h) {
    T* c = new T(parent);
    c->setObjectName(name);
    tw_set(c, l, t, w, h);
    return c;
}

// The same with a caption: labels show it as plain text; buttons never take
// Enter as their default.
template <class T>
T* make(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h) {
    T* c = make<T>(parent, name, l, t, w, h);
    if constexpr (std::is_base_of_v<QLabel, T>) {
        c->setTextFormat(Qt::PlainText);
        c->setText(caption);
    } else if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLineEdit>) {
        c->setText(caption);
    }
    if constexpr (std::is_base_of_v<QPushButton, T>) c->setAutoDefault(false);
    return c;
}

}  // namespace platform
