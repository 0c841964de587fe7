/*
 * Tests DOSOutputs, which runs a command line, collects what the program writes on its output and
 * error channels, and hands the text out in pieces through the ReceiveOutputs signal. The command
 * comes from the CommandLine property or from the ExecuteCommand argument, which replaces the
 * property. ExecuteCommand sets g::command_done, and a true g::abort_flag ends the reading early.
 * Tests that set the flag reset it afterwards, because it is shared global state.
 */
#include "shared/dosoutputs.h"
#include "shared/globals.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using testutil::TempDir;

namespace {

// Collects every piece that the runner hands out.
struct Pieces {
    std::vector<std::string> all;
    explicit Pieces(DOSOutputs& dos) {
        QObject::connect(&dos, &DOSOutputs::ReceiveOutputs, [this](std::string& piece) { all.push_back(piece); });
    }
    std::string joined() const {
        std::string s;
        for (const std::string& p : all) s += p;
        return s;
    }
};

// A normal end is marked by a final empty piece, and every earlier piece holds between 1 and 256
// bytes.
void expect_pieces(const Pieces& p, const std::string& result) {
    ASSERT_FALSE(p.all.empty());
    EXPECT_EQ(p.joined(), result);
    EXPECT_EQ(p.all.back(), "") << "a normal end gives a last empty piece";
    for (size_t i = 0; i + 1 < p.all.size(); ++i) {
        EXPECT_LE(p.all[i].size(), 256u);
        EXPECT_FALSE(p.all[i].empty());
    }
}

TEST(DOSOutputs, JavaVersionOnTheErrorChannelIsCollected) {
    DOSOutputs dos;
    Pieces p(dos);
    testutil::Answers answers;
    g::command_done = false;
    dos.CommandLine("java -version");
    std::string out = dos.ExecuteCommand();
    EXPECT_TRUE(g::command_done);
    EXPECT_EQ(out, dos.Outputs());
    // java -version writes to the error channel, so finding build in the result shows that this
    // channel is collected.
    EXPECT_NE(out.find("build"), std::string::npos) << out;
    expect_pieces(p, out);
    EXPECT_EQ(dos.CommandLine(), "java -version");
    EXPECT_TRUE(answers->log.empty());
}

TEST(DOSOutputs, LongOutputComesInPiecesOfAtMost256Bytes) {
    DOSOutputs dos;
    Pieces p(dos);
    std::string out = dos.ExecuteCommand("seq 1 3000");
    EXPECT_EQ(dos.CommandLine(), "seq 1 3000") << "a given command replaces the property";
    // seq prints 9 lines of two bytes, 90 of three, 900 of four and 2001 of five:
    // 18+270+3600+10005 = 13893 bytes.
    EXPECT_EQ(out.size(), 13893u);
    EXPECT_EQ(out.substr(out.size() - 10), "2999\n3000\n");
    // 13893 bytes need at least 55 pieces of at most 256 bytes, and the final empty piece makes
    // 56.
    EXPECT_GE(p.all.size(), 56u);
    expect_pieces(p, out);
}

TEST(DOSOutputs, MissingProgramAndEmptyCommand) {
    testutil::Answers answers({"OK"});
    DOSOutputs dos;
    Pieces p(dos);
    g::command_done = false;
    // A program that does not start gives an empty result and still sets command_done. It emits no
    // pieces, not even the final empty one.
    EXPECT_EQ(dos.ExecuteCommand("no-such-program.exe --version"), "");
    EXPECT_TRUE(g::command_done);
    EXPECT_TRUE(answers->log.empty()) << "no message for a program that does not start";

    DOSOutputs empty;
    g::command_done = false;
    // An empty command shows one message, returns empty and sets command_done.
    EXPECT_EQ(empty.ExecuteCommand(""), "");
    EXPECT_TRUE(g::command_done);
    ASSERT_EQ(answers->log.size(), 1u);
    EXPECT_EQ(answers->log[0].text, "Command Line empty");
    EXPECT_TRUE(p.all.empty());
}

// The Help menu's version check: "cmd.exe /c" with the program folder's rn.bat.
TEST(DOSOutputs, RunsABatchFileThroughCmdC) {
    TempDir d;
    testutil::write(d.file("rn.bat"), std::string("java -jar ") + testutil::kMkgmapJar + " --version\r\n");
    DOSOutputs dos;
    Pieces p(dos);
    std::string out = dos.ExecuteCommand("cmd.exe /c " + d.path() + "/rn.bat");
    EXPECT_NE(out.find("Mkgmap version"), std::string::npos) << out;
    // The batch echoes its line, as a console does; the runner's owner drops it.
    EXPECT_NE(out.find("$ java -jar " + std::string(testutil::kMkgmapJar) + " --version"), std::string::npos) << out;
    expect_pieces(p, out);
}

// A handler that sets abort_flag ends the reading; the child goes on running.
TEST(DOSOutputs, AbortEndsTheReadingButNotTheChild) {
    TempDir d;
    const std::string marker = d.file("finished");
    DOSOutputs dos;
    int pieces = 0;
    // The first piece sets the abort flag, so reading stops after the started line, before the
    // one-second sleep ends. The child still creates its marker later, but its later output never
    // reaches Outputs.
    QObject::connect(&dos, &DOSOutputs::ReceiveOutputs, [&](std::string&) {
        ++pieces;
        g::abort_flag = true;
    });
    QElapsedTimer t;
    t.start();
    std::string out = dos.ExecuteCommand("sh -c \"echo started; sleep 1; echo more; touch '" + marker + "'\"");
    EXPECT_LT(t.elapsed(), 900);
    EXPECT_EQ(out, "started\n");
    EXPECT_EQ(pieces, 1);
    EXPECT_FALSE(testutil::exists(marker));
    EXPECT_TRUE(testutil::wait_until([&] { return testutil::exists(marker); }, 10000)) << "the child ran to its end";
    EXPECT_EQ(dos.Outputs(), "started\n") << "later output is dropped";
    g::abort_flag = false;
}

TEST(DOSOutputs, AbortWhileNothingArrivesEndsTheWait) {
    DOSOutputs dos;
    Pieces p(dos);
    // The abort arrives while sleep writes nothing. The result is empty and no pieces arrive, not
    // even the final empty piece of a normal end.
    QTimer::singleShot(200, [] { g::abort_flag = true; });  // Esc pressed meanwhile
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(dos.ExecuteCommand("sleep 3"), "");
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(p.all.empty());
    g::abort_flag = false;
}

}  // namespace
