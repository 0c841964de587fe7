#pragma once
// What the elevation windows share: controls named and placed in twips, the
// modal showing that scripted runs drive from their answers, and the file test.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <type_traits>

#include "platform/dialogs.h"
#include "platform/formkit.h"
#include "platform/vbcontrols.h"
#include "shared/module1.h"

namespace contours::form {

using platform::indexed;
using platform::make;

// A file matching `path` exists (case-blind; wildcards in the name).
inline bool exists_file(const std::string& path) { return !path.empty() && !Module1::dir_safe(path, 0).empty(); }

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
