/*
 * A two-page dialog for HGT elevation cells. The contour page lists cells still to convert
 * (List3), cells already converted (List1) and zipped cells (List4), and runs hgt2osm over a
 * batch. The download page lists missing HGT files (List2) and opens download pages or EROS
 * addresses. Form_Load removes duplicate cells from the global lists, clears every list and shows
 * one page chosen by g::contour_mode. A conversion (Command7) records one RunFile per expected
 * output in run_files and writes and starts contours.cmd. Timer1 then polls with made(), while
 * converter_ended fills in exit statuses through the console's program check, tied to run_serial_.
 * Unzipping (Command8) waits for its console to end and then moves the extracted rows.
 */
#include "contours/editcontours.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "contours/batches.h"
#include "contours/cells.h"
#include "contours/formutil.h"
#include "contours/elevation.h"
#include "platform/batch.h"
#include "platform/canonical.h"
#include "platform/clock.h"
#include "platform/cmdline.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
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
using form::exists_file;
// Local alias for the line break that message texts and the batch text are joined with.
const std::string& crlf = g::crlf;

QListWidget* list(QWidget* parent, const char* name, double l, double t, double w, double h) {
    auto* lw = make<QListWidget>(parent, name, "", l, t, w, h);
    // Extended selection lets several rows be chosen; the handlers read them back with isSelected.
    lw->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return lw;
}


std::string row_text(const QListWidgetItem* item) { return item ? item->text().toStdString() : std::string(); }

bool in_list(const QListWidget* l, const std::string& path) {
    // Paths are compared without regard to case.
    for (int i = 0; i < l->count(); ++i)
        if (str::iequals(row_text(l->item(i)), path)) return true;
    return false;
}

// The EROS continents offered in Combo1; Form_Load defaults to "Eurasia".
const char* const kContinents[6] = {"Africa", "Australia", "Eurasia", "Islands", "North_America", "South_America"};
const char* const kDefaultArchive = "https://dds.cr.usgs.gov/srtm/version2_1/SRTM3/";
const char* const kCoveragePage = "http://viewfinderpanoramas.org/Coverage%20map%20viewfinderpanoramas_org3.htm";
const char* const kTilePickerPage = "https://dwtkns.com/srtm30m/";
const char* const kHgt2OsmPage = "https://wiki.openstreetmap.org/wiki/Contours";

// The width of the progress track Label5[0]; the two bars are drawn inside it.
constexpr double kTrackWidth = 8520;

}  // namespace

// Slot indices of 5 and above all read entry 5.
std::string EditContours::slot_folder() { return g::hgt_dirs[g::hgt_dir_idx < 5 ? g::hgt_dir_idx : 5]; }

EditContours::EditContours(QWidget* parent) : QDialog(parent) {
    platform::close_on_escape(this);
    setObjectName("editcontours");
    setWindowTitle("Create Contours");
    create_controls();
}

