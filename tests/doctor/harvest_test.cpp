// The OSM tag harvest: what one tag line gives, pieces cut anywhere, the
// result files' lines, and a generated extract larger than one piece checked
// against osmium tags-count.
#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "doctor/harvest.h"
#include "doctor/osmgen.h"
#include "testutil.h"

using namespace styledoc;

namespace {

using Items = std::vector<std::string>;

TagHarvest harvest_of(const std::string& text) {
    TagHarvest h;
    h.feed(text);
    h.finish();
    return h;
}

TEST(Harvest, WhatOneTagLineGives) {
    struct Case {
        const char* line;
        int slot;          // -1: the other pairs
        const char* item;  // nullptr: nothing collected
    };
    const Case cases[] = {
        {R"(  <tag k="highway" v="residential"/>)", 4, "residential"},
        {R"(<tag k="note" v="nearhighway"/>)", 4, "nearhighway"},  // the test word may stand in the value
        {R"(<tag k="Highway" v="x"/>)", -1, "Highway=x"},
        {R"(<tag k="addr:street" v="Main"/>)", 13, "addr:street"},
        // A line holding two test words goes to the first slot in slot order.
        {R"(<tag k="de:place" v="city"/>)", 6, "city"},
        {R"(<tag k="shop" v="landuse"/>)", 0, "landuse"},
        {R"(<tag k="maxspeed" v="50"/>)", -1, "maxspeed="},
        {R"(<tag k="surface" v="0"/>)", -1, "surface=0"},
        {R"(<tag k="building" v="yes"/>)", -1, "building=yes"},
        {R"(<tag k="website" v="WWW.example.org"/>)", -1, nullptr},
        {R"(<tag k="highway" v="bus stop"/>)", -1, nullptr},
        {R"(<tag k="name" v="Somewhere"/>)", -1, nullptr},
        {R"(<tag k="religion" v="christian"/>)", 18, "christian"},
        {R"(<tag k="shop" v="a&amp;b"/>)", 12, "a_amp;b"},
        {R"(<nd ref="1"/>)", -1, nullptr},
    };
    for (const Case& c : cases) {
        const TagHarvest h = harvest_of(std::string(c.line) + "\n");
        Items others = h.others();
        Items slot = c.slot >= 0 ? h.lists()[static_cast<size_t>(c.slot)] : Items{};
        size_t total = others.size();
        for (const auto& l : h.lists()) total += l.size();
        if (!c.item) {
            EXPECT_EQ(total, 0u) << c.line;
            continue;
        }
        EXPECT_EQ(total, 1u) << c.line;
        EXPECT_EQ(c.slot >= 0 ? slot : others, Items{c.item}) << c.line;
    }
}

TEST(Harvest, EachItemOnceAndExactly) {
    const TagHarvest h = harvest_of(
        "<tag k=\"amenity\" v=\"internet_cafe\"/>\n<tag k=\"amenity\" v=\"cafe\"/>\n<tag k=\"amenity\" v=\"cafe\"/>\r\n"
        "<tag k=\"building\" v=\"yes\"/>\n<tag k=\"building\" v=\"yes\"/>\n<tag k=\"lanes\" v=\"2\"/>\n<tag k=\"lanes\" v=\"3\"/>");
    EXPECT_EQ(h.lists()[1], (Items{"internet_cafe", "cafe"})) << "a value inside another is still its own item";
    EXPECT_EQ(h.others(), (Items{"building=yes", "lanes="}));
    EXPECT_EQ(h.tags_seen(), 7) << "the last line without a line end too";
    EXPECT_EQ(h.category_lines(), (Items{"xxx Amenity xxx", "internet_cafe,cafe,"}));
    EXPECT_EQ(h.tag_list_lines(), (Items{"building=yes,lanes=,"}));
    const std::string style = "amenity=cafe [0x2a0e resolution 24]\n";
    EXPECT_EQ(h.unused({&style}), "internet_cafe,");
}

TEST(Harvest, CategoryNames) {
    const std::pair<int, const char*> names[] = {{0, "Landuse"}, {9, "Man Mader"}, {10, ""}, {11, "Waterway"},
                                                 {13, ":"}, {18, "Denonination Religion"}, {19, "Sport"}, {20, ""},
                                                 {28, ""}, {-1, ""}, {29, ""}};
    for (const auto& [slot, name] : names) EXPECT_EQ(slot_name(slot), name) << slot;
}

TEST(Harvest, PiecesCutAnywhereGiveTheSameResult) {
    std::string text = "<?xml version='1.0'?>\n<osm>\n";
    for (int i = 0; i < 40; ++i)
        text += " <tag k=\"highway\" v=\"type" + std::to_string(i % 7) + "\"/>\r\n <tag k=\"k" + std::to_string(i) +
                "\" v=\"value" + std::to_string(i) + "\"/>\n";
    const TagHarvest whole = harvest_of(text);
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        TagHarvest h;
        h.feed(text.substr(0, cut));
        h.feed(text.substr(cut));
        h.finish();
        ASSERT_EQ(h.lists(), whole.lists()) << cut;
        ASSERT_EQ(h.others(), whole.others()) << cut;
        ASSERT_EQ(h.tags_seen(), 80) << cut;
    }
}

