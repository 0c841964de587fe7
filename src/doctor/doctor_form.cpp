// The Style Doctor window: its controls, loading and activation, the two
// modes, the category loader's window side and Check TYP.
#include "doctor/doctor_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "doctor/harvest.h"
#include "doctor/reports.h"

#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/formkit.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

using platform::tw_set;

namespace {

using platform::indexed;
using platform::make;


// Converts a std::string to a QString by reading its bytes as UTF-8, as QString::fromStdString
// does.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Outer size of the full window, twips.
constexpr double kFullWidth = 14140, kFullHeight = 10000;

// A file the window cannot write is reported once per session.
void file_error_once(const std::string& error) {
    // g::file_error_shown is only ever set here, never reset, so once one append error has been
    // shown, every later one in the session is silent.
    if (g::file_error_shown) return;
    platform::msgbox(error);
    g::file_error_shown = true;
}

}  // namespace

// Order matters: wire() connects signals of widgets that create_controls() makes, and Form_Load()
// fills Combo4 and List4, so each step needs the one before it. Because of WA_DeleteOnClose,
// closing the window destroys it.
doctor::doctor(QWidget* parent) : QMainWindow(parent) {
    // During the tag harvest Esc stops it, as Esc in the main window does.
    platform::close_on_escape(this, {}, [] { g::abort_flag = true; });
    setObjectName("doctor");
    setAttribute(Qt::WA_DeleteOnClose);
    create_controls();
    wire();
    Form_Load();
}