void EditContours::create_controls() {
    // Frames 1 and 2 are the two pages, with the same place and size; show_page makes one visible.
    for (int p : {1, 2}) {
        auto* f = make<QFrame>(this, indexed("Frame1", p), "", 120, 132, 8760, 6300);
        Frame1.set(p, f);
    }
    // ---- the contour page -----------------------------------------------------------------
    QFrame* c = Frame1[1];
    Label7 = make<QLabel>(c, "Label7", "HGT Folder:", 120, 60, 1100, 260);
    Label2 = make<QLabel>(c, "Label2", "", 1250, 60, 7400, 260);
    Label1.set(1, make<QLabel>(c, indexed("Label1", 1), "HGT to be converted to Contours", 120, 400, 3500, 260));
    Label10.set(0, make<QLabel>(c, indexed("Label10", 0), "0", 3700, 400, 600, 260));
    List3 = list(c, "List3", 120, 680, 4200, 1900);
    Label1.set(0, make<QLabel>(c, indexed("Label1", 0), "HGT converted to Contours", 4440, 400, 3500, 260));
    Label10.set(1, make<QLabel>(c, indexed("Label10", 1), "0", 8000, 400, 600, 260));
    List1 = list(c, "List1", 4440, 680, 4200, 1900);
    Command2 = make<QPushButton>(c, "Command2", "Refresh", 120, 2650, 1200, 360);
    Command6.set(1, make<QPushButton>(c, indexed("Command6", 1), "deselect", 3120, 2650, 1200, 360));
    Command6.set(0, make<QPushButton>(c, indexed("Command6", 0), "deselect", 7440, 2650, 1200, 360));
    Label1.set(4, make<QLabel>(c, indexed("Label1", 4), "HGT to be unzipped", 120, 3150, 3000, 260));
    List4 = list(c, "List4", 120, 3430, 4200, 1300);
    Command8.set(0, make<QPushButton>(c, indexed("Command8", 0), "Unzip", 120, 4800, 1200, 380));
    Check4.set(1, make<QCheckBox>(c, indexed("Check4", 1), "Check4 Error", 1450, 4830, 2000, 300));
    Check4[1]->setChecked(true);  // the console waits for a key after unzipping
    Label1.set(2, make<QLabel>(c, indexed("Label1", 2), "Interval", 4440, 3170, 1500, 260));
    Text1 = make<QLineEdit>(c, "Text1", "", 6000, 3130, 900, 320);
    Label1.set(6, make<QLabel>(c, indexed("Label1", 6), "Douglas-Peucker", 4440, 3570, 1500, 260));
    Text2 = make<QLineEdit>(c, "Text2", "", 6000, 3530, 900, 320);
    Label1.set(11, make<QLabel>(c, indexed("Label1", 11), "hgt2osm exe", 4440, 3970, 1500, 260));
    Text3 = make<QLineEdit>(c, "Text3", "", 6000, 3930, 2200, 320);
    Command4.set(0, make<QPushButton>(c, indexed("Command4", 0), "...", 8250, 3930, 400, 320));
    Label6 = make<QLabel>(c, "Label6", "download here", 6000, 4300, 1800, 260);
    Label6->setStyleSheet("QLabel { color: blue; }");
    Label6->setCursor(Qt::PointingHandCursor);
    Check1 = make<QCheckBox>(c, "Check1", "Overwrite", 4440, 4650, 1500, 300);
    Check2 = make<QCheckBox>(c, "Check2", "Show Text", 6000, 4650, 1500, 300);
    checkerror = make<QCheckBox>(c, "checkerror", "Check Error", 4440, 4950, 1500, 300);
    Check3 = make<QCheckBox>(c, "Check3", "Copy Files", 6000, 4950, 1500, 300);
    Check3->setEnabled(false);
    Command7 = make<QPushButton>(c, "Command7", "Create OSM Contours", 4440, 5350, 4200, 440);
    // Progress bar: Label5[0] is the framed track. Label5[1] is the blue part for finished files.
    // Label5[2] is the grey part stacked under it, so only its stretch past the blue shows,
    // marking the file in progress.
    Label5.set(0, make<QLabel>(c, indexed("Label5", 0), "", 120, 5950, kTrackWidth, 200));
    Label5[0]->setFrameShape(QFrame::Box);
    Label5.set(1, make<QLabel>(c, indexed("Label5", 1), "", 120, 5950, 15, 200));
    Label5[1]->setStyleSheet("QLabel { background: rgb(0,0,192); }");
    Label5.set(2, make<QLabel>(c, indexed("Label5", 2), "", 120, 5950, 15, 200));
    Label5[2]->setStyleSheet("QLabel { background: rgb(224,224,224); }");
    Label5[2]->stackUnder(Label5[1]);

    // ---- the download page -----------------------------------------------------------------
    QFrame* d = Frame1[2];
    Label4 = make<QLabel>(d, "Label4", "To be downloaded", 120, 60, 6000, 520);
    Label8 = make<QLabel>(d, "Label8", "Current Map:", 120, 650, 2000, 260);
    Command13.set(0, make<QPushButton>(d, indexed("Command13", 0), " HGT not Downloaded", 120, 950, 2400, 380));
    Command13.set(1, make<QPushButton>(d, indexed("Command13", 1), "ALL HGT Files", 2600, 950, 2000, 380));
    List2 = list(d, "List2", 120, 1450, 4400, 3500);
    Label3.set(1, make<QLabel>(d, indexed("Label3", 1), "1'' higher resolution", 4700, 1500, 2300, 260));
    Command3.set(3, make<QPushButton>(d, indexed("Command3", 3), "download", 6900, 1450, 1700, 380));
    Label3.set(0, make<QLabel>(d, indexed("Label3", 0), "3'' lower resolution", 4700, 2000, 2300, 260));
    Command3.set(2, make<QPushButton>(d, indexed("Command3", 2), "download 3 arc", 6900, 1950, 1700, 380));
    Label9 = make<QLabel>(d, "Label9", "Paste into ", 4700, 2500, 3900, 560);
    Label9->setWordWrap(true);
    Label9->setCursor(Qt::PointingHandCursor);
    Label3.set(2, make<QLabel>(d, indexed("Label3", 2), "3'' lower resolution", 4700, 3200, 2600, 260));
    Text4 = make<QLineEdit>(d, "Text4", "", 4700, 3500, 3900, 320);
    Combo1 = make<QComboBox>(d, "Combo1", "", 4700, 3900, 2400, 330);
    Combo1->setEditable(true);
    Command5 = make<QPushButton>(d, "Command5", "EROS download", 4700, 4350, 2000, 420);

    Command1.set(0, make<QPushButton>(this, indexed("Command1", 0), "Close", 7680, 6520, 1200, 400));
    Command1.set(1, make<QPushButton>(this, indexed("Command1", 1), "Create OSM", 120, 6520, 1400, 400));
    Command1.set(2, make<QPushButton>(this, indexed("Command1", 2), "Download HGT", 1600, 6520, 1400, 400));
    // The page buttons start hidden; show_page only enables or disables them.
    Command1[1]->hide();
    Command1[2]->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Timer1 checks a running conversion every 2000 ms.
    Timer1->setInterval(2000);
    setFixedSize(platform::twips(9000), platform::twips(7100));

    for (int i : {0, 1, 2})
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    for (int i : {0, 1}) {
        connect(Command13[i], &QPushButton::clicked, this, [this, i] { Command13_Click(i); });
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
    }
    for (int i : {2, 3}) connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command8[0], &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4[0], &QPushButton::clicked, this, [this] { Command4_Click(0); });
    connect(checkerror, &QCheckBox::clicked, this, [this] { checkerror_MouseUp(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    platform::on_mouse(Label9, QEvent::MouseButtonPress, [this](QMouseEvent*) { Label9_Click(); });
    platform::on_mouse(Label6, QEvent::MouseButtonPress, [this](QMouseEvent*) { Label6_Click(); });
}

void EditContours::show_modal() {
    Form_Load();
    form::run_modal(this);
}

// The button for the page already shown is disabled.
void EditContours::show_page(int page) {
    Frame1[1]->setVisible(page == 1);
    Frame1[2]->setVisible(page == 2);
    Command1[1]->setEnabled(page != 1);
    Command1[2]->setEnabled(page != 2);
}

void EditContours::set_bars(double done, double further) {
    // Widths are in twips, with a floor of 15 so neither bar disappears.
    platform::tw_set_width(Label5[1], std::max(15.0, done));
    platform::tw_set_width(Label5[2], std::max(15.0, further));
}

void EditContours::update_counters() {
    Label10[0]->setText(QString::number(List3->count()));
    Label10[1]->setText(QString::number(List1->count()));
}

void EditContours::Form_Load() {
    loaded_ = true;
    // Selected tiles that share a cell hand it over once per tile; it is one file.
    g::hgt_needed = each_cell_once(g::hgt_needed);
    g::todo_list = each_cell_once(g::todo_list);
    const std::string slot = slot_folder();
    Label2->setText(QString::fromStdString(g::hgt_dir_idx < 5 ? slot : std::string("Search All")));
    Combo1->clear();
    for (const char* c : kContinents) Combo1->addItem(c);
    if (g::eros_continent.empty()) g::eros_continent = "Eurasia";
    Combo1->setCurrentText(QString::fromStdString(g::eros_continent));
    // A chosen slot (0..4) with a blank folder shows a hint instead of the empty path.
    if (g::hgt_dir_idx < 5 && str::trim(slot).empty()) Label2->setText("Check option in DEM/Contour Settings");
    Command1[0]->setText(QString::fromStdString(lang::close_word()));
    Module1::busy_cursor();
    Text4->setText(QString::fromStdString(g::eros_base_url.empty() ? kDefaultArchive : g::eros_base_url));
    g::abort_flag = false;
    // Every opening starts from what is on disk.
    List3->clear();
    List2->clear();
    List1->clear();
    List4->clear();
    set_bars(15, 15);
    Timer1->stop();
    // A reopened dialog stops watching any earlier conversion; run_serial_ keeps counting, so late
    // reports from that run are still dropped.
    converting = false;
    Label9->setText(QString::fromStdString("Paste into " + slot));
    Text2->setText(QString::number(static_cast<double>(g::dp_tolerance), 'g', 7));
    Text3->setText(QString::fromStdString(g::hgt2osm_exe));
    // Mode 3 fills the convert and converted lists from disk.
    if (g::contour_mode == 3) chkcontours();
    // An interval below 5 is replaced by the default of 20.
    if (Module1::val(g::contour_interval) < 5) g::contour_interval = "20";
    Text1->setText(QString::fromStdString(g::contour_interval));
    if (g::contour_mode == 1) {
        show_page(2);
        setWindowTitle("Download hgt files");
        if (!g::todo_list.empty())
            Label4->setText(QString::fromStdString("HGT not found: 0/" + std::to_string(count_of(g::hgt_needed, ".hgt"))));
        Command13_Click(2);
        // Without tiles the first list has said so already.
        if (g::tile_count > 0) Command13_Click(0);
    } else {
        setWindowTitle("Create Contours");
        Check2->setChecked(g::contour_show_text == 1);
        show_page(1);
        // Fills the unzip list on the contour page.
        Command10_Click();
    }
    update_counters();
    platform::take_parent_icon(this);
    Module1::centre_form(this);
    Module1::normal_cursor();
}

void EditContours::chkcontours() {
    if (g::hgt_needed.empty()) {
        platform::msgbox("Can't find HGT files");
        return;
    }
    std::vector<std::string> held;
    // The list is one string of cells, each ending in ".hgt". For example,
    // "N45E006.hgtN46E006.hgt" yields N45E006 and N46E006 plus an empty tail, which is skipped.
    for (const std::string& piece : str::split(g::hgt_needed, ".hgt")) {
        if (piece.empty()) continue;
        std::string path = Module1::clean_path(g::hgt_found_dir + "/" + piece + ".hgt");
        // A cell already in either list is not added again.
        if (in_list(List3, path) || in_list(List1, path)) continue;
        // Converted: its contour file is whole (a cut one is converted again).
        if (contour_whole(str::replace_all(path, ".hgt", ".osm"))) {
            List1->addItem(QString::fromStdString(path));
            continue;
        }
        // Without an HGT folder only the bare name is left.
        if (!str::starts_with(g::hgt_found_dir, "/")) path = Module1::path_part(path, 0);
        // Cells that are present are listed at once; missing ones get a "?" prefix and are
        // appended after all the present ones.
        if (exists_file(path))
            List3->addItem(QString::fromStdString(path));
        else
            held.push_back("?" + path);
    }
    for (const std::string& h : held) List3->addItem(QString::fromStdString(h));
    update_counters();
}

void EditContours::Command1_Click(int index) {
    if (index == 0) close();
    if (index == 1 || index == 2) show_page(index);
}

void EditContours::Command10_Click() {
    List4->clear();
    const std::string slot = slot_folder();
    // For each needed cell, the lower-case .hgt in the slot folder is checked. Only a cell whose
    // .hgt is absent but whose .hgt.zip exists is listed, by its resolved path.
    for (const std::string& piece : split_cells(g::hgt_needed)) {
        const std::string hgt = in_folder(slot, str::lower(piece));
        const std::string zip = str::replace_all(hgt, ".hgt", ".hgt.zip");
        if (!exists_file(hgt) && exists_file(zip)) List4->addItem(QString::fromStdString(platform::resolve(zip)));
    }
    // Unzip is enabled only when there is something to unzip.
    Command8[0]->setEnabled(List4->count() > 0);
}

void EditContours::Command13_Click(int index) {
    if (index != 2) List2->clear();
    if (g::tile_count == 0) {
        platform::msgbox(Module1::msg(238));
        return;
    }
    std::vector<std::string> pieces;
    if (index == 1) {
        if (g::hgt_needed.empty()) {
            platform::msgbox("Cannot find HGT files. Go Contours/DEM,Settings to locate:");
            return;
        }
        pieces = str::split(g::hgt_needed, ".hgt");
    } else {
        pieces = str::split(g::todo_list, ".hgt");
        if (index == 0 && !g::hgt_needed.empty() && pieces.size() <= 1) {
            platform::msgbox(g::hgt_found_dir + crlf + crlf + "All HGT files have been downloaded.");
            return;
        }
    }
    // The last piece is what follows the final ".hgt", so it is not a cell and is skipped.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (index == 2) {
            if (exists_file(piece + ".hgt.zip")) g::todo_list = str::replace_all(g::todo_list, piece + ".hgt", "");
            continue;
        }
        if (piece.empty()) continue;
        const std::string file = piece + ".hgt";
        if (!exists_file(file)) List2->addItem(QString::fromStdString(file));
    }
    if (index == 0) {
        // For example, 3 missing of 8 needed reads " HGT not found: 3/8", followed by the slot
        // folder when a fixed slot is chosen.
        std::string t = " HGT not found: " + std::to_string(List2->count()) + "/" +
                        std::to_string(count_of(str::lower(g::hgt_needed), ".hgt"));
        if (g::hgt_dir_idx < 5) t += crlf + slot_folder();
        Label4->setText(QString::fromStdString(t));
    } else {
        Label4->setText(QString::fromStdString(" HGT needed: " + std::to_string(List2->count())));
    }
}

