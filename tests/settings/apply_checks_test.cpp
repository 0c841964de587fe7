// Apply of the Settings dialog: its checks in order, their messages and what
// is stored before a check stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/paths.h"
#include "settings/apply_checks.h"
#include "shared/globals.h"
#include "testutil.h"

namespace {

using settings_apply::Entries;
using settings_apply::Outcome;

// Each case runs apply on entries kept in a fresh temporary tree, with HOME pointing below it. The
// root, home and above-home checks therefore meet d.file("home") and its parent d.path().
class ApplyChecks : public ::testing::Test {
protected:
    testutil::TempDir d;
    testutil::ScopedEnv home{"HOME", d.file("home")};
    std::string target, out, script, props;

    void SetUp() override {
        g::app_dir = d.path();
        g::temp_dir = d.file("temp");
        // This word starts the missing-output message, "Output Directory ... does not exist.".
        g::lang_words[7] = "Output Directory";
        target = d.file("maps");
        out = d.file("out");  // a folder whose own name is shorter than four characters
        script = d.file("scripts/my.txt");
        props = d.file("mkgmap_logs.props");
        // Folders that the valid entries name must exist before apply looks at them; styles and
        // the split folder are not made here.
        for (const std::string& f : {g::temp_dir, target, out, d.file("home")}) QDir().mkpath(QString::fromStdString(f));
        testutil::write(script, "x");
        testutil::write(props, "x");
        reset();
    }

    // Puts every global that apply may store into a known value before each case. Values such as
    // max_jobs -1, split_mb 17 and detail_level 3 then show whether the step that stores them ran.
    static void reset() {
        g::settings_int_a = 0;
        g::use_max_jobs = 0;
        g::max_jobs = -1;
        g::desc_is_bc_name = 0;
        g::mapid_warnings = 0;
        g::detail_level = 3;
        g::land_tag_on = 0;
        g::land_tag = "";
        g::script_mode = false;
        g::script_file = "";
        g::mkgmap_jar = g::splitter_jar = g::styles_dir = g::output_dir = g::map_target_dir = g::split_dir = "";
        g::java_mem = "1024";
        g::max_nodes = "1000000";
        g::max_areas = "255";
        g::upload_target = 0;
        g::backup_reminder = g::auto_add_fid = g::logging_on = g::id_to_gmapsupp = false;
        g::auto_update_check = g::collect_fids = false;
        g::no_typ_reminder = 1;
        g::split_mb = 17;
    }

