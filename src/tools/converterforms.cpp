// The KML and GPX converter windows.
#include <QCloseEvent>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "tools/formkit.h"
#include "tools/toolforms.h"

namespace tools {

using namespace kit;

// A null form does nothing; when drive_form handles the form, exec is not reached.
void show_form_modal(QDialog* form, const std::string& title, const std::function<void()>& cancel) {
    if (!form) return;
    if (platform::drive_form(form, title, cancel)) return;
    // Without a display and without scripted answers nobody could close it.
    const QString p = QGuiApplication::platformName();
    // In testing or on the offscreen and minimal platforms, cancel runs in place of the blocking
    // exec.
    if (!platform::env("CARTOLOOM_TESTING").empty() || p == "offscreen" || p == "minimal") {
        if (cancel) cancel();
        return;
    }
    form->exec();
}

// ---- shared part ------------------------------------------------------------------------

ConverterForm::ConverterForm(QWidget* parent, const std::string& name, const std::string& ext)
    : QDialog(parent), name_(name), ext_(ext) {
    platform::close_on_escape(this);
    setObjectName(QString::fromStdString(name));
    setModal(true);
    // Twips are converted to pixels by platform::twips.
    setFixedSize(platform::twips(7080), platform::twips(5700));
    // The extension minus its dot, in upper case: ".kml" gives "Load  KML".
    const QString up = QString::fromStdString(str::upper(ext.substr(1)));
    Command1 = make<QPushButton>(this, "Command1", "Load  " + up, 240, 240, 1400, 400);
    // Empty until a file is loaded: a drive letter means nothing here.
    Text2 = make<QLineEdit>(this, "Text2", 1800, 270, 5000, 340);
    Label1.set(5, make<QLabel>(this, indexed("Label1", 5), "Output File", 240, 790, 1500, 300));
    Text6 = make<QLineEdit>(this, "Text6", 1800, 750, 5000, 340);
    // Check1 switches Text4, the overriding label, on and off.
    Check1 = check("Check1", "", 240, 2880, 300, 300);
    label("Label3", "Overriding Label", 600, 2910, 1600, 300);
    Text4 = box("Text4", 2300, 2860, 4500, 340);
    Text4->setEnabled(false);
    // Shape2 is the progress frame. Shape3 is the bar inside it, 15 twips wide and hidden until a
    // conversion starts.
    Shape2 = make<platform::Shape>(this, "Shape2", 240, 3420, 6560, 220);
    Shape2->setBorderColor(RGB(128, 128, 128));
    Shape3 = make<platform::Shape>(this, "Shape3", 240, 3420, 15, 220);
    Shape3->setFillColor(RGB(0, 128, 255));
    Shape3->hide();
    // Room for a long output path over two lines and every line of the report.
    Label2 = make<QLabel>(this, "Label2", "", 240, 3760, 6560, 1250);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Command4 = make<QPushButton>(this, "Command4", "Create mp", 240, 5100, 1400, 400);
    Command3 = make<QPushButton>(this, "Command3", "Show mps", 1800, 5100, 1400, 400);
    Command2 = make<QPushButton>(this, "Command2", "Close", 5400, 5100, 1400, 400);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_MouseUp(); });
}

QLabel* ConverterForm::label(const QString& name, const QString& text, double l, double t, double w, double h) {
    return make<QLabel>(this, name, text, l, t, w, h);
}

QLineEdit* ConverterForm::box(const QString& name, double l, double t, double w, double h) {
    return make<QLineEdit>(this, name, l, t, w, h);
}

QCheckBox* ConverterForm::check(const QString& name, const QString& text, double l, double t, double w, double h) {
    QCheckBox* c = make<QCheckBox>(this, name, l, t, w, h);
    c->setText(text);
    return c;
}

void ConverterForm::Form_Load() {
    platform::take_parent_icon(this);
    // Until a file is loaded, the output is shown as "?.mp" in the mps folder.
    Text6->setText(QString::fromStdString(g::app_dir + "/mps/?.mp"));
    load_settings();
    cap("");
    // The temp folder is made here because both converters use it as their temp_dir.
    Module1::make_folders(g::app_dir + "/temp");
    Command2->setText(close_word());
}

void ConverterForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Module1::centre_form(this);
}

void ConverterForm::cap(const std::string& text) { setWindowTitle(QString::fromStdString(name_ + " " + text)); }

std::string ConverterForm::ftrim(const std::string& path) {
    // Cuts at the last slash or backslash: "C:\a\b.kml" gives "b.kml".
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

bool ConverterForm::chkval(const std::string& text) {
    if (valid_type(text)) return true;
    platform::msgbox(invalid_type_message(text));
    return false;
}

void ConverterForm::Command1_Click() {
    const std::string filter = platform::file_filter(ext_ == ".kml" ? "Google Earth " : "GPX files ", "*" + ext_);
    const std::string path = Module1::file_dialog(0, this, "", "*" + ext_, filter);
    cap(ftrim(path));
    Text2->setText(QString::fromStdString(path));
    // The output name replaces every occurrence of the extension in the file name: "trip.kml"
    // gives "trip.mp" in the mps folder.
    Text6->setText(QString::fromStdString(g::app_dir + "/mps/" + str::replace_all(ftrim(path), ext_, ".mp")));
}

void ConverterForm::progress(double fraction) {
    // The width is frame × fraction, held between 15 twips and the frame's width. For example, 0.5
    // of a 6560 frame is 3280, and 0 gives 15.
    platform::tw_set_width(Shape3, std::max(15.0, platform::tw_width(Shape2) * std::min(1.0, fraction)));
    // Lets the window repaint the bar while the conversion still runs.
    Module1::do_events();
}

void ConverterForm::Command4_Click() {
    // The bar restarts at the frame's left edge, 15 twips wide.
    platform::tw_set(Shape3, platform::tw_left(Shape2), platform::tw_top(Shape2), 15, platform::tw_height(Shape2));
    Shape3->show();
    std::string out = Text6->text().toStdString();
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Trailing spaces are cut first; then the name must end in ".mp" in lower case.
    if (!str::ends_with(out, ".mp")) {
        platform::msgbox(out + " not a valid mp file");
        return;
    }
    // The first invalid type box shows its message and stops the run.
    for (QLineEdit* t : checked_types())
        if (!chkval(t->text().toStdString())) return;
    // Paths keep their case here; the checks and the messages read them in lower case.
    const std::string in = Text2->text().toStdString();
    const std::string in_lower = str::lower(in);
    if (str::trim(in).empty()) {
        platform::msgbox("Load a " + ext_.substr(1) + " file first (\"" + Command1->text().toStdString() + "\").");
        return;
    }
    if (!str::ends_with(in_lower, ext_)) {
        platform::msgbox(in_lower + g::crlf + g::crlf + "Not a " + ext_.substr(1) + " file.");
        return;
    }
    if (Module1::dir_safe(in, 0).empty()) {
        platform::msgbox(Module1::msg(89) + " " + in_lower);
        return;
    }
    Module1::busy_cursor();
    Command4->setEnabled(false);
    Label2->setText("");
    std::string error;
    // completed reports whether output was made; error collects the converter's messages.
    const bool completed = convert(in, out, error);
    // When neither an error nor output comes back, the bar stays visible and Label2 stays empty.
    if (!error.empty()) {
        // Nothing is reported as created when the output could not be written.
        Shape3->hide();
        Label2->setText(QString::fromStdString("There were errors:" + error));
        platform::msgbox("There were errors:" + error);
    } else if (completed) {
        Shape3->hide();
        Label2->setText(QString::fromStdString(report()));
    }
    Module1::normal_cursor();
    Command4->setEnabled(true);
}

void ConverterForm::Command3_Click() {
    platform::shell_execute("", g::app_dir + "/mps", "", g::app_dir, 1);
}

void ConverterForm::Command2_Click() {
    Module1::normal_cursor();
    close();
}

void ConverterForm::Check1_MouseUp() { Text4->setEnabled(platform::check_value(Check1) == 1); }

void ConverterForm::done(int result) {
    // Settings are saved only when the window is still visible. When a type is invalid, its
    // message shows and the settings stay unsaved, but the dialog still closes.
    if (isVisible()) Form_QueryUnload();
    QDialog::done(result);
}

// ---- KML ------------------------------------------------------------------------------------

kml2mp::kml2mp(QWidget* parent) : ConverterForm(parent, "kml2mp", ".kml") {
    label("Label1(0)", "Default Line Type", 240, 1330, 2000, 300);
    Text1.set(0, box(indexed("Text1", 0), 2300, 1290, 1200, 340));
    label("Label1(1)", "Line containing ", 240, 1810, 1500, 300);
    Text5 = box("Text5", 1800, 1770, 1500, 340);
    label("Label1(2)", " Type", 3400, 1810, 700, 300);
    Text1.set(1, box(indexed("Text1", 1), 4100, 1770, 1200, 340));
    Check2 = check("Check2", "Add POIs", 240, 2370, 1500, 300);
    label("Label1(3)", "POI Type", 1800, 2390, 1000, 300);
    Text3 = box("Text3", 2900, 2350, 1200, 340);
    // Check2 switches Text3, the POI type, on and off.
    Text3->setEnabled(false);
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_MouseUp(); });
    // Called last, after this form's controls exist, so the settings can be loaded into them.
    Form_Load();
}

