// The automation-script editor.
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "tools/autoscript.h"
#include "tools/formkit.h"
#include "tools/toolforms.h"

namespace tools {

using namespace kit;

namespace {

// The editor keeps "\n"; script files have CRLF.
std::string to_editor(const std::string& text) { return str::replace_all(text, "\r\n", "\n"); }
std::string to_file(const std::string& text) { return str::replace_all(text, "\n", "\r\n"); }

std::string scripts_folder() { return g::scripts_dir.empty() ? g::app_dir + "/scripts" : g::scripts_dir; }

// The file dialogs' filter of script files.
const std::string kAutoFilter = platform::file_filter({{"Automate ", "*.auto"}, {"Automate Files ", "*.auto"}});

// The template and the command list ship with the program; a program folder
// without them gets the built-in copies.
void ship_system_files() {
    const std::pair<const char*, std::string> files[] = {{"newscrpt", default_template()},
                                                         {"commands", default_commands()}};
    for (const auto& [name, text] : files) {
        const std::string path = g::system_dir + "/" + name;
        if (!g::system_dir.empty() && !platform::exists(path)) platform::write_file_atomic(path, text);
    }
}

}  // namespace

autoscr::autoscr(QWidget* parent, MainValues main_values) : QDialog(parent), main_values_(std::move(main_values)) {
    // Esc is the Cancel button, its "Save changes?" question included.
    platform::close_on_escape(this, [this] { Command1_Click(1); });
    setObjectName("autoscr");
    setWindowTitle("Auto Scripts");
    setModal(true);
    resize(platform::twips(11400), platform::twips(7400));
    setMinimumSize(platform::twips(7500), platform::twips(5000));
    bar = new QMenuBar(this);
    bar->setObjectName("menubar");
    mauf = bar->addMenu("File");
    mauf->setObjectName("mauf");
    auto item = [](QMenu* m, platform::ControlArray<QAction>& arr, const char* name, int i, const char* text) {
        QAction* a = std::string(text) == "-" ? m->addSeparator() : m->addAction(text);
        a->setObjectName(indexed(name, i));
        arr.set(i, a);
        return a;
    };
    item(mauf, mau, "mau", 0, "New");
    item(mauf, mau, "mau", 1, "-");
    item(mauf, mau, "mau", 2, "Open Script");
    item(mauf, mau, "mau", 3, "-");
    item(mauf, mau, "mau", 4, "Saves as");
    item(mauf, mau, "mau", 5, "Save")->setShortcut(QKeySequence("Ctrl+S"));
    item(mauf, mau, "mau", 6, "-");
    item(mauf, mau, "mau", 7, "Exit");
    mhlp = bar->addMenu("Help");
    mhlp->setObjectName("mhlp");
    item(mhlp, mhl, "mhl", 0, "Commands")->setCheckable(true);
    mhl[0]->setChecked(true);
    item(mhlp, mhl, "mhl", 1, "Web Examples");
    madel = new QMenu("del", this);
    madel->setObjectName("madel");
    item(madel, madl, "madl", 0, "Delete");
    for (int i : {0, 2, 4, 5, 7}) connect(mau[i], &QAction::triggered, this, [this, i] { mau_Click(i); });
    for (int i : {0, 1}) connect(mhl[i], &QAction::triggered, this, [this, i] { mhl_Click(i); });
    connect(madl[0], &QAction::triggered, this, [this] { madl_Click(0); });
    addAction(mau[5]);

    List1 = make<QListWidget>(this, "List1", 120, 480, 2700, 5400);
    Text1 = make<QTextEdit>(this, "Text1", 2940, 480, 4700, 5400);
    Text1->setAcceptRichText(false);
    Text1->setLineWrapMode(QTextEdit::NoWrap);
    QFont mono("Courier");
    mono.setStyleHint(QFont::Monospace);
    Text1->setFont(mono);
    // Every change of the text marks the script as edited, however it came:
    // typed, pasted (menu, Shift+Insert, middle button), deleted, dropped,
    // undone, redone or a command inserted.
    connect(Text1->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!loading_) edited = true;
    });
    File1 = make<platform::FileListBox>(this, "File1", 7760, 480, 2300, 5400);
    Text2 = make<QLineEdit>(this, "Text2", 120, 6060, 3000, 360);
    Command2 = make<QPushButton>(this, "Command2", "Search", 3240, 6040, 1100, 400);
    Command1.set(0, make<QPushButton>(this, indexed("Command1", 0), "Start Script", 6400, 6040, 1700, 400));
    Command1.set(1, make<QPushButton>(this, indexed("Command1", 1), "Cancel", 8260, 6040, 1700, 400));
    for (int i : {0, 1}) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Text2, &QLineEdit::returnPressed, this, [this] { Command2_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { List1_Click(List1->row(it)); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    File1->viewport()->installEventFilter(this);
    Form_Load();
}

void autoscr::arrange() {
    const int m = platform::twips(120), top = bar->sizeHint().height() + platform::twips(120);
    const int bottom = height() - platform::twips(1000);
    const int file_w = platform::twips(2300);
    // The command list shows its lines whole where the window has room.
    if (!List1->isHidden()) platform::fit_list_width(List1, platform::twips(3600), width() * 3 / 8);
    const int list_w = List1->isHidden() ? 0 : List1->width();
    bar->setGeometry(0, 0, width(), bar->sizeHint().height());
    File1->setGeometry(width() - m - file_w, top, file_w, bottom - top);
    List1->setGeometry(m, top, list_w, bottom - top);
    const int text_left = m + (list_w ? list_w + m : 0);
    Text1->setGeometry(text_left, top, width() - m - file_w - m - text_left, bottom - top);
    const int row = bottom + platform::twips(200);
    Text2->move(m, row + 2);
    Command2->move(m + Text2->width() + m, row);
    Command1[1]->move(width() - m - Command1[1]->width(), row);
    Command1[0]->move(Command1[1]->x() - m - Command1[0]->width(), row);
}

void autoscr::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    arrange();
}