void EditContours::Command3_Click(int index) {
    // Both links mark the contours as changed, even though only a page is opened.
    g::contours_changed = true;
    if (index == 2) platform::shell_execute("", kCoveragePage, "", "", 1);
    if (index == 3) platform::shell_execute("", kTilePickerPage, "", "", 1);
}

void EditContours::Command5_Click() {
    // The URL and continent are kept for the next opening before any address is built.
    g::eros_base_url = Text4->text().toStdString();
    g::eros_continent = Combo1->currentText().toStdString();
    std::vector<std::string> addresses;
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->isSelected())
            addresses.push_back(eros_address(g::eros_base_url, g::eros_continent, row_text(List2->item(i))));
    // With nothing selected, nothing is opened and the change flag stays unset.
    if (addresses.empty()) return;
    g::contours_changed = true;
    for (const std::string& a : addresses) platform::shell_execute("", a, "", g::app_dir, 0);
}

void EditContours::Command8_Click() {
    if (!exists_file(g::sevenzip_exe)) {
        platform::msgbox("Please locate 7zz  (Contours,Unzip)");
        return;
    }
    if (List4->count() == 0) {
        platform::msgbox("Please select.");
        return;
    }
    std::vector<std::string> archives;
    for (int i = 0; i < List4->count(); ++i) {
        QListWidgetItem* item = List4->item(i);
        // Only selected rows are unpacked. Each file found is deselected; a missing one gets its
        // own message.
        if (!item->isSelected()) continue;
        const std::string path = row_text(item);
        if (exists_file(path)) {
            archives.push_back(path);
            item->setSelected(false);
        } else {
            platform::msgbox("Please download " + path);
        }
    }
    if (archives.empty()) {
        platform::msgbox("Please select.");
        return;
    }
    const std::string batch = g::system_dir + "/zip.cmd";
    // The Check4[1] tick is passed to the batch builder; per its label, the console then waits for
    // a key after unzipping.
    Module1::save_textfile(batch, creator_zip_batch(slot_folder(), g::sevenzip_exe, archives,
                                                    Check4[1]->isChecked()));
    for (int i = 0; i < 3; ++i) Module1::do_events();
    platform::shell_execute("", batch, "", g::app_dir, 1);
    // The files are counted once 7-Zip is done with them: the console ends
    // with the batch (after its pause, when one is asked for).
    g::op_start_time = platform::seconds();
    // console_poll_ms is in milliseconds and wait_events takes seconds. The loop runs until the
    // unzip console has closed.
    do Module1::wait_events(console_poll_ms / 1000.0);
    while (console_running());
    int count = 0;
    // Walking backwards keeps the indices of unvisited rows valid while rows are taken out. Every
    // row whose .hgt now exists is handled, selected or not.
    for (int i = List4->count() - 1; i >= 0; --i) {
        const std::string row = row_text(List4->item(i));
        if (row.empty()) continue;
        const std::string hgt = str::replace_all(row, ".zip", "");
        if (!exists_file(hgt)) continue;
        // The cell is queued for conversion unless its contour file is already whole.
        list_unpacked(platform::resolve(hgt), !contour_whole(trycont(hgt)));
        delete List4->takeItem(i);
        ++count;
    }
    if (count > 0) g::contours_changed = true;
    platform::msgbox(count > 0 ? "Successfully zipped:" + std::to_string(count) : std::string("Files were not unzippped"));
}

