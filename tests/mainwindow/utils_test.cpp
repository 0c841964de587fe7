// The main window's small procedures: caption, status link, folder test,
// echo-tags start and the month-and-day text.
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "platform/shell.h"
#include "platform/sysinfo.h"
#include "platform/paths.h"
#include "shared/globals.h"
#include "testutil.h"

namespace {

TEST(Utilities, CaptionAndStatusLink) {
    f1 w;
    w.cap("C:/Maps/Faroe-Islands.osm.pbf");
    // The path is lower-cased and appended after the program name and one space, so an empty path
    // leaves a trailing space.
    EXPECT_EQ(w.windowTitle().toStdString(), "Cartoloom ZQ 6.08 c:/maps/faroe-islands.osm.pbf");
    w.cap("");
    EXPECT_EQ(w.windowTitle().toStdString(), "Cartoloom ZQ 6.08 ");
    struct Case {
        int jobs;
        const char* mem;
        const char* text;
    };
    // A max_jobs of -1 is shown as "auto"; other values are printed as numbers.
    for (Case c : {Case{-1, "1024", "max jobs:auto  memory:1024"}, {4, "2048", "max jobs:4  memory:2048"}}) {
        g::max_jobs = static_cast<int16_t>(c.jobs);
        g::java_mem = c.mem;
        // Hiding the label first makes the visibility check prove that mxjbs shows it again.
        w.Label8->hide();
        w.mxjbs();
        EXPECT_EQ(w.Label8->text().toStdString(), c.text);
        EXPECT_TRUE(w.Label8->isVisibleTo(&w));
    }
    // The globals are shared by every test, so their defaults are restored here.
    g::max_jobs = -1;
    g::java_mem = "1024";
}

TEST(Utilities, DirExistIsTrueOnlyForAFolder) {
    f1 w;
    testutil::TempDir d;
    {
        testutil::Answers none;
        // An existing folder returns true and asks no question.
        EXPECT_TRUE(w.dir_exist(d.path()));
        EXPECT_TRUE(none->log.empty()) << "an existing folder asks nothing";
    }
    {
        testutil::Answers no({"No"});
        // Answering No creates nothing, not even the missing parent a.
        EXPECT_FALSE(w.dir_exist(d.file("a/b")));
        EXPECT_FALSE(platform::exists(d.file("a")));
        EXPECT_NE(no->log.at(0).text.find(d.file("a/b") + " does not exist.\r\n\r\nCreate folder?"), std::string::npos);
    }
    {
        testutil::Answers yes({"Yes"});
        // One Yes creates the whole chain a/b/c.
        EXPECT_TRUE(w.dir_exist(d.file("a/b/c")));
        EXPECT_TRUE(platform::is_dir(d.file("a/b/c")));
        EXPECT_EQ(yes->log.size(), 1u);
    }
    // A file of that name is not a folder, and a folder that cannot be made is a
    // failure with message 170.
    ASSERT_TRUE(testutil::write(d.file("plain"), "x"));
    // Both a plain file and a path beneath it fail after Yes, and the second answer, OK, closes
    // the permission message.
    for (std::string path : {d.file("plain"), d.file("plain/sub")}) {
        testutil::Answers yes({"Yes", "OK"});
        EXPECT_FALSE(w.dir_exist(path)) << path;
        ASSERT_EQ(yes->log.size(), 2u);
        EXPECT_EQ(yes->log[1].text,
                  "You do not have permission to create " + path + "'\r\n\r\nCheck that your user may write there.");
    }
}

TEST(Utilities, EchoTagsStartsTheToolWithItsValues) {
    testutil::TempDir d;
    g::app_dir = d.path();
    f1 w;
    // Recording captures each shell call in calls() so the tool is not launched.
    platform::shell::record(true);
    const auto& calls = platform::shell::calls();
    {
        testutil::Answers ok({"OK"});
        w.echotagload();
        EXPECT_TRUE(calls.empty());
        // When the program is missing, no call is made and only the message (with two spaces) is
        // shown.
        EXPECT_EQ(ok->log.at(0).text, "Cannot find file  " + d.file("echotags"));
    }
    // The file only needs to exist; its content is never run while recording.
    ASSERT_TRUE(testutil::write(d.file("echotags"), "#!/bin/sh\n"));
    g::echotags_params = {};
    w.echotagload();
    g::echotags_params = {"a", "b", "c", "d", "e", "f"};
    w.echotagload();
    const std::string program = d.file("echotags");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].verb, "");
    EXPECT_EQ(calls[0].file, program);
    // Params are the program path followed directly by the six values, each with a comma after it,
    // so an empty list gives six bare commas.
    EXPECT_EQ(calls[0].params, program + ",,,,,,");
    EXPECT_EQ(calls[0].dir, d.path());
    EXPECT_EQ(calls[0].show, 1);
    EXPECT_EQ(calls[1].params, program + "a,b,c,d,e,f,");
    platform::shell::record(false);
    g::echotags_params = {};
}

TEST(Utilities, DayMonthIsMonthNameAndDay) {
    f1 w;
    const QDate today = QDate::currentDate();
    const std::string text = w.daymonth();
    const std::string month = QLocale::system().monthName(today.month()).toStdString();
    // The locale's month name is joined directly to the day number with no space, for example
    // "March" and 5 give "March5".
    EXPECT_EQ(text, month + std::to_string(today.day()));
    EXPECT_NE(text.back(), ' ');
}

TEST(FileInUse, MissingFolderLockedAndFreeFiles) {
    testutil::TempDir d;
    f1 w;
    const std::string file = d.file("Family/65001.TDB");
    testutil::write(file, "tdb bytes");
    EXPECT_EQ(w.file_in_use(d.file("Family/none.tdb")), -999);
    EXPECT_EQ(w.file_in_use(""), -999);
    EXPECT_EQ(w.file_in_use(d.file("Family")), -1) << "a folder cannot be opened as a file";
    // The folder is written as Family and the file as 65001.TDB, yet the lower-case path is found.
    EXPECT_EQ(w.file_in_use(d.file("family/65001.tdb")), 0) << "found without regard to case";
    EXPECT_EQ(testutil::read(file), "tdb bytes");

    // Another program holds the file (the lock lives as long as that process).
    QProcess holder;
    // flock -F takes the lock and becomes the sleeping process itself, so
    // killing it releases the lock at once.
    holder.start("flock", {"-F", "-x", QString::fromStdString(file), "sleep", "30"});
    ASSERT_TRUE(holder.waitForStarted());
    QElapsedTimer t;
    t.start();
    while (!platform::sysinfo::file_in_use(file) && t.elapsed() < 10000) QThread::msleep(10);
    // A locked file gives -1; after the holder is killed and reaped it gives 0, and the unchanged
    // bytes show the check never writes.
    EXPECT_EQ(w.file_in_use(file), -1);
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(w.file_in_use(file), 0);
    EXPECT_EQ(testutil::read(file), "tdb bytes");
}

}  // namespace
