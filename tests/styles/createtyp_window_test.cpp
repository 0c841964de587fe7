/*
 * Tests the window that builds a TYP source file from a style folder. SetUp writes several style
 * folders into a temporary directory, reads the style list and opens the window with a fixed
 * colour seed. Each test picks a style with pick(), clicks the create button and checks two
 * things: the message boxes recorded in answers.a->log, and the text written to temp.txt in the
 * system folder. When a TYP editor program exists, the source is handed to that program instead of
 * being announced in a box.
 */
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/cmdline.h"
#include "styles/createtyp.h"
#include "stylefixture.h"

namespace {

class CreateTyp : public stylestest::StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        // The system folder's name holds a blank, so the created path must be quoted to pass as
        // one argument.
        g::system_dir = tmp.file("sys tem");
        QDir().mkpath(QString::fromStdString(g::system_dir));
        // The close button takes its caption from this entry.
        g::lang_words[1] = "Close";
        // Each folder produces one outcome. "full" has all three rule files. "onlylines" lacks
        // points and polygons. "textfiles" has only a dotted name. "empty", made below, has no
        // files at all.
        for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
                 {"full/polygons", "natural=wood [0x50 resolution 20]\n"},
                 {"full/lines", "highway=track [0x0a]\n"},
                 {"full/points", "amenity=fuel [0x2f01]\n"},
                 {"full/version", "0"},
                 {"onlylines/lines", "highway=track [0x0a]\n"},
                 {"textfiles/points.txt", "x"},
             })
            testutil::write(tmp.file("styles/" + name), text);
        QDir().mkpath(QString::fromStdString(tmp.file("styles/empty")));
        // The styles are read before the window is made, because its list is expected to equal
        // w.List1[0].
        w.stylepanel.get_styles();
        c = new createtyp(&w, w.stylepanel);
        // A fixed seed makes two runs write identical files, which the first test relies on.
        c->seed = [] { return 42u; };
        c->Form_Load();
    }
    void TearDown() override {
        delete c;
        StyleTest::TearDown();
    }
    // Exactly one exact match is required, so a missing or duplicated style fails here. The
    // mouse-down handler is then called as a click would call it.
    void pick(const std::string& style) {
        const auto items = c->List2->findItems(QString::fromStdString(style), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        c->List2->setCurrentItem(items[0]);
        c->List2_MouseDown();
    }
    // Returns the texts of every recorded box, in the order they were shown.
    std::vector<std::string> boxes() const {
        std::vector<std::string> v;
        for (const auto& e : answers.a->log) v.push_back(e.text);
        return v;
    }
    std::string out() const { return g::system_dir + "/temp.txt"; }
    f1 w;
    createtyp* c = nullptr;
};

TEST_F(CreateTyp, MakesTheSourceAndTellsWhereItIs) {
    EXPECT_EQ(c->windowTitle(), "Create TYP from Styles");
    EXPECT_EQ(stylestest::texts(c->List2), stylestest::texts(w.List1[0]));
    EXPECT_EQ(c->Command2->text(), "Close");
    pick("full");
    c->Command1_Click();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Created\r\n\r\n" + out() + "\r\n\r\nLocate Wendral in Settings to load file."});
    const std::string text = testutil::read(out());
    // Comparing rfind at position 0 to 0 checks that the file starts with the id section.
    EXPECT_EQ(text.rfind("[_id]\r\n", 0), 0u);
    for (const char* part : {"[_drawOrder]\r\nType=0x50,1\r\n", "[_polygon]\r\nType=0x50\r\n", "[_line]\r\nType=0x0a\r\n",
                             "[_point]\r\nType=0x2f01\r\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(stylestest::texts(c->List1), std::vector<std::string>{"0x2f01] @amenity=fuel "}) << "the last file's items";
    // No editor path is set, so nothing is started and the box is shown instead.
    EXPECT_TRUE(started().empty());

    // The same seed gives the same colours; the file is replaced, not added to.
    c->Command1_Click();
    EXPECT_EQ(testutil::read(out()), text);
}

TEST_F(CreateTyp, TheTypEditorGetsTheSourceAsOneArgument) {
    g::typeditor_path = tmp.file("tools/wdl5.exe");
    testutil::write(g::typeditor_path, "");
    pick("full");
    c->Command1_Click();
    EXPECT_TRUE(boxes().empty()) << answers.a->all_texts();
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].file, g::typeditor_path);
    // The quoting keeps the path, blank included, as a single parameter.
    EXPECT_EQ(started()[0].params, platform::quote_arg(out()));
    EXPECT_EQ(started()[0].dir, g::app_dir);
    EXPECT_EQ(started()[0].show, 1);
}

TEST_F(CreateTyp, WhatIsMissingIsTold) {
    struct Case {
        const char* style;  // "" picks none
        std::vector<std::string> boxes;
        bool written;
    };
    const Case cases[] = {
        {"", {"Please select a valid style."}, false},
        {"empty", {"No files found."}, false},
        {"textfiles", {"Cannot find  lines,points or polygons."}, false},
        {"onlylines", {"missing points", "missing polygons"}, true},
    };
    for (const Case& k : cases) {
        answers.a->log.clear();
        // Removing the old output lets the exists check reflect only this case. Clearing the
        // selection and the current row keeps the previous pick from carrying over.
        QFile::remove(QString::fromStdString(out()));
        c->List2->clearSelection();
        c->List2->setCurrentRow(-1);
        if (*k.style) pick(k.style);
        c->Command1_Click();
        std::vector<std::string> b = boxes();
        // Each written case ends with the "Created" box, which is dropped before comparing.
        if (k.written) b.pop_back();  // "Created ..."
        EXPECT_EQ(b, k.boxes) << k.style;
        EXPECT_EQ(testutil::exists(out()), k.written) << k.style;
    }
    // The file left is from "onlylines", the last case: it has a line section and no polygon
    // section.
    const std::string text = testutil::read(out());
    EXPECT_EQ(text.find("[_polygon]"), std::string::npos);
    EXPECT_NE(text.find("[_line]"), std::string::npos);

    // A style folder gone meanwhile is told; the folder shown before is not used instead.
    answers.a->log.clear();
    QFile::remove(QString::fromStdString(out()));
    pick("full");
    // The folder is removed after the pick, so the list still names it when the button is clicked.
    QDir(QString::fromStdString(tmp.file("styles/full"))).removeRecursively();
    c->Command1_Click();
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cannot find " + tmp.file("styles/full")});
    EXPECT_FALSE(testutil::exists(out()));
}

TEST_F(CreateTyp, OpensOnceAndCloses) {
    // Each open waits up to 2000 ms for createtyp_loaded() to become null.
    createtyp::open(&w, w.stylepanel);  // no answers: shown, then closed by the scripted cancel
    EXPECT_TRUE(QTest::qWaitFor([] { return createtyp_loaded() == nullptr; }, 2000)) << "Close unloads it";
    answers->push("Close");
    createtyp::open(&w, w.stylepanel);
    EXPECT_TRUE(QTest::qWaitFor([] { return createtyp_loaded() == nullptr; }, 2000));
}

}  // namespace
