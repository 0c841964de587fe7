// The option-set editor, the argument-file viewer and the build panel's switches.
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "compile/options_window.h"
#include "compile/template_window.h"
#include "mainwindow/f1.h"
#include "mainwindow/program.h"
#include "platform/fileid.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "shared/globals.h"
#include "shared/state.h"
#include "testutil.h"

namespace {

// Every test starts the program with its first activation held and works on the window that start
// returns.
struct OptionWindows : ::testing::Test {
    std::unique_ptr<f1> w;
    void SetUp() override {
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
    }
    // page is set before Form_Load so the load builds the chosen page. show() is needed because
    // the tests check which frames are visible.
    compile::options_* editor(int page) {
        compile::options_* o = compile::options_::options_window(w.get());
        o->page = page;
        o->Form_Load();
        o->show();
        return o;
    }
    // Reads a whole file so option files can be compared byte for byte.
    static std::string file(const std::string& path) { return testutil::read(path); }
};

TEST_F(OptionWindows, BlankSetNamesBecomeOptionN) {
    // A name of only spaces counts as blank. Blank names are replaced with "Option " and the set's
    // index plus one, so index 2 becomes "Option 3", both on the button and in
    // g::mkgmap_opt_names.
    g::mkgmap_opt_names[2] = "   ";
    g::mkgmap_opt_names[5] = "Cycle";
    compile::options_* o = editor(0);
    EXPECT_EQ(o->Option1[2]->text(), "Option 3");
    EXPECT_EQ(g::mkgmap_opt_names[2], "Option 3");
    EXPECT_EQ(o->Option1[5]->text(), "Cycle");
    // A right click on a set edits its name; Enter keeps it.
    QTest::mouseClick(o->Option1[5], Qt::RightButton);
    ASSERT_TRUE(o->Text2->isVisible());
    o->Text2->setText("");
    QTest::keyClicks(o->Text2, "Hills");
    EXPECT_TRUE(o->Text2->isVisible());
    QTest::keyClick(o->Text2, Qt::Key_Return);
    EXPECT_FALSE(o->Text2->isVisible());
    EXPECT_EQ(g::mkgmap_opt_names[5], "Hills");
    EXPECT_EQ(o->Option1[5]->text(), "Hills");
    // On the mkgmap page the set buttons in Frame2 show and the file browser in Frame1 is hidden;
    // the splitter page reverses this.
    EXPECT_TRUE(o->Frame2->isVisible());
    EXPECT_FALSE(o->Frame1->isVisible());
    o->hide();
    // The splitter and DEM pages show no sets and no file browser.
    o = editor(2);
    EXPECT_FALSE(o->Frame2->isVisible());
    EXPECT_TRUE(o->Frame1->isVisible());
    o->hide();
}

TEST_F(OptionWindows, AddFilesInsertsAtTheCaret) {
    testutil::Answers answers;
    testutil::TempDir data;
    // notes.txt is there to show that the file list offers only the data files.
    for (const char* f : {"a.pbf", "b.pbf", "c.pbf", "notes.txt"}) testutil::write(data.file(f), "x");
    // b.pbf is already in set 1, so it can show how the insertion handles a duplicate.
    g::mkgmap_opt_sets[0] = "--route\r\n" + data.file("b.pbf") + "\r\n";
    compile::options_* o = editor(0);
    o->Dir1->setPath(data.path());
    ASSERT_EQ(o->File1->count(), 3);  // only the data files
    o->File1->selectAll();
    QTextCursor c = o->Text1[0]->textCursor();
    // A caret at position 0 counts as no place marked, so the click only asks for one and changes
    // no text.
    c.setPosition(0);
    o->Text1[0]->setTextCursor(c);
    o->Command2_Click();
    ASSERT_EQ(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].text, "Please click text to mark where files are to be inserted.");
    c.setPosition(8);  // after "--route\n"
    o->Text1[0]->setTextCursor(c);
    o->Command2_Click();
    // With all three selected, a.pbf and c.pbf go in at the caret and b.pbf is skipped without a
    // box; the log still holds one entry.
    EXPECT_EQ(o->Text1[0]->toPlainText().toStdString(),
              "--route\n\n" + data.file("a.pbf") + "\n" + data.file("c.pbf") + "\n\n" + data.file("b.pbf") + "\n");
    EXPECT_EQ(answers->log.size(), 1u);
    o->File1->clearSelection();
    // With b.pbf selected on its own, the duplicate is reported instead of skipped.
    o->File1->item(1)->setSelected(true);
    o->Command2_Click();
    EXPECT_EQ(answers->log.back().text, "Already includes " + data.file("b.pbf"));

