// The "Unregistered Maps" window: it lists product folders below the map target
// that no installed map uses, deletes the ticked ones and restores one from its
// .reg file.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "garmin/surplus.h"
#include "garmin_fixture.h"
#include "mainwindow/f1.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "shared/globals.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Each test starts with one registered folder (Used), one unregistered product (Dead) and one
// folder with no key file (NoKey), all under a target whose name contains a blank.
class Surplus : public GarminTest {
protected:
    f1 w;
    std::string target = root.file("Garmin Maps");
    const std::string fam = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Garmin\\MapSource\\Families\\";

    void SetUp() override {
        g::map_target_dir = target;
        g::app_dir = root.file("prog");
        // Registered: its folder must never be listed.
        testutil::write(target + "/Used/used.tdb", tdb_bytes("Used", 1));
        import("REGEDIT4\r\n\r\n[" + fam + "Used]\r\n\"ID\"=hex:01,00\r\n[" + fam + "Used\\1]\r\n\"TDB\"=\"" + target +
               "/Used/used.tdb\"\r\n");
        // Unregistered: a product folder with its .reg file and TYP file, and a folder without a key file.
        testutil::write(target + "/Dead/Dead.tdb", tdb_bytes("Dead", 9));
        testutil::write(target + "/Dead/Dead.img", "i");
        testutil::write(target + "/Dead/style.typ", "t");
        // Besides Dead's own keys, the .reg file holds an unrelated current-user key that
        // restoring must leave out.
        testutil::write(target + "/Dead/Dead.reg",
                        "REGEDIT4\r\n\r\n[" + fam + "Dead]\r\n\"ID\"=hex:09,00\r\n[" + fam + "Dead\\1]\r\n\"TDB\"=\"" +
                            target + "/Dead/Dead.tdb\"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"run\"=\"x\"\r\n");
        testutil::write(target + "/NoKey/readme.txt", "r");
    }
    // The rows' texts in list order, for comparing a whole list at once.
    std::vector<std::string> items(QListWidget* list) {
        std::vector<std::string> v;
        for (int i = 0; i < list->count(); ++i) v.push_back(list->item(i)->text().toStdString());
        return v;
    }
    // Matches the exact row text, so the trailing slash is needed, as in target + "/Dead/".
    void tick(garmin::surplus& s, const std::string& path) {
        for (int i = 0; i < s.List1->count(); ++i)
            if (s.List1->item(i)->text().toStdString() == path) s.List1->item(i)->setCheckState(Qt::Checked);
    }
};

// The window reads the registry itself, so it lists correctly even when the main window's list is
// still empty.
TEST_F(Surplus, ListsUnregisteredFoldersEvenBeforeTheInstalledListWasRead) {
    garmin::surplus s(&w);
    EXPECT_EQ(s.windowTitle(), "Unregistered Maps");
    EXPECT_EQ(s.Text1->text().toStdString(), target);
    EXPECT_TRUE(s.Check1->isChecked());
    // Remove stays disabled until a check has run.
    EXPECT_FALSE(s.Command3->isEnabled());
    // The main window's list holds only its header: the check reads the registry itself.
    ASSERT_EQ(w.Li[0]->count(), 0);
    s.Command1->click();
    // Product folders are listed by full path with a trailing slash, folders without a key file
    // only by name, and each product row starts unticked.
    EXPECT_EQ(items(s.List1), (std::vector<std::string>{target + "/Dead/"}));
    EXPECT_EQ(items(s.List2), (std::vector<std::string>{"NoKey"}));
    EXPECT_EQ(s.List1->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(s.Command3->isEnabled());
    EXPECT_TRUE(s.Command4->isEnabled());
    EXPECT_EQ(answers->all_texts(), "");

    // A registry that cannot be read lists nothing.
    {
        // The environment variable points the registry store at an unreadable file for this block
        // only.
        testutil::ScopedEnv broken("CARTOLOOM_REGISTRY", root.file("broken.reg"));
        testutil::write(root.file("broken.reg"), "not a registry");
        s.Command1->click();
        EXPECT_EQ(s.List1->count(), 0);
        EXPECT_TRUE(str::starts_with(answers->log.back().text, "Cannot read the installed maps:"));
    }

    // Enter in the folder box does nothing; another folder with nothing unused says so.
    s.Text1->setText(QString::fromStdString(target + "/Used"));
    s.Command1->click();
    EXPECT_EQ(answers->log.back().text, "None found in folder: " + target + "/Used");

    // A "No Key" entry opens its folder.
    s.Text1->setText(QString::fromStdString(target));
    s.Command1->click();
    // With recording on, shell calls are captured for the checks below instead of being run.
    platform::shell::record(true);
    s.List2_Click(0);
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, target + "/NoKey");
    platform::shell::record(false);
}

