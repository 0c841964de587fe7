// Language files on the main window: captions by position, the Languages
// menu, English restored, and a language file gone at start-up.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <tuple>

#include "platform/actionbutton.h"
#include "platform/strutil.h"
#include "settings/memory_window.h"
#include "shared/module1.h"
#include "window_fixture.h"

namespace {

using Languages = StartedWindow;

// The controls of the caption table with the property a language sets.
const char* const kCaptioned[] = {
    "mfil", "mf(0)", "mf(6)", "mback(0)", "mback(1)", "mf(10)", "mf(12)", "medd", "med(0)", "med(2)", "mset", "msl",
    "mst(2)", "mst(4)", "mops", "mopp(0)", "mopp(1)", "mcont", "mcontrs(0)", "mcontrs(2)", "mtools", "mtls(2)",
    "mtls(14)", "mtls(20)", "mhlp", "mhl(0)", "mhl(2)", "mhl(3)", "mhl(5)", "mhl(7)", "mhl(9)", "mhl(10)",
    "mhl(12)", "mhl(14)", "mhl(16)", "mreg", "mrr(0)", "mrr(2)", "mrr(4)", "mhlth", "mdoctor", "mlanguages",
    "mlan(0)", "mtypdelremov", "mdelete", "mhl(18)", "msrch", "msrchm(0)", "mconv(0)", "mconv(1)", "mcon",
    "Label17", "Label33(3)", "Label33(2)", "chk_fids", "Label3(5)", "Label11(1)", "Label11(0)", "Label14(0)",
    "Label14(1)", "Label2", "Label20(0)", "Command25(2)", "Command2(1)", "Command21", "Command2(0)", "Label16",
    "javlab", "Label21", "Command16", "rght", "transp", "Check4", "Check5", "usesplitter", "Check9", "Check7"};
// Controls whose tooltip, not their text, is set by a language file.
const char* const kTooltipped[] = {"Image3(8)", "Image1(1)", "Label33(3)", "Label33(2)", "Command19", "Image1(0)",
                                   "Label14(1)", "Check2", "Picture1", "Label2", "Image2(1)", "Image2(2)",
                                   "Image2(0)", "Picture5(2)", "lb1(0)", "Image3(1)"};

// name -> caption, and name + "~tip" -> tooltip.
std::map<std::string, std::string> captions(f1& w) {
    // For each captioned name, an action with that name is tried first and then a widget in
    // w.form. A name found in neither gets "(missing)", so a control that is gone shows up in the
    // map comparison instead of crashing.
    std::map<std::string, std::string> m;
    for (const char* n : kCaptioned) {
        QObject* o = w.findChild<QAction*>(n);
        if (!o) o = w.form->findChild<QWidget*>(n);
        // The text is read through the "text" property, so one lookup works for actions, labels,
        // buttons and check boxes alike.
        m[n] = o ? o->property("text").toString().toStdString() : "(missing)";
    }
    for (const char* n : kTooltipped) {
        QWidget* o = w.form->findChild<QWidget*>(n);
        m[std::string(n) + "~tip"] = o ? o->toolTip().toStdString() : "(missing)";
    }
    return m;
}

// A translation: every positional line k of a section reads its letter and k.
std::string translation(const std::string& name) {
    // Builds a file in which every line of a section names its own position. Commands line k reads
    // Wk, and menus, tooltiptxt and labels line k read Mk, Tk and Lk. With this layout, a wrong
    // line-to-control mapping shows up directly as a wrong number.
    std::string s = "mlanguage=" + name + "\n<language>\n<commands>\n";
    for (int k = 1; k <= 7; ++k) s += std::to_string(k) + ":W" + std::to_string(k) + "\n";
    // The settings section holds four bare lines followed by a line with a prefix.
    s += "</commands>\n<settings>\na\nb\nc\nd\npage:Erweitert\n</settings>\n";
    // Line counts are 75 menus, 23 tooltips and 35 labels, the full lengths the caption table
    // uses.
    const std::pair<const char*, int> sections[] = {{"menus", 75}, {"tooltiptxt", 23}, {"labels", 35}};
    for (auto [tag, lines] : sections) {
        s += std::string("<") + tag + ">\n";
        // The letter is the section tag's first character in upper case, giving M, T and L.
        for (int k = 1; k <= lines; ++k) s += "x" + std::to_string(k) + ":" + str::ascii_upper(tag[0]) + std::to_string(k) + "\n";
        s += std::string("</") + tag + ">\n";
    }
    // The messages section has no closing tag, so it runs to the end of the file. Only messages 1,
    // 12 and 178 are given.
    return s + "<messages>\n1:Bitte verbessern\n12:Zwoelf\n178:Sammle FID\n";
}

// Holds everything one load produced, so the LF and CRLF rounds can be compared after the window
// is destroyed.
struct Loaded {
    std::map<std::string, std::string> caps;
    // Message texts from the global table, with indexes up to 250.
    std::array<std::string, 251> msgs;
    std::array<std::string, 8> words;
    std::string label5;
};

// Each round starts a fresh window and loads the same translation. Round 1 has every \n turned
// into \r\n, and both rounds must produce identical captions, messages and words.
TEST_F(Languages, LfAndCrlfFilesGiveTheSameCaptionsAndMessages) {
    Loaded got[2];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(start());
        std::string text = translation("Deutsch");
        if (round == 1) text = str::replace_all(text, "\n", "\r\n");
        const std::string path = file("languages/de.zlf");
        testutil::write(path, text);
        g::language_file = path;
        w->load_language(path);
        got[round] = {captions(*w), g::lang_msgs, g::lang_words, w->Label5->text().toStdString()};
        // After destroying the window, the language globals are reset so that round 1 starts from
        // the built-in texts rather than round 0's translation.
        w.reset();
        settings::reset_variables();
        g::lang_msgs.fill("");
        g::language_text.clear();
    }
    EXPECT_EQ(got[0].caps, got[1].caps);
    EXPECT_EQ(got[0].msgs, got[1].msgs);
    EXPECT_EQ(got[0].words, got[1].words);
    const auto& c = got[0].caps;
    EXPECT_EQ(c.at("mfil"), "M1");
    EXPECT_EQ(c.at("mset"), "M13");
    EXPECT_EQ(c.at("mcontrs(0)"), "M21");  // not the Settings menu's line 13
    EXPECT_EQ(c.at("mcont"), "M69");       // line 69 comes after line 20
    EXPECT_EQ(c.at("mcontrs(2)"), "M70");
    EXPECT_EQ(c.at("Image3(8)~tip"), "M59");
    EXPECT_EQ(c.at("mdoctor"), "M59");
    EXPECT_EQ(c.at("Image1(1)~tip"), "T4");
    EXPECT_EQ(c.at("Label20(0)"), "L4");  // the same line as the overview-name label
    EXPECT_EQ(c.at("Label33(3)"), "L4");
    EXPECT_EQ(c.at("Check7"), "L35");
    EXPECT_EQ(got[0].msgs[12], "Zwoelf");
    EXPECT_EQ(got[0].words[7], "W7");
    // Label5 is set from message 178 on every load.
    EXPECT_EQ(got[0].label5, "Sammle FID");
}