// All positions and sizes given to make() are in twips. Controls that come in sets go into indexed
// arrays, and every per-category array uses the same index: 0 polygons, 1 lines, 2 points.
void doctor::create_controls() {
    form = new QWidget(this);
    form->setObjectName("form");
    setCentralWidget(form);
    QWidget* p = form;

    // The left panel: categories, type lists and the report buttons.
    Shape1 = make<platform::Shape>(p, "Shape1(0)", "", 60, 60, 2268, 9000);
    // Light grey frame around the left panel. Form_Resize reads Shape1's width to place the report
    // area.
    Shape1->setBorderColor(0xC0C0C0);
    Label2 = make<QLabel>(p, "Label2", "", 150, 90, 2100, 285);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    // Label1[3] is made before Label1[0..2] and holds the TYP file name. DoctorLauncher sets its
    // text, and chk_typstl copies that text into the report header.
    Label1.set(3, make<QLabel>(p, indexed("Label1", 3), "TYP FILE", 150, 390, 2100, 285));
    const char* options[3] = {"Polygons", "Lines", "Points"};
    const char* types[3] = {"Polygon TYPES", "Line TYPES", "POI TYPES"};
    // Rows step down the panel. For example, Combo3 for points (i = 2) sits at 1740 + 2 * 360 =
    // 2460 twips.
    for (int i = 0; i < 3; ++i) {
        Option2.set(i, make<QRadioButton>(p, indexed("Option2", i), options[i], 240, 750 + i * 300, 1900, 285));
        QComboBox* c = make<QComboBox>(p, indexed("Combo3", i), "", 150, 1740 + i * 360, 2100, 330);
        c->setEditable(true);
        c->setEditText(types[i]);
        Combo3.set(i, c);
        // These lists stay hidden. They only hold each category's type conditions, which
        // show_types fills.
        QListWidget* l = make<QListWidget>(p, indexed("List2", i), "", 0, 0, 300, 300);
        l->hide();
        List2.set(i, l);
    }
    // Combo4 sets the draw order minimum. Form_Load fills it with 0 to 15 and chk_typstl reads it.
    Label3 = make<QLabel>(p, "Label3", "Draworder Min", 150, 2880, 1300, 300);
    Label3->setToolTip("Show pgons with transparancy ");
    Combo4 = make<QComboBox>(p, "Combo4", "", 1470, 2850, 780, 330);
    Combo4->setEditable(true);
    // Check TYP writes its issue count into Label6[category]. Check Style writes its count into
    // Label7[category].
    Command8 = make<QPushButton>(p, "Command8", "Check TYP", 150, 3270, 2100, 360);
    const char* typ_caps[3] = {"Polygon:", "Line:", "Poi:"};
    const char* style_caps[3] = {"polygon :", "line :", "point :"};
    // Caption rows are 240 twips apart. For example, the "Poi:" row is at 3690 + 480 = 4170.
    for (int i = 0; i < 3; ++i) {
        Label1.set(i, make<QLabel>(p, indexed("Label1", i), typ_caps[i], 300, 3690 + i * 240, 1200, 240));
        Label6.set(i, make<QLabel>(p, indexed("Label6", i), "-", 1560, 3690 + i * 240, 690, 240));
    }
    Command3 = make<QPushButton>(p, "Command3", "Check Style", 150, 4470, 2100, 360);
    for (int i = 0; i < 3; ++i) {
        Label5.set(i, make<QLabel>(p, indexed("Label5", i), style_caps[i], 300, 4890 + i * 240, 1200, 240));
        Label7.set(i, make<QLabel>(p, indexed("Label7", i), "-", 1560, 4890 + i * 240, 690, 240));
    }
    // These report buttons go through start_report or start_with_text first, then end_report, in
    // the handlers below.
    Command2 = make<QPushButton>(p, "Command2", "Resolution", 150, 5670, 1035, 360);
    Command6 = make<QPushButton>(p, "Command6", "Levels", 1215, 5670, 1035, 360);
    Command5 = make<QPushButton>(p, "Command5", "Road Class", 150, 6060, 1035, 360);
    Command4 = make<QPushButton>(p, "Command4", "Name", 1215, 6060, 1035, 360);
    Command1 = make<QPushButton>(p, "Command1", "Places", 150, 6450, 1035, 360);
    Command9 = make<QPushButton>(p, "Command9", "mkgmap:", 1215, 6450, 1035, 360);
    Command12 = make<QPushButton>(p, "Command12", "#", 150, 6840, 680, 360);
    Command7.set(0, make<QPushButton>(p, indexed("Command7", 0), "add", 860, 6840, 680, 360));
    Command7.set(1, make<QPushButton>(p, indexed("Command7", 1), "set", 1570, 6840, 680, 360));
    Label4 = make<QLabel>(p, "Label4", "Custom Reports", 150, 7290, 2100, 255);
    Text4 = make<QLineEdit>(p, "Text4", "Search", 150, 7560, 1300, 330);
    Command11 = make<QPushButton>(p, "Command11", "Check", 1500, 7545, 750, 360);
    // Only indexes 0 and 2 are created. Picture5_MouseDown maps 0 to the style editor and 2 to the
    // TYP editor.
    Picture5.set(0, make<QLabel>(p, indexed("Picture5", 0), "Style", 150, 8040, 1035, 420));
    Picture5[0]->setToolTip("Open the style in your Style Editor");
    Picture5.set(2, make<QLabel>(p, indexed("Picture5", 2), "TYP", 1215, 8040, 1035, 420));
    Picture5[2]->setToolTip("Open the TYP file in Wendral");
    for (auto& [i, pic] : Picture5) {
        pic->setAlignment(Qt::AlignCenter);
        pic->setFrameShape(QFrame::Panel);
        pic->setFrameShadow(QFrame::Raised);
        pic->setCursor(Qt::PointingHandCursor);
    }
    // A progress bar: backprog is its frame and progimage the fill whose width prog() sets. Both
    // stay hidden except while get_osmtags runs.
    backprog = make<QFrame>(p, "backprog", "", 150, 8640, 2100, 180);
    backprog->setFrameShape(QFrame::Box);
    progimage = make<QFrame>(p, "progimage", "", 150, 8640, 30, 180);
    progimage->setAutoFillBackground(true);
    QPalette pal = progimage->palette();
    pal.setColor(QPalette::Window, QColor(40, 110, 200));
    progimage->setPalette(pal);
    backprog->hide();
    progimage->hide();

    // The report area.
    Label8 = make<QLabel>(p, "Label8", "Include:", 2428, 60, 11000, 285);
    // List4 and Text1 take the same rectangle and only one of them is shown at a time. notext()
    // brings the list back, and Text1 holds the loaded category text.
    List4 = make<QListWidget>(p, "List4", "", 2428, 390, 11000, 8000);
    Text1 = make<QPlainTextEdit>(p, "Text1", "", 2428, 390, 11000, 8000);
    Text1->setReadOnly(true);
    Text1->setFont(QFont("Courier"));
    Text1->hide();

    // The compact window: the quick TYP check alone.
    Frame1 = make<QFrame>(p, "Frame1", "", 0, 0, 4752, 2940);
    Frame1->setAutoFillBackground(true);
    Frame1->setFrameShape(QFrame::StyledPanel);
    Command13 = make<QPushButton>(Frame1, "Command13", "Quick TYP Check", 600, 600, 3552, 600);
    Command14 = make<QPushButton>(Frame1, "Command14", "Close", 600, 1500, 3552, 600);
    Frame1->hide();

    // Menus.
    mfil = menuBar()->addMenu("File");
    mfil->setObjectName("mfil");
    const std::pair<int, const char*> items[] = {
        {5, "Load OSM"}, {6, "-"}, {7, "Save Report as TXT"}, {8, "-"}, {9, "Save Report as CSV"}, {10, "-"},
        {11, "Export to Wendral"}, {12, "-"}, {13, "Print Report"}, {14, "-"}, {15, "Exit"}};
    for (const auto& [i, caption] : items) {
        QAction* a = std::string(caption) == "-" ? mfil->addSeparator() : mfil->addAction(caption);
        a->setObjectName(indexed("mf", i));
        mf.set(i, a);
    }
    // This menu is not on the menu bar. It pops up at the pointer when List4 is right-clicked.
    mcopr = new QMenu("Copy Report", this);
    mcopr->setObjectName("mcopr");
    mcopp.set(0, mcopr->addAction("Copy Report to Memory"));
    mcopp[0]->setObjectName(indexed("mcopp", 0));
}