// Covers an empty tick list, Cancel, keeping TYP files when "Include ALL TYP files" is unticked,
// and a folder outside the target.
TEST_F(Surplus, RemoveKeepsTheTypFileWhenAskedAndNeverLeavesTheTarget) {
    garmin::surplus s(&w);
    s.Command1->click();
    s.Command3->click();
    EXPECT_EQ(answers->log.back().text, "Tick box to select folders.");

    s.Check1->setChecked(false);
    tick(s, target + "/Dead/");
    answers->push("Cancel");
    s.Command3->click();
    EXPECT_TRUE(fs::exists(target + "/Dead/Dead.tdb"));
    // With TYP files kept, style.typ survives, which produces the "Not all files deleted" message,
    // and the check that runs afterwards lists nothing.
    answers->push("Yes");
    s.Command3->click();
    // The check runs again and finds nothing left to list.
    EXPECT_EQ(answers->log.back().text, "None found in folder: " + target);
    EXPECT_EQ(answers->log[answers->log.size() - 2].text,
              "Not all files deleted in " + target + "/Dead/\r\n\r\nFile(s) write protected.");
    EXPECT_TRUE(fs::exists(target + "/Dead/style.typ"));
    EXPECT_FALSE(fs::exists(target + "/Dead/Dead.tdb"));
    EXPECT_TRUE(fs::exists(target + "/Used/used.tdb"));
    EXPECT_TRUE(fs::exists(target + "/NoKey/readme.txt"));
    EXPECT_EQ(s.List1->count(), 0) << "the check ran again";

    // Another folder to check: its folders are listed but never deleted.
    testutil::write(root.file("elsewhere/Maps/m.tdb"), "x");
    s.Text1->setText(QString::fromStdString(root.file("elsewhere")));
    s.Command1->click();
    ASSERT_EQ(s.List1->count(), 1);
    s.List1->item(0)->setCheckState(Qt::Checked);
    answers->push("Yes");
    s.Command3->click();
    const std::string all = answers->all_texts();
    EXPECT_TRUE(str::contains(all, "Not deleted: " + root.file("elsewhere/Maps/"))) << all;
    EXPECT_TRUE(str::contains(all, "Not deleted: " + root.file("elsewhere/Maps/") +
                                       "\r\n\r\nThe folder is not below the map target folder " + target + "."))
        << all;
    EXPECT_TRUE(fs::exists(root.file("elsewhere/Maps/m.tdb")));
}

// The FID warning comes first, so each Command4 click needs an answer queued for it.
TEST_F(Surplus, RestoreShowsAndImportsOnlyTheMapsKeys) {
    garmin::surplus s(&w);
    s.Command1->click();
    answers->push("Yes");
    s.Command4->click();  // nothing ticked: the FID question first
    EXPECT_EQ(answers->log.back().text, "Please select.");
    EXPECT_TRUE(str::starts_with(answers->log[answers->log.size() - 2].text,
                                 "The map you want to recover might share an FID with another map!\r\n\r\n"));

    tick(s, target + "/Dead/");
    answers->push("Yes");
    answers->push("Yes");
    s.Command4->click();
    // The import question is the second-to-last dialog, the one that lists the keys to import and
    // those left out.
    const std::string shown = answers->log[answers->log.size() - 2].text;
    EXPECT_TRUE(str::starts_with(shown, "Import these keys from " + target + "/Dead/Dead.reg?")) << shown;
    EXPECT_TRUE(str::contains(shown, fam + "Dead\\1")) << shown;
    EXPECT_TRUE(str::contains(shown, "Left out (not Garmin map keys):\r\n[HKEY_CURRENT_USER\\Software\\Other]")) << shown;
    platform::registry::Tree tree;
    ASSERT_TRUE(platform::registry::load(tree));
    // Only the map keys were imported; the current-user key from the same file was not.
    EXPECT_TRUE(tree.key_exists(fam + "Dead", platform::registry::View::Wow32));
    EXPECT_FALSE(tree.key_exists("HKEY_CURRENT_USER\\Software\\Other"));
    EXPECT_EQ(s.List1->count(), 0) << "restored: registered again";

    // A folder without a .reg file opens in the file manager.
    testutil::write(target + "/Bare/b.tdb", "x");
    s.Command1->click();
    tick(s, target + "/Bare/");
    platform::shell::record(true);
    answers->push("Yes");
    s.Command4->click();
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, target + "/Bare/");
    platform::shell::record(false);

    // Two ticked.
    testutil::write(target + "/Bare2/b.tdb", "x");
    s.Command1->click();
    tick(s, target + "/Bare/");
    tick(s, target + "/Bare2/");
    // Two ticked rows are refused with a message.
    s.Command4->click();
    EXPECT_EQ(answers->log.back().text, "Please select only 1 map.");
}

// Command26 opens the window as a child named "surplus".
TEST_F(Surplus, OpensFromTheInstalledMapsPanel) {
    w.installed.Command26->click();
    auto* s = w.findChild<garmin::surplus*>("surplus");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    s->close();
}

}  // namespace
