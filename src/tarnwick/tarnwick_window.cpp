/*
 * Reads the ID line of each IMG file in a folder and shows which files repeat a map or family ID.
 * The drive, folder and file boxes pick the folder, and Command3_Click reads every listed .img
 * file through loadbinaryfst. It then hands the (name, line) pairs to check_ids, fills the two
 * text boxes and saves the ID lists into own_dir(). The File menu and drag-and-drop instead read a
 * single file through the same loadbinaryfst, which also sets the caption and current_file.
 */
#include "tarnwick/tarnwick_window.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "tarnwick/imgid.h"

namespace tarnwick {

namespace {
void hon() { QApplication::setOverrideCursor(Qt::WaitCursor); }
// Pops every stacked override cursor, not just one, so it undoes any number of earlier hon calls
// at once.
void hof() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
// No wrapping, so each ID line stays on one row of the box.
QTextEdit* result_box(QWidget* parent) {
    auto* t = new QTextEdit(parent);
    t->setAcceptRichText(false);
    t->setLineWrapMode(QTextEdit::NoWrap);
    return t;
}
}  // namespace

Info::Info(QWidget* parent) : QDialog(parent) {
    platform::close_on_escape(this);
    setWindowTitle("Information");
    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel("ID Checker", this);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    title->setFont(f);
    lay->addWidget(title, 0, Qt::AlignHCenter);
    lay->addWidget(new QLabel("Version 1.1", this), 0, Qt::AlignHCenter);
    Picture1 = new QLabel(this);
    Picture1->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    // The label gets no double-click signal of its own; Info::eventFilter catches the event and
    // calls Picture1_DblClick.
    Picture1->installEventFilter(this);
    lay->addWidget(Picture1, 0, Qt::AlignHCenter);
    Command1 = new QPushButton("OK", this);
    lay->addWidget(Command1, 0, Qt::AlignHCenter);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void Info::Command1_Click() { close(); }

void Info::Picture1_DblClick() {
    platform::shell_execute("Open", "https://www.openstreetmap.org/", "", "", 0);
}

// The event is still passed on after the double click is handled, so it is not swallowed.
bool Info::eventFilter(QObject* o, QEvent* e) {
    if (o == Picture1 && e->type() == QEvent::MouseButtonDblClick) Picture1_DblClick();
    return QDialog::eventFilter(o, e);
}

f1::f1() {
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    mfil = menuBar()->addMenu("File");
    mf[0] = mfil->addAction("Open ");
    mfil->addSeparator();
    mf[1] = mfil->addAction("About");
    mfil->addSeparator();
    mf[2] = mfil->addAction("Exit");
    // The index captured for each action selects the branch in mf_Click: 0 Open, 1 About, 2 Exit.
    for (int i = 0; i < 3; ++i) connect(mf[i], &QAction::triggered, this, [this, i] { mf_Click(i); });

    auto* grid = new QGridLayout(central);
    Label3 = new QLabel("1", central);
    Label1 = new QLabel("Locate Garmin Folder on Device/SD Card", central);
    Label4 = new QLabel("2", central);
    Label5 = new QLabel("Find Garmin folder containing all maps", central);
    for (QLabel* step : {Label3, Label4}) {
        QFont f = step->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 4);
        step->setFont(f);
    }
    Drive1 = new platform::DriveListBox(central);
    Command1 = new QPushButton("Refresh", central);
    Dir1 = new platform::DirListBox(central);
    Dir1->setShowParents(true);
    File1 = new platform::FileListBox(central);
    File1->setPattern("*.img");
    Command3 = new QPushButton("Check && Save", central);
    Label2 = new QLabel("PID FID && MapID", central);
    // In plain-text format "&" is shown as written, so the text set on the next line replaces the
    // constructor's "&&" form.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setText("PID FID & MapID");
    Text3 = result_box(central);
    auto* conflicts_label = new QLabel("Conflicting FID or MapID", central);
    Text1 = result_box(central);
    Text1->setTextColor(Qt::red);
    Text1->setFontWeight(QFont::Bold);
    Text1->setAcceptDrops(false);  // drops go to the window
    // Drag events arrive at the viewport, not at the QTextEdit itself; f1::eventFilter accepts
    // them there and forwards drops to dropEvent.
    Text1->viewport()->installEventFilter(this);

    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Drive1, 1, 1);
    grid->addWidget(Command1, 1, 2);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(Label5, 2, 1, 1, 2);
    grid->addWidget(Dir1, 3, 1, 1, 2);
    grid->addWidget(File1, 4, 1, 1, 2);
    grid->addWidget(Command3, 5, 1, 1, 2);
    auto* results = new QVBoxLayout;
    results->addWidget(Label2);
    results->addWidget(Text3, 2);
    results->addWidget(conflicts_label);
    results->addWidget(Text1, 1);
    grid->addLayout(results, 0, 3, 6, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    grid->setRowStretch(4, 1);

    platform::link_file_boxes(Drive1, Dir1, File1);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    resize(760, 520);
    // Runs last because it sets paths on Dir1 and File1, which must already exist.
    Form_Load();
}

std::string f1::own_dir() { return platform::plugin_dir(); }

void f1::Form_Load() {
    version = "1.1";
    cap("");
    // mkpath also succeeds when the folder is already there.
    QDir().mkpath(QString::fromStdString(own_dir() + "/typ"));
    Dir1->setPath(platform::home_dir());
    File1->setPath(Dir1->path());
}

void f1::cap(const std::string& text) {
    setWindowTitle(QString::fromStdString("ID checker " + version + " " + text));
}

void f1::show_errors(const std::vector<std::string>& errors) {
    for (const std::string& e : errors) platform::msgbox(e);
}

// The caption and current_file are set first, and processEvents lets the new caption paint before
// the read blocks. Read errors are shown only after hof has removed the wait cursor. It returns ""
// when no MPS entry was found.
std::string f1::loadbinaryfst(const std::string& path) {
    cap(path);
    current_file = path;
    QApplication::processEvents();
    activateWindow();
    hon();
    std::vector<std::string> errors;
    const std::string line = read_idline_file(path, &errors);
    hof();
    show_errors(errors);
    return line;
}

void f1::Command1_Click() { Drive1->refresh(); }

// A failed write is reported in a message box, not returned, so the caller goes on to the next
// file either way.
void f1::Savetext(const std::string& path, const std::string& text) {
    QApplication::processEvents();
    QApplication::processEvents();
    std::string error;
    if (!platform::write_file_atomic(path, text + "\r\n", &error)) platform::msgbox(error);
}

// For example, lines "1 2 63240001 a" and "1 5 63240001 b" make the second one "*1 5 63240001 b".
// The conflict box then reads "mapid  63240001  b", and the count is 1.
void f1::Command3_Click() {
    Text3->clear();
    Text1->clear();
    if (File1->listCount() == 0) {
        platform::msgbox("No files");
        return;
    }
    hon();
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < File1->listCount(); ++i) {
        const std::string path = File1->path() + "/" + File1->list(i);
        // loadbinaryfst sets its own wait cursor and hof clears all of them, so the loop drops its
        // cursor around the call and sets it again afterwards.
        hof();
        const std::string line = loadbinaryfst(path);
        hon();
        files.emplace_back(ftrim(path), line);
    }
    hof();
    const CheckResult r = check_ids(files);
    Text1->setPlainText(QString::fromStdString(r.conflicts));
    // The conflict box is filled even when nothing was read; with no lines, no file is written.
    if (r.lines.empty()) {
        platform::msgbox("No data");
        return;
    }
    // mapids and mapfids hold only lines without the "*" mark, so a repeated ID appears once.
    Savetext(own_dir() + "/mapids.txt", r.mapids);
    Savetext(own_dir() + "/mapfids.txt", r.mapfids);
    Text3->setPlainText(QString::fromStdString(r.sorted));
    platform::msgbox(r.conflict_count == 0 ? "Data Saved.\r\n\r\nNo conflict found"
                                            : "Data Saved.\r\n\r\nNumber of conflicts: " +
                                                  std::to_string(r.conflict_count));
}

