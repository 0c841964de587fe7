/*
 * Reads a compiled TYP file by offsets: byte readers that give 0 outside the data, the header
 * fields of each category's index, a walk over index entries to a type code and a data offset, and
 * parsers that step past an entry's colours and bitmap to its label length and text. get_draworder
 * turns the header's draw-order table into the "code,level " list that typcheck reads.
 */
#include "doctor/typfile.h"

#include "doctor/styleload.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "shared/module1.h"

namespace styledoc {

using Module1::hex;

namespace {
// Label scans hold their count in 16 bits; a larger one gives no label.
constexpr int32_t kMaxScan = 32767;
}  // namespace

// Offsets outside the data read as 0, so the readers and parsers below may step past the end
// without checks.
int TypFile::dt(int64_t offset) const {
    if (offset < 0 || offset >= size()) return 0;
    return static_cast<unsigned char>(data_[static_cast<size_t>(offset)]);
}

int64_t TypFile::bit2(int64_t offset) const { return dt(offset) + 256 * dt(offset + 1); }

int64_t TypFile::bit3(int64_t offset) const { return bit2(offset) + 65536 * dt(offset + 2); }

// A top byte of 0x80 or more gives 0, so a field is never negative; bytes 10 00 00 00 give 16.
int64_t TypFile::bit4(int64_t offset) const {
    if (dt(offset + 3) >= 0x80) return 0;
    return bit3(offset) + (int64_t{dt(offset + 3)} << 24);
}

// Points and lines have their own header offsets; polygons and every other value take the last
// set.
IndexFields index_fields(int category) {
    switch (category) {
        case Points: return {0x33, 0x37, 0x39, 0x17};
        case Lines: return {0x3D, 0x41, 0x43, 0x1F};
        default: return {0x47, 0x4B, 0x4D, 0x27};
    }
}

// The word is split as word/32 and word%32, each written in hex: 675 gives 15 and 3 before
// pad_code.
std::string index_code(int64_t word) {
    return pad_code(Module1::zero_pad2(hex(static_cast<unsigned long>(word / 32))) +
                    Module1::zero_pad2(hex(static_cast<unsigned long>(word % 32))));
}

std::vector<IndexEntry> index_walk(const TypFile& typ, int category) {
    const IndexFields f = index_fields(category);
    const int64_t I = typ.bit4(f.index), L = typ.bit4(f.length), D = typ.bit4(f.data);
    const int S = typ.dt(f.size);
    std::vector<IndexEntry> out;
    if (S == 0) return out;  // would never advance
    for (int64_t i = 0; i <= L - 1 && I + i < typ.size(); i += S) {
        int64_t r;
        if (S <= 3) r = typ.dt(I + i + 2);
        else if (S == 4) r = typ.bit2(I + i + 2);
        else r = typ.bit3(I + i + 2);
        out.push_back({index_code(typ.bit2(I + i)), r, D + r});
    }
    return out;
}

// The first byte chooses the field: odd is one byte, (b-5)/2; a multiple of 8 skips four bytes
// with no label; another multiple of 4 is three bytes, (v-20)/8; else two, (v-10)/4, so bytes 12
// 01 give 66. p moves past it.
int32_t lengthbyte(const TypFile& typ, int64_t R, int64_t& p) {
    const int b = typ.dt(R + p);
    if (b == 0 || p < 0) return 0;
    if (b % 2 == 1) {
        p += 1;
        return (b - 5) / 2;
    }
    if (b % 8 == 0) {
        p += 4;
        return 0;
    }
    if (b % 4 == 0) {
        const int64_t v = typ.bit3(R + p);
        p += 3;
        return static_cast<int32_t>((v - 20) / 8);
    }
    const int64_t v = typ.bit2(R + p);
    p += 2;
    return static_cast<int32_t>((v - 10) / 4);
}

// A byte of 31 or less, unless a point's language byte is above 0x22, drops the text so far and
// makes the next byte the language, so only the last text survives: with N 5, "A B 00 x C" gives
// "C".
std::string label_scan(const TypFile& typ, int64_t R, int64_t p, int32_t N, bool poi) {
    int lang = typ.dt(R + p);
    ++p;
    std::string text;
    for (int64_t i = 0; i < N; ++i) {
        const int c = typ.dt(R + p + i);
        if (c > 31) {
            text += static_cast<char>(c);
        } else if (!poi || lang <= 0x22) {
            text.clear();
            ++i;
            lang = typ.dt(R + p + i);
        }
    }
    return str::cp1252_to_utf8(text);
}

// Each row takes ceil(w/k) bytes, at least one, k being 8 for n 1, 4 for n 0, 2 or 3, else 2: w
// 10, h 5, n 1 gives 10.
int64_t fnmode0_sz(int w, int h, int n) {
    if (n > 15) return int64_t{w} * h;
    const int k = n == 1 ? 8 : (n == 0 || n == 2 || n == 3) ? 4 : 2;
    int64_t row = (w + k - 1) / k;  // a part row takes a whole byte
    if (row == 0) row = 1;
    return row * h;
}

// For n below 3 the width rounds up to a multiple of 4; otherwise an odd width above 2 (n not 15
// or 16) becomes even. w 5, h 3, n 1 gives 8*3/4 = 6.
int64_t drawpic_1(int w, int h, int n) {
    int w2 = w;
    if (n < 3 && w % 4 != 0) w2 = 4 * (w / 4) + 4;
    if (w2 % 2 == 1 && w2 > 2 && n != 15 && n != 16) w2 = w + 1;
    const int k = (n == 1 || n == 2) ? 4 : 2;
    return (int64_t{w2} * h + k - 1) / k;
}

int64_t drawpic_2(int w, int h, int n) { return fnmode0_sz(w, h, n); }

int64_t fnzero_sz(int a, int b) {
    if (a < 16) return int64_t{a} * b > 0 ? b : 0;
    return int64_t{a} * b / 8 - 1;
}

bool fnchk_nobmp(const TypFile& typ, int64_t start, int64_t header, int64_t& size) {
    int64_t u = fnzero_sz(typ.dt(header), typ.dt(header + 1));
    if (u < 1) u = 1;
    size = u;
    const int first = typ.dt(start);
    for (int64_t i = 0; i < u; ++i)
        if (typ.dt(start + i) != first) return false;
    return true;
}

int64_t drawbmp(const TypFile& typ, int64_t R, int64_t B, int n, int M) {
    const int w = typ.dt(R + 1), h = typ.dt(R + 2);
    // The mode is M/16 rounded by platform::round_even; n from 17 on takes w*h bytes only up to
    // 128 by 128, and a mode above 2 adds nothing.
    const long long mode = platform::round_even(M / 16.0);
    int64_t S = 0;
    if (n >= 17) {
        S = (w <= 128 && h <= 128) ? int64_t{w} * h : 0;
    } else if (mode == 0) {
        S = fnmode0_sz(w, h, n);
    } else if (mode == 1) {
        S = (n == 15 || n == 16) ? int64_t{w} * h : drawpic_1(w, h, n);
    } else if (mode == 2) {
        S = drawpic_2(w, h, n);
    }
    return B + S;
}

std::string poi_bmp(const TypFile& typ, int64_t R) {
    if (!(typ.dt(R) & 0x04)) return {};
    const int w = typ.dt(R + 1), h = typ.dt(R + 2), n = typ.dt(R + 3), M = typ.dt(R + 4);
    const long long mode = platform::round_even(M / 16.0);
    int64_t start;
    if (n > 0) {
        // The bitmap follows 3 bytes per colour, plus (n+1)/2 in mode 2: n 2 and M 0x20 put it at
        // R+12, and for w and h 8 it ends at R+28.
        const int64_t T = 3 * n + (mode == 2 ? (n + 1) / 2 : 0);
        start = drawbmp(typ, R, R + 5 + T, n, M);
    } else {
        const int64_t n2 = int64_t{w} * h + (mode == 1 ? 1 : 0);
        int64_t U;
        bool uniform;
        if (int64_t{w} * h == 1 || n2 == 0) {
            U = fnzero_sz(w, h);
            uniform = true;
        } else {
            uniform = fnchk_nobmp(typ, R + 5, R + 1, U);
        }
        if (M == 0) uniform = false;
        start = uniform ? R + 5 + U : R + 5 + 3 * n2 + (mode == 2 ? (n2 + 1) / 2 : 0);
    }
    int64_t p = start - R;
    const int32_t N = lengthbyte(typ, R, p);
    if (N == 0 || N > kMaxScan || p + N > 100000) return {};
    return label_scan(typ, R, p, N, true);
}

std::string line_bmp(const TypFile& typ, int64_t R) {
    const int b = typ.dt(R);
    if (!(typ.dt(R + 1) & 0x01)) return {};
    static const int colours[8] = {2, 4, 0, 3, 0, 3, 1, 2};
    const int type = b % 8, rows = b / 8;
    // The label field follows 3 bytes per colour (counted by b%8) and 4 per row of b/8, or 2 or 1
    // bytes without rows: b 16 gives 2+6+8 = 16.
    int64_t p = 2 + 3 * colours[type] + (rows > 0 ? 4 * rows : (type <= 4 ? 2 : 1));
    const int32_t N = lengthbyte(typ, R, p);
    if (N > kMaxScan) return {};
    return label_scan(typ, R, p, N, false);
}

std::string polygon_bmp(const TypFile& typ, int64_t R) {
    const int kind = typ.dt(R);
    if (!(kind & 0x10)) return {};
    int colours = 0;
    bool bitmap = true;
    switch (kind % 16) {
        case 6: colours = 1; bitmap = false; break;
        case 7: colours = 2; bitmap = false; break;
        case 8: colours = 2; break;
        case 9: colours = 4; break;
        case 11: colours = 3; break;
        case 13: colours = 3; break;
        case 14: colours = 1; break;
        case 15: colours = 2; break;
        default: break;
    }
    // Kinds 6 and 7 have no 128-byte bitmap; kind 0x19 (9, four colours) puts the label field at
    // 1+12+128 = 141.
    int64_t p = 1 + 3 * colours + (bitmap ? 128 : 0);
    const int32_t N = lengthbyte(typ, R, p);
    if (N > kMaxScan) return {};
    return label_scan(typ, R, p, N, false);
}

// One item per set bit k of the 16-bit mask, with subtype base+k: mask 5 with base 16 gives
// subtypes 16 and 18.
std::string subtypes(int t, unsigned mask, int level, int base) {
    std::string s;
    for (int k = 0; k < 16; ++k)
        if (mask & (1u << k))
            s += "1" + Module1::zero_pad2(hex(t)) + Module1::zero_pad2(hex(base + k)) + "," + std::to_string(level) + " ";
    return s;
}

std::string get_draworder(const TypFile& typ) {
    const int64_t off = typ.bit4(0x51), len = typ.bit4(0x57);
    const int es = typ.dt(0x55);
    std::string list = " ";
    int level = 1;
    if (es == 0) return list;  // would never advance
    // Only whole entries within len are read. An all-zero entry other than the first starts the
    // next level, and reading stops past level 15: entries A, zero, B give A level 1 and B level
    // 2.
    for (int64_t i = off; i <= off + len - es && i < typ.size(); i += es) {
        const int t = typ.dt(i);
        const unsigned lo = static_cast<unsigned>(typ.bit2(i + 1)), hi = static_cast<unsigned>(typ.bit2(i + 3));
        if (t == 0 && lo == 0 && hi == 0 && i != off) {
            if (++level > 15) break;
            continue;
        }
        if (lo || hi) {
            if (lo) list += " " + subtypes(t, lo, level, 0);
            if (hi) list += " " + subtypes(t, hi, level, 16);
        } else {
            list += "0" + Module1::zero_pad2(hex(t)) + "00," + std::to_string(level) + " ";
        }
    }
    return list;
}

}  // namespace styledoc
