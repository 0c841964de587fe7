/*
 * Drives the platform dialog functions through scripted answerers instead of real windows. It
 * checks that each box takes the next queued answer, that a rule callback is asked before the
 * queue, and how Esc and Close map onto a box's buttons. It also checks how a file-backed answerer
 * logs each box, and how Save dialogs add an extension and confirm an overwrite. testutil::Answers
 * supplies the answer lines and keeps a log of every box shown, so each test checks both the
 * returned value and what was asked. Once the lines run out, boxes answer Cancel or an empty path.
 */
#include "platform/dialogs.h"
#include "testutil.h"

#include <gtest/gtest.h>

using testutil::TempDir;

namespace {

// Five answers feed five boxes in order, and answers match without case, so "no" gives vbNo. The
// last three calls run with the list empty, yet each is still logged, so the log ends with 5 + 3 =
// 8 entries.
TEST(ScriptedDialogs, AnswersInOrderAndLogsEveryBox) {
    testutil::Answers a({"Yes", "no", "/tmp/x.osm", "typed", "OK"});
    EXPECT_EQ(platform::msgbox("Continue?", platform::vbYesNoCancel, "T"), platform::vbYes);
    EXPECT_EQ(platform::msgbox("Again?", platform::vbYesNo), platform::vbNo);
    // The filter is built with an explicit length of 10 so its embedded NUL separators survive; a
    // plain C string would stop at the first NUL.
    EXPECT_EQ(platform::open_file_dialog(nullptr, "Open File", "/tmp", "*.osm", std::string("OSM\0*.osm\0", 10)), "/tmp/x.osm");
    // value_or turns an unanswered input box into "-", so getting "typed" shows the box took its
    // answer.
    EXPECT_EQ(platform::inputbox("Name?").value_or("-"), "typed");
    EXPECT_EQ(platform::msgbox("Done"), platform::vbOK);
    // No line left means Cancel.
    EXPECT_EQ(platform::msgbox("More?", platform::vbYesNoCancel), platform::vbCancel);
    EXPECT_FALSE(platform::inputbox("Name?").has_value());
    // With no answer left, a folder dialog gives back an empty path, as an input box gives no
    // value.
    EXPECT_EQ(platform::folder_dialog(nullptr, "Pick", "/"), "");
    ASSERT_EQ(a->log.size(), 8u);
    EXPECT_EQ(a->log[0].title, "T");
    // A box called without a title is logged under the program's default title.
    EXPECT_EQ(a->log[1].title, "Cartoloom");
    // The third box was the file dialog, and its entry records that kind rather than a message
    // box.
    EXPECT_EQ(a->log[2].kind, platform::DialogKind::OpenFile);
}

// The rule sees each box's kind, title and text and may answer it; returning nullopt falls back to
// the queued lines, so only the second box uses up "No".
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
    // Each case gives the buttons, the expected result and the log size: 1 when Esc or Close
    // answered at once, 2 when it was ignored and `then` answered instead.
    const struct {
        int buttons;
        int answer;  // after "Esc" or "Close", then `then`
        size_t asked;
        // Abort/Retry/Ignore has no Yes, so that case overrides this default with "Retry".
        const char* then = "Yes";
    } cases[] = {
        {vbOKOnly, vbOK, 1},           {vbOKCancel, vbCancel, 1}, {vbYesNoCancel, vbCancel, 1},
        {vbRetryCancel, vbCancel, 1}, {vbYesNo, vbYes, 2},       {vbYesNo | vbQuestion, vbYes, 2},
        {vbAbortRetryIgnore, vbRetry, 2, "Retry"},
    };
    for (const char* act : {"Esc", "Close"})
        for (const auto& c : cases) {
            // A fresh Answers for each case, so the log counts only this one box.
            testutil::Answers a({act, c.then});
            EXPECT_EQ(msgbox("Save changes?", c.buttons), c.answer) << act << " " << c.buttons;
            EXPECT_EQ(a->log.size(), c.asked) << act << " " << c.buttons;
        }
    // Esc after a close: the question is still there; no answer left is Cancel.
    testutil::Answers a({"Close", "esc"});
    // A Yes/No box ignores both lines; the third log entry is the look at an empty list, which
    // gives Cancel.
    EXPECT_EQ(msgbox("Apply changes?", vbYesNo), vbCancel);
    EXPECT_EQ(a->log.size(), 3u);
}

