/*
 * Checks f1::file_in_use against its three results: -999 for a missing or empty path, -1 for a
 * folder or a file another process holds locked, and 0 for a free file, even when the path's case
 * differs. It also checks that the file's bytes stay unchanged throughout.
 */
#include "mainwindow/f1.h"
#include "platform/sysinfo.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using testutil::TempDir;

namespace {

TEST(FileInUse, MissingFolderLockedAndFreeFiles) {
    TempDir d;
    f1 w;
    const std::string file = d.file("Family/65001.TDB");
    testutil::write(file, "tdb bytes");
    EXPECT_EQ(w.file_in_use(d.file("Family/none.tdb")), -999);
    EXPECT_EQ(w.file_in_use(""), -999);
    EXPECT_EQ(w.file_in_use(d.file("Family")), -1) << "a folder cannot be opened as a file";
    EXPECT_EQ(w.file_in_use(d.file("family/65001.tdb")), 0) << "found without regard to case";
    EXPECT_EQ(testutil::read(file), "tdb bytes");

    // Another program holds the file (the lock lives as long as that process).
    QProcess holder;
    // The shell opens the file read-write on descriptor 9 without truncating it, takes an
    // exclusive flock, then execs sleep, so the lock lasts until that process is killed.
    holder.start("sh", {"-c", QString::fromStdString("exec 9<>'" + file + "'; flock -x 9; exec sleep 30")});
    ASSERT_TRUE(holder.waitForStarted());
    // Polls every 10 ms for at most 10000 ms until the lock shows; if it never does, the next
    // check fails instead of hanging.
    QElapsedTimer t;
    t.start();
    while (!platform::sysinfo::file_in_use(file) && t.elapsed() < 10000) QThread::msleep(10);
    EXPECT_EQ(w.file_in_use(file), -1);
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(w.file_in_use(file), 0);
    EXPECT_EQ(testutil::read(file), "tdb bytes");
}

}  // namespace
