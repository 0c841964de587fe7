/*
 * Drives the quorvel::f1 window through its widgets and slots. It covers loading an option
 * reference through a file dialog, the settings file the window writes on close and reads on the
 * next start, the search that marks each hit in the swatch colour, the font size and colour boxes,
 * and the layout after show and resize. Each test installs ScriptedAnswers as the answerer, so
 * dialogs and message boxes take queued answers and are logged rather than shown. SetUp removes
 * the settings file, so a window starts from defaults unless a test writes its own file first.
 */
#include "quorvel/quorvel_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "listcheck.h"

namespace {

QString read_all(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void write_all(const QString& path, const QByteArray& bytes) {
    // Parent folders are made first. The ASSERT in this void helper ends only the helper, not the
    // calling test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class QuorvelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        answers = std::make_shared<platform::ScriptedAnswers>();
        platform::set_answerer(answers);
        // The answerer is set and the settings file removed before any window exists, because a
        // window reads settings on construction. Ignoring case, the three options sort as
        // area-name, Family-id, mapname.
        QFile::remove(quorvel::f1::settings_path());
        ref = dir.path() + "/options.txt";
        write_all(ref,
                  "--mapname=name\n    Set the name of the map.\n"
                  "--Family-id=integer\n    Identifies a family. Map maps map.\n"
                  "--area-name=name\n    No hit here.\n");
    }
    // Clears the answerer so that no later test sees this test's queue or log.
    void TearDown() override { platform::set_answerer(nullptr); }

    // Start positions of the characters drawn bold in the view's colour.
    static std::vector<int> marked(QTextEdit* view, QColor colour) {
        std::vector<int> at;
        QTextCursor c(view->document());
        // characterCount includes the final paragraph separator, so the loop visits every
        // character through the one before position i.
        const int n = view->document()->characterCount();
        for (int i = 1; i < n; ++i) {
            c.setPosition(i);
            const QTextCharFormat f = c.charFormat();  // format of the character before i
            // Storing i - 1 turns the cursor position back into the index of the character it
            // reports on, so positions match indexOf on toPlainText.
            if (f.fontWeight() == QFont::Bold && f.foreground().color() == colour) at.push_back(i - 1);
        }
        return at;
    }

    // Holds the queued answers and the log of every dialog and box the window opened.
    std::shared_ptr<platform::ScriptedAnswers> answers;
    QTemporaryDir dir;
    QString ref;
};

// A first start with no settings file gives an empty list and colour FF0000, and its title ends in
// a space with no path. Closing then writes the marker line, an empty path, the colour and one
// more empty line.
TEST_F(QuorvelWindow, FirstStartWritesDefaultsAndNextStartReloadsTheChosenReference) {
    {
        quorvel::f1 w;
        EXPECT_EQ(w.List1->count(), 0);
        EXPECT_EQ(w.windowTitle(), "Mkgmap quorvel : 1.00 ");
        EXPECT_EQ(w.Text4->text(), "FF0000");
        w.close();
    }
    EXPECT_EQ(read_all(quorvel::f1::settings_path()), QString::fromUtf8("\xC2\xA3)*(\r\n\r\nFF0000\r\n\r\n"));
    EXPECT_EQ(quorvel::f1::settings_path(), QString::fromStdString(platform::plugin_dir()) + "/ops_srch.dat");
    {
        quorvel::f1 w;
        answers->push(ref.toStdString());
        // The queued path answers the "Open File" dialog that mf_Click(0) opens.
        w.mf_Click(0);
        ASSERT_EQ(answers->log.size(), 1u);
        EXPECT_EQ(answers->log[0].title, "Open File");
        ASSERT_EQ(w.List1->count(), 3);
        // Row 0 shows the case-free sort: "--area-name" comes before "--Family-id".
        EXPECT_EQ(w.List1->item(0)->text(), "--area-name=name");
        // A cancelled dialog keeps what is loaded.
        w.mf_Click(0);
        EXPECT_EQ(w.List1->count(), 3);
        w.close();
    }
    quorvel::f1 w;
    // The third window reads the saved path: its title ends with that path and the list is filled
    // with no dialog.
    EXPECT_EQ(w.windowTitle(), "Mkgmap quorvel : 1.00 " + ref);
    ASSERT_EQ(w.List1->count(), 3);
    w.List1->setCurrentRow(1);
    w.List1_MouseDown();
    // The view shows option_view's text for the selected row, with single line ends in its plain
    // text.
    EXPECT_EQ(w.rt1->toPlainText(), "\n--Family-id=integer\n\n    Identifies a family. Map maps map.\n");
}

// Long option names and the "Fontsize" caption are shown whole, and the help
// pane keeps clear of the wider list.
TEST_F(QuorvelWindow, OptionsAndCaptionsAreNotCut) {
    write_all(ref, "--add-boundary-nodes-at-admin-boundaries=NUM\n    Adds nodes.\n"
                   "--line-types-with-direction=type[,type ...]\n    Directions.\n"
                   "--mapname=name\n    Set the name of the map.\n");
    quorvel::f1 w;
    answers->push(ref.toStdString());
    w.mf_Click(0);
    w.show();
    // Lets the layout settle before any geometry is read.
    QApplication::processEvents();
    ASSERT_EQ(w.List1->count(), 3);
    for (int row = 0; row < w.List1->count(); ++row)
        EXPECT_TRUE(testutil::shown_whole(w.List1, row)) << w.List1->item(row)->text().toStdString();
    EXPECT_GE(w.Label1->width(), w.Label1->fontMetrics().horizontalAdvance(w.Label1->text()));
    // The caption must end at or before the font size box.
    EXPECT_LE(w.Label1->geometry().right(), w.Text3->x());
    for (QWidget* pane : {static_cast<QWidget*>(w.Text1), static_cast<QWidget*>(w.rt1)})
        EXPECT_GT(pane->x(), w.List1->geometry().right());
    w.close();
}

TEST_F(QuorvelWindow, ShortColourIsPaddedAndWrittenBack) {
    // The first line is not the marker, yet the colour on the third line is still read.
    write_all(quorvel::f1::settings_path(), "x\r\n\r\nFF\r\n\r\n");
    {
        quorvel::f1 w;
        EXPECT_EQ(w.Text4->text(), "0000FF");
        // "0000FF" has red 00, green 00 and blue FF, so the swatch is pure blue.
        EXPECT_EQ(w.Label2->palette().color(QPalette::Window), QColor(0, 0, 255));
        w.close();
    }
    // Closing writes back the padded form, not the "FF" that was read.
    EXPECT_TRUE(read_all(quorvel::f1::settings_path()).contains("\r\n0000FF\r\n"));
}

TEST_F(QuorvelWindow, SearchMarksEveryHitInTheSwatchColour) {
    // Settings naming ref load it at start, so no dialog is queued.
    write_all(quorvel::f1::settings_path(), QString("x\r\n%1\r\n00FF00\r\n\r\n").arg(ref).toUtf8());
    quorvel::f1 w;
    w.show();
    QTest::keyClicks(w.Text2, "MAP");
    QTest::keyClick(w.Text2, Qt::Key_Return);
    const QString shown = w.rt1->toPlainText();
    ASSERT_TRUE(shown.contains("--Family-id=integer")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("--area-name"));
    // Every "map" is marked, also inside the option line and in "maps".
    std::vector<int> expected;
    // Each case-free "map" start gives three marked positions. Stepping by 3 avoids counting a hit
    // twice.
    for (int p = 0; (p = int(shown.indexOf("map", p, Qt::CaseInsensitive))) >= 0; p += 3)
        for (int i = 0; i < 3; ++i) expected.push_back(p + i);
    // Five hits: "--mapname", "map." in its help, and "Map", "maps" and "map." in the Family-id
    // help. The area-name entry is not shown.
    EXPECT_EQ(expected.size(), 3u * 5);
    EXPECT_EQ(marked(w.rt1, QColor(0, 255, 0)), expected);
    // A search that finds its term opens no box.
    EXPECT_TRUE(answers->log.empty());

    w.Text2->setText("nowhere");
    // Command1_Click runs the same search as Return, and a miss shows one box naming the term.
    w.Command1_Click();
    ASSERT_EQ(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].text, "nowhere not found");
}

