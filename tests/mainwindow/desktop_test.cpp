// What a user meets on the desktop: Esc closes every tool window, and a folder
// or web page that nothing can open is told with its path or address.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "compile/options_window.h"
#include "compile/template_window.h"
#include "contours/demsettings.h"
#include "contours/editcontours.h"
#include "contours/unzipmerge.h"
#include "doctor/doctor_form.h"
#include "garmin/surplus.h"
#include "quorvel/quorvel_window.h"
#include "settings/colour_picker.h"
#include "styles/createtyp.h"
#include "styles/fsearch.h"
#include "platform/strutil.h"
#include "shared/module1.h"
#include "tarnwick/tarnwick_window.h"
#include "tools/toolforms.h"
#include "window_fixture.h"

QWidget* make_settings_dialog(QWidget* parent);

namespace {

using Desktop = StartedWindow;

// Shows `window`, makes it the active one and presses Esc where the focus is
// (on `focus` when given).
void press_escape(QWidget* window, QWidget* focus = nullptr) {
    // A window deleted just before hands the activation on through the event
    // queue, sometimes after this one became active: the key must find this
    // window active, as a user's key would.
    for (int tries = 0; tries < 10; ++tries) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->windowTitle().toStdString();
        QTest::qWait(1);
        if (QApplication::activeWindow() == window) break;
    }
    ASSERT_EQ(QApplication::activeWindow(), window) << window->windowTitle().toStdString();
    if (focus) focus->setFocus();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, Qt::Key_Escape);
    QApplication::processEvents();
}

// The controls of a shown window that can take the keys.
std::vector<QWidget*> focusable(QWidget* window) {
    std::vector<QWidget*> out;
    for (QWidget* c : window->findChildren<QWidget*>())
        if (c->isVisibleTo(window) && c->isEnabled() && c->focusPolicy() != Qt::NoFocus) out.push_back(c);
    return out;
}

TEST_F(Desktop, EscClosesEveryToolWindow) {
    ASSERT_TRUE(start());
    f1* main = w.get();
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
    };
    const std::vector<Case> cases = {
        {"Style Doctor", [] { return new doctor(nullptr); }},
        {"DEM Settings",
         [main] {
             g::todo_list.clear();
             auto* d = new contours::DemSettings(main);
             d->Form_Load();
             return d;
         }},
        {"Clip Settings",
         [main] {
             g::todo_list = "N47E008.hgt";
             auto* d = new contours::DemSettings(main);
             d->Form_Load();
             g::todo_list.clear();
             return d;
         }},
        {"Extra Options", [main] { return new compile::options_(main); }},
        {"argument-file viewer", [main] { return new compile::template_(main); }},
        {"contour creator", [main] { return new contours::EditContours(main); }},
        {"Unzip", [main] { return new contours::Unzip(main); }},
        {"Merge PBF Files", [main] { return new contours::Merge(main); }},
        {"Unregistered Maps", [main] { return new garmin::surplus(main); }},
        {"Create TYP from Styles", [main] { return new createtyp(main, main->stylepanel); }},
        {"Search Styles", [main] { return new fsearch(main, main->stylepanel); }},
        {"Settings", [main] { return make_settings_dialog(main); }},
        {"colour picker", [main] { return new cmcolor(main); }},
        {"kml2mp", [main] { return new tools::kml2mp(main); }},
        {"gpx2mp", [main] { return new tools::gpx2mp(main); }},
        {"Auto Scripts", [main] { return new tools::autoscr(main); }},
        {"download sites", [main] { return new tools::geofab(main); }},
        {"Download Essential Software", [main] { return new tools::downloads(main); }},
        {"update window", [main] { return new tools::updat(main); }},
        {"About", [main] { return new Infor(main); }},
        {"tarnwick file info", [main] { return new tarnwick::Info(main); }},
    };
    // Esc wherever the keys are: each control that takes them, in a fresh window.
    for (const Case& c : cases) {
        QPointer<QWidget> probe = c.make();
        probe->show();
        const size_t controls = focusable(probe).size();
        delete probe.data();
        for (size_t i = 0; i <= controls; ++i) {
            QPointer<QWidget> window = c.make();
            window->show();
            const std::vector<QWidget*> all = focusable(window);
            QWidget* focus = i < all.size() ? all[i] : nullptr;
            const std::string where = focus ? focus->metaObject()->className() + (" " + focus->objectName().toStdString())
                                            : std::string("the window");
            press_escape(window, focus);
            EXPECT_TRUE(!window || !window->isVisible()) << c.name << " stays open after Esc in " << where;
            delete window.data();
        }
    }
}

