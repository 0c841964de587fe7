/*
 * Tests the parsing of an option reference text into sorted option names, help texts and a map
 * from sorted row to help. It also covers the search that gathers every option whose help holds a
 * term, the positions of a term's hits, the colour text helpers and the settings text round trip.
 * Inputs are a small inline text built to reach each parse rule, a generated text of 1500 options,
 * and the real output of mkgmap's --help=options. The real case needs java and the mkgmap jar at
 * the path it names.
 */
#include "quorvel/optionref.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "testutil.h"

using namespace quorvel;

namespace {
// Mixes LF and CRLF line ends, a heading line, a tab inside help, two names that differ only in
// case, and a last line with no line end, so that each parse rule is reached once.
const char* kSmall =
    "Intro text\n"
    "--zeta=N\n"
    "    Zeta help.\n"
    "General options:\n"
    "--Alpha\n"
    "    Alpha help with a TAB\there.\n"
    "--beta#1\r\n"
    "    Beta help, also about alpha.\r\n"
    "--alpha=x\n"
    "    last line without a line end";
}

TEST(OptionRef, CutsOptionsHelpAndHeadingsAndSortsWithoutCase) {
    const OptionRef r = parse_reference(kSmall);
    ASSERT_EQ(r.count(), 4);
    EXPECT_EQ(r.sorted_lines, QStringList({"--Alpha", "--alpha=x", "--beta#1", "--zeta=N"}));
    // list_order gives each sorted row the 1-based file position of its option, which is also its
    // help_texts index, with index 0 kept for the intro text. "--Alpha" is the 2nd option in the
    // file, "--alpha=x" the 4th, "--beta#1" the 3rd and "--zeta=N" the 1st.
    EXPECT_EQ(r.list_order, std::vector<int>({2, 4, 3, 1}));
    // Text before the first option is kept but never listed; the heading belongs to nothing.
    EXPECT_EQ(r.help_texts[0], "Intro text\r\n");
    EXPECT_EQ(r.help_texts[1], "    Zeta help.\r\n");
    // The tab comes back as one space, and each help line ends in CRLF whatever end it had in the
    // input.
    EXPECT_EQ(r.help_texts[2], "    Alpha help with a TAB here.\r\n");
    EXPECT_EQ(r.help_texts[4], "    last line without a line end\r\n");
    // An option line holding "#" still shows its own help.
    EXPECT_EQ(r.option_view(2), "\r\n--beta#1\r\n\r\n    Beta help, also about alpha.\r\n");
    // A row past the last option gives an empty text rather than failing.
    EXPECT_EQ(r.option_view(9), "");
}

TEST(OptionRef, MoreThanAThousandOptionsAreAllKept) {
    QString text;
    // Numbers are padded to four digits so that the case-free text order matches number order,
    // which makes row 1499 "--opt1499".
    for (int i = 0; i < 1500; ++i) text += QString("--opt%1\n  help %1\n").arg(i, 4, 10, QChar('0'));
    const OptionRef r = parse_reference(text);
    ASSERT_EQ(r.count(), 1500);
    EXPECT_EQ(r.sorted_lines.last(), "--opt1499");
    EXPECT_EQ(r.option_view(1499), "\r\n--opt1499\r\n\r\n  help 1499\r\n");
    // Each search entry is a CRLF, three spaces, the option line and one space, then a blank line
    // and the help.
    EXPECT_TRUE(search_text(r, "help 1234").contains("   --opt1234 \r\n"));
}

TEST(OptionRef, SearchListsEveryOptionWhoseHelpHoldsTheTerm) {
    const OptionRef r = parse_reference(kSmall);
    // The match ignores case and entries come in file order. "--alpha=x" is left out because its
    // own help lacks the term, even though its name holds it.
    EXPECT_EQ(search_text(r, "ALPHA"),
              "\r\n   --Alpha \r\n\r\n    Alpha help with a TAB here.\r\n\r\n"
              "\r\n   --beta#1 \r\n\r\n    Beta help, also about alpha.\r\n\r\n");
    // Only in the text before the first option: one entry without a name.
    EXPECT_EQ(search_text(r, "intro"), "\r\n    \r\n\r\nIntro text\r\n\r\n");
    // An empty term lists every option that has help, in file order.
    EXPECT_EQ(search_text(r, "").count("   --"), 4);
    // A term found nowhere gives an empty text, with no entry at all.
    EXPECT_EQ(search_text(r, "absent"), "");
}

