/*
 * Tests the styles panel's backup of window f1. backup_styles(0) copies the current style named in
 * Text4[0], and backup_styles(1) copies every style folder, into <backup
 * folder>/styles_MM-DD-YYYY, dated from stylepanel.today. testutil::Answers answers the dialogs in
 * order, and the tests read back the texts it logged. g::style_backup_dir keeps the accepted
 * folder, and g::last_backup_month is set to "MM/YYYY" by a complete backup and then written to
 * the settings file. The timer timback shows a monthly reminder when the last backup month is
 * earlier.
 */
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/paths.h"
#include "styles/backups.h"
#include "stylefixture.h"

namespace {

class Backups : public stylestest::StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        // The settings file ctlm6.dat is written into this folder, which a test later reads.
        g::system_dir = tmp.file("system");
        QDir().mkpath(QString::fromStdString(g::system_dir));
        // The tree holds the styles default (with a sub-folder inc), mydefault and mystyle, plus a
        // file directly in the styles folder that no backup may take.
        for (const char* f : {"default/lines", "default/points", "default/inc/access", "mydefault/lines",
                              "mystyle/polygons", "mystyle/version"})
            testutil::write(tmp.file(std::string("styles/") + f), f);
        testutil::write(tmp.file("styles/loose.txt"), "not in a style");
        // This text ends the "Backup folder:" confirmation.
        g::lang_words[4] = "Continue?";  // the built-in default
        // A fixed day makes the dated folder styles_03-15-2024 in every test.
        w.stylepanel.today = [] { return QDate(2024, 3, 15); };
        w.Text4[0]->setText("default");
    }
    // Collects the text of every logged dialog in order. For the folder dialog that text is the
    // folder it opened at.
    std::vector<std::string> boxes() const {
        std::vector<std::string> v;
        for (const auto& e : answers.a->log) v.push_back(e.text);
        return v;
    }
    // The date in the folder name is month, day, year.
    std::string target() const { return tmp.file("bak/styles_03-15-2024"); }
    f1 w;
};

TEST_F(Backups, TheCurrentStyleGoesIntoADatedFolder) {
    // A first backup with no stored folder asks for a folder, then confirms it.
    answers->push(tmp.file("bak"));  // the folder dialog
    answers->push("Yes");             // "Backup folder: ..."
    w.stylepanel.backup_styles(0);
    const auto& log = answers.a->log;
    ASSERT_EQ(log.size(), 3u) << answers.a->all_texts();
    EXPECT_EQ(log[0].kind, platform::DialogKind::Folder);
    EXPECT_EQ(log[0].title, "Select Directory");
    EXPECT_EQ(log[1].text, "Backup folder: " + target() + "\r\n\r\nContinue?");
    EXPECT_EQ(log[2].text, "Backed up style folder:\r\n\r\ndefault\r\n\r\n" + target());
    for (const char* f : {"default/lines", "default/points", "default/inc/access", "mydefault/lines"})
        EXPECT_EQ(testutil::read(target() + "/" + f), f) << f;
    EXPECT_FALSE(testutil::exists(target() + "/mystyle"));
    EXPECT_FALSE(testutil::exists(target() + "/loose.txt")) << "files directly in the styles folder stay out";
    EXPECT_EQ(g::style_backup_dir, tmp.file("bak"));
    EXPECT_EQ(g::last_backup_month, "03/2024");
    // The month shown is "MM/YYYY", the form that the monthly reminder compares.
    EXPECT_NE(testutil::read(g::system_dir + "/ctlm6.dat").find("03/2024"), std::string::npos)
        << "the settings file is written after the backup";

    // The same day again: the stored folder, no second question; files are replaced, others kept.
    testutil::write(tmp.file("styles/default/lines"), "changed");
    testutil::write(target() + "/default/old", "kept");
    answers->push("Yes");
    w.stylepanel.backup_styles(0);
    ASSERT_EQ(log.size(), 5u) << answers.a->all_texts();
    // With a stored folder there is only one question, naming that folder.
    EXPECT_EQ(log[3].text, "Backup to " + tmp.file("bak") + " ?");
    EXPECT_EQ(log[4].text, "Backed up style folder:\r\n\r\ndefault\r\n\r\n" + target());
    EXPECT_EQ(testutil::read(target() + "/default/lines"), "changed");
    EXPECT_EQ(testutil::read(target() + "/default/old"), "kept");
}