// A file without line breaks is one "line" longer than any piece: its start
// is scanned as a line cut at a piece's end is, the rest up to its end is
// passed over as a piece's first line is, so the harvest keeps one item of
// it, not one per piece (nor the file whole).
TEST(Harvest, LineLongerThanAPieceGivesOneItem) {
    std::string text;
    for (int i = 0; text.size() < 3 * static_cast<size_t>(kPieceSize); ++i)
        text += "<tag\tk=\"highway\"\tv=\"residential_" + std::to_string(i) + "\"/>";
    text += "\n<tag k=\"amenity\" v=\"cafe\"/>\n";
    TagHarvest h;
    for (size_t at = 0; at < text.size(); at += static_cast<size_t>(kPieceSize))
        h.feed_bytes(text.data() + at, std::min(static_cast<size_t>(kPieceSize), text.size() - at));
    h.finish();
    ASSERT_EQ(h.lists()[4].size(), 1u);
    EXPECT_LE(h.lists()[4][0].size(), 2 * static_cast<size_t>(kPieceSize));
    EXPECT_EQ(h.lists()[4][0].rfind("residential_0", 0), 0u);
    EXPECT_EQ(h.lists()[1], (Items{"cafe"})) << "the line after the long one is read";
}

TEST(Harvest, LongTagListsAreCutIntoLines) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "<tag k=\"key" + std::to_string(i) + "\" v=\"v\"/>\n";
    const Items lines = harvest_of(text).tag_list_lines();
    ASSERT_GT(lines.size(), 2u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GT(lines[i].size(), 1000u);
        EXPECT_LT(lines[i].size(), 1020u);
    }
}

// osmium tags-count of the keys: key -> value -> count.
std::map<std::string, std::map<std::string, long>> osmium_counts(const std::string& file, const std::vector<std::string>& keys) {
    QStringList args{"tags-count", QString::fromStdString(file)};
    for (const std::string& k : keys) args << QString::fromStdString(k + "=*");
    std::string out;
    EXPECT_EQ(testutil::run("osmium", args, {}, &out), 0) << out;
    std::map<std::string, std::map<std::string, long>> counts;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(start, end - start);
        start = end + 1;
        const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos) continue;
        const std::string key = line.substr(t1 + 2, t2 - t1 - 3);
        const std::string value = line.substr(t2 + 2, line.size() - t2 - 3);
        counts[key][value] += std::stol(line.substr(0, t1));
    }
    return counts;
}

TEST(Harvest, ExtractLargerThanOnePieceAgainstOsmium) {
    testutil::TempDir dir;
    const std::string osm = dir.file("big.osm");
    ASSERT_TRUE(osmgen::write_osm(osm, 11 * 1000 * 1000, 7));
    TagHarvest h;
    int pieces = 0;
    std::string error;
    ASSERT_TRUE(h.harvest_file(osm, [&pieces](int64_t, int64_t) { return ++pieces > 0; }, &error)) << error;
    EXPECT_EQ(pieces, 2) << "one piece and the empty one after it";
    const auto counts = osmium_counts(osm, osmgen::keys());
    long total = 0;
    for (const auto& [key, values] : counts)
        for (const auto& [value, n] : values) total += n;
    EXPECT_EQ(h.tags_seen(), total) << "every tag of the file is seen once";
    // Highway values hold no blank, so every one is collected whole.
    std::set<std::string> highway;
    for (const auto& [value, n] : counts.at("highway")) highway.insert(value);
    EXPECT_EQ(std::set<std::string>(h.lists()[4].begin(), h.lists()[4].end()), highway);
    // Buildings and lanes are other pairs; lanes are numbers above 0.
    std::set<std::string> others;
    for (const auto& [value, n] : counts.at("building")) others.insert("building=" + value);
    others.insert("lanes=");
    EXPECT_EQ(std::set<std::string>(h.others().begin(), h.others().end()), others);
    // A scan told to stop before the second piece sees fewer tags.
    TagHarvest part;
    part.harvest_file(osm, [](int64_t k, int64_t) { return k < 1; }, &error);
    EXPECT_LT(part.tags_seen(), total);
    EXPECT_GT(part.tags_seen(), 0);
}

}  // namespace
