// Removing a map deletes the picked row's own key and at most its own folder:
// never another product's key or files, whatever letter case, blanks, links,
// ".." or shared folders make two products look alike.
#include <QCheckBox>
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
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/mount.h>

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;

// Fixture for the removal tests: main window `w`, map target folder T and home folder H (both
// under the fixture's root), and the families key prefix that family(), key() and the cases all
// append names to.
class RemovalGuard : public GarminTest {
protected:
    f1 w;
    std::string T = root.file("T");
    std::string H = root.file("home");
    // Ends in a backslash so that appending a name gives the family's key path and appending name
    // + "\\1" gives its subkey.
    const std::string fam = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\";

    // Resets the globals that one removal reads and another writes (selected family, name to
    // remove), so a pick made in an earlier test cannot leak into this one.
    void SetUp() override {
        g::map_target_dir = T;
        g::app_dir = root.file("prog");
        g::sel_family.clear();
        g::remove_name.clear();
        // Both wait values are zeroed so that clicks in the panel return at once.
        w.installed.garmin_waits = {0, 0};
        w.fram1->show();  // removed from the panel: no closing box
    }

    // A family as the registration writes it; `tdb` "" for a key without subkey.
    std::string family(const std::string& name, const std::string& tdb, const std::string& dflt = "") {
        // The default value "@=" is written only when `dflt` is non-empty. For example,
        // family("A", "", "B") gives the key [..\A] with @="B" and an ID, and no subkey; the "A B"
        // case plays that against the key "A B".
        std::string s = "[" + fam + name + "]\r\n" + (dflt.empty() ? "" : "@=\"" + dflt + "\"\r\n") + "\"ID\"=hex:01,00\r\n";
        if (tdb.empty()) return s;
        // `dir` keeps everything up to and including the last slash, so "T/Topo/Topo.tdb" gives
        // "T/Topo/". LOC gets `dir`, BMAP gets dir + "x.img" and TDB gets the full path. With no
        // slash, rfind returns npos, and npos + 1 wraps to 0, so `dir` is "".
        const std::string dir = tdb.substr(0, tdb.rfind('/') + 1);
        return s + "[" + fam + name + "\\1]\r\n\"LOC\"=\"" + dir + "\"\r\n\"BMAP\"=\"" + dir + "x.img\"\r\n\"TDB\"=\"" +
               tdb + "\"\r\n";
    }
    // Lays out one case afresh: empty map target and home folders (and
    // `cleared`), a registry holding only `keys`, the `files` (each holding
    // `content`) and the `links` (link, folder it names).
    void lay_out(const std::string& keys, const std::vector<std::string>& files,
                 const std::vector<std::pair<std::string, std::string>>& links, const std::string& content,
                 const std::vector<std::string>& cleared = {}) {
        // Folders outside T and H (such as the bc folder in the third test) must be named in
        // `cleared`, or their files would carry over from the previous case.
        for (const std::string& d : cleared) fs::remove_all(d);
        fs::remove_all(T);
        fs::remove_all(H);
        fs::create_directories(T);
        fs::create_directories(H);
        // The store file is deleted before the import, so the import starts from nothing rather
        // than merging into the previous case's keys.
        fs::remove(reg::store_path());
        import("REGEDIT4\r\n\r\n" + keys);
        // Every file gets the same content (the tests pass the case's name), and links are made
        // last, after T and H are recreated, because remove_all(T) would take them away again.
        for (const std::string& f : files) testutil::write(f, content);
        for (const auto& [link, folder] : links) fs::create_directory_symlink(folder, link);
    }
    // Loads the store afresh on each call so that it sees what the removal just wrote, and looks
    // in the 32-bit view where the imported families live. A failed load is only a non-fatal
    // failure.
    bool key(const std::string& name) {
        reg::Tree tree;
        EXPECT_TRUE(reg::load(tree));
        return tree.key_exists(fam + name, reg::View::Wow32);
    }
    // Picks the row of `family` at `location` (with or without the mark of a
    // missing folder) as a click does; returns the location as listed, "" for none.
    std::string pick(const std::string& family, const std::string& location) {
        // Li[0] holds family names and Li[4] holds locations at the same index. Both the listed
        // and the wanted location go through removal_folder, so the match follows what that
        // function makes of each text rather than the raw strings.
        for (int i = 0; i < w.Li[0]->count(); ++i) {
            const std::string listed = w.Li[4]->item(i)->text().toStdString();
            if (w.Li[0]->item(i)->text().toStdString() != family ||
                garmin::removal_folder(listed) != garmin::removal_folder(location))
                continue;
            // List2 has one row more than Li, a header at index 0 (the second test counts 3 rows
            // for two families), so Li row i is List2 row i + 1.
            QListWidgetItem* item = w.List2->item(i + 1);
            // The selection is cleared, the current row set and the row selected before
            // List2_MouseDown runs, so the handler sees exactly one selected row, as after a real
            // click.
            w.List2->clearSelection();
            w.List2->setCurrentItem(item);
            item->setSelected(true);
            w.installed.List2_MouseDown();
            return listed;
        }
        // An empty return makes the caller's EXPECT_EQ against the wanted location fail, which
        // reports a row that is not listed.
        return {};
    }
};