void EditContours::list_unpacked(const std::string& hgt, bool to_convert) {
    // Told apart by the file system: the "?" row may spell the folder otherwise.
    const platform::FileId id = platform::file_id(hgt);
    int place = -1;
    bool listed = false;
    for (QListWidget* l : {List3, List1})
        for (int i = l->count() - 1; i >= 0; --i) {
            std::string row = row_text(l->item(i));
            const bool missing = l == List3 && str::starts_with(row, "?");
            if (missing) row.erase(0, 1);
            // A plain row with the same file means the cell is already listed, so nothing is
            // added.
            if (platform::file_id(platform::resolve(row)) != id) continue;
            if (!missing) {
                listed = true;
                continue;
            }
            // A "?" row for this file is replaced in place. For example, "?" row 4 is removed and
            // the resolved path is inserted at index 4.
            delete List3->takeItem(i);
            place = i;
        }
    if (listed) return;
    // A cell that was not listed before is added at the end only when it still needs converting.
    if (place >= 0 || to_convert)
        List3->insertItem(place >= 0 ? place : List3->count(), QString::fromStdString(hgt));
}

void EditContours::Command2_Click() {
    if (List3->count() == 0) return;
    // After each move the scan restarts, because takeItem shifts the rows; it ends after a pass
    // that moves nothing. Only selected rows with a whole contour file move.
    for (bool moved = true; moved;) {
        moved = false;
        for (int i = 0; i < List3->count(); ++i) {
            QListWidgetItem* item = List3->item(i);
            if (!item->isSelected() || !contour_whole(trycont(row_text(item)))) continue;
            List1->addItem(item->text());
            delete List3->takeItem(i);
            Module1::do_events();
            moved = true;
            break;
        }
    }
    update_counters();
}

