#pragma once
// A main window started in a fresh program folder as the program starts it,
// short of its first activation, with the shell recording.
#include <QAction>
#include <gtest/gtest.h>
#include <memory>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "mainwindow/small_windows.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "settings/settings_file.h"
#include "shared/globals.h"
#include "testutil.h"

struct StartedWindow : ::testing::Test {
    testutil::TempDir home;
    testutil::ScopedEnv store{"CARTOLOOM_REGISTRY", home.file("registry.reg")};
    QByteArray old_home = qgetenv("CARTOLOOM_HOME");
    std::unique_ptr<testutil::Answers> answers;
    std::unique_ptr<f1> w;

    void SetUp() override {
        qputenv("CARTOLOOM_HOME", QByteArray::fromStdString(home.path()));
        settings::reset_variables();
        platform::shell::record(true);
    }
    void TearDown() override {
        w.reset();
        if (splash_loaded()) delete splash_window();
        answers.reset();
        platform::shell::record(false);
        qputenv("CARTOLOOM_HOME", old_home);
        settings::reset_variables();
    }
    std::string file(const std::string& name) const { return home.file(name); }
    // Starts the program; every box from now on is answered from `replies` and logged.
    bool start(std::vector<std::string> replies = {}) {
        answers = std::make_unique<testutil::Answers>(std::move(replies));
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        return w != nullptr;
    }
    testutil::Answers& boxes() { return *answers; }
    QAction* action(const char* name) const { return w->findChild<QAction*>(name); }
    // Registers families (family name, product name) in the registry stand-in,
    // each with its TDB file, and reads them into the installed-maps lists.
    void register_families(const std::vector<std::pair<std::string, std::string>>& products) {
        std::string reg = "REGEDIT4\r\n\r\n";
        for (const auto& [family, product] : products) {
            const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\" + family;
            const std::string tdb = file("maps/" + family + "/" + family + ".tdb");
            std::string bytes(500, '\0');
            bytes[0] = 'P';
            bytes[3] = 1;
            bytes[5] = 12;
            bytes.replace(9, product.size(), product);
            testutil::write(tdb, bytes);
            reg += key + "]\r\n\"ID\"=hex:0c,00\r\n" + key + "\\1]\r\n\"TDB\"=\"" + tdb + "\"\r\n";
        }
        std::string error;
        ASSERT_TRUE(platform::registry::import_text(reg, &error)) << error;
        w->installed.get_regvals("");
    }
};
