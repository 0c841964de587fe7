#pragma once
// A main window and its Style Doctor launcher, the styles from mkgmap's jar and
// program folders below a temporary folder.
#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "doctor/doctor_form.h"
#include "mainwindow/f1.h"
#include "platform/shell.h"
#include "shared/globals.h"
#include "shared/upcoming.h"
#include "styles/stylefixture.h"
#include "testutil.h"

namespace doctortest {

// The style panel's tool strip still opens the Style Doctor through the shared
// interface: it reaches the window's launcher.
struct PanelDoctor : upcoming::Doctor {
    styledoc::DoctorCalls& to;
    explicit PanelDoctor(styledoc::DoctorCalls& t) : to(t) {}
    void mdoctor_Click() override { to.mdoctor_Click(); }
    bool doctor_visible() override { return to.doctor_visible(); }
};

class DoctorFixture : public ::testing::Test {
protected:
    // Program folders, the style "default" chosen and `typ` as the current TYP file.
    void prepare(const std::string& typ) {
        g::app_dir = tmp.path();
        g::temp_dir = tmp.file("temp");
        g::system_dir = tmp.file("system");
        QDir().mkpath(QString::fromStdString(g::temp_dir));
        g::styles_dir = stylestest::jar_styles();
        g::cur_typ = typ;
        launcher = dynamic_cast<DoctorLauncher*>(w.doctorcalls.get());
        ASSERT_NE(launcher, nullptr);
        upcoming::set<upcoming::Doctor>(std::make_unique<PanelDoctor>(*launcher));
        w.Text4[0]->setText("default");
        platform::shell::record(true);
    }
    void TearDown() override {
        platform::shell::record(false);
        upcoming::set<upcoming::Doctor>(nullptr);
        if (launcher) delete launcher->window();
    }
    static std::vector<std::string> rows(doctor* d) { return stylestest::texts(d->List4); }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    testutil::TempDir tmp;
    testutil::Answers answers;
    f1 w;
    DoctorLauncher* launcher = nullptr;
};

}  // namespace doctortest
