// Names as users type them, with "ú", "ñ" and Greek, in the program folder,
// the input file, the style, the TYP file and the map title: a real split and
// real device and install builds carry each name to splitter, mkgmap, the
// product folder, the registry and the map exactly as typed, also where the
// locale is not UTF-8.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "compile/maptext.h"
#include "mainwindow/f1.h"
#include "platform/actionbutton.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "first_start.h"
#include "testutil.h"

namespace {

TEST(NamesAsTyped, ReachSplitterMkgmapTheProductAndTheRegistry) {
    testutil::TempDir fresh;
    const std::string home = fresh.file("home");
    const std::string prog = fresh.file("Mapas de Ra\xC3\xBAl \xC3\xB1 \xCE\xA7\xCE\xAC\xCF\x81\xCF\x84\xCE\xB5\xCF\x82");  // Mapas de Raúl ñ Χάρτες
    const std::string input_name = "Lima Per\xC3\xBA \xC3\xB1 \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1.osm.pbf";        // Lima Perú ñ Αθήνα
    const std::string style = "Estilo \xC3\x91" "and\xC3\xBA \xCE\x94\xCF\x81\xCF\x8C\xCE\xBC\xCE\xBF\xCE\xB9";            // Estilo Ñandú Δρόμοι
    const std::string typ_name = "\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82 \xC3\xB1\xC3\xBA.typ";                                  // Οδός ñú.typ
    const std::string title = "Mapa \xC3\x91" "and\xC3\xBA \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1";              // Mapa Ñandú Ελλάδα
    QDir().mkpath(QString::fromStdString(prog));
    testutil::ScopedEnv env_home("HOME", home), env_prog("CARTOLOOM_HOME", prog),
        env_reg("CARTOLOOM_REGISTRY", fresh.file("registry.reg"));
    // A machine without a UTF-8 locale: the runs still read every name as written.
    testutil::ScopedEnv env_all("LC_ALL", "C"), env_ctype("LC_CTYPE", std::nullopt), env_lang("LANG", std::nullopt);
    for (const char* shipped : {"karlsruhe.osm.pbf", "mapnik65001.typ"})
        ASSERT_TRUE(QFile::copy(CARTOLOOM_BINARY_DIR "/" + QString(shipped), QString::fromStdString(prog + "/" + shipped)));
    platform::shell::opener = [](const std::string&) { return true; };
    testutil::Answers answers(testutil::first_start_answers());
    auto w = testutil::first_start(answers);
    ASSERT_TRUE(w) << answers->all_texts();
    ASSERT_EQ(g::app_dir, prog);

    // The user's own style, TYP file, input file and title.
    testutil::write(g::styles_dir + "/" + style + "/version", "0\n");
    testutil::write(g::styles_dir + "/" + style + "/lines", "highway=* [0x06 road_class=1 road_speed=1 resolution 20]\n");
    w->stylepanel.get_styles();
    w->Text4[0]->setText(QString::fromStdString(style));
    const std::string typ = prog + "/" + typ_name;
    testutil::write(typ, testutil::read(CARTOLOOM_BINARY_DIR "/mapnik65001.typ"));
    w->stylepanel.combo5ad(typ);
    platform::set_check_value(w->Check8, 1);
    const std::string input = prog + "/" + input_name;
    std::string log;
    ASSERT_TRUE(testutil::make_pbf(input, 350, &log)) << log;
    w->Text2->setText(QString::fromStdString(input));
    w->Text12->setText(QString::fromStdString(title));

    QTest::mouseClick(w->p44[1], Qt::LeftButton);
    ASSERT_TRUE(testutil::waited_for("splitter", [&] { return !w->splittertim->isActive() && g::tile_count > 0; }))
        << answers->all_texts();
    ASSERT_TRUE(testutil::waited_for("the split's console to close", [] { return platform::windows::find("cmd.exe") == 0; }));
    // splitter wrote its tiles into the program folder as named, nowhere else.
    EXPECT_FALSE(QDir(QString::fromStdString(g::split_dir)).entryList({"*.o5m", "*.pbf"}).isEmpty())
        << testutil::read(g::split_dir + "/areas.list");
    EXPECT_EQ(QDir(QString::fromStdString(fresh.path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2)
        << "only the home and program folders";

    const auto build = [&](const char* what) {
        const size_t boxes = answers->log.size();
        QTest::mouseClick(w->p44[0], Qt::LeftButton);
        EXPECT_TRUE(w->tm1->isActive()) << what << ": " << answers->all_texts();
        EXPECT_TRUE(testutil::waited_for(what, [&] { return !w->tm1->isActive() && w->createmap.run_judged; }))
            << answers->all_texts();
        for (size_t i = boxes; i < answers->log.size(); ++i)
            EXPECT_FALSE(str::contains(answers->log[i].text, "could not find")) << what << ": " << answers->log[i].text;
        return testutil::read(prog + "/run.bat");
    };

    // The device build: the style, the title and the TYP copy reach mkgmap as typed.
    platform::set_check_value(w->Check2, 1);
    platform::set_check_value(w->upmaps, 0);
    const std::string device = build("the device build");
    const std::string typ_copy = build::typ_copy_name(typ);
    EXPECT_EQ(typ_copy, "~tmp\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82 \xC3\xB1\xC3\xBA.typ");  // the name's first 8 characters
    EXPECT_TRUE(str::contains(device, g::output_dir + "/" + typ_copy)) << device;
    EXPECT_TRUE(str::contains(device, "--style=\"" + style + "\"")) << device;
    EXPECT_TRUE(str::contains(device, title)) << device;
    const std::string img = testutil::read(g::output_dir + "/gmapsupp.img");
    EXPECT_TRUE(str::contains(img, "GARMIN TYP")) << "the TYP file is inside gmapsupp.img";
    EXPECT_EQ(w->p44[3]->backColor(), 0x7DFBDCu) << answers->all_texts();

    // The install build: the product folder and the registry carry the title.
    platform::set_check_value(w->Check2, 0);
    platform::set_check_value(w->upmaps, 1);
    build("the install build");
    const std::string folder = str::replace_all(title, " ", "_");
    const std::string product = home + "/Garmin/Maps/" + folder;
    EXPECT_TRUE(testutil::exists(product + "/" + folder + ".tdb")) << answers->all_texts();
    QTest::mouseClick(w->p44[2], Qt::LeftButton);  // Add to Basecamp
    w->installed.get_regvals("");
    EXPECT_TRUE(str::contains(g::reg_families, "," + title + ",")) << g::reg_families << "\n" << answers->all_texts();
    const std::string registry = testutil::read(fresh.file("registry.reg"));
    EXPECT_TRUE(str::contains(registry, product)) << registry;
    EXPECT_FALSE(str::contains(answers->all_texts(), "Cannot find map")) << answers->all_texts();

    platform::shell::opener = nullptr;
    for (QTimer* t : {w->splittertim, w->tmdos, w->tm1, w->tm3}) t->stop();
    testutil::close_consoles();
    w->hide();
}

}  // namespace