void f1::mf_Click(int index) {
    if (index == 1) {
        // The dialog is made once and reused on later clicks.
        if (!info) info = new Info(this);
        std::optional<std::string> answer;
        if (!platform::scripted_answer(platform::DialogKind::Form, "Information", "ID Checker", answer)) info->exec();
        return;
    }
    if (index == 2) {
        close();
        return;
    }
    // The filter also offers *.txt files, but the ".img" test below turns them away.
    const std::string filter =
        platform::file_filter({{"Gmapsupp  files (*.img)", "*.img"}, {"Data hgt files (*.txt)", "*.txt"}});
    const std::string start = current_file.empty() ? own_dir() : current_file;
    std::string path = platform::open_file_dialog(this, "Open File", start, "*.img", filter);
    if (path.empty()) return;
    // A path that names no file or contains "*" ends the action without any message.
    if (!platform::is_file(path) || str::contains(path, "*")) return;
    // ".img" anywhere in the path is enough here, in any case; drop_files instead requires it at
    // the end.
    if (!str::icontains(path, ".img")) {
        platform::msgbox("This is not an img file.");
        return;
    }
    const std::string line = loadbinaryfst(path);
    platform::msgbox(line.empty() ? "No data" : "Data\r\n\r\n" + line);
}

// Only the first dropped path is read, and its result replaces the sorted list in Text3.
void f1::drop_files(const QStringList& paths) {
    if (paths.isEmpty()) {
        platform::msgbox("This file needs to be opened using 'File-Open'");
        return;
    }
    const std::string path = paths.first().toStdString();
    if (!str::ends_with(str::lower(path), ".img")) {
        platform::msgbox("Not an img file.");
        return;
    }
    cap(path);
    current_file = path;
    Text3->clear();
    const std::string line = loadbinaryfst(path);
    // The result of a dropped file shows where the sorted lines stand.
    Text3->setPlainText(QString::fromStdString(line.empty() ? "No data" : line + " " + ftrim(path)));
}

// Non-local URLs are skipped, so a drop of only remote items gives an empty list and the File-Open
// hint.
static QStringList local_files(const QMimeData* m) {
    QStringList out;
    if (m && m->hasUrls())
        for (const QUrl& u : m->urls())
            if (u.isLocalFile()) out << u.toLocalFile();
    return out;
}

// Every drag is accepted; drop_files decides what the dropped paths are worth.
void f1::dragEnterEvent(QDragEnterEvent* e) { e->acceptProposedAction(); }

void f1::dropEvent(QDropEvent* e) {
    drop_files(local_files(e->mimeData()));
    e->acceptProposedAction();
}

// Returning true keeps the QTextEdit from handling the drag or drop itself.
bool f1::eventFilter(QObject* o, QEvent* e) {
    if (o == Text1->viewport()) {
        if (e->type() == QEvent::DragEnter) {
            static_cast<QDragEnterEvent*>(e)->acceptProposedAction();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            dropEvent(static_cast<QDropEvent*>(e));
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

}  // namespace tarnwick
