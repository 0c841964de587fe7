/*
 * The settings dialog: one modal instance, built by settings_window and filled by Form_Load from
 * the program-wide variables in g, with its pages laid out as five tabs in a column of cells
 * beside a panel. Apply gathers every control into settings_apply::Entries and passes them to
 * settings_apply::apply, closing the dialog only when the outcome is Done. Cancel and reject both
 * go through unload, which clears the instance pointer so that the next request builds a fresh
 * dialog. A browse button either opens a file dialog or shows the in-form folder picker Frame1,
 * whose Apply writes the chosen folder into the row remembered in picker_target. The constructor
 * must call create_controls before wire, because wire connects to the controls that
 * create_controls builds.
 */
#include "settings/settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/sysinfo.h"
#include "platform/widgets.h"
#include "settings/colour_picker.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

using platform::tw_rect;

// Opened by the Label11 links; Label11_MouseDown only accepts indexes 0 to 2, matching these three
// entries.
const char* const kDownloadPages[3] = {
    "https://www.mkgmap.org.uk/download/mkgmap.html",
    "https://www.mkgmap.org.uk/download/splitter.html",
    "https://nsis.sourceforge.io/Download",
};

namespace {

// QPointer becomes null when the dialog object is destroyed, so a dialog already passed to
// deleteLater stops being handed out once the deletion has run.
QPointer<settings> the_window;

QString qs(const std::string& s) { return QString::fromStdString(s); }
// A null edit gives an empty string, so entries() still fills every field when a control is
// absent.
std::string text(const QLineEdit* e) { return e ? e->text().toStdString() : std::string(); }
void set_text(QLineEdit* e, const std::string& s) {
    if (e) e->setText(qs(s));
}
// A check box takes 0, 1 and 2 (greyed); any other value is refused.
void set_check(QCheckBox* box, int value) {
    // A value outside 0 to 2 leaves the box as it was; for example, use_max_jobs of 5 does not
    // change maxj.
    if (value >= 0 && value <= 2) platform::set_check_value(box, value);
}

constexpr uint32_t kWhite = 0xFFFFFF;
// Colours keep red in the low byte, so 0x33 here is the red component.
constexpr uint32_t kTabBlue = 0xFF9933;  // RGB(51,153,255)

// The variable behind each file row's browse button.
std::string* file_row_variable(int index) {
    // The indexes are Text1 row numbers. Rows 9, 10, 14, 17, 18 and 19 are folders and belong to
    // folder_row_variable. An index in neither table makes Command4_Click do nothing.
    switch (index) {
        case 1: return &g::tdbeditor_exe;
        case 2: return &g::mapsource_exe;
        case 3: return &g::basecamp_exe;
        case 4: return &g::mkgmap_jar;
        case 5: return &g::splitter_jar;
        case 6: return &g::styleeditor_path;
        case 7: return &g::typeditor_path;
        case 8: return &g::pelvrin_exe;
        case 11: return &g::logging_props;
        case 13: return &g::qlandkarte_exe;
        case 15: return &g::makensis_exe;
        case 20: return &g::homeport_exe;
        default: return nullptr;
    }
}

// ... and behind each folder row's.
std::string* folder_row_variable(int index) {
    switch (index) {
        case 9: return &g::output_dir;
        case 10: return &g::styles_dir;
        case 14: return &g::split_dir;
        case 17: return &g::archives_dir;
        case 18: return &g::map_target_dir;
        case 19: return &g::backup_args_dir;
        default: return nullptr;
    }
}

}  // namespace

settings::settings(QWidget* parent) : QDialog(parent) {
    platform::close_on_escape(this);
    setObjectName("settings");
    setWindowTitle("Settings");
    platform::take_parent_icon(this);
    setModal(true);
    // The fixed size is given in twips and converted to pixels by platform::twips.
    setFixedSize(platform::twips(9900), platform::twips(6600));
    create_controls();
    wire();
}

settings::~settings() {
    if (the_window == this) the_window = nullptr;
}

