// The menu bar: its menus and items in order, and where each item leads.
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <utility>

#include "doctor/doctor_form.h"
#include "platform/strutil.h"
#include "shared/module1.h"
#include "window_fixture.h"

namespace {

using Menus = StartedWindow;

// One line per menu and item: menus flush left, items indented by their
// depth, "[keys]" for a shortcut, "(hidden)" for an item not shown.
void list_menu(const QList<QAction*>& actions, int depth, std::vector<std::string>& out) {
    // Recurses with depth + 1 into each submenu, so every level indents two more spaces. A
    // separator prints as a bare "-" at its own depth: a separator inside a top-level menu becomes
    // "  -".
    for (QAction* a : actions) {
        std::string line = std::string(2 * depth, ' ') + (a->isSeparator() ? "-" : a->text().toStdString());
        // The shortcut is taken from the action's key sequence in text form, so Deselect with
        // Ctrl+D reads "  Deselect [Ctrl+D]". Items without a shortcut get no brackets.
        if (!a->shortcut().isEmpty()) line += " [" + a->shortcut().toString().toStdString() + "]";
        // Hidden items stay in the listing with a marker, so their place among the visible items
        // is pinned too, e.g. "  Reset AlL Settings (hidden)".
        if (!a->isVisible()) line += " (hidden)";
        out.push_back(line);
        // Only actions that carry a menu are descended into. A submenu's items follow their parent
        // item at once, e.g. "    Backup Current Style" right after "  Create Style Backup".
        if (a->menu()) list_menu(a->menu()->actions(), depth + 1, out);
    }
}

TEST_F(Menus, TheBarListsItsMenusAndItemsInOrderWithTheirShortcuts) {
    ASSERT_TRUE(start());
    std::vector<std::string> got;
    // Starts at depth 0 with the bar's own actions, so menu titles come out flush left.
    list_menu(w->menuBar()->actions(), 0, got);
    // Entries of only blanks are items whose text is empty, or a single blank for the three-space
    // entry one level down. They keep the count and order of those items fixed as well.
    const std::vector<std::string> expected = {
        "File", "  Open File", "  -", "  Create Style Backup", "    Backup Current Style", "    Backup All Styles",
        "  -", "  About", "  -", "  Exit", "  -", "  ", "  ", "   ", "  ", "  ", "  ",
        "Auto", "  Auto Scripts",
        "Settings", "  Settings", "  -", "  Save Backup of Settings", "  -", "  Open Backup of Settings",
        "  - (hidden)", "  Reset AlL Settings (hidden)",
        "Edit", "  Deselect [Ctrl+D]", "  -", "  Select [Ctrl+A]",
        "Options", "  mkgmap options", "  splitter options", "  dem options",
        "Contours", "  Create Contours", "  Clip Settings", "  Set Main Contour Folder", "  -",
        "  Clip Contours for Selected Tiles [F8]", "  -", "  Unzip Files with 7zip", "  -", "  Merge PBF Files",
        "DEM", "  DEM Settings", "  -", "  Download HGT [Ctrl+H]",
        "Tools", "  Search Styles", "  Create TYP from Styles", "  -", "  Check Java Version", "  -", "  Fix Registry Problem", "  -",
        "  Testing Code [F5]",
        "Convert", "  Convert KML to MP", "  Convert GPX to MP",
        "Help", "  Check for software updates", "  Read Me First", "  Cartoloom Manual", "  Mkgmap Style Manual", "  -",
        "  Show Mkgmap Options", "  -", "  Show Splitter Options", "  -", "  Check mkgmap version number",
        "  Check splitter version number", "  -", "  Youtube Tutorials", "  -", "  Download Essential Software", "  -",
        "  What's New?", "  -", "  Edit Current Language",
        "Maps", "  Show Installed Maps", "  -", "  Archive Garmin Map Products", "  -", "  Show Archives",
        "Health Check", "  Style Doctor",
        "Languages", "  English",
        "Search", "  Search MKGMAP Options"};
    // Compares the whole vector at once, so a renamed, moved, added or dropped item fails here and
    // the output shows both lists.
    EXPECT_EQ(got, expected);
    // The pop-up holders never reach the bar.
    for (QMenu* holder : {w->mtypdel, w->mdel, w->mprop})
        EXPECT_FALSE(w->menuBar()->actions().contains(holder->menuAction()));
}

// The window tests meet the program as a user does: the two neighbours a test
// may hand in (the tool windows, the Style Doctor) are the program's own unless
// handed in. Every other neighbour is a member the window makes and wires.
TEST_F(Menus, TheWindowIsWiredAsTheProgramWiresIt) {
    ASSERT_TRUE(start());
    // Each pair is a neighbour's name and whether the window's member casts to the program's own
    // class. A member holding any other implementation gives false.
    const std::pair<const char*, bool> wired[] = {
        {"Doctor", dynamic_cast<DoctorLauncher*>(w->doctorcalls.get()) != nullptr},
        {"Tools", dynamic_cast<tools::ToolWindows*>(w->toolwindows.get()) != nullptr},
    };
    // The name in the message tells which neighbour failed the check.
    for (const auto& [name, on] : wired) EXPECT_TRUE(on) << name << " does nothing";
}

// Counts Style Doctor openings through a counter owned by the test body. It reports the doctor as
// not visible, so nothing stops an opening.
struct RecordingDoctor : styledoc::DoctorCalls {
    // Points to a counter in the test; the counter must outlive this object.
    int* opened;
    explicit RecordingDoctor(int* o) : opened(o) {}
    void mdoctor_Click() override { ++*opened; }
    bool doctor_visible() override { return false; }
};
// Counts only the essential-software window (downloads). The other two calls do nothing.
struct RecordingTools : tools::ToolWindowCalls {
    int* opened;
    explicit RecordingTools(int* o) : opened(o) {}
    void downloads() override { ++*opened; }
    void geofab() override {}
    void updat() override {}
};

TEST_F(Menus, EachItemOfAnExistingWindowOpensIt) {
    // item is an action name as passed to action(). opened decides, from the recorded boxes,
    // dialogs and shell calls, whether triggering the item did its job.
    struct Case {
        const char* item;
        std::function<bool(Menus&)> opened;
    };
    // True when any recorded box text contains part. An example is the About item, whose box must
    // name "Version " followed by the application version.
    auto box_shown = [](const std::string& part) {
        return [part](Menus& t) { return str::contains(t.boxes()->all_texts(), part); };
    };
    // True when a dialog of the given kind was logged, e.g. an open-files dialog for "mf(0)". It
    // does not matter what was answered.
    auto asked = [](platform::DialogKind kind) {
        return [kind](Menus& t) {
            for (const auto& e : t.boxes()->log)
                if (e.kind == kind) return true;
            return false;
        };
    };
    // The names follow menu(index). mrr(0) and mrr(2) both show the installed-maps frame; only
    // mrr(2) also shows the second Command2 button.
    const Case cases[] = {
        {"mf(0)", asked(platform::DialogKind::OpenFiles)},
        {"mf(10)", box_shown("Version " + g::app_version)},
        {"mst(2)", asked(platform::DialogKind::SaveFile)},
        {"mst(4)", asked(platform::DialogKind::OpenFile)},
        {"mrr(0)", [](Menus& t) { return t.w->fram1->isVisibleTo(t.w.get()) && t.w->Command2[1]->isHidden(); }},
        {"mrr(2)", [](Menus& t) { return t.w->fram1->isVisibleTo(t.w.get()) && !t.w->Command2[1]->isHidden(); }},
        {"mrr(4)",
         [](Menus& t) {
             // The archives item must hand the archives folder itself to the shell, with show 1.
             auto& c = platform::shell::calls();
             return !c.empty() && c.back().file == g::archives_dir && c.back().show == 1;
         }},
        {"mtls(14)",
         [](Menus& t) {
             // The Java check first writes java.bat, then runs it. Both the batch file's path and
             // its exact CRLF contents are checked.
             auto& c = platform::shell::calls();
             return !c.empty() && c.back().file == g::system_dir + "/java.bat" &&
                    testutil::read(g::system_dir + "/java.bat") == "java -version\r\npause\r\n";
         }},
        {"mtls(20)", [](Menus& t) { return t.boxes()->all_texts() == "Cannot find file   " + t.file("test-map"); }},
        {"mhl(10)", box_shown("Please add splitter in Settings")},
        {"mhl(18)", box_shown("No language file found")},
    };
    // Each case gets a freshly started window and resets it at the end, so boxes and shell calls
    // from one item never satisfy the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(start());
        // Shell calls are recorded rather than carried out, so the checks can read them back.
        platform::shell::record(true);
        int settings_opened = 0;
        // A Settings dialog opened by any item is cancelled at once and never blocks the loop.
        boxes().cancel_settings([&](int) { ++settings_opened; });
        QAction* a = action(c.item);
        ASSERT_NE(a, nullptr);
        a->trigger();
        // On failure, every box text shown is printed to explain what the item did instead.
        EXPECT_TRUE(c.opened(*this)) << boxes()->all_texts();
        w.reset();
    }
    // Checked once after all cases: the item that needs splitter ran with none set and must not
    // have left rn.bat behind.
    EXPECT_FALSE(testutil::exists(file("rn.bat"))) << "a missing splitter.jar writes nothing";