TEST_F(Backups, AllStylesAndTheFolderChoices) {
    // A stored folder that was deleted: Yes opens the folder dialog and skips the confirmation.
    g::style_backup_dir = tmp.file("gone");
    answers->push("Yes");
    answers->push(tmp.file("bak"));
    w.stylepanel.backup_styles(1);
    // The stored folder is gone, so after Yes the folder dialog opens at it, and no "Backup
    // folder:" confirmation follows the pick.
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Backup to " + tmp.file("gone") + " ?", tmp.file("gone"),
                                                 "Backed up 4 style folders:\r\n\r\n" + target()}))
        << "default, default/inc, mydefault and mystyle";
    EXPECT_EQ(testutil::read(target() + "/mystyle/version"), "mystyle/version");

    // No keeps nothing; a cancelled folder dialog stops without a word and keeps the folder.
    answers.a->log.clear();
    g::last_backup_month = "01/2024";
    // "No" leads to the folder dialog. With no answer queued it is cancelled, and neither the
    // folder nor the month changes.
    answers->push("No");
    w.stylepanel.backup_styles(1);
    ASSERT_EQ(answers.a->log.size(), 2u);
    EXPECT_EQ(answers.a->log[1].kind, platform::DialogKind::Folder);
    EXPECT_EQ(g::style_backup_dir, tmp.file("bak"));
    EXPECT_EQ(g::last_backup_month, "01/2024");

    // A confirmation answered otherwise than Yes stops, but the folder picked is kept.
    answers.a->log.clear();
    g::style_backup_dir.clear();
    answers->push(tmp.file("other"));
    // The picked folder is stored before the confirmation, so it survives the Cancel, but nothing
    // is copied.
    answers->push("Cancel");
    w.stylepanel.backup_styles(1);
    EXPECT_EQ(answers.a->log.size(), 2u);
    EXPECT_EQ(g::style_backup_dir, tmp.file("other"));
    EXPECT_FALSE(testutil::exists(tmp.file("other/styles_03-15-2024")));
}

TEST_F(Backups, NothingToBackUp) {
    struct Case {
        const char* caption;
        bool styles;
        int all;
        const char* box;
    };
    // Each case ends with just the one box shown. A caption of "select style" in any case, or an
    // empty one, means no style has been chosen.
    const Case cases[] = {
        {"select style", true, 0, "Please select."},
        {"Select Style", true, 0, "Please select."},
        {"", true, 0, "Please select."},
        {"select style", false, 1, "Cannot find styles"},
        {"default", false, 0, "Cannot find styles"},
    };
    for (const Case& c : cases) {
        answers.a->log.clear();
        g::styles_dir = c.styles ? tmp.file("styles") : tmp.file("nostyles");
        g::style_backup_dir = tmp.file("bak");
        w.Text4[0]->setText(c.caption);
        w.stylepanel.backup_styles(c.all);
        EXPECT_EQ(boxes(), (std::vector<std::string>{c.box})) << c.caption;
    }
    // No case makes the backup folder.
    EXPECT_FALSE(testutil::exists(tmp.file("bak")));
}

TEST_F(Backups, AFolderThatCannotBeMadeIsTold) {
    testutil::write(tmp.file("file"), "x");
    // A file stands where the folder should be, so the dated folder cannot be created below it.
    answers->push(tmp.file("file"));  // a file, not a folder: nothing can be made below it
    answers->push("Yes");
    w.stylepanel.backup_styles(0);
    EXPECT_EQ(boxes().back(), "Cannot create backup");
    // A failed backup leaves the month unset, so the reminder stays due.
    EXPECT_EQ(g::last_backup_month, "");
}