// Index 0 clears the selection in the converted list; any other index clears it in the to-convert
// list.
void EditContours::Command6_Click(int index) { (index == 0 ? List1 : List3)->clearSelection(); }

void EditContours::Command4_Click(int index) {
    if (index != 0) return;
    const std::string chosen = form::pick_program(this, "Hgt2OSM", "");
    if (chosen.empty()) return;
    g::hgt2osm_exe = chosen;
    Text3->setText(QString::fromStdString(chosen));
}

void EditContours::checkerror_MouseUp() {
    // Ticking Check Error also ticks Show Text; unticking it leaves Show Text as it is.
    if (checkerror->isChecked()) Check2->setChecked(true);
}

void EditContours::Label9_Click() { platform::shell_execute("Open", slot_folder(), "", "", 1); }

void EditContours::Label6_Click() { platform::shell_execute("Open", kHgt2OsmPage, "", "", 0); }

std::string EditContours::get_selected2() {
    // List2 is refilled with the contour names of the selection.
    List2->clear();
    std::string result;
    std::vector<std::string> taken;  // a cell listed twice is converted once
    // The to-convert list is read before the converted list, so a cell in both is taken from the
    // first.
    for (QListWidget* l : {List3, List1})
        for (int i = 0; i < l->count(); ++i) {
            if (!l->item(i)->isSelected()) continue;
            const std::string row = row_text(l->item(i));
            // Duplicates are judged by contour path, ignoring case and any "?" prefix; the result
            // rows keep their prefix.
            const std::string contour = trycont(str::starts_with(row, "?") ? row.substr(1) : row);
            if (std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return str::iequals(t, contour); }))
                continue;
            taken.push_back(contour);
            result += row + crlf;
            List2->addItem(QString::fromStdString(trycont(row)));
        }
    return result;
}