void doctor::wire() {
    // Each lambda holds its own copy of the index, so every button reports its own position rather
    // than the loop variable.
    for (auto& [i, opt] : Option2) {
        const int index = i;
        connect(opt, &QRadioButton::clicked, this, [this, index] { Option2_MouseUp(index); });
    }
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    for (auto& [i, a] : mf) {
        const int index = i;
        connect(a, &QAction::triggered, this, [this, index] { mf_Click(index); });
    }
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command7[0], &QPushButton::clicked, this, [this] { Command7_Click(0); });
    connect(Command7[1], &QPushButton::clicked, this, [this] { Command7_Click(1); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(mcopp[0], &QAction::triggered, this, [this] { mcopp_Click(0); });
    for (auto& [i, pic] : Picture5) {
        const int index = i;
        // Pressing sinks the label and starts the program. Releasing raises the label again.
        platform::on_mouse(pic, QEvent::MouseButtonPress, [this, index](QMouseEvent*) { Picture5_MouseDown(index); });
        platform::on_mouse(pic, QEvent::MouseButtonRelease, [this, index](QMouseEvent*) { Picture5_MouseUp(index); });
    }
    platform::on_mouse(
        List4->viewport(), QEvent::MouseButtonPress,
        [this](QMouseEvent* e) {
            // The right button maps to 2 and any other button to 1. Only 2 opens the copy menu,
            // placed at the screen position of the click.
            List4_MouseDown(e->button() == Qt::RightButton ? 2 : 1, e->globalPosition().toPoint());
        },
        false);
}

void doctor::Form_Load() {
    doc_newline = "\r\n";
    report_busy = false;
    // When a system folder is configured and dir_safe finds nothing for it, its folders are
    // created before any report writes there.
    if (!g::system_dir.empty() && Module1::dir_safe(g::system_dir, 16).empty()) Module1::make_folders(g::system_dir);
    Combo4->clear();
    // Draw order choices 0 to 15, with 2 preset as the edit text.
    for (int i = 0; i <= 15; ++i) Combo4->addItem(QString::number(i));
    Combo4->setEditText("2");
    // The version shows in the caption through cap() and caption_text().
    doctor_version = 0.21f;
    cap();
    QFont courier("Courier", 10);
    courier.setStyleHint(QFont::TypeWriter);
    List4->setFont(courier);
    List4->clear();
    report.clear();
    Module1::set_list_tabs(List4, {120, 144, 168});
}

std::string doctor::caption_text() const {
    // Six significant digits make the float 0.21f print as "0.21" rather than its binary
    // approximation. The dot is then swapped for the system decimal point, so a comma locale gives
    // "Style Doctor 0,21".
    QString v = QString::number(static_cast<double>(doctor_version), 'g', 6);
    v.replace('.', QLocale::system().decimalPoint());
    return "Style Doctor " + v.toStdString();
}

void doctor::cap() { setWindowTitle(q(caption_text())); }

void doctor::Form_Activate() {
    // The frame size is the outer geometry minus the client area. Subtracting it makes the whole
    // outer window kFullWidth by kFullHeight twips. Before the window is shown the frame may still
    // be zero, which is why the launcher calls this twice.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (!g::doctor_compact) {
        menuBar()->show();
        Frame1->hide();
        resize(platform::twips(kFullWidth) - frame.width(), platform::twips(kFullHeight) - frame.height());
    } else {
        menuBar()->hide();
        Frame1->move(0, 0);
        Frame1->show();
        Frame1->raise();
        resize(Frame1->width(), Frame1->height());
    }
}

// Every activation re-applies the mode and size, so a size the user set is replaced each time the
// window becomes active again.
bool doctor::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QMainWindow::event(e);
}

void doctor::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    Form_Resize();
}

// Returns early until the report list exists. The report area fills the width up to a 300-twip
// right margin and leaves 1000 twips at the bottom.
void doctor::Form_Resize() {
    if (!List4) return;
    const double W = platform::to_twips(frameGeometry().width());
    const double H = platform::to_twips(frameGeometry().height());
    // With the full width, left = 2268 + 160 = 2428 and the list width is 14140 - 300 - 2428 =
    // 11412 twips.
    const double left = platform::tw_width(Shape1) + 160;
    const double top = platform::tw_top(List4);
    tw_set(List4, left, top, W - 300 - left, H - top - 1000);
    tw_set(Text1, left, top, W - 300 - left, H - top - 1000);
    tw_set(Label8, left, platform::tw_top(Label8), W - 300 - left, platform::tw_height(Label8));
}

void doctor::notext() {
    Text1->hide();
    List4->show();
}

void doctor::hon() { Module1::busy_cursor(); }
void doctor::hof() { Module1::normal_cursor(); }

// Returns the first ticked category from 0 to 2, or -1 when none is ticked.
int doctor::ticked_category() const {
    for (int i = 0; i < 3; ++i)
        if (Option2[i] && Option2[i]->isChecked()) return i;
    return -1;
}

void doctor::select_category(int category) {
    for (int i = 0; i < 3; ++i) {
        QRadioButton* o = Option2[i];
        if (!o) continue;
        // An auto-exclusive radio button that is checked ignores setChecked(false). Turning
        // exclusivity off for the change lets a category be unticked, and select_category(-1)
        // clears all three.
        o->setAutoExclusive(false);
        o->setChecked(i == category);
        o->setAutoExclusive(true);
    }
}

