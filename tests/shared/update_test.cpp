// The update check against a loopback server.
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "http_server.h"
#include "shared/module1.h"

namespace {

// Sets CARTOLOOM_UPDATE_URL for the life of the object and writes the earlier value back in the
// destructor, so the check goes to the address given here.
struct UrlEnv {
    QByteArray old = qgetenv("CARTOLOOM_UPDATE_URL");
    explicit UrlEnv(const std::string& url) { qputenv("CARTOLOOM_UPDATE_URL", QByteArray::fromStdString(url)); }
    ~UrlEnv() { qputenv("CARTOLOOM_UPDATE_URL", old); }
};

// Only the first line is read, as a number: "6.080" equals 6.08, and "6.07\r\n9.99" ignores its
// second line. The running version is thus at least 6.08 and below 6.09.
TEST(UpdateCheck, ComparesTheFirstLineAsANumber) {
    struct Case {
        const char* page;
        bool update;
    } cases[] = {{"6.09\r\nNew: faster splits\r\n", true},
                 {"6.08", false},
                 {"6.080\r\n", false},
                 {"6.1", true},
                 {"7", true},
                 {"6.07\r\n9.99", false},
                 {"<html><body>Not found</body></html>", false},
                 {"", false}};
    LoopbackHttp server;
    UrlEnv env(server.url());
    for (const Case& c : cases) {
        server.set_body(c.page);
        EXPECT_EQ(Module1::check_for_update().newer, c.update) << c.page;
    }
    // The request asks for /ctlu6 and sends a fixed User-Agent header.
    EXPECT_NE(server.last_request.find("GET /ctlu6 "), std::string::npos);
    EXPECT_NE(server.last_request.find("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"),
              std::string::npos);
}

TEST(UpdateCheck, UnreachableOrSilentServerMeansNoUpdate) {
    {
        UrlEnv env(LoopbackHttp::closed_url());
        EXPECT_FALSE(Module1::check_for_update().newer);
    }
    // A server that never answers: the GET gives up at its time-out.
    LoopbackHttp silent(LoopbackHttp::Silent);
    QElapsedTimer t;
    t.start();
    // The 300 ms time-out ends the GET. The elapsed-time bounds allow for timer slack but rule out
    // a long default wait.
    EXPECT_EQ(Module1::http_get(silent.url(), 300), "");
    EXPECT_GE(t.elapsed(), 250);
    EXPECT_LT(t.elapsed(), 5000);
    // A single connection shows that a time-out is not retried.
    EXPECT_EQ(silent.connections, 1);
    // Only web addresses are fetched.
    EXPECT_EQ(Module1::http_get("file:///etc/passwd"), "");
    EXPECT_EQ(Module1::http_get("not a url"), "");
}

// The window's check tells a failure apart from "no update", naming the address.
TEST(UpdateCheck, AFailedCheckSaysWhyAndWhere) {
    LoopbackHttp server(LoopbackHttp::Answer, "6.09\r\n");
    {
        UrlEnv env(server.url());
        const Module1::UpdateCheck c = Module1::check_for_update();
        EXPECT_TRUE(c.newer);
        EXPECT_EQ(c.failure, "");
        server.set_body("6.08\r\n");
        EXPECT_FALSE(Module1::check_for_update().newer);
        EXPECT_EQ(Module1::check_for_update().failure, "");
    }
    const std::string closed = LoopbackHttp::closed_url();
    const struct {
        std::string url, status, why;
    } cases[] = {{closed, "", "Connection refused"},
                 {server.url(), "500 Internal Server Error", "500 Internal Server Error"},
                 {server.url(), "400 Bad Request", "400 Bad Request"},  // the first error status
                 {server.url(), "404 Not Found", "404 Not Found"},
                 {"ftp://x/ctlu6", "", "http"}};
    for (const auto& c : cases) {
        server.status = c.status;
        UrlEnv env(c.url);
        const Module1::UpdateCheck r = Module1::check_for_update();
        EXPECT_FALSE(r.newer) << c.url;
        // Each failure reads "cannot read <address> (" followed by the reason: the socket error,
        // the HTTP status line, or "http" for another scheme.
        EXPECT_NE(r.failure.find("cannot read " + c.url + " ("), std::string::npos) << r.failure;
        EXPECT_NE(r.failure.find(c.why), std::string::npos) << r.failure;
    }
    server.status = "200 OK";
    server.set_body("");
    UrlEnv env(server.url());
    // A 200 answer with an empty body counts as a failure that mentions "empty", not as "no
    // update".
    EXPECT_NE(Module1::check_for_update().failure.find("empty"), std::string::npos);
}

TEST(UpdateCheck, DefaultAddressIsHttpsOnTheMakersSite) {
    UrlEnv env("");
    // An empty variable means the built-in address: the maker's site followed by /ctlu6.
    EXPECT_EQ(Module1::update_url(), Module1::maker_url() + "/ctlu6");
    EXPECT_EQ(Module1::maker_url().rfind("https://", 0), 0u);
}

}  // namespace