void kml2mp::load_settings() {
    Text1[0]->setText(QString::fromStdString(g::kml2mp_line_type));
    Text1[1]->setText(QString::fromStdString(g::kml2mp_line_type2));
    Text3->setText(QString::fromStdString(g::kml2mp_poi_type));
    Text5->setText(QString::fromStdString(g::kml2mp_line_word));
}

void kml2mp::Check2_MouseUp() { Text3->setEnabled(platform::check_value(Check2) == 1); }

std::vector<QLineEdit*> kml2mp::checked_types() const { return {Text1[0], Text1[1], Text3}; }

bool kml2mp::convert(const std::string& in, const std::string& out, std::string& error) {
    converter.temp_dir = g::app_dir + "/temp";
    converter.ui.progress = [this](double f) { progress(f); };
    converter.ui.message = [](const std::string& text) { platform::msgbox(text); };
    // A failed load is only announced; parsing still runs, and output_made decides the result.
    if (!converter.loadbinary(in)) platform::msgbox(in + " doesn't exist");
    // The counters restart for each conversion, so the report covers this run only.
    converter.counters = {};
    // The order is both line types, the line word, whether POIs are added, the POI type and the
    // override label.
    converter.boxes = {Text1[0]->text().toStdString(), Text1[1]->text().toStdString(), Text5->text().toStdString(),
                       platform::check_value(Check2) == 1, Text3->text().toStdString(), Text4->text().toStdString()};
    converter.parse(out, error);
    return converter.output_made();
}

std::string ConverterForm::report() const {
    // The report uses the subclass's converter and its word for lines.
    const Converter& c = converter_ref();
    return c.report(Module1::msg(220), Text6->text().toStdString(), lines_word());
}

void kml2mp::Form_QueryUnload() {
    bool ok = true;
    // chkval runs for every box before ok is read, so each invalid box shows its own message. The
    // settings are saved only when all pass.
    for (QLineEdit* t : checked_types()) ok = chkval(t->text().toStdString()) && ok;
    if (!ok) return;
    g::kml2mp_line_type = Text1[0]->text().toStdString();
    g::kml2mp_line_type2 = Text1[1]->text().toStdString();
    g::kml2mp_poi_type = Text3->text().toStdString();
    g::kml2mp_line_word = Text5->text().toStdString();
}

// ---- GPX ------------------------------------------------------------------------------------

