// The File menu: Open File, the six recent files, About and Exit.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>

#include "mainwindow/f1.h"
#include "mainwindow/small_windows.h"
#include "platform/dialogs.h"
#include "platform/vbcontrols.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

namespace {

// mf indices 14 to 19 are the six recent-file rows; mf_Click handles 0 (Open File), 10 (About) and
// 12 (Exit) separately and ignores every other index outside this range.
constexpr int kFirstRecent = 14, kLastRecent = 19;

// A missing action reads as empty text, so a null row never matches a file name and counts as
// blank.
std::string text_of(const QAction* a) { return a ? a->text().toStdString() : std::string(); }

}  // namespace

// Moves file to the top row, 14, shifting the rows above its old place down by one; for a file at
// row 17, rows 16, 15 and 14 move to 17, 16 and 15, and row 14 takes the file.
void f1::updatmf(const std::string& file) {
    cap(file);
    // 0 means not found; it lies outside 14 to 19, so it cannot be mistaken for a row.
    int found = 0;
    for (int k = kFirstRecent; k <= kLastRecent; ++k)
        if (text_of(mf[k]) == file) {
            found = k;
            break;
        }
    // Already on top: the order stays as it is and the enabled states are not refreshed.
    if (found == kFirstRecent) return;
    // A new file shifts all six rows, so the text in row 19 is dropped.
    const int from = found == 0 ? kLastRecent : found;
    for (int k = from; k > kFirstRecent; --k)
        if (mf[k] && mf[k - 1]) mf[k]->setText(mf[k - 1]->text());
    if (mf[kFirstRecent]) mf[kFirstRecent]->setText(QString::fromStdString(file));
    // Each row is re-rendered, so a shifted blank or rejected path ends up disabled.
    for (int k = kFirstRecent; k <= kLastRecent; ++k)
        if (QAction* a = mf[k]) show_recent(a, text_of(a));
}

void f1::show_recent(QAction* row, const std::string& file) {
    row->setText(QString::fromStdString(file));
    // A row is clickable only when its text is not blank and Module1::dir_safe returns a non-empty
    // string for it.
    row->setEnabled(!str::trim(file).empty() && !Module1::dir_safe(file, 0).empty());
}

void f1::mback_Click(int index) {
    stylepanel.backup_styles(index);
}

void f1::mf_Click(int index) {
    if (index == 0) {
        const std::string filter = platform::file_filter({{"All (pbf/osm/mp/o5m)", "*.mp;*.osm;*.pbf;*.o5m"},
                                                          {"OSM files pbf files (*.pbf)", "*.pbf"},
                                                          {"OSM files (*.osm)", "*.osm; "},
                                                          {"mp files (*.mp)", "*.mp"},
                                                          {"o5m files (*.o5m)", "*.o5m"}});
        const std::string last = Module1::path_part(g::last_open_dir, 0);
        std::string folder = str::replace_all(g::last_open_dir, "//", "/");
        // The length of the last path part is cut from the end of the path after double slashes
        // are collapsed; if that part is longer than the path, the cut leaves nothing and the
        // Text2 text is used as the folder.
        folder = folder.substr(0, folder.size() >= last.size() ? folder.size() - last.size() : 0);
        g::last_open_dir = folder.empty() ? Text2->text().toStdString() : folder;
        Label7->hide();
        List3->clear();
        Module1::add_files_dialog(this, filter);
        // The dialog fills List3, and only its first entry is used.
        if (List3->count() == 0) return;
        const std::string file = List3->item(0)->text().toStdString();
        if (file.empty() || file == "*.osm") return;
        cap(file);
        Text2->setText(QString::fromStdString(file));
        g::input_file = Text2->text().toStdString();
        g::partial_sel = ",";
        g::use_tiles = 0;
        g::areas_poly_path.clear();
        g::todo_list.clear();
        g::hgt_needed.clear();
        g::hgt_found_dir.clear();
        updatmf(g::input_file);
        // The user is warned if the splitter was ticked; the box is then ticked again only when
        // needs_split says the file needs splitting.
        if (platform::check_value(usesplitter) == 1) platform::msgbox(Module1::msg(130));
        platform::set_check_value(usesplitter, 0);
        if (Module1::needs_split(g::input_file)) platform::set_check_value(usesplitter, 1);
        g::partial_count = 0;
        g::partial_sel.clear();
        tilemap.no_selargs();
        tilemap.set_tx2labs(1);
        tilemap.set_cols(0);
        // The full file path is stored, so the next Open strips its last part again to get the
        // starting folder.
        g::last_open_dir = g::input_file;
        savedata("");
        // Settings are saved before the map is checked and redrawn.
        tilemap.chkplot();
        tilemap.med_Click(2);
        return;
    }
    if (index == 10) {
        infor_window()->show_modal();
        return;
    }
    if (index == 12) {
        close();
        return;
    }
    if (index < kFirstRecent || index > kLastRecent) return;
    const std::string text = text_of(mf[index]);
    // A row that holds no recent file is no file to open.
    if (str::trim(text).empty()) return;
    Label7->hide();
    // A name containing .auto (any case) is never opened as input.
    if (str::contains(str::lower(text), ".auto")) {
        if (str::contains(str::lower(g::java_version), "not inst")) {
            platform::msgbox(Module1::msg(109));
            return;
        }
        // No script runner here: the choice is recorded.
        if (platform::msgbox("Auto Create?" + g::crlf + g::crlf + text, platform::vbYesNo) == platform::vbYes)
            g::auto_script_path = text;
        return;
    }
    // Same state reset as Open File, but without the splitter warning, and the cursor is restored
    // at the end.
    g::input_file = text;
    updatmf(g::input_file);
    Text2->setText(QString::fromStdString(g::input_file));
    g::last_open_dir = g::input_file;
    tilemap.no_selargs();
    platform::set_check_value(usesplitter, 0);
    if (Module1::needs_split(g::input_file)) platform::set_check_value(usesplitter, 1);
    g::partial_count = 0;
    g::partial_sel.clear();
    g::areas_poly_path.clear();
    g::todo_list.clear();
    g::hgt_needed.clear();
    g::hgt_found_dir.clear();
    g::use_tiles = 0;
    tilemap.set_cols(0);
    tilemap.set_tx2labs(1);
    savedata("");
    tilemap.chkplot();
    tilemap.med_Click(2);
    Module1::normal_cursor();
}

void f1::wire_filemenu() {
    for (auto& [i, a] : mf) {
        const int index = i;
        // Actions that carry a submenu get no click handler.
        if (a && !a->menu()) connect(a, &QAction::triggered, this, [this, index] { mf_Click(index); });
    }
    for (auto& [i, a] : mback) {
        const int index = i;
        connect(a, &QAction::triggered, this, [this, index] { mback_Click(index); });
    }
    // A mouse press on this picture label acts like choosing Open File.
    if (QLabel* open = pict2[1]) on_mouse(open, QEvent::MouseButtonPress, [this](QMouseEvent*) { mf_Click(0); });
}
