/*
 * Pure functions behind the colour picker: conversions between the stored layout and RRGGBB text,
 * an HSL-like reading of a colour, the marker's place, the 256 shades of the bar and the pixels of
 * the field. They keep no state between calls.
 */
#include "settings/colours.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace colours {

namespace {
// Halves to even.
int round_even(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

const std::array<const char*, 24> kPalette = {
    "ffff00", "ff00ff", "0000ff", "ffffff", "e2202c", "e62565", "9b2fae", "673fb4",
    "4054b2", "587bf8", "1eaaf1", "1fbcd2", "159588", "2c992d", "8cc152", "cdda49",
    "fee94e", "fdc02f", "fd9727", "fc5830", "fc5830", "9e9e9e", "785549", "000000",
};

// Example: "1234" pads to "001234" and comes back as "341200". A longer text keeps its last two,
// third and fourth, and first two digits, so "1234567" gives "673412".
std::string rev(const std::string& hex) {
    std::string h = hex;
    if (h.size() < 6) h.insert(0, 6 - h.size(), '0');
    return h.substr(h.size() - 2) + h.substr(2, 2) + h.substr(0, 2);
}

// Digits are built most significant first without padding, and rev then pads and swaps them. Red
// 0x0000FF gives "FF", then "FF0000"; colour 0 gives "000000".
std::string hex_form(uint32_t colour) {
    static const char* digits = "0123456789ABCDEF";
    std::string h;
    for (uint32_t v = colour; v; v >>= 4) h.insert(h.begin(), digits[v & 15]);
    return rev(h.empty() ? "0" : h);
}

// Anything but six hex digits returns false and leaves colour untouched. "FF0000" goes through rev
// to "0000FF", so colour becomes 255.
bool from_hex(const std::string& text, uint32_t& colour) {
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    colour = static_cast<uint32_t>(std::stoul(rev(text), nullptr, 16));
    return true;
}

void CToRGB(uint32_t colour, int& red, int& green, int& blue) {
    red = static_cast<int>(colour & 255);
    green = static_cast<int>((colour & 65280) / 256);
    blue = static_cast<int>((colour & 16711680) / 65536);
}

// Lightness and saturation use the largest component, so s is (max-min)/max, and greys keep hue 0.
// Example: red 255, green 0, blue 128 gives l 100, s 100 and h round(-30.1) = -30, wrapped to 330.
HSL RGBToHSL(uint32_t colour) {
    int r, g, b;
    CToRGB(colour, r, g, b);
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    HSL out;
    out.l = round_even(mx * 100.0 / 255);
    out.s = mx > 0 ? round_even(static_cast<double>(mx - mn) / mx * 100) : 0;
    const double d = mx - mn;
    if (d > 0) {
        double h;
        if (mx == r)
            h = (g - b) / d;
        else if (mx == g)
            h = 2 + (b - r) / d;
        else
            h = 4 + (r - g) / d;
        out.h = round_even(h * 60);
        if (out.h < 0) out.h += 360;
    }
    return out;
}

Point marker_place(uint32_t colour, double inner_width, double inner_height, double marker_width,
                   double marker_height) {
    const HSL c = RGBToHSL(colour);
    // Example: hue 180 on a 233-wide field with a 16-wide marker gives x = 116.5 - 8 = 108.5.
    // Lightness below 50 puts the marker below the bottom edge.
    return {c.h / 360.0 * inner_width - marker_width / 2, (100 - c.l) / 50.0 * inner_height - marker_height / 2};
}

ShadeBar shade_bar(uint32_t colour, int64_t current) {
    int r, g, b;
    CToRGB(colour, r, g, b);
    auto rgb = [](int red, int green, int blue) {
        return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
    };
    ShadeBar bar;
    // Darker band i takes (127-i)/150 off each component, truncated. With red 150, band 0 has red
    // 150 - 127 = 23, and band 127 is the colour.
    const double kr = r / 150.0, kg = g / 150.0, kb = b / 150.0;
    for (int i = 0; i <= 127; ++i) {
        const int j = 127 - i;
        bar.bands[i] = rgb(r - static_cast<int>(kr * j), g - static_cast<int>(kg * j), b - static_cast<int>(kb * j));
    }
    auto factor = [](int c) {
        // Lighter band j adds (255-c)/100 per step, capped at 255. With red 155 the step is 1, so
        // red reaches 255 at j = 100.
        const double m = (255 - c) / 100.0;
        return m == 0 ? 1.0 : m;
    };
    const double mr = factor(r), mg = factor(g), mb = factor(b);
    for (int j = 0; j <= 127; ++j) {
        const uint32_t shade = rgb(std::min(255, r + static_cast<int>(mr * j)), std::min(255, g + static_cast<int>(mg * j)),
                                   std::min(255, b + static_cast<int>(mb * j)));
        // Lighter shades that saturate repeat the colour; the colour's own column marks it.
        if (bar.pointer < 0 && static_cast<int64_t>(shade) == current) bar.pointer = 127 - j;
        bar.bands[128 + j] = shade;
    }
    return bar;
}

uint32_t field_colour(int x, int y) {
    // Example: pixel (0, 0) has hue 0 and chroma 1, so m is 0 and the colour is pure red 255.
    // Saturation would reach 0 only at y 234, below the last row, so the bottom row is near grey.
    const double h = 360.0 * x / kFieldWidth;
    const double s = std::max(0.0, 1.0 - y / 234.0);
    // HSL with lightness one half: the chroma is the saturation.
    const double c = s;
    const double hp = std::fmod(h, 360.0) / 60.0;
    const double xx = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp)) {
        case 0: r = c, g = xx; break;
        case 1: r = xx, g = c; break;
        case 2: g = c, b = xx; break;
        case 3: g = xx, b = c; break;
        case 4: r = xx, b = c; break;
        default: r = c, b = xx; break;
    }
    const double m = 0.5 - c / 2;
    auto byte = [m](double v) { return static_cast<uint32_t>(std::lround((v + m) * 255)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16;
}

}  // namespace colours
