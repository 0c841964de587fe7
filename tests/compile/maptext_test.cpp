// The pure parts of a map build: the mkgmap command from switch states, the
// family-ID correction, the argument files, the ID draws, the TYP patch and
// the free gmapsupp name.
#include <gtest/gtest.h>

#include <set>

#include "compile/maptext.h"
#include "compile/runtext.h"
#include "platform/cmdline.h"
#include "testutil.h"

namespace {

// Replaces only the first match and returns the text unchanged when there is none.
std::string str_replace_one(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// An empty file counts as a failed read, so a missing or empty fixture stops the TYP test.
bool platform_read(const std::string& path, std::string& bytes) {
    bytes = testutil::read(path);
    return !bytes.empty();
}

// Neither gmapsupp nor upload is set; each case chooses them.
build::CommandSwitches base() {
    build::CommandSwitches s;
    s.java_cmd = "java -Xmx512m -ea -jar";
    s.mkgmap_jar = "/j/mkgmap.jar";
    s.mapname = "13224385";
    s.family_id = 4711;
    s.styles_dir = "/s";
    s.style = "tiny";
    s.output_dir = "/o";
    s.draw_priority = "10";
    s.sea_flag = 0;
    s.route_flag = 0;
    s.arg_files = {"/a/t.args"};
    return s;
}

// clean_line is applied before comparing. Every expected argument, the last included, is followed
// by one space.
TEST(MkgmapCommand, SwitchStatesGiveTheExactCommand) {
    const std::string head = "java -Xmx512m -ea -jar /j/mkgmap.jar ";
    struct Case {
        const char* name;
        std::function<void(build::CommandSwitches&)> set;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"device", [](auto& s) { s.gmapsupp = true; },
         head + "--family-id=4711 --index --family-name=\"\" --style-file=/s --style=\"tiny\" --keep-going "
                "--output-dir=/o --nsis --draw-priority=10 --remove-short-arcs --check-roundabouts --drive-on=left "
                "--gmapsupp -c /a/t.args "},
        {"install", [](auto& s) {
             // With upload set, the command adds --mapname, the TYP file as a bare argument,
             // series and family names from the title, --overview-mapname, --transparent and
             // --tdbfile.
             s.upload = true;
             s.title = "My Map";
             s.overview = "MyMap";
             s.typ_file = "/t/x.typ";
             s.transparent = true;
             s.country = "DE";
         },
         head + "--mapname=13224385 --family-id=4711 /t/x.typ --series-name=\"My Map\" --family-name=\"My Map\" "
                "--overview-mapname=\"MyMap\" --style-file=/s --style=\"tiny\" --keep-going --output-dir=/o "
                "--transparent --index --nsis --tdbfile --draw-priority=10 --remove-short-arcs --check-roundabouts "
                "--drive-on=left -c /a/t.args "},
        {"both, every switch", [](auto& s) {
             // --max-jobs appears only when use_max_jobs is set. sea_flag gives the full
             // --generate-sea value, route_flag adds --route, and each argument file gets its own
             // -c, in list order.
             s.gmapsupp = s.upload = true;
             s.country = "DE";
             s.description = "d";
             s.use_max_jobs = 1;
             s.max_jobs = 2;
             s.sea_flag = s.route_flag = 1;
             s.drive_right = s.poi_area = s.poi_line = true;
             s.arg_files = {"/a/nodem.args", "/a/t.args"};
         },
         head + "--mapname=13224385 --family-id=4711 --country-name=\"DE\" --index --family-name=\"\" "
                "--style-file=/s --style=\"tiny\" --keep-going --max-jobs=2 --output-dir=/o --nsis --tdbfile "
                "--description=\"d\" --draw-priority=10 --remove-short-arcs "
                "--generate-sea=multipolygon,extend-sea-sectors,close-gaps=6000,floodblocker --check-roundabouts "
                "--drive-on=right --route --add-pois-to-areas --add-pois-to-lines --merge-lines --gmapsupp "
                "-c /a/nodem.args -c /a/t.args "},
        {"user options with precomp-sea", [](auto& s) {
             // A --precomp-sea in the user options cuts --generate-sea down to "multipolygon", and
             // option_text is placed after --drive-on.
             s.gmapsupp = true;
             s.sea_flag = 1;
             s.mkgmap_extra = "--precomp-sea=/p.zip\r\n";
             s.option_text = " --precomp-sea=/p.zip ";
         },
         head + "--family-id=4711 --index --family-name=\"\" --style-file=/s --style=\"tiny\" --keep-going "
                "--output-dir=/o --nsis --draw-priority=10 --remove-short-arcs --generate-sea=multipolygon "
                "--check-roundabouts --drive-on=left --precomp-sea=/p.zip --gmapsupp -c /a/t.args "},
        {"commented precomp-sea keeps the suffix", [](auto& s) {
             // A "#"-commented precomp-sea with the user options switched off keeps the full sea
             // suffix, and " --ignored " does not reach the command.
             s.gmapsupp = true;
             s.sea_flag = 1;
             s.mkgmap_extra = "#--precomp-sea=/p.zip\r\n";
             s.mkgmap_extra_on = 0;
             s.option_text = " --ignored ";
         },
         head + "--family-id=4711 --index --family-name=\"\" --style-file=/s --style=\"tiny\" --keep-going "
                "--output-dir=/o --nsis --draw-priority=10 --remove-short-arcs "
                "--generate-sea=multipolygon,extend-sea-sectors,close-gaps=6000,floodblocker --check-roundabouts "
                "--drive-on=left --gmapsupp -c /a/t.args "},
        {"polish input: no style", [](auto& s) {
             // Without a style, both --style-file and --style are left out.
             s.gmapsupp = true;
             s.with_style = false;
         },
         head + "--family-id=4711 --index --family-name=\"\" --keep-going --output-dir=/o --nsis "
                "--draw-priority=10 --remove-short-arcs --check-roundabouts --drive-on=left --gmapsupp -c /a/t.args "},
    };
    for (const Case& c : cases) {
        build::CommandSwitches s = base();
        c.set(s);
        EXPECT_EQ(build::clean_line(build::mkgmap_command(s)), c.expected) << c.name;
    }
}

// The command is split back into arguments, and each user text must come out as a single argument.
TEST(MkgmapCommand, UserTextsStayOneArgument) {
    build::CommandSwitches s = base();
    s.gmapsupp = s.upload = true;
    s.title = "a\" b & del x\r\nc";
    s.overview = "o|v";
    s.country = "C>nul";
    s.description = "100%PATH% \\\"";
    s.style = "my style";
    s.styles_dir = "/my styles";
    s.output_dir = "/out dir";
    s.mkgmap_jar = "/j j/mkgmap.jar";
    s.arg_files = {"/a b/t.args"};
    // The CR LF in the title comes back as one space ("x c"), and quotes, &, |, > and % stay in
    // the argument's text.
    const std::vector<std::string> args = platform::split_params(build::clean_line(build::mkgmap_command(s)));
    const std::set<std::string> got(args.begin(), args.end());
    for (const std::string& want :
         {std::string("/j j/mkgmap.jar"), std::string("--series-name=a\" b & del x c"),
          std::string("--family-name=a\" b & del x c"), std::string("--overview-mapname=o|v"),
          std::string("--country-name=C>nul"), std::string("--description=100%PATH% \\\""),
          std::string("--style=my style"), std::string("--style-file=/my styles"), std::string("--output-dir=/out dir"),
          std::string("/a b/t.args")})
        EXPECT_TRUE(got.count(want)) << want << "\n" << build::mkgmap_command(s);
    // "del" never stands alone, so the & did not end the argument.
    EXPECT_EQ(got.count("del"), 0u);
}

// The accepted range is 1 to 65500. Anything outside it, non-numeric or empty becomes 100 and sets
// the flag; spaces are trimmed, and "12.6" rounds to 13.
TEST(MkgmapCommand, FamilyIdOutsideTheRangeBecomes100) {
    const std::vector<std::tuple<std::string, int, bool>> cases = {
        {"0", 100, true},   {"70000", 100, true}, {"abc", 100, true},  {"", 100, true},     {"65501", 100, true},
        {"-5", 100, true},  {" 4711 ", 4711, false}, {"1", 1, false}, {"65500", 65500, false}, {"12.6", 13, false}};
    for (const auto& [text, fid, corrected] : cases) {
        bool c = false;
        EXPECT_EQ(build::family_id_of(text, c), fid) << text;
        EXPECT_EQ(c, corrected) << text;
    }
}

// Each input line gets the next map name from the start ID: "01234567" reads as 1234567, then
// 1234568. Lines starting "--" go to options with a leading space, and blank lines are dropped.
TEST(ArgumentFiles, SingleInputRenumberedTilesContoursAndDem) {
    std::string options;
    EXPECT_EQ(build::single_input_args("/in.pbf\r\n--opt\r\n\r\n/c.osm\r\n", "01234567", "Desc\r\nx", &options),
              "mapname:1234567\r\ndescription:Desc  x\r\ninput-file:/in.pbf\r\n"
              "mapname:1234568\r\ndescription:Desc  x\r\ninput-file:/c.osm\r\n");
    EXPECT_EQ(options, " --opt");
    // "abc" reads as map name 0, and a blank description adds no description line.
    EXPECT_EQ(build::single_input_args("/in.pbf\r\n", "abc", " "), "mapname:0\r\ninput-file:/in.pbf\r\n");
    // The first map name is a whole number of 32 bits at most: a larger text saturates.
    for (const auto& [id, first] : std::vector<std::pair<std::string, long long>>{
             {"1e300", 2147483647}, {"&H" + std::string(40, 'F'), 2147483647}, {"13224385.9", 13224385}, {"-1e300", 0}})
        EXPECT_EQ(build::mapid_number(id), first) << id;

    // The source's tile IDs are replaced by consecutive IDs from 13224385. A tile keeps its own
    // description and gets "D" only if it has none, and the header comment is kept.
    const std::string source =
        "# input (date)\r\nmapname: 63240001\r\ndescription: own\r\ninput-file: 63240001.osm.pbf\r\n"
        "mapname: 63240002\r\ninput-file: 63240002.osm.pbf\r\n";
    build::NewTemplate t =
        build::renumber_template(source, "13224385", "D", "My map", "", "/c1.pbf\r\n63240002.osm.pbf\r\n--x=1\r\n");
    // main holds the name with its space made "_", then each new ID.
    EXPECT_EQ(t.tiles,
              "# input (date)\r\n\r\nmapname:13224385\r\ndescription: own\r\ninput-file: 63240001.osm.pbf"
              "\r\nmapname:13224386\r\ndescription:D\r\ninput-file: 63240002.osm.pbf");
    EXPECT_EQ(t.main, "My_map\r\n13224385\r\n13224386\r\n");
    // The contour entry that names a tile's input file is left out, and "--x=1" follows as "x=1".
    // Its ID is one past the last tile: 13224387.
    EXPECT_EQ(t.contours, "\r\nmapname:13224387\r\ndescription:Contours\r\ninput-file:/c1.pbf\r\nx=1");
    EXPECT_EQ(t.contour_count, 1);
    // A selection that skips a tile of the split skips its number: no tile is
    // built under another's number, and the contours follow the split's last tile.
    const std::string split_list = "mapname:63240001\r\ninput-file:63240001.o5m\r\nmapname:63240002\r\n"
                                   "input-file:63240002.o5m\r\nmapname:63240003\r\ninput-file:63240003.o5m\r\n";
    // IDs come from each tile's place in split_list: tiles 1 and 3 of the split get 13224385 and
    // 13224387, and the contours get 13224385 + 3 = 13224388.
    t = build::renumber_template("mapname:63240001\r\ninput-file:/s/63240001.o5m\r\n"
                                 "mapname:63240003\r\ninput-file:/s/63240003.o5m\r\n",
                                 "13224385", "", "t", "", "/c1.pbf\r\n", split_list);
    EXPECT_EQ(t.tiles, "\r\nmapname:13224385\r\ninput-file:/s/63240001.o5m\r\nmapname:13224387\r\ninput-file:/s/63240003.o5m");
    EXPECT_EQ(t.main, "t\r\n13224385\r\n13224387\r\n");
    EXPECT_EQ(t.contours, "\r\nmapname:13224388\r\ndescription:Contours\r\ninput-file:/c1.pbf");
    // The split's last tile alone: numbered by its place, with the contours after it.
    t = build::renumber_template("mapname:63240003\r\ninput-file:/s/63240003.o5m\r\n", "13224385", "", "t", "",
                                 "/c1.pbf\r\n", split_list);
    EXPECT_EQ(t.tiles, "\r\nmapname:13224387\r\ninput-file:/s/63240003.o5m");
    EXPECT_EQ(t.contours, "\r\nmapname:13224388\r\ndescription:Contours\r\ninput-file:/c1.pbf");
    // A saved tile set: its folder in front of every tile file.
    t = build::renumber_template("mapname:1\r\ninput-file:7.pbf\r\n", "13224385", "", "t", "/b/backup/set/", "");
    EXPECT_EQ(t.tiles, "\r\nmapname:13224385\r\ninput-file:/b/backup/set/7.pbf");
    EXPECT_TRUE(t.contours.empty());

    // Options are separated by \x1f and lose their leading "--". A non-empty poly path adds a
    // dem-poly line; without it, the last line has no closing CR LF.
    EXPECT_EQ(build::dem_args("/hgt", "--dem-dists=3312,6624\x1f--overview-dem-dist=88888", "/s/areas.poly"),
              "dem=/hgt\r\ndem-dists=3312,6624\r\noverview-dem-dist=88888\r\ndem-poly=/s/areas.poly\r\n");
    EXPECT_EQ(build::dem_args("/hgt", "--dem-dists=1", ""), "dem=/hgt\r\ndem-dists=1");
}

// Odd IDs from 200 to 8200 go to reg and even ones to used, so every ID in the range is taken and
// 50 tries must end with 0.
TEST(Ids, FamilyIdDrawAvoidsBothListsAndIsBounded) {
    std::mt19937 rng(7);
    std::string reg = ",", used = ",";
    for (int id = 200; id <= 8200; ++id) (id % 2 ? reg : used) += std::to_string(id) + ",";
    EXPECT_EQ(build::draw_family_id(rng, reg, used, false, 0, 50), 0) << "every ID taken: none, and no endless loop";
    // One free ID is found even when random draws miss it.
    const std::string almost = str_replace_one(reg, ",4711,", ",");
    EXPECT_EQ(build::draw_family_id(rng, almost, used, false, 0, 5), 4711);
    // 4711 registered does not block 471.
    for (int i = 0; i < 200; ++i) {
        const int fid = build::draw_family_id(rng, ",4711,", ",300,", false, 0);
        EXPECT_GE(fid, 200);
        EXPECT_LE(fid, 8200);
        EXPECT_NE(fid, 4711);
        EXPECT_NE(fid, 300);
    }
    for (int i = 0; i < 200; ++i) {
        // With the flag and 9000, draws fall in 9000..17000.
        const int fid = build::draw_family_id(rng, ",", ",", true, 9000);
        EXPECT_GE(fid, 9000);
        EXPECT_LE(fid, 17000);
    }
    for (int i = 0; i < 50; ++i) {
        // Map IDs are eight decimal digits.
        const std::string id = build::draw_map_id(rng, ",13224385,", 5);
        ASSERT_EQ(id.size(), 8u);
        EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
    }
    // The map ID and the next ones are all free of the device list.
    std::mt19937 fixed(1);
    const std::string first = build::draw_map_id(fixed, ",", 1);
    std::mt19937 again(1);
    const long long n = std::stoll(first);
    const std::string listed = "," + std::to_string(n + 2) + ",";
    const std::string id = build::draw_map_id(again, listed, 3);
    EXPECT_NE(id, first);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(listed.find("," + std::to_string(std::stoll(id) + k) + ","), std::string::npos);
}

// The family ID sits at 0x2F in little-endian order. Worked example: 65500 is 0xFFDC, so 0xDC
// comes first, then 0xFF; 256 gives 0 then 1.
TEST(Typ, PatchWritesTheFamilyIdAt0x2F) {
    std::string typ;
    ASSERT_TRUE(platform_read(CARTOLOOM_BINARY_DIR "/mapnik65001.typ", typ));
    ASSERT_TRUE(build::is_typ(typ));
    EXPECT_EQ(static_cast<unsigned char>(typ[0x2F]) | static_cast<unsigned char>(typ[0x30]) << 8, 65001)
        << "mkgmap wrote the family ID of the TYP source there";
    for (const auto& [fid, lo, hi] : std::vector<std::tuple<int, int, int>>{{1, 1, 0}, {256, 0, 1}, {65500, 0xDC, 0xFF}}) {
        std::string bytes = typ, error;
        ASSERT_TRUE(build::patch_typ(bytes, fid, error));
        EXPECT_EQ(static_cast<unsigned char>(bytes[0x2F]), lo);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0x30]), hi);
        // Restores the two bytes before comparing, so any other change fails the comparison.
        bytes[0x2F] = typ[0x2F];
        bytes[0x30] = typ[0x30];
        EXPECT_EQ(bytes, typ) << "nothing else changes";
    }
    // Text long enough to pass the length check but not a TYP is refused, and an error is given.
    std::string text = "not a typ file at all, just some words to pass the length check", error;
    EXPECT_FALSE(build::patch_typ(text, 5, error));
    EXPECT_FALSE(error.empty());
    // The copy name is "~tmp" and the base name cut at its first dot and at 8 characters, then
    // ".typ": "mapnik65001" gives "mapnik65".
    EXPECT_EQ(build::typ_copy_name("/t/mapnik65001.typ"), "~tmpmapnik65.typ");
    EXPECT_EQ(build::typ_copy_name("/t/my.style.typ"), "~tmpmy.typ");
    EXPECT_EQ(build::typ_copy_name("abc.typ"), "~tmpabc.typ");
}