void EditContours::Command7_Click() {
    using platform::msgbox;
    set_bars(15, 15);
    g::hgt2osm_exe = str::trim(g::hgt2osm_exe);
    if (!exists_file(g::hgt2osm_exe)) {
        msgbox(Module1::msg(35) + " Hgt2Osm" + crlf + crlf + "Please locate below");
        return;
    }
    int interval = 0;
    // The interval is rounded with round_even and put into an int16. A non-finite or huge value
    // becomes 0, which the 5..1000 check then rejects.
    platform::to_int16(static_cast<double>(platform::round_even(Module1::val(Text1->text().toStdString()))), interval);
    const double v = Module1::val(Text1->text().toStdString());
    if (!std::isfinite(v) || std::fabs(v) > 1e9) interval = 0;
    // The tolerance goes into a command line: only a plain number is taken.
    const std::string tolerance = str::trim_ws(Text2->text().toStdString());
    double tol = 0;
    if (!plain_number(tolerance, tol)) {
        msgbox("Douglas-Peucker: '" + tolerance + "' is not a number.");
        return;
    }
    g::dp_tolerance = static_cast<float>(tol);
    if (interval < 5 || interval > 1000) {
        msgbox("Intervals  5 - 1000");
        return;
    }
    // Every "?" is dropped, so missing cells are treated by their plain path.
    const std::string rows = str::replace_all(get_selected2(), "?", "");
    if (rows.empty()) {
        msgbox("Please select.");
        return;
    }
    const bool overwrite = Check1->isChecked();
    std::string text, missing, existing;
    int blocks = 0, missing_count = 0;
    std::vector<RunFile> files;  // the files expected: every selected cell whose HGT file is there
    // Each selected row is checked for its HGT file and its contour file. Each row that is not
    // skipped adds one hgt2osm block to the batch, even when its HGT file is missing.
    for (const std::string& raw : str::split(rows, crlf)) {
        const std::string row = str::trim(raw);
        if (row.empty()) continue;
        const bool hgt_there = exists_file(row);
        if (!hgt_there) {
            missing += row + crlf;
            ++missing_count;
        }
        const std::string contour = trycont(row);
        if (exists_file(contour)) {
            // An old contour file goes only when the user asked to overwrite.
            if (!overwrite) {
                existing += contour + crlf;
                // A kept contour is still tracked, as not converted, so progress counts it once it
                // is whole.
                if (hgt_there) files.push_back({contour, false, {}, {}, false, -1});
                continue;
            }
            std::error_code ec;
            std::filesystem::remove(contour, ec);
            Module1::do_events();
        }
        const std::string upper = str::upper(row);
        if (!chkfile(upper)) msgbox(upper + Module1::msg(241));
        text += crlf + hgt2osm_block(row, g::hgt2osm_exe, interval, tolerance, overwrite);
        ++blocks;
        if (hgt_there) {
            const std::string output = hgt2osm_output(row);
            // The output's stamp before the run is kept, so not_made can tell whether this run
            // wrote the file.
            files.push_back({contour, true, output, platform::link_stamp(output), false, -1});
        }
    }
    if (!existing.empty()) msgbox("File(s) exist. Tick 'overwrite' " + crlf + existing);
    if (missing_count > 0) {
        msgbox("Please download or unzip:" + crlf + str::replace_all(missing, " not found", ""));
        // The run is dropped only when the missing rows are at least as many as the blocks
        // written.
        if (missing_count >= blocks) return;
    }
    // A trailing pause keeps the console open for reading errors.
    if (checkerror->isChecked()) text += crlf + "pause";
    msgbox("Interval: " + std::to_string(interval) + crlf + "Douglas-Peucker: " + tolerance + crlf + crlf + crlf +
           "Total files to create:" + std::to_string(blocks));
    if (blocks == 0) return;
    Module1::busy_cursor();
    const std::string batch = g::system_dir + "/contours.cmd";
    Module1::save_textfile(batch, text);
    g::op_start_time = platform::seconds();
    g::contours_changed = true;
    converting = true;
    run_files = std::move(files);
    statuses_known = false;
    // Each run gets a new serial; reports carrying an older one are ignored.
    const int run = ++run_serial_;
    Timer1->start();
    // The console this launch opened is found by comparing the last started console before and
    // after. When it is unchanged, statuses stay unknown and made() judges by the files alone.
    const platform::windows::Handle before = platform::console::last_started();
    platform::shell_execute("", batch, "", g::app_dir, Check2->isChecked() ? 1 : 0);
    // The batch's console runs it from the next pass of the event loop on:
    // each converter call is judged by how it ended.
    const platform::windows::Handle started = platform::console::last_started();
    platform::console::Window* console = started != before ? platform::console::window_of(started) : nullptr;
    if (console && console->run()) {
        statuses_known = true;
        // The QPointer stops a callback that arrives after the dialog is gone from touching it.
        QPointer<EditContours> self(this);
        console->run()->set_program_check([self, run](const platform::batch::ProgramEnd& end) {
            if (self) self->converter_ended(run, end);
            return std::string();
        });
    }
}