// Rebuilds List4 from report.items with painting paused, so it does not repaint once per row.
void doctor::show_report() {
    List4->setUpdatesEnabled(false);
    List4->clear();
    for (const std::string& item : report.items) List4->addItem(q(item));
    List4->setUpdatesEnabled(true);
}

// Only the rows the report gained since `before` are added to List4, which keeps the list in step
// with report.items without a rebuild. putheader works the same way.
void doctor::addlist4(bool to_file) {
    const size_t before = report.items.size();
    report.addlist4(report_row, to_file);
    for (size_t i = before; i < report.items.size(); ++i) List4->addItem(q(report.items[i]));
}

void doctor::putheader(bool with_category, const std::string& title) {
    cur_category = ticked_category();
    const size_t before = report.items.size();
    report.putheader(cur_category, with_category, title);
    for (size_t i = before; i < report.items.size(); ++i) List4->addItem(q(report.items[i]));
}

// Replaces each category's type codes and conditions with the loaded style's, but keeps whatever
// text was typed in the combo.
void doctor::show_types() {
    for (int k = 0; k < 3; ++k) {
        QComboBox* c = Combo3[k];
        const QString text = c->currentText();
        c->clear();
        for (const std::string& code : style_types.codes[k]) c->addItem(q(code));
        // Restoring the text puts back the "" that chknodata set, so "see types" has to be written
        // after this call, not before.
        c->setEditText(text);
        List2[k]->clear();
        for (const std::string& cond : style_types.conds[k]) List2[k]->addItem(q(cond));
    }
}

// Returns true when the caller must stop. On success it sets report_busy, and the caller has to
// clear it again through end_report, nodata or its own exit paths.
bool doctor::chknodata() {
    // A report already running blocks a second one. report_busy is left set in that case.
    if (report_busy) return true;
    Label8->setText("Include:");
    cur_category = ticked_category();
    // With no category ticked it stops before report_busy is set.
    if (cur_category == -1) {
        platform::msgbox(Module1::msg(231));
        return true;
    }
    report_busy = true;
    // Loads the ticked category file of the current style into style_types and `loaded`. When
    // report_cleared is set, the old report and list are emptied.
    loaded = styledoc::load_category(g::curstyle_path, cur_category, style_types, caption_text());
    if (loaded.report_cleared) {
        report.clear();
        List4->clear();
        Combo3[cur_category]->setEditText("");
    }
    show_types();
    // The combo of the category that the loaded file belongs to shows "see types". That category
    // can differ from cur_category.
    if (loaded.report_cleared) Combo3[styledoc::category_of_path(loaded.category_file)]->setEditText("see types");
    setWindowTitle(q(loaded.caption));
    Text1->setPlainText(q(loaded.category_text));
    Label8->setText(q(loaded.include_label));
    return false;
}

// Ends a report that found no category text. It tells a missing style folder apart from a style
// without data.
void doctor::nodata() {
    report_busy = false;
    if (Module1::dir_safe(g::curstyle_path, 16).empty())
        platform::msgbox("Cannot locate style.\r\n\r\nSelect a style or Check 'Download Essentials' on HELP menu");
    else
        platform::msgbox("No style data");
}

// The quick TYP check writes its rows to this file. Command13 deletes it before the runs and opens
// it afterwards.
std::string doctor::typ_txt_path() const { return g::temp_dir + "/typ.txt"; }

// Lets pending UI events run before and after each line is written. Only the first failure of the
// session is shown.
void doctor::append_(const std::string& file, const std::string& text) {
    Module1::do_events();
    std::string error;
    if (!styledoc::append_line(file, text, &error)) file_error_once(error);
    Module1::do_events();
}

// Returns false when a check stops it before any rows are made. It returns true after a run, even
// one with no rows, and Command13 uses that to decide whether to go on.
bool doctor::chk_typstl(bool to_file) {
    // The minimum is rounded half to even, so "2.5" gives 2 and "3.5" gives 4.
    const int minimum = static_cast<int>(platform::round_even(Module1::val(Combo4->currentText().toStdString())));
    const std::string typ = g::curtyp_path;
    if (typ.empty()) {
        platform::msgbox("Can't find TYP file. " + Module1::msg(20));
        return false;
    }
    if (Module1::dir_safe(g::curstyle_path, 16).empty()) {
        platform::msgbox(Module1::msg(62));
        report_busy = false;
        return false;
    }
    // A TYP path shorter than three characters, or one that is not a file, is rejected.
    if (str::char_count(typ) < 3 || !platform::is_file(typ)) {
        platform::msgbox("Can't find TYP file. Please select." + typ);
        report_busy = false;
        return false;
    }
    if (chknodata()) return false;

    // The list is hidden while rows are made. In file mode it is not shown again here and the
    // Label6 counts stay unchanged.
    List4->hide();
    styledoc::TypCheck check;
    check.category = ticked_category();
    cur_category = check.category;
    // The TYP file is read as binary into typdata, a member, and TypFile is built from that data.
    typdata = Module1::load_binary_text(platform::resolve(typ));
    check.typ = styledoc::TypFile(typdata);
    check.style = style_types;
    check.draworder_min = minimum;
    check.to_file = to_file;
    check.do_events = [] { Module1::do_events(); };
    report.typ_txt = typ_txt_path();
    report.style_name = Label2->text().toStdString();
    report.typ_label = Label1[3]->text().toStdString();
    // Only the first write error is kept. An empty message becomes "write failed", so any failure
    // leaves typ_txt_error_ non-empty for Command13 to see.
    report.on_file_error = [this](const std::string& e) {
        if (typ_txt_error_.empty()) typ_txt_error_ = e.empty() ? "write failed" : e;
    };
    // Rows are made only when a category is ticked. With none, issue_count and draworder take the
    // check's initial values.
    if (check.category >= 0) styledoc::chk_typstl_rows(check, report);
    issue_count = check.issue_count;
    draworder = check.draworder;
    show_report();
    if (to_file) {
        report_busy = false;
        return true;
    }
    List4->show();
    // The count shows red when above zero and green at zero.
    show_count(Label6[cur_category], issue_count);
    if (check.rows > 0) notext();
    else platform::msgbox("No Issues found");
    report_busy = false;
    return true;
}

