// Language files: their normalised text, sections, line values and messages.
#include <gtest/gtest.h>

#include <random>

#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/languages.h"
#include "shared/module1.h"
#include "testutil.h"

namespace {

std::string crlf(const std::string& lf) { return str::replace_all(lf, "\n", "\r\n"); }

std::vector<std::string> values(const std::string& text, const std::string& tag) {
    std::vector<std::string> v;
    for (const std::string& line : lang::section(text, tag)) v.push_back(lang::line_value(line));
    return v;
}

const char* const kFile =
    "mlanguage=Deutsch\n"
    "<language>\n"
    "<commands>\n1:Schliessen\n2:Anwenden\n\n3:Abbrechen #comment\n</commands>\n"
    "<menus>x\nmfil:Datei\nNo colon here\n#3 comment line\nmf(6):Stil --sichern\n# keeps -- whole\nlast</menus>\n"
    "<messages>\n"
    " 12 : Zwoelf #note\n"
    "300:too big\n"
    "abc:letters\n"
    "111:Sichern -->Datei\n"
    "2.5:halves to even\n"
    "7:sieben: mit Doppelpunkt\n";

TEST(LanguageFile, LineEndsDoNotChangeWhatIsRead) {
    const std::string lf = lang::normalise(kFile), cr = lang::normalise(crlf(kFile));
    EXPECT_EQ(lf, cr);
    EXPECT_EQ(lf.find('\r'), std::string::npos);
    EXPECT_EQ(lang::menu_name(cr), "Deutsch");
}

TEST(LanguageFile, PositionsFollowTheNormalisedLines) {
    const std::string text = lang::from_language_tag(lang::normalise(kFile));
    // The empty line does not count: "3:" takes position 3; "#" is cut.
    EXPECT_EQ(values(text, "commands"), (std::vector<std::string>{"", "Schliessen", "Anwenden", "Abbrechen ", ""}));
    // Line 0 is the rest of the tag's line; " --" starts a line of its own; a
    // "#" line keeps its "--" and its position with an empty value; the text
    // before the closing tag is the last line.
    EXPECT_EQ(values(text, "menus"), (std::vector<std::string>{"x", "Datei", "No colon here", "", "Stil",
                                                                "--sichern", "", "last"}));
    EXPECT_TRUE(lang::section(text, "labels").empty());
    EXPECT_TRUE(lang::section("<labels>\nno end", "labels").empty());
}

TEST(LanguageFile, MessagesByNumberAndTheEarlierTextsStay) {
    std::array<std::string, 251> msgs;
    msgs[5] = "from an earlier file";
    lang::read_messages(lang::normalise(crlf(kFile)), msgs);
    EXPECT_EQ(msgs[12], " Zwoelf ");
    EXPECT_EQ(msgs[111], "Sichern");  // "-->" starts a line without a number
    EXPECT_EQ(msgs[2], "halves to even");
    EXPECT_EQ(msgs[7], "sieben: mit Doppelpunkt");
    EXPECT_EQ(msgs[5], "from an earlier file");
    for (size_t n : {0, 3, 250}) EXPECT_EQ(msgs[n], "") << n;
}

TEST(LanguageFile, WindowsCodePageBytesAreReadAsSuch) {
    EXPECT_EQ(lang::normalise("<menus>\nmfil:Fen\xEAtre\n</menus>"), "<menus>\nmfil:Fen\xC3\xAAtre\n</menus>\n");
    EXPECT_EQ(lang::normalise("mfil:Fen\xC3\xAAtre"), "mfil:Fen\xC3\xAAtre\n");
    // Curly quotes, "\x8A", "\x9A" and the euro sign: letters of Windows-1252, not control characters.
    EXPECT_EQ(lang::normalise("mfil:\x93\x8Akoda \x9Akola\x94 5\x80"),
              "mfil:\xE2\x80\x9C\xC5\xA0koda \xC5\xA1kola\xE2\x80\x9D 5\xE2\x82\xAC\n");  // “Škoda škola” 5€
}

TEST(LanguageFile, LoadingSetsTheLanguageState) {
    testutil::TempDir d;
    g::lang_words[7] = "Output Directory";
    EXPECT_FALSE(Module1::load_language(d.file("missing.zlf")));
    EXPECT_TRUE(g::language_text.empty());
    ASSERT_TRUE(testutil::write(d.file("de.zlf"), std::string("before\n") + kFile +
                                                      "<settings>\na\nb\nc\nd\nSeite: Erweitert</settings>"));
    ASSERT_TRUE(Module1::load_language(d.file("de.zlf")));
    EXPECT_EQ(g::language_text.rfind("<language>", 0), 0u);
    EXPECT_EQ(g::lang_words[1], "Schliessen");
    EXPECT_EQ(g::lang_words[7], "Output Directory");  // a line the section does not reach
    EXPECT_EQ(g::settings_texts[4], " Erweitert");
    EXPECT_EQ(g::lang_msgs[12], " Zwoelf ");
}

// Truncated and random files never read past their data nor stop the reader.
TEST(LanguageFile, TruncatedAndRandomTextsAreReadSafely) {
    const std::string whole = crlf(kFile);
    std::mt19937 rng(17);
    std::vector<std::string> inputs;
    for (size_t n = 0; n <= whole.size(); ++n) inputs.push_back(whole.substr(0, n));
    const std::string alphabet = "<>/:#-\r\n 0123456789.menuslabel\xFF\xC3";
    for (int i = 0; i < 300; ++i) {
        std::string s(rng() % 200, ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        inputs.push_back(s);
    }
    for (const std::string& in : inputs) {
        const std::string text = lang::normalise(in);
        std::array<std::string, 251> msgs;
        lang::read_messages(text, msgs);
        for (const char* tag : {"commands", "settings", "menus", "tooltiptxt", "labels"})
            for (const std::string& line : lang::section(lang::from_language_tag(text), tag))
                EXPECT_LE(lang::line_value(line).size(), text.size());
        EXPECT_LE(lang::menu_name(text).size(), text.size());
    }
}

}  // namespace