void EditContours::converter_ended(int run, const platform::batch::ProgramEnd& end) {
    if (run != run_serial_) return;  // a console of an earlier run
    std::string out;
    for (const std::string& arg : end.args)
        if (str::starts_with(str::lower(arg), "--outfile=")) out = arg.substr(10);
    if (out.empty()) return;
    // A relative output is resolved against the directory the converter ran in.
    const std::string path = platform::absolute_path(out, end.dir);
    const platform::FileId folder = platform::file_id(Module1::path_part(path, 2));
    // A report matches a RunFile by file name and by the identity of its folder. A crash is stored
    // as status -1, otherwise the exit code is stored.
    for (RunFile& f : run_files) {
        if (!f.converted || platform::file_part(f.output) != platform::file_part(path) ||
            platform::file_id(Module1::path_part(f.output, 2)) != folder)
            continue;
        f.ended = true;
        f.status = end.crashed ? -1 : end.exit_code;
    }
}

bool EditContours::made(const RunFile& f) const {
    // A kept contour counts once it is whole. A converted one needs its exact output file whole
    // and, when statuses are known, a converter that ended with status 0.
    if (!f.converted) return contour_whole(f.contour);
    if (!platform::is_file_exact(f.output) || !contour_whole(f.output)) return false;
    return !statuses_known || (f.ended && f.status == 0);
}