void settings::wire() {
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // `i = i` copies the structured binding into the lambda, because C++17 does not allow a lambda
    // to capture a structured binding directly.
    for (auto [i, b] : Command4) connect(b, &QPushButton::clicked, this, [this, i = i] { Command4_Click(i); });
    for (auto [i, b] : Command3) connect(b, &QPushButton::clicked, this, [this, i = i] { Command3_Click(i); });
    for (auto [i, l] : Label2)
        platform::on_mouse(l, QEvent::MouseButtonRelease, [this, i = i](QMouseEvent*) { Label2_MouseUp(i); });
    for (auto [i, l] : shape4)
        platform::on_mouse(l, QEvent::MouseButtonPress, [this, i = i](QMouseEvent*) { Shape4_MouseDown(i); });
    for (auto [i, l] : Label5)
        platform::on_mouse(l, QEvent::MouseButtonPress, [this, i = i](QMouseEvent*) { Label5_MouseDown(i); });
    for (auto [i, l] : Label11) {
        platform::on_mouse(l, QEvent::MouseButtonPress, [this, i = i](QMouseEvent*) { Label11_MouseDown(i); });
        platform::on_mouse(l, QEvent::MouseMove, [this, i = i](QMouseEvent*) { Label11_MouseMove(i); });
    }
    for (auto [i, f] : Frame2)
        platform::on_mouse(f, QEvent::MouseMove, [this, i = i](QMouseEvent*) { Frame2_MouseMove(i); }, false);
    // The enabling rules follow a release of the mouse over the box;
    // the box has toggled by then.
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_MouseUp(); });
    connect(maxj, &QCheckBox::clicked, this, [this] { maxj_MouseUp(); });
    connect(Drive1, &platform::DriveListBox::Change, this, [this] { Drive1_Change(); });
    // The box is narrower than a long path: its tooltip shows the path whole.
    connect(Text9, &QLineEdit::textChanged, Text9, [this](const QString& t) { Text9->setToolTip(t); });
}

// ---- loading --------------------------------------------------------------------------