gpx2mp::gpx2mp(QWidget* parent) : ConverterForm(parent, "gpx2mp", ".gpx") {
    label("Label1(0)", "Default Line Type", 240, 1330, 2000, 300);
    Text1.set(0, box(indexed("Text1", 0), 2300, 1290, 1200, 340));
    Check3 = check("Check3", "Add POIs", 240, 1850, 1500, 300);
    Check2 = check("Check2", "Polygon", 2300, 1850, 1500, 300);
    static const char* const names[3] = {"Start POI", "Halfway POI", "Finish POI"};
    // The three POI rows sit 2200 twips apart: x is 240, 2440 and 4640, with each box 1150 to the
    // right of its label.
    for (int i = 1; i <= 3; ++i) {
        const double x = 240 + (i - 1) * 2200;
        label(indexed("Label4", i), names[i - 1], x, 2390, 1150, 300);
        QLineEdit* t = box(indexed("Text1", i), x + 1150, 2350, 900, 340);
        t->setEnabled(false);
        Text1.set(i, t);
    }
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_MouseUp(); });
    Form_Load();
}

void gpx2mp::load_settings() {
    Text1[0]->setText(QString::fromStdString(g::gpx2mp_line_type));
    Text1[1]->setText(QString::fromStdString(g::gpx2mp_start_type));
    Text1[2]->setText(QString::fromStdString(g::gpx2mp_half_type));
    Text1[3]->setText(QString::fromStdString(g::gpx2mp_finish_type));
}

void gpx2mp::Check3_MouseUp() {
    for (int i = 1; i <= 3; ++i) Text1[i]->setEnabled(platform::check_value(Check3) == 1);
}

std::vector<QLineEdit*> gpx2mp::checked_types() const { return {Text1[0]}; }

bool gpx2mp::convert(const std::string& in, const std::string& out, std::string& error) {
    converter.temp_dir = g::app_dir + "/temp";
    converter.ui.progress = [this](double f) { progress(f); };
    converter.ui.message = [](const std::string& text) { platform::msgbox(text); };
    // The converter gets the button the user chose in a Yes/No/Cancel box.
    converter.ui.ask = [](const std::string& text) { return platform::msgbox(text, platform::vbYesNoCancel); };
    // When the converter changes the line type, the new type is shown and written back to the line
    // type box.
    converter.ui.type_cut = [this](const std::string& type) {
        platform::msgbox("mkgmap patch:TYPE changed to " + type);
        Text1[0]->setText(QString::fromStdString(type));
    };
    if (!converter.loadbinary(in)) platform::msgbox(in + " doesn't exist");
    converter.counters = {};
    converter.line_type = Text1[0]->text().toStdString();
    converter.start_type = Text1[1]->text().toStdString();
    converter.half_type = Text1[2]->text().toStdString();
    converter.finish_type = Text1[3]->text().toStdString();
    converter.add_pois = platform::check_value(Check3) == 1;
    converter.polygon = platform::check_value(Check2) == 1;
    // The override comes from the shared Check1 and Text4.
    converter.override_on = platform::check_value(Check1) == 1;
    converter.override_label = Text4->text().toStdString();
    return converter.parsegpx(out, error);
}

void gpx2mp::Form_QueryUnload() {
    // Only the line type is checked; the three POI types are saved without a check.
    if (!chkval(Text1[0]->text().toStdString())) return;
    g::gpx2mp_line_type = Text1[0]->text().toStdString();
    g::gpx2mp_start_type = Text1[1]->text().toStdString();
    g::gpx2mp_half_type = Text1[2]->text().toStdString();
    g::gpx2mp_finish_type = Text1[3]->text().toStdString();
}

// ---- single instances ------------------------------------------------------------------------

kml2mp* kml2mp_window(QWidget* parent) { return single<kml2mp>(parent); }
// Each converter window is made once through single and then reused.
gpx2mp* gpx2mp_window(QWidget* parent) { return single<gpx2mp>(parent); }

}  // namespace tools

namespace tools {
// The report counts polygons when Check2 is ticked and lines otherwise.
std::string gpx2mp::lines_word() const { return platform::check_value(Check2) == 1 ? "Polygons:" : "Lines:"; }
}  // namespace tools