// Esc in the script editor is its Cancel: typed text is not lost without the
// "Save changes?" question, and Yes keeps it.
TEST_F(Desktop, EscInTheScriptEditorAsksToSaveTheTypedScript) {
    ASSERT_TRUE(start());
    const std::string script = file("scripts/mine.auto");
    testutil::write(script, "<cartoloom>6.08</cartoloom>\r\n");
    g::auto_script_path = script;
    for (const char* reply : {"No", "Yes"}) {
        QPointer<tools::autoscr> editor = new tools::autoscr(w.get());
        editor->show();
        editor->Text1->setFocus();
        QTest::keyClicks(editor->Text1, "<dem>yes</dem>");
        boxes()->log.clear();
        boxes()->push(reply);
        press_escape(editor, editor->Text1);
        EXPECT_TRUE(!editor || !editor->isVisible()) << reply;
        EXPECT_EQ(boxes()->all_texts(), "Save changes?") << reply;
        const bool saved = str::contains(testutil::read(script), "<dem>yes</dem>");
        EXPECT_EQ(saved, std::string(reply) == "Yes");
        EXPECT_EQ(g::auto_script_path, script) << "Cancel hands back the script, unstarted";
        delete editor.data();
    }
}

// Esc means nothing in the main windows of the ID checker and the options
// browser: wherever the keys are, the program stays open.
TEST_F(Desktop, EscLeavesTheSmallProgramsOpen) {
    ASSERT_TRUE(start());
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> programs = {
        {"tarnwick", [] { return new tarnwick::f1(); }},
        {"quorvel", [] { return new quorvel::f1(); }},
    };
    for (const auto& [name, make] : programs) {
        std::unique_ptr<QWidget> window(make());
        window->show();
        for (QWidget* focus : focusable(window.get())) {
            press_escape(window.get(), focus);
            EXPECT_TRUE(window->isVisible()) << name << " closed by Esc in " << focus->metaObject()->className();
            window->show();
        }
        press_escape(window.get());
        EXPECT_TRUE(window->isVisible()) << name;
    }
}

// While long work runs (the hourglass shows) inside a window, Esc does not
// take the window from under it: the Style Doctor's tag harvest is asked to stop.
TEST_F(Desktop, EscDuringLongWorkStopsItAndKeepsTheWindow) {
    ASSERT_TRUE(start());
    QPointer<doctor> d = new doctor(nullptr);
    g::abort_flag = false;
    Module1::busy_cursor();
    press_escape(d);
    Module1::normal_cursor();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(g::abort_flag);
    press_escape(d);
    EXPECT_TRUE(!d || !d->isVisible()) << "closes once the work is done";
    delete d.data();
    g::abort_flag = false;
}

// The Yes/No box has no Cancel: Esc leaves it waiting, answering nothing,
// until Yes or No is clicked.
TEST_F(Desktop, EscLeavesTheYesNoBoxWaiting) {
    ASSERT_TRUE(start());
    msgbx box;
    g::msgbx_answer = 0;
    press_escape(&box);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(g::msgbx_answer, 0);
    box.Command1[1]->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(g::msgbx_answer, 7);
}

// The installed-maps panel is no window of its own: Esc closes it while the
// keys are in it, as they are once it has opened.
TEST_F(Desktop, EscClosesTheInstalledMapsPanel) {
    ASSERT_TRUE(start());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->installed.mrr_Click(0);
    ASSERT_TRUE(w->fram1->isVisible());
    ASSERT_TRUE(w->fram1->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->fram1->isVisible());
    EXPECT_TRUE(w->isVisible()) << "the main window stays";
}