namespace {

// "Start Script" stores the path behind an "X" marker; the marker is not part of
// the file's name, nor of the caption.
std::string without_start_marker(const std::string& stored) {
    return str::starts_with(stored, "X/") ? stored.substr(1) : stored;
}

}  // namespace

void autoscr::Form_Load() {
    platform::take_parent_icon(this);
    search_start = 1;
    ship_system_files();
    const std::string path = without_start_marker(g::auto_script_path);
    const std::string text = Module1::read_user_textfile(path, 0);
    File1->setPattern("*.auto");
    File1->setPath(scripts_folder());
    if (str::contains(str::lower(text), "<cartoloom>")) load_text(text);
    for (const std::string& line : str::split_lines(Module1::read_user_textfile(g::system_dir + "/commands", 0)))
        if (!line.empty()) List1->addItem(QString::fromStdString(line));
    arrange();
    for (int i = 0; i < File1->listCount(); ++i)
        if (!File1->list(i).empty() && str::contains(path, File1->list(i))) {
            File1->setCurrentRow(i);
            break;
        }
    script_path = path;
    capa(script_path);
    edited = false;
    Module1::centre_form(this);
}

void autoscr::Form_Activate() {
    QTextCursor c = Text1->textCursor();
    c.movePosition(QTextCursor::Start);
    Text1->setTextCursor(c);
}

void autoscr::capa(const std::string& path) { setWindowTitle(QString::fromStdString("Auto Script " + path)); }

std::string autoscr::newscrpt() {
    ScriptValues v;
    v.version = g::app_version;
    v.memory = g::java_mem;
    v.hgt_dir_idx = g::hgt_dir_idx;
    if (main_values_) main_values_(v);
    return fill_script(Module1::read_user_textfile(g::system_dir + "/newscrpt", 0), v);
}

void autoscr::load_text(const std::string& text) {
    loading_ = true;
    Text1->setPlainText(QString::fromStdString(to_editor(text)));
    loading_ = false;
}

void autoscr::show_script(const std::string& text, const std::string& path) {
    load_text(text);
    Form_Activate();
    script_path = path;
    capa(path);
}

bool autoscr::save(const std::string& path) {
    Module1::busy_cursor();
    // A file that cannot be written keeps the text marked as not saved (the
    // writer has said why).
    const bool written = Module1::save_textfile(path, to_file(Text1->toPlainText().toStdString()));
    Module1::normal_cursor();
    File1->refresh();
    if (!written) return false;
    edited = false;
    script_path = path;
    capa(path);
    return true;
}

bool autoscr::save_as() {
    // A name without ".auto" gets it; an existing script is replaced only on Yes.
    platform::SaveTarget target{".auto"};
    target.buttons = platform::vbYesNoCancel;
    const std::string path = Module1::file_dialog(1, parentWidget(), scripts_folder(), "", kAutoFilter, target);
    return !path.empty() && save(path);
}

bool autoscr::save_current() { return script_path.empty() ? save_as() : save(script_path); }

