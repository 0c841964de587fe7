// The colour picker's conversions: byte order, hex form, HSL, marker place,
// shade bar and field picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/colours.h"
#include "shared/globals.h"

namespace {

TEST(Colours, ConversionsOfKnownColours) {
    struct Case {
        uint32_t colour;
        const char* hex;
        int r, g, b, h, s, l;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), "FF0000", 255, 0, 0, 0, 100, 100},
        {0, "000000", 0, 0, 0, 0, 0, 0},
        {RGB(255, 255, 255), "FFFFFF", 255, 255, 255, 0, 0, 100},
        {RGB(0, 255, 0), "00FF00", 0, 255, 0, 120, 100, 100},
        {RGB(0, 0, 255), "0000FF", 0, 0, 255, 240, 100, 100},
        {RGB(255, 0, 255), "FF00FF", 255, 0, 255, 300, 100, 100},
        {RGB(0x12, 0x34, 0x56), "123456", 0x12, 0x34, 0x56, 210, 79, 34},
        // Red largest with blue above green: a negative hue comes round to 330.
        {RGB(255, 0, 128), "FF0080", 255, 0, 128, 330, 100, 100},
        {RGB(200, 150, 100), "C89664", 200, 150, 100, 30, 50, 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(colours::hex_form(c.colour), c.hex);
        uint32_t back = 1;
        ASSERT_TRUE(colours::from_hex(c.hex, back));
        EXPECT_EQ(back, c.colour);
        int r, g, b;
        colours::CToRGB(c.colour, r, g, b);
        EXPECT_EQ(std::tie(r, g, b), std::tie(c.r, c.g, c.b));
        const colours::HSL hsl = colours::RGBToHSL(c.colour);
        EXPECT_EQ(hsl.h, c.h);
        EXPECT_EQ(hsl.s, c.s);
        EXPECT_EQ(hsl.l, c.l);
    }
}

TEST(Colours, RevSwapsTheOuterPairsBothWays) {
    EXPECT_EQ(colours::rev("563412"), "123456");
    EXPECT_EQ(colours::rev("123456"), "563412");
    EXPECT_EQ(colours::rev("FF"), "FF0000");  // short texts are padded in front
    EXPECT_EQ(colours::rev(""), "000000");
    EXPECT_EQ(colours::hex_form(0x0000FF), "FF0000");  // the integer reads BBGGRR
}

TEST(Colours, OnlySixHexDigitsMakeAColour) {
    uint32_t c = 7;
    EXPECT_TRUE(colours::from_hex("abcdef", c));
    EXPECT_EQ(c, RGB(0xAB, 0xCD, 0xEF));
    for (const char* bad : {"12G456", "12345", "1234567", "", " 12345", "-12345"}) {
        c = 7;
        EXPECT_FALSE(colours::from_hex(bad, c)) << bad;
        EXPECT_EQ(c, 7u);
    }
}

TEST(Colours, MarkerPlaceFollowsHueAndLightness) {
    // 16 x 16 marker on a 180 x 160 field: the place is the marker's centre.
    struct Case {
        uint32_t colour;
        double x, y;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), 0, 0},        // the top left corner
        {RGB(255, 255, 255), 0, 0},
        {0, 0, 320},                   // black: twice the height down, out of view
        {RGB(0, 0, 255), 120, 0},      // 240 degrees across
        {RGB(0, 0, 128), 120, 160},    // lightness 50: the bottom edge
    };
    for (const Case& c : cases) {
        const colours::Point p = colours::marker_place(c.colour, 180, 160, 16, 16);
        EXPECT_NEAR(p.x + 8, c.x, 1e-9) << c.colour;
        EXPECT_NEAR(p.y + 8, c.y, 1e-9) << c.colour;
    }
}

TEST(Colours, ShadeBarRunsFromDarkThroughTheColourToLight) {
    const uint32_t c = RGB(100, 150, 200);
    colours::ShadeBar bar = colours::shade_bar(c, c);
    EXPECT_EQ(bar.bands[127], c);
    EXPECT_EQ(bar.bands[128], c);
    EXPECT_EQ(bar.bands[0], RGB(100 - 84, 150 - 127, 200 - 169));  // about 15 % of each
    EXPECT_EQ(bar.bands[255], RGB(255, 255, 255));                  // capped at 255
    EXPECT_EQ(bar.pointer, 127);
    int r0, g0, b0, r1, g1, b1;
    for (int i = 1; i < 256; ++i) {
        colours::CToRGB(bar.bands[i - 1], r0, g0, b0);
        colours::CToRGB(bar.bands[i], r1, g1, b1);
        EXPECT_LE(r0 + g0 + b0, r1 + g1 + b1) << "column " << i;
    }
    // White repeats itself in every lighter band; its own column still marks it.
    bar = colours::shade_bar(RGB(255, 255, 255), RGB(255, 255, 255));
    EXPECT_EQ(bar.pointer, 127);
    EXPECT_EQ(bar.bands[0], RGB(40, 40, 40));
    EXPECT_EQ(colours::shade_bar(c, -1).pointer, -1);
}

TEST(Colours, FieldPictureHasHalfLightnessAndTheHueCircle) {
    for (int y = 0; y < colours::kFieldHeight; y += 7)
        for (int x = 0; x < colours::kFieldWidth; x += 5) {
            int r, g, b;
            colours::CToRGB(colours::field_colour(x, y), r, g, b);
            const int sum = std::max({r, g, b}) + std::min({r, g, b});
            ASSERT_TRUE(sum == 255 || sum == 256) << x << "," << y;
        }
    EXPECT_EQ(colours::field_colour(0, 0), RGB(255, 0, 0));
    struct Hue {
        int x, h;
    };
    for (Hue c : {Hue{39, 60}, {78, 120}, {116, 180}, {155, 240}, {194, 300}})
        EXPECT_NEAR(colours::RGBToHSL(colours::field_colour(c.x, 0)).h, c.h, 2) << c.x;
    // Saturation falls to a few per cent in the bottom row.
    EXPECT_LE(colours::RGBToHSL(colours::field_colour(0, colours::kFieldHeight - 1)).s, 8);
}

TEST(Colours, PaletteHasTwentyFourSwatches) {
    EXPECT_EQ(colours::kPalette.size(), 24u);
    EXPECT_STREQ(colours::kPalette[19], colours::kPalette[20]);
    uint32_t c;
    for (const char* p : colours::kPalette) EXPECT_TRUE(colours::from_hex(p, c)) << p;
}

}  // namespace