// The file answerer takes one answer per line, accepting CRLF as well as LF, and appends each box
// to the answer file's name plus ".log" as title, ": ", text and a newline.
TEST(FileAnswers, TakesLinesAndAppendsTitleAndTextToTheLog) {
    TempDir d;
    std::string answers = d.file("answers.txt");
    testutil::write(answers, "No\r\n/home/u/a b.pbf\n");
    platform::set_answerer(platform::make_file_answerer(answers));
    EXPECT_EQ(platform::msgbox("Application is already running.\r\n\r\nContinue?", platform::vbYesNoCancel), platform::vbNo);
    EXPECT_EQ(platform::open_file_dialog(nullptr, "Open File", "", "", ""), "/home/u/a b.pbf");
    // The file held only two lines, so this box and the next get Cancel but are still logged.
    EXPECT_EQ(platform::msgbox("last"), platform::vbCancel);
    // The fourth argument holds details; the log keeps them below the text after a blank CRLF
    // line, with their own line breaks unchanged.
    EXPECT_EQ(platform::msgbox("with details", platform::vbYesNo, "", "every.img\r\nname.tdb\r\n"), platform::vbCancel);
    platform::set_answerer(nullptr);
    std::string log = testutil::read(answers + ".log");
    EXPECT_NE(log.find("Cartoloom: with details\r\n\r\nevery.img\r\nname.tdb\r\n\n"), std::string::npos)
        << "the log holds a box's details whole: " << log;
    EXPECT_NE(log.find("Cartoloom: Application is already running.\r\n\r\nContinue?\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Open File: "), std::string::npos);
    EXPECT_NE(log.find("Cartoloom: last\n"), std::string::npos);
}

// With no answerer set, a box gives Cancel and a file dialog an empty path instead of waiting for
// input.
TEST(HeadlessDialogs, NeverBlockWithoutAnAnswerer) {
    platform::set_answerer(nullptr);
    EXPECT_EQ(platform::msgbox("nobody answers", platform::vbYesNo), platform::vbCancel);
    EXPECT_EQ(platform::save_file_dialog(nullptr, "Save", "", "", ""), "");
}

