#pragma once
// What the tool windows share: controls placed in twips (platform::make),
// the Close caption and one instance per window.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <utility>

#include "platform/formkit.h"
#include "platform/vbcontrols.h"
#include "shared/languages.h"

namespace tools::kit {

using platform::indexed;
using platform::make;

// The Close buttons' caption in the current language.
inline QString close_word() { return QString::fromStdString(lang::close_word()); }

// The one instance of a window, made on first use from `args` (its parent first).
template <class T, class... Args>
T* single(Args&&... args) {
    static QPointer<T> one;
    if (!one) one = new T(std::forward<Args>(args)...);
    return one;
}

}  // namespace tools::kit