    // Settings > Settings, and the windows of other subsystems through their interfaces.
    ASSERT_TRUE(start());
    int settings_tab = -1, doctor = 0, downloads = 0;
    boxes().cancel_settings([&](int tab) { settings_tab = tab; });
    // The msl action carries no tab of its own, so Settings opens on tab 0. Calling msl_Click(3)
    // directly hands tab 3 through unchanged.
    action("msl")->trigger();
    EXPECT_EQ(settings_tab, 0) << "the Settings item opens its first tab";
    settings_tab = -1;
    w->msl_Click(3);
    EXPECT_EQ(settings_tab, 3);
    // The window's own stay alive for the subsystems that were handed them.
    auto own_doctor = std::exchange(w->doctorcalls, std::make_unique<RecordingDoctor>(&doctor));
    auto own_tools = std::exchange(w->toolwindows, std::make_unique<RecordingTools>(&downloads));
    // The style name in the first Text4 box decides the path: "mystyle" gives the styles folder
    // plus "/mystyle" in g::curstyle_path before the doctor opens.
    w->Text4[0]->setText("mystyle");
    action("mdoctor")->trigger();
    EXPECT_EQ(doctor, 1);
    EXPECT_EQ(g::curstyle_path, g::styles_dir + "/mystyle");
    // This Help item reaches the essential-software window only through the toolwindows interface,
    // so the recorder counts it.
    action("mhl(14)")->trigger();
    EXPECT_EQ(downloads, 1);
    // Restoring both members puts the window back to its own implementations before the last item
    // runs.
    w->doctorcalls = std::move(own_doctor);
    w->toolwindows = std::move(own_tools);
    // The options item's index becomes the options page: mopp(1) sets it to 1.
    action("mopp(1)")->trigger();
    EXPECT_EQ(g::options_page, 1);
}