// Many hits over many lines, line ends of every kind in the help: each hit is
// marked where a plain search of the shown text finds it, and nothing else.
TEST_F(QuorvelWindow, SearchMarksEachOfManyHitsWhereThePlainSearchFindsIt) {
    QByteArray text = "Options:\r\n";
    // Each help has "Map", "MAP", "maP" and "map", so there are four hits per option and 1200 in
    // all. "\r\r\n" and "\n" ends check that the marks do not drift from the plain text.
    for (int i = 0; i < 300; ++i)
        text += QString("--opt-%1=x\r\n    Map one\r\r\n    and MAP two, maPmap.\n").arg(i).toUtf8();
    write_all(ref, text);
    write_all(quorvel::f1::settings_path(), QString("x\r\n%1\r\n00FF00\r\n\r\n").arg(ref).toUtf8());
    quorvel::f1 w;
    w.show();
    w.Text2->setText("map");
    w.Command1_Click();
    const QString shown = w.rt1->toPlainText();
    std::vector<int> expected;
    for (int p = 0; (p = int(shown.indexOf("map", p, Qt::CaseInsensitive))) >= 0; p += 3)
        for (int i = 0; i < 3; ++i) expected.push_back(p + i);
    EXPECT_EQ(expected.size(), 3u * 4 * 300);
    EXPECT_EQ(marked(w.rt1, QColor(0, 255, 0)), expected);
    EXPECT_TRUE(answers->log.empty());
}

