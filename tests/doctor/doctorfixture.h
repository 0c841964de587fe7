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
#include "styles/stylefixture.h"
#include "testutil.h"

namespace doctortest {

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
        w.Text4[0]->setText("default");
        platform::shell::record(true);
    }
    void TearDown() override {
        platform::shell::record(false);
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