TEST_F(Menus, HelpPagesOpenInTheirStyle) {
    ASSERT_TRUE(start());
    platform::shell::record(true);
    // Seven Help items, each expected to open one web page through the shell.
    for (int i : {1, 2, 3, 5, 7, 12, 16}) w->mhl[i]->trigger();
    const auto& c = platform::shell::calls();
    // Exactly one shell call per item, in the order triggered, so c[k] belongs to the k-th index
    // in the list.
    ASSERT_EQ(c.size(), 7u);
    for (size_t k = 0; k < c.size(); ++k) {
        SCOPED_TRACE(c[k].file);
        EXPECT_EQ(c[k].file.rfind("https://", 0), 0u);
        // Only the first two calls (mhl[1] and mhl[2]) use verb "Open", show 0 and no folder. The
        // rest use an empty verb, show 1 and the program folder.
        const bool style_a = k < 2;  // Read Me First and the manual
        EXPECT_EQ(c[k].verb, style_a ? "Open" : "");
        EXPECT_EQ(c[k].show, style_a ? 0 : 1);
        EXPECT_EQ(c[k].dir, style_a ? "" : g::app_dir);
    }
    // c[4] comes from mhl[7], the fifth index in the list, and must point at the OpenStreetMap
    // wiki.
    EXPECT_NE(c[4].file.find("wiki.openstreetmap.org"), std::string::npos);
}

