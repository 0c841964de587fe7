#pragma once
// A map family built once by the real mkgmap (a small grid with index, family ID
// 6324) and copied into each test's own output folder.
#include "garmin/product.h"
#include "garmin_fixture.h"
#include "platform/sysinfo.h"
#include "platform/strutil.h"

#include <filesystem>
#include <memory>

class RealMap : public GarminTest {
protected:
    static inline std::unique_ptr<testutil::TempDir> built;
    static inline std::string log;
    static inline int rc = -1;

    // One mkgmap run for all tests: a small grid as a family with index.
    static void SetUpTestSuite() {
        if (built) return;  // every suite of the program shares the one build
        built = std::make_unique<testutil::TempDir>();
        testutil::write(built->file("grid.osm"), testutil::osm_grid(20));
        rc = testutil::run("java",
                           {"-jar", testutil::kMkgmapJar, "--tdbfile", "--index", "--family-id=6324",
                            "--overview-mapname=Grid Map", "--series-name=Grid Series",
                            "--output-dir=" + QString::fromStdString(built->file("out")),
                            QString::fromStdString(built->file("grid.osm"))},
                           QString::fromStdString(built->path()), &log);
    }

    std::string out = root.file("out");
    std::string target = root.file("Garmin Maps");  // a blank in the target path

    void SetUp() override {
        ASSERT_EQ(rc, 0) << log;
        std::filesystem::copy(built->file("out"), out);
        // The TYP copy that a build patches with its family ID.
        testutil::write(out + "/~tmpmapnik65.typ", "typ");
    }

    garmin::Product make(bool is64) {
        garmin::ProductRequest r;
        r.output_dir = out;
        r.temp_dir = root.file("prog/temp");
        r.map_target_dir = target;
        r.map_name = "Grid Map";
        r.index_flag = true;
        r.is64 = is64;
        return garmin::create_mapsourcefiles(r);
    }

    std::string golden(const std::string& name) { return testutil::read(std::string(CARTOLOOM_TEST_DATA) + "/garmin/" + name); }
    std::string placeholders(const std::string& text) {
        return str::replace_all(str::replace_all(text, target, "@TARGET@"), platform::sysinfo::user_sid(), "@SID@");
    }
};