    // After text outside ASCII the paths go where the caret stands, whole
    // characters kept ("\xF0\x9F\x97\xBA" takes two places in the box).
    const struct {
        // caret counts UTF-16 units. In the first text, "--description=" has 14, the three letters
        // make 17, and the line break makes 18. In the second, the symbol takes 2, giving 16, "
        // Karte" brings it to 22, and the line break to 23.
        const char* text;
        int caret;  // as the box counts
        const char* before;
        const char* after;
    } cases[] = {{"--description=\xC3\x84\xC3\x96\xC3\x9C\n--route", 18, "--description=\xC3\x84\xC3\x96\xC3\x9C\n", "--route"},
                 {"--description=\xF0\x9F\x97\xBA Karte\n--route", 23, "--description=\xF0\x9F\x97\xBA Karte\n", "--route"}};
    o->File1->clearSelection();
    o->File1->item(0)->setSelected(true);
    for (const auto& k : cases) {
        o->Text1[0]->setPlainText(QString::fromUtf8(k.text));
        c = o->Text1[0]->textCursor();
        c.setPosition(k.caret);
        o->Text1[0]->setTextCursor(c);
        o->Command2_Click();
        // In both cases the path, wrapped in line breaks, lands right after the first line, so no
        // character is split by the byte and unit counts differing.
        EXPECT_EQ(o->Text1[0]->toPlainText().toStdString(),
                  std::string(k.before) + "\n" + data.file("a.pbf") + "\n\n" + k.after)
            << k.text;
    }
    // The edited mark is cleared before the window is hidden.
    o->text_changed = false;
    o->hide();
}

// The DEM page shows one option a line, whichever separator the store holds.
TEST_F(OptionWindows, DemPageShowsOneOptionALine) {
    // One stored form uses the \x1f separator and the other uses CRLF; both must show as the same
    // two lines.
    for (const std::string& stored : {std::string("--dem-dists=3312\x1f--overview-dem-dist=88888"),
                                      std::string("--dem-dists=3312\r\n--overview-dem-dist=88888")}) {
        g::dem_options = stored;
        compile::options_* o = editor(2);
        EXPECT_EQ(o->Text1[1]->toPlainText().toStdString(), "--dem-dists=3312\n--overview-dem-dist=88888");
        o->hide();
    }
}

TEST_F(OptionWindows, SearchSelectsTheNextLowerCaseHit) {
    // Shown in the box, each CRLF is one character. "--Route\n" covers 0 to 7, "--route" starts at
    // 8, "--index\n" at 16 and "--route-x" at 24.
    g::mkgmap_opt_sets[0] = "--Route\r\n--route\r\n--index\r\n--route-x\r\n";
    compile::options_* o = editor(0);
    o->search_pos = 0;
    o->Text3->setText("Route");
    o->Command5_Click();
    // The capitalised "--Route" at 2 is passed over and the hit at 10 is taken, so the match is
    // case-sensitive against lower-case "route".
    EXPECT_EQ(o->Text1[0]->textCursor().selectionStart(), 10);
    EXPECT_EQ(o->Text1[0]->textCursor().selectedText(), "route");
    // search_pos moves one past the end of the hit: 10 + 5 + 1 = 16. The second hit gives 26 + 5 +
    // 1 = 32.
    EXPECT_EQ(o->search_pos, 16);
    o->Command5_Click();
    EXPECT_EQ(o->Text1[0]->textCursor().selectionStart(), 26);
    EXPECT_EQ(o->search_pos, 32);
    o->hide();
}

