// Files and folders told apart by the file system's identity, and a held
// folder that is exactly the one that was checked.
#include "platform/fileid.h"
#include "testutil.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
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
        const platform::FileStamp thesis = platform::link_stamp(docs + "/thesis.odt");
        EXPECT_NE(held.remove_planned("../Documents/thesis.odt", thesis).why(), "") << "only names directly in the folder";
        EXPECT_EQ(held.remove_planned("docs-link", held.entry_stamp("docs-link")).outcome,
                  platform::HeldFolder::Deletion::deleted);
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

// A folder below a base is reached one folder at a time, and a link at any
// level below the base, the folder itself included, is refused and named.
TEST(FileId, AFolderBelowABaseIsReachedWithoutALink) {
    testutil::TempDir d;
    const std::string data = d.file("data"), work = d.file("Work");
    const std::vector<std::string> levels = {"local", "Garmin", "BaseCamp", "TileCache"};
    std::string cache = data;
    for (const std::string& level : levels) cache += "/" + level;
    const auto fresh = [&] {
        fs::remove_all(data);
        fs::remove_all(work);
        testutil::write(cache + "/tile.db", "the cache's");
        testutil::write(work + "/TileCache/thesis.odt", "the user's");
    };
    fresh();
    {
        const platform::HeldFolder held = platform::HeldFolder::below(data, cache + "/");
        ASSERT_TRUE(held.is_open()) << held.error();
        EXPECT_EQ(held.id(), platform::file_id(cache));
        EXPECT_EQ(held.files(), std::vector<std::string>{"tile.db"});
    }
    for (size_t k = 0; k < levels.size(); ++k) {
        std::string at = data;
        for (size_t j = 0; j <= k; ++j) at += "/" + levels[j];
        SCOPED_TRACE(at);
        fresh();
        // The folder at this level is a link to the user's folder, which holds
        // the rest of the way.
        std::string below_link = work;
        for (size_t j = k + 1; j + 1 < levels.size(); ++j) below_link += "/" + levels[j];
        fs::create_directories(below_link);
        if (k + 1 < levels.size()) fs::rename(work + "/TileCache", below_link + "/TileCache");
        fs::remove_all(at);
        fs::create_directory_symlink(k + 1 < levels.size() ? work : work + "/TileCache", at);
        ASSERT_TRUE(fs::exists(cache + "/thesis.odt"));
        const platform::HeldFolder held = platform::HeldFolder::below(data, cache);
        EXPECT_FALSE(held.is_open());
        EXPECT_EQ(held.error(), "a link stands on its way (" + at + ")");
    }
    // The base itself is taken as it is named; a way out of it is refused.
    fresh();
    fs::create_directory_symlink(data, d.file("data-link"));
    EXPECT_TRUE(platform::HeldFolder::below(d.file("data-link"), d.file("data-link/local/Garmin")).is_open());
    EXPECT_FALSE(platform::HeldFolder::below(data, data + "/local/../../Work/TileCache").is_open());
    EXPECT_FALSE(platform::HeldFolder::below(data, work + "/TileCache").is_open());
    EXPECT_FALSE(platform::HeldFolder::below(data, data).is_open());
}

// A planned file goes only while it is exactly the file that was planned:
// whatever stands under its name when it is moved aside is checked, and put
// back when it is another file (also one swapped in after the last look).
TEST(FileId, APlannedFileGoesOnlyWhileItIsThatFile) {
    testutil::TempDir d;
    const std::string A = d.file("A");
    struct Case {
        const char* what;
        std::function<void()> meanwhile;  // after the plan
        std::function<void()> at_delete;  // after the last look, before the move
        platform::HeldFolder::Deletion::Outcome outcome;
        std::string left;  // the bytes under the name afterwards ("" gone)
    };
    const auto swap_in = [&] {
        fs::rename(A + "/x.img", d.file("x-old.img"));
        testutil::write(d.file("new.img"), "the user's");
        fs::rename(d.file("new.img"), A + "/x.img");
    };
    const std::vector<Case> cases = {
        {"unchanged", nullptr, nullptr, platform::HeldFolder::Deletion::deleted, ""},
        {"gone", [&] { fs::remove(A + "/x.img"); }, nullptr, platform::HeldFolder::Deletion::gone, ""},
        {"rewritten in place", [&] { testutil::write(A + "/x.img", "the user's now"); }, nullptr,
         platform::HeldFolder::Deletion::replaced, "the user's now"},
        {"another file renamed in", swap_in, nullptr, platform::HeldFolder::Deletion::replaced, "the user's"},
        {"another file renamed in after the last look", nullptr, swap_in, platform::HeldFolder::Deletion::replaced,
         "the user's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(A);
        fs::remove(d.file("x-old.img"));
        testutil::write(A + "/x.img", "the program's");
        platform::HeldFolder held(A);
        const platform::FileStamp planned = held.entry_stamp("x.img");
        if (c.meanwhile) c.meanwhile();
        platform::refuse_deletion = [&](const std::string&) {
            if (c.at_delete) c.at_delete();
            return std::error_code();
        };
        const platform::HeldFolder::Deletion done = held.remove_planned("x.img", planned);
        platform::refuse_deletion = nullptr;
        EXPECT_EQ(done.outcome, c.outcome);
        EXPECT_EQ(testutil::read(A + "/x.img"), c.left);
        EXPECT_EQ(held.files().size(), c.left.empty() ? 0u : 1u) << "nothing is left under a private name";
    }
    // A folder is never deleted, and a refusal is said.
    fs::create_directories(A + "/inner");
    platform::HeldFolder held(A);
    EXPECT_NE(held.remove_planned("inner", held.entry_stamp("inner")).outcome, platform::HeldFolder::Deletion::deleted);
    EXPECT_TRUE(fs::is_directory(A + "/inner"));
    platform::refuse_deletion = [](const std::string&) { return std::make_error_code(std::errc::operation_not_permitted); };
    testutil::write(A + "/y.img", "y");
    const platform::HeldFolder::Deletion refused = held.remove_planned("y.img", held.entry_stamp("y.img"));
    platform::refuse_deletion = nullptr;
    EXPECT_EQ(refused.why(), std::string("cannot be deleted: ") + std::strerror(EPERM));
    EXPECT_EQ(testutil::read(A + "/y.img"), "y");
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
