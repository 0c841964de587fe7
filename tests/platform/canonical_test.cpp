// Paths compared as the file system sees them: links and ".." resolved, letter
// case as written, never a case-blind match.
#include "platform/canonical.h"
#include "platform/paths.h"
#include "testutil.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(Canonical, LinksAndDotsResolveLetterCaseCounts) {
    testutil::TempDir d;
    const std::string T = d.file("T");
    testutil::write(T + "/Topo/t.tdb", "x");
    testutil::write(T + "/Alps/a.tdb", "x");
    fs::create_directory_symlink(T + "/Topo", T + "/Alias");
    fs::create_directories(T + "/Evil");
    const std::string real = fs::canonical(T).string();  // the temp folder may itself be a link

    EXPECT_EQ(platform::canonical_path(T + "/Alias/"), real + "/Topo");
    EXPECT_EQ(platform::canonical_path(T + "/Evil/../Alps/a.tdb"), real + "/Alps/a.tdb");
    EXPECT_EQ(platform::canonical_path(T + "/topo/t.tdb"), real + "/topo/t.tdb") << "no case-blind match";
    EXPECT_EQ(platform::canonical_path(T + "/Gone/../Alps"), real + "/Alps") << "a missing tail is normalised";
    EXPECT_EQ(platform::canonical_path("/"), "/");
    EXPECT_EQ(platform::canonical_path(""), "");

    EXPECT_TRUE(platform::is_dir_exact(T + "/Topo"));
    EXPECT_TRUE(platform::is_dir_exact(T + "/Alias"));
    EXPECT_FALSE(platform::is_dir_exact(T + "/topo"));
    EXPECT_FALSE(platform::is_dir_exact(T + "/Topo/t.tdb"));
    EXPECT_FALSE(platform::is_dir_exact(""));
}

}  // namespace