// The caption table of the language files: section, line, control ("~tip":
// its tooltip), in the order the rows run.
struct Binding {
    // Which section of the language file supplies the text: menus, tooltiptxt or labels.
    const char* section;
    // A position counted from 1 within the section.
    int line;
    // The control's object name, with "~tip" appended when the text goes to its tooltip.
    const char* control;
};
// Rows are applied in order, so a control that appears twice, such as mcont at 20 and 69, ends
// with the later row's text. Gaps in the line numbers are lines that reach none of these controls.
const Binding kBinding[] = {
    {"menus", 1, "mfil"}, {"menus", 2, "mf(0)"}, {"menus", 4, "mf(6)"}, {"menus", 5, "mback(0)"},
    {"menus", 6, "mback(1)"}, {"menus", 8, "mf(10)"}, {"menus", 9, "mf(12)"}, {"menus", 10, "medd"},
    {"menus", 11, "med(0)"}, {"menus", 12, "med(2)"}, {"menus", 13, "mset"}, {"menus", 14, "msl"},
    {"menus", 15, "mst(2)"}, {"menus", 16, "mst(4)"}, {"menus", 17, "mops"}, {"menus", 18, "mopp(0)"},
    {"menus", 19, "mopp(1)"}, {"menus", 20, "mcont"}, {"menus", 21, "mcontrs(0)"}, {"menus", 22, "mcontrs(2)"},
    {"menus", 23, "mtools"}, {"menus", 24, "mtls(2)"}, {"menus", 30, "mtls(14)"}, {"menus", 33, "mtls(20)"},
    {"menus", 43, "mhlp"}, {"menus", 44, "mhl(0)"}, {"menus", 45, "mhl(2)"}, {"menus", 46, "mhl(3)"},
    {"menus", 47, "mhl(5)"}, {"menus", 48, "mhl(7)"}, {"menus", 49, "mhl(9)"}, {"menus", 50, "mhl(10)"},
    {"menus", 51, "mhl(12)"}, {"menus", 52, "mhl(14)"}, {"menus", 53, "mhl(16)"}, {"menus", 54, "mreg"},
    {"menus", 55, "mrr(0)"}, {"menus", 56, "mrr(2)"}, {"menus", 57, "mrr(4)"}, {"menus", 58, "mhlth"},
    {"menus", 59, "mdoctor"}, {"menus", 59, "Image3(8)~tip"}, {"menus", 60, "mlanguages"}, {"menus", 61, "mlan(0)"},
    {"menus", 65, "mtypdelremov"}, {"menus", 66, "mdelete"}, {"menus", 67, "mhl(18)"}, {"menus", 68, "msrch"},
    // The DEM menu's first item keeps its own line 21: line 13 is the Settings menu's.
    {"menus", 69, "mcont"}, {"menus", 70, "mcontrs(2)"}, {"menus", 72, "msrchm(0)"}, {"menus", 73, "mconv(0)"},
    {"menus", 74, "mconv(1)"}, {"menus", 75, "mcon"},
    {"tooltiptxt", 4, "Image1(1)~tip"}, {"tooltiptxt", 5, "Label33(3)~tip"}, {"tooltiptxt", 6, "Label33(2)~tip"},
    {"tooltiptxt", 7, "Command19~tip"}, {"tooltiptxt", 9, "Image1(0)~tip"}, {"tooltiptxt", 10, "Label14(1)~tip"},
    {"tooltiptxt", 11, "Check2~tip"}, {"tooltiptxt", 12, "Picture1~tip"}, {"tooltiptxt", 15, "Label2~tip"},
    {"tooltiptxt", 18, "Image2(1)~tip"}, {"tooltiptxt", 19, "Image2(2)~tip"}, {"tooltiptxt", 20, "Image2(0)~tip"},
    {"tooltiptxt", 21, "Picture5(2)~tip"}, {"tooltiptxt", 22, "lb1(0)~tip"}, {"tooltiptxt", 23, "Image3(1)~tip"},
    {"labels", 1, "Label17"}, {"labels", 4, "Label33(3)"}, {"labels", 5, "Label33(2)"}, {"labels", 6, "chk_fids"},
    {"labels", 7, "Label3(5)"}, {"labels", 9, "Label11(1)"}, {"labels", 10, "Label11(0)"}, {"labels", 11, "Label14(0)"},
    {"labels", 12, "Label14(1)"}, {"labels", 13, "Label2"}, {"labels", 4, "Label20(0)"}, {"labels", 15, "Command25(2)"},
    {"labels", 16, "Command2(1)"}, {"labels", 17, "Command21"}, {"labels", 18, "Command2(0)"}, {"labels", 19, "Label16"},
    {"labels", 20, "javlab"}, {"labels", 22, "Label21"}, {"labels", 23, "Command16"}, {"labels", 24, "rght"},
    {"labels", 25, "transp"}, {"labels", 29, "Check4"}, {"labels", 30, "Check5"}, {"labels", 32, "usesplitter"},
    {"labels", 34, "Check9"}, {"labels", 35, "Check7"},
};

