#pragma once
// Shared set-up of the style and TYP tests: mkgmap's own style folders taken
// from its jar, TYP files compiled by mkgmap, a main window with clean state,
// and a small script that records the arguments it is started with.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "mainwindow/f1.h"
#include "platform/shell.h"
#include "shared/globals.h"
#include "jarstyles.h"
#include "testutil.h"

namespace stylestest {

// Compiles a TYP source with mkgmap into `folder`/`name`.typ and returns its path
// ("" on failure). The source is the one shipped beside the program.
inline std::string compile_typ(const std::string& folder, const std::string& name, int family_id) {
    const std::string src = testutil::read(std::string(CARTOLOOM_SOURCE_DIR) + "/resources/mapnik65001.txt");
    const std::string txt = folder + "/" + name + ".txt";
    if (src.empty() || !testutil::write(txt, src)) return {};
    std::string out;
    mkgmap_typ(txt, folder, family_id, &out);
    const std::string typ = folder + "/" + name + ".typ";
    if (!testutil::exists(typ)) {
        ADD_FAILURE() << "mkgmap made no TYP file: " << out;
        return {};
    }
    return typ;
}

// A shell script that appends its argument count and then each argument, one
// per line, to `out`.
inline bool write_recorder(const std::string& script, const std::string& out) {
    std::string q = out;
    for (size_t i = 0; (i = q.find('\'', i)) != std::string::npos; i += 4) q.replace(i, 1, "'\\''");
    const std::string body = "#!/bin/sh\nout='" + q + "'\nprintf '%s\\n' \"$#\" >> \"$out\"\n" +
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n";
    if (!testutil::write(script, body)) return false;
    return QFile::setPermissions(QString::fromStdString(script),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

inline std::vector<std::string> texts(const QListWidget* list) {
    std::vector<std::string> v;
    for (int i = 0; i < list->count(); ++i) v.push_back(list->item(i)->text().toStdString());
    return v;
}

// The texts of the style-file labels 0 .. style_file_count.
inline std::vector<std::string> labels(const f1& w) {
    std::vector<std::string> v;
    for (int i = 0; i <= g::style_file_count; ++i)
        if (QLabel* l = w.Label18[i]) v.push_back(l->text().toStdString());
    return v;
}

// Every test starts from a clean main window state and records what the shell
// would start instead of starting it (tests that start a real script switch
// the record off).
class StyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g::styles_dir = tmp.file("styles");
        g::app_dir = tmp.path();
        g::system_dir = tmp.file("system");  // where the settings are saved
        QDir().mkpath(QString::fromStdString(g::system_dir));
        g::cur_typ.clear();
        g::style_file_count = 0;
        g::styleeditor_path.clear();
        g::typeditor_path.clear();
        g::pelvrin_exe.clear();
        g::tdbeditor_exe.clear();
        g::doctor_compact = true;
        answers.cancel_settings([this](int tab) {
            ++settings_opened;
            settings_tab_opened = tab;
        });
        platform::shell::record(true);
    }
    void TearDown() override {
        platform::shell::record(false);
    }
    static const std::vector<platform::shell::Call>& started() { return platform::shell::calls(); }

    testutil::TempDir tmp;
    testutil::Answers answers;
    int settings_opened = 0;
    int settings_tab_opened = -1;  // the tab the Settings dialog opened on last
};

}  // namespace stylestest
