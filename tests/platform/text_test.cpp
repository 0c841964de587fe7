// Text as characters: UTF-8 checks, counting and cutting by characters, the
// code pages of names and the reading of outside text in its own encoding.
#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "platform/strutil.h"
#include "platform/textcodec.h"
#include "testutil.h"

namespace {

TEST(Text, ValidUtf8RefusesEveryMalformedSequence) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {{"", true},
                 {"plain", true},
                 {"Lima Per\xC3\xBA \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", true},  // Lima Perú Αθήνα
                 {"\xF0\x9F\x97\xBA", true},                                            // a four-byte character
                 {"\xC9lys\xE9" "e", false},                                            // Latin-1 bytes
                 {"Per\xC3", false},                                                    // cut inside a character
                 {"\xC0\x80", false},                                                   // overlong
                 {"\xED\xA0\x80", false},                                               // a surrogate
                 {"\xF4\x90\x80\x80", false},                                           // above U+10FFFF
                 {"\xBA", false}};                                                      // a lone continuation
    for (const auto& c : cases) EXPECT_EQ(str::valid_utf8(c.bytes), c.valid) << c.bytes;

    // The same check piece by piece, with every cut a piece can make.
    for (const auto& c : cases)
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            str::Utf8Check check;
            check.feed(c.bytes.data(), cut);
            check.feed(c.bytes.data() + cut, c.bytes.size() - cut);
            EXPECT_EQ(check.valid(), c.valid) << c.bytes << " cut at " << cut;
        }
}

