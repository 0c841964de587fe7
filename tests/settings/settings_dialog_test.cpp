// The Settings dialog: loading from the variables, tabs, Apply and Cancel
// through the dialog, the browse and default buttons and the folder picker.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "modal.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/sysinfo.h"
#include "platform/widgets.h"
#include "settings/colour_picker.h"
#include "settings/settings_form.h"
#include "shared/globals.h"
#include "testutil.h"

namespace {

// Expected cell colours: the selected tab's cell is painted kTabBlue and every other cell kWhite,
// as compared through platform::back_color.
constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kTabBlue = RGB(51, 153, 255);

// Each test gets a fresh main window and resets the globals the dialog reads, so captions,
// corrections and highlights start from the same values whatever an earlier test left behind.
class SettingsDialog : public ::testing::Test {
protected:
    // Owns the window the dialog is opened over; TearDown resets it only after any open dialog has
    // been unloaded and deleted.
    std::unique_ptr<f1> main;
    // Temporary folder that serves as the existing map target folder and as a place for missing or
    // created test paths.
    testutil::TempDir d;

    void SetUp() override {
        // The dialog needs a parent window; ASSERT_TRUE ends the test here if start_program
        // returned none.
        main = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(main);
        // Clearing the language file, its text and the folder word makes the dialog show its
        // built-in captions unless a test sets them again.
        g::language_file.clear();
        g::language_text.clear();
        g::lang_words[6].clear();
        // Empty tool paths give the browse, highlight and Cancel tests nothing stored to start
        // from.
        g::mkgmap_jar = g::splitter_jar = g::makensis_exe = g::homeport_exe = g::tdbeditor_exe = "";
        g::land_tag = "";
        g::land_tag_on = 0;
        g::split_mb = 17;
        g::upload_target = 0;
        g::detail_level = 3;
        // Output folder starts at temp_dir; ApplyStoresAndUnloads expects Apply to leave it there
        // when the box names a missing folder.
        g::output_dir = g::temp_dir;
        // The target folder exists, so Apply is not stopped by the missing-folder question unless
        // a test points the box elsewhere.
        g::map_target_dir = d.path();
    }
    void TearDown() override {
        // Order matters: the dialog is unloaded and its deferred deletions are flushed before the
        // main window it belongs to is destroyed.
        if (settings* s = settings_window_if_loaded()) s->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
    }
    // Shorthand for comparing a box's text with std::string values.
    static std::string text(QLineEdit* e) { return e->text().toStdString(); }
};

// Tab 7 lies outside 0..4, so it is expected to open on page 0; after each unload, a showing
// without a tab must also start on page 0, so the tab is not remembered.
TEST_F(SettingsDialog, OpensOnTheTabItIsGivenAndResetsIt) {
    for (int tab : {0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(tab);
        settings* s = settings_window(main.get(), tab);
        // Worked example: tab 3 gives shown 3; tab 7 gives shown 0.
        const int shown = tab <= 4 ? tab : 0;
        EXPECT_EQ(s->current_tab(), shown);
        for (int i = 0; i <= 4; ++i) {
            // Exactly one cell is blue and exactly one page is visible, and both match the shown
            // tab.
            EXPECT_EQ(platform::back_color(s->shape4[i]), i == shown ? kTabBlue : kWhite) << i;
            EXPECT_EQ(s->Frame2[i]->isVisibleTo(s), i == shown) << i;
        }
        s->unload();
        EXPECT_EQ(settings_window_if_loaded(), nullptr);
        // The next showing without a caller's tab opens on the first page.
        EXPECT_EQ(settings_window(main.get())->current_tab(), 0);
        settings_window(main.get())->unload();
    }
}

// A tab can be switched both through its cell (clicked inside at 3,3) and through its caption
// label, and the blue highlight moves with the switch.
TEST_F(SettingsDialog, TabCellsAndCaptionsSwitchPages) {
    settings* s = settings_window(main.get());
    QTest::mouseClick(s->shape4[3], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(s->current_tab(), 3);
    QTest::mouseClick(s->Label2[1], Qt::LeftButton);
    EXPECT_EQ(s->current_tab(), 1);
    EXPECT_EQ(platform::back_color(s->shape4[1]), kTabBlue);
    EXPECT_EQ(platform::back_color(s->shape4[3]), kWhite);
}

// With no language file loaded, the built-in captions are shown. "Style " keeps its trailing space
// because the folder word is appended to it.
TEST_F(SettingsDialog, BuiltInCaptionsWithoutALanguage) {
    settings* s = settings_window(main.get());
    const char* tabs[5] = {"Key Software", "Map Software", "Essential", "Advanced", "Other"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s->Label2[i]->text().toStdString(), tabs[i]);
    EXPECT_EQ(s->Command1->text(), "Apply");
    EXPECT_EQ(s->Command2->text(), "Cancel");
    EXPECT_EQ(s->Command4[0]->text(), "Apply");
    EXPECT_EQ(s->Command4[12]->text(), "Cancel");
    EXPECT_EQ(s->Label1[11]->text(), "Output Directory");
    EXPECT_EQ(s->Label1[5]->text(), "Style ");
    // The processor caption is built from the measured clock speed, so it is compared against the
    // same call rather than a fixed number.
    EXPECT_EQ(s->Label7->text().toStdString(), "Processor:" + std::to_string(platform::sysinfo::cpu_mhz()) + " MHz");
}

// Language text lines have the form "setN:caption". Text after '#' is dropped ("Karten#note" gives
// "Karten"), an empty caption keeps the built-in one, and keys that are not listed stay unchanged.
TEST_F(SettingsDialog, LanguageCaptionsReplaceOnlyTheirKeys) {
    g::language_file = d.file("x.zlf");
    g::language_text = "set1:Karten#note\nset26:Archiv\nset12:\n";
    g::lang_words[2] = "Anwenden";
    g::lang_words[6] = "Ordner";
    settings* s = settings_window(main.get());
    EXPECT_EQ(s->Label2[1]->text(), "Karten");
    EXPECT_EQ(s->Label4[2]->text(), "Archiv");
    EXPECT_EQ(s->Check5->text(), "Monthly Style Backup Check");  // an empty text keeps the caption
    EXPECT_EQ(s->Label2[0]->text(), "Key Software");
    EXPECT_EQ(s->Command1->text(), "Anwenden");
    // lang_words[6] is appended to the "Style " caption, which gives "Style Ordner".
    EXPECT_EQ(s->Label1[5]->text(), "Style Ordner");
    // lang_words[2] is global and SetUp does not clear it, so it is put back for the tests that
    // expect "Apply".
    g::lang_words[2] = "Apply";
    g::lang_words[6].clear();
}

// Loading writes its corrections back into the variables: split size 5 becomes 15 and upload
// target 7 becomes 0. Max areas "200" is shown as "255". With land tagging off, Text3 shows 27 and
// is disabled. With use_max_jobs 0, Text6 is disabled.
TEST_F(SettingsDialog, LoadShowsTheVariablesAndMakesItsCorrections) {
    g::split_mb = 5;
    g::upload_target = 7;
    g::max_areas = "200";
    g::detail_level = 9;
    g::java_mem = "3000";
    g::max_nodes = "1200000";
    g::use_max_jobs = 0;
    g::no_typ_reminder = 0;
    g::backup_reminder = true;
    g::tile_colours = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    settings* s = settings_window(main.get());
    EXPECT_EQ(g::split_mb, 15);
    EXPECT_EQ(text(s->Text5), "15");
    EXPECT_EQ(g::upload_target, 0);
    EXPECT_TRUE(s->Option1[0]->isChecked());
    EXPECT_EQ(text(s->Text4[3]), "255");
    EXPECT_EQ(s->Combo1->currentText(), "Combo1");
    EXPECT_EQ(text(s->Text8), "3000");
    EXPECT_EQ(text(s->Text4[5]), "1200000");
    EXPECT_EQ(text(s->Text3), "27");
    EXPECT_FALSE(s->Text3->isEnabled());
    EXPECT_FALSE(s->Text6->isEnabled());
    // The boxes show the opposite of no_typ_reminder (0 gives checked), and Check5 follows
    // backup_reminder.
    EXPECT_EQ(platform::check_value(s->Check8), 1);
    EXPECT_EQ(platform::check_value(s->Check5), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(platform::back_color(s->Label5[i]), g::tile_colours[i]);
    // Cancel keeps the corrections.
    s->Command2_Click();
    EXPECT_EQ(g::split_mb, 15);
    EXPECT_EQ(g::upload_target, 0);
}

// Checks that the script and log paths on the Advanced page are readable: shown whole, as plain
// text, within the page and covered by no other visible widget.
TEST_F(SettingsDialog, AdvancedPageShowsTheScriptAndLogPathsWhole) {
    const std::string prog = "/home/map-maker/.local/share/cartoloom";
    g::script_file = prog + "/scripts/myscript.txt";
    g::logging_props = prog + "/logging.properties";
    settings* s = settings_window(main.get(), 3);
    QWidget* page = s->Frame2[3];
    auto* script = qobject_cast<platform::PathLabel*>(s->txt6);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->shownText().toStdString(), g::script_file);
    EXPECT_EQ(script->textFormat(), Qt::PlainText) << "a path is never read as markup";
    // The whole log path fits inside its box's frame and text margins.
    EXPECT_LE(s->Text9->fontMetrics().horizontalAdvance(s->Text9->text()), s->Text9->width() - 12);
    // The rows lie on the page and nothing else on it covers them.
    const std::vector<QWidget*> rows = {s->Label1[14], s->txt6, s->Label1[18], s->Text9, s->Command4[11]};
    for (QWidget* w : rows) {
        EXPECT_TRUE(page->rect().contains(w->geometry())) << w->objectName().toStdString();
        for (QWidget* other : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Skips the rows themselves and hidden siblings, since widgets that are not shown may
            // overlap freely.
            if (std::find(rows.begin(), rows.end(), other) != rows.end() || !other->isVisibleTo(page)) continue;
            EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                << w->objectName().toStdString() << " / " << other->objectName().toStdString();
        }
    }

    // A path longer than the row keeps its start and file name, and its tooltip shows it whole.
    const QString deep = QString::fromStdString(prog + "/" + std::string(80, 'd') + "/myscript.txt");
    s->txt6->setText(deep);
    const QString shown = script->shownText();
    // A path wider than the row is cut in its middle with U+2026, so both the leading folder and
    // the file name stay visible.
    EXPECT_TRUE(shown.startsWith("/home/") && shown.endsWith("/myscript.txt") && shown.contains(QChar(0x2026)))
        << shown.toStdString();
    // A tooltip is only produced in answer to a ToolTip help event, so one is sent to the label
    // directly.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), s->txt6->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(s->txt6, &help);
    EXPECT_EQ(QToolTip::text(), deep);
    s->Text9->setText(deep);
    // The log box updates its tooltip whenever its text changes, not only when the dialog loads.
    EXPECT_EQ(s->Text9->toolTip(), deep);
}

// Each page is selected before its checkbox is clicked. Clearing Check3 disables the land tag box,
// and ticking maxj enables the max jobs box.
TEST_F(SettingsDialog, EnablingRulesFollowTheirBoxes) {
    g::land_tag = "1A";
    g::land_tag_on = 1;
    settings* s = settings_window(main.get());
    EXPECT_EQ(text(s->Text3), "1A");
    EXPECT_TRUE(s->Text3->isEnabled());
    s->Shape4_MouseDown(3);
    QTest::mouseClick(s->Check3, Qt::LeftButton);
    EXPECT_FALSE(s->Text3->isEnabled());
    s->Shape4_MouseDown(2);
    QTest::mouseClick(s->maxj, Qt::LeftButton);
    EXPECT_TRUE(s->Text6->isEnabled());
}

// The Shape3 highlights mark rows whose stored path is not usable. Empty mkgmap and splitter paths
// show theirs, while an existing styles folder hides its own.
TEST_F(SettingsDialog, HighlightsFollowTheStoredPaths) {
    g::styles_dir = d.path();
    settings* s = settings_window(main.get());
    EXPECT_TRUE(s->Shape3[0]->isVisibleTo(s->Frame2[0]));
    EXPECT_TRUE(s->Shape3[1]->isVisibleTo(s->Frame2[0]));
    EXPECT_FALSE(s->Shape3[2]->isVisibleTo(s->Frame2[0]));
    g::mkgmap_jar = testutil::kMkgmapJar;
    // chkrecs(0) re-reads the variables: an existing jar hides the highlight, and a path to a
    // missing file shows it again.
    s->chkrecs(0);
    EXPECT_FALSE(s->Shape3[0]->isVisibleTo(s->Frame2[0]));
    g::mkgmap_jar = d.file("missing.jar");
    s->chkrecs(0);
    EXPECT_TRUE(s->Shape3[0]->isVisibleTo(s->Frame2[0]));
}

// Apply copies the boxes into the variables and unloads the dialog. A QPointer is used because the
// dialog object is deleted on unload. The missing output folder is not stored, and exactly one
// message is logged.
TEST_F(SettingsDialog, ApplyStoresAndUnloads) {
    QPointer<settings> s = settings_window(main.get());
    s->Text1[4]->setText(testutil::kMkgmapJar);
    s->Text8->setText("2048");
    s->Combo1->setEditText("highest");
    s->Option1[3]->setChecked(true);
    s->Text1[9]->setText(QString::fromStdString(d.file("gone")));
    testutil::Answers answers;
    QTest::mouseClick(s->Command1, Qt::LeftButton);
    EXPECT_EQ(settings_window_if_loaded(), nullptr);
    EXPECT_EQ(g::mkgmap_jar, testutil::kMkgmapJar);
    EXPECT_EQ(g::java_mem, "2048");
    // Combo text "highest" is stored as detail level 6, and option button 3 as upload target 3.
    EXPECT_EQ(g::detail_level, 6);
    EXPECT_EQ(g::upload_target, 3);
    EXPECT_EQ(g::output_dir, g::temp_dir);
    EXPECT_EQ(answers->log.size(), 1u) << answers->all_texts();
}

// When Apply stops, the dialog stays open. The missing output folder box is reset to temp_dir, and
// a split size of 11 is refused with a message naming 12 Mb.
TEST_F(SettingsDialog, StoppedApplyKeepsTheDialogAndShowsTheDefaultFolder) {
    settings* s = settings_window(main.get());
    s->Text1[9]->setText(QString::fromStdString(d.file("gone")));
    s->Text5->setText("11");
    testutil::Answers answers;
    s->Command1_Click();
    ASSERT_EQ(settings_window_if_loaded(), s);
    EXPECT_EQ(text(s->Text1[9]), g::temp_dir);
    EXPECT_NE(answers->all_texts().find("Minimum File Size for Splitter = 12 Mb"), std::string::npos);
    // A missing target folder with Yes stays on the Essential page.
    s->Text1[18]->setText(QString::fromStdString(d.file("nomaps")));
    // Page 0 is shown first, so the expected page 2 shows that answering Yes about a missing
    // target folder moves the dialog to the Essential page and keeps it open.
    s->Shape4_MouseDown(0);
    answers->push("Yes");
    s->Command1_Click();
    EXPECT_EQ(s->current_tab(), 2);
    ASSERT_EQ(settings_window_if_loaded(), s);
}

// Cancel unloads the dialog without copying any box, so java_mem keeps 1024 and mkgmap_jar stays
// empty.
TEST_F(SettingsDialog, CancelCopiesNothing) {
    g::java_mem = "1024";
    settings* s = settings_window(main.get());
    s->Text8->setText("4096");
    s->Text1[4]->setText("/somewhere/mkgmap.jar");
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    EXPECT_EQ(settings_window_if_loaded(), nullptr);
    EXPECT_EQ(g::java_mem, "1024");
    EXPECT_EQ(g::mkgmap_jar, "");
}

// Each case opens a file dialog for one row with a scripted answer. An mkgmap jar named exactly
// mkgmap.jar (in any case) is stored at once. A versioned name only fills the box. The splitter,
// homeport and TDB editor paths are stored at once. makensis only fills its box, and an empty
// answer changes nothing.
TEST_F(SettingsDialog, BrowseButtonsFillTheirRows) {
    const std::string jar_dir = d.file("jars");
    struct Case {
        int index;
        std::string answer;
        std::string box;       // the row's box afterwards
        std::string* stored;   // the variable stored at once, or nullptr
    };
    const Case cases[] = {
        {4, jar_dir + "/MKGMAP.JAR", jar_dir + "/MKGMAP.JAR", &g::mkgmap_jar},
        {4, jar_dir + "/mkgmap-r4000.jar", jar_dir + "/mkgmap-r4000.jar", nullptr},
        {5, testutil::kSplitterJar, testutil::kSplitterJar, &g::splitter_jar},
        {20, "/usr/bin/homeport", "/usr/bin/homeport", &g::homeport_exe},
        {1, "/opt/tdbedit", "/opt/tdbedit", &g::tdbeditor_exe},
        {15, "/usr/bin/makensis", "/usr/bin/makensis", nullptr},
        {4, "", "", nullptr},  // cancelled: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Clearing the variables and reopening the dialog for each case keeps one case's stored
        // path from leaking into the next.
        g::mkgmap_jar = g::splitter_jar = g::homeport_exe = g::tdbeditor_exe = g::makensis_exe = "";
        settings* s = settings_window(main.get());
        testutil::Answers answers({c.answer});
        s->Command4_Click(c.index);
        ASSERT_EQ(answers->log.size(), 1u);
        EXPECT_EQ(answers->log[0].kind, platform::DialogKind::OpenFile);
        EXPECT_EQ(text(s->Text1[c.index]), c.box);
        if (c.stored) EXPECT_EQ(*c.stored, c.answer);
        // Rows 4 and 5 look for jars and offer a *.jar filter; every other row offers the programs
        // pattern instead.
        const bool jar = c.index == 4 || c.index == 5;
        const std::string& offered = answers->log[0].filter;
        EXPECT_EQ(offered.find("*.jar") != std::string::npos, jar);
        EXPECT_EQ(offered.find(platform::kProgramsPattern) != std::string::npos, !jar);
        s->unload();
    }
    // The last case was cancelled, and the versioned jar name earlier was never stored, so
    // mkgmap_jar ends empty.
    EXPECT_EQ(g::mkgmap_jar, "") << "a name that does not fit waits for Apply";
}

// The file dialog starts next to the stored file. With nothing stored it starts in the parent of
// the program folder, for example "/a/b" gives "/a/". A stored jar gives its folder plus "*.jar".
TEST_F(SettingsDialog, BrowseStartsBesideTheStoredFile) {
    settings* s = settings_window(main.get());
    testutil::Answers answers;
    g::makensis_exe = "";
    s->Command4_Click(15);  // empty: the folder that holds the program folder
    g::mkgmap_jar = testutil::kMkgmapJar;
    s->Command4_Click(4);
    ASSERT_EQ(answers->log.size(), 2u);
    EXPECT_EQ(answers->log[0].text, platform::program_dir().substr(0, platform::program_dir().rfind('/') + 1));
    EXPECT_EQ(answers->log[1].text, "/usr/share/mkgmap/*.jar");
}

// The answer "/bin/x" is refused with a prompt to find the program, and both the box and the
// variable stay empty.
TEST_F(SettingsDialog, ShortTdbEditorPathIsRefused) {
    settings* s = settings_window(main.get());
    testutil::Answers answers({"/bin/x"});
    s->Command4_Click(1);
    EXPECT_EQ(answers->log.back().text, "Please find the TDB Editor program");
    EXPECT_EQ(text(s->Text1[1]), "");
    EXPECT_EQ(g::tdbeditor_exe, "");
}

// Each default button fills one box with a fixed location: 0 gives the Garmin maps folder, 1 gives
// archives and 2 gives backup/args under app_dir. The variables wait for Apply.
TEST_F(SettingsDialog, DefaultButtons) {
    settings* s = settings_window(main.get());
    s->Command3_Click(0);
    EXPECT_EQ(text(s->Text1[18]), platform::garmin_maps_dir());
    s->Command3_Click(1);
    EXPECT_EQ(text(s->Text1[17]), g::app_dir + "/archives");
    s->Command3_Click(2);
    EXPECT_EQ(text(s->Text1[19]), g::app_dir + "/backup/args");
    EXPECT_NE(g::map_target_dir, platform::garmin_maps_dir()) << "only the boxes change";
}

// Button 9 opens the folder picker frame for the output row, one level above the stored folder.
// Double-clicking enters a folder, and button 0 confirms: it fills the row, hides the frame and
// shows the chosen path. The variable waits for Apply.
TEST_F(SettingsDialog, FolderPickerFillsTheRow) {
    QDir().mkpath(QString::fromStdString(d.file("a/out")));
    QDir().mkpath(QString::fromStdString(d.file("a/other")));
    g::output_dir = d.file("a/out");
    settings* s = settings_window(main.get());
    s->Command4_Click(9);
    EXPECT_TRUE(s->Frame1->isVisibleTo(s));
    EXPECT_EQ(s->picker_target, 9);
    EXPECT_EQ(s->Label1[0]->text(), "Output Folder");
    EXPECT_EQ(s->Dir1->path(), d.file("a"));  // one level above the stored folder
    EXPECT_EQ(s->Drive1->drive().front(), '/');
    // Entering a folder by double-clicking it.
    QListWidgetItem* other = nullptr;
    for (int i = 0; i < s->Dir1->count(); ++i)
        if (s->Dir1->item(i)->text().trimmed() == "other") other = s->Dir1->item(i);
    ASSERT_NE(other, nullptr);
    emit s->Dir1->itemDoubleClicked(other);
    EXPECT_EQ(s->Dir1->path(), d.file("a/other"));
    testutil::Answers answers;
    s->Command4_Click(0);
    EXPECT_EQ(text(s->Text1[9]), d.file("a/other"));
    EXPECT_FALSE(s->Frame1->isVisibleTo(s));
    EXPECT_EQ(answers->all_texts(), "You have selected:\r\n\r\n" + d.file("a/other"));
    EXPECT_EQ(g::output_dir, d.file("a/out")) << "Apply stores it";
    // The picker's Cancel only hides it.
    s->Command4_Click(18);
    EXPECT_TRUE(s->Frame1->isVisibleTo(s));
    s->Command4_Click(12);
    EXPECT_FALSE(s->Frame1->isVisibleTo(s));
    EXPECT_EQ(s->picker_target, 0);
}

// Button 10 opens the picker for the styles row. Confirming a folder that is not a styles folder
// shows a refusal and keeps the picker open, yet the row box still takes the path; a styles folder
// closes the picker and is stored in styles_dir at once.
TEST_F(SettingsDialog, StyleFolderPickerRefusesOtherFolders) {
    QDir().mkpath(QString::fromStdString(d.file("maps/styles/mine")));
    const std::string before = g::styles_dir;
    settings* s = settings_window(main.get());
    s->Command4_Click(10);
    EXPECT_EQ(s->Label1[0]->text(), "Double Click on Styles Folder");
    s->Dir1->setPath(d.file("maps"));
    testutil::Answers answers;
    s->Command4_Click(0);
    EXPECT_EQ(answers->all_texts(), d.file("maps") + " not a styles folder.\r\n\r\nDouble Click on styles folder.");
    EXPECT_TRUE(s->Frame1->isVisibleTo(s));
    EXPECT_EQ(text(s->Text1[10]), d.file("maps"));
    EXPECT_EQ(g::styles_dir, before);
    s->Dir1->setPath(d.file("maps/styles"));
    s->Command4_Click(0);
    EXPECT_FALSE(s->Frame1->isVisibleTo(s));
    EXPECT_EQ(g::styles_dir, d.file("maps/styles")) << "stored at once";
}

// After a drive change, the folder list moves to the root of the selected drive, whatever folder
// it showed before.
TEST_F(SettingsDialog, DriveChangeShowsTheDriveRoot) {
    settings* s = settings_window(main.get());
    s->Dir1->setPath(d.path());
    s->Drive1_Change();
    EXPECT_EQ(s->Dir1->path(), s->Drive1->drive());
}

// Pressing swatch 1 records slot 1 in colour_slot and opens the colour picker modally. on_modal
// runs the lambda inside that modal, where hex "123456" gives RGB(0x12,0x34,0x56) in both the
// variable and the swatch.
TEST_F(SettingsDialog, ColourSwatchOpensThePicker) {
    g::tile_colours = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    settings* s = settings_window(main.get());
    testutil::on_modal<cmcolor>([](cmcolor* c) {
        EXPECT_EQ(g::colour_slot, 1);
        c->Text1->setText("123456");
        c->Command1_Click(0);
    });
    s->Label5_MouseDown(1);
    EXPECT_EQ(g::tile_colours[1], RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(platform::back_color(s->Label5[1]), RGB(0x12, 0x34, 0x56));
    // Cancel of the Settings dialog does not undo it.
    s->Command2_Click();
    EXPECT_EQ(g::tile_colours[1], RGB(0x12, 0x34, 0x56));
}

TEST_F(SettingsDialog, DownloadLinksOpenTheirPages) {
    settings* s = settings_window(main.get());
    // With recording on, shell opens are captured rather than carried out. Each of the three links
    // opens its kDownloadPages entry with show 0.
    platform::shell::record(true);
    for (int i = 0; i < 3; ++i) s->Label11_MouseDown(i);
    platform::shell::record(false);
    ASSERT_EQ(platform::shell::calls().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(platform::shell::calls()[i].file, kDownloadPages[i]);
        EXPECT_EQ(platform::shell::calls()[i].show, 0);
    }
    // Hovering a link turns it red, and moving over the page turns every link back to blue.
    s->Label11_MouseMove(1);
    EXPECT_EQ(platform::fore_color(s->Label11[1]), RGB(255, 0, 0));
    s->Frame2_MouseMove(0);
    EXPECT_EQ(platform::fore_color(s->Label11[1]), RGB(0, 0, 255));
}

}  // namespace
