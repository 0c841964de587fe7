// The panel commands: icons, links, the launchers and the text boxes' filters.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <utility>

#include "platform/actionbutton.h"
#include "platform/strutil.h"
#include "shared/module1.h"
#include "window_fixture.h"

namespace {

using Panel = StartedWindow;

TEST_F(Panel, KeyFiltersDropTypedCharactersOnly) {
    ASSERT_TRUE(start());
    struct Case {
        QLineEdit* f1::*box;
        int fid_locked;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {&f1::Text3, 0, "12a 3/4", "1234"},
        {&f1::Text3, 1, "123", ""},
        {&f1::Text8, 0, "1x0 0.5", "1005"},
        {&f1::Text13, 0, "my map/1.v2:x*\"?", "my map1v2x"},
        {&f1::Text16, 0, "my map/1.v2;'<>\\", "mymap1v2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* box = (*w).*c.box;
        g::fid_locked = c.fid_locked;
        box->clear();
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text().toStdString(), c.kept);
    }
    // Backspace passes unless the family ID is locked; any key there, dropped
    // or not, asks for the registry conflict check again.
    g::fid_locked = 0;
    w->Text3->setText("55");
    w->createmap.conflict_check_due = false;
    QTest::keyClick(w->Text3, Qt::Key_Backspace);
    EXPECT_EQ(w->Text3->text(), "5");
    g::fid_locked = 1;
    w->createmap.conflict_check_due = false;
    QTest::keyClick(w->Text3, Qt::Key_Backspace);
    QTest::keyClick(w->Text3, Qt::Key_7);
    EXPECT_EQ(w->Text3->text(), "5");
    EXPECT_TRUE(w->createmap.conflict_check_due);
    // Text set by code is not filtered: it is checked where it is used.
    w->Text16->setText("a b");
    EXPECT_EQ(w->Text16->text(), "a b");
}

TEST_F(Panel, LaunchIconsStartTheProgramsFromSettings) {
    ASSERT_TRUE(start());
    int settings_tab = -1;
    boxes().cancel_settings([&](int tab) { settings_tab = tab; });

    // Any button but the left one opens Settings on tab 1 and starts nothing.
    QTest::mouseClick(w->Image2[0], Qt::RightButton);
    EXPECT_EQ(settings_tab, 1);
    EXPECT_TRUE(platform::shell::calls().empty());

    // No program set: the user is sent to Settings.
    settings_tab = -1;
    QTest::mouseClick(w->Image2[3], Qt::LeftButton);
    EXPECT_EQ(boxes()->log.back().text, "Please locate HomePort in Settings.");
    EXPECT_EQ(settings_tab, 1);
    EXPECT_TRUE(platform::shell::calls().empty());

    // A program that exists starts; the registration's call reaches it too.
    g::mapsource_exe = file("MapSource.exe");
    testutil::write(g::mapsource_exe, "");
    static_cast<MainForm&>(*w).Image2_MouseDown(1, 1);
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, g::mapsource_exe);
    EXPECT_EQ(platform::shell::calls()[0].dir, g::app_dir);
    EXPECT_EQ(platform::shell::calls()[0].show, 1);

    // While "Add to" is ready it asks first, naming the program; a test build does not ask.
    w->p44[2]->setBackColor(RGB(220, 251, 125));
    w->Text12->setText("My Map");
    boxes()->push("No");
    QTest::mouseClick(w->Image2[1], Qt::LeftButton);
    EXPECT_EQ(boxes()->log.back().text, "'My Map' has been created but not uploaded to Mapsource.\r\nClick on Add to "
                                        "Mapsource.\r\n\r\nContinue anyway?");
    EXPECT_EQ(platform::shell::calls().size(), 1u);
    boxes()->push("Yes");
    QTest::mouseClick(w->Image2[1], Qt::LeftButton);
    EXPECT_EQ(platform::shell::calls().size(), 2u);
    const size_t asked = boxes()->log.size();
    g::testing_mode = true;
    QTest::mouseClick(w->Image2[1], Qt::LeftButton);
    EXPECT_EQ(boxes()->log.size(), asked);
    EXPECT_EQ(platform::shell::calls().size(), 3u);
}

