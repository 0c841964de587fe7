// Removing a map deletes the picked row's own key and at most its own folder:
// never another product's key or files, whatever letter case, blanks, links,
// ".." or shared folders make two products look alike.
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "garmin/removal.h"
#include "garmin/surplus.h"
#include "garmin_fixture.h"
#include "mainwindow/f1.h"
#include "platform/registry.h"
#include "platform/strutil.h"
#include "shared/globals.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

class RemovalGuard : public GarminTest {
protected:
    f1 w;
    std::string T = root.file("T");
    std::string H = root.file("home");
    const std::string fam = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\";

    void SetUp() override {
        g::map_target_dir = T;
        g::app_dir = root.file("prog");
        g::sel_family.clear();
        g::remove_name.clear();
        w.installed.garmin_waits = {0, 0, 0};
        w.fram1->show();  // removed from the panel: no closing box
    }

    // A family as the registration writes it; `tdb` "" for a key without subkey.
    std::string family(const std::string& name, const std::string& tdb, const std::string& dflt = "") {
        std::string s = "[" + fam + name + "]\r\n" + (dflt.empty() ? "" : "@=\"" + dflt + "\"\r\n") + "\"ID\"=hex:01,00\r\n";
        if (tdb.empty()) return s;
        const std::string dir = tdb.substr(0, tdb.rfind('/') + 1);
        return s + "[" + fam + name + "\\1]\r\n\"LOC\"=\"" + dir + "\"\r\n\"BMAP\"=\"" + dir + "x.img\"\r\n\"TDB\"=\"" +
               tdb + "\"\r\n";
    }
    bool key(const std::string& name) {
        reg::Tree tree;
        EXPECT_TRUE(reg::load(tree));
        return tree.key_exists(fam + name, reg::View::Wow32);
    }
    // Picks the row of `family` at `location` (with or without the mark of a
    // missing folder) as a click does; returns the location as listed, "" for none.
    std::string pick(const std::string& family, const std::string& location) {
        for (int i = 0; i < w.Li[0]->count(); ++i) {
            const std::string listed = w.Li[4]->item(i)->text().toStdString();
            if (w.Li[0]->item(i)->text().toStdString() != family ||
                garmin::removal_folder(listed) != garmin::removal_folder(location))
                continue;
            QListWidgetItem* item = w.List2->item(i + 1);
            w.List2->clearSelection();
            w.List2->setCurrentItem(item);
            item->setSelected(true);
            w.installed.List2_MouseDown();
            return listed;
        }
        return {};
    }
};