    // Entries that pass every check.
    Entries valid() const {
        Entries e;
        e.map_target = target;
        e.output_dir = out;
        e.detail_text = "high";
        e.mkgmap_jar = testutil::kMkgmapJar;
        e.splitter_jar = testutil::kSplitterJar;
        e.styles_dir = d.file("styles");
        e.java_mem = "2048";
        e.max_nodes = "1600000";
        e.upload_target = 3;
        e.collect_fids = 1;
        e.typ_reminder = 1;
        e.auto_update = 1;
        e.split_mb = "20";
        return e;
    }
};

// Table of cases. Each one edits the valid entries, queues answers for any box, and names the
// expected outcome, a part of the text of the one box expected, and checks on the stored globals.
TEST_F(ApplyChecks, CasesInTheirOrder) {
    const std::string nl = "\r\n";
    struct Case {
        const char* name;
        std::function<void(Entries&)> edit;
        std::vector<std::string> answers;
        Outcome outcome;
        std::string message;  // the one box shown, "" for none
        std::function<void()> check;
    };
    // Stored values show how far apply got before a check stopped it. Max jobs is checked first,
    // then the map target, detail, land tag, script, output folder, logging and split size. The
    // split and output folder checks store nothing of the page. A missing output folder is
    // replaced by temp_dir before those checks, so a split folder equal to temp_dir is refused.
    const std::vector<Case> cases = {
        {"all valid", [](Entries&) {}, {}, Outcome::Done, "",
         [&] {
             EXPECT_EQ(g::mkgmap_jar, testutil::kMkgmapJar);
             EXPECT_EQ(g::output_dir, out);  // a short existing folder name passes
             EXPECT_EQ(g::map_target_dir, target);
             EXPECT_EQ(g::detail_level, 4);
             EXPECT_EQ(g::java_mem, "2048");
             EXPECT_EQ(g::max_nodes, "1600000");
             EXPECT_EQ(g::upload_target, 3);
             EXPECT_TRUE(g::collect_fids);
             EXPECT_EQ(g::no_typ_reminder, 0);  // ticked "Show NO TYP Reminder"
             EXPECT_EQ(g::split_mb, 20);
             // An empty hidden count is stored as 10, while "0" is stored as 5 and "7" as 7.
             EXPECT_EQ(g::settings_int_a, 10);
             EXPECT_EQ(g::max_areas, "255");
         }},
        {"max jobs ticked with 0", [](Entries& e) { e.max_jobs_on = 1; e.max_jobs = "0"; e.hidden_count = "7"; }, {},
         Outcome::Stopped, "max-jobs must be > 0 ",
         [] {
             // The hidden count and the tick are stored before the max-jobs check stops apply, but
             // max_jobs keeps -1 and no later step runs.
             EXPECT_EQ(g::settings_int_a, 7);
             EXPECT_EQ(g::use_max_jobs, 1);
             EXPECT_EQ(g::max_jobs, -1);
             EXPECT_EQ(g::mkgmap_jar, "");  // later steps did not run
         }},
        {"max jobs ticked with text", [](Entries& e) { e.max_jobs_on = 1; e.max_jobs = "ab"; }, {}, Outcome::Stopped,
         "max-jobs must be > 0 ", [] { EXPECT_EQ(g::max_jobs, -1); }},
        {"max jobs unticked ignores 0", [](Entries& e) { e.max_jobs = "0"; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::max_jobs, -1); }},
        {"max jobs 8", [](Entries& e) { e.max_jobs_on = 1; e.max_jobs = "8"; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::max_jobs, 8); }},
        {"target missing, try again", [&](Entries& e) { e.map_target = d.file("nowhere"); }, {"Yes"},
         Outcome::TargetRetry,
         d.file("nowhere") + " does not exist." + nl + nl + "Please create this folder " + nl + nl + "Try again?",
         [] {
             // Answering "Yes" gives TargetRetry with nothing after the target check stored. The
             // loop below checks that tab 2 was selected twice and the map target box focused
             // once.
             EXPECT_EQ(g::detail_level, 3);
             EXPECT_EQ(g::map_target_dir, "");
         }},
        {"target empty, go on", [](Entries& e) { e.map_target = ""; }, {"No"}, Outcome::Done,
         " does not exist." + nl + nl + "Please create this folder " + nl + nl + "Try again?",
         [] { EXPECT_EQ(g::map_target_dir, ""); EXPECT_EQ(g::detail_level, 4); }},
        {"target in other case", [&](Entries& e) { e.map_target = d.file("MAPS"); }, {}, Outcome::Done, "",
         [&] { EXPECT_EQ(g::map_target_dir, d.file("MAPS")); }},
        {"target the root folder", [](Entries& e) { e.map_target = "/"; }, {}, Outcome::Stopped,
         "/ cannot be the Map Target Folder:" + nl + nl + "it is the root folder, your home folder or a folder above it.",
         [] { EXPECT_EQ(g::map_target_dir, ""); EXPECT_EQ(g::detail_level, 3); }},
        {"target the home folder", [&](Entries& e) { e.map_target = d.file("home") + "/"; }, {}, Outcome::Stopped,
         " cannot be the Map Target Folder:", [] { EXPECT_EQ(g::map_target_dir, ""); }},
        {"target above the home folder", [&](Entries& e) { e.map_target = d.path(); }, {}, Outcome::Stopped,
         " cannot be the Map Target Folder:", [] { EXPECT_EQ(g::map_target_dir, ""); }},
        {"detail text unknown", [](Entries& e) { e.detail_text = "Combo1"; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::detail_level, 3); }},
        {"land tag 1F", [](Entries& e) { e.land_tag_on = 1; e.land_tag = "1F"; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::land_tag, "1F"); EXPECT_EQ(g::land_tag_on, 1); }},
        {"land tag 00", [](Entries& e) { e.land_tag_on = 1; e.land_tag = "00"; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::land_tag, ""); }},
        {"land tag xyz", [](Entries& e) { e.land_tag_on = 1; e.land_tag = "xyz"; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::land_tag, ""); }},
        {"land tag unticked", [](Entries& e) { e.land_tag = "1F"; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::land_tag, ""); EXPECT_EQ(g::land_tag_on, 0); }},
        {"own script unset", [](Entries& e) { e.script_on = 1; }, {}, Outcome::Stopped, "Cannot find script:",
         [] { EXPECT_TRUE(g::script_mode); EXPECT_EQ(g::mkgmap_jar, ""); }},
        {"own script missing", [&](Entries& e) { e.script_on = 1; e.script = d.file("none.txt"); }, {},
         Outcome::Stopped, "Cannot find script:" + d.file("none.txt"), [] {}},
        {"own script found", [&](Entries& e) { e.script_on = 1; e.script = script; }, {}, Outcome::Done, "",
         [&] { EXPECT_TRUE(g::script_mode); EXPECT_EQ(g::script_file, script); }},
        {"output missing", [&](Entries& e) { e.output_dir = d.file("gone"); }, {}, Outcome::Done,
         "Output Directory " + d.file("gone") + " does not exist." + nl + "Defaulting to: " + g::temp_dir,
         [] { EXPECT_EQ(g::output_dir, g::temp_dir); }},
        {"output is a file", [&](Entries& e) { e.output_dir = script; }, {}, Outcome::Done,
         "Output Directory " + script + " does not exist.", [] { EXPECT_EQ(g::output_dir, g::temp_dir); }},
        {"logging without file", [](Entries& e) { e.logging_on = 1; }, {}, Outcome::Done, "",
         [] { EXPECT_TRUE(g::logging_on); }},
        {"logging file missing", [&](Entries& e) { e.logging_on = 1; e.logging_props = d.file("no.props"); }, {},
         Outcome::Stopped, "Cannot locate mkgmap_logs.props - see manual",
         [] { EXPECT_FALSE(g::logging_on); EXPECT_FALSE(g::collect_fids); }},
        {"logging file found", [&](Entries& e) { e.logging_on = 1; e.logging_props = props; }, {}, Outcome::Done, "",
         [&] { EXPECT_TRUE(g::logging_on); EXPECT_EQ(g::logging_props, props); }},
        {"split size 11", [](Entries& e) { e.split_mb = "11"; }, {}, Outcome::Stopped,
         "Minimum File Size for Splitter = 12 Mb",
         [] {
             // The split size check comes late, so the fields before it are already stored when it
             // stops apply.
             EXPECT_EQ(g::split_mb, 17);
             EXPECT_TRUE(g::collect_fids);  // everything before the check is stored
             EXPECT_EQ(g::upload_target, 3);
         }},
        {"split size text", [](Entries& e) { e.split_mb = "abc"; }, {}, Outcome::Stopped,
         "Minimum File Size for Splitter = 12 Mb", [] { EXPECT_EQ(g::split_mb, 17); }},
        {"split size 12", [](Entries& e) { e.split_mb = "12"; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::split_mb, 12); }},
        {"hidden count 0", [](Entries& e) { e.hidden_count = "0"; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::settings_int_a, 5); }},
        // No check guards these: they are stored as typed.
        {"memory and max nodes as typed", [](Entries& e) { e.java_mem = "abc"; e.max_nodes = "12"; }, {},
         Outcome::Done, "", [] { EXPECT_EQ(g::java_mem, "abc"); EXPECT_EQ(g::max_nodes, "12"); }},
        {"greyed boxes count as unticked", [](Entries& e) { e.backup_reminder = 2; e.max_jobs_on = 2; e.max_jobs = "0"; },
         {}, Outcome::Done, "", [] { EXPECT_FALSE(g::backup_reminder); EXPECT_EQ(g::use_max_jobs, 2); }},
        {"no option ticked", [](Entries& e) { e.upload_target = -1; }, {}, Outcome::Done, "",
         [] { EXPECT_EQ(g::upload_target, 0); }},
        // The split folder and the output folder are two folders, neither inside
        // the other, however they are spelled; nothing of the page is stored.
        {"split folder is the output folder", [&](Entries& e) { e.split_dir = out + "/"; }, {}, Outcome::Stopped,
         "the split folder is the output folder", [] { EXPECT_EQ(g::split_dir, ""); EXPECT_EQ(g::output_dir, ""); }},
        {"split folder is a link to the output folder", [&](Entries& e) { e.split_dir = d.file("outlink"); }, {},
         Outcome::Stopped, "the split folder is the output folder", [] { EXPECT_EQ(g::split_dir, ""); }},
        {"output folder inside the split folder", [&](Entries& e) { e.split_dir = d.path(); }, {}, Outcome::Stopped,
         "the output folder lies inside the split folder", [] { EXPECT_EQ(g::split_dir, ""); }},
        {"split folder inside the output folder", [&](Entries& e) { e.split_dir = out + "/tiles"; }, {},
         Outcome::Stopped, "the split folder lies inside the output folder", [] { EXPECT_EQ(g::split_dir, ""); }},
        {"missing output folder whose stand-in is the split folder",
         [&](Entries& e) { e.output_dir = d.file("gone"); e.split_dir = g::temp_dir; }, {}, Outcome::Stopped,
         "the split folder is the output folder", [] { EXPECT_EQ(g::output_dir, ""); }},
        {"split folder beside the output folder", [&](Entries& e) { e.split_dir = d.file("tiles"); }, {},
         Outcome::Done, "", [&] { EXPECT_EQ(g::split_dir, d.file("tiles")); EXPECT_EQ(g::output_dir, out); }},
    };
    // These folders and the link are made after the table, before any case runs. The lambdas read
    // the paths only when they are called, so the order is safe.
    QDir().mkpath(QString::fromStdString(out + "/tiles"));
    QDir().mkpath(QString::fromStdString(d.file("tiles")));
    // A link to the output folder must still count as the same folder.
    std::filesystem::create_directory_symlink(out, d.file("outlink"));
    for (const Case& c : cases) {
        // Failure messages then name the case.
        SCOPED_TRACE(c.name);
        // Each apply writes globals even when it stops, so every case starts from reset.
        reset();
        Entries e = valid();
        c.edit(e);
        std::vector<int> tabs;
        int focused = 0;
        settings_apply::View view;
        // The view records tab selections and focus requests in place of real widgets.
        view.select_tab = [&](int t) { tabs.push_back(t); };
        view.focus_map_target = [&] { ++focused; };
        // The case's answers are queued for the boxes apply shows, and each box shown is logged.
        testutil::Answers answers(c.answers);
        EXPECT_EQ(settings_apply::apply(e, view), c.outcome);
        if (c.message.empty()) {
            EXPECT_TRUE(answers->log.empty()) << answers->all_texts();
        } else {
            ASSERT_EQ(answers->log.size(), 1u) << answers->all_texts();
            // Only a part of the text is matched, so that paths built at run time need not be
            // spelled out in full.
            EXPECT_NE(answers->log[0].text.find(c.message), std::string::npos) << answers->log[0].text;
        }
        if (c.outcome == Outcome::TargetRetry) {
            EXPECT_EQ(tabs, (std::vector<int>{2, 2}));
            EXPECT_EQ(focused, 1);
        }
        c.check();
    }
}

TEST_F(ApplyChecks, RefusedOutputFolderIsHandedBackForTheBox) {
    Entries e = valid();
    e.output_dir = d.file("gone");
    testutil::Answers ok;
    // With the one-argument apply, a missing output folder is still replaced by temp_dir and
    // written back into the entries, so the dialog box shows the folder that was stored.
    settings_apply::apply(e);
    EXPECT_EQ(e.output_dir, g::temp_dir);
}

TEST(LandTag, OnlyNonZeroHexStays) {
    // Only hex text that is not zero is kept. Zero in any length, a leading space, non-hex text
    // and an empty text all give an empty tag, while five digits such as "fffff" are kept.
    for (auto [typed, kept] : {std::pair{"1F", "1F"}, {"0", ""}, {"00", ""}, {"xyz", ""}, {"", ""}, {"27", "27"},
                               {" 1F", ""}, {"fffff", "fffff"}})
        EXPECT_EQ(settings_apply::clean_land_tag(typed), kept) << typed;
}

}  // namespace
