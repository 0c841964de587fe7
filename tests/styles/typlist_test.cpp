#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include "stylefixture.h"
#include "platform/strutil.h"

namespace {

using stylestest::texts;
using Paths = std::vector<std::string>;

class TypList : public stylestest::StyleTest {
protected:
    // A TYP file compiled by mkgmap and two copies, two of the three with the
    // same name, in folders whose names hold blanks.
    static void SetUpTestSuite() {
        dir = new testutil::TempDir;
        QDir().mkpath(QString::fromStdString(dir->file("maps a")));
        QDir().mkpath(QString::fromStdString(dir->file("maps b")));
        typ_a = stylestest::compile_typ(dir->file("maps a"), "my typ", 4242);
        typ_b = dir->file("maps b/my typ.typ");
        typ_c = dir->file("maps b/Other.typ");
        for (const std::string& copy : {typ_b, typ_c})
            if (!QFile::copy(QString::fromStdString(typ_a), QString::fromStdString(copy))) typ_a.clear();
    }
    static void TearDownTestSuite() { delete dir; }
    void SetUp() override {
        StyleTest::SetUp();
        ASSERT_FALSE(typ_a.empty() || typ_b.empty() || typ_c.empty());
    }
    // The TYP list as the settings file stores it: List5's paths in order.
    static Paths stored(const f1& w) { return texts(w.List5); }
    std::string last_box() const { return answers.a->log.empty() ? std::string() : answers.a->log.back().text; }

    static inline testutil::TempDir* dir = nullptr;
    static inline std::string typ_a, typ_b, typ_c;
};

TEST_F(TypList, AddingKeepsOnePathPerFileAndMakesItCurrent) {
    f1 w;
    w.stylepanel.combo5ad(typ_a);
    w.stylepanel.combo5ad(typ_b);
    EXPECT_EQ(stored(w), (Paths{typ_a, typ_b}));
    EXPECT_EQ(texts(w.List1[1]), (Paths{"my typ.typ", "my typ.typ"}));
    EXPECT_EQ(g::cur_typ, typ_b);
    EXPECT_EQ(w.Text4[1]->text(), "my typ.typ");

    // Listed already (in any case), or blank: nothing changes, not even the caption.
    w.Text4[1]->setText("kept");
    for (const std::string& again : {str::upper(typ_a), typ_b, std::string("   "), std::string()}) {
        w.stylepanel.combo5ad(again);
        EXPECT_EQ(stored(w), (Paths{typ_a, typ_b})) << again;
        EXPECT_EQ(g::cur_typ, typ_b);
        EXPECT_EQ(w.Text4[1]->text(), "kept");
    }
    w.stylepanel.combo5ad(typ_c);
    EXPECT_EQ(stored(w), (Paths{typ_a, typ_b, typ_c}));
    EXPECT_EQ(texts(w.List1[1]), (Paths{"my typ.typ", "my typ.typ", "Other.typ"}));
    EXPECT_EQ(w.Text4[1]->text(), "Other.typ");
    EXPECT_EQ(w.stylepanel.get_typ(), typ_c);

    // The caption finds the first path that contains it, ignoring case.
    w.Text4[1]->setText("MY TYP.typ");
    EXPECT_EQ(w.stylepanel.get_typ(), typ_a);
    w.Text4[1]->setText("");
    EXPECT_EQ(w.stylepanel.get_typ(), "");
}

TEST_F(TypList, RemovingAnEntry) {
    f1 w;
    for (const std::string& p : {typ_a, typ_b, typ_c}) w.stylepanel.combo5ad(p);

    // The entry picked in the list goes, even when another one is current.
    w.List1[1]->setCurrentRow(0);
    answers->push("No");
    w.mtypdelremov->trigger();
    EXPECT_EQ(last_box(), "Remove  my typ.typ from your list?");
    EXPECT_EQ(stored(w), (Paths{typ_a, typ_b, typ_c})) << "only Yes removes";
    EXPECT_EQ(g::cur_typ, typ_c);

    answers->push("Yes");
    w.stylepanel.mtypdelremov_Click();
    EXPECT_EQ(stored(w), (Paths{typ_b, typ_c}));
    EXPECT_EQ(texts(w.List1[1]), (Paths{"my typ.typ", "Other.typ"}));
    EXPECT_EQ(g::cur_typ, "");
    EXPECT_EQ(w.Text4[1]->text(), "");
    EXPECT_EQ(w.List1[1]->currentRow(), -1) << "nothing stays selected";

    // Nothing selected and no current TYP listed.
    w.stylepanel.mtypdelremov_Click();
    EXPECT_EQ(last_box(), "Please tick 'TYP'");
    EXPECT_EQ(stored(w), (Paths{typ_b, typ_c}));

    // Nothing selected: the current TYP's entry (exact match) goes.
    g::cur_typ = typ_c;
    answers->push("Yes");
    w.stylepanel.mtypdelremov_Click();
    EXPECT_EQ(last_box(), "Remove  Other.typ from your list?");
    EXPECT_EQ(stored(w), (Paths{typ_b}));

    g::cur_typ = typ_b;
    answers->push("Yes");
    w.stylepanel.mtypdelremov_Click();
    EXPECT_TRUE(stored(w).empty());
    EXPECT_EQ(w.List1[1]->count(), 0);
    EXPECT_EQ(w.Text4[1]->text(), "");
    w.stylepanel.msg_notyp(g::cur_typ);
    EXPECT_EQ(last_box(), "Cannot find  TYP \r\n\r\nUntick 'TYP'");
}

TEST_F(TypList, ListIsKeptInTheSettingsFile) {
    const std::string file = dir->file("settings.dat");
    {
        f1 w;
        for (const std::string& p : {typ_a, typ_b, typ_c}) w.stylepanel.combo5ad(p);
        w.savedata(file);
    }
    std::vector<std::string> lines = str::split_lines(testutil::read(file));
    ASSERT_GT(lines.size(), 54u);
    EXPECT_EQ(lines[51], "3");
    EXPECT_EQ((Paths{lines[52], lines[53], lines[54]}), (Paths{typ_a, typ_b, typ_c}));

    f1 again;
    again.loaddata(0, file);
    EXPECT_EQ(stored(again), (Paths{typ_a, typ_b, typ_c}));
    EXPECT_EQ(texts(again.List1[1]), (Paths{"my typ.typ", "my typ.typ", "Other.typ"}));
}

}  // namespace