// A Save dialog adds its extension to the chosen name, then asks before an
// existing file is replaced, once, about the file that is written; anything
// but Yes gives no path. The question is answered as any box.
TEST(SaveDialogs, AnExistingFileIsConfirmedWithItsAddedExtension) {
    using namespace platform;
    TempDir d;
    testutil::write(d.file("a.pdf"), "old");
    testutil::write(d.file("notes.pdf.txt"), "old");
    // Builds the exact confirmation text expected for a file in the temp folder, so the question
    // logged second can be compared whole.
    const auto overwrite = [&](const std::string& name) { return "File exists:" + d.file(name) + "\r\n\r\nOverwrite?"; };
    // The first answer of each case is the typed file name; a second answer, where given, answers
    // the overwrite question.
    const struct {
        const char* what;
        std::string ext;
        bool anywhere;
        std::vector<std::string> answers;
        std::string path;      // the path given back
        std::string question;  // the question asked, "" for none
        int buttons = vbYesNo;
    } cases[] = {
        {"a new name gets its extension", ".pdf", false, {d.file("x")}, d.file("x.pdf"), ""},
        {"the typed name of an existing file, No", ".pdf", false, {d.file("a"), "No"}, "", overwrite("a.pdf")},
        {"the typed name of an existing file, Yes", ".pdf", false, {d.file("a"), "Yes"}, d.file("a.pdf"), overwrite("a.pdf")},
        {"its name in other letter case: the existing file", ".pdf", false, {d.file("A.PDF"), "yes"}, d.file("a.pdf"),
         overwrite("a.pdf")},
        {"no answer left is Cancel", ".pdf", false, {d.file("a.pdf")}, "", overwrite("a.pdf")},
        {"Cancel of Yes/No/Cancel", ".pdf", false, {d.file("a.pdf"), "Cancel"}, "", overwrite("a.pdf"), vbYesNoCancel},
        {"the extension inside the name is enough where it may stand anywhere", ".pdf", true, {d.file("notes.pdf.txt"), "No"},
         "", overwrite("notes.pdf.txt")},
        {"the extension must end the name", ".pdf", false, {d.file("notes.pdf.txt")}, d.file("notes.pdf.txt.pdf"), ""},
        {"no extension to add", "", true, {d.file("a.pdf"), "Yes"}, d.file("a.pdf"), overwrite("a.pdf")},
        {"blanks around the name are cut", ".pdf", false, {"  " + d.file("a") + " ", "Yes"}, d.file("a.pdf"),
         overwrite("a.pdf")},
        {"cancelled", ".pdf", false, {""}, "", ""},
    };
    // For example, the blanks case feeds "  <dir>/a ", which is trimmed to <dir>/a and gets .pdf
    // to become the existing a.pdf. That raises the question, and Yes returns <dir>/a.pdf.
    for (const auto& c : cases) {
        testutil::Answers a(c.answers);
        // SaveTarget carries the extension to add, whether it may stand anywhere in the name, and
        // the buttons of the overwrite question.
        SaveTarget target;
        target.ext = c.ext;
        target.anywhere = c.anywhere;
        target.buttons = c.buttons;
        EXPECT_EQ(save_file_dialog(nullptr, "Save File", d.path(), "", file_filter("PDF files", "*.pdf"), target), c.path)
            << c.what;
        ASSERT_FALSE(a->log.empty()) << c.what;
        EXPECT_EQ(a->log[0].kind, DialogKind::SaveFile) << c.what;
        // The log holds the save dialog alone, or the dialog and exactly one overwrite question.
        EXPECT_EQ(a->log.size(), c.question.empty() ? 1u : 2u) << c.what << ": " << a->all_texts();
        if (!c.question.empty() && a->log.size() > 1) {
            EXPECT_EQ(a->log[1].text, c.question) << c.what;
        }
        // a.pdf exists through every case, and its unchanged content shows the dialog only chooses
        // a path.
        EXPECT_EQ(testutil::read(d.file("a.pdf")), "old") << c.what << ": the dialog writes nothing";
    }
    // A window's own wording; the answers of CARTOLOOM_ANSWERS answer it too.
    const std::string answers = d.file("answers.txt");
    // The two save dialogs below take these lines in turn: a name then No for the first, a name
    // then Yes for the second.
    testutil::write(answers, d.file("a") + "\nNo\n" + d.file("a") + "\nYes\n");
    set_answerer(make_file_answerer(answers));
    SaveTarget target;
    target.ext = ".pdf";
    // A custom question callback replaces the default wording and receives the full path after the
    // extension is added.
    target.question = [](const std::string& path) { return "Replace " + path + "?"; };
    EXPECT_EQ(save_file_dialog(nullptr, "Print Report to PDF", "", "report.pdf", "", target), "");
    EXPECT_EQ(save_file_dialog(nullptr, "Print Report to PDF", "", "report.pdf", "", target), d.file("a.pdf"));
    set_answerer(nullptr);
    const std::string question = "Cartoloom: Replace " + d.file("a.pdf") + "?\n";
    const std::string log = testutil::read(answers + ".log");
    // The dialog is logged with its default name as text, and the question under the default
    // title; comparing the whole log shows nothing else was written.
    EXPECT_EQ(log, "Print Report to PDF: report.pdf\n" + question + "Print Report to PDF: report.pdf\n" + question);
}

// A Windows filter is description and pattern pairs split by NUL. The Qt form puts the patterns,
// with semicolons turned into blanks, in parentheses in place of the description's own, and joins
// the pairs with ";;".
TEST(Filters, WindowsFilterBecomesQtFilter) {
    // The length 38 counts every embedded NUL, including the last one.
    std::string f("OSM files (*.osm)\0*.osm;*.pbf\0All\0*.*\0", 38);
    EXPECT_EQ(platform::qt_filter(f), "OSM files (*.osm *.pbf);;All (*.*)");
}

}  // namespace