void doctor::Command8_Click() { chk_typstl(false); }

// Runs the TYP check for polygons, lines and points in turn, all appending to typ.txt. It stops at
// the first check that bails out or at the first write error.
void doctor::Command13_Click() {
    const std::string path = typ_txt_path();
    QFile::remove(q(path));
    typ_txt_error_.clear();
    // The category ticked before the run is restored afterwards. If it was -1, all three buttons
    // end up unticked.
    const int remembered = cur_category;
    for (int cat = 0; cat < 3; ++cat) {
        select_category(cat);
        const bool ok = chk_typstl(true);
        Module1::do_events();
        if (!ok || !typ_txt_error_.empty()) break;
    }
    Module1::do_events();
    // typ.txt opens in the user's text editor, unless a row could not be written.
    if (!typ_txt_error_.empty())
        platform::msgbox("Cannot write " + path + ": " + typ_txt_error_);
    else if (!path.empty() && platform::is_file(path))
        platform::shell_execute("open", path, "", "", 1);
    else
        platform::msgbox("Cannot find results:" + path);
    // select_category() ticks the category again, because the loop above left the last one it ran
    // ticked.
    cur_category = remembered;
    select_category(remembered);
}

void doctor::Command14_Click() { close(); }

// chknodata re-reads the ticked button anyway, so this value matters only until the next report.
void doctor::Option2_MouseUp(int index) { cur_category = index; }

// Unlike append_, every save error is shown, together with the file name.
void doctor::Savetext2(const std::string& file, const std::string& text) {
    Module1::do_events();
    Module1::do_events();
    std::string error;
    if (!styledoc::save_text(file, text, &error)) platform::msgbox(file + " " + error);
    Module1::do_events();
}

// ---- the rule reports ----------------------------------------------------------------

bool doctor::start_report(bool needs_style_folder, int select) {
    // Returns true only after chknodata has let the report start, with report_busy set. Every
    // failure path before that clears the flag or never sets it.
    if (needs_style_folder && Module1::dir_safe(g::curstyle_path, 16).empty()) {
        platform::msgbox("Cannot locate style.");
        report_busy = false;
        return false;
    }
    // A report tied to one category ticks it first: Places forces points (2), Road Class forces
    // lines (1).
    if (select >= 0 && ticked_category() != select) select_category(select);
    return !chknodata();
}

// Also requires the loaded category text to be non-empty. Otherwise nodata() clears report_busy
// and explains why.
bool doctor::start_with_text(bool needs_style_folder, int select) {
    if (!start_report(needs_style_folder, select)) return false;
    if (!loaded.category_text.empty()) return true;
    nodata();
    return false;
}

// Closes every successful report: redraws List4 from the report, brings the list to the front and
// frees the busy flag.
void doctor::end_report() {
    show_report();
    notext();
    report_busy = false;
}

// Does nothing when the label is missing.
void doctor::show_count(QLabel* label, int count) {
    if (!label) return;
    label->setText(QString::number(count));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, count > 0 ? QColor(255, 0, 0) : QColor(0, 128, 0));
    label->setPalette(pal);
}

// c is 0 to 2 here, because chknodata stops when no category is ticked.
void doctor::Command3_Click() {
    if (!start_report(true)) return;
    const int c = ticked_category();
    issue_count = 0;
    styledoc::parse(loaded, c, report, issue_count);
    int notes = 0;
    // For lines, the road class check also runs, with its flag false. Its possible errors are
    // counted separately from issue_count and announced in a message box.
    if (c == 1) notes = styledoc::parse_roadclass(loaded, c, false, report, issue_count);
    end_report();
    show_count(Label7[c], issue_count);
    if (notes > 0) platform::msgbox("Found possible errors: " + std::to_string(notes));
}

// Places always runs on points and Road Class on lines, whichever category the user had ticked.
void doctor::Command1_Click() {
    if (!start_with_text(false, 2)) return;
    styledoc::parseplaces(loaded, cur_category, report);
    end_report();
}