void settings::Form_Load(int tab) {
    // Set before any control is filled.
    loaded_ = true;
    // 1. Every control receives its variable.
    set_text(Text1[4], g::mkgmap_jar);
    set_text(Text1[5], g::splitter_jar);
    set_text(Text1[10], g::styles_dir);
    set_text(Text1[9], g::output_dir);
    set_text(Text1[14], g::split_dir);
    set_text(Text1[15], g::makensis_exe);
    set_text(Text1[3], g::basecamp_exe);
    set_text(Text1[2], g::mapsource_exe);
    set_text(Text1[13], g::qlandkarte_exe);
    set_text(Text1[20], g::homeport_exe);
    set_text(Text1[19], g::backup_args_dir);
    set_text(Text1[17], g::archives_dir);
    set_text(Text1[18], g::map_target_dir);
    set_text(Text1[7], g::typeditor_path);
    set_text(Text1[8], g::pelvrin_exe);
    set_text(Text1[1], g::tdbeditor_exe);
    set_text(Text1[6], g::styleeditor_path);
    set_check(maxj, g::use_max_jobs);
    set_text(Text6, std::to_string(g::max_jobs));
    set_text(Text8, g::java_mem);
    set_text(Text4[5], g::max_nodes);
    set_text(Text4[2], std::to_string(g::new_fid_from));
    set_text(Text2, std::to_string(g::settings_int_a));
    Combo1->clear();
    for (const char* w : settings_apply::kDetailWords) Combo1->addItem(w);
    // The level word goes into the edit text, and Apply reads it back through currentText.
    Combo1->setEditText(g::detail_level <= 6 ? settings_apply::kDetailWords[g::detail_level] : "Combo1");
    set_check(Check15, g::mapid_warnings);
    set_check(Check6, g::desc_is_bc_name);
    set_check(Check3, g::land_tag_on);
    set_check(Check5, g::backup_reminder ? 1 : 0);
    set_check(Check7, g::auto_add_fid ? 1 : 0);
    set_check(Check9, g::auto_update_check ? 1 : 0);
    set_check(Check10, g::script_mode ? 1 : 0);
    set_check(Check12, g::logging_on ? 1 : 0);
    set_check(Check13, g::id_to_gmapsupp ? 1 : 0);
    set_check(Check14, g::collect_fids ? 1 : 0);
    // The box is inverted: it is ticked when no_typ_reminder is 0.
    set_check(Check8, g::no_typ_reminder == 0 ? 1 : 0);
    txt6->setText(qs(g::script_file));
    set_text(Text9, g::logging_props);
    // The MHz figure is appended to the designed caption, which shows it once because each dialog
    // is loaded only once.
    Label7->setText(Label7->text() + QString::number(platform::sysinfo::cpu_mhz()) + " MHz");
    Command1->setText(qs(g::lang_words[2]));
    Command4[0]->setText(qs(g::lang_words[2]));
    Command2->setText(qs(g::lang_words[3]));
    Command4[12]->setText(qs(g::lang_words[3]));
    for (int i = 0; i < 3; ++i) platform::set_back_color(Label5[i], g::tile_colours[i]);
    // A blank land tag leaves Text3 with its designed text.
    if (!str::trim(g::land_tag).empty()) set_text(Text3, g::land_tag);
    Text3->setEnabled(platform::check_value(Check3) == 1);
    // The variable itself is corrected, not just the box; for example, a split size of 8 becomes
    // 15.
    if (g::split_mb < 10) g::split_mb = 15;
    set_text(Text5, std::to_string(g::split_mb));
    Text6->setEnabled(g::use_max_jobs == 1);
    // An out-of-range target becomes 0 before it is used to index Option1, so only Option1[0] to
    // Option1[3] are ever touched.
    if (g::upload_target < 0 || g::upload_target > 3) g::upload_target = 0;
    Option1[g::upload_target]->setChecked(true);

    // 2. The folder picker lies in front of everything.
    Frame1->raise();

    // 3. Layout: the band, the tab cells and the pages.
    platform::tw_set(Shape5, 0, tw_rect(Shape5).top, platform::to_twips(width()), 2000);
    Shape5->setFillColor(0xDCDCDC);  // RGB(220,220,220)
    platform::tw_set_top(Shape2, 30);
    // The five cells share the panel's height less 120 twips. For example, a 3120-twip Shape2
    // gives cells of 600 twips at tops 120, 720, 1320, 1920 and 2520.
    const double h = (tw_rect(Shape2).height - 120) / 5;
    platform::tw_set_height(shape4[0], h);
    const platform::TwipsRect cell = tw_rect(shape4[0]);
    // The panel starts 60 twips to the right of the cell column.
    platform::tw_set_left(Shape2, cell.left + cell.width + 60);
    for (int i = 0; i <= 4; ++i) {
        // Cells that create_controls did not make are built here. Each copies cell 0's frame and
        // gets the same press handler, because wire only connected cells that already existed.
        if (!shape4[i]) {
            auto* c = new QLabel(this);
            c->setObjectName(QString("shape4(%1)").arg(i));
            c->setFrameShape(shape4[0]->frameShape());
            shape4.set(i, c);
            platform::on_mouse(c, QEvent::MouseButtonPress, [this, i](QMouseEvent*) { Shape4_MouseDown(i); });
        }
        shape4[i]->show();
        platform::tw_set(shape4[i], cell.left, 120 + i * h, cell.width, h);
        const platform::TwipsRect cap = tw_rect(Label2[i]);
        // The caption is centred vertically in its cell: its top is the cell top plus (h − caption
        // height) / 2.
        platform::tw_set(Label2[i], cell.left, 120 + i * h + (h - cap.height) / 2, cell.width, cap.height);
        Label2[i]->raise();
        // Every page is placed at the panel's corner and hidden; Label2_MouseUp centres the page
        // it shows horizontally.
        platform::tw_move(Frame2[i], tw_rect(Shape2).left, tw_rect(Shape2).top);
        platform::set_back_color(Frame2[i], kWhite);
        Frame2[i]->hide();
    }
    Shape2->lower();
    Shape5->lower();
    // Frame1 is raised again after the lowering so that the picker stays above the band and the
    // panel.
    Frame1->raise();

    // 4. The first tab.
    Label2_MouseUp(0);
    Frame2[0]->show();

    // 5. Keyed captions of a language file.
    if (!g::language_file.empty()) {
        // Tab captions use the keys "set0" to "set4", and they are only replaced when a language
        // file is set.
        for (int i = 0; i <= 4; ++i) Module1::apply_caption(Label2[i], "set" + std::to_string(i));
        const std::pair<QObject*, const char*> keyed[] = {
            {Check14, "set5"}, {Check13, "set6"}, {Check12, "set7"}, {Check10, "set8"},
            {Check9, "set9"}, {Check8, "set10"}, {Check7, "set11"}, {Check5, "set12"},
            {Check3, "set15"}, {Check6, "set19"}, {Label4[2], "set26"}, {Label4[4], "set27"},
            {Label4[5], "set28"}, {Label4[1], "set29"}, {Label4[3], "set30"},
        };
        for (const auto& [ctl, key] : keyed) Module1::apply_caption(ctl, key);
    }
    // 6. Always.
    Label1[11]->setText(qs(g::lang_words[7]));
    Label1[5]->setText(qs("Style " + g::lang_words[6]));
    // 7.
    chkrecs(0);
    // 8. The tab a caller asked for.
    if (tab > 0) Shape4_MouseDown(tab);
}