TEST_F(Backups, ACopyThatFailsIsToldAndTheBackupGoesOn) {
    // A folder where a file is to go: that copy fails, the others are made.
    QDir().mkpath(QString::fromStdString(target() + "/default/lines/x"));
    g::last_backup_month = "01/2024";
    answers->push(tmp.file("bak"));
    answers->push("Yes");
    w.stylepanel.backup_styles(0);
    const std::vector<std::string> b = boxes();
    ASSERT_EQ(b.size(), 4u) << answers.a->all_texts();
    // The error box for the failed copy names its source file. The other boxes are the folder
    // dialog, the confirmation and the final report.
    EXPECT_NE(b[2].find(tmp.file("styles/default/lines")), std::string::npos) << b[2];
    // Not a whole backup: said as one, and the monthly reminder stays due.
    EXPECT_EQ(b[3].rfind("The style folder was backed up only in part:\r\n\r\ndefault\r\n\r\n" + target() +
                         "\r\n\r\nNot copied:\r\n" + tmp.file("styles/default/lines") + ": ",
                         0),
              0u)
        << b[3];
    EXPECT_EQ(testutil::read(target() + "/default/points"), "default/points");
    // Whether a file error box has been shown is recorded in g::file_error_shown.
    EXPECT_TRUE(g::file_error_shown);
    EXPECT_EQ(g::last_backup_month, "01/2024");
}

// A sub-folder of the style whose folder in the backup cannot be made (a file
// of that name is there): its files are not backed up, so neither is the style.
TEST_F(Backups, ASubFolderThatCannotBeMadeInTheBackupIsNotBackedUp) {
    // A file stands where the backup's default/inc folder must be made.
    testutil::write(target() + "/default/inc", "a file of the earlier backup");
    g::last_backup_month = "01/2024";
    answers->push(tmp.file("bak"));
    answers->push("Yes");
    w.stylepanel.backup_styles(0);
    const std::vector<std::string> b = boxes();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.back().rfind("The style folder was backed up only in part:\r\n\r\ndefault\r\n\r\n" + target() +
                             "\r\n\r\nNot copied:\r\n" + target() + "/default/inc: ",
                             0),
              0u)
        << b.back();
    EXPECT_EQ(g::last_backup_month, "01/2024") << "the monthly reminder stays due";
    EXPECT_EQ(testutil::read(target() + "/default/inc"), "a file of the earlier backup");
    EXPECT_EQ(testutil::read(target() + "/default/lines"), "default/lines");
}

TEST_F(Backups, AFailedCopyKeepsTheEarlierBackupsFile) {
    // An earlier backup's file, and a style file too large to be written now (as on a full disk).
    testutil::write(target() + "/default/points", "earlier");
    // 256 KiB is above the 64 KiB limit below, so this one copy fails while the small files fit.
    testutil::write(tmp.file("styles/default/points"), std::string(256 * 1024, 'p'));
    g::style_backup_dir = tmp.file("bak");
    g::last_backup_month = "01/2024";
    answers->push("Yes");
    {
        testutil::FileSizeLimit limit(64 * 1024);
        // The limit covers only the backup, not the reads that follow.
        w.stylepanel.backup_styles(1);
    }
    const std::vector<std::string> b = boxes();
    ASSERT_EQ(b.size(), 3u) << answers.a->all_texts();
    EXPECT_NE(b[1].find(tmp.file("styles/default/points")), std::string::npos) << b[1];
    // The count goes down by one: 3 of the 4 folders default, default/inc, mydefault and mystyle.
    EXPECT_EQ(b[2].rfind("Backed up 3 of 4 style folders:\r\n\r\n" + target() + "\r\n\r\nNot copied:\r\n" +
                             tmp.file("styles/default/points") + ": ",
                         0),
              0u)
        << b[2];
    EXPECT_EQ(testutil::read(target() + "/default/points"), "earlier") << "not replaced by a part of a copy";
    EXPECT_EQ(testutil::read(target() + "/default/lines"), "default/lines");
    EXPECT_EQ(g::last_backup_month, "01/2024");
}