// Passes true to parse_roadclass, where Command3 passes false.
void doctor::Command5_Click() {
    if (!start_with_text(false, 1)) return;
    const int notes = styledoc::parse_roadclass(loaded, cur_category, true, report, issue_count);
    end_report();
    if (notes > 0) platform::msgbox("Found possible errors: " + std::to_string(notes));
}

void doctor::Command4_Click() {
    if (!start_with_text(false)) return;
    styledoc::parsename(loaded, cur_category, report);
    end_report();
}

void doctor::Command12_Click() {
    if (!start_with_text(false)) return;
    styledoc::parse_notused(loaded, cur_category, report);
    end_report();
}

void doctor::Command7_Click(int index) {
    if (!start_with_text(false)) return;
    std::string message;
    if (!styledoc::parseaddset(loaded, cur_category, index == 0 ? "add" : "set", report, &message)) {
        show_report();
        platform::msgbox(message);
    }
    end_report();
}

void doctor::Command9_Click() {
    if (!start_with_text(true)) return;
    styledoc::parse_mkg(loaded, cur_category, report);
    end_report();
}

void doctor::Command11_Click() {
    if (!start_with_text(false)) return;
    std::string message;
    if (!styledoc::parse_own(loaded, Text4->text().toStdString(), report, &message)) {
        show_report();
        platform::msgbox(message);
    }
    end_report();
}

// Clears the report before starting, which Levels does not do. If the start fails, the list stays
// empty.
void doctor::Command2_Click() {
    report.clear();
    List4->clear();
    if (!start_with_text(false)) return;
    notext();
    styledoc::resolution_report(loaded, cur_category, false, report);
    end_report();
}

// Runs the same resolution report with its flag true, adding to the rows already in the report.
void doctor::Command6_Click() {
    if (!start_with_text(false)) return;
    notext();
    styledoc::resolution_report(loaded, cur_category, true, report);
    end_report();
}

// The program path must be set, be found by dir_safe and contain no "*". Otherwise the user is
// sent to Settings.
void doctor::Picture5_MouseDown(int index) {
    std::string program, name;
    if (index == 0) {
        program = g::styleeditor_path;
        name = "your Style Editor";
    } else if (index == 2) {
        program = g::typeditor_path;
        name = "Wendral";
    }
    // Only after these checks does the label sink, and the program starts without arguments.
    if (program.empty() || Module1::dir_safe(program, 0).empty() || str::contains(program, "*")) {
        platform::msgbox("Use Settings to locate " + name + ".");
        return;
    }
    if (QLabel* pic = Picture5[index]) pic->setFrameShadow(QFrame::Sunken);
    platform::shell_execute("Open", program, "", "", 0);
}

void doctor::Picture5_MouseUp(int index) {
    if (QLabel* pic = Picture5[index]) pic->setFrameShadow(QFrame::Raised);
}

// A right button (2) opens the Copy Report menu at the given screen point. Any other button does
// nothing.
void doctor::List4_MouseDown(int button, const QPoint& pos) {
    if (button == 2) mcopr->popup(pos);
}

// Report rows are joined with CRLF, the same line break Form_Load sets for doc_newline.
std::string doctor::report_text() const { return str::join(report.items, "\r\n"); }

// Turns tab-separated rows into CSV. A field containing a comma, quote, CR or LF is quoted, with
// inner quotes doubled.
std::string doctor::report_csv() const {
    std::vector<std::string> lines;
    for (const std::string& item : report.items) {
        std::vector<std::string> fields;
        for (const std::string& f : str::split(item, "\t")) {
            // For example, the row "x\ty,z" becomes x,"y,z", and a"b becomes "a""b".
            if (f.find_first_of(",\"\r\n") == std::string::npos) fields.push_back(f);
            else fields.push_back("\"" + str::replace_all(f, "\"", "\"\"") + "\"");
        }
        lines.push_back(str::join(fields, ","));
    }
    return str::join(lines, "\r\n");
}

void doctor::mcopp_Click(int index) {
    // Checks List4 rather than report.items. The two match whenever show_report has run last.
    if (List4->count() == 0) {
        platform::msgbox("No data");
        return;
    }
    QGuiApplication::clipboard()->setText(q(report_text()));
}

// Draws report rows in three columns onto the device and starts a new page when one is full. If
// the painter cannot start, it returns without printing anything.
void doctor::print_report(QPagedPaintDevice& device) {
    QPainter p(&device);
    if (!p.isActive()) return;
    // An 827 by 1169 window is A4 (8.27 by 11.69 inches) in hundredths of an inch, whatever the
    // device resolution.
    p.setWindow(0, 0, 827, 1169);  // hundredths of an inch on A4
    QFont arial("Arial");
    arial.setStyleHint(QFont::SansSerif);
    // 8 points is 8/72 inch, about 11.1 hundredths of an inch, so 11 units.
    arial.setPixelSize(11);  // 8 points in these units
    p.setFont(arial);
    const int line = 14;
    // Field starts at 0, 170 and 230 hundredths of an inch. Fields after the third are not
    // printed.
    const int columns[3] = {0, 170, 230};
    int y = line;
    for (const std::string& item : report.items) {
        // Rows sit 14 apart starting at 14. The row at 1148 still fits and the next, 1162, starts
        // a new page, so each page holds 82 rows.
        if (y > 1169 - line) {
            device.newPage();
            y = line;
        }
        const std::vector<std::string> parts = str::split(item, "\t");
        for (size_t c = 0; c < parts.size() && c < 3; ++c) p.drawText(columns[c], y, q(parts[c]));
        y += line;
    }
    p.end();
}