TEST(OptionRef, HitsOfShortTermsAreAllFound) {
    struct Case {
        const char* text;
        const char* term;
        std::vector<int> hits;
    } cases[] = {
        {"aaaa", "a", {0, 1, 2, 3}},
        {"abab ab", "AB", {0, 2, 5}},
        {"xxxx", "xx", {0, 2}},
        {"Mkgmap", "", {}},
        {"none", "z", {}},
    };
    // Hits ignore case and do not overlap: "xxxx" with "xx" gives 0 and 2 but not 1, and an empty
    // term gives no hits.
    for (const Case& c : cases) EXPECT_EQ(hit_positions(c.text, c.term), c.hits) << c.text << " / " << c.term;
}

TEST(OptionRef, ColourTexts) {
    // fmat pads on the left with zeros up to six characters and leaves longer text as it is.
    EXPECT_EQ(fmat("FF"), "0000FF");
    EXPECT_EQ(fmat("1234567"), "1234567");
    // rev swaps the first and last two-character pairs.
    EXPECT_EQ(rev("FF0000"), "0000FF");
    EXPECT_EQ(colour_value("FF0000"), 255u);
    // Traced: fmat gives "0FF001", whose pairs are red 0F, green F0 and blue 01. Blue is the high
    // byte, so the value is 0x01F00F, just as "FF0000" gives 255.
    EXPECT_EQ(colour_value("FF001"), 0x01F00Fu);  // red 0x0F, green 0xF0, blue 0x01
    QString typed;
    for (char c : std::string("ff00g1"))
        if (int k = colour_key(c)) typed += QChar(k);
    EXPECT_EQ(typed, "FF001");
    // Backspace passes through unchanged so that editing still works in the colour box.
    EXPECT_EQ(colour_key(8), 8);
    EXPECT_EQ(colour_key(' '), 0);
}

TEST(OptionRef, SettingsTextRoundTrip) {
    Settings s{"/data/options.txt", "00FF00"};
    const QString t = settings_text(s);
    // Settings text is a first marker line, then the path and then the colour, each ended by CRLF.
    EXPECT_EQ(t, QString::fromUtf8("\xC2\xA3)*(\r\n/data/options.txt\r\n00FF00\r\n"));
    Settings back;
    read_settings(t, back);
    EXPECT_EQ(back.options_path, s.options_path);
    EXPECT_EQ(back.highlight_colour, s.highlight_colour);
    Settings partial{"keep", "keep"};
    // A text holding only the first line leaves every field as it was.
    read_settings("marker only", partial);
    EXPECT_EQ(partial.options_path, "keep");
}

TEST(OptionRef, RealMkgmapReferenceListsEveryOptionOnceSorted) {
    QProcess java;
    java.start("java", {"-jar", "/usr/share/mkgmap/mkgmap.jar", "--help=options"});
    ASSERT_TRUE(java.waitForFinished(testutil::kRealProgramMs)) << "gave up waiting for mkgmap --help=options";
    const QString text = QString::fromUtf8(java.readAllStandardOutput());
    ASSERT_GT(text.size(), 10000);
    const QStringList options = text.split('\n').filter(QRegularExpression("^--"));
    const OptionRef r = parse_reference(text);
    // The expected count is the number of lines that begin with "--" in the real output. The set
    // check below proves that no name is stored twice.
    ASSERT_EQ(r.count(), options.size());
    EXPECT_EQ(QSet<QString>(r.sorted_lines.begin(), r.sorted_lines.end()).size(), options.size());
    for (int k = 1; k < r.count(); ++k)
        EXPECT_LE(r.sorted_lines[k - 1].compare(r.sorted_lines[k], Qt::CaseInsensitive), 0);
    const int k = int(r.sorted_lines.indexOf("--family-id=integer"));
    ASSERT_GE(k, 0);
    EXPECT_TRUE(r.option_view(k).contains("identifies a family of products")) << r.option_view(k).toStdString();
}