// Every captioned control of the main window: name -> caption, and name +
// "~tip" -> tooltip (of the window's widgets; an action's tooltip follows its text).
std::map<std::string, std::string> all_captions(f1& w) {
    // Unlike captions(), this collects every named action and widget. A control the table never
    // sets is therefore checked as well, and must keep its earlier text.
    std::map<std::string, std::string> m;
    for (QAction* a : w.findChildren<QAction*>())
        if (!a->objectName().isEmpty()) m[a->objectName().toStdString()] = a->text().toStdString();
    for (QWidget* c : w.findChildren<QWidget*>()) {
        const std::string name = c->objectName().toStdString();
        // Names beginning with "qt_" belong to Qt's own internal child widgets and are skipped.
        if (name.empty() || name.rfind("qt_", 0) == 0) continue;
        // Text is recorded only for widgets that have a "text" property, while the tooltip is
        // recorded for every widget.
        if (const QVariant t = c->property("text"); t.isValid()) m[name] = t.toString().toStdString();
        m[name + "~tip"] = c->toolTip().toStdString();
    }
    return m;
}

// A language file whose line k of each section reads its letter and k
// ("M30"), with the given number of lines per section; the closing tags
// stand on their own lines.
std::string numbered_language(int menus, int tips, int labels) {
    // Unlike translation(), this file has only the three caption sections and no commands or
    // messages. Each line reads "x:" followed by the letter and the number.
    std::string s = "mlanguage=Numbered\n<language>\n";
    for (auto [tag, letter, n] : {std::tuple{"menus", 'M', menus}, {"tooltiptxt", 'T', tips}, {"labels", 'L', labels}}) {
        s += std::string("<") + tag + ">\n";
        for (int k = 1; k <= n; ++k) s += "x:" + std::string(1, letter) + std::to_string(k) + "\n";
        s += std::string("</") + tag + ">\n";
    }
    return s;
}

