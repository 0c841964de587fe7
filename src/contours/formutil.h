#pragma once
// What the elevation windows share: controls named and placed in twips, the
// modal showing that scripted runs drive from their answers, and the file test.
#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <atomic>
#include <string>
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

// A token of one run, apart from every other run of this program: names of
// the files the run writes for itself.
inline std::string run_token() {
    static std::atomic<int> runs{0};
    return std::to_string(QDateTime::currentMSecsSinceEpoch()) + "-" + std::to_string(++runs);
}

// The file dialog offering the programs of a folder (Linux programs have no
// extension) under the name `what`, and all files; the chosen path keeps its case.
inline std::string pick_program(QWidget* owner, const std::string& what, const std::string& start) {
    return Module1::file_dialog(0, owner, start, "",
                                platform::file_filter({{what, platform::kProgramsPattern}, {"All Files", "*"}}));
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