TEST_F(Menus, EditCurrentLanguageHandsTheWholePathToTheEditor) {
    ASSERT_TRUE(start());
    // A folder and a file name that both contain blanks check that the path is not split on
    // blanks.
    const std::string lang = file("my languages/deutsch neu.zlf");
    testutil::write(lang, "mlanguage=Deutsch\r\n");
    g::language_file = lang;
    platform::shell::record(true);
    w->mhl[18]->trigger();
    ASSERT_EQ(platform::shell::calls().size(), 1u);
    EXPECT_EQ(platform::shell::calls()[0].file, lang);
    // The whole path goes in file and params stays empty, so no part of the path is read as an
    // argument.
    EXPECT_EQ(platform::shell::calls()[0].params, "");
}

TEST_F(Menus, ShowInstalledMapsSelectsTheProductMadeLast) {
    ASSERT_TRUE(start());
    // Registers three families; the installed-maps lists are then filled from them.
    register_families({{"FamA", "Alpha"}, {"FamB", "Beta Map"}, {"FamC", "Gamma"}});
    ASSERT_EQ(w->Li[1]->count(), 3);
    const std::string product = w->Li[1]->item(1)->text().toStdString();
    ASSERT_FALSE(product.empty());
    // remember_name holds a path ending in the upper-cased product name. The match must ignore the
    // folders before it and the letter case.
    g::remove_name = "/some/folder/" + str::upper(product);
    g::sel_family = "stale";
    w->mrr[0]->trigger();
    EXPECT_TRUE(w->fram1->isVisibleTo(w.get()));
    // sel_family takes the family at the product's row, overwriting "stale".
    EXPECT_EQ(g::sel_family, w->Li[0]->item(1)->text().toStdString());
    ASSERT_EQ(w->List2->selectedItems().size(), 1);
    // For the product at row 1 of Li[1], List2 selects row 2, and only that row.
    EXPECT_EQ(w->List2->row(w->List2->selectedItems()[0]), 2);

    // With no product remembered nothing is selected.
    g::remove_name.clear();
    // With an empty remembered name, the same item clears sel_family and the selection rather than
    // keeping earlier values.
    w->mrr[0]->trigger();
    EXPECT_TRUE(g::sel_family.empty());
    EXPECT_TRUE(w->List2->selectedItems().isEmpty());
}

// The real mkgmap.jar, reached through a path with a blank and a shell's
// command substitution that must stay text.
TEST_F(Menus, MkgmapVersionCheckShowsTheRealVersion) {
    // If a shell ever read this folder name, it would create a file x. The loop at the end looks
    // for that file in every likely working folder.
    const std::string dir = file("my jars $(touch x)");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    const std::string jar = dir + "/mkgmap.jar";
    // A link to the real mkgmap.jar, so the version check runs real Java output through the path
    // with the blank.
    ASSERT_TRUE(QFile::link(testutil::kMkgmapJar, QString::fromStdString(jar)));
    ASSERT_TRUE(start());
    g::mkgmap_jar = jar;
    // A second round shows that the running flag was cleared after the first, and that the box
    // again shows the version only once.
    for (int round = 1; round <= 2; ++round) {
        w->mhl[9]->trigger();
        ASSERT_FALSE(boxes()->log.empty());
        // mkgmap answers on both channels; the box tells the version once.
        EXPECT_EQ(boxes()->log.back().text, "Mkgmap version 4905");
        EXPECT_FALSE(w->createmap.version_check_running);
    }
    // rn.bat holds the jar path in double quotes, ending in CRLF.
    EXPECT_EQ(testutil::read(file("rn.bat")), "java -jar \"" + jar + "\" --version\r\n");
    // Both answers stay in the command-output box.
    const QString all = w->Text10dos->toPlainText();
    // At least two occurrences of the version in the output box, since the answers on both
    // channels are kept there.
    EXPECT_GE(all.count("4905"), 2);
    // x must be absent from the test home, the jar's folder, the program folder and the current
    // folder.
    for (const std::string& where : {home.path(), dir, g::app_dir, QDir::currentPath().toStdString()})
        EXPECT_FALSE(testutil::exists(where + "/x")) << where;
}

}  // namespace