TEST_F(RemovalGuard, OnlyThePickedRowsKeyAndAFolderNoOtherMapUsesGo) {
    struct Case {
        std::string what;
        std::string keys;                                     // REGEDIT4 sections
        std::vector<std::string> files;                       // created
        std::vector<std::pair<std::string, std::string>> links;  // link, folder it names
        std::string family, location;                         // the row removed; "" family: the Unregistered Maps window
        std::vector<std::string> keys_left, keys_gone, files_left, files_gone;
        std::string asked;  // part of the question
    };
    const std::vector<Case> cases = {
        {"case-only sibling",
         family("Topo", T + "/Topo/Topo.tdb") + family("Other", T + "/topo/topo.tdb"),
         {T + "/Topo/Topo.tdb", T + "/Topo/keep.img"}, {}, "Other", "?? " + T + "/topo/",
         {"Topo"}, {"Other"}, {T + "/Topo/Topo.tdb", T + "/Topo/keep.img"}, {}, "' 'Other' ?"},
        {"trailing-blank key",
         family("Topo", T + "/Topo/Topo.tdb") + family("Topo ", ""),
         {T + "/Topo/Topo.tdb", T + "/Topo/keep.img"}, {}, "Topo", "XXXXX",
         {"Topo"}, {"Topo "}, {T + "/Topo/Topo.tdb", T + "/Topo/keep.img"}, {}, ""},
        {"\"A B\" against \"A\"=\"B\"",
         family("A B", "") + family("A", T + "/A/a.tdb", "B"),
         {T + "/A/a.tdb"}, {}, "A B", "XXXXX",
         {"A"}, {"A B"}, {T + "/A/a.tdb"}, {}, ""},
        {"two keys naming one TDB",
         family("Alps", T + "/Alps/Alps.tdb") + family("Alps2", T + "/Alps/Alps.tdb"),
         {T + "/Alps/Alps.tdb", T + "/Alps/Alps.img"}, {}, "Alps2", T + "/Alps/",
         {"Alps"}, {"Alps2"}, {T + "/Alps/Alps.tdb", T + "/Alps/Alps.img"}, {},
         "Its folder stays (it is used by another installed map: " + T + "/Alps/"},
        {"\"..\" in the TDB path",
         family("Alps", T + "/Alps/Alps.tdb") + family("Evil", T + "/Evil/../Alps/Alps.tdb"),
         {T + "/Alps/Alps.tdb", T + "/Alps/Alps.img", T + "/Evil/e.txt"}, {}, "Evil", T + "/Evil/../Alps/",
         {"Alps"}, {"Evil"}, {T + "/Alps/Alps.tdb", T + "/Alps/Alps.img", T + "/Evil/e.txt"}, {},
         "Its folder stays (it is used by another installed map"},
        {"product folder as a link",
         family("Real", T + "/Real/Real.tdb") + family("Linked", T + "/Link/Real.tdb"),
         {T + "/Real/Real.tdb", T + "/Real/r.img"}, {{T + "/Link", T + "/Real"}}, "Linked", T + "/Link/",
         {"Real"}, {"Linked"}, {T + "/Real/Real.tdb", T + "/Real/r.img", T + "/Link"}, {},
         "Its folder stays (it is used by another installed map"},
        {"alias link in the Unregistered Maps window",
         family("Real", T + "/Real/Real.tdb"),
         {T + "/Real/Real.tdb", T + "/Real/r.img", T + "/Dead/d.tdb"}, {{T + "/Alias", T + "/Real"}}, "", "",
         {"Real"}, {}, {T + "/Real/Real.tdb", T + "/Real/r.img"}, {T + "/Dead/d.tdb"}, ""},
        {"shared prefix Alp and Alps",
         family("Alp", T + "/Alp/Alp.tdb") + family("Alps", T + "/Alps/Alps.tdb"),
         {T + "/Alp/Alp.tdb", T + "/Alp/Alp.img", T + "/Alps/Alps.tdb", T + "/Alps/Alps.img"}, {}, "Alp", T + "/Alp/",
         {"Alps"}, {"Alp"}, {T + "/Alps/Alps.tdb", T + "/Alps/Alps.img"}, {T + "/Alp/Alp.tdb", T + "/Alp"},
         "Its folder will be deleted:\r\n" + T + "/Alp/"},
        {"link to the home folder",
         family("Homey", T + "/HomeLink/h.tdb"),
         {H + "/h.tdb", H + "/notes.txt"}, {{T + "/HomeLink", H}}, "Homey", T + "/HomeLink/",
         {}, {"Homey"}, {H + "/h.tdb", H + "/notes.txt"}, {}, "Its folder stays (it is not below the map target folder"},
        {"location in the home folder",
         family("Docs", H + "/Docs/d.tdb"),
         {H + "/Docs/d.tdb", H + "/Docs/letter.txt"}, {}, "Docs", H + "/Docs/",
         {}, {"Docs"}, {H + "/Docs/d.tdb", H + "/Docs/letter.txt"}, {}, "Its folder stays (it is not below"},
        {"Western European and Cyrillic names",
         family("\xC3\x96lberg \xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0", T + "/\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0/k.tdb") +
             family("\xC3\x96lberg", T + "/\xC3\x96lberg/o.tdb"),
         {T + "/\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0/k.tdb", T + "/\xC3\x96lberg/o.tdb"}, {},
         "\xC3\x96lberg \xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0", T + "/\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0/",
         {"\xC3\x96lberg"}, {"\xC3\x96lberg \xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0"},
         {T + "/\xC3\x96lberg/o.tdb"}, {T + "/\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0"},
         "Its folder will be deleted:\r\n" + T + "/\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0/"},
        {"the map target itself",
         family("Whole", T + "/w.tdb"),
         {T + "/w.tdb", T + "/other.img"}, {}, "Whole", T + "/",
         {}, {"Whole"}, {T + "/w.tdb", T + "/other.img"}, {}, "Its folder stays (it is the map target folder itself)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(T);
        fs::remove_all(H);
        fs::create_directories(T);
        fs::create_directories(H);
        fs::remove(reg::store_path());
        import("REGEDIT4\r\n\r\n" + c.keys);
        for (const std::string& f : c.files) testutil::write(f, c.what);
        for (const auto& [link, folder] : c.links) fs::create_directory_symlink(folder, link);
        answers->log.clear();
        for (const std::string& k : c.keys_left) ASSERT_TRUE(key(k)) << "key [" << k << "] before";
        for (const std::string& k : c.keys_gone) ASSERT_TRUE(key(k)) << "key [" << k << "] before";

        if (c.family.empty()) {
            garmin::surplus s(&w);
            s.Command1->click();
            for (int i = 0; i < s.List1->count(); ++i) {
                EXPECT_FALSE(str::contains(s.List1->item(i)->text().toStdString(), "/Alias")) << "in use through a link";
                s.List1->item(i)->setCheckState(Qt::Checked);
            }
            answers->push("Yes");
            s.Command3->click();
        } else {
            w.installed.mrr_Click(0);
            EXPECT_EQ(pick(c.family, c.location), c.location) << answers->all_texts();
            answers->push("Yes");
            w.Command2[0]->click();
            if (answers->log.empty()) continue;
            const std::string question = answers->log.front().text;
            EXPECT_TRUE(str::starts_with(question, "Do you wish to remove this file:' '" + c.family + "' ?")) << question;
            EXPECT_TRUE(str::contains(question, c.asked)) << question;
        }
        for (const std::string& k : c.keys_left) EXPECT_TRUE(key(k)) << "key [" << k << "]";
        for (const std::string& k : c.keys_gone) EXPECT_FALSE(key(k)) << "key [" << k << "]";
        for (const std::string& f : c.files_left) EXPECT_TRUE(fs::exists(f)) << f;
        for (const std::string& f : c.files_gone) EXPECT_FALSE(fs::exists(f)) << f;
    }
}

}  // namespace