TEST_F(OptionWindows, BackupWritesTheDatedCopyOfTheEditedSet) {
    testutil::Answers answers;
    g::mkgmap_opt_idx = 2;
    g::mkgmap_opt_sets[2] = "--index\r\n";
    compile::options_* o = editor(1);  // the splitter page still backs up the mkgmap set
    // The backup is named after set index 2 plus one, with today's date. The copy ends with one
    // more CRLF than the set held.
    o->mf_Click(4);
    const QDate d = QDate::currentDate();
    const std::string name = "mkopts3" + d.toString("MM-dd-yyyy").toStdString();
    EXPECT_EQ(file(g::system_dir + "/" + name), "--index\r\n\r\n");
    ASSERT_EQ(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].text, "Options backed up in " + g::system_dir);
    o->hide();
}

TEST_F(OptionWindows, EditsSurviveARestart) {
    testutil::Answers answers({"Yes", "Yes"});
    compile::options_* o = editor(0);
    o->Text1[0]->setPlainText("");
    // Set 1 is retyped and its switch unticked. Closing asks whether to apply, and the first
    // queued Yes keeps both changes.
    QTest::keyClicks(o->Text1[0], "--route");
    o->Check1[0]->setChecked(false);
    o->close();  // "Changes have not been saved. Apply changes?" Yes
    ASSERT_GE(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].text, "Changes have not been saved. Apply changes?");
    o = editor(1);
    o->Text1[1]->setPlainText("");
    QTest::keyClicks(o->Text1[1], "--max-nodes=900000");
    // The Return key makes a line break, which is stored as CRLF, as the restart check shows.
    QTest::keyClick(o->Text1[1], Qt::Key_Return);
    QTest::keyClicks(o->Text1[1], "--keep-complete");
    o->close();
    ASSERT_EQ(answers->log.size(), 2u);
    EXPECT_EQ(g::mkgmap_extra_on, 0);
    // The window is unloaded and the shared state reset before a fresh start, so the checks below
    // see only what was saved.
    w->Form_QueryUnload();
    w.reset();
    program_state::reset();
    w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
    ASSERT_TRUE(w);
    EXPECT_EQ(g::mkgmap_opt_sets[0], "--route\r\n");
    EXPECT_EQ(g::splitter_extra, "--max-nodes=900000\r\n--keep-complete\r\n");
    EXPECT_EQ(g::mkgmap_extra_on, 0);
}

// Esc closes the editor and asks "Apply changes?"; Esc on that question
// chooses nothing: the answer that follows counts.
TEST_F(OptionWindows, EscOnTheApplyQuestionLeavesTheChoiceToTheUser) {
    for (const char* then : {"Yes", "No"}) {
        g::mkgmap_opt_sets[0] = "--index\r\n";
        compile::options_* o = editor(0);
        // The editor must be the active window for the Escape key to reach it.
        o->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(o));
        o->Text1[0]->setPlainText("");
        QTest::keyClicks(o->Text1[0], "--route");
        // The first queued answer is Esc for the Apply question. Since Esc chooses nothing, the
        // question is asked a second time, and that is the answer that counts.
        testutil::Answers answers({"Esc", then});
        QTest::keyClick(o->Text1[0], Qt::Key_Escape);
        EXPECT_FALSE(o->isVisible()) << then;
        ASSERT_EQ(answers->log.size(), 2u) << then << ": " << answers->all_texts();
        EXPECT_EQ(answers->log[1].text, "Changes have not been saved. Apply changes?");
        const bool applied = std::string(then) == "Yes";
        // Yes must replace "--index" with the typed text, and No must leave the set exactly as it
        // was.
        EXPECT_EQ(g::mkgmap_opt_sets[0] == "--index\r\n", !applied) << then << ": " << g::mkgmap_opt_sets[0];
        EXPECT_EQ(str::contains(g::mkgmap_opt_sets[0], "--route"), applied) << then;
    }
}