namespace {

// A PDF document made to its end: its header first, its end-of-file mark last.
bool pdf_whole(const QByteArray& pdf) { return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF"); }

}  // namespace

// Renders the report into a memory buffer with the printer's resolution and page layout, then
// writes it to file only when it looks like a whole PDF.
void doctor::print_pdf(const std::string& file, const QPrinter& printer) {
    // The printing engine writing a file tells no failed write: the PDF is
    // made in memory, checked, and written by the program itself.
    QBuffer pdf;
    // The buffer must be open for writing before the PDF writer uses it.
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer lives only inside this block, so it is gone before the buffer's data is
        // checked and written.
        QPdfWriter writer(&pdf);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        print_report(writer);
    }
    std::string error;
    // trimmed() lets a trailing newline after the %%EOF mark pass. A write that fails without
    // giving a reason still gets a message.
    if (!pdf_whole(pdf.data()))
        error = "The report could not be made as a PDF.";
    else if (!platform::write_file_atomic(file, pdf.data().toStdString(), &error) && error.empty())
        error = "Cannot write the file.";
    if (!error.empty()) platform::msgbox(file + " " + error);
}

// Index 5 loads an OSM file for the tag harvest. 7, 9 and 11 save the report. 13 prints it. 15
// closes the window.
void doctor::mf_Click(int index) {
    switch (index) {
        // An empty path means the dialog was cancelled, and nothing happens.
        case 5: {
            const std::string path =
                platform::open_file_dialog(this, "Open File", "", "", platform::file_filter("osm files", "*.osm"));
            if (!path.empty()) get_osmtags(path);
            return;
        }
        case 7:
        case 9:
        case 11: {
            if (List4->count() == 0) {
                platform::msgbox("No data");
                return;
            }
            std::string desc, pattern, name, ext;
            if (index == 7) {
                desc = "Text File (txt)", pattern = "*.txt", name = "untitled.txt", ext = ".txt";
            } else if (index == 9) {
                desc = "Comma Delimiter (csv)", pattern = "*.csv", name = "untitled.csv", ext = ".csv";
            } else {
                // The Wendral export name is the TYP file part with a trailing ".typ" cut,
                // compared case-insensitively, plus the category suffix.
                static const char* const cats[3] = {"_polygons", "_lines", "_points"};
                const int c = ticked_category();
                std::string typ = Module1::path_part(g::curtyp_path, 0);
                if (str::ends_with(str::lower(typ), ".typ")) typ.resize(typ.size() - 4);
                desc = "Export to Wendral (wdlx)", pattern = "*.wdlx", ext = ".wdlx";
                // For example, "alps.TYP" with Lines ticked gives "alps_lines.wdlx". With no
                // category ticked the suffix is "_points".
                name = typ + cats[c < 0 ? 2 : c] + ext;
            }
            // The save target carries the extension, and its question supplies the text for the
            // overwrite prompt.
            platform::SaveTarget target{ext};
            target.question = [](const std::string&) { return Module1::msg(121) + " Overwrite?"; };
            const std::string file =
                platform::save_file_dialog(this, "Save File", "", name, platform::file_filter(desc, pattern), target);
            if (file.empty()) return;
            // Only the CSV choice converts the rows. Text and Wendral export both write the
            // tab-separated report text.
            Savetext2(file, index == 9 ? report_csv() : report_text());
            return;
        }
        case 13: {
            if (List4->count() == 0) {
                platform::msgbox("No data");
                return;
            }
            // With no printer installed, the report goes to a PDF the user names. Otherwise the
            // print dialog, or a scripted answer, decides.
            QPrinter printer(QPrinter::HighResolution);
            if (QPrinterInfo::availablePrinters().isEmpty()) {
                // No printer: the report goes to a PDF file the user names.
                // A name without ".pdf" at its end gets it; an existing file is
                // replaced only on Yes.
                platform::SaveTarget target{".pdf"};
                target.anywhere = false;
                const std::string file = platform::save_file_dialog(this, "Print Report to PDF", "", "report.pdf",
                                                                    platform::file_filter("PDF files", "*.pdf"), target);
                if (file.empty()) return;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setFullPage(true);  // the origin on the paper's corner
                print_pdf(file, printer);
                return;
            } else {
                std::optional<std::string> answer;
                // When a scripted answer applies, it replaces the print dialog, and an absent
                // answer means cancel.
                if (platform::scripted_answer(platform::DialogKind::Print, "Print", "Print Report", answer)) {
                    if (!answer) return;
                } else {
                    QPrintDialog dialog(&printer, this);
                    if (dialog.exec() != QDialog::Accepted) return;
                }
            }
            printer.setFullPage(true);  // the origin on the paper's corner
            // Printed to a file in the print dialog: a PDF that is checked as well.
            if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
                print_pdf(printer.outputFileName().toStdString(), printer);
            else
                print_report(printer);
            return;
        }
        case 15:
            close();
            return;
        default:
            return;
    }
}

