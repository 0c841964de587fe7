/*
 * Tests Garmin helper routines inside the fixture's private folders: the administrator message,
 * the question to close the map programs, making nested folders, finding a map product in an
 * output folder, and registering a product with its timed wait. Message boxes are answered from
 * the fixture's script, and the texts they showed are read back through the answers object.
 */
#include <QElapsedTimer>
#include <QTimer>
#include <sys/resource.h>

#include "garmin/helpers.h"
#include "garmin/upload.h"
#include "garmin_fixture.h"
#include "shared/module1.h"

namespace {

using Helpers = GarminTest;

TEST_F(Helpers, AdminMessage) {
    EXPECT_EQ(garmin::adminmsg(""), "\r\n\r\n" + Module1::msg(230));
    EXPECT_EQ(garmin::adminmsg("Access to Registry denied."), "Access to Registry denied.\r\n\r\n" + Module1::msg(230));
}

TEST_F(Helpers, QueryMapsource) {
    bool asked = true;
    // The callback is called with false and reports success, so the result is 6, as for Yes,
    // without a question of its own; only message 87 is shown.
    EXPECT_EQ(garmin::querymapsource("Permission denied", [&](bool ask) { asked = ask; return true; }), 6);
    EXPECT_FALSE(asked) << "closes without its own question";
    EXPECT_EQ(answers->all_texts(), Module1::msg(87));

    const struct {
        const char* answer;
        int result;
    } cases[] = {{"Yes", 6}, {"No", 7}};
    for (const auto& c : cases) {
        // Each scripted answer feeds the close-programs question that follows a failed callback:
        // Yes gives 6, No gives 7.
        testutil::Answers a({c.answer});
        EXPECT_EQ(garmin::querymapsource("Permission denied", [](bool) { return false; }), c.result);
        EXPECT_EQ(a->all_texts(), "Permission denied. Please close Basecamp/Mapinstall/Mapsource.\r\n\r\nTry again?");
    }
}

TEST_F(Helpers, RegiCreatesEveryLevel) {
    std::string path = root.path() + "//a/b//c/";
    garmin::regi(path);
    EXPECT_EQ(path, root.path() + "/a/b/c/");
    EXPECT_TRUE(QDir(QString::fromStdString(root.path() + "/a/b/c")).exists());

    testutil::write(root.file("file"), "x");
    // A plain file blocks this path, so the levels below it are skipped without an error.
    std::string blocked = root.file("file/below/deeper");
    garmin::regi(blocked);
    EXPECT_FALSE(testutil::exists(root.file("file/below"))) << "a level that cannot be made is skipped";
}

TEST_F(Helpers, FindsAPossibleMapInTheOutputFolder) {
    const std::string out = root.file("out");
    QDir().mkpath(QString::fromStdString(out));
    EXPECT_FALSE(garmin::find_possible_map(out).found);
    EXPECT_EQ(answers->all_texts(), Module1::msg(13));

    testutil::write(out + "/63240001.img", "x");
    testutil::Answers a;
    EXPECT_FALSE(garmin::find_possible_map(out).found);
    EXPECT_EQ(a->all_texts(), "Cannot find file " + out + "/*.tdb\r\n\r\nThe output folder holds no map product.");

    // An upper-case .TDB extension is not matched; once lower-case ones exist, beta is expected
    // rather than Zeta.
    testutil::write(out + "/alpha.v2.TDB", "x");
    garmin::PossibleMap m = garmin::find_possible_map(out);
    EXPECT_FALSE(m.found) << "\".tdb\" is looked for in this case";
    testutil::write(out + "/Zeta.tdb", "x");
    testutil::write(out + "/beta.tdb", "x");
    m = garmin::find_possible_map(out);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.cur_mapname, "beta");
    EXPECT_FALSE(m.index_request);
    testutil::write(out + "/beta_mdr.img", "x");
    EXPECT_TRUE(garmin::find_possible_map(out).index_request);
}

TEST_F(Helpers, RegistrationNeedsTheMapsImages) {
    EXPECT_FALSE(garmin::register_product(root.file("p"), "REGEDIT4\r\n", root.file("prog"), 1, true, 0));
    EXPECT_EQ(answers->all_texts(), Module1::msg(15));
    EXPECT_EQ(garmin::regedit_params("/a b/0.reg"), "/s \"/a b/0.reg\" /s");
}

// CPU seconds this thread has used.
double thread_cpu() {
    // User and system time are added, each as whole seconds plus microseconds divided by 1e6.
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST_F(Helpers, TheWaitForRegeditSleepsAndStillHandlesEvents) {
    testutil::write(root.file("prog/x"), "");
    bool handled = false;
    QTimer::singleShot(100, [&] { handled = true; });
    QElapsedTimer wall;
    wall.start();
    const double cpu = thread_cpu();
    // A one-second wait: at least 950 ms of wall time must pass while under 0.3 s of CPU is used,
    // and the 100 ms timer must fire in between.
    ASSERT_TRUE(garmin::register_product(root.file("p"), "REGEDIT4\r\n", root.file("prog"), 2, false, 1.0));
    const double used = thread_cpu() - cpu;
    EXPECT_GE(wall.elapsed(), 950);
    EXPECT_LT(used, 0.3) << "the wait keeps a core busy";
    EXPECT_TRUE(handled) << "window messages are handled while it waits";
    EXPECT_FALSE(testutil::exists(root.file("p/0.reg")));
}

}  // namespace
