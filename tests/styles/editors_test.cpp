/*
 * Tests the style panel buttons that launch outside programs: the TYP editor, the style editor,
 * other tools, the Style Doctor and the echo-tags program. Some tests turn off shell recording and
 * start a real recorder script, which writes its argument count and then each argument to a file.
 * Others keep recording and inspect started() to see what would have run. Messages are read from
 * the boxes recorded by the scripted answers, and a missing setting is expected to open the
 * settings window.
 */
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "stylefixture.h"
#include "doctor/doctor_calls.h"

namespace {

class Editors : public stylestest::StyleTest {
protected:
    std::vector<std::string> boxes() const {
        std::vector<std::string> v;
        for (const auto& e : answers.a->log) v.push_back(e.text);
        return v;
    }
    // Waits until the recorder wrote its argument count and that many lines.
    std::string recorded(const std::string& out) {
        const bool complete = QTest::qWaitFor(
            [&] {
                const std::vector<std::string> l = str_lines(testutil::read(out));
                // Example: "1\n/p/x.typ\n" gives the lines "1" and "/p/x.typ", so the size is 2 =
                // 1 + 1 and the recording is complete.
                return !l.empty() && l.size() == 1 + static_cast<size_t>(std::atoi(l[0].c_str()));
            },
            10000);
        EXPECT_TRUE(complete) << "the recorder did not finish";
        return testutil::read(out);
    }
    static std::vector<std::string> str_lines(const std::string& s) {
        std::vector<std::string> v;
        // Only text ended by '\n' becomes a line, so a last line still being written is not
        // counted.
        for (size_t a = 0, b; (b = s.find('\n', a)) != std::string::npos; a = b + 1) v.push_back(s.substr(a, b - a));
        return v;
    }
};

TEST_F(Editors, TheTypEditorGetsTheCurrentTypAsOneArgument) {
    // A real TYP file in a folder whose name holds a blank, listed as spelt
    // otherwise than on disk.
    const std::string typ = stylestest::compile_typ(tmp.file("my maps"), "city map", 4300);
    ASSERT_FALSE(typ.empty());
    const std::string script = tmp.file("tools/wdl/wdl5.exe");
    const std::string out = tmp.file("args.txt");
    ASSERT_TRUE(stylestest::write_recorder(script, out));
    // A path ending in "5.exe" is rewritten to the "wdl5.exe" beside it, and the test expects the
    // rewritten path to be kept.
    g::typeditor_path = tmp.file("tools/wdl/5.exe");  // an old setting: repaired on use
    platform::shell::record(false);  // start it for real

    f1 w;
    w.show();
    // The entry's spelling differs from the file on disk, yet the recorder expects the path
    // compile_typ returned.
    w.stylepanel.combo5ad(tmp.file("my maps/City Map.TYP"));
    // The frame is set to Panel beforehand, so the check after the click shows that launching
    // resets it.
    w.Picture5[1]->setFrameShape(QFrame::Panel);
    QTest::mouseClick(w.Image3[1], Qt::RightButton);  // any button starts the tool
    EXPECT_EQ(recorded(out), "1\n" + typ + "\n");
    EXPECT_TRUE(boxes().empty()) << answers.a->all_texts();
    EXPECT_EQ(g::typeditor_path, script) << "the repaired path is kept for the settings";
    EXPECT_EQ(w.Picture5[1]->frameShape(), QFrame::NoFrame);
}

TEST_F(Editors, TheTypEditorWarnsAndStillStarts) {
    const std::string out = tmp.file("args.txt");
    g::typeditor_path = tmp.file("tools/typedit");
    ASSERT_TRUE(stylestest::write_recorder(g::typeditor_path, out));
    platform::shell::record(false);
    f1 w;
    // No TYP at all: the editor starts without a file.
    w.stylepanel.Image3_MouseUp(1);
    EXPECT_EQ(recorded(out), "0\n");
    // Both boxes appear in this order, and the editor starts anyway.
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Please link to Wendral ('wdl[3/4/5/6]')", "Cannot find current TYP file."}));
    // A listed TYP that is gone: named in the box and still handed over.
    QFile::remove(QString::fromStdString(out));
    w.stylepanel.combo5ad(tmp.file("gone/old.typ"));
    w.stylepanel.Image3_MouseUp(1);
    EXPECT_EQ(recorded(out), "1\n" + tmp.file("gone/old.typ") + "\n");
    EXPECT_EQ(boxes().back(), "Cannot find " + tmp.file("gone/old.typ"));
}

TEST_F(Editors, AMissingOrUnusableProgramSendsTheUserToSettings) {
    const std::string program = tmp.file("bin/tool");
    ASSERT_TRUE(stylestest::write_recorder(program, tmp.file("args.txt")));
    const std::string text_file = tmp.file("bin/notes");
    testutil::write(text_file, "not a program\n");
    // Each row names a button, the setting it reads, a value that is empty, missing or has a
    // trailing "*", and the box that should follow.
    struct C {
        int button;
        std::string* setting;
        std::string path;
        const char* box;
    } cases[] = {
        {0, &g::styleeditor_path, "", "Use Settings to locate Editor."},
        {4, &g::pelvrin_exe, tmp.file("bin/missing"), "Use Settings to locate Pelvrin."},
        {6, &g::tdbeditor_exe, program + "*", "Use Settings to locate TDB Editor."},
        {1, &g::typeditor_path, "", "Use Settings to locate Wendral."},
    };
    f1 w;
    for (const C& c : cases) {
        *c.setting = c.path;
        // The counters and the log are reset per case because one window serves all rows.
        settings_opened = 0;
        answers.a->log.clear();
        w.stylepanel.Image3_MouseUp(c.button);
        EXPECT_EQ(boxes().back(), c.box) << c.button;
        EXPECT_EQ(settings_opened, 1) << c.button;
        // Every case is expected to open the same settings tab, number 4.
        EXPECT_EQ(settings_tab_opened, 4);
        EXPECT_TRUE(started().empty());
    }
    // A file that is no program: nothing runs it.
    g::pelvrin_exe = text_file;
    answers.a->log.clear();
    w.stylepanel.Image3_MouseUp(4);
    // The box is expected even though the setting names an existing file.
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Cannot launch file . No association with 'exe' files."}));
    EXPECT_TRUE(started().empty());

    // Found: started with no parameter and no working folder.
    g::tdbeditor_exe = program;
    w.stylepanel.Image3_MouseUp(6);
    ASSERT_EQ(started().size(), 1u);
    EXPECT_EQ(started()[0].verb, "Open");
    EXPECT_EQ(started()[0].file, program);
    EXPECT_EQ(started()[0].params, "");
    EXPECT_EQ(started()[0].dir, "");
}

TEST_F(Editors, StyleDoctorAndEchoTagsButtons) {
    bool visible = true;
    int doctor = 0;
    // The fake holds references, so the test can flip visibility and read the call count after the
    // window has taken ownership.
    struct Doctor : styledoc::DoctorCalls {
        bool& visible;
        int& opened;
        Doctor(bool& v, int& o) : visible(v), opened(o) {}
        bool doctor_visible() override { return visible; }
        void mdoctor_Click() override { ++opened; }
    };
    f1 w(nullptr, nullptr, std::make_unique<Doctor>(visible, doctor));
    w.stylepanel.Image3_MouseUp(8);
    EXPECT_EQ(doctor, 0) << "an open Style Doctor is left as it is";
    // The compact flag is set even when the open Style Doctor is left alone.
    EXPECT_TRUE(g::doctor_compact);
    visible = false;
    w.stylepanel.Image3_MouseUp(8);
    EXPECT_EQ(doctor, 1);
    EXPECT_FALSE(g::doctor_compact) << "the full window, not the compact TYP check";
    // The echo-tags program beside the program is not there.
    QTest::mouseClick(w.Image3[9], Qt::LeftButton);
    // The expected path is app_dir joined with "/echotags", after the two blanks in the text.
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Cannot find file  " + g::app_dir + "/echotags"}));
    EXPECT_TRUE(started().empty());
}

}  // namespace
