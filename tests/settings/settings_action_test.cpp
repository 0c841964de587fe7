// The Settings action of the main window: the dialog on the caller's tab, and
// what the window and the settings file get after Apply or Cancel.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "modal.h"
#include "platform/widgets.h"
#include "settings/colour_picker.h"
#include "settings/settings_form.h"
#include "shared/globals.h"
#include "testutil.h"

namespace {

class SettingsAction : public ::testing::Test {
protected:
    std::unique_ptr<f1> main;
    std::vector<std::string> calls;  // the hooks run, in order

    void SetUp() override {
        main = std::make_unique<f1>();
        ASSERT_TRUE(main->Form_Load());
        g::settings_tab = 0;
        g::output_dir = g::temp_dir;
        g::map_target_dir = g::temp_dir;
        g::split_mb = 17;
        f1::settings_hooks.savedata = [this](const std::string& path) { calls.push_back("savedata(" + path + ")"); };
        f1::settings_hooks.showdefaulticon = [this] { calls.push_back("showdefaulticon"); };
        f1::settings_hooks.chk_text3 = [this] { calls.push_back("chk_text3"); };
        f1::settings_hooks.get_styles = [this] { calls.push_back("get_styles"); };
        f1::hooks.plot = [this](int mode) { calls.push_back("plot(" + std::to_string(mode) + ")"); };
    }
    void TearDown() override {
        f1::settings_hooks = {};
        f1::hooks.plot = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
    }
};

TEST_F(SettingsAction, CancelStillRefreshesTheWindowAndSaves) {
    g::settings_tab = 2;
    g::max_nodes = "1500000";
    g::java_mem = "1024";
    g::extra_typ_flag = 1;
    g::extra_typ_file = "/x/extra.typ";
    int tab = -1;
    testutil::on_modal<settings>([&](settings* s) {
        tab = s->current_tab();
        calls.push_back("dialog");
        s->Text8->setText("4096");
        s->Text1[4]->setText("/elsewhere/mkgmap.jar");
        s->Command2_Click();
    });
    main->msl_Click();
    EXPECT_EQ(tab, 2);
    EXPECT_EQ(g::settings_tab, 0);
    EXPECT_EQ(settings_window_if_loaded(), nullptr);
    EXPECT_EQ(g::java_mem, "1024");
    EXPECT_EQ(g::mkgmap_jar, "");
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "showdefaulticon", "chk_text3", "savedata()"}));
    EXPECT_EQ(main->Text8->text(), "1500000");
    EXPECT_EQ(main->Label8->text(), "max jobs:auto  memory:1024");
    EXPECT_TRUE(main->Image4->isVisibleTo(main.get()));
    EXPECT_EQ(main->Image4->toolTip(), "/x/extra.typ");
    g::extra_typ_flag = 0;
}

TEST_F(SettingsAction, ApplyStoresThenSaves) {
    testutil::on_modal<settings>([&](settings* s) {
        s->Text1[4]->setText(testutil::kMkgmapJar);
        s->Text8->setText("2048");
        s->Text4[5]->setText("2000000");
        s->Command1_Click();
    });
    testutil::Answers answers;
    main->msl_Click();
    EXPECT_EQ(g::mkgmap_jar, testutil::kMkgmapJar);
    EXPECT_EQ(main->Label8->text(), "max jobs:auto  memory:2048");
    EXPECT_EQ(main->Text8->text(), "2000000");
    EXPECT_EQ(calls.back(), "savedata()");
    EXPECT_TRUE(answers->log.empty()) << answers->all_texts();
}

TEST_F(SettingsAction, NewStylesFolderReloadsTheStyles) {
    testutil::TempDir d;
    QDir().mkpath(QString::fromStdString(d.file("styles")));
    main->Text4[0]->setText("mystyle");
    g::styles_dir = g::app_dir + "/styles";
    testutil::on_modal<settings>([&](settings* s) {
        EXPECT_EQ(g::curstyle_path, g::app_dir + "/styles/mystyle");
        s->Text1[10]->setText(QString::fromStdString(d.file("styles")));
        s->Command1_Click();
    });
    testutil::Answers answers;
    main->msl_Click();
    EXPECT_EQ(answers->all_texts(), "Loading styles");
    EXPECT_EQ(main->Text4[0]->text(), "");
    EXPECT_EQ(calls.back(), "get_styles");
    // Keeping the folder shows nothing.
    calls.clear();
    testutil::on_modal<settings>([](settings* s) { s->Command2_Click(); });
    testutil::Answers none;
    main->msl_Click();
    EXPECT_TRUE(none->log.empty());
    EXPECT_EQ(calls.back(), "savedata()");
}

TEST_F(SettingsAction, ColourChangesRedrawTheTileMap) {
    struct Case {
        int slot;
        bool building;  // the build monitor runs
        bool redraw;
    };
    for (Case c : {Case{0, false, true}, {1, false, true}, {2, false, false}, {0, true, false}}) {
        SCOPED_TRACE(c.slot);
        g::tile_colours = {RGB(200, 249, 255), RGB(254, 233, 78), RGB(88, 123, 248)};
        calls.clear();
        if (c.building) main->tm3->start();
        testutil::on_modal<settings>([&](settings* s) {
            testutil::on_modal<cmcolor>([](cmcolor* p) {
                p->Text1->setText("010203");
                p->Command1_Click(0);
            });
            s->Label5_MouseDown(c.slot);
            s->Command2_Click();
        });
        main->msl_Click();
        main->tm3->stop();
        EXPECT_EQ(g::tile_colours[c.slot], RGB(1, 2, 3));
        const bool redrawn = std::find(calls.begin(), calls.end(), "plot(0)") != calls.end();
        EXPECT_EQ(redrawn, c.redraw);
    }
}

TEST_F(SettingsAction, ColourPickerCloseKeepsTheTileColours) {
    g::tile_colours = {RGB(200, 249, 255), RGB(254, 233, 78), RGB(88, 123, 248)};
    testutil::on_modal<settings>([&](settings* s) {
        testutil::on_modal<cmcolor>([](cmcolor* p) {
            p->Text1->setText("010203");
            p->Command1_Click(1);
        });
        s->Label5_MouseDown(0);
        s->Command2_Click();
    });
    main->msl_Click();
    EXPECT_EQ(g::tile_colours[0], RGB(200, 249, 255));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "plot(0)"), 0);
}

TEST_F(SettingsAction, MenuItemAndExtraTypIconShowTheDialog) {
    testutil::on_modal<settings>([](settings* s) { s->Command2_Click(); });
    main->msl->trigger();
    EXPECT_EQ(calls.back(), "savedata()");
    calls.clear();
    g::extra_typ_flag = 0;
    main->Image4->show();
    testutil::on_modal<settings>([](settings* s) { s->Command2_Click(); });
    main->Image4_MouseDown();
    EXPECT_TRUE(calls.empty()) << "the icon saves nothing";
    EXPECT_FALSE(main->Image4->isVisibleTo(main.get()));
}

}  // namespace
