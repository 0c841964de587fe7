// The download program against a loopback HTTP server: the file, the result
// file "dwld", HTTP errors, cut and encoded transfers, refused connections, unsafe
// targets and addresses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "../shared/http_server.h"
#include "testutil.h"

namespace {

std::string plugs() { return qEnvironmentVariable("CARTOLOOM_HOME").toStdString() + "/plugs"; }

// A body that is neither text nor small.
std::string payload(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) % 256);
    return s;
}

// Runs the downloader with `args` (serving meanwhile) and returns what it wrote to dwld.
std::string run_download(const QStringList& args) {
    QDir().mkpath(QString::fromStdString(plugs()));
    testutil::write(plugs() + "/dwld", "stale");
    QProcess p;
    p.start(DOWNLOAD_PROGRAM, args);
    EXPECT_TRUE(p.waitForStarted(10000));
    EXPECT_TRUE(testutil::waited_for("download to end", [&p] { return p.state() == QProcess::NotRunning; }));
    return testutil::read(plugs() + "/dwld");
}

}  // namespace

TEST(Download, TheFileArrivesByteEqual) {
    LoopbackHttp server(LoopbackHttp::Answer, payload(70000));
    testutil::TempDir dir;
    const std::string target = dir.file("map data.bin");
    // Unquoted, the one argument arrives split at its blank.
    EXPECT_EQ(run_download({QString::fromStdString(server.url("/maps/a.pbf") + "," + dir.file("map")), "data.bin"}),
              "-1\r\n");
    EXPECT_EQ(testutil::read(target), payload(70000));
    // Quoted as the main program starts it, with a third piece that is ignored.
    EXPECT_EQ(run_download({QString::fromStdString(server.url("/b") + "," + dir.file("second file.bin") + ",extra")}),
              "-1\r\n");
    EXPECT_EQ(testutil::read(dir.file("second file.bin")), payload(70000));
    // Only the target: no temporary file is left beside it.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Download, FailuresGiveZeroAndLeaveNoTarget) {
    LoopbackHttp not_found(LoopbackHttp::Answer, "<html>Not Found</html>");
    not_found.status = "404 Not Found";
    LoopbackHttp server_error(LoopbackHttp::Answer, "oops");
    server_error.status = "500 Internal Server Error";
    testutil::TempDir dir;
    const struct {
        const char* what;
        std::string arg;
    } cases[] = {
        {"404", not_found.url("/x.zip") + "," + dir.file("t1")},
        {"500", server_error.url("/x.zip") + "," + dir.file("t2")},
        {"refused", LoopbackHttp::closed_url() + "," + dir.file("t3")},
        {"file address", "file:///etc/hostname," + dir.file("t4")},
        {"ftp address", "ftp://127.0.0.1/x," + dir.file("t5")},
        {"no target", not_found.url("/x")},
        {"missing folder", not_found.url("/x") + "," + dir.file("no/such/t6")},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_download({QString::fromStdString(c.arg)}), "0\r\n") << c.what;
    }
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(Download, AnOldTargetStaysWhenTheDownloadFailsAndIsReplacedWhenItWorks) {
    LoopbackHttp server(LoopbackHttp::Answer, payload(3000));
    testutil::TempDir dir;
    const std::string target = dir.file("old.bin");
    testutil::write(target, "old contents");
    server.status = "404 Not Found";
    EXPECT_EQ(run_download({QString::fromStdString(server.url("/x") + "," + target)}), "0\r\n");
    EXPECT_EQ(testutil::read(target), "old contents");
    server.status = "200 OK";
    EXPECT_EQ(run_download({QString::fromStdString(server.url("/x") + "," + target)}), "-1\r\n");
    EXPECT_EQ(testutil::read(target), payload(3000));
}

TEST(Download, NeverWritesThroughASymbolicLink) {
    LoopbackHttp server(LoopbackHttp::Answer, payload(3000));
    testutil::TempDir dir;
    testutil::write(dir.file("precious"), "keep me");
    ASSERT_TRUE(QFile::link(QString::fromStdString(dir.file("precious")), QString::fromStdString(dir.file("link"))));
    EXPECT_EQ(run_download({QString::fromStdString(server.url("/x") + "," + dir.file("link"))}), "0\r\n");
    EXPECT_EQ(testutil::read(dir.file("precious")), "keep me");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dir.file("link"))).isSymLink());
}

// The bytes as the server sends them, and only whole: a transfer cut half-way
// (plain, or gzip-encoded, which Qt would decode and call complete) is a failure
// that leaves the user's earlier file as it was; a .gz served with
// "Content-Encoding: gzip" is saved as served, not decoded.
TEST(Download, TakesTheBytesAsSentAndOnlyWhole) {
    testutil::TempDir dir;
    std::string text;
    for (int i = 0; i < 6000; ++i) text += "map line " + std::to_string(i) + " of the extract\n";
    ASSERT_TRUE(testutil::write(dir.file("src/extract.osm"), text));
    ASSERT_EQ(testutil::run("gzip", {"-n", "-k", QString::fromStdString(dir.file("src/extract.osm"))}), 0);
    const std::string gz = testutil::read(dir.file("src/extract.osm.gz"));
    ASSERT_GT(gz.size(), 1000u);
    ASSERT_NE(gz, text);
    const std::string gzip_encoded = "Content-Encoding: gzip\r\n";
    const struct {
        const char* what;
        std::string body, headers;
        std::optional<size_t> cut_at;
        std::string dwld, target;  // what dwld and the target hold afterwards
    } cases[] = {
        {"a plain answer cut half-way", payload(70000), "", 35000, "0\r\n", "the earlier file"},
        {"a gzip-encoded answer cut half-way", gz, gzip_encoded, gz.size() / 2, "0\r\n", "the earlier file"},
        {"a .gz served gzip-encoded", gz, gzip_encoded, std::nullopt, "-1\r\n", gz},
        {"a whole plain answer", payload(70000), "", std::nullopt, "-1\r\n", payload(70000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttp server(LoopbackHttp::Answer, c.body);
        server.extra_headers = c.headers;
        server.cut_at = c.cut_at;
        const std::string target = dir.file("extract.osm.gz");
        ASSERT_TRUE(testutil::write(target, "the earlier file"));
        EXPECT_EQ(run_download({QString::fromStdString(server.url("/extracts/extract.osm.gz") + "," + target)}), c.dwld);
        EXPECT_TRUE(testutil::read(target) == c.target) << testutil::read(target).size() << " bytes";
        // Only the target: no temporary file is left beside it.
        EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}