// First asserts that every control named in the table exists on the window, so a renamed control
// fails here rather than vanishing unnoticed from the comparison.
TEST_F(Languages, EveryLineReachesExactlyItsControlsAndEnglishRestoresAll) {
    ASSERT_TRUE(start());
    const auto builtin = all_captions(*w);
    for (const Binding& b : kBinding) ASSERT_TRUE(builtin.count(b.control)) << b.control << " is not on the window";
    struct Lengths {
        int menus, tips, labels;
    };
    // Whole sections, and short ones: the rows past a section's end keep the
    // earlier text; the empty remainder before a closing tag is a line.
    for (Lengths n : {Lengths{75, 23, 35}, Lengths{30, 3, 12}}) {
        SCOPED_TRACE(n.menus);
        // The expectation starts from the current captions, which are the previous round's
        // results, because rows past a section's end keep whatever text was there before.
        auto want = all_captions(*w);
        const std::string path = file("languages/numbered" + std::to_string(n.menus) + ".zlf");
        testutil::write(path, numbered_language(n.menus, n.tips, n.labels));
        g::language_file = path;
        w->load_language(path);
        for (const Binding& b : kBinding) {
            const std::string section = b.section;
            const int last = section == "menus" ? n.menus : section == "tooltiptxt" ? n.tips : n.labels;
            const char letter = section == "menus" ? 'M' : section == "tooltiptxt" ? 'T' : 'L';
            // Rows are applied in table order, so as in the load, a later row for the same control
            // overwrites an earlier one.
            if (b.line <= last) want[b.control] = letter + std::to_string(b.line);
            else if (b.line == last + 1) want[b.control] = "";
        }
        want["Label5"] = Module1::msg(178);  // every load sets it
        const auto got = all_captions(*w);
        for (const auto& [name, text] : want) EXPECT_EQ(got.at(name), text) << name;
    }

    // The English file is copied from the source tree so that the Languages menu's English entry
    // has a file to read.
    testutil::write(g::languages_dir + "/englishcl", testutil::read(CARTOLOOM_SOURCE_DIR "/languages/englishcl"));
    w->mlan[0]->trigger();
    auto want = builtin;
    // Lines that two controls share give both the first one's English text.
    want["Image3(8)~tip"] = "Style Doctor";
    want["Label20(0)"] = "Overview Name";
    want["Label5"] = Module1::msg(178);
    const auto got = all_captions(*w);
    for (const auto& [name, text] : want) EXPECT_EQ(got.at(name), text) << name;
}

