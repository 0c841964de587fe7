// A new user's first builds, end to end with the real splitter and mkgmap: a
// fresh program folder (below a hidden folder, as ~/.local/share/cartoloom is)
// and home, nothing set but the two jars in the Settings dialog.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/actionbutton.h"
#include "mainwindow/f1.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/vbcontrols.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "platform/strutil.h"
#include "first_start.h"
#include "testutil.h"

namespace {

std::string jar_entry(const std::string& entry) {
    std::string out;
    testutil::run("7zz", {"e", "-so", testutil::kMkgmapJar, QString::fromStdString(entry)}, {}, &out);
    return out;
}

TEST(FirstBuild, SampleSplitsAndRegistersUnderTheMapNameWithMkgmapsStyle) {
    testutil::TempDir fresh;
    const std::string home = fresh.file("home"), prog = home + "/.local/share/cartoloom";
    QDir().mkpath(QString::fromStdString(prog));
    testutil::ScopedEnv env_home("HOME", home), env_prog("CARTOLOOM_HOME", prog),
        env_reg("CARTOLOOM_REGISTRY", fresh.file("registry.reg"));
    // The files that the set-up ships beside the program.
    for (const char* shipped : {"karlsruhe.osm.pbf", "mapnik65001.typ"})
        ASSERT_TRUE(QFile::copy(CARTOLOOM_BINARY_DIR "/" + QString(shipped), QString::fromStdString(prog + "/" + shipped)));
    std::vector<std::string> opened;
    platform::shell::opener = [&](const std::string& t) {
        opened.push_back(t);
        return true;
    };

    // Every question is answered Yes, except the offer to start BaseCamp.
    testutil::Answers answers(testutil::first_start_answers());
    auto w = testutil::first_start(answers);
    ASSERT_TRUE(w) << answers->all_texts();
    ASSERT_EQ(g::mkgmap_jar, testutil::kMkgmapJar) << answers->all_texts();

    // mkgmap's own styles came into the empty styles folder, "default" chosen.
    EXPECT_EQ(w->Text4[0]->text().toStdString(), "default");
    EXPECT_EQ(testutil::read(prog + "/styles/default/lines"), jar_entry("styles/default/lines"));
    EXPECT_GE(w->List1[0]->count(), 10);
    // The default map target is ours: made, not asked about.
    EXPECT_TRUE(testutil::exists(home + "/Garmin/Maps"));
    EXPECT_FALSE(str::contains(answers->all_texts(), "does not exist")) << answers->all_texts();

    // Split Map on the offered sample.
    ASSERT_EQ(w->Text2->text().toStdString(), prog + "/karlsruhe.osm.pbf");
    QTest::mouseClick(w->p44[1], Qt::LeftButton);
    ASSERT_TRUE(testutil::waited_for("splitter on the sample", [&] { return !w->splittertim->isActive() && g::tile_count > 0; }))
        << answers->all_texts();
    ASSERT_TRUE(testutil::waited_for("the split's console to close", [] { return platform::windows::find("cmd.exe") == 0; }));
    auto build = [&] {
        QTest::mouseClick(w->p44[0], Qt::LeftButton);
        EXPECT_TRUE(w->tm1->isActive()) << answers->all_texts();
        EXPECT_TRUE(testutil::waited_for("mkgmap's build", [&] { return !w->tm1->isActive() && w->createmap.run_judged; }))
            << answers->all_texts();
        return testutil::read(prog + "/run.bat");
    };

    // A first device build names its overview map as the window's map, not "osmmap".
    platform::set_check_value(w->Check2, 1);
    platform::set_check_value(w->upmaps, 0);
    const std::string device = build();
    EXPECT_TRUE(str::contains(device, "--overview-mapname=\"Demo Map\"")) << device;
    EXPECT_TRUE(testutil::exists(g::output_dir + "/gmapsupp.img")) << answers->all_texts();

    // The install build: no Garmin program path asked for, the product made and
    // registered under the map name, below the default map target made for it.
    platform::set_check_value(w->Check2, 0);
    platform::set_check_value(w->upmaps, 1);
    const size_t boxes_before = answers->log.size();
    const std::string install = build();
    for (size_t i = boxes_before; i < answers->log.size(); ++i)
        EXPECT_FALSE(str::contains(answers->log[i].text, "Please locate")) << answers->log[i].text;
    EXPECT_TRUE(str::contains(install, "--style=\"default\"")) << install;
    EXPECT_TRUE(str::contains(install, "--style-file=" + prog + "/styles")) << install;
    const std::string product = home + "/Garmin/Maps/Demo_Map";
    EXPECT_TRUE(testutil::exists(product + "/Demo_Map.tdb")) << answers->all_texts();
    QTest::mouseClick(w->p44[2], Qt::LeftButton);  // Add to Basecamp
    w->installed.get_regvals("");
    EXPECT_TRUE(str::contains(g::reg_families, ",Demo Map,")) << g::reg_families << "\n" << answers->all_texts();
    EXPECT_FALSE(str::contains(str::lower(g::reg_families), "osmmap")) << g::reg_families;
    EXPECT_TRUE(str::contains(testutil::read(fresh.file("registry.reg")), product)) << "registered at its folder";

    platform::shell::opener = nullptr;
    for (QTimer* t : {w->splittertim, w->tmdos, w->tm1, w->tm3}) t->stop();
    testutil::close_consoles();
    w->hide();
}

}  // namespace
