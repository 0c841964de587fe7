/*
 * Lets the user pick a style and writes a TYP source of its map types to temp.txt in the system
 * folder. Pressing a style in List2 points the hidden file list File1 at that style's folder.
 * "Create TYP" reads File1's names and derives the lines, points and polygons flags from them. It
 * then runs the generator, copies the generator's items into the hidden List1, and opens the
 * output in the TYP editor set in Settings. A single window is kept in a guarded pointer; each
 * open reloads the style list. Because the generator pumps events while it runs, the window can be
 * closed mid-run, and the click handler checks for that before touching its widgets again.
 */
#include "styles/createtyp.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "platform/cmdline.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "styles/lists.h"
#include "styles/stylepanel.h"
#include "styles/typsource.h"

using platform::tw_set;

namespace {

// A QPointer turns null once the dialog is deleted on close, so the next open builds a fresh
// window.
QPointer<createtyp> the_window;

}  // namespace

// Null before the first open and again after the window was closed, since closing deletes it.
createtyp* createtyp_loaded() { return the_window; }

createtyp::createtyp(QWidget* parent, styles::StylePanel& stylepanel) : QDialog(parent), stylepanel(stylepanel) {
    platform::close_on_escape(this);
    setObjectName("createtyp");
    setWindowTitle("Create TYP from Styles");
    // Close deletes the dialog, which clears the_window.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(platform::twips(4800), platform::twips(5280));
    Label1 = new QLabel("Click on a Style", this);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    tw_set(Label1, 180, 120, 4440, 255);
    List2 = new QListWidget(this);
    List2->setObjectName("List2");
    tw_set(List2, 180, 420, 4440, 4080);
    Command1 = new QPushButton("Create TYP", this);
    Command1->setObjectName("Command1");
    tw_set(Command1, 180, 4650, 2100, 450);
    Command2 = new QPushButton("Close", this);
    Command2->setObjectName("Command2");
    tw_set(Command2, 2520, 4650, 2100, 450);
    File1 = new platform::FileListBox(this);
    File1->setObjectName("File1");
    File1->hide();
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->hide();
    // Milliseconds since the epoch cut to 32 bits; seed is public, so a fixed function can replace
    // it to get the same colours each run.
    seed = [] { return static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()); };

    connect(List2, &QListWidget::itemPressed, this, [this] { List2_MouseDown(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void createtyp::Form_Load() {
    List2->clear();
    // Cleared first, so that reopening the kept window does not list the styles twice.
    for (const std::string& style : stylepanel.listed_styles()) List2->addItem(QString::fromStdString(style));
    Command2->setText(QString::fromStdString(g::lang_words[1]));
}

// The mouse-down passes tell as false, so pressing a style with a missing folder stays silent;
// "Create TYP" passes true. On failure File1 keeps the path it had.
bool createtyp::point_file_list(bool tell) {
    const int row = styles::selected_row(List2);
    if (row < 0) return false;
    // For example, styles_dir "/data/styles" and the item "topo" give "/data/styles/topo".
    const std::string folder = g::styles_dir + "/" + List2->item(row)->text().toStdString();
    // A folder that cannot be opened is told, never swapped for the one shown before.
    if (!platform::is_dir(folder)) {
        if (tell) platform::msgbox(Module1::msg(89) + folder);
        return false;
    }
    File1->setPath(folder);
    return true;
}

void createtyp::List2_MouseDown() { point_file_list(false); }

void createtyp::Command1_Click() {
    // Checked here first, so that having no style chosen gets its own message instead of a silent
    // false from point_file_list.
    if (styles::selected_row(List2) < 0) {
        platform::msgbox(Module1::msg(62));
        return;
    }
    if (!point_file_list(true)) return;
    if (File1->listCount() == 0) {
        platform::msgbox("No files found.");
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < File1->listCount(); ++i) names.push_back(File1->list(i));
    // An empty result means none of the three kinds was found; a missing single letter only warns,
    // and the generator still runs with the others.
    const std::string flags = styles::typ::style_flags(names);
    if (flags.empty()) {
        platform::msgbox(Module1::msg(89) + " lines,points or polygons.");
        return;
    }
    if (!str::contains(flags, "l")) platform::msgbox("missing lines");
    if (!str::contains(flags, "p")) platform::msgbox("missing points");
    if (!str::contains(flags, "g")) platform::msgbox("missing polygons");

    // A second click while the pumped run goes on must not start another.
    Command1->setEnabled(false);
    // Module1::do_events can run the Close button, which deletes this dialog before get_types
    // returns.
    QPointer<createtyp> alive(this);
    const std::string out = g::system_dir + "/temp.txt";
    // An empty seed function gives the seed 0.
    styles::typ::Random rnd(seed ? seed() : 0);
    styles::typ::Generator gen(out, rnd);
    gen.report = [](const std::string& e) { platform::msgbox(e); };
    gen.pump = [] { Module1::do_events(); };
    Module1::busy_cursor();
    std::string error;
    const bool written = gen.get_types(flags, File1->path(), &error);
    Module1::normal_cursor();
    // Once the window is gone, no member may be touched, so the button is left as it is.
    if (!alive) return;
    Command1->setEnabled(true);
    List1->clear();
    // The items are shown even when writing failed, before the error is told.
    for (const std::string& item : gen.items()) List1->addItem(QString::fromStdString(item));
    if (!written) {
        platform::msgbox(error);
        return;
    }

    const std::string editor = str::trim(g::typeditor_path);
    if (editor.empty() || Module1::dir_safe(editor, 0).empty()) {
        platform::msgbox(Module1::msg(220) + g::crlf + g::crlf + out + g::crlf + g::crlf +
                         "Locate Wendral in Settings to load file.");
    } else {
        // One argument, blanks and all.
        platform::shell_execute("", editor, platform::quote_arg(out), g::app_dir, 1);
    }
    Module1::normal_cursor();
}

void createtyp::Command2_Click() { close(); }

void createtyp::open(QWidget* parent, styles::StylePanel& stylepanel) {
    // The existing window is reused; Form_Load below refreshes its list every time.
    if (!the_window) the_window = new createtyp(parent, stylepanel);
    createtyp* c = the_window;
    c->Form_Load();
    // When drive_form takes the window (a scripted run), it is not shown here.
    if (platform::drive_form(c, "Create TYP from Styles", [c] { c->close(); })) return;
    c->show();
    c->raise();
    c->activateWindow();
}