// Option sets an editor saved in Windows-1252 ("Stra\xDFenkarte", "Gr\xFCn")
// show their letters. Apply with no change, a set button that changes
// nothing, and Cancel after a change leave every option file as it was, byte
// for byte and unwritten; a changed set, and one loaded from such a file, is
// written whole in UTF-8 and reads back the same at the next start.
TEST_F(OptionWindows, OptionSetsInWindows1252KeepTheirLetters) {
    const std::string set1 = "--description=Stra\xDF" "enkarte\r\n--country-name=Gr\xFCn\r\n";
    const std::string set2 = "--series-name=Gr\xFCne Karte\r\n";
    const std::string splopts = "--description=Stra\xDF" "en\r\n";
    const std::string set1_utf8 = "--description=Stra\xC3\x9F" "enkarte\r\n--country-name=Gr\xC3\xBCn\r\n";
    const std::string sys = g::system_dir;
    testutil::write(sys + "/mkopts1", set1);
    testutil::write(sys + "/mkopts2", set2);
    testutil::write(sys + "/splopts", splopts);
    // mkopts3 is removed so the checks can show that no file is written for a set that has none.
    std::filesystem::remove(sys + "/mkopts3");
    const auto restart = [this] {
        w->Form_QueryUnload();
        w.reset();
        program_state::reset();
        w = mainwindow::start_program(mainwindow::FirstActivation::held).window;
        ASSERT_TRUE(w);
    };
    // The start reads the Windows-1252 files, and the sets it loads already hold UTF-8 text.
    restart();
    EXPECT_EQ(g::mkgmap_opt_sets[0], set1_utf8);
    EXPECT_EQ(g::mkgmap_opt_sets[1], "--series-name=Gr\xC3\xBCne Karte\r\n");
    EXPECT_EQ(g::splitter_extra, "--description=Stra\xC3\x9F" "en\r\n");
    const std::vector<std::string> files = {sys + "/mkopts1", sys + "/mkopts2", sys + "/splopts"};
    std::vector<platform::FileStamp> stamps;
    // Stamps catch a rewrite even when it leaves the same bytes.
    for (const std::string& f : files) stamps.push_back(platform::link_stamp(f));

    const struct {
        const char* what;
        int page;
        std::vector<std::string> answers;
        std::function<void(compile::options_*)> act;
    } unchanged[] = {
        {"Apply with no change", 0, {}, [](compile::options_* o) { o->Command1_Click(0); }},
        {"Apply with no change on the splitter page", 1, {}, [](compile::options_* o) { o->Command1_Click(0); }},
        {"set 2 clicked, set 1 clicked, Apply", 0, {},
         [](compile::options_* o) {
             QTest::mouseClick(o->Option1[1], Qt::LeftButton);
             QTest::mouseClick(o->Option1[0], Qt::LeftButton);
             o->Command1_Click(0);
         }},
        {"set 2 clicked, Cancel", 0, {},
         [](compile::options_* o) {
             QTest::mouseClick(o->Option1[1], Qt::LeftButton);
             o->Command1_Click(1);
         }},
        {"a change, set 2 clicked, Cancel answered No", 0, {"No"},
         [](compile::options_* o) {
             o->Text1[0]->moveCursor(QTextCursor::End);
             QTest::keyClicks(o->Text1[0], "--route");
             QTest::mouseClick(o->Option1[1], Qt::LeftButton);
             o->Command1_Click(1);
         }},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.what);
        // Clicking a set changes the current index, so it is reset before each case.
        g::mkgmap_opt_idx = 0;
        testutil::Answers answers(c.answers);
        compile::options_* o = editor(c.page);
        // Page 0 shows the mkgmap set in Text1[0]; the splitter page uses Text1[1].
        if (c.page == 0)
            EXPECT_EQ(o->Text1[0]->toPlainText(), QString::fromUtf8("--description=Stra\xC3\x9F" "enkarte\n--country-name=Gr\xC3\xBCn\n"));
        else
            EXPECT_EQ(o->Text1[1]->toPlainText(), QString::fromUtf8("--description=Stra\xC3\x9F" "en\n"));
        c.act(o);
        EXPECT_FALSE(o->isVisible());
        // Exactly the queued answers are used, so no case raises a question it should not.
        EXPECT_EQ(answers->log.size(), c.answers.size()) << answers->all_texts();
        EXPECT_EQ(file(files[0]), set1);
        EXPECT_EQ(file(files[1]), set2);
        EXPECT_EQ(file(files[2]), splopts);
        for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(platform::link_stamp(files[i]) == stamps[i]) << files[i] << " was written";
        EXPECT_FALSE(testutil::exists(sys + "/mkopts3")) << "no file for a set that has none";
        EXPECT_EQ(g::mkgmap_opt_sets[0], set1_utf8);
    }

    // A change to set 1 writes it whole in UTF-8, and nothing else.
    g::mkgmap_opt_idx = 0;
    compile::options_* o = editor(0);
    o->Text1[0]->moveCursor(QTextCursor::End);
    QTest::keyClicks(o->Text1[0], "--route");
    o->Command1_Click(0);
    // Only set 1's file is rewritten, now whole in UTF-8 with the new line added; the other two
    // files keep their Windows-1252 bytes.
    EXPECT_EQ(file(files[0]), set1_utf8 + "--route\r\n");
    EXPECT_EQ(file(files[1]), set2);
    EXPECT_EQ(file(files[2]), splopts);

    // Load Option of a Windows-1252 file into set 3, then Apply.
    testutil::TempDir d;
    // The file holds its options on one line, separated by a space. Loaded, they show one per
    // line.
    testutil::write(d.file("hills.opts"), "--description=Stra\xDF" "enkarte --country-name=Gr\xFCn");
    g::mkgmap_opt_idx = 2;
    {
        // The only answer queued is the path, taken by the file chooser that Load Option opens.
        testutil::Answers answers({d.file("hills.opts")});
        o = editor(0);
        o->mf_Click(2);
        EXPECT_EQ(o->Text1[0]->toPlainText(), QString::fromUtf8("--description=Stra\xC3\x9F" "enkarte\n--country-name=Gr\xC3\xBCn\n"));
        o->Command1_Click(0);
        EXPECT_EQ(answers->log.size(), 1u) << answers->all_texts();
    }
    // Set 3 is written in UTF-8 with one trailing CRLF more than the text loaded into it.
    EXPECT_EQ(file(sys + "/mkopts3"), set1_utf8 + "\r\n");
    EXPECT_EQ(file(files[1]), set2);
    restart();
    EXPECT_EQ(g::mkgmap_opt_sets[0], set1_utf8 + "--route\r\n");
    EXPECT_EQ(g::mkgmap_opt_sets[1], "--series-name=Gr\xC3\xBCne Karte\r\n");
    EXPECT_EQ(g::mkgmap_opt_sets[2], set1_utf8);
    EXPECT_EQ(g::mkgmap_opt_idx, 2) << "the set applied is the current one";
}

