#pragma once
// A new user's first start of the program in the current program folder: the
// Settings dialog that a missing mkgmap opens gets the two jars, every box is
// answered Yes except the offer to start BaseCamp, and the essential-software
// window is closed.
#include <memory>
#include <optional>
#include <string>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/dialogs.h"
#include "platform/strutil.h"
#include "testutil.h"

namespace testutil {

inline std::vector<std::string> first_start_answers() {
    return {"Text1(4)=" + std::string(kMkgmapJar), "Text1(5)=" + std::string(kSplitterJar), "Apply"};
}

// Starts the main window; null when its start failed.
inline std::unique_ptr<f1> first_start(Answers& answers) {
    answers->rule = [](platform::DialogKind kind, const std::string& title,
                       const std::string& text) -> std::optional<std::string> {
        if (kind == platform::DialogKind::Form && title == "downloads") return "Command1";
        if (kind != platform::DialogKind::Message) return std::nullopt;
        if (str::contains(text, "Launch")) return "No";
        return "Yes";
    };
    return mainwindow::start_program(mainwindow::FirstActivation::now).window;
}

}  // namespace testutil
