// The record of the last Create Map and how the delivering buttons judge the
// map they find in the output folder by it.
#include <sys/stat.h>
#include <fcntl.h>

#include <functional>

#include <gtest/gtest.h>

#include "compile/buildrecord.h"
#include "platform/fileid.h"
#include "platform/strutil.h"
#include "testutil.h"

namespace {

using State = build::BuildEnd::State;

// An output folder as a device build leaves it: tiles, the overview map, the
// family's index and gmapsupp.img.
struct Output {
    testutil::TempDir dir;
    std::string out = dir.file("Карта ú");
    const std::vector<std::string> names = {"13224385.img", "13224386.img", "Demo Map.img", "Demo Map.tdb",
                                            "Demo Map.mdx", "Demo Map_mdr.img", "gmapsupp.img"};
    Output() {
        for (const std::string& n : names) testutil::write(out + "/" + n, "map " + n);
        testutil::write(out + "/Demo Map.nsi", "not a map file");
    }
    build::BuildRecord record(build::Verdict verdict, const std::function<bool(const std::string&)>& keep = {}) const {
        build::BuildRecord r;
        r.verdict = verdict;
        for (const std::string& n : names)
            if (!keep || keep(n)) r.files.push_back({out + "/" + n, platform::link_stamp(out + "/" + n)});
        return r;
    }
};

// Rewrites `path` in place with as many bytes, and a modification time a
// moment later than it had (the file system's clock may not tick between two
// writes of a test).
void rewrite_same_size(const std::string& path) {
    const platform::FileStamp was = platform::link_stamp(path);
    testutil::write(path, std::string(static_cast<size_t>(was.size), 'x'));
    const timespec t[2] = {{was.mtime_s + 2, was.mtime_ns}, {was.mtime_s + 2, was.mtime_ns}};
    ::utimensat(AT_FDCWD, path.c_str(), t, 0);
}

TEST(BuildRecord, TheButtonsJudgeTheMapTheyFindByTheRecord) {
    using V = build::Verdict;
    const struct Case {
        const char* name;
        V verdict;
        std::function<bool(const std::string&)> recorded;  // the files the build made (all when empty)
        std::function<void(const std::string& out)> after;  // what happened to the folder since
        State gmapsupp, install;
        const char* changed = "";  // the file named for a change
    } cases[] = {
        {"a complete device build, unchanged", V::complete, {}, {}, State::made, State::made},
        {"a failed build", V::failed, {}, {}, State::failed, State::failed},
        {"a build that did not finish", V::unfinished, {}, {}, State::unfinished, State::unfinished},
        {"a split since", V::split, {}, {}, State::after_split, State::after_split},
        {"no record", V::none, {}, {}, State::none, State::none},
        {"a tile deleted", V::complete, {}, [](const std::string& o) { std::remove((o + "/13224386.img").c_str()); },
         State::made, State::changed, "13224386.img"},
        {"gmapsupp.img delivered (gone)", V::complete, {},
         [](const std::string& o) { std::remove((o + "/gmapsupp.img").c_str()); }, State::changed, State::made,
         "gmapsupp.img"},
        {"gmapsupp.img rewritten, as large", V::complete, {},
         [](const std::string& o) { rewrite_same_size(o + "/gmapsupp.img"); }, State::changed, State::made,
         "gmapsupp.img"},
        {"an overview map rewritten in place", V::complete, {},
         [](const std::string& o) { testutil::write(o + "/Demo Map.img", "another map, longer"); }, State::made,
         State::changed, "Demo Map.img"},
        {"a map file the build did not make", V::complete, {},
         [](const std::string& o) { testutil::write(o + "/99999999.img", "stray"); }, State::made, State::changed,
         "99999999.img"},
        {"an install build that made no gmapsupp.img", V::complete,
         [](const std::string& n) { return n != "gmapsupp.img"; }, {}, State::not_made, State::made},
        {"a build that made no family", V::complete,
         [](const std::string& n) { return n == "gmapsupp.img" || n == "13224385.img"; }, {}, State::made,
         State::not_made},
    };
    for (const Case& c : cases) {
        Output o;
        const build::BuildRecord record = o.record(c.verdict, c.recorded);
        // Kept in its file and read back, as after a restart.
        const std::string file = o.dir.file("lastbuild.txt");
        ASSERT_TRUE(build::save_build_record(file, record)) << c.name;
        if (c.after) c.after(o.out);
        const build::BuildRecord read = build::load_build_record(file);
        const build::BuildEnd g = build::judge_delivery(read, true, o.out);
        const build::BuildEnd i = build::judge_delivery(read, false, o.out);
        EXPECT_EQ(g.state, c.gmapsupp) << c.name;
        EXPECT_EQ(i.state, c.install) << c.name;
        const std::string named = g.state == State::changed ? g.changed : i.changed;
        if (*c.changed) EXPECT_TRUE(str::ends_with(named, std::string("/") + c.changed)) << c.name << ": " << named;
    }
}

TEST(BuildRecord, ARecordThatCannotBeReadIsNoRecord) {
    Output o;
    const build::BuildRecord record = o.record(build::Verdict::complete);
    const std::string text = build::build_record_text(record);
    const build::BuildRecord back = build::build_record_from_text(text);
    ASSERT_EQ(back.files.size(), record.files.size());
    EXPECT_EQ(back.files[0].path, o.out + "/13224385.img") << "the Cyrillic and accented folder arrives as written";
    EXPECT_EQ(back.files[0].stamp, record.files[0].stamp);
    for (const std::string& bad : {std::string(), std::string("complete\n"), std::string("Cartoloom build record 1\ndone\n"),
                                   text.substr(0, text.find('\n'))})
        EXPECT_EQ(build::build_record_from_text(bad).verdict, build::Verdict::none) << bad;
    // A record cut in its last line (gmapsupp.img's) never shows that map made.
    const build::BuildRecord cut = build::build_record_from_text(text.substr(0, text.size() - 40));
    EXPECT_EQ(cut.verdict, build::Verdict::complete);
    EXPECT_NE(build::judge_delivery(cut, true, o.out).state, State::made);
    // A path that a line cannot hold is not written as a file of the map.
    build::BuildRecord odd = record;
    odd.files[0].path = o.out + "/a\nb.img";
    EXPECT_EQ(build::build_record_from_text(build::build_record_text(odd)).files.size(), record.files.size() - 1);
}

}  // namespace
