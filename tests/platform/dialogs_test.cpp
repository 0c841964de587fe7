#include "platform/dialogs.h"
#include "testutil.h"

#include <gtest/gtest.h>

using testutil::TempDir;

namespace {

TEST(ScriptedDialogs, AnswersInOrderAndLogsEveryBox) {
    testutil::Answers a({"Yes", "no", "/tmp/x.osm", "typed", "OK"});
    EXPECT_EQ(platform::msgbox("Continue?", platform::vbYesNoCancel, "T"), platform::vbYes);
    EXPECT_EQ(platform::msgbox("Again?", platform::vbYesNo), platform::vbNo);
    EXPECT_EQ(platform::open_file_dialog(nullptr, "Open File", "/tmp", "*.osm", std::string("OSM\0*.osm\0", 10)), "/tmp/x.osm");
    EXPECT_EQ(platform::inputbox("Name?").value_or("-"), "typed");
    EXPECT_EQ(platform::msgbox("Done"), platform::vbOK);
    // No line left means Cancel.
    EXPECT_EQ(platform::msgbox("More?", platform::vbYesNoCancel), platform::vbCancel);
    EXPECT_FALSE(platform::inputbox("Name?").has_value());
    EXPECT_EQ(platform::folder_dialog(nullptr, "Pick", "/"), "");
    ASSERT_EQ(a->log.size(), 8u);
    EXPECT_EQ(a->log[0].title, "T");
    EXPECT_EQ(a->log[1].title, "Cartoloom");
    EXPECT_EQ(a->log[2].kind, platform::DialogKind::OpenFile);
}

TEST(ScriptedDialogs, RuleIsAskedFirst) {
    testutil::Answers a({"No"});
    a->rule = [](platform::DialogKind, const std::string&, const std::string& text) -> std::optional<std::string> {
        if (text.find("Overwrite") != std::string::npos) return "Yes";
        return std::nullopt;
    };
    EXPECT_EQ(platform::msgbox("File exists. Overwrite?", platform::vbYesNo), platform::vbYes);
    EXPECT_EQ(platform::msgbox("Other?", platform::vbYesNo), platform::vbNo);
}

// "Esc" presses Esc on the real box and "Close" sends it the close request of
// the title bar's close or Alt+F4. A box with Cancel takes either as Cancel, a
// lone OK as OK; a question without Cancel ignores both and waits for the next
// answer.
TEST(ScriptedDialogs, EscAndCloseAnswerOnlyWhereABoxHasCancel) {
    using namespace platform;
    const struct {
        int buttons;
        int answer;  // after "Esc" or "Close", then `then`
        size_t asked;
        const char* then = "Yes";
    } cases[] = {
        {vbOKOnly, vbOK, 1},           {vbOKCancel, vbCancel, 1}, {vbYesNoCancel, vbCancel, 1},
        {vbRetryCancel, vbCancel, 1}, {vbYesNo, vbYes, 2},       {vbYesNo | vbQuestion, vbYes, 2},
        {vbAbortRetryIgnore, vbRetry, 2, "Retry"},
    };
    for (const char* act : {"Esc", "Close"})
        for (const auto& c : cases) {
            testutil::Answers a({act, c.then});
            EXPECT_EQ(msgbox("Save changes?", c.buttons), c.answer) << act << " " << c.buttons;
            EXPECT_EQ(a->log.size(), c.asked) << act << " " << c.buttons;
        }
    // Esc after a close: the question is still there; no answer left is Cancel.
    testutil::Answers a({"Close", "esc"});
    EXPECT_EQ(msgbox("Apply changes?", vbYesNo), vbCancel);
    EXPECT_EQ(a->log.size(), 3u);
}

TEST(FileAnswers, TakesLinesAndAppendsTitleAndTextToTheLog) {
    TempDir d;
    std::string answers = d.file("answers.txt");
    testutil::write(answers, "No\r\n/home/u/a b.pbf\n");
    platform::set_answerer(platform::make_file_answerer(answers));
    EXPECT_EQ(platform::msgbox("Application is already running.\r\n\r\nContinue?", platform::vbYesNoCancel), platform::vbNo);
    EXPECT_EQ(platform::open_file_dialog(nullptr, "Open File", "", "", ""), "/home/u/a b.pbf");
    EXPECT_EQ(platform::msgbox("last"), platform::vbCancel);
    EXPECT_EQ(platform::msgbox("with details", platform::vbYesNo, "", "every.img\r\nname.tdb\r\n"), platform::vbCancel);
    platform::set_answerer(nullptr);
    std::string log = testutil::read(answers + ".log");
    EXPECT_NE(log.find("Cartoloom: with details\r\n\r\nevery.img\r\nname.tdb\r\n\n"), std::string::npos)
        << "the log holds a box's details whole: " << log;
    EXPECT_NE(log.find("Cartoloom: Application is already running.\r\n\r\nContinue?\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Open File: "), std::string::npos);
    EXPECT_NE(log.find("Cartoloom: last\n"), std::string::npos);
}

TEST(HeadlessDialogs, NeverBlockWithoutAnAnswerer) {
    platform::set_answerer(nullptr);
    EXPECT_EQ(platform::msgbox("nobody answers", platform::vbYesNo), platform::vbCancel);
    EXPECT_EQ(platform::save_file_dialog(nullptr, "Save", "", "", ""), "");
}

TEST(Filters, WindowsFilterBecomesQtFilter) {
    std::string f("OSM files (*.osm)\0*.osm;*.pbf\0All\0*.*\0", 38);
    EXPECT_EQ(platform::qt_filter(f), "OSM files (*.osm *.pbf);;All (*.*)");
}

}  // namespace
