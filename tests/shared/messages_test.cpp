/*
 * Tests Module1::msg, which looks up a message by number. It gives the built-in English text,
 * unless g::language_file names an existing file and g::lang_msgs holds a non-empty text for that
 * number. Numbers without a text, and numbers out of range, give "". A lookup also clears the busy
 * pointer.
 */
#include "shared/globals.h"
#include "shared/module1.h"
#include "testutil.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

struct MsgCase {
    int number;
    const char* text;
};

class BuiltinMessages : public ::testing::TestWithParam<MsgCase> {};

TEST_P(BuiltinMessages, GivesTheTextExactlyAsStored) {
    // With no language file set, only the built-in texts are used.
    g::language_file.clear();
    EXPECT_EQ(Module1::msg(GetParam().number), GetParam().text);
}

// Texts are compared byte for byte, blanks included. Messages 46 and 137 share one text.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, BuiltinMessages,
    ::testing::Values(MsgCase{126, "Application is already running."},
                      MsgCase{31, "An update is available: "},            // trailing blank
                      MsgCase{81, "Caution:  Your script is not checked for "},  // double blank
                      MsgCase{9, "Unknow type"},                           // misspelt as stored
                      MsgCase{46, "Please locate mkgmap.jar in Settings"},
                      MsgCase{137, "Please locate mkgmap.jar in Settings"},
                      MsgCase{244, "Existing Clipped Contours"},
                      MsgCase{0, ""}, MsgCase{19, ""}, MsgCase{110, ""},  // numbers without a text
                      MsgCase{245, ""}, MsgCase{250, ""}, MsgCase{-1, ""}, MsgCase{9999, ""}));

TEST(MessageCatalogue, LanguageFileTextsWinButNeverHideEnglish) {
    testutil::TempDir d;
    std::string lang = d.file("test.zlf");
    testutil::write(lang, "x");
    // g::lang_msgs is global, so it is emptied before and after the test to leave no translations
    // behind.
    g::lang_msgs.fill("");
    g::lang_msgs[126] = "Läuft schon.";
    g::lang_msgs[247] = "Extra";
    // The blanks around the path must not stop the file from being found.
    g::language_file = "  " + lang + " ";
    EXPECT_EQ(Module1::msg(126), "Läuft schon.");
    EXPECT_EQ(g::language_file, lang) << "the lookup trims the variable in place";
    EXPECT_EQ(Module1::msg(20), "Please select.") << "an empty translation falls back to English";
    EXPECT_EQ(Module1::msg(247), "Extra");
    // 300 is beyond the 251 entries of g::lang_msgs, so it gives "".
    EXPECT_EQ(Module1::msg(300), "");

    // The file vanishes: built-in texts again, translations kept for later.
    QFile::remove(QString::fromStdString(lang));
    EXPECT_EQ(Module1::msg(126), "Application is already running.");
    // With the file gone, 247 has no built-in text to fall back on, so it gives "".
    EXPECT_EQ(Module1::msg(247), "");
    testutil::write(lang, "x");
    // Writing the file again brings the translation back, so the file's existence is checked on
    // each lookup.
    EXPECT_EQ(Module1::msg(126), "Läuft schon.");

    g::language_file.clear();
    EXPECT_EQ(Module1::msg(247), "");
    g::lang_msgs.fill("");
}

TEST(MessageCatalogue, LookupResetsTheBusyPointer) {
    Module1::busy_cursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    // Any message lookup removes the override cursor that busy_cursor set.
    Module1::msg(1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