TEST(Text, CountAndCutByCharacters) {
    const struct {
        std::string text;
        size_t count;
        std::string first8;
    } cases[] = {
        {"T\xC3\xBCnel \xC3\x91 x", 9, "T\xC3\xBCnel \xC3\x91 "},  // Tünel Ñ x
        {"\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82", 4, "\xCE\x9F\xCE\xB4\xCF\x8C\xCF\x82"},  // Οδός
        {"abcdefghijk", 11, "abcdefgh"},
        {"a\xFA\xFA", 3, "a\xFA\xFA"},  // stray bytes count one each
        {"", 0, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(str::char_count(c.text), c.count) << c.text;
        EXPECT_EQ(str::left_chars(c.text, 8), c.first8) << c.text;
    }
}

TEST(Text, OnlyAStrayByteIsReplaced) {
    const struct {
        std::string in, out;
    } cases[] = {{"Estilo \xC3\x91" "and\xC3\xBA", "Estilo \xC3\x91" "and\xC3\xBA"},  // "ú" is C3 BA
                 {"\xC3\xBA\xCF\x8D", "\xC3\xBA\xCF\x8D"},                          // ύ ends in no FA either
                 {"a\xFA" "b", "a b"},
                 {"\xFA\xC3\xBA\xFA", " \xC3\xBA "}};
    for (const auto& c : cases) EXPECT_EQ(str::replace_stray_byte(c.in, 0xFA, " "), c.out) << c.in;
}

TEST(Text, AsciiIsEveryByteBelow0x80) {
    const struct {
        std::string text;
        bool ascii;
    } cases[] = {{"", true}, {"Label=Main St\t~\x7F", true}, {"\xC3\x9Cnter", false}, {"Stra\xDF" "e", false}};
    for (const auto& c : cases) EXPECT_EQ(str::is_ascii(c.text), c.ascii) << c.text;
}

TEST(Text, LowerCaseOutsideAsciiKnowsTurkishAndTheFinalSigma) {
    const struct {
        const char* in;
        const char* lower;
    } cases[] = {{"\xC3\x9Cnter", "\xC3\xBCnter"},                                   // Ünter
                 {"STRA\xC3\x9F" "E", "stra\xC3\x9F" "e"},                          // STRAßE
                 {"\xC5\x81\xC3\x93\x44\xC5\xB9", "\xC5\x82\xC3\xB3\x64\xC5\xBA"},  // ŁÓDŹ
                 {"\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90",
                  "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},              // МОСКВА
                 {"AB\xFF\xC3", "ab\xFF\xC3"},                                      // no UTF-8: bytes kept
                 {"\xC4\xB0STANBUL", "istanbul"},                                         // İSTANBUL
                 {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // ΟΔΟΣ -> οδος
                 {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91\xCE\xA3 X",
                  "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1\xCF\x82 x"},                   // ΣΟΦΙΑΣ X -> σοφιας x
                 {"\xCE\xA3", "\xCF\x83"}};                                                // Σ alone stays σ
    for (const auto& c : cases) EXPECT_EQ(str::lower_text(c.in), c.lower) << c.in;
}

TEST(Text, WindowsCodePagesTakeComposedLettersAndVietnameseMarks) {
    // Bytes as Microsoft's tables give them.
    const struct {
        const char* utf8;
        int codepage;
        bool fits;
        const char* bytes;
    } cases[] = {{"Cafe\xCC\x81 Zoe\xCC\x88", 1252, true, "Caf\xE9 Zo\xEB"},       // NFD Café Zoë
                 {"Mu\xCC\x88ller Stra\xC3\x9F" "e", 1252, true, "M\xFCller Stra\xDF" "e"},
                 {"H\xC3\xA0 N\xE1\xBB\x99i", 1258, true, "\x48\xE0\x20\x4E\xF4\xF2\x69"},  // Hà Nội
                 {"Vi\xE1\xBB\x87t", 1258, true, "Vi\xEA\xF2t"},                        // Việt: ê + dot below
                 {"Ph\xE1\xBB\x9F", 1258, true, "Ph\xF5\xD2"},                          // Phở: ơ + hook above
                 {"Caf\xC3\xA9", 1258, true, "Caf\xE9"},                                // é held whole
                 {"H\xC3\xA0 N\xE1\xBB\x99i", 1252, false, ""},
                 {"Nguy\xE1\xBB\x85n", 1252, false, ""},
                 {"Stra\xC3\x9F" "e", 1252, true, "Stra\xDF" "e"},
                 {"Caf\xC3\xA9 Zo\xC3\xAB", 1252, true, "Caf\xE9 Zo\xEB"},
                 {"\xC5\x81\xC3\xB3\x64\xC5\xBA", 1250, true, "\xA3\xF3\x64\x9F"},
                 {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", 1251, true, "\xCC\xEE\xF1\xEA\xE2\xE0"},
                 {"\xC5\x81\xC3\xB3\x64\xC5\xBA", 1251, false, ""},
                 {"\xD0\x9C", 1252, false, ""},
                 {"ab\xFF", 1252, false, ""},  // no UTF-8
                 {"plain", 65001, false, ""}};
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(str::to_codepage(c.utf8, c.codepage, out), c.fits) << c.utf8 << " " << c.codepage;
        if (c.fits) {
            EXPECT_EQ(out, c.bytes) << c.utf8;
        }
    }
}

TEST(Text, OutsideTextIsReadInItsOwnEncoding) {
    const std::string elysee = "\xC3\x89lys\xC3\xA9" "e Stra\xC3\x9F" "e";  // Élysée Straße
    const std::string moskva = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";
    const auto utf16 = [](const std::string& utf8, bool little) {
        const std::u16string u = QString::fromStdString(utf8).toStdU16String();
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : u) {
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            out += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        return out;
    };
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"<name>" + elysee + "</name>", "<name>" + elysee + "</name>"},
        {"<name>\xC9lys\xE9" "e Stra\xDF" "e</name>", "<name>" + elysee + "</name>"},  // Latin-1, undeclared
        // Windows-1252, undeclared: euro sign, en dash and curly quotes as Microsoft's table gives them
        {"<n>5 \x80 \x96 \x93" "Caf\xE9\x94 \x91x\x92</n>",
         "<n>5 \xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9C" "Caf\xC3\xA9\xE2\x80\x9D \xE2\x80\x98x\xE2\x80\x99</n>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>\xC9lys\xE9" "e</n>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><n>\xC3\x89lys\xC3\xA9" "e</n>"},
        {"<?xml version='1.0' encoding='windows-1251'?><n>\xCC\xEE\xF1\xEA\xE2\xE0</n>",
         "<?xml version='1.0' encoding='windows-1251'?><n>" + moskva + "</n>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><n>\xC9</n>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><n>\xC3\x89</n>"},  // declared wrongly: Windows-1252
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><n>\x80\x96</n>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><n>\xE2\x82\xAC\xE2\x80\x93</n>"},
        {"<?xml version=\"1.0\" encoding=\"x-no-such-page\"?><n>\x80</n>",  // unknown: Windows-1252
         "<?xml version=\"1.0\" encoding=\"x-no-such-page\"?><n>\xE2\x82\xAC</n>"},
        {"\xEF\xBB\xBF<n>" + moskva + "</n>", "<n>" + moskva + "</n>"},
        {utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><n>" + moskva + "</n>", true),
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?><n>" + moskva + "</n>"},
        {utf16("<n>" + elysee + "</n>", false), "<n>" + elysee + "</n>"},
        {"<n>Cafe\xCC\x81</n>", "<n>Caf\xC3\xA9</n>"}};  // composed
    for (const auto& c : cases) {
        EXPECT_EQ(str::decode_text(c.bytes), c.text) << c.bytes;
        // Piece by piece, cut anywhere, gives the same text.
        size_t bom = 0;
        const std::string name = str::named_encoding(c.bytes, bom);
        for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            str::TextDecoder dec(name, str::valid_utf8(c.bytes), bom);
            std::string out = dec.feed(c.bytes.data(), cut);
            out += dec.feed(c.bytes.data() + cut, c.bytes.size() - cut);
            out += dec.finish();
            EXPECT_EQ(out, c.text) << c.bytes << " cut at " << cut;
        }
    }
}

// Names, extensions and keywords compare by ASCII case: A-Z and a-z alone fold,
// every other byte stays, so UTF-8 stays whole, whatever the C library's locale.
void names_compare_by_ascii_case() {
    const struct {
        std::string name, lower, upper;
    } folds[] = {
        {"TRIP2.IMG", "trip2.img", "TRIP2.IMG"},
        {"X_License.txt", "x_license.txt", "X_LICENSE.TXT"},
        {"\xC4\xB0STANBUL.IMG", "\xC4\xB0stanbul.img", "\xC4\xB0STANBUL.IMG"},        // İSTANBUL.IMG
        {"\xC4\xB1sparta.nsi", "\xC4\xB1sparta.nsi", "\xC4\xB1SPARTA.NSI"},           // ısparta.nsi
        {"\xC3\x9Cnter \xD0\x9C.Img", "\xC3\x9Cnter \xD0\x9C.img", "\xC3\x9CNTER \xD0\x9C.IMG"},  // Ünter М
        {"ab\xFF\xC9I", "ab\xFF\xC9i", "AB\xFF\xC9I"}};                                 // stray bytes stay
    for (const auto& f : folds) {
        EXPECT_EQ(str::lower(f.name), f.lower) << f.name;
        EXPECT_EQ(str::upper(f.name), f.upper) << f.name;
    }
    const struct {
        std::string a, b;
        bool same;       // iequals
        bool contained;  // icontains(a, b)
        bool matched;    // wildcard_match(b, a): b as a file-list pattern
    } pairs[] = {
        {"TRIP2.IMG", "trip2.img", true, true, true},
        {"NOTES.NSI", "*.nsi", false, false, true},
        {"X_LICENSE.TXT", "*_license.txt", false, false, true},
        {"Family Trip_LICENSE.TXT", "_license.txt", false, true, false},
        {"openjdk version \"17\" BUILD 17+35", "build", false, true, false},
        {"MKGMAP.JAR", "mkgmap.jar", true, true, true},
        {"TRIP.\xC4\xB0MG", "*.img", false, false, false},    // İ is no I
        {"trip.\xC4\xB1mg", "*.IMG", false, false, false},    // nor is ı
        {"\xC3\x9CNTER.IMG", "\xC3\xBCnter.img", false, false, false},  // Ü folds no more
        {"\xC4\xB0zmir \xC3\x9C", "\xC4\xB0ZMIR \xC3\x9C", true, true, true}};
    for (const auto& p : pairs) {
        EXPECT_EQ(str::iequals(p.a, p.b), p.same) << p.a << " " << p.b;
        EXPECT_EQ(str::icontains(p.a, p.b), p.contained) << p.a << " " << p.b;
        EXPECT_EQ(platform::wildcard_match(p.b, p.a), p.matched) << p.b << " " << p.a;
    }
    // Lower case for text: every letter, ASCII by the same rule.
    EXPECT_EQ(str::lower_text("D\xC4\xB0YARBAKIR"), "diyarbakir");  // DİYARBAKIR
    // A path of another case reaches the file that is there.
    testutil::TempDir d;
    ASSERT_TRUE(testutil::write(d.file("Trips/TRIP2.IMG"), "map"));
    EXPECT_EQ(platform::resolve(d.file("trips/trip2.img")), d.file("Trips/TRIP2.IMG"));
    EXPECT_TRUE(platform::is_file(d.file("TRIPS/Trip2.img")));
}

TEST(Text, NamesCompareByAsciiCase) { names_compare_by_ascii_case(); }

TEST(Text, NamesCompareByAsciiCaseUnderTurkishCaseRules) {
    TURKISH_CASE_RULES(turkish);
    names_compare_by_ascii_case();
}

}  // namespace