void settings::Form_Resize() {
    // The picker frame covers the whole dialog whenever it is shown.
    if (Frame1) platform::tw_set(Frame1, 0, 0, platform::to_twips(width()), platform::to_twips(height()));
}

void settings::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Form_Resize();
}

// ---- tabs, highlights and small handlers -------------------------------------------------

void settings::Label2_MouseUp(int index) {
    // A tab that does not exist leaves the page shown, not a blank panel.
    if (!shape4[index] || !Frame2[index]) return;
    // Every cell is reset and every page hidden first, so only one page is visible at a time;
    // current_tab relies on this.
    for (int i = 0; i <= 4; ++i) {
        platform::set_back_color(shape4[i], kWhite);
        if (Frame2[i]) Frame2[i]->hide();
    }
    QFrame* page = Frame2[index];
    platform::set_back_color(shape4[index], kTabBlue);
    const platform::TwipsRect panel = tw_rect(Shape2);
    // The page is centred in the panel. For example, a panel at left 2000 and 7000 wide, holding a
    // page 6000 wide, puts the page at 2500.
    platform::tw_set_left(page, panel.left + (panel.width - tw_rect(page).width) / 2);
    page->show();
}

void settings::Shape4_MouseDown(int index) { Label2_MouseUp(index); }

int settings::current_tab() const {
    for (int i = 0; i <= 4; ++i)
        if (Frame2[i] && !Frame2[i]->isHidden()) return i;
    // Returns -1 when no page is visible.
    return -1;
}

// The argument is ignored. The checks use the g variables, not the boxes, so a browse row updates
// its marker only when it has set its variable.
void settings::chkrecs(int) {
    for (int i = 0; i < 3; ++i) Shape3[i]->show();
    if (!g::mkgmap_jar.empty() && !Module1::dir_safe(g::mkgmap_jar, 0).empty()) Shape3[0]->hide();
    if (!g::styles_dir.empty() && !Module1::dir_safe(g::styles_dir, 16).empty()) Shape3[2]->hide();
    if (!g::splitter_jar.empty() && !Module1::dir_safe(g::splitter_jar, 0).empty()) Shape3[1]->hide();
}

void settings::Check3_MouseUp() { Text3->setEnabled(platform::check_value(Check3) == 1); }

void settings::maxj_MouseUp() { Text6->setEnabled(platform::check_value(maxj) == 1); }

void settings::Label5_MouseDown(int index) {
    // The picker learns which tile colour to edit from colour_slot. After show_colour_picker
    // returns, the label is repainted from tile_colours.
    g::colour_slot = static_cast<int16_t>(index);
    show_colour_picker(this);
    if (Label5[index]) platform::set_back_color(Label5[index], g::tile_colours[index]);
}

void settings::Label11_MouseDown(int index) {
    if (index >= 0 && index <= 2) platform::shell_execute("Open", kDownloadPages[index], "", "", 0);
}

void settings::Label11_MouseMove(int index) {
    // The hover colour lasts only until the pointer moves over the page, where Frame2_MouseMove
    // resets every link.
    if (Label11[index]) platform::set_fore_color(Label11[index], 0x0000FF);
}

void settings::Frame2_MouseMove(int) {
    for (auto [i, l] : Label11) platform::set_fore_color(l, 0xFF0000);
}

// ---- Apply and Cancel ----------------------------------------------------------------------

