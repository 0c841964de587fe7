// Numbers the program writes into files and commands, and reads from them,
// keep the decimal point under a user's locale that writes a decimal comma.
#include <gtest/gtest.h>

#include <cstdio>

#include "compile/maptext.h"
#include "settings/settings_file.h"
#include "shared/module1.h"
#include "testutil.h"
#include "tiles/tilefiles.h"

namespace {

TEST(Numbers, KeepTheDecimalPointUnderATurkishLocale) {
    // UserLocale sets Turkish rules and then numbers as in C, as the program's main does, so
    // snprintf writes "0.5" and not "0,5".
    testutil::UserLocale turkish("tr_TR.UTF-8");
    if (!turkish.why().empty()) GTEST_SKIP() << turkish.why();
    char comma[16];
    std::snprintf(comma, sizeof comma, "%.1f", 0.5);
    EXPECT_EQ(std::string(comma), "0.5") << "the C library writes numbers as in C once the program has started";

    tiles::Box box;
    // widen takes each corner as "lat,lon". box_text writes west, south, east, north, and
    // poly_text closes its ring on the south-west corner.
    tiles::widen(box, "46.58203,-7.03125", "47.3291,-6.459961");
    bool corrected = true;
    // HGT names follow the cell's south-west corner: -0.5 falls in S01W001, -120.5 in W121, 5 in
    // N05. The family "12.6" rounds to 13 and leaves `corrected` false.
    const struct {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"a tile's corner", tiles::single_text(47.3291f), "47.3291"},
        {"a negative corner", tiles::single_text(-6.459961f), "-6.459961"},
        {"osmconvert's clip box (-b=)", tiles::box_text(box), "-7.03125,46.58203,-6.459961,47.3291"},
        {"the clip polygon", tiles::poly_text(box),
         "area\r\n1\r\n -7.03125 46.58203\r\n -7.03125 47.3291\r\n -6.459961 47.3291\r\n -6.459961 46.58203\r\n"
         " -7.03125 46.58203\r\nEND\r\nEND"},
        {"the HGT cell south-west of 0,0", Module1::hgt_tile_name("-0.5", "-0.5"), "S01W001.hgt"},
        {"the HGT cell of a western longitude", Module1::hgt_tile_name("5", "-120.5"), "N05W121.hgt"},
        {"a family ID with decimals", std::to_string(build::family_id_of("12.6", corrected)), "13"},
        {"the version on the update page", std::to_string(Module1::val("6.09") > 6.08), "1"},
        {"a Single in the settings file", settings::single_text(0.15f), "0.15"},
        {"a Double in the settings file", settings::double_text(2.5), "2.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_FALSE(corrected) << "12.6 is a family ID in range";

    // A number of the settings file reads back as it was written.
    double back = 0;
    // A Single written to the settings file reads back equal as a float; whole_number also takes
    // surrounding blanks and a sign.
    ASSERT_TRUE(settings::whole_number(settings::single_text(0.15f), back));
    EXPECT_FLOAT_EQ(static_cast<float>(back), 0.15f);
    ASSERT_TRUE(settings::whole_number(" -3.5 ", back));
    EXPECT_EQ(back, -3.5);
}

}  // namespace
