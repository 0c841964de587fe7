// The DEM settings window: its two modes, the slots it chooses and stores, the
// DEM options as the settings file keeps them.
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include "contours/demsettings.h"
#include "elevation_fixture.h"
#include "platform/vbcontrols.h"

using contours_test::Elevation;

namespace {

void release_on(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }

}  // namespace

TEST_F(Elevation, DemOptionsAreStoredAndRestored) {
    g::dem_options.clear();
    g::todo_list.clear();
    contours::DemSettings d(w.get());
    d.Form_Load();
    EXPECT_EQ(d.windowTitle().toStdString(), "DEM Settings");
    EXPECT_EQ(d.Text6->toPlainText().toStdString(), "--overview-dem-dist=88888\n--dem-dists=3312,6624");
    d.close();
    EXPECT_EQ(g::dem_options, "--overview-dem-dist=88888\x1f--dem-dists=3312,6624");

    // Typed options, a trailing empty line among them, go through the settings file.
    d.Form_Load();
    d.Text6->setPlainText("--dem-dists=3312\n--dem-interpolation=bicubic\n");
    d.close();
    EXPECT_EQ(g::dem_options, "--dem-dists=3312\x1f--dem-interpolation=bicubic\x1f");
    w->savedata("");
    const std::string stored = g::dem_options;
    g::dem_options.clear();
    w->loaddata(-1, "");
    d.Form_Load();
    EXPECT_EQ(d.Text6->toPlainText().toStdString(), "--dem-dists=3312\n--dem-interpolation=bicubic\n");
    d.close();
    EXPECT_EQ(g::dem_options, stored) << "closing unchanged stores the same text";
    EXPECT_NE(testutil::read(g::system_dir + "/ctlm6.dat").find("--dem-dists=3312\x1f--dem-interpolation=bicubic"),
              std::string::npos);

    // The box takes typed text and looks like a box that does: not greyed.
    contours::DemSettings shown(w.get());
    shown.Form_Load();
    shown.show();
    QApplication::processEvents();
    EXPECT_FALSE(shown.Text6->isReadOnly());
    const QImage box = shown.Text6->viewport()->grab().toImage();
    EXPECT_EQ(box.pixelColor(box.width() / 2, box.height() - 4), QApplication::palette().color(QPalette::Base));
    shown.close();
}

TEST_F(Elevation, DemSettingsSlots) {
    g::todo_list.clear();
    g::hgt_dirs = {dir.path(), "/b", "", "", "/e", "found"};
    g::hgt_dir_idx = 5;
    contours::DemSettings d(w.get());
    d.Form_Load();
    d.show();
    EXPECT_TRUE(d.Option1[5]->isChecked()) << "Auto Search";
    EXPECT_FALSE(d.File1->isVisible());
    // A click on a row caption chooses it; the headings choose nothing.
    release_on(d.Label1[55]);
    EXPECT_EQ(g::hgt_dir_idx, 5);
    QTest::mouseClick(d.Label1[0], Qt::LeftButton);
    EXPECT_EQ(g::hgt_dir_idx, 0);
    EXPECT_TRUE(d.File1->isVisible());
    release_on(d.Option1[1]);
    EXPECT_EQ(g::hgt_dir_idx, 1);
    // The arrow keys move the mark on screen only.
    d.Option1[1]->setFocus();
    QTest::keyClick(d.Option1[1], Qt::Key_Down);
    EXPECT_EQ(g::hgt_dir_idx, 1);
    // "..." then Cancel: the row is chosen, its folder stays.
    {
        testutil::Answers cancel;
        d.Command4[3]->click();
    }
    EXPECT_EQ(g::hgt_dir_idx, 2);
    // A folder without HGT files is taken after a message.
    {
        testutil::Answers answers({dir.path(), "OK"});
        d.Command4[4]->click();
        EXPECT_NE(answers->all_texts().find("Cannot find file  .hgt or .hgt.zip files !"), std::string::npos)
            << answers->all_texts();
    }
    d.Text2[1]->setText("/typed");
    // Esc asks long work to stop and closes the window, which stores as Close does.
    g::abort_flag = false;
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(g::abort_flag);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(g::hgt_dirs[1], "/typed");
    EXPECT_EQ(g::hgt_dirs[3], dir.path());
    EXPECT_EQ(g::hgt_dirs[5], "found") << "slot 5 is not the window's";
}

TEST_F(Elevation, ClipSettingsMode) {
    g::todo_list = "xxx";
    g::clip_dirs = {"/c1", "/c2", "", "", "", "default"};
    g::clip_dir_idx = 5;
    g::clip_osmconvert_exe = "/usr/bin/osmconvert";
    g::hgt_dirs = {"/h1", "", "", "", "", ""};
    contours::DemSettings d(w.get());
    d.Form_Load();
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "Contour Clip Settings");
    EXPECT_EQ(d.Label1[55]->text().toStdString(), "Used for Clipping");
    EXPECT_EQ(d.Label1[0]->text().toStdString(), "CLP Folder");
    EXPECT_FALSE(d.Option1[5]->isVisible());
    EXPECT_FALSE(d.Text6->isVisible());
    EXPECT_TRUE(d.Text7->isVisible());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(d.Option1[i]->isChecked()) << "no visible row is chosen";
    EXPECT_EQ(g::clip_dir_idx, 5);
    EXPECT_TRUE(d.Text7->isReadOnly()) << "a typed path would be dropped";
    d.Text7->setText("/typed/osmconvert");
    d.Text2[2]->setText("/c3");
    QTest::mouseClick(d.Label1[2], Qt::LeftButton);
    EXPECT_EQ(g::clip_dir_idx, 2);
    d.Command1[2]->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(g::clip_dirs[2], "/c3");
    EXPECT_EQ(g::clip_dirs[5], "default");
    EXPECT_EQ(g::hgt_dirs[0], "/h1") << "the HGT slots are not touched";
    EXPECT_EQ(g::clip_osmconvert_exe, "/usr/bin/osmconvert") << "a typed path is not taken";
    // The pages open in the browser.
    d.Label4_Click();
    d.mx_Click(3);
    ASSERT_EQ(platform::shell::calls().size(), 2u);
    EXPECT_EQ(platform::shell::calls()[0].file, "https://wiki.openstreetmap.org/wiki/Osmconvert");
    EXPECT_NE(platform::shell::calls()[1].file.find("/SRTMGL1.003/2000.02.11/"), std::string::npos);
}

TEST_F(Elevation, ClipSettingsActionWritesTheSettings) {
    g::clip_dirs[0] = "/c1";
    g::clip_dir_idx = 0;
    testutil::Answers answers({"Text2(0)=/clipped", "Close"});
    w->elevation.clip_settings();
    EXPECT_EQ(g::clip_dirs[0], "/clipped");
    EXPECT_EQ(w->Check13->text().toStdString(), "Clip Contours (CF1)");
    EXPECT_NE(testutil::read(g::system_dir + "/ctlm6.dat").find("/clipped"), std::string::npos);
    EXPECT_EQ(answers->log[0].title, "Contour Clip Settings");
}