// Only files with a "mlanguage=" name line go into the menu, in name order. Choosing a file loads
// it, and choosing English restores the built-in captions and words.
TEST_F(Languages, TheMenuListsNamedFilesAndEnglishRestoresTheBuiltInCaptions) {
    ASSERT_TRUE(start());
    const auto builtin = captions(*w);
    const std::string builtin_button = w->p44[4]->caption().toStdString();
    const std::string dir = g::languages_dir;
    testutil::write(dir + "/a.zlf", translation("Alpha"));
    // With no mlanguage line, b.zlf is left out, so Gamma comes second.
    testutil::write(dir + "/b.zlf", "no name here\n<menus>\nmfil:B\n</menus>\n");
    testutil::write(dir + "/c.zlf", translation("Gamma") + "125:only in c\n");
    testutil::write(dir + "/englishcl", testutil::read(CARTOLOOM_SOURCE_DIR "/languages/englishcl"));
    w->File4->setPath(dir);
    w->loadlanguages();
    // mlan[0] is English, and named files start at index 1.
    ASSERT_NE(w->mlan[2], nullptr);
    EXPECT_EQ(w->mlan[1]->text(), "Alpha");
    EXPECT_EQ(w->mlan[2]->text(), "Gamma");
    EXPECT_EQ(w->mlan[3], nullptr);

    w->mlan[2]->trigger();
    EXPECT_EQ(g::language_file, dir + "/c.zlf");
    EXPECT_EQ(Module1::msg(125), "only in c");
    EXPECT_EQ(boxes()->log.back().text, "Bitte verbessern\r\n\r\n--> M43,M67");
    EXPECT_EQ(w->mfil->title(), "M1");
    // The Output Directory button takes commands word 7 as its caption.
    EXPECT_EQ(w->p44[4]->caption(), "W7");

    w->mlan[0]->trigger();
    EXPECT_TRUE(g::language_file.empty());
    EXPECT_EQ(g::lang_words[1], "Close");
    EXPECT_EQ(g::lang_words[7], "Output Directory");
    EXPECT_EQ(w->p44[4]->caption().toStdString(), builtin_button);
    auto english = captions(*w);
    // Two controls share a line with another whose text the file must give.
    EXPECT_EQ(english["Image3(8)~tip"], "Style Doctor");
    EXPECT_EQ(english["Label20(0)"], "Overview Name");
    // Apart from the two shared lines, English must give back exactly the captions present before
    // any language was loaded.
    for (const char* shared : {"Image3(8)~tip", "Label20(0)"}) english[shared] = builtin.at(shared);
    EXPECT_EQ(english, builtin);
    // The English file leaves message 125 out, so it keeps the text loaded from c.zlf.
    EXPECT_EQ(g::lang_msgs[125], "only in c") << "a message the English file leaves out keeps its text";
    EXPECT_EQ(Module1::msg(12), Module1::builtin_msg(12));
}

// Without englishcl in the languages folder, English shows a single box, clears the language file
// and still repaints the buttons.
TEST_F(Languages, EnglishWithoutItsFileSaysSoOnce) {
    ASSERT_TRUE(start());
    // A picture is set first so the test can see that the caption is redrawn even though English
    // failed.
    w->p44[4]->setPicture("x", {});
    w->mlan[0]->trigger();
    ASSERT_EQ(boxes()->log.size(), 1u);
    EXPECT_EQ(boxes()->log[0].text, "Please reload cartoloom.");
    EXPECT_TRUE(g::language_file.empty());
    EXPECT_EQ(w->p44[4]->caption(), "Output Directory") << "the buttons are repainted all the same";
}