namespace {

// As a user: the panel from the Maps menu, a click on the row of "Other" (its
// TDB folder "topo" exists only as "Topo", another family's folder), Remove, Yes.
TEST_F(RemovalGuard, RemoveOfACaseOnlySiblingLeavesTheOtherFamilyWhole) {
    import("REGEDIT4\r\n\r\n" + family("Topo", T + "/Topo/Topo.tdb") + family("Other", T + "/topo/topo.tdb"));
    testutil::write(T + "/Topo/Topo.tdb", tdb_bytes("Topo Land", 7));
    testutil::write(T + "/Topo/keep.img", "img");
    w.fram1->hide();
    w.show();
    w.mrr[0]->trigger();
    ASSERT_TRUE(w.fram1->isVisible());
    ASSERT_EQ(w.List2->count(), 3) << answers->all_texts();
    EXPECT_EQ(w.Li[0]->item(0)->text(), "Other");
    EXPECT_EQ(w.Li[4]->item(0)->text().toStdString(), "?? " + T + "/topo/") << "missing under exactly that name";
    QListWidget* list = w.List2;
    list->scrollToItem(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(g::sel_family, "Other");
    answers->push("Yes");
    QTest::mouseClick(w.Command2[0], Qt::LeftButton);
    ASSERT_FALSE(answers->log.empty());
    EXPECT_EQ(answers->log.front().text, "Do you wish to remove this file:' 'Other' ?") << "no folder to delete";
    EXPECT_FALSE(key("Other"));
    EXPECT_TRUE(key("Topo"));
    reg::Tree tree;
    ASSERT_TRUE(reg::load(tree));
    EXPECT_EQ(tree.value(fam + "Topo\\1", "TDB", reg::View::Wow32)->text(), T + "/Topo/Topo.tdb");
    EXPECT_EQ(testutil::read(T + "/Topo/Topo.tdb"), tdb_bytes("Topo Land", 7));
    EXPECT_EQ(testutil::read(T + "/Topo/keep.img"), "img");
    ASSERT_EQ(w.List2->count(), 2);
    EXPECT_EQ(w.Li[0]->item(0)->text(), "Topo");
}

}  // namespace