settings_apply::Entries settings::entries() const {
    settings_apply::Entries e;
    e.hidden_count = text(Text2);
    e.max_jobs_on = platform::check_value(maxj);
    e.max_jobs = text(Text6);
    e.desc_is_bc_name = platform::check_value(Check6);
    e.mapid_warnings = platform::check_value(Check15);
    e.map_target = text(Text1[18]);
    e.detail_text = Combo1->currentText().toStdString();
    e.tdb_editor = text(Text1[1]);
    e.land_tag_on = platform::check_value(Check3);
    e.land_tag = text(Text3);
    e.mapsource = text(Text1[2]);
    e.script_on = platform::check_value(Check10);
    e.script = txt6->text().toStdString();
    e.basecamp = text(Text1[3]);
    e.mkgmap_jar = text(Text1[4]);
    e.styles_dir = text(Text1[10]);
    e.splitter_jar = text(Text1[5]);
    e.style_editor = text(Text1[6]);
    e.qlandkarte = text(Text1[13]);
    e.homeport = text(Text1[20]);
    e.split_dir = text(Text1[14]);
    e.makensis = text(Text1[15]);
    e.typ_editor = text(Text1[7]);
    e.pelvrin = text(Text1[8]);
    e.output_dir = text(Text1[9]);
    e.max_nodes = text(Text4[5]);
    e.java_mem = text(Text8);
    e.archives_dir = text(Text1[17]);
    e.logging_props = text(Text9);
    e.backup_args_dir = text(Text1[19]);
    // Stays -1 when no option is checked.
    e.upload_target = -1;
    for (int i = 0; i <= 3; ++i)
        if (Option1[i]->isChecked()) e.upload_target = i;
    e.backup_reminder = platform::check_value(Check5);
    e.auto_add_fid = platform::check_value(Check7);
    e.logging_on = platform::check_value(Check12);
    e.id_to_gmapsupp = platform::check_value(Check13);
    e.typ_reminder = platform::check_value(Check8);
    e.auto_update = platform::check_value(Check9);
    e.collect_fids = platform::check_value(Check14);
    e.split_mb = text(Text5);
    return e;
}

void settings::Command1_Click() {
    settings_apply::Entries e = entries();
    settings_apply::View view;
    view.select_tab = [this](int tab) { Shape4_MouseDown(tab); };
    view.focus_map_target = [this] { Text1[18]->setFocus(); };
    // The view callbacks let apply switch the tab or focus the map-target box for whichever entry
    // it refuses.
    const settings_apply::Outcome outcome = settings_apply::apply(e, view);
    // A refused Output Directory shows the folder it defaulted to.
    if (e.output_dir != text(Text1[9])) set_text(Text1[9], e.output_dir);
    // Any other outcome keeps the dialog open so the entries can be corrected.
    if (outcome == settings_apply::Outcome::Done) unload();
}

void settings::Command2_Click() { unload(); }

void settings::reject() { unload(); }

void settings::unload() {
    // reject is overridden to call unload, so done() can re-enter this method; the guard stops a
    // second pass and a second deleteLater.
    if (unloading_) return;
    unloading_ = true;
    if (the_window == this) the_window = nullptr;
    done(QDialog::Rejected);
    // The object is deleted once control returns to the event loop, and at that point the_window
    // and other QPointers become null.
    deleteLater();
}

// ---- browse buttons, default buttons and the folder picker --------------------------------

