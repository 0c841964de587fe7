/*
 * Drives the style search window against the default style of the jar's style folders. The fixture
 * sets the main window's caption to "default" and loads that style's file labels, and Form_Load
 * copies these labels into the window's file list. Tests press the button or Enter and tick the
 * check boxes, then compare the results with hits recounted straight from the files by
 * expected_hits. Other tests cover the tag-list file, the scripted menu path that keeps the typed
 * words for the next window, and how the results box follows the window size.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/strutil.h"
#include "styles/fsearch.h"
#include "stylefixture.h"

namespace {

// The matching lines of a file as the search must list them, counted here
// line by line: "n line" for each line holding every term.
std::string expected_hits(const std::string& path, const std::vector<std::string>& terms, bool lower) {
    // Lines are counted from 1 and split on "\n" only, so a line keeps any CR it had.
    std::string text = testutil::read(path), out;
    int n = 0;
    for (const std::string& raw : str::split(text, "\n")) {
        ++n;
        std::string line = raw, cmp = raw;
        // Only the compared copy is lower-cased; the listed line keeps its spelling. When lower is
        // set, the terms must already be lower case.
        if (lower) cmp = str::lower(cmp);
        bool all = true;
        // A line counts only if every term is in it; an empty term list would pass every line.
        for (const std::string& t : terms) all = all && cmp.find(t) != std::string::npos;
        if (all) out += std::to_string(n) + " " + line + "\n";
    }
    return out;
}

// results() uses CR LF line ends, while Text1 shows plain LF, so expectations are converted before
// comparing.
std::string crlf(const std::string& s) { return str::replace_all(s, "\n", "\r\n"); }

class Search : public stylestest::StyleTest {
protected:
    // The base SetUp runs first. Its styles folder is then swapped for the jar's styles before
    // getstyle_names fills the labels that Form_Load later reads.
    void SetUp() override {
        StyleTest::SetUp();
        g::styles_dir = stylestest::jar_styles();
        g::system_dir = tmp.file("system");
        w.Text4[0]->setText("default");
        w.stylepanel.getstyle_names();
    }
    // The texts of the selected rows of the window's file list, in list order.
    std::vector<std::string> selected(const fsearch& f) const {
        std::vector<std::string> v;
        for (int i = 0; i < f.List1->count(); ++i)
            if (f.List1->item(i)->isSelected()) v.push_back(f.List1->item(i)->text().toStdString());
        return v;
    }
    std::string shown(const fsearch& f) const { return f.Text1->toPlainText().toStdString(); }
    f1 w;
};

TEST_F(Search, TermsCaseAndResultsOnAJarStyle) {
    fsearch f(&w, w.stylepanel);
    f.Form_Load();
    const std::vector<std::string> files = stylestest::labels(w);
    // At least five files are needed for the list and selection checks below to mean anything.
    ASSERT_GE(files.size(), 5u);
    EXPECT_EQ(stylestest::texts(f.List1), files);
    EXPECT_EQ(selected(f), files) << "Select All is ticked at load";
    EXPECT_EQ(f.Command1->text(), "Search");

    // "#" joins terms that must all be in a line, as the hint says; the result
    // lists file by file.
    EXPECT_TRUE(str::contains(f.Label1->text().toStdString(), "separate words with #")) << f.Label1->text().toStdString();
    // With Check1 unticked, the capitals still find lower-case text.
    f.Text2->setText("HIGHWAY#motorway");
    f.Command1_Click();
    std::string expected;
    for (const std::string& file : files) {
        const std::string hits = expected_hits(g::styles_dir + "/default/" + file, {"highway", "motorway"}, true);
        // Files without hits are left out of the result entirely.
        if (!hits.empty()) expected += "---default/" + file + "\n" + hits + "\n";
    }
    // Guards that the search found something, so the equality check below is not trivially empty.
    ASSERT_NE(expected.find("---default/lines\n"), std::string::npos);
    EXPECT_EQ(f.results(), crlf(expected)) << "CR LF line ends";
    EXPECT_EQ(shown(f), expected) << "shown with the window's own line ends";

    // Case sensitive: only what is spelt so.
    f.Text2->setText("Highway");
    // Check1 is "Case Sensitive".
    platform::set_check_value(f.Check1, 1);
    f.Command1_Click();
    // Only the relations file spells "Highway" with a capital here.
    EXPECT_EQ(f.results(),
              crlf("---default/relations\n" + expected_hits(g::styles_dir + "/default/relations", {"Highway"}, false) + "\n"));
    f.Text2->setText("HIGHWAY");
    f.Command1_Click();
    // No hits show " Not found..." with its leading blank, not an empty box.
    EXPECT_EQ(shown(f), " Not found...");

    // Enter in the words box searches as the button does.
    platform::set_check_value(f.Check1, 0);
    f.Text2->setText("highway=motorway_link");
    QTest::keyClick(f.Text2, Qt::Key_Return);
    EXPECT_NE(shown(f).find("---default/lines\n"), std::string::npos);

    // Blank words ask what to search.
    f.Text2->setText("   ");
    f.Command1_Click();
    // answers records each message box, so the last entry is the prompt for words.
    EXPECT_EQ(answers.a->log.back().text, "Searching ?");
    EXPECT_EQ(shown(f), "");
}

TEST_F(Search, TheFileSelection) {
    fsearch f(&w, w.stylepanel);
    f.Form_Load();
    f.show();
    // A press into the list unticks Select All; the selection stays.
    const QRect first = f.List1->visualItemRect(f.List1->item(0));
    // The press alone is enough to untick Check2; the release follows only to finish the click.
    QTest::mousePress(f.List1->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(platform::check_value(f.Check2), 0);
    QTest::mouseRelease(f.List1->viewport(), Qt::LeftButton, {}, first.center());
    // Only the files picked are searched: here none.
    QTest::mouseClick(f.Check2, Qt::LeftButton);  // ticked: all
    QTest::mouseClick(f.Check2, Qt::LeftButton);  // unticked: none
    EXPECT_TRUE(selected(f).empty());
    // Unticking Select All clears the current item as well as the selection.
    EXPECT_EQ(f.List1->currentItem(), nullptr);
    f.Text2->setText("highway");
    f.Command1_Click();
    EXPECT_EQ(shown(f), " Not found...");
    f.List1->item(2)->setSelected(true);
    f.Command1_Click();
    // rfind(..., 0) == 0 checks that the results start with this file's block.
    EXPECT_EQ(shown(f).rfind("---default/" + f.List1->item(2)->text().toStdString() + "\n", 0), 0u);
    // No second "---" header after the first means only the one picked file was searched.
    EXPECT_EQ(shown(f).find("---", 3), std::string::npos);
}

TEST_F(Search, TheTagList) {
    fsearch f(&w, w.stylepanel);
    f.Form_Load();
    // Check15 searches the tags file in the system folder instead of the style files. A missing
    // file names the expected path.
    platform::set_check_value(f.Check15, 1);
    f.Text2->setText("Fuel");
    f.Command1_Click();
    EXPECT_EQ(answers.a->log.back().text, "Please locate: " + g::system_dir + "/tags");
    testutil::write(g::system_dir + "/tags", "amenity,fuel,node\r\nshop,Fuel_Station\r\nfuel\r\nhighway,primary\r\n");
    f.Command1_Click();
    // "Fuel" finds both fields in any case, and the output is lower-cased. The one-field "fuel"
    // line and the third field "node" are left out.
    EXPECT_EQ(shown(f), "amenity fuel\nshop fuel_station\n");
}

TEST_F(Search, TheWordsSurviveAndTheMenuOpensIt) {
    // Tools > Search Styles shows the window; the scripted user types, searches and closes it.
    answers->push("Text2=highway#primary");
    answers->push("Command1");
    w.mtls[2]->trigger();
    // The typed words are kept in a global, so a new window starts with them.
    EXPECT_EQ(g::tagsearch_words, "highway#primary");
    const auto& log = answers.a->log;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().title, "Search");

    fsearch f(&w, w.stylepanel);
    f.Form_Load();
    EXPECT_EQ(f.Text2->text(), "highway#primary");
    // Only the words carry over: Select All is ticked again, both other boxes start unticked and
    // the results start empty.
    EXPECT_EQ(platform::check_value(f.Check2), 1);
    EXPECT_EQ(platform::check_value(f.Check1), 0);
    EXPECT_EQ(platform::check_value(f.Check15), 0);
    EXPECT_EQ(shown(f), "");
}

TEST_F(Search, TheResultsFollowTheWindowSize) {
    fsearch f(&w, w.stylepanel);
    f.Form_Load();
    f.show();
    f.resize(900, 600);
    QTest::qWait(20);
    // Sizes are in twips, 15 per pixel. At 900 pixels the box is 13500 twips less its left edge
    // less 550 wide, and the height works the same way with 250.
    EXPECT_DOUBLE_EQ(platform::tw_width(f.Text1), 900 * 15.0 - platform::tw_left(f.Text1) - 550);
    EXPECT_DOUBLE_EQ(platform::tw_height(f.Text1), 600 * 15.0 - platform::tw_top(f.Text1) - 250);
    f.resize(150, 90);
    QTest::qWait(20);
    // At a very small window both sides stop at 1000 twips.
    EXPECT_DOUBLE_EQ(platform::tw_width(f.Text1), 1000);
    EXPECT_DOUBLE_EQ(platform::tw_height(f.Text1), 1000);
}

}  // namespace
