#pragma once
// mkgmap's own style folders, taken from its jar once per test program, and
// the real mkgmap's TYP compiler.
#include <gtest/gtest.h>
#include <string>

#include "testutil.h"

namespace stylestest {

// The folder holding mkgmap's "styles" folder, extracted once per test program.
inline std::string jar_styles() {
    static testutil::TempDir dir;
    static std::string styles;
    if (styles.empty()) {
        std::string out;
        const int rc = testutil::run("7zz", {"x", "-y", QString::fromStdString("-o" + dir.path()),
                                             testutil::kMkgmapJar, "styles/*"},
                                     {}, &out);
        if (rc == 0 && testutil::exists(dir.file("styles/default/version"))) styles = dir.file("styles");
        else ADD_FAILURE() << "cannot extract mkgmap's styles: " << out;
    }
    return styles;
}

// Compiles the TYP source `txt` with mkgmap into `folder`; the exit code, with
// mkgmap's output in `log`.
inline int mkgmap_typ(const std::string& txt, const std::string& folder, int family_id, std::string* log) {
    return testutil::run("java", {"-jar", testutil::kMkgmapJar, QString("--family-id=%1").arg(family_id),
                                  QString::fromStdString("--output-dir=" + folder), QString::fromStdString(txt)},
                         QString::fromStdString(folder), log);
}

}  // namespace stylestest