void settings::Command4_Click(int index) {
    if (index == 0) {
        // The picker's Apply.
        const std::string path = Dir1->path();
        Dir1->refresh();
        // The box takes the path even when the styles check below refuses it, so the user can see
        // what was picked.
        set_text(Text1[picker_target], path);
        // For the styles row, a path without "/styles" keeps the picker open. g::styles_dir is
        // only set after the check passes; the other folder rows only fill their box.
        if (picker_target == 10 && !str::contains(path, "/styles")) {
            platform::msgbox(path + " not a styles folder." + g::crlf + g::crlf + "Double Click on styles folder.");
            return;
        }
        Frame1->hide();
        platform::msgbox("You have selected:" + g::crlf + g::crlf + path);
        if (picker_target == 10) g::styles_dir = path;
        return;
    }
    // Every other button clears the remembered row, so closing the picker with button 12 forgets
    // it.
    picker_target = 0;
    if (index == 12) {
        Frame1->hide();
        return;
    }
    if (std::string* var = file_row_variable(index)) {
        // The dialog opens in the folder of the current value, or in the folder of app_dir when
        // the value is empty.
        const std::string start = var->empty() ? g::app_dir : *var;
        const std::string folder = Module1::path_part(start, 2);
        // Jars keep their pattern; Linux programs have no extension, so the
        // program rows offer the files the user may run, and all files.
        std::string pattern, offered;
        if (index == 4 || index == 5) {
            pattern = "*.jar";
            offered = platform::file_filter("Java Files (*.jar)", pattern);
        } else if (index == 11) {
            offered = platform::file_filter("Log Files (*.*)", "*.*");
        } else {
            offered = platform::file_filter({{"Programs", platform::kProgramsPattern}, {"All Files (*.*)", "*.*"}});
        }
        const std::string chosen = Module1::file_dialog(0, this, folder, pattern, offered);
        if (chosen.empty()) return;
        // A TDB editor path of fewer than 7 characters is refused with message 226.
        if (index == 1 && str::char_count(chosen) < 7) {
            platform::msgbox(Module1::msg(226));
            return;
        }
        // Only rows 1, 4, 5 and 20 set their variable here; the other rows wait for Apply. A jar
        // is taken only when its lower-cased path contains the expected file name, so "MKGMAP.jar"
        // is accepted but "mkgmap-r1.jar" is not.
        switch (index) {
            case 1: g::tdbeditor_exe = chosen; break;
            case 4:
                if (str::contains(str::lower(chosen), "mkgmap.jar")) g::mkgmap_jar = chosen;
                break;
            case 5:
                if (str::contains(str::lower(chosen), "splitter.jar")) g::splitter_jar = chosen;
                break;
            case 20: g::homeport_exe = chosen; break;
            default: break;
        }
        // Row 11 is the logging properties file, which is edited in Text9 rather than in Text1.
        if (index == 11)
            set_text(Text9, chosen);
        else
            set_text(Text1[index], chosen);
        chkrecs(0);
        return;
    }
    if (std::string* var = folder_row_variable(index)) {
        // Remembered so that the picker's Apply (index 0) knows which box to fill.
        picker_target = static_cast<uint8_t>(index);
        if (index == 9) Label1[0]->setText("Output Folder");
        if (index == 10) Label1[0]->setText("Double Click on Styles Folder");
        std::string start = Module1::path_part(*var, 2);
        while (start.size() > 1 && start.back() == '/') start.pop_back();
        // The picker moves only when the start is an existing folder and the drive list accepts
        // it; otherwise it keeps its previous folder.
        if (!start.empty() && platform::is_dir(start) && Drive1->setDrive(start)) Dir1->setPath(platform::resolve(start));
        Frame1->show();
        Frame1->raise();
    }
}

void settings::Drive1_Change() {
    const std::string drive = Drive1->drive();
    // A drive that is not a folder sends the list back to "/".
    if (platform::is_dir(drive))
        Dir1->setPath(drive);
    else
        Drive1->setDrive("/");
}

void settings::Command3_Click(int index) {
    switch (index) {
        // These buttons only fill the box; the variable changes on Apply.
        case 0: set_text(Text1[18], platform::garmin_maps_dir()); break;
        case 1: set_text(Text1[17], g::app_dir + "/archives"); break;
        case 2: set_text(Text1[19], g::app_dir + "/backup/args"); break;
        default: break;
    }
}

// ---- the one instance ---------------------------------------------------------------------

settings* settings_window(QWidget* parent, int tab) {
    // The dialog is built and loaded only on the first request. Later calls return the live dialog
    // unchanged, and their tab is ignored.
    if (!the_window) {
        auto* w = new settings(parent);
        the_window = w;
        w->Form_Load(tab);
    }
    return the_window;
}

settings* settings_window_if_loaded() { return the_window; }

void show_settings_modal(QWidget* parent, int tab) {
    QPointer<settings> w = settings_window(parent, tab);
    // A scripted run answers the dialog from its answers; closing with none left cancels.
    // Each ask names the page shown.
    auto page = [w]() -> std::string {
        // Captures the QPointer, so the lambda returns an empty name once the dialog is gone.
        const int tab = w ? w->current_tab() : -1;
        return tab >= 0 ? w->Label2[tab]->text().toStdString() : std::string();
    };
    auto cancel = [w] {
        if (w) w->Command2_Click();
    };
    // When drive_form does not take charge of the dialog, it runs modally through exec.
    if (!platform::drive_form(w, "Settings", cancel, page)) w->exec();
    // Closed without being unloaded (the program is ending): unload it now.
    if (w) w->unload();
}
