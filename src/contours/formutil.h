#pragma once
// What the elevation windows share: controls named and placed in twips, and
// the modal showing that scripted runs drive from their answers.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <type_traits>

#include "platform/dialogs.h"
#include "platform/vbcontrols.h"

namespace contours::form {

inline QString indexed(const char* name, int i) { return QString("%1(%2)").arg(name).arg(i); }

// A control of type T named `name` at the twips rectangle; labels show their
// caption as plain text.
template <class T>
T* make(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h) {
    T* c = new T(parent);
    c->setObjectName(name);
    if constexpr (std::is_same_v<T, QLabel>) {
        c->setTextFormat(Qt::PlainText);
        c->setText(caption);
    } else if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLineEdit>) {
        c->setText(caption);
    }
    if constexpr (std::is_same_v<T, QPushButton>) c->setAutoDefault(false);
    platform::tw_set(c, l, t, w, h);
    return c;
}

// Shows a loaded form modally until it closes (a scripted run acts on it from
// its answers and closes it when they run out); then it is unloaded.
template <class Form>
void run_modal(Form* f) {
    QPointer<Form> self(f);
    auto cancel = [self] {
        if (self) self->close();
    };
    if (!platform::drive_form(f, f->windowTitle().toStdString(), cancel)) f->exec();
    if (self) self->Form_QueryUnload();
}

}  // namespace contours::form
