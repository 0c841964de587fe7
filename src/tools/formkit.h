#pragma once
// What the tool windows share: controls placed in twips (platform::make),
// the Close caption and one instance per window.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QString>

#include "platform/formkit.h"
#include "platform/vbcontrols.h"
#include "platform/windows.h"
#include "shared/languages.h"

namespace tools::kit {

using platform::indexed;
using platform::make;

// The Close buttons' caption in the current language.
inline QString close_word() { return QString::fromStdString(lang::close_word()); }

// The one instance of a window, made on first use with the main window as parent.
template <class T>
T* single() {
    static QPointer<T> one;
    if (!one) one = new T(platform::windows::main_window());
    return one;
}

}  // namespace tools::kit