TEST_F(Panel, RemoveIconFindsTheMapOfTheMapNameOnly) {
    ASSERT_TRUE(start());
    // An empty map name: a message, the list untouched.
    w->Text12->setText("  ");
    QTest::mouseClick(w->Image1[1], Qt::LeftButton);
    EXPECT_EQ(boxes()->log.back().text, "No previous installation found.");

    register_families({{"FamA", "Alpha"}, {"FamB", "Beta Map"}});
    // A family picked earlier in the list is never offered for another name.
    w->List2->setCurrentRow(1);
    w->installed.List2_MouseDown();
    ASSERT_EQ(g::sel_family, "FamA");
    w->Text12->setText("Nothing Like It");
    w->installed.Image1_MouseDown(1, 1);
    EXPECT_EQ(boxes()->log.back().text, "Cannot find map to remove.\r\n\r\nPlease select.");
    EXPECT_FALSE(str::contains(boxes()->all_texts(), "remove this file"));
    EXPECT_TRUE(w->fram1->isVisibleTo(w.get()));

    // Letter case and blanks around the map name do not matter.
    w->Text12->setText(" beta MAP ");
    boxes()->push("No");
    QTest::mouseClick(w->Image1[1], Qt::LeftButton);
    EXPECT_TRUE(str::contains(boxes()->log.back().text, "'FamB'")) << boxes()->all_texts();
}

struct OpenDoctor : styledoc::DoctorCalls {
    int opened = 0;
    bool visible = false;
    void mdoctor_Click() override { ++opened; }
    bool doctor_visible() override { return visible; }
};

TEST_F(Panel, IconsAndLinksLeadWhereTheySay) {
    ASSERT_TRUE(start());
    int settings_tab = -1;
    boxes().cancel_settings([&](int tab) { settings_tab = tab; });

    // The "M" icon and the "Remove Maps" link open the installed maps.
    for (QWidget* link : {static_cast<QWidget*>(w->Picture1), static_cast<QWidget*>(w->Label1)}) {
        w->fram1->hide();
        w->stylepanel.popup_open = 2;
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_TRUE(w->fram1->isVisibleTo(w.get())) << link->objectName().toStdString();
        EXPECT_EQ(w->stylepanel.popup_open, 0);
    }

    // The quick TYP check opens the compact Style Doctor, unless it is open.
    auto doctor = std::make_unique<OpenDoctor>();
    OpenDoctor* d = doctor.get();
    // The window's own stays alive for the subsystems that were handed it.
    auto own_doctor = std::exchange(w->doctorcalls, std::move(doctor));
    QTest::mouseClick(w->Image1[2], Qt::LeftButton);
    EXPECT_EQ(d->opened, 1);
    EXPECT_TRUE(g::doctor_compact);
    d->visible = true;
    QTest::mouseClick(w->Image1[2], Qt::LeftButton);
    EXPECT_EQ(d->opened, 1);
    w->doctorcalls = std::move(own_doctor);

    // The status link: Settings on tab 2 unless it tells of an update.
    w->Label8->setText("max jobs:auto");
    QTest::mouseClick(w->Label8, Qt::LeftButton);
    EXPECT_EQ(settings_tab, 2);
    settings_tab = -1;
    w->Label8->setText("An UPDATE is available: 6.09");
    QTest::mouseClick(w->Label8, Qt::LeftButton);
    EXPECT_EQ(settings_tab, -1);

    QTest::mouseClick(w->javlab, Qt::LeftButton);
    ASSERT_FALSE(platform::shell::calls().empty());
    EXPECT_EQ(platform::shell::calls().back().verb, "Open");
    EXPECT_EQ(platform::shell::calls().back().show, 0);

    // The search icon looks pressed while it is held.
    QTest::mousePress(w->Image5, Qt::LeftButton);
    EXPECT_NE(w->Image5->frameShape(), QFrame::NoFrame);
    QTest::mouseRelease(w->Image5, Qt::LeftButton);
    EXPECT_EQ(w->Image5->frameShape(), QFrame::NoFrame);

    // The map name's box leads the description while Settings ask for it.
    g::desc_is_bc_name = 1;
    w->Text12->setText("Alps 2026");
    EXPECT_EQ(w->Text5->text(), "Alps 2026");
    g::desc_is_bc_name = 0;
    w->Text12->setText("Other");
    EXPECT_EQ(w->Text5->text(), "Alps 2026");
}

TEST_F(Panel, EnterInTheSearchBoxStepsThroughMatchesAndTypingRestarts) {
    ASSERT_TRUE(start());
    register_families({{"Alpha topo", "A"}, {"Beta", "B"}, {"Gamma TOPO", "G"}});
    w->Text14->setFocus();
    QTest::keyClicks(w->Text14, "topo");
    QTest::keyClick(w->Text14, Qt::Key_Return);
    EXPECT_EQ(g::sel_family, "Alpha topo");
    QTest::keyClick(w->Text14, Qt::Key_Return);
    EXPECT_EQ(g::sel_family, "Gamma TOPO");
    QTest::keyClick(w->Text14, Qt::Key_Backspace);
    QTest::keyClicks(w->Text14, "o");
    QTest::keyClick(w->Text14, Qt::Key_Return);
    EXPECT_EQ(g::sel_family, "Alpha topo");
}

}  // namespace