// Tools > Create TYP from Styles opens the TYP source generator; Health Check >
// Style Doctor opens the whole Style Doctor, also once the TYP picker's "?"
// icon has opened its compact form.
TEST_F(Desktop, MenusOpenTheTypGeneratorAndTheWholeStyleDoctor) {
    ASSERT_TRUE(start());
    action("mtls(4)")->trigger();
    bool shown = false;
    for (const auto& e : boxes()->log)
        shown = shown || (e.kind == platform::DialogKind::Form && e.title == "Create TYP from Styles");
    EXPECT_TRUE(shown) << boxes()->all_texts();

    auto the_doctor = [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<doctor*>(t)) return d;
        return static_cast<doctor*>(nullptr);
    };
    w->Image1_MouseDown(2, 1);
    doctor* d = the_doctor();
    ASSERT_TRUE(d && d->isVisible());
    EXPECT_FALSE(d->menuBar()->isVisible()) << "the \"?\" icon opens the compact form";
    for (bool close_first : {false, true}) {
        if (close_first) {
            d->close();
            w->Image1_MouseDown(2, 1);
            ASSERT_FALSE(d->menuBar()->isVisible());
        }
        action("mdoctor")->trigger();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->menuBar()->isVisible()) << "close first: " << close_first;
        EXPECT_FALSE(d->Frame1->isVisible());
    }
    d->close();
}

// A first start names Debian's osmconvert and 7zz where the clip, merge and
// unzip windows ask for them; a path the user chose stays.
TEST_F(Desktop, ToolPathsStartAtTheProgramsOnPath) {
    g::merge_osmconvert_exe = "/opt/my osmconvert";
    ASSERT_TRUE(start());
    EXPECT_EQ(g::clip_osmconvert_exe, "/usr/bin/osmconvert");
    EXPECT_EQ(g::merge_osmconvert_exe, "/opt/my osmconvert");
    EXPECT_EQ(g::sevenzip_exe, "/usr/bin/7zz");
    EXPECT_EQ(g::makensis_exe, QFileInfo::exists("/usr/bin/makensis") ? "/usr/bin/makensis" : "");

    g::todo_list = "N47E008.hgt";
    contours::DemSettings clip(w.get());
    clip.Form_Load();
    g::todo_list.clear();
    ASSERT_TRUE(clip.clip_mode());
    EXPECT_EQ(clip.Text7->text(), "/usr/bin/osmconvert");
    EXPECT_EQ(clip.Label1[7]->text(), "osmconvert");
    contours::Unzip unzip(w.get());
    unzip.Form_Load();
    EXPECT_EQ(unzip.Text1->text(), "/usr/bin/7zz");
    EXPECT_EQ(unzip.label1->text(), "7zz");
}

// Every place that hands a folder or a web page to the desktop: when nothing
// opens it, a box says so and shows the target whole.
TEST_F(Desktop, AFolderOrPageThatNothingOpensIsToldWithItsTarget) {
    ASSERT_TRUE(start());
    platform::shell::record(false);
    std::vector<std::string> asked;
    platform::shell::opener = [&](const std::string& t) {
        asked.push_back(t);
        return false;
    };
    w->createmap.gmapsupp_wait = 0;
    g::java_version = "openjdk version \"17.0.13\"";  // the action buttons need Java
    g::archives_dir = file("archives de l'été/Архив");
    Module1::make_folders(g::archives_dir);
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"Help > Read Me First", [this] { action("mhl(1)")->trigger(); }, ""},
        {"Maps > Show Archives", [this] { action("mrr(4)")->trigger(); }, g::archives_dir},
        {"Output Directory", [this] { w->createmap.p44_MouseDown(4, 1); }, g::output_dir},
        {"Show mps",
         [this] {
             tools::kml2mp form(w.get());
             form.Command3->click();
         },
         g::app_dir + "/mps"},
        {"Gmapsupp", [this] { w->createmap.start_findgmapsup(); }, g::gmapsupp_dir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        boxes().a->log.clear();
        c.act();
        ASSERT_EQ(asked.size(), 1u);
        const std::string target = asked[0];
        if (!c.target.empty()) EXPECT_EQ(str::replace_all(target + "/", "//", "/"), c.target + "/");
        ASSERT_EQ(boxes().a->log.size(), 1u);
        EXPECT_EQ(boxes().a->log[0].text, platform::shell::not_opened_text(target));
        EXPECT_NE(boxes().a->log[0].text.find("\r\n\r\n" + target + "\r\n\r\n"), std::string::npos)
            << "the target stands on a line of its own";
    }
    platform::shell::opener = nullptr;
}

}  // namespace
