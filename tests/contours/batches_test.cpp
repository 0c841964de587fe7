// The batch texts of the elevation tools and the rules behind them.
#include <gtest/gtest.h>

#include "contours/batches.h"
#include "platform/strutil.h"

using namespace contours;

// The expected text pins the whole block: a Pathname variable set to the HGT file's folder, a cd
// into it, then the quoted tool with the cell's numbers, the minor distance 20 and the
// Douglas-Peucker text copied as given. Each line ends in CRLF.
TEST(Batches, Hgt2OsmCall) {
    const std::string b = hgt2osm_block("/srtm/N47E008.hgt", "/opt/hgt2osm", 20, "0.12", false);
    EXPECT_EQ(b, "set Pathname=/srtm/\r\ncd /d \"%Pathname%\"\r\n\"/opt/hgt2osm\" --HgtPath=. --Lat=8 --Lon=47  "
                 "--WriteElevationType=False --FakeDistance=-0.5 --MinVerticePoints=3 --MinBoundingbox=0.00016 "
                 "--DouglasPeucker=0.12 --MinorDistance=20   --Outfile=N47E008.OSM\r\n");
    // A lower-case southern and western cell gives negative numbers (-1, -1) and an upper-cased
    // output name, S01W001.OSM. The quoted tool path keeps its blanks, and true adds
    // --OutputOverwrite=True.
    const std::string s = hgt2osm_block("/my srtm/s01w001.hgt", "/opt/hgt 2 osm", 50, "1", true);
    EXPECT_NE(s.find("\"/opt/hgt 2 osm\" --HgtPath=. --Lat=-1 --Lon=-1 "), std::string::npos) << s;
    EXPECT_NE(s.find(" --OutputOverwrite=True  --Outfile=S01W001.OSM"), std::string::npos) << s;
}

TEST(Batches, CellLabelsAndNumbers) {
    for (const char* good : {"N47E008.HGT", "/x/S01W001.HGT", "N47E008"}) EXPECT_TRUE(chkfile(good)) << good;
    // Rejected: lower case, a letter other than E or W, an eighth digit, E/W before N/S, and the
    // empty name.
    for (const char* bad : {"n47e008.hgt", "N47X008.HGT", "N47E0088.HGT", "E47N008.HGT", ""}) EXPECT_FALSE(chkfile(bad)) << bad;
    // cell_of drops the folder and both extensions and upper-cases the label.
    EXPECT_EQ(cell_of("/data/n47e008.hgt.zip"), "N47E008");
    double v = 0;
    EXPECT_TRUE(plain_number("0.15", v));
    EXPECT_DOUBLE_EQ(v, 0.15);
    EXPECT_TRUE(plain_number(" 2 ", v));
    // Only plain decimals pass, with or without surrounding blanks; a decimal comma, an exponent,
    // nan, words and embedded quotes are all refused.
    for (const char* bad : {"0,15", "abc", "1 & del x", "", "1e5", "nan", "0.1\" --x=\""})
        EXPECT_FALSE(plain_number(bad, v)) << bad;
}

TEST(Batches, ArchiveAddress) {
    // The HGT path's folder is dropped and .zip appended; the second call shows that a slash
    // missing after the base is added.
    EXPECT_EQ(eros_address("https://dds.cr.usgs.gov/srtm/version2_1/SRTM3/", "Eurasia", "/srtm/N47E008.hgt"),
              "https://dds.cr.usgs.gov/srtm/version2_1/SRTM3/Eurasia/N47E008.hgt.zip");
    EXPECT_EQ(eros_address("https://dds.cr.usgs.gov/srtm/version2_1/SRTM3", "Eurasia", "N47E008.hgt"),
              "https://dds.cr.usgs.gov/srtm/version2_1/SRTM3/Eurasia/N47E008.hgt.zip");
}

TEST(Batches, ZipAndMergeTexts) {
    EXPECT_EQ(creator_zip_batch("/my srtm", "/usr/bin/7zz", {"/my srtm/n47e008.hgt.zip"}, true),
              "cd /d \"/my srtm\"\r\n\"/usr/bin/7zz\" e \"/my srtm/n47e008.hgt.zip\"\r\npause\r\n");
    EXPECT_EQ(unzip_batch("/a b", "/usr/bin/7zz"), " cd /d \"/a b\"\r\n\"/usr/bin/7zz\" e *.zip\r\npause\r\n");
    const std::string m = merge_batch({"/in/a.pbf", "/in/b b.pbf"}, "/usr/bin/osmconvert", "/t/merge-1-", "/out/x.pbf");
    const std::vector<std::string> lines = str::split(m, "\r\n");
    // The text holds 26 lines, each ended by CRLF and counted group by group, plus the empty piece
    // after the final CRLF.
    ASSERT_EQ(lines.size(), 7u + 6u + 1u + 3u + 1u + 2u + 1u + 2u + 2u + 1u + 1u);  // and the empty rest
    EXPECT_EQ(lines[1], "@echo Merging 2 files.");
    // Each input is converted on its own to the temporary prefix plus its index, here
    // merge-1-0.o5m and merge-1-1.o5m.
    EXPECT_EQ(lines[8], "\"/usr/bin/osmconvert\" \"/in/a.pbf\" -o=\"/t/merge-1-0.o5m\"");
    // A missing intermediate is reported by the input's file name without its folder.
    EXPECT_EQ(lines[12], "if not exist \"/t/merge-1-1.o5m\" echo b b.pbf not included");
    EXPECT_EQ(lines[13], "\"/usr/bin/osmconvert\" \"/t/merge-1-0.o5m\" \"/t/merge-1-1.o5m\" -o=\"/t/merge-1-all.o5m\"");
    EXPECT_EQ(lines[15], "@echo Creating:/out/x.pbf");
    // PBF whatever the case of the extension: osmconvert writes XML to "x.PBF".
    EXPECT_EQ(lines[17], "\"/usr/bin/osmconvert\" \"/t/merge-1-all.o5m\" --out-pbf -o=\"/out/x.pbf\"");
    // Every intermediate, the per-input ones and the merged all.o5m, is deleted only if it exists.
    EXPECT_EQ(lines[18], "if exist \"/t/merge-1-0.o5m\" del \"/t/merge-1-0.o5m\"");
    EXPECT_EQ(lines[20], "if exist \"/t/merge-1-all.o5m\" del \"/t/merge-1-all.o5m\"");
    EXPECT_EQ(lines[22], "if not exist \"/out/x.pbf\" echo Not successful ");
    EXPECT_EQ(lines[25], "pause");
    // The merged intermediate lives under the temporary prefix and never beside the output.
    EXPECT_EQ(m.find("/out/all.o5m"), std::string::npos);
}
