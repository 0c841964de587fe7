#include "contours/demsettings.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "contours/cells.h"
#include "contours/formutil.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/languages.h"
#include "shared/module1.h"

namespace contours {

namespace {

using platform::tw_set;
using form::indexed;
using form::make;

// Returns an empty string for a null edit, so callers can read an unset slot without crashing.
std::string text_of(const QLineEdit* e) { return e ? e->text().toStdString() : std::string(); }

// The pages the window opens: the osmconvert documentation and four HGT sources.
const char* const kOsmconvertPage = "https://wiki.openstreetmap.org/wiki/Osmconvert";
// Indexed by mx_Click; the order matches the four menu items built in create_controls.
const char* const kHgtPages[4] = {
    "http://viewfinderpanoramas.org/Coverage%20map%20viewfinderpanoramas_org3.htm",
    "https://dwtkns.com/srtm30m/",
    "https://dds.cr.usgs.gov/srtm/version2_1/SRTM3/",
    "https://e4ftl01.cr.usgs.gov//MODV6_Dal_D/SRTM/SRTMGL1.003/2000.02.11/",
};

// The rows start below the top area, 500 twips apart.
constexpr double kMenuHeight = 330;
// Row i sits at 2430 + 500·i twips, so row 5 (Auto Search) is at 4930. The Close button is at
// 5430, and the dialog is 6030 twips high.
constexpr double kFirstRow = 2100 + kMenuHeight;
constexpr double kRowPitch = 500;

}  // namespace

DemSettings::DemSettings(QWidget* parent) : QDialog(parent) {
    // Esc also asks long work to stop, as the main window's Esc does.
    platform::close_on_escape(
        this,
        [this] {
            // The first callback sets the abort flag and closes, which goes through closeEvent and
            // so stores the values. The second callback only sets the flag.
            g::abort_flag = true;
            close();
        },
        [] { g::abort_flag = true; });
    setObjectName("contours");
    setWindowTitle("DEM Settings");
    create_controls();
}

void DemSettings::create_controls() {
    menubar = new QMenuBar(this);
    menubar->setObjectName("menubar");
    mex = menubar->addMenu(".HGT Files");
    mex->setObjectName("mex");
    const char* items[4] = {"HGT MAP Low Res", "HGT Map High Res", "Download Individual 3 arc Low Res",
                            "Download individual 1 arc High Res"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = mex->addAction(items[i]);
        a->setObjectName(indexed("mx", i));
        mx.set(i, a);
        // i is captured by value, so each action opens its own entry of kHgtPages.
        connect(a, &QAction::triggered, this, [this, i] { mx_Click(i); });
    }
    tw_set(menubar, 0, 0, 8400, kMenuHeight);

    const double top = kMenuHeight + 120;
    // Slot 55 is the heading; Form_Load retitles it for clip mode.
    Label1.set(55, make<QLabel>(this, indexed("Label1", 55), "DEM OPTIONS", 120, top, 3000, 260));
    Text6 = make<QTextEdit>(this, "Text6", "", 120, top + 300, 5700, 1250);
    Text6->setAcceptRichText(false);
    Text6->setLineWrapMode(QTextEdit::NoWrap);
    Text6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The options are typed here: the box looks like any box that takes text.
    Command5 = make<QPushButton>(this, "Command5", "Reset", 6000, top + 300, 1100, 380);
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    Label1.set(7, make<QLabel>(this, indexed("Label1", 7), "osmconvert", 120, top + 420, 1650, 260));
    Text7 = make<QLineEdit>(this, "Text7", "", 1800, top + 380, 4760, 330);
    Text7->setStyleSheet("QLineEdit { background: rgb(224,224,224); }");
    // Only "..." sets the path; a typed one would not be kept, so none is taken.
    Text7->setReadOnly(true);
    Command4.set(7, make<QPushButton>(this, indexed("Command4", 7), "...", 6650, top + 380, 450, 330));
    Label4.set(0, make<QLabel>(this, indexed("Label4", 0), "download here", 1800, top + 800, 1800, 260));
    Label4[0]->setStyleSheet("QLabel { color: blue; }");
    Label4[0]->setCursor(Qt::PointingHandCursor);
    platform::on_mouse(Label4[0], QEvent::MouseButtonPress, [this](QMouseEvent*) { Label4_Click(); });
    // The osmconvert controls start hidden; Form_Load shows them only in clip mode.
    for (QWidget* c : {static_cast<QWidget*>(Label1[7]), static_cast<QWidget*>(Text7),
                       static_cast<QWidget*>(Command4[7]), static_cast<QWidget*>(Label4[0])})
        c->hide();

    for (int i = 0; i < 6; ++i) {
        const double y = kFirstRow + i * kRowPitch;
        auto* o = make<QRadioButton>(this, indexed("Option1", i), "", 120, y, 300, 300);
        Option1.set(i, o);
        // Only a mouse release over the button chooses the row; arrow keys do not.
        platform::on_mouse(o, QEvent::MouseButtonRelease, [this, i](QMouseEvent*) { Option1_MouseUp(i); }, false);
        QLabel* cap = make<QLabel>(this, indexed("Label1", i), i < 5 ? "HGT Folder" : "Auto Search", 700, y + 20,
                                   1200, 280);
        cap->setCursor(Qt::PointingHandCursor);
        Label1.set(i, cap);
        platform::on_mouse(cap, QEvent::MouseButtonPress, [this, i](QMouseEvent*) { Label1_Click(i); });
        // Row 5 has only a radio and a caption. This is why Label6 and Text2 cover 0..4, while
        // Command4 covers 1..5.
        if (i == 5) break;
        Label6.set(i, make<QLabel>(this, indexed("Label6", i), QString::number(i + 1), 450, y + 20, 220, 280));
        Text2.set(i, make<QLineEdit>(this, indexed("Text2", i), "", 1900, y - 10, 3300, 330));
        // The "..." of row i is stored at i + 1; Command4_Click subtracts 1 to get the row back.
        auto* b = make<QPushButton>(this, indexed("Command4", i + 1), "...", 5250, y - 10, 450, 330);
        Command4.set(i + 1, b);
    }
    // Only slots 1..5 and 7 exist; slots 0 and 6 are never filled.
    for (int k : {1, 2, 3, 4, 5, 7})
        connect(Command4[k], &QPushButton::clicked, this, [this, k] { Command4_Click(k); });
    // Stays hidden until a chosen row has a usable folder.
    File1 = make<platform::FileListBox>(this, "File1", "", 5850, kFirstRow - 10, 2400, 2830);
    File1->hide();
    Command1.set(2, make<QPushButton>(this, indexed("Command1", 2), "Close", 7000, kFirstRow + 3000, 1250, 400));
    connect(Command1[2], &QPushButton::clicked, this, [this] { Command1_Click(2); });
    setFixedSize(platform::twips(8400), platform::twips(kFirstRow + 3600));
}

void DemSettings::Form_Load() {
    // Reset before the mode is known, so the normal branch reads and writes the HGT globals; only
    // the clip branch sets it.
    clip_mode_ = false;
    loaded_ = true;
    Text7->setText(QString::fromStdString(g::clip_osmconvert_exe));
    // The stored options go through dem_options_for_edit and are kept in that form;
    // Form_QueryUnload converts them back with dem_options_for_store.
    g::dem_options = dem_options_for_edit(g::dem_options);
    Command1[2]->setText(QString::fromStdString(lang::close_word()));
    // CRLF becomes LF for the text box; blank or whitespace-only options are then replaced by the
    // defaults through Reset.
    Text6->setPlainText(QString::fromStdString(str::replace_all(g::dem_options, "\r\n", "\n")));
    if (str::trim(g::dem_options).empty()) Command5_Click();
    platform::take_parent_icon(this);
    File1->setPattern("*.hgt;*hgt.zip");
    Module1::centre_form(this);
    if (g::contour_interval.empty()) g::contour_interval = "20";
    mex->setTitle(".HGT Files");
    Module1::apply_caption(mex->menuAction(), "c9");

    const bool clip = !g::todo_list.empty();
    Label1[55]->setText(clip ? "Used for Clipping" : "DEM OPTIONS");
    for (QWidget* c : {static_cast<QWidget*>(Label1[7]), static_cast<QWidget*>(Text7),
                       static_cast<QWidget*>(Command4[7]), static_cast<QWidget*>(Label4[0])})
        c->setVisible(clip);
    Text6->setVisible(!clip);
    Command5->setVisible(!clip);
    Option1[5]->setVisible(!clip);
    Label1[5]->setVisible(!clip);
    for (int i = 0; i < 5; ++i) Label1[i]->setText(clip ? "CLP Folder" : "HGT Folder");
    if (!clip) {
        setWindowTitle("DEM Settings");
        // Any index above 5 falls back to Auto Search; for example, 9 becomes 5.
        const int idx = g::hgt_dir_idx <= 5 ? g::hgt_dir_idx : 5;
        for (int i = 0; i < 5; ++i) Text2[i]->setText(QString::fromStdString(g::hgt_dirs[i]));
        // Label1_Click checks the radio and runs Option1_MouseUp, so the file list and
        // g::hgt_dir_idx follow the stored slot.
        Label1_Click(idx);
    } else {
        setWindowTitle("Contour Clip Settings");
        clip_mode_ = true;
        for (int i = 0; i < 5; ++i) Text2[i]->setText(QString::fromStdString(g::clip_dirs[i]));
        // A negative or too-large clip index is shown as row 5.
        const int idx = g::clip_dir_idx >= 0 && g::clip_dir_idx <= 5 ? g::clip_dir_idx : 5;
        // Row 6 is hidden: the default folder leaves no visible row chosen and
        // the slot as it is.
        Option1[idx]->setChecked(true);
        // Only a visible row runs the handler; that call is what writes g::clip_dir_idx.
        if (idx < 5)
            Option1_MouseUp(idx);
        else
            File1->hide();
    }
}

void DemSettings::show_modal() {
    // Form_Load must come first: it decides the mode and arms loaded_ for the store on closing.
    Form_Load();
    form::run_modal(this);
}

void DemSettings::Option1_MouseUp(int i) {
    // Out-of-range rows are ignored. Row 5 has no folder, so it always hides the list.
    if (i < 0 || i > 5) return;
    const std::string folder = i < 5 ? text_of(Text2[i]) : std::string();
    if (clip_mode_) {
        g::clip_dir_idx = static_cast<int16_t>(i);
        File1->setPattern("*.pbf");
    } else {
        g::hgt_dir_idx = static_cast<uint8_t>(i);
        File1->setPattern("*.hgt;*hgt.zip");
    }
    // The list is shown only when the row's text is not empty and Module1::dir_safe gives a
    // non-empty result for it; otherwise the list is hidden.
    if (!folder.empty() && !Module1::dir_safe(folder, 16).empty()) {
        File1->show();
        File1->setPath(folder);
        File1->refresh();
    } else {
        File1->hide();
    }
    Option1[i]->setChecked(true);
}

void DemSettings::Label1_Click(int i) {
    if (i < 0 || i > 5) return;
    Option1[i]->setChecked(true);
    Option1_MouseUp(i);
}

void DemSettings::Command4_Click(int k) {
    if (k == 7) {
        const std::string chosen =
            form::pick_program(this, "osmconvert", Module1::path_part(g::clip_osmconvert_exe, 2));
        // The path keeps its spelling: names differ by case here.
        if (!chosen.empty()) {
            g::clip_osmconvert_exe = chosen;
            Text7->setText(QString::fromStdString(chosen));
        }
        return;
    }
    // Buttons 1..5 map to rows 0..4; for example, k = 3 selects row 2 first, so the slot index and
    // file list follow it.
    if (k < 1 || k > 5) return;
    const int i = k - 1;
    Label1_Click(i);
    const std::string row = text_of(Text2[i]);
    // Browsing starts in this row's folder, or in row 0's folder when this row is blank.
    const std::string start = !str::trim(row).empty() ? row : text_of(Text2[0]);
    const std::string chosen = Module1::browse_folder(this, "Select Directory", start);
    if (chosen.empty()) return;
    File1->setPath(chosen);
    File1->refresh();
    // In normal mode, a folder without HGT files gives a message and the list stays hidden. The
    // path is still written into the row.
    if (!clip_mode_ && File1->listCount() == 0)
        platform::msgbox(Module1::msg(35) + " .hgt or .hgt.zip files !");
    else
        File1->show();
    Text2[i]->setText(QString::fromStdString(chosen));
}

void DemSettings::Command5_Click() {
    Text6->setPlainText(QString::fromStdString(str::replace_all(default_dem_options(), "\r\n", "\n")));
}

void DemSettings::Command1_Click(int i) {
    if (i != 2) return;
    // Clip folders are copied here as well as in Form_QueryUnload, which close() reaches through
    // closeEvent.
    if (clip_mode_)
        for (int r = 0; r < 5; ++r) g::clip_dirs[r] = text_of(Text2[r]);
    close();
}

void DemSettings::Form_QueryUnload() {
    // loaded_ makes the store run once per Form_Load, even if closing is reported more than once.
    if (!loaded_) return;
    loaded_ = false;
    // The options are written back in both modes; in clip mode the hidden box still holds what
    // Form_Load put there.
    g::dem_options = dem_options_for_store(Text6->toPlainText().toStdString());
    // The mode picks which five-entry array receives the row texts.
    for (int r = 0; r < 5; ++r) (clip_mode_ ? g::clip_dirs : g::hgt_dirs)[r] = text_of(Text2[r]);
    Module1::normal_cursor();
}

void DemSettings::Label4_Click() { platform::shell_execute("Open", kOsmconvertPage, "", "", 0); }

void DemSettings::mx_Click(int i) {
    // Indices outside 0..3 are ignored, so kHgtPages is never read out of range.
    if (i >= 0 && i < 4) platform::shell_execute("", kHgtPages[i], "", "", 1);
}

void DemSettings::closeEvent(QCloseEvent* e) {
    Form_QueryUnload();
    QDialog::closeEvent(e);
}

}  // namespace contours
