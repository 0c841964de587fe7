// The main window's panel commands: the small icons, links and labels of the
// step panels and the bottom bar, and the character filters of the text boxes.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include "mainwindow/f1.h"
#include "platform/actionbutton.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace {

// Opened by javlab_MouseDown through the shell with the "Open" verb.
const char* const kJavaDownloadPage = "https://www.java.com/download/";

// The launch icons: program path and the name messages give it.
struct Launcher {
    // Points at the global itself, so the path Image2_MouseDown reads is the one current when the
    // icon is clicked; a null pointer marks an index with no program.
    std::string* path;
    const char* name;
};
// Image2 indexes 0 to 3 each map to one program; any other index gives a null path, which
// Image2_MouseDown treats as nothing to launch.
Launcher launcher(int index) {
    switch (index) {
        case 0: return {&g::basecamp_exe, "Basecamp"};
        case 1: return {&g::mapsource_exe, "Mapsource"};
        case 2: return {&g::qlandkarte_exe, "QLandkarteGT"};
        case 3: return {&g::homeport_exe, "HomePort"};
        default: return {nullptr, ""};
    }
}

// Turns a Qt button into the 1, 2 and 4 codes the handlers compare against; any other button gives
// 0, which Image2_MouseDown treats like a right click.
int vb_button(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

// Character 8 is backspace, kept so the digit-only boxes can still be edited.
bool digit_or_backspace(int ch) { return (ch >= '0' && ch <= '9') || ch == 8; }

// Only characters 1 to 127 are looked up in g::illegal_name_chars (filled at start-up), so a zero
// or non-ASCII character is never counted as illegal.
bool illegal_name_char(int ch) {
    return ch > 0 && ch < 128 && g::illegal_name_chars.find(static_cast<char>(ch)) != std::string::npos;
}

}  // namespace

// Only indexes 0 and 2 are handled here; for index 2 a click does nothing while the doctor view is
// visible, and otherwise the compact flag is set before mdoctor_Click so that call sees it.
void f1::Image1_MouseDown(int index, int button) {
    if (index == 0) {
        stylepanel.mtypdelremov_Click();
        return;
    }
    if (index == 2) {
        if (doctorcalls->doctor_visible()) return;
        g::doctor_compact = true;
        mdoctor_Click();
        return;
    }
    // Index 1, the installed map of the map name, is the installed-maps panel's.
    installed.Image1_MouseDown(index, button);
}

// Any button but the left one goes to msl_Click(1) instead of launching; a left click with an
// empty or missing program path tells the user to set it and then also goes to msl_Click(1).
void f1::Image2_MouseDown(int index, int button) {
    if (button != 1) {
        msl_Click(1);
        return;
    }
    const Launcher l = launcher(index);
    if (!l.path) return;
    const std::string path = *l.path;
    if (path.empty() || Module1::dir_safe(path, 0).empty()) {
        platform::msgbox(Module1::msg(129) + l.name + " in Settings.");
        msl_Click(1);
        return;
    }
    const std::string name = l.name;
    // When p44[2] shows this back colour outside testing mode, the user is warned that the map
    // named in Text12 is not yet uploaded, and only a Yes goes on to launch.
    if (p44[2] && p44[2]->backColor() == RGB(220, 251, 125) && !g::testing_mode) {
        const std::string question = "'" + Text12->text().toStdString() + "' has been created but not uploaded to " +
                                     name + "." + g::crlf + "Click on Add to " + name + "." + g::crlf + g::crlf +
                                     Module1::msg(171);
        if (platform::msgbox(question, platform::vbYesNo) != platform::vbYes) return;
    }
    platform::shell_execute("", path, "", g::app_dir, 1);
}

void f1::javlab_MouseDown() { platform::shell_execute("Open", kJavaDownloadPage, "", "", 0); }

void f1::Label8_MouseDown() {
    // Case-insensitive: any label text containing "update" opens the update window; every other
    // text goes to msl_Click(2).
    if (Label8->text().toLower().contains("update")) {
        show_updat();
        return;
    }
    msl_Click(2);
}

void f1::Picture5_MouseDown(int index) {
    // A null entry is skipped.
    if (QFrame* box = Picture5[index]) box->setFrameShape(QFrame::NoFrame);
}

// Sunken on press and flat again on release, so Image5 looks like a pressed button; the search
// window opens only on release.
void f1::Image5_MouseDown() { Image5->setFrameStyle(QFrame::Panel | QFrame::Sunken); }

void f1::Image5_MouseUp() {
    Image5->setFrameStyle(QFrame::NoFrame);
    show_fsearch();
}

// text12col gets 0 for an empty name and 1 otherwise; with g::desc_is_bc_name at 1 the description
// box Text5 copies the name as it is typed.
void f1::Text12_Change() {
    text12col(Text12->text().isEmpty() ? 0 : 1);
    if (g::desc_is_bc_name == 1) Text5->setText(Text12->text());
}

// Returns true to keep the key; family_id_changed runs on every key, even a rejected one, and
// digits and backspace pass only while g::fid_locked is 0.
bool f1::Text3_KeyPress(int ch) {
    const bool keep = g::fid_locked == 0 && digit_or_backspace(ch);
    createmap.family_id_changed();
    return keep;
}

bool f1::Text8_KeyPress(int ch) { return digit_or_backspace(ch); }

bool f1::Text13_KeyPress(int ch) { return !illegal_name_char(ch); }

// Same as Text13, and a space is refused too.
bool f1::Text16_KeyPress(int ch) { return ch != ' ' && !illegal_name_char(ch); }

void f1::wire_panelcmds() {
    const int press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;
    // Each index is copied into its lambda so a click reports the index of the control it was
    // wired to.
    for (auto& [i, img] : Image1) {
        const int index = i;
        on_mouse(img, press, [this, index](QMouseEvent* e) { Image1_MouseDown(index, vb_button(e->button())); });
    }
    for (auto& [i, img] : Image2) {
        const int index = i;
        on_mouse(img, press, [this, index](QMouseEvent* e) { Image2_MouseDown(index, vb_button(e->button())); });
    }
    on_mouse(javlab, press, [this](QMouseEvent*) { javlab_MouseDown(); });
    on_mouse(Label8, press, [this](QMouseEvent*) { Label8_MouseDown(); });
    for (auto& [i, box] : Picture5) {
        const int index = i;
        on_mouse(box, press, [this, index](QMouseEvent*) { Picture5_MouseDown(index); });
    }
    on_mouse(Image5, press, [this](QMouseEvent*) { Image5_MouseDown(); });
    on_mouse(Image5, release, [this](QMouseEvent*) { Image5_MouseUp(); });
    connect(Text12, &QLineEdit::textChanged, this, [this] { Text12_Change(); });

    // Each KeyPress method returns true to keep a key; on_key is handed the negation of that
    // result.
    platform::on_key(Text3, [this](int ch) { return !Text3_KeyPress(ch); });
    platform::on_key(Text8, [this](int ch) { return !Text8_KeyPress(ch); });
    platform::on_key(Text13, [this](int ch) { return !Text13_KeyPress(ch); });
    platform::on_key(Text16, [this](int ch) { return !Text16_KeyPress(ch); });

    // A press on these closes an open picker; their own effect is unchanged.
    for (QWidget* box : std::initializer_list<QWidget*>{Check2, Check4, Check5, rght, transp, upmaps, Check9})
        on_mouse(box, press, [this](QMouseEvent*) { stylepanel.clear_popup(); }, false);
    for (auto& [i, icon] : pict2) on_mouse(icon, press, [this](QMouseEvent*) { stylepanel.clear_popup(); }, false);
}