std::string EditContours::not_made() {
    std::string names;
    for (const RunFile& f : run_files) {
        if (made(f)) continue;
        // Each unmade cell is named. For converted cells, output that this run wrote and did not
        // finish is also removed.
        names += f.contour + crlf;
        if (!f.converted) continue;
        // What the run wrote and did not finish goes; a file the run never touched stays.
        const std::string& file = f.output;
        const platform::FileStamp now = platform::link_stamp(file);
        // An unknown stamp, or one unchanged since before the run, means this run did not write
        // the file, so it stays.
        if (!now.known() || now == f.before) continue;
        const platform::HeldFolder folder(platform::canonical_path(Module1::path_part(file, 2)));
        if (!folder.is_open()) {
            names += file + " " + folder.error() + crlf;
            continue;
        }
        // The removal is checked against the stamp just read; any reason it fails is added to the
        // report.
        const std::string why = folder.remove_planned(platform::file_part(file), now).why();
        if (!why.empty()) names += file + " " + why + crlf;
    }
    return names;
}

void EditContours::Timer1_Timer() {
    // A file counts when it is whole and its converter, where known, ended with status 0.
    int done = 0;
    for (const RunFile& f : run_files)
        if (made(f)) ++done;
    const int expected = static_cast<int>(run_files.size());
    const double track = platform::tw_width(Label5[0]);
    // Bars scale with the track. For example, with a track of 8520 and 2 of 4 files made, blue is
    // 4260 and grey reaches 6390.
    if (expected > 0)
        set_bars(done * track / expected, done >= expected ? 15 : (done + 1) * track / expected);
    // With no files expected, done is 0 and equals expected, so the first tick ends the watch.
    const bool finished = done >= expected;
    // A cell the converter could not make would keep the watch going for ever:
    // once the batch has ended the run is over.
    if (!finished && console_running()) return;
    Module1::normal_cursor();
    Timer1->stop();
    converting = false;
    g::op_start_time = platform::seconds();
    Module1::wait_events(1.0);
    set_bars(15, 15);
    // Only an unfinished run is checked for unmade and partial files.
    const std::string names = finished ? std::string() : not_made();
    if (!names.empty()) platform::msgbox("Contours not made:" + crlf + names);
    // Finished selected rows move to the converted list.
    Command2_Click();
}

void EditContours::Form_QueryUnload() {
    if (!loaded_) return;
    loaded_ = false;
    // The interval and program path are stored as typed; the tolerance is stored only when it is a
    // plain number.
    g::contour_interval = Text1->text().toStdString();
    g::hgt2osm_exe = Text3->text().toStdString();
    double tol = 0;
    if (plain_number(Text2->text().toStdString(), tol)) g::dp_tolerance = static_cast<float>(tol);
    g::contour_show_text = Check2->isChecked() ? 1 : 0;
    // Stopping the timer prevents a tick after the dialog has closed.
    Timer1->stop();
}

void EditContours::closeEvent(QCloseEvent* e) {
    Form_QueryUnload();
    QDialog::closeEvent(e);
}

}  // namespace contours