bool autoscr::offer_save() {
    return !edited || platform::msgbox("Save data?", platform::vbYesNo) != platform::vbYes || save_as();
}

void autoscr::mau_Click(int index) {
    switch (index) {
        case 0:
            if (!offer_save()) break;
            load_text(newscrpt());
            // No path until it is saved: its first save asks where. Not saved
            // anywhere yet, the new script counts as edited.
            script_path.clear();
            capa(script_path);
            edited = true;
            break;
        case 2: {
            if (!offer_save()) break;
            const std::string path = Module1::file_dialog(0, parentWidget(), scripts_folder(), "", kAutoFilter);
            if (!path.empty()) show_script(Module1::read_user_textfile(path, 0), path);
            break;
        }
        case 4: save_as(); break;
        case 5: save_current(); break;
        case 7: close(); break;
        default: break;
    }
}

void autoscr::mhl_Click(int index) {
    if (index == 0) {
        List1->setHidden(!List1->isHidden());
        mhl[0]->setChecked(!List1->isHidden());
        arrange();
    } else if (index == 1) {
        platform::shell_execute("Open", Module1::maker_url() + "/scripts", "", "", 0);
    }
}

void autoscr::madl_Click(int index) {
    if (index != 0 || File1->currentRow() < 0) return;
    const std::string path = File1->path() + "/" + File1->list(File1->currentRow());
    if (platform::msgbox("Delete? " + g::crlf + g::crlf + path, platform::vbYesNo) != platform::vbYes) return;
    QFile::remove(QString::fromStdString(path));
    File1->refresh();
}

void autoscr::File1_MouseDown(int button) {
    if (button == Qt::RightButton) {
        madel->popup(QCursor::pos());
        return;
    }
    // The edit goes to the current script without asking; a new script asks
    // where. Unsaved, the text stays and the clicked script is not opened.
    if (edited && !save_current()) return;
    if (File1->currentRow() < 0) return;
    const std::string path = File1->path() + "/" + File1->list(File1->currentRow());
    show_script(Module1::read_user_textfile(path, 0), path);
}

void autoscr::List1_Click(int row) {
    const int caret = Text1->textCursor().position();
    if (caret == 0) {
        platform::msgbox(Module1::msg(187));
        return;
    }
    if (row < 0 || row >= List1->count()) return;
    const Insertion ins = insert_command(Text1->toPlainText().toStdString(), caret, List1->item(row)->text().toStdString(), "\n");
    if (!ins.ok) return;
    Text1->setPlainText(QString::fromStdString(ins.text));
    QTextCursor c = Text1->textCursor();
    c.setPosition(std::min(ins.caret, static_cast<int>(Text1->toPlainText().size())));
    Text1->setTextCursor(c);
    Text1->setFocus();
}

void autoscr::List1_DblClick() {
    List1->hide();
    mhl[0]->setChecked(false);
    arrange();
}

void autoscr::Command2_Click() {
    const std::string text = Text1->toPlainText().toStdString(), what = Text2->text().toStdString();
    const int pos = find_text(text, what, search_start);
    if (pos > 0) {
        QTextCursor c = Text1->textCursor();
        c.setPosition(pos - 1);
        c.setPosition(pos - 1 + static_cast<int>(what.size()), QTextCursor::KeepAnchor);
        Text1->setTextCursor(c);
        search_start = pos + 2;
    } else {
        search_start = 1;
    }
    Text1->setFocus();
}

void autoscr::Command1_Click(int index) {
    // Only a closed editor hands its script to the main window.
    if (close()) g::auto_script_path = (index == 0 ? "X" : "") + script_path;
}

// Every way of closing ends here: the two buttons, Esc, File > Exit, the
// title bar's close and Alt+F4. Unsaved text asks "Save changes?": Yes saves
// (a new script asks where), No closes. Unsaved after Yes (the Save dialog
// cancelled, the file not writable), the editor stays open with its text.
void autoscr::closeEvent(QCloseEvent* e) {
    if (edited && platform::msgbox("Save changes?", platform::vbYesNo) == platform::vbYes && !save_current()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

bool autoscr::eventFilter(QObject* watched, QEvent* event) {
    if (watched == File1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        File1_MouseDown(static_cast<QMouseEvent*>(event)->button());
    }
    return QDialog::eventFilter(watched, event);
}

autoscr* autoscr_window(QWidget* parent, MainValues main_values) {
    return single<autoscr>(parent, std::move(main_values));
}

}  // namespace tools