// A styles folder or backup folder written with a trailing "/" names the same
// folder: the files go below the dated folder that the report names.
TEST_F(Backups, ATrailingSlashPutsTheFilesWhereTheReportSays) {
    struct Case {
        int all;
        const char* report;
    };
    const Case cases[] = {{0, "Backed up style folder:\r\n\r\ndefault\r\n\r\n"},
                          {1, "Backed up 4 style folders:\r\n\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all);
        // The backup folder is emptied for each case, so the listing below can show that nothing
        // else was made.
        QDir(QString::fromStdString(tmp.file("bak"))).removeRecursively();
        QDir().mkpath(QString::fromStdString(tmp.file("bak")));
        answers.a->log.clear();
        // Both the styles folder and the picked folder end in "/", yet the paths in the boxes have
        // no doubled slash.
        g::styles_dir = tmp.file("styles") + "/";
        g::style_backup_dir.clear();
        g::last_backup_month = "01/2024";
        answers->push(tmp.file("bak") + "/");
        answers->push("Yes");
        w.stylepanel.backup_styles(c.all);
        const std::vector<std::string> b = boxes();
        ASSERT_EQ(b.size(), 3u) << answers.a->all_texts();
        EXPECT_EQ(b[1], "Backup folder: " + target() + "\r\n\r\nContinue?");
        EXPECT_EQ(b[2], c.report + target());
        for (const char* f : {"default/lines", "default/points", "default/inc/access", "mydefault/lines"})
            EXPECT_EQ(testutil::read(target() + "/" + f), f) << f;
        EXPECT_EQ(testutil::exists(target() + "/mystyle/version"), c.all == 1);
        EXPECT_EQ(QDir(QString::fromStdString(tmp.file("bak"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"styles_03-15-2024"})
            << "nothing beside the dated folder";
        // The folder is stored without its trailing slash.
        EXPECT_EQ(g::style_backup_dir, tmp.file("bak"));
        EXPECT_EQ(g::last_backup_month, "03/2024");
    }
}

TEST_F(Backups, AGoneStyleFolderIsSaidAndNotCounted) {
    // The current style's folder renamed outside the program: said before any question.
    g::style_backup_dir = tmp.file("bak");
    g::last_backup_month = "01/2024";
    // The rename happens behind the program's back, so Text4[0] still names mystyle.
    QDir().rename(QString::fromStdString(tmp.file("styles/mystyle")), QString::fromStdString(tmp.file("styles/ours")));
    w.Text4[0]->setText("mystyle");
    w.stylepanel.backup_styles(0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cannot find " + tmp.file("styles/mystyle")});
    EXPECT_FALSE(testutil::exists(tmp.file("bak")));
    EXPECT_EQ(g::last_backup_month, "01/2024");

    // A style folder that goes while every style is backed up: found, said, not counted.
    QDir().mkpath(QString::fromStdString(tmp.file("bak")));
    answers.a->log.clear();
    answers->push("Yes");
    // Once the first style's first file is copied (the walk has found every folder).
    QTimer gone;
    QObject::connect(&gone, &QTimer::timeout, [&] {
        if (!testutil::exists(target() + "/default/lines")) return;
        QDir(QString::fromStdString(tmp.file("styles/ours"))).removeRecursively();
        gone.stop();
    });
    gone.start(0);
    w.stylepanel.backup_styles(1);
    gone.stop();
    const std::vector<std::string> b = boxes();
    ASSERT_EQ(b.size(), 3u) << answers.a->all_texts();
    // The vanished folder gets its own box, and the report then lists it as not copied.
    EXPECT_EQ(b[1], "Cannot find folder\r\n\r\n" + tmp.file("styles/ours"));
    EXPECT_EQ(b[2], "Backed up 3 of 4 style folders:\r\n\r\n" + target() + "\r\n\r\nNot copied:\r\n" +
                        tmp.file("styles/ours") + ": Cannot find folder");
    EXPECT_FALSE(testutil::exists(target() + "/ours"));
    EXPECT_EQ(testutil::read(target() + "/default/inc/access"), "default/inc/access");
    EXPECT_EQ(g::last_backup_month, "01/2024");
}

TEST_F(Backups, TheStylesFolderIsNoBackupTarget) {
    const std::string styles = tmp.file("styles");
    // A link to the styles folder must be refused as the folder itself.
    ASSERT_EQ(symlink(styles.c_str(), tmp.file("link").c_str()), 0);
    struct Case {
        std::string stored;  // the stored backup folder, answered Yes; else picked in the folder dialog
        std::string picked;
    };
    const Case cases[] = {
        {"", styles},
        {"", styles + "/"},
        {"", styles + "/default/inc"},
        {"", tmp.file("link")},          // the styles folder through a link
        {"", tmp.file("styles/../styles/mystyle")},
        {styles, ""},
    };
    for (const Case& c : cases) {
        const std::string folder = c.stored.empty() ? c.picked : c.stored;
        SCOPED_TRACE(folder);
        answers.a->log.clear();
        g::style_backup_dir = c.stored;
        g::last_backup_month = "01/2024";
        answers->push(c.stored.empty() ? c.picked : "Yes");
        w.stylepanel.backup_styles(1);
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes().back(), "A style backup cannot go into the styles folder:\r\n\r\n" +
                                      platform::without_slash(folder) + "\r\n\r\nChoose a folder outside " + styles);
        // Neither a stored folder nor a picked one is kept when it is refused.
        EXPECT_EQ(g::style_backup_dir, c.stored) << "a refused folder is not kept";
        EXPECT_EQ(g::last_backup_month, "01/2024");
    }
    // Nothing was made inside the styles folder.
    for (const std::string& f : styles::backup::getdirs(styles))
        EXPECT_EQ(f.find("styles_03-15-2024"), std::string::npos) << f;
    // A folder beside it is taken.
    answers.a->log.clear();
    g::style_backup_dir.clear();
    // styles_old begins with the same letters as styles but is accepted, so the check is not a
    // plain prefix match on the text.
    answers->push(tmp.file("styles_old"));
    answers->push("Yes");
    w.stylepanel.backup_styles(1);
    EXPECT_EQ(boxes().back(), "Backed up 4 style folders:\r\n\r\n" + tmp.file("styles_old/styles_03-15-2024"));
}

TEST_F(Backups, TheFileMenuMakesTheBackup) {
    answers->push(tmp.file("bak"));
    answers->push("Yes");
    // The File menu's entry backs up every style, which the report's count of 4 shows.
    w.mback[1]->trigger();
    EXPECT_EQ(boxes().back(), "Backed up 4 style folders:\r\n\r\n" + target());
}

TEST_F(Backups, TheMonthlyReminder) {
    // This text ends the reminder.
    g::settings_texts[4] = "Other";
    const std::string reminder =
        "Time to backup styles. Go File --> Create Style Backup\r\n\r\nDisable message in Settings --> Other";
    struct Case {
        const char* last;
        QDate today;
        bool allowed;
        bool shown;
        const char* after;
    };
    // The reminder shows only when allowed and when the stored month is earlier than today's
    // ("12/2023" on 2024-01-01). The same month gives no box. An empty or malformed month is
    // replaced by today's month, with no box.
    const Case cases[] = {
        {"12/2023", QDate(2024, 1, 1), true, true, "12/2023"},
        {"11/2023", QDate(2024, 1, 31), true, true, "11/2023"},
        {"12/2023", QDate(2023, 12, 31), true, false, "12/2023"},
        {"01/2024", QDate(2024, 1, 31), true, false, "01/2024"},
        {"12/2023", QDate(2024, 1, 1), false, false, "12/2023"},
        {"", QDate(2024, 1, 1), true, false, "01/2024"},
        {"2023-12", QDate(2024, 1, 1), true, false, "01/2024"},
    };
    for (const Case& c : cases) {
        answers.a->log.clear();
        g::last_backup_month = c.last;
        g::backup_reminder = c.allowed;
        // A new window for each case, since the reminder is shown at most once for each window.
        f1 v;  // one start of the program
        v.stylepanel.today = [d = c.today] { return d; };
        v.timback->start();
        // Calls the tick handler directly. After it the timer is stopped whether or not a box
        // appeared.
        v.stylepanel.timback_Timer();
        EXPECT_EQ(boxes(), c.shown ? std::vector<std::string>{reminder} : std::vector<std::string>{}) << c.last;
        EXPECT_EQ(g::last_backup_month, c.after) << c.last;
        EXPECT_FALSE(v.timback->isActive()) << c.last;
    }
    // The timer's own tick shows it once; the activation after the box starts
    // the timer again, and that tick shows nothing.
    answers.a->log.clear();
    g::last_backup_month = "12/2023";
    g::backup_reminder = true;
    w.stylepanel.today = [] { return QDate(2024, 1, 2); };
    w.timback->start();
    // Here the reminder comes from a real tick through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.a->log.empty(); }, 5000));
    w.activated = true;  // a later activation
    // A later activation restarts the timer.
    w.Form_Activate();
    EXPECT_TRUE(w.timback->isActive());
    QTest::qWait(2500);
    EXPECT_FALSE(w.timback->isActive());
    // After the 2.5 s wait the restarted timer has ticked and stopped, and the log still holds
    // only the one reminder.
    EXPECT_EQ(boxes(), std::vector<std::string>{reminder});
}

}  // namespace