// Each case builds a product and a look-alike, removes the product from the panel or from the
// Unregistered Maps window, then checks which keys and files are still there.
TEST_F(RemovalGuard, OnlyThePickedRowsKeyAndAFolderNoOtherMapUsesGo) {
    struct Case {
        std::string what;
        std::string keys;                                     // REGEDIT4 sections
        std::vector<std::string> files;                       // created
        std::vector<std::pair<std::string, std::string>> links;  // link, folder it names
        std::string family, location;                         // the row removed; "" family: the Unregistered Maps window
        // keys_left and keys_gone must both exist before the removal; afterwards the first must
        // still exist and the second must not. files_left and files_gone are checked the same way
        // after the removal.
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
    // SCOPED_TRACE puts the case name on every failure, and lay_out writes that same name into
    // each file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_out(c.keys, c.files, c.links, c.what);
        // Clearing the log makes log.front() this case's first dialog, the question checked below.
        answers->log.clear();
        // These are ASSERTs: a layout without the expected keys ends the whole test, so a key
        // later found gone can only be the removal's doing.
        for (const std::string& k : c.keys_left) ASSERT_TRUE(key(k)) << "key [" << k << "] before";
        for (const std::string& k : c.keys_gone) ASSERT_TRUE(key(k)) << "key [" << k << "] before";

        // An empty family means the Unregistered Maps route: Command1 runs the check, every listed
        // folder is ticked, and Command3 removes them after the queued "Yes".
        if (c.family.empty()) {
            garmin::surplus s(&w);
            s.Command1->click();
            for (int i = 0; i < s.List1->count(); ++i) {
                // Real's folder is in use, so no entry may reach it through the Alias link.
                EXPECT_FALSE(str::contains(s.List1->item(i)->text().toStdString(), "/Alias")) << "in use through a link";
                s.List1->item(i)->setCheckState(Qt::Checked);
            }
            answers->push("Yes");
            s.Command3->click();
        } else {
            // Fills the panel's lists, which pick() then searches.
            w.installed.mrr_Click(0);
            EXPECT_EQ(pick(c.family, c.location), c.location) << answers->all_texts();
            answers->push("Yes");
            w.Command2[0]->click();
            if (answers->log.empty()) continue;
            // The question must start with the fixed text naming the family. `asked` only has to
            // appear somewhere in it, and an empty `asked` is found in any text.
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

// As a user: the panel from the Maps menu, a click on the row of "Other" (its
// TDB folder "topo" exists only as "Topo", another family's folder), Remove, Yes.
TEST_F(RemovalGuard, RemoveOfACaseOnlySiblingLeavesTheOtherFamilyWhole) {
    import("REGEDIT4\r\n\r\n" + family("Topo", T + "/Topo/Topo.tdb") + family("Other", T + "/topo/topo.tdb"));
    testutil::write(T + "/Topo/Topo.tdb", tdb_bytes("Topo Land", 7));
    testutil::write(T + "/Topo/keep.img", "img");
    // The panel is hidden first, so the visibility assertion below shows that the menu action
    // itself opened it.
    w.fram1->hide();
    w.show();
    w.mrr[0]->trigger();
    ASSERT_TRUE(w.fram1->isVisible());
    // Three rows: the header plus the two families.
    ASSERT_EQ(w.List2->count(), 3) << answers->all_texts();
    EXPECT_EQ(w.Li[0]->item(0)->text(), "Other");
    EXPECT_EQ(w.Li[4]->item(0)->text().toStdString(), "?? " + T + "/topo/") << "missing under exactly that name";
    QListWidget* list = w.List2;
    list->scrollToItem(list->item(1));
    // The click is aimed at the centre of List2 row 1, which is family row 0, "Other", once it has
    // been scrolled into view.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(g::sel_family, "Other");
    answers->push("Yes");
    QTest::mouseClick(w.Command2[0], Qt::LeftButton);
    ASSERT_FALSE(answers->log.empty());
    // The question has nothing after the family name because there is no folder to offer for
    // deletion.
    EXPECT_EQ(answers->log.front().text, "Do you wish to remove this file:' 'Other' ?") << "no folder to delete";
    EXPECT_FALSE(key("Other"));
    EXPECT_TRUE(key("Topo"));
    reg::Tree tree;
    ASSERT_TRUE(reg::load(tree));
    // Topo's subkey must still hold its own TDB path, so the sibling's removal did not touch its
    // values.
    EXPECT_EQ(tree.value(fam + "Topo\\1", "TDB", reg::View::Wow32)->text(), T + "/Topo/Topo.tdb");
    EXPECT_EQ(testutil::read(T + "/Topo/Topo.tdb"), tdb_bytes("Topo Land", 7));
    EXPECT_EQ(testutil::read(T + "/Topo/keep.img"), "img");
    // The panel refreshes after the removal: the header and Topo are all that remain.
    ASSERT_EQ(w.List2->count(), 2);
    EXPECT_EQ(w.Li[0]->item(0)->text(), "Topo");
}

// One folder visible under a second name (as a case-folding card shows
// "Topo_Map" as "topo_map"): a bind mount where the machine allows it, else a
// link to the folder's parent, which the file system resolves the same way.
struct SecondName {
    // Where the second name can be reached: the mount point, or parent/card/<folder> after the
    // fallback.
    std::string path;
    bool mounted = false;
    // For example, folder T/Topo_Map with name topo_map mounts onto T/topo_map. If mounting fails,
    // the empty T/topo_map is removed and the link T/card points back at T, so the path becomes
    // T/card/Topo_Map.
    SecondName(const std::string& folder, const std::string& name) {
        const std::string parent = folder.substr(0, folder.rfind('/'));
        path = parent + "/" + name;
        fs::create_directories(path);
        mounted = ::mount(folder.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted) return;
        fs::remove(path);
        fs::create_directory_symlink(parent, parent + "/card");
        path = parent + "/card/" + folder.substr(folder.rfind('/') + 1);
    }
    // Only a mount is undone; the card link lies inside T and goes with the next lay_out's
    // remove_all(T).
    ~SecondName() {
        if (mounted) ::umount2(path.c_str(), MNT_DETACH);
    }
    // Not copyable, so the unmount runs only once per mount.
    SecondName(const SecondName&) = delete;
    SecondName& operator=(const SecondName&) = delete;
};

// Each row deletes something of the user's or of another map unless the folder
// is checked again after the question, told apart by the file system and
// emptied relative to the folder that was checked.
TEST_F(RemovalGuard, WhatIsCheckedAfterTheQuestionIsWhatGoes) {
    // A user's documents folder inside home, which no case may empty.
    const std::string docs = H + "/Documents";
    const std::string pd = root.file("programdata");  // a map target holding BaseCamp's map folder
    // Cleared by each lay_out, because it lies outside T and H.
    const std::string bc = pd + "/Garmin/Maps";
    // An Installed product whose InstallDir is T/G.gmap/, used to show that a family folder inside
    // it stays.
    const std::string installed = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\Installed\\G]\r\n\"InstallDir\"=\"" +
                                  T + "/G.gmap/\"\r\n";
    struct Case {
        std::string what;
        std::string keys;                          // REGEDIT4 sections
        std::vector<std::string> files;            // created
        std::string family, location;              // the row removed; "" family: the Unregistered Maps window
        std::string target;                        // the map target, "" for T
        std::function<void()> meanwhile;           // runs while the question is open
        std::vector<std::string> keys_left, keys_gone, files_left, files_gone;
        bool include_typ = true;                   // the window's "Include ALL TYP files"
        std::string second_name;                   // T/<folder> also seen as T/<this name> ("folder:name")
        std::vector<std::pair<std::string, std::string>> links;  // link, what it names
    };
    // Worked examples: in the first case T/A becomes a link to `docs` while the question is open,
    // and A's key must go while thesis.odt and the renamed T/A-old keep their files. In the second
    // case B registers a TDB inside T/A while the question is open, so the folder must stay. With
    // include_typ false, both Upper.TYP and lower.typ stay whatever their case.
    const std::vector<Case> cases = {
        {"folder swapped for a link between question and Yes", family("A", T + "/A/A.tdb"),
         {T + "/A/A.tdb", T + "/A/a.img", docs + "/thesis.odt"}, "A", T + "/A/", "",
         [&] {
             fs::rename(T + "/A", T + "/A-old");
             fs::create_directory_symlink(docs, T + "/A");
         },
         {}, {"A"}, {docs + "/thesis.odt", T + "/A-old/A.tdb", T + "/A-old/a.img"}, {}, true, "", {}},
        {"a family registered while the question is open", family("A", T + "/A/A.tdb"),
         {T + "/A/A.tdb", T + "/A/a.img", T + "/A/b.tdb"}, "A", T + "/A/", "",
         [&] { import("REGEDIT4\r\n\r\n" + family("B", T + "/A/b.tdb")); },
         {"B"}, {"A"}, {T + "/A/A.tdb", T + "/A/a.img", T + "/A/b.tdb"}, {}, true, "", {}},
        {"a family inside an Installed .gmap product", family("F", T + "/G.gmap/Product1/G.tdb") + installed,
         {T + "/G.gmap/Product1/G.tdb", T + "/G.gmap/Product1/G.img", T + "/G.gmap/g.typ"}, "F",
         T + "/G.gmap/Product1/", "", nullptr,
         {}, {"F"}, {T + "/G.gmap/Product1/G.tdb", T + "/G.gmap/Product1/G.img"}, {}, true, "", {}},
        {"a family inside a product of BaseCamp's map folder", family("F", bc + "/B.gmap/Product1/B.tdb"),
         {bc + "/B.gmap/Product1/B.tdb", bc + "/B.gmap/Product1/B.img"}, "F", bc + "/B.gmap/Product1/", bc, nullptr,
         {}, {"F"}, {bc + "/B.gmap/Product1/B.tdb", bc + "/B.gmap/Product1/B.img"}, {}, true, "", {}},
        {"one folder under two spellings", family("Topo Map", T + "/Topo_Map/Topo_Map.tdb") +
                                               family("topo_map", T + "/topo_map/Topo_Map.tdb"),
         {T + "/Topo_Map/Topo_Map.tdb", T + "/Topo_Map/Topo_Map.img"}, "topo_map", T + "/topo_map/", "", nullptr,
         {"Topo Map"}, {"topo_map"}, {T + "/Topo_Map/Topo_Map.tdb", T + "/Topo_Map/Topo_Map.img"}, {}, true,
         "Topo_Map:topo_map", {}},
        {"a registered folder under another spelling in the Unregistered Maps window",
         family("Topo2", T + "/maps2/../TOPO2/t.tdb"),
         {T + "/TOPO2/t.tdb", T + "/TOPO2/t.img", T + "/maps2/m.txt", T + "/Dead/d.tdb"}, "", "", "", nullptr,
         {"Topo2"}, {}, {T + "/TOPO2/t.tdb", T + "/TOPO2/t.img"}, {T + "/Dead/d.tdb"}, true, "TOPO2:topo2", {}},
        {"map target \"/\"", family("Docs", docs + "/Docs.tdb"), {docs + "/Docs.tdb", docs + "/thesis.odt"}, "Docs",
         docs + "/", "/", nullptr,
         {}, {"Docs"}, {docs + "/Docs.tdb", docs + "/thesis.odt"}, {}, true, "", {}},
        {"map target the home folder", family("Docs", docs + "/Docs.tdb"), {docs + "/Docs.tdb", docs + "/thesis.odt"},
         "Docs", docs + "/", H, nullptr,
         {}, {"Docs"}, {docs + "/Docs.tdb", docs + "/thesis.odt"}, {}, true, "", {}},
        {"Upper.TYP with \"Include ALL TYP files\" unticked", "",
         {T + "/Dead/d.tdb", T + "/Dead/Upper.TYP", T + "/Dead/lower.typ"}, "", "", "", nullptr,
         {}, {}, {T + "/Dead/Upper.TYP", T + "/Dead/lower.typ"}, {T + "/Dead/d.tdb"}, false, "", {}},
        {"a link in the target to a product of BaseCamp's map folder", "",
         {bc + "/B.gmap/Product1/B.tdb", bc + "/B.gmap/Product1/B.img", pd + "/Dead/d.tdb"}, "", "", pd, nullptr,
         {}, {}, {bc + "/B.gmap/Product1/B.tdb", bc + "/B.gmap/Product1/B.img"}, {pd + "/Dead/d.tdb"}, true, "",
         {{pd + "/BaseCampMap", bc + "/B.gmap/Product1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is set before lay_out so that each case runs against its own target.
        g::map_target_dir = c.target.empty() ? T : c.target;
        lay_out(c.keys, c.files, c.links, c.what, {bc});
        std::unique_ptr<SecondName> second;
        std::optional<testing::ScopedTrace> through_link;
        // "Topo_Map:topo_map" splits into the folder T/Topo_Map and the second name topo_map.
        if (!c.second_name.empty()) {
            const size_t colon = c.second_name.find(':');
            second = std::make_unique<SecondName>(T + "/" + c.second_name.substr(0, colon), c.second_name.substr(colon + 1));
            // Under the fallback, T/<name> does not exist. The keys are imported again with
            // "T/topo_map/" replaced by second->path + "/", for example T/card/Topo_Map/, so the
            // family points through the link.
            if (!second->mounted) {
                // The second spelling goes through a link: the rows' paths follow it.
                const std::string note = "no bind mount here: " + c.what + " uses a link to the parent";
                std::cerr << note << "\n";
                RecordProperty("second_name_" + c.second_name, note);
                // The trace stays in place for the rest of the case, so every failure says which
                // kind of second name was used.
                through_link.emplace(__FILE__, __LINE__, note);
                import("REGEDIT4\r\n\r\n" + str::replace_all(c.keys, T + "/" + c.second_name.substr(colon + 1) + "/",
                                                             second->path + "/"));
            }
        }
        answers->log.clear();
        // Answers "Yes" to each removal and confirmation question, after running `meanwhile`. Any
        // other text gets std::nullopt from the rule.
        answers->rule = [&c](platform::DialogKind, const std::string&, const std::string& text)
            -> std::optional<std::string> {
            if (!str::starts_with(text, "Do you wish to remove") && !str::starts_with(text, "Are you sure")) return std::nullopt;
            // Runs inside the dialog callback: after the question is shown and before "Yes"
            // reaches the code, which is the gap these cases test.
            if (c.meanwhile) c.meanwhile();
            return "Yes";
        };
        if (c.family.empty()) {
            garmin::surplus s(&w);
            s.Command1->click();
            s.Check1->setChecked(c.include_typ);
            for (int i = 0; i < s.List1->count(); ++i) s.List1->item(i)->setCheckState(Qt::Checked);
            s.Command3->click();
        } else {
            w.installed.mrr_Click(0);
            // Under the fallback the rows list the link's path, so pick() must look for that path.
            const std::string location = second && !second->mounted ? second->path + "/" : c.location;
            EXPECT_EQ(pick(c.family, location), location) << answers->all_texts();
            w.Command2[0]->click();
            EXPECT_FALSE(answers->log.empty());
        }
        // The rule captures `c` by reference, and `c` is gone after this iteration, so the rule
        // must not run for later dialogs.
        answers->rule = nullptr;
        for (const std::string& k : c.keys_left) EXPECT_TRUE(key(k)) << "key [" << k << "]";
        for (const std::string& k : c.keys_gone) EXPECT_FALSE(key(k)) << "key [" << k << "]";
        for (const std::string& f : c.files_left) EXPECT_TRUE(fs::exists(f)) << f << "\n" << answers->all_texts();
        for (const std::string& f : c.files_gone) EXPECT_FALSE(fs::exists(f)) << f << "\n" << answers->all_texts();
    }
}

// Remove's second pass, after "file in use, try again?", deletes a file only
// while it is still the one planned: a file the user saved under a planned
// name meanwhile stays.
TEST_F(RemovalGuard, TheRetryAfterAFileInUseTakesOnlyThePlannedFiles) {
    const std::string folder = T + "/A";
    testutil::write(folder + "/a.img", "map a");
    testutil::write(folder + "/b.img", "map b");
    garmin::FolderPlan plan;
    // An empty string means the plan was made.
    ASSERT_EQ(garmin::plan_folder(folder, plan), "");
    int refusals = 1;
    // Only the first deletion attempt is refused: refusals goes from 1 to 0 while 1 <= 0 is false,
    // and every later call sees 0 <= 0 and returns no error. Before refusing, the hook swaps in
    // the user's own b.img under the planned name.
    platform::refuse_deletion = [&](const std::string&) {
        if (refusals-- <= 0) return std::error_code();
        fs::rename(folder + "/b.img", root.file("b-planned.img"));
        testutil::write(folder + "/b.img", "the user's b");
        return std::make_error_code(std::errc::permission_denied);
    };
    int asked = 0;
    // Counts the "try again?" questions and answers each with Yes.
    const garmin::Emptied done = garmin::empty_product_folder(plan, [&](const std::string&) {
        ++asked;
        return platform::vbYes;
    });
    platform::refuse_deletion = nullptr;
    EXPECT_EQ(asked, 1);
    // The new b.img is not the planned file, so the second pass must leave it.
    EXPECT_EQ(testutil::read(folder + "/b.img"), "the user's b");
    EXPECT_FALSE(fs::exists(folder + "/a.img")) << "the planned file held open goes on the second pass";
    // The folder stays because the user's b.img is still in it, and `refused` reports what was
    // left.
    EXPECT_FALSE(done.folder_gone);
    EXPECT_NE(done.refused, "");
}

}  // namespace