TEST(Gmapsupp, FreeNamesAndSafeNames) {
    std::set<std::string> taken;
    const auto is_taken = [&](const std::string& n) { return taken.count(n) > 0; };
    // The plain name is used while free. After that, letters are added: A..Z, then AA..AZ, then
    // AAA.
    EXPECT_EQ(build::free_gmapsupp_name("gmapsupp", is_taken), "gmapsupp.img");
    taken.insert("gmapsupp.img");
    EXPECT_EQ(build::free_gmapsupp_name("gmapsupp", is_taken), "gmapsuppA.img");
    for (char c = 'A'; c <= 'Z'; ++c) taken.insert(std::string("gmapsupp") + c + ".img");
    EXPECT_EQ(build::free_gmapsupp_name("gmapsupp", is_taken), "gmapsuppAA.img");
    for (char c = 'A'; c <= 'Z'; ++c) taken.insert(std::string("gmapsuppA") + c + ".img");
    EXPECT_EQ(build::free_gmapsupp_name("gmapsupp", is_taken), "gmapsuppAAA.img");
    // Separators and line breaks become "_", and ".." alone or a blank name falls back to the
    // given default.
    EXPECT_EQ(build::safe_file_name("../x/y", "g"), ".._x_y");
    EXPECT_EQ(build::safe_file_name("..", "g"), "g");
    EXPECT_EQ(build::safe_file_name("a\nb", "g"), "a_b");
    EXPECT_EQ(build::safe_file_name("  ", "g"), "g");
}

}  // namespace