// ---- the OSM tag harvest --------------------------------------------------------------

std::string doctor::harvest_dir() const { return g::temp_dir + "/osmtags"; }

// The bar fill is floor(width * percentage / 100) - 30 twips, never below 1, and 2 when the
// percentage is not positive. For example, a 2100-wide bar at 50 gives 1020.
void doctor::prog(double percentage) {
    const double back = platform::tw_width(backprog);
    // At 100 the fill is 2070, which leaves a 30-twip gap at the right.
    const double width = percentage > 0 ? std::max(1.0, std::floor(back * percentage / 100) - 30) : 2;
    platform::tw_set_width(progimage, width);
}

// Harvests tags from an OSM file into osmtags/tagsn.txt and categoriesn.txt, then reports values
// that neither the style's category text nor its includes mention.
void doctor::get_osmtags(const std::string& path) {
    // report_busy is cleared first so that a report left busy does not block the harvest.
    report_busy = false;
    if (chknodata()) return;
    hon();
    g::abort_flag = false;
    backprog->show();
    progimage->show();
    progimage->raise();
    prog(10);
    const std::string dir = harvest_dir();
    QDir().mkpath(q(dir));
    const std::string tags_file = dir + "/tagsn.txt";
    const std::string categories_file = dir + "/categoriesn.txt";
    // The tag list is deleted before the run. The category file is deleted just before it is
    // rewritten.
    QFile::remove(q(tags_file));
    styledoc::TagHarvest harvest;
    std::string error;
    // A missing file or a failed harvest is reported, but the tag and category files are still
    // written from whatever the harvest holds.
    if (!platform::is_file(path)) {
        platform::msgbox(path + " doesn't exist");
    } else if (!harvest.harvest_file(
                   path,
                   [this](int64_t k, int64_t count) {
                       Module1::do_events();
                       if (g::abort_flag) return false;
                       // Progress k out of count maps onto 20 to 100 percent. Esc sets
                       // g::abort_flag, and returning false stops the harvest.
                       prog(20 + static_cast<double>(platform::round_even(k * 80.0 / static_cast<double>(count))));
                       return true;
                   },
                   &error)) {
        platform::msgbox(error);
    }
    // Each line goes through append_, which yields to the UI and shows only the session's first
    // write error.
    for (const std::string& line : harvest.tag_list_lines()) append_(tags_file, line);
    QFile::remove(q(categories_file));
    for (const std::string& line : harvest.category_lines()) append_(categories_file, line);

    // Which values does the style never mention?
    prog(0);
    // A category outside 0 to 2 falls back to polygons.
    const int c = cur_category < 0 || cur_category > 2 ? 0 : cur_category;
    bool found = false;
    // Reloads the category text. When the file is found, the old report is dropped and the type
    // combos are refreshed.
    const std::string text = styledoc::loadbinary(styledoc::category_file(g::curstyle_path, c), true, c, style_types, &found);
    if (found) {
        report.clear();
        List4->clear();
        show_types();
    }
    report_busy = false;
    std::vector<const std::string*> texts{&text};
    int j = 0;
    // The texts searched are the category text plus included texts, up to include_count + 1 of
    // them and never past the end of the list.
    for (auto it = loaded.include_texts.begin(); j <= loaded.include_count && it != loaded.include_texts.end(); ++it, ++j)
        texts.push_back(&*it);
    prog(100);
    // The unused values are shown in a message box and appended to found.txt.
    const std::string result = harvest.unused(texts);
    hof();
    backprog->hide();
    progimage->hide();
    platform::msgbox("found :" + result);
    append_(dir + "/found.txt", result);
}

// ---- the main window's side ------------------------------------------------------

void DoctorLauncher::mdoctor_Click() {
    // Sets the style and TYP paths as globals that the doctor window's checks read, before showing
    // the window.
    const std::string style = stylepanel_.style_name();
    g::curstyle_path = stylepanel_.style_folder();
    // One doctor window is created on first use and reused afterwards.
    if (!win_) {
        win_ = new doctor(nullptr);
        if (parent_) win_->setWindowIcon(parent_->windowIcon());
    }
    win_->Label2->setText(q(style));
    g::curtyp_path = g::cur_typ;
    // The TYP label reads "TYP:" plus path part 1 of the TYP path plus ".TYP".
    win_->Label1[3]->setText(q("TYP:" + Module1::path_part(g::cur_typ, 1) + ".TYP"));
    // Sized and centred before it is shown, so the window manager keeps the
    // place; again once the frame is known.
    win_->Form_Activate();
    Module1::centre_form(win_);
    win_->show();
    win_->Form_Activate();
    Module1::centre_form(win_);
    win_->raise();
    win_->activateWindow();
}

// True only while a doctor window exists and is visible.
bool DoctorLauncher::doctor_visible() { return win_ && win_->isVisible(); }
