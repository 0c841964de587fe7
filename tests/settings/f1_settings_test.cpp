// The main window's controls and fields through f1.savedata and f1.loaddata.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/vbcontrols.h"
#include "settings/settings_file.h"
#include "shared/globals.h"
#include "testutil.h"

namespace {

TEST(F1Settings, ControlsAndFieldsComeBackThroughTheFile) {
    // A temporary home named through CARTOLOOM_HOME keeps the program's files out of the real one;
    // the old value is restored at the end.
    testutil::TempDir home;
    const QByteArray old_home = qgetenv("CARTOLOOM_HOME");
    qputenv("CARTOLOOM_HOME", QByteArray::fromStdString(home.path()));
    // reset_variables runs before starting and again at the end, so the settings variables start
    // and finish in their reset state.
    settings::reset_variables();
    auto a = mainwindow::start_program(mainwindow::FirstActivation::held).window;
    ASSERT_TRUE(a);
    // Each box with the value it should have after the round trip; Check4 takes 2, a third state
    // beside 0 and 1.
    const std::pair<QCheckBox*, int> boxes[] = {{a->Check2, 1}, {a->Check4, 2}, {a->transp, 1}, {a->upmaps, 1},
                                                {a->rght, 1},   {a->Check7, 1}, {a->Check10, 1}, {a->Check12, 1},
                                                {a->Check13, 0}, {a->Check16, 1}};
    for (auto [box, v] : boxes) platform::set_check_value(box, v);
    a->Text2->setText("/maps/in.osm.pbf");
    a->Text4[0]->setText("topo");
    a->mf[14]->setText("/maps/recent.osm");
    // The collapse is saved too: after loading, frame 4 has its closed height and its button reads
    // >, while panel 5 stays open.
    a->Command3_Click(4);  // collapse panel 4
    a->HS->setMax(200);
    a->HS->setValue(120);
    a->tilemap.zoom = 1.6f;
    a->tilemap.tilemap_x_offset = -350;
    a->List5->clear();
    a->List5->addItem("/typ/one.typ");
    const std::string file = home.file("system/copy.ctdat");
    a->savedata(file);
    // The first window is destroyed before the second is built, so the second gets its values only
    // from the file.
    a.reset();

    // The second window is made directly rather than through start_program, and panels_init runs
    // before loaddata in both tests.
    auto b = std::make_unique<f1>();
    b->panels_init();
    b->loaddata(0, file);
    const std::pair<QCheckBox*, int> again[] = {{b->Check2, 1}, {b->Check4, 2}, {b->transp, 1}, {b->upmaps, 1},
                                                {b->rght, 1},   {b->Check7, 1}, {b->Check10, 1}, {b->Check12, 1},
                                                {b->Check13, 0}, {b->Check16, 1}, {b->Check14, 1}};
    for (auto [box, v] : again) EXPECT_EQ(platform::check_value(box), v) << box->objectName().toStdString();
    EXPECT_EQ(b->Text2->text(), "/maps/in.osm.pbf");
    // Loading also sets g::input_file from the path in Text2.
    EXPECT_EQ(g::input_file, "/maps/in.osm.pbf");
    EXPECT_EQ(b->Text4[0]->text(), "topo");
    EXPECT_EQ(b->mf[14]->text(), "/maps/recent.osm");
    EXPECT_EQ(platform::tw_height(b->Frame7[4]), b->panel_closed_heights[4]);
    EXPECT_EQ(b->Command3[4]->text(), ">");
    EXPECT_NE(platform::tw_height(b->Frame7[5]), b->panel_closed_heights[5]);
    // The scroll bar's maximum and value come back in tilemap_hs_max and tilemap_hs_value and are
    // not read from HS.
    EXPECT_EQ(b->tilemap_hs_max, 200);
    EXPECT_EQ(b->tilemap_hs_value, 120);
    EXPECT_FLOAT_EQ(b->tilemap.zoom, 1.6f);
    EXPECT_EQ(b->tilemap.tilemap_x_offset, -350);
    ASSERT_EQ(b->List5->count(), 1);
    EXPECT_EQ(b->List5->item(0)->text(), "/typ/one.typ");
    // List1[1] shows only the file name of each TYP path in List5.
    EXPECT_EQ(b->List1[1]->item(0)->text(), "one.typ");
    b.reset();
    qputenv("CARTOLOOM_HOME", old_home);
    settings::reset_variables();
}

// The size written is the size read back, shown or not: saved twice in a row
// (a restart), the file keeps the same numbers and the window its size.
TEST(F1Settings, WindowSizeComesBackAsSaved) {
    testutil::TempDir home;
    // ScopedEnv restores CARTOLOOM_HOME on leaving the test, which the first test does by hand.
    testutil::ScopedEnv env("CARTOLOOM_HOME", home.path());
    settings::reset_variables();
    const std::string first = home.file("first.ctdat"), second = home.file("second.ctdat");
    auto a = mainwindow::start_program(mainwindow::FirstActivation::held).window;
    ASSERT_TRUE(a);
    a->resize(900, 700);
    a->savedata(first);
    a.reset();
    // The first pass loads the first file and saves the second one from a window already shown;
    // the second pass loads that second file.
    for (const std::string* file : {&first, &second}) {
        auto b = std::make_unique<f1>();
        b->panels_init();
        b->loaddata(0, *file);
        EXPECT_EQ(b->size(), QSize(900, 700)) << "read before the window is shown";
        b->show();
        EXPECT_EQ(b->size(), QSize(900, 700));
        if (file == &first) b->savedata(second);
    }
    // 900 x 700 pixels are 13500 x 10500 twips.
    for (const std::string* file : {&first, &second})
        EXPECT_NE(testutil::read(*file).find("\r\n13500\r\n10500\r\n"), std::string::npos) << *file;
    settings::reset_variables();
}

}  // namespace