// A set made current and the window closed without Apply: the build takes
// that set's text, with or without an edit that was not applied.
TEST_F(OptionWindows, ASetMadeCurrentIsTheOneTheBuildTakesAfterCancel) {
    const struct {
        const char* what;
        std::vector<std::string> answers;
        std::function<void(compile::options_*)> act;
    } cases[] = {
        {"Cancel", {}, [](compile::options_* o) { o->Command1_Click(1); }},
        {"the close box", {}, [](compile::options_* o) { o->close(); }},
        {"an edit to set 2, Cancel answered No", {"No"},
         [](compile::options_* o) {
             o->Text1[0]->moveCursor(QTextCursor::End);
             QTest::keyClicks(o->Text1[0], "--route");
             o->Command1_Click(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from set 1 as current, and g::mkgmap_extra matches set 1's text.
        g::mkgmap_opt_sets[0] = "--index\r\n";
        g::mkgmap_opt_sets[1] = "--family-id=7\r\n";
        g::mkgmap_opt_idx = 0;
        g::mkgmap_extra = g::mkgmap_opt_sets[0];
        testutil::Answers answers(c.answers);
        compile::options_* o = editor(0);
        // Clicking set 2 makes it current. Every way of closing keeps it current and gives the
        // build its stored text.
        QTest::mouseClick(o->Option1[1], Qt::LeftButton);
        c.act(o);
        EXPECT_FALSE(o->isVisible());
        EXPECT_EQ(answers->log.size(), c.answers.size()) << answers->all_texts();
        EXPECT_EQ(g::mkgmap_opt_idx, 1);
        EXPECT_EQ(g::mkgmap_extra, "--family-id=7\r\n");
        EXPECT_EQ(g::mkgmap_opt_sets[1], "--family-id=7\r\n") << "the edit not applied is dropped";
        EXPECT_EQ(g::mkgmap_opt_sets[0], "--index\r\n");
    }
}

TEST_F(OptionWindows, CancelAfterNoKeepsTheOldSet) {
    testutil::Answers answers({"No"});
    g::mkgmap_opt_sets[0] = "--index\r\n";
    compile::options_* o = editor(0);
    // The typed "x" is a change, so Cancel asks whether to apply it, and the queued No throws the
    // change away.
    QTest::keyClicks(o->Text1[0], "x");
    o->Command1_Click(1);
    EXPECT_EQ(g::mkgmap_opt_sets[0], "--index\r\n");
    EXPECT_FALSE(o->isVisible());
}

TEST_F(OptionWindows, MenuOpensTheEditorOnItsPage) {
    testutil::Answers answers;
    // The menu opens the editor on page 1 and shows a box titled "Extra Options". Both the window
    // and g::options_page record the page.
    w->createmap.mopp_Click(1);
    ASSERT_EQ(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].title, "Extra Options");
    EXPECT_EQ(compile::options_::options_window(w.get())->page, 1);
    EXPECT_EQ(g::options_page, 1);
}

TEST_F(OptionWindows, ViewerListsArgsFilesAndShowsTheCurrentOne) {
    testutil::Answers answers;
    // The args folder is emptied first, so the list holds only the files written here.
    QDir(QString::fromStdString(g::app_dir + "/args")).removeRecursively();
    QDir().mkpath(QString::fromStdString(g::app_dir + "/args"));
    testutil::write(g::app_dir + "/args/template.args", "mapname: 1\r\n\r\ninput-file: a.pbf\r\n");
    testutil::write(g::app_dir + "/args/notes.txt", "x");
    // With no current template, loading shows one box and still lists template.args, but not
    // notes.txt.
    g::template_file.clear();
    compile::template_* t = compile::template_::template_window(w.get());
    t->Form_Load();
    ASSERT_EQ(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].text, "No current Template File found.");
    ASSERT_EQ(t->File1->count(), 1);
    t->File1->setCurrentRow(0);
    t->File1_MouseDown();
    // Shown text uses plain line breaks, and the empty line between the two entries is dropped.
    EXPECT_EQ(t->Text1->toPlainText(), "mapname: 1\ninput-file: a.pbf\n");
    testutil::write(g::temp_dir + "/templatesel.args", "mapname: 2\r\n");
    g::template_file = g::temp_dir + "/templatesel.args";
    // Command2 shows the current template file named in g::template_file.
    t->Command2_Click();
    EXPECT_EQ(t->Text1->toPlainText(), "mapname: 2\n");
    // The main window offers it on its input label.
    w->show();
    EXPECT_TRUE(w->Label20[0]->isVisible());
}

TEST_F(OptionWindows, BuildPanelSwitches) {
    w->show();
    // Each case sets all three boxes, clicks one, then checks all three.
    struct Case {
        QCheckBox* click;
        int pause, copy, echo;  // before
        int want_pause, want_copy, want_echo;
    } cases[] = {
        {w->Check7, 0, 1, 1, 1, 0, 0},   // ticking Pause DOS unticks Copy Dos and EchoTags
        {w->Check10, 1, 0, 0, 0, 0, 1},  // ticking EchoTags unticks Pause DOS
        {w->Check9, 1, 0, 0, 1, 1, 0},   // Copy Dos leaves Pause DOS
        {w->Check7, 1, 1, 1, 0, 1, 1},   // unticking Pause DOS changes nothing else
    };
    for (const Case& c : cases) {
        platform::set_check_value(w->Check7, c.pause);
        platform::set_check_value(w->Check9, c.copy);
        platform::set_check_value(w->Check10, c.echo);
        QTest::mouseClick(c.click, Qt::LeftButton);
        EXPECT_EQ(platform::check_value(w->Check7), c.want_pause) << c.click->text().toStdString();
        EXPECT_EQ(platform::check_value(w->Check9), c.want_copy) << c.click->text().toStdString();
        EXPECT_EQ(platform::check_value(w->Check10), c.want_echo) << c.click->text().toStdString();
    }
    w->Text12->clear();
    // Typing drops the '/', '.' and '_', so "a/b.c_d" becomes "abcd".
    QTest::keyClicks(w->Text12, "a/b.c_d");
    EXPECT_EQ(w->Text12->text(), "abcd");
    // Clicking the label fills the map-name box, and Text5 gets the same text.
    w->createmap.Label33_MouseDown(2);
    EXPECT_FALSE(w->Text12->text().isEmpty());
    EXPECT_EQ(w->Text5->text(), w->Text12->text());
}

}  // namespace