// Stores the language path in the saved settings before start-up. Start-up must load it silently
// when the file exists, and fall back to English with no box when it does not.
TEST_F(Languages, AStoredLanguageIsLoadedAtStartUpAndAMissingOneFallsBackToEnglish) {
    struct Case {
        bool file_there;
        const char* caption;
    };
    for (Case c : {Case{true, "M1"}, Case{false, "File"}}) {
        SCOPED_TRACE(c.file_there);
        const std::string path = file("languages/stored.zlf");
        QFile::remove(QString::fromStdString(path));
        if (c.file_there) testutil::write(path, translation("Stored"));
        g::language_file = path;
        MemoryWindow mw;
        // The settings are written to system/ctlm6.dat, which start() reads back.
        testutil::write(file("system/ctlm6.dat"), settings::write(mw) + "\r\n");
        // Resetting here clears g::language_file in memory, so the only source of the language
        // path at start-up is the file written above.
        settings::reset_variables();
        ASSERT_TRUE(start());
        EXPECT_TRUE(boxes()->log.empty()) << boxes()->all_texts();
        EXPECT_EQ(w->mfil->title().toStdString(), c.caption);
        EXPECT_EQ(g::language_file, c.file_there ? path : "");
        EXPECT_EQ(Module1::msg(12), c.file_there ? "Zwoelf" : Module1::builtin_msg(12));
        // mlan[1] exists only when stored.zlf is present in the languages folder.
        EXPECT_EQ(w->mlan[1] != nullptr, c.file_there) << "the menu is built from the folder";
        w.reset();
        settings::reset_variables();
        g::lang_msgs.fill("");
    }
}

// Once the window is activated, the input label, the Java version and the split
// date show what the program found; neither English nor a translation chosen
// in the menu puts a placeholder word or a translated placeholder in their place.
TEST_F(Languages, AChosenLanguageKeepsTheLiveLabels) {
    // With activated set, the three live labels hold values the program detected, and loading a
    // language must not replace them with table text.
    ASSERT_TRUE(start());
    const std::string dir = g::languages_dir;
    testutil::write(dir + "/a.zlf", translation("Alpha"));
    testutil::write(dir + "/englishcl", testutil::read(CARTOLOOM_SOURCE_DIR "/languages/englishcl"));
    w->File4->setPath(dir);
    w->loadlanguages();
    ASSERT_NE(w->mlan[1], nullptr);
    w->activated = true;
    const std::pair<QLabel*, const char*> live[] = {{w->Label20[0], "grid700.osm NOT split"},
                                                    {w->javlab, "openjdk  17.0.15 2025-04-15"},
                                                    {w->Label21, "12/14/2026 18:02:11"}};
    for (auto [label, text] : live) label->setText(text);
    for (QAction* choice : {w->mlan[0], w->mlan[1], w->mlan[0]}) {
        SCOPED_TRACE(choice->text().toStdString());
        choice->trigger();
        for (auto [label, text] : live) EXPECT_EQ(label->text().toStdString(), text) << label->objectName().toStdString();
        // The other captions of the table still follow the language.
        EXPECT_EQ(w->Label33[3]->text(), choice == w->mlan[1] ? "L4" : "Overview Name");
    }
}

TEST_F(Languages, TextsAreShownAsPlainText) {
    ASSERT_TRUE(start());
    const std::string path = file("languages/markup.zlf");
    testutil::write(path, "<tooltiptxt>\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\nx:<b>Karten</b> & mehr\n</tooltiptxt>\n"
                          "<labels>\nx:<i>Knoten</i>\n</labels>\n");
    g::language_file = path;
    w->load_language(path);
    QTextDocument tip;
    // The tooltip is parsed as rich text. Reading back the literal tags and "&" shows they were
    // escaped rather than interpreted.
    tip.setHtml(w->Picture1->toolTip());
    EXPECT_EQ(tip.toPlainText(), "<b>Karten</b> & mehr");
    EXPECT_EQ(w->Label17->text(), "<i>Knoten</i>");
    // The label is set to PlainText, so its tags are drawn as characters rather than as
    // formatting.
    EXPECT_EQ(w->Label17->textFormat(), Qt::PlainText);
}

}  // namespace
