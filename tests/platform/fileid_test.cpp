// Files and folders told apart by the file system's identity, and a held
// folder that is exactly the one that was checked.
#include "platform/fileid.h"
#include "testutil.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(FileId, IdentityAndNestingFollowTheFileSystemNotTheNames) {
    testutil::TempDir d;
    const std::string T = d.file("T");
    testutil::write(T + "/Topo/t.tdb", "x");
    testutil::write(T + "/Topo/sub/deep.img", "x");
    testutil::write(T + "/topo2/u.tdb", "x");
    testutil::write(d.file("outside/o.tdb"), "x");
    fs::create_directory_symlink(T + "/Topo", T + "/Alias");
    fs::create_directory_symlink(d.file("outside"), T + "/Out");
    fs::create_directories(T + "/maps2");

    const struct {
        std::string path, folder;
        bool same, within, strictly;
    } cases[] = {
        {T + "/Topo", T + "/Topo/", true, true, false},
        {T + "/Alias", T + "/Topo", true, true, false},              // a link is the folder it names
        {T + "/maps2/../Topo", T + "/Alias", true, true, false},     // two spellings, one folder
        {T + "/Alias/sub/deep.img", T + "/Topo", false, true, true},
        {T + "/Topo/sub", T + "/Alias", false, true, true},
        {T + "/Out/o.tdb", T, false, false, false},                  // through a link it lies outside
        {T + "/Out/o.tdb", d.file("outside"), false, true, true},
        {T + "/topo2/u.tdb", T + "/Topo", false, false, false},      // a shared prefix is no parent
        {T + "/Topo/gone/x.img", T + "/Topo", false, true, true},    // missing: judged by its parent
        {T + "/Gone", T + "/Gone", false, false, false},             // a missing folder holds nothing
        {T + "/Topo", "/", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " vs " + c.folder);
        EXPECT_EQ(platform::same_file(c.path, c.folder), c.same);
        EXPECT_EQ(platform::within(c.path, c.folder), c.within);
        EXPECT_EQ(platform::strictly_within(c.path, c.folder), c.strictly);
    }
    const auto chain = platform::id_chain(T + "/Alias/sub/deep.img");
    ASSERT_GE(chain.size(), 4u);
    EXPECT_EQ(chain[0], platform::file_id(T + "/Topo/sub/deep.img"));
    EXPECT_EQ(chain[1], platform::file_id(T + "/Topo/sub"));
    EXPECT_EQ(chain.back(), platform::file_id("/"));
    EXPECT_NE(platform::link_id(T + "/Alias"), platform::file_id(T + "/Alias"));
}

TEST(FileId, AHeldFolderIsTheOneCheckedAndNeverFollowsALink) {
    testutil::TempDir d;
    const std::string A = d.file("T/A"), docs = d.file("Documents");
    testutil::write(A + "/a.img", "x");
    testutil::write(docs + "/thesis.odt", "mine");
    fs::create_directories(A + "/inner");
    fs::create_directory_symlink(docs, A + "/docs-link");
    fs::create_directory_symlink(docs, d.file("T/L"));

    const platform::FileId planned = platform::file_id(A);
    {
        platform::HeldFolder held;
        EXPECT_EQ(platform::hold_planned(A, planned, held), "");
        EXPECT_EQ(held.files(), (std::vector<std::string>{"a.img", "docs-link"})) << "a link to a folder is a file here";
        EXPECT_EQ(held.folders(), std::vector<std::string>{"inner"});
        EXPECT_EQ(held.remove_file("inner"), std::make_error_code(std::errc::is_a_directory));
        EXPECT_TRUE(held.remove_file("../Documents/thesis.odt")) << "only names directly in the folder";
        EXPECT_FALSE(held.remove_file("docs-link"));
        EXPECT_TRUE(fs::exists(docs + "/thesis.odt")) << "removing a link leaves what it names";
        EXPECT_FALSE(held.remove_folder("inner"));
    }
    EXPECT_FALSE(platform::HeldFolder(d.file("T/L")).is_open());
    EXPECT_FALSE(platform::HeldFolder(d.file("T/L/")).is_open()) << "a trailing \"/\" follows no link either";

    // Swapped for a link, or for another folder, after the check: refused.
    fs::rename(A, d.file("T/A-old"));
    fs::create_directory_symlink(docs, A);
    platform::HeldFolder held;
    EXPECT_NE(platform::hold_planned(A, planned, held), "");
    EXPECT_NE(platform::hold_planned(A + "/", planned, held), "");
    EXPECT_FALSE(held.is_open());
    fs::remove(A);
    fs::create_directories(A);
    EXPECT_NE(platform::hold_planned(A, planned, held), "");
    EXPECT_FALSE(held.is_open());
    fs::remove(A);
    EXPECT_NE(platform::hold_planned(A, planned, held), "");
    EXPECT_TRUE(fs::exists(docs + "/thesis.odt"));
}

TEST(FileId, TheRootTheHomeFolderAndFoldersAboveItHoldHome) {
    testutil::TempDir d;
    const std::string home = d.file("users/me");
    testutil::write(home + "/Garmin/Maps/x.tdb", "x");
    testutil::write(d.file("users/other/y"), "x");
    fs::create_directory_symlink(home, d.file("homelink"));
    testutil::ScopedEnv env{"HOME", home + "/"};
    const struct {
        std::string folder;
        bool holds;
    } cases[] = {
        {"/", true},
        {home, true},
        {home + "/Garmin/..", true},       // the home folder under another spelling
        {d.file("homelink"), true},        // and through a link
        {d.file("users"), true},
        {d.path(), true},
        {home + "/Garmin/Maps", false},
        {d.file("users/other"), false},
        {d.file("missing"), false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::holds_home(c.folder), c.holds) << c.folder;
}

}  // namespace