// After a search the keys go to the result view, found or not: a key typed
// next must not land in the colour box.
TEST_F(QuorvelWindow, SearchGivesTheFocusToTheResultView) {
    write_all(quorvel::f1::settings_path(), QString("x\r\n%1\r\n00FF00\r\n\r\n").arg(ref).toUtf8());
    quorvel::f1 w;
    w.show();
    w.activateWindow();
    // focusWidget is only meaningful once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const char* term : {"map", "nowhere"}) {
        w.Text2->setFocus();
        w.Text2->setText(term);
        QTest::keyClick(w.Text2, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w.rt1) << term;
        // Had Text4 kept the focus, 'A' would pass colour_key and change the colour text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        EXPECT_EQ(w.Text4->text(), "00FF00") << term;
    }
}

TEST_F(QuorvelWindow, FontSizeAndColourBoxes) {
    quorvel::f1 w;
    w.show();
    struct Case {
        const char* text;
        bool refused;
    } cases[] = {{"21", true}, {"5", true}, {"6", false}, {"20", false}};
    for (const Case& c : cases) {
        answers->log.clear();
        const int before = w.rt1->font().pointSize();
        w.Text3->setText(c.text);
        QTest::keyClick(w.Text3, Qt::Key_Return);
        EXPECT_EQ(!answers->log.empty(), c.refused) << c.text;
        if (c.refused) {
            // A refused size shows one box and leaves the font as it was.
            EXPECT_EQ(answers->log[0].text, "Select Font 6 - 20");
            EXPECT_EQ(w.rt1->font().pointSize(), before);
        } else {
            EXPECT_EQ(w.rt1->font().pointSize(), QString(c.text).toInt());
        }
    }
    w.Text4->clear();
    QTest::keyClicks(w.Text4, "ff00g1");
    // Typed keys go through the colour key filter, which upper-cases them and drops 'g'.
    EXPECT_EQ(w.Text4->text(), "FF001");
    QTest::keyClick(w.Text4, Qt::Key_Return);
    // Return applies the colour: "FF001" pads to "0FF001", which is red 0x0F, green 0xF0 and blue
    // 0x01.
    EXPECT_EQ(w.Label2->palette().color(QPalette::Window), QColor(0x0F, 0xF0, 0x01));
    w.close();
    // The colour kept is the one read at start-up, not one typed.
    EXPECT_TRUE(read_all(quorvel::f1::settings_path()).contains("\r\nFF0000\r\n"));
}

TEST_F(QuorvelWindow, ResizeKeepsTheResultAreaWhenTooSmall) {
    quorvel::f1 w;
    w.show();
    w.resize(900, 700);
    QCoreApplication::processEvents();
    const QRect big = w.Text1->geometry();
    // At 900 by 700, the result view lies exactly over Text1, and the list matches its top and
    // height.
    EXPECT_EQ(w.rt1->geometry(), big);
    EXPECT_EQ(w.List1->geometry().top(), big.top());
    EXPECT_EQ(w.List1->geometry().height(), big.height());
    w.Text1->setGeometry(big.left(), big.top(), 300, big.height());
    // The window is shrunk to 10 pixels past Text1's left edge. Text1 keeps its 300 width instead
    // of being cut to nothing.
    w.resize(big.left() + 10, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Text1->geometry().width(), 300);
}

}  // namespace
