#pragma once
// The colour picker's rules as plain functions. A colour is a 32-bit value
// with red in the low byte (its hexadecimal digits read BBGGRR); the user sees
// and types RRGGBB.
#include <array>
#include <cstdint>
#include <string>

namespace colours {

// Turns the integer's digit order into RRGGBB and back: pads to six digits with
// "0" in front, then gives the last two, the middle two and the first two.
std::string rev(const std::string& hex);
// RRGGBB of a colour (upper case).
std::string hex_form(uint32_t colour);
// The colour of an RRGGBB text; false when it is no six-digit hexadecimal number.
bool from_hex(const std::string& text, uint32_t& colour);

void CToRGB(uint32_t colour, int& red, int& green, int& blue);

struct HSL {
    int h = 0;  // degrees 0..359
    int s = 0;  // 0..100
    int l = 0;  // the largest component on a scale of 0..100
};
HSL RGBToHSL(uint32_t colour);

// Top-left corner of the marker of `colour` on a field of the given inner size,
// in the units of the sizes: hue across, lightness down (100 at the top edge,
// 50 at the bottom edge).
struct Point {
    double x = 0, y = 0;
};
Point marker_place(uint32_t colour, double inner_width, double inner_height, double marker_width,
                   double marker_height);

// The shade bar of a colour: 128 darker bands (column 127 the colour itself),
// then 128 lighter ones. `pointer` is the column that marks `current`, the first
// lighter band equal to it counted from the colour (127), or -1 when none is.
struct ShadeBar {
    std::array<uint32_t, 256> bands{};
    int pointer = -1;
};
ShadeBar shade_bar(uint32_t colour, int64_t current);

// The colour field: 233 x 227 pixels of HSL lightness 50 %, hue round the
// circle from left to right, saturation falling from the top row down.
constexpr int kFieldWidth = 233;
constexpr int kFieldHeight = 227;
uint32_t field_colour(int x, int y);

// The 24 palette swatches, RRGGBB.
extern const std::array<const char*, 24> kPalette;

}  // namespace colours
