// The main window's Garmin installation: the installed-maps list and panel, the
// map product of an install build, its registration and the removal.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "garmin/helpers.h"
#include "garmin/installed.h"
#include "garmin/product.h"
#include "garmin/regdump.h"
#include "garmin/removal.h"
#include "garmin/upload.h"
#include "mainwindow/actionbutton.h"
#include "mainwindow/f1.h"
#include "mainwindow/small_windows.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sysinfo.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "shared/upcoming.h"

namespace {

// Gives "" for a null list, a negative row or a row the list does not have, so callers can read
// any cell without checking the row count first.
std::string item_text(const QListWidget* list, int row) {
    const QListWidgetItem* item = list && row >= 0 ? list->item(row) : nullptr;
    return item ? item->text().toStdString() : std::string();
}

// A missing box reads as "" instead of failing.
std::string box_text(const QLineEdit* box) { return box ? box->text().toStdString() : std::string(); }

// Compares as QStrings with case ignored, so letters outside ASCII also match across case, not
// just A–Z.
bool same_text(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The installed-maps list as the hidden column lists hold it.
std::vector<garmin::Row> installed_rows(const f1& w) {
    // Column 0 sets the row count, and each of the five cells comes from its own column through
    // item_text. A shorter column therefore gives "" cells instead of a crash. Row i here is row i
    // + 1 of List2, whose row 0 is a heading line.
    std::vector<garmin::Row> rows;
    const int count = w.Li[0] ? w.Li[0]->count() : 0;
    for (int i = 0; i < count; ++i) {
        garmin::Row row;
        for (int c = 0; c < 5; ++c) row[static_cast<size_t>(c)] = item_text(w.Li[c], i);
        rows.push_back(row);
    }
    return rows;
}

// Rebuilds all five hidden columns and the visible List2 from the same list, so their rows stay
// aligned. The registered family names and ids are also stored in globals, which killtemp later
// hands to the build check.
void show_installed(f1& w, const garmin::InstalledList& list) {
    for (int c = 0; c < 5; ++c) {
        QListWidget* column = w.Li[c];
        if (!column) continue;
        column->clear();
        for (const garmin::Row& row : list.rows) column->addItem(QString::fromStdString(row[static_cast<size_t>(c)]));
    }
    if (w.List2) {
        Module1::set_list_tabs(w.List2, garmin::kListTabs);
        w.List2->clear();
        for (const std::string& line : list.lines) w.List2->addItem(QString::fromStdString(line));
    }
    g::reg_fids = list.reg_fids;
    g::reg_families = list.reg_families;
}

// The "Add to" button back in the system's button colour.
void plain_add_button(f1& w) {
    // The colour comes from the application palette's button role, so it follows the current style
    // instead of a fixed value.
    if (w.p44[2]) w.p44[2]->setBackColor(platform::from_qcolor(QApplication::palette().color(QPalette::Button)));
}

// Waits while the window goes on handling its events.
void wait_with_events(double seconds) {
    // Resets the shared g::op_start_time, so anything else timing from it starts over too. The
    // loop polls events every 10 ms; for example, 2.0 seconds gives about 200 passes.
    g::op_start_time = platform::seconds();
    while (platform::seconds() - g::op_start_time < seconds) {
        Module1::do_events();
        QThread::msleep(10);
    }
}

// The main window's Yes/No box: 6 Yes, 7 No (closing it is No).
int ask_msgbx(const std::string& question) {
    // The answer is read from g::msgbx_answer once the modal box returns, so it is whatever the
    // box last stored there.
    msgbx* box = msgbx_window();
    box->Label1->setText(QString::fromStdString(question));
    box->show_modal();
    return g::msgbx_answer;
}

void enable_create_map(f1& w, bool on) {
    if (w.p44[0]) w.p44[0]->setEnabled(on);
}

// The common end of Remove and Archive: row 5 (or the last row) becomes current,
// unselected, and Create Map is enabled.
void reposition_list(f1& w) {
    // The row is clamped to the list: with three lines, min(5, 2) makes row 2 current. An empty
    // list is skipped, but Create Map is still enabled.
    if (w.List2 && w.List2->count() > 0) {
        const int row = std::min(5, w.List2->count() - 1);
        w.List2->setCurrentRow(row);
        w.List2->scrollToItem(w.List2->item(row));
        w.List2->clearSelection();
    }
    enable_create_map(w, true);
}

// Declared ahead because Command2_Click calls it before its definition further down.
void remove_installed(f1& w);

}  // namespace

// An unreadable registry gives "" instead of a partial dump.
std::string f1::getruntext(const std::string& root, const std::string& path, int depth) {
    platform::registry::Tree tree;
    if (!platform::registry::load(tree)) return {};
    return garmin::key_dump_text(tree, root, path, depth);
}

std::string f1::go_mapsource(const std::string& root, const std::string& path, const std::string& value_name) {
    return garmin::go_mapsource(root, path, value_name);
}

std::string f1::GetSID() { return platform::sysinfo::user_sid(); }

std::string f1::adminmsg(const std::string& detail) { return garmin::adminmsg(detail); }

// Forgets the product name that create_mapsourcefiles may set and that killtemp passes to its
// check.
void f1::nolastone() { g::remove_name.clear(); }

void f1::regi(std::string& path) { garmin::regi(path); }

// Hands over the routine that closes the Garmin programs, for the answer that asks to close them.
int f1::querymapsource(const std::string& error_text) {
    return garmin::querymapsource(error_text, Module1::close_garmin_apps);
}

// ---- installed-maps list -------------------------------------------------------

bool f1::DefineList(const garmin::RegistryDump& dump, const std::string& folder) {
    // The list is shown even when nothing was found; only the return value reports the result.
    garmin::InstalledList list = garmin::define_list(dump, folder);
    show_installed(*this, list);
    return list.found;
}

// An empty folder refreshes the list and stars the current product. Any other folder is the
// product just registered, and its install check runs after the refresh.
void f1::get_regvals(const std::string& folder) {
    std::string store_error;
    std::optional<garmin::InstalledList> list = garmin::read_installed(folder, &store_error);
    // A store that cannot be read leaves the lists as they were.
    if (list) show_installed(*this, *list);

    if (folder.empty()) {
        if (!list) {
            // Reading the current product meets the same store and reports it.
            garmin::go_mapsource("HKEY_CURRENT_USER", garmin::mru_settings_key(g::upload_target), "MRUProduct");
            return;
        }
        // The mark's line is checked against List2 before use. The "*" it adds is what
        // remove_installed later looks for to clear the MRU caption.
        garmin::CurrentMark mark = garmin::current_product(*list, g::upload_target);
        if (mark.line >= 0 && List2 && mark.line < List2->count()) {
            if (mru) mru->setText(QString::fromStdString(mark.caption));
            QListWidgetItem* item = List2->item(mark.line);
            item->setText("*" + item->text());
        }
        return;
    }

    // The install check after a registration.
    Module1::normal_cursor();
    // A failed check shows its box, and may open the settings on tab 2 or the folder it names. The
    // two event passes let the shell's window appear before returning.
    garmin::InstallCheck check = garmin::install_check(list && list->found, g::map_target_dir, g::overview_name);
    if (!check.registered) {
        p4(2, failed);
        platform::msgbox(check.failure_box);
        if (check.open_settings) {
            g::settings_tab = 2;
            msl_Click();
        }
        if (!check.open_folder.empty()) {
            platform::shell_execute("", check.open_folder, "", g::app_dir, 1);
            Module1::do_events();
            Module1::do_events();
        }
        return;
    }
    p4(2, done);
    // The panel shows "idle" again before the answer is acted on. Only Yes closes the Garmin
    // programs and starts the upload.
    const int answer = ask_msgbx(garmin::launch_question(g::script_mode, box_text(Text12), g::upload_target));
    p4(2, idle);
    if (answer != platform::vbYes) return;
    Module1::close_garmin_apps(true);
    // A negative upload target is sent as index 0.
    upcoming::panel_commands().Image2_MouseDown(std::max<int>(0, g::upload_target), 1);
}

// ---- map product and registration -------------------------------------------------

void f1::create_mapsourcefiles(bool index_flag) {
    // The request is filled from globals and widgets at call time. The notice callback hides
    // Frame9 on empty text and otherwise shows it raised with the text. The cancel callback
    // rereads g::abort_flag on every call.
    garmin::ProductRequest r;
    r.output_dir = g::output_dir;
    r.temp_dir = g::temp_dir;
    r.map_target_dir = g::map_target_dir;
    r.map_name = box_text(Text12);
    r.index_flag = index_flag;
    r.testing_mode = g::testing_mode;
    r.script_mode = g::script_mode;
    r.pause_dos_ticked = platform::check_value(Check7) == 1;
    r.mkgmap_extra = !g::mkgmap_extra.empty();
    r.is64 = g::is64 != 0;
    r.notice = [this](const std::string& text) {
        if (!Frame9) return;
        if (text.empty()) {
            Frame9->hide();
            return;
        }
        if (Label23) Label23->setText(QString::fromStdString(text));
        Frame9->show();
        Frame9->raise();
    };
    r.cancelled = [] { return g::abort_flag; };
    garmin::Product p = garmin::create_mapsourcefiles(r);
    if (!p.changed) return;  // testing mode

    // Results go back into globals only after a change. The registry text is replaced, and the
    // extra TYP choice reset, only when a product was made.
    plain_add_button(*this);
    g::output_dir = p.output_dir;
    if (File3) {
        File3->setPattern("*.*");
        File3->setPath(g::output_dir);
    }
    g::overview_name = p.overview_name;
    family_id_bytes = p.family_id_bytes;
    g::mapsrc_pending = p.mapsrc_pending;
    if (p.small_mp) g::small_mp_flag = true;
    if (p.tick_pause_dos) platform::set_check_value(Check7, 1);
    if (p.stop_build_monitor) {
        setbarzero();
        if (tm3) tm3->stop();
    }
    if (p.set_remove_name) g::remove_name = p.remove_name;
    if (!p.install_dir.empty()) g::install_dir = p.install_dir;
    if (p.made) {
        g::reg_settings_text = p.reg_settings_text;
        g::extra_typ_flag = 0;
        g::extra_typ_file.clear();
    }
}

// Loops until a product's family id bytes exist. Each pass without them offers to look in the
// output folder for a map, builds its product files, and checks again. Testing mode is checked
// first on every pass and stops the upload.
void f1::start_upload() {
    for (;;) {
        resizing = false;
        if (g::testing_mode) {
            platform::msgbox("Testing only");
            if (Frame9) Frame9->hide();
            upcoming::contours().cmd_Click(0);
            return;
        }
        if (!family_id_bytes.empty()) break;

        // No product ready: look for one in the output folder of an earlier build.
        if (platform::msgbox(Module1::msg(12), platform::vbYesNo) != platform::vbYes) return;
        if (File3) {
            File3->setPattern("*.img");
            File3->setPath(g::output_dir);
        }
        g::cur_mapname.clear();
        garmin::PossibleMap found = garmin::find_possible_map(g::output_dir);
        if (!found.found) return;
        g::cur_mapname = found.cur_mapname;
        if (Text12) Text12->setText(QString::fromStdString(g::cur_mapname));
        // -1 means the installed-maps list already has a map of this name, so nothing is built.
        if (chkmap_exists(g::cur_mapname) == -1) {
            platform::msgbox("Already contains this map.");
            return;
        }
        platform::msgbox("Found possible map:" + g::cur_mapname);
        if (File3) {
            File3->setPattern("*.img");
            File3->refresh();
        }
        if (!g::script_mode) {
            create_mapsourcefiles(found.index_request);
            if (g::small_mp_flag) return;
        } else {
            create_mapsourcefiles(false);
        }
    }

    // Registration.
    const int listed = File3 ? File3->listCount() : 0;
    // The Add button stays disabled for the whole registration and is enabled again whether or not
    // it started.
    if (p44[2]) p44[2]->setEnabled(false);
    const bool started = garmin::register_product(g::install_dir, g::reg_settings_text, g::app_dir,
                                                  static_cast<size_t>(listed), g::mapsrc_pending, garmin_waits.regedit);
    // Clearing the id bytes means the next upload needs a new product. Calling get_regvals with a
    // folder runs the install check.
    if (started) {
        family_id_bytes.clear();
        get_regvals(g::install_dir + "/" + g::overview_name);
        Module1::normal_cursor();
        plain_add_button(*this);
    }
    if (p44[2]) p44[2]->setEnabled(true);
}

// ---- checks before a build -------------------------------------------------------

int f1::killtemp() {
    // Returns 0 without any check in testing mode or when the upload box is unticked. Otherwise
    // the list is reread first, so the check sees the current registered families and ids.
    const int upload = platform::check_value(upmaps);
    if (g::testing_mode || upload == 0) return 0;
    get_regvals("");
    Module1::normal_cursor();
    return garmin::killtemp_check(upload, g::map_title, box_text(Text3), g::reg_families, g::reg_fids, g::build_fid,
                                  g::remove_name);
}

int f1::chkmap_exists(const std::string& name) { return garmin::chkmap_exists(installed_rows(*this), name); }

// ---- installed-maps panel ----------------------------------------------------------

void f1::List2_MouseDown() {
    // Row 0 is the heading and is ignored, so List2 row r reads column row r - 1. A row whose
    // first column says "Installed" takes its family name from the second column.
    const int row = List2 ? List2->currentRow() : -1;
    if (row <= 0) return;
    std::string picked = item_text(Li[0], row - 1);
    if (picked == "Installed") picked = item_text(Li[1], row - 1);
    g::sel_family = picked;
    if (Label16) Label16->setText(QString::fromStdString(picked));
}

// Searches visible lines, case ignored, from the row after the last hit. If nothing is found below
// it, the search runs once more from row 1 before reporting "Not found". For example, with hits at
// rows 3 and 8, clicks select 3, then 8, then 3 again. The int16_t position is capped at 32767.
void f1::Command21_Click() {
    if (!List2 || !Text14) return;
    const QString wanted = Text14->text().toLower();
    if (wanted.trimmed().isEmpty()) return;
    for (int pass = 0; pass < 2; ++pass) {
        if (search_row == 0) search_row = 1;
        List2->clearSelection();
        for (int r = search_row; r < List2->count(); ++r) {
            if (!List2->item(r)->text().toLower().contains(wanted)) continue;
            List2->setCurrentRow(r);
            List2->item(r)->setSelected(true);
            List2->scrollToItem(List2->item(r));
            search_row = static_cast<int16_t>(std::min(r + 1, 32767));
            List2_MouseDown();
            return;
        }
        // Nothing below the last hit: once more from the top.
        if (search_row <= 1) break;
        search_row = 1;
    }
    platform::msgbox(box_text(Text14) + g::crlf + g::crlf + "Not found");
}

void f1::Command25_Click(int index) {
    if (index != 2 || !List2) return;
    const int row = List2->currentRow();
    if (row < 0) {
        platform::msgbox(Module1::msg(20));
        return;
    }
    // The full location, not the row's fitted text: a short path shows with fill dots.
    const std::string folder = row > 0 ? item_text(Li[4], row - 1) : std::string();
    if (platform::is_dir(folder)) platform::shell_execute("open", folder, "", "", 1);
}

// Index 0 removes the picked family and index 1 is Archive; any other index does nothing.
void f1::Command2_Click(int index) {
    if (index == 0) {
        remove_installed(*this);
        return;
    }
    if (index != 1 || !List2) return;
    // Archive: nothing is archived yet; a row must be picked.
    if (List2->selectedItems().isEmpty()) {
        platform::msgbox(Module1::msg(20));
        return;
    }
    reposition_list(*this);
}

namespace {

void remove_installed(f1& w) {
    // A reference to the global selection, so clearing it here also clears the panel's choice.
    std::string& family = g::sel_family;
    if (family.empty()) {
        platform::msgbox(Module1::msg(20));
        return;
    }
    if (str::trim(family).empty()) return;

    Module1::busy_cursor();
    int found = -1;
    const int rows = w.List2 ? w.List2->count() : 0;
    // Takes the first row that is selected or whose family name matches, case ignored. found is a
    // column index, one below its List2 row.
    for (int r = 1; r < rows && found < 0; ++r)
        if (w.List2->item(r)->isSelected() || same_text(item_text(w.Li[1], r - 1), family)) found = r - 1;
    // A "\" would make the family's key name a path to some other key.
    if (found < 0 || str::contains(family, "\\")) {
        platform::msgbox(Module1::msg(89) + " " + family);
        enable_create_map(w, true);
        return;
    }
    w.List2->clearSelection();
    const std::string folder = garmin::removal_folder(item_text(w.Li[4], found));

    if (item_text(w.Li[0], found) == "Installed" || (family == "---" && item_text(w.Li[1], found) != "???")) {
        platform::msgbox(Module1::msg(114));
        enable_create_map(w, true);
        return;
    }

    Module1::normal_cursor();
    std::string question = Module1::msg(115) + " '" + family + "' ?";
    // The already-exists warning is prepended once, and its flag is reset whatever the answer.
    if (w.map_exists_flag) question = Module1::msg(229) + g::crlf + g::crlf + question;
    w.map_exists_flag = false;
    if (platform::msgbox(question, platform::vbYesNo) != platform::vbYes) {
        family.clear();
        enable_create_map(w, true);
        return;
    }

    Module1::busy_cursor();
    enable_create_map(w, false);
    // A starred row is the current product, so its caption is cleared with it.
    if (str::starts_with(item_text(w.List2, found + 1), "*") && w.mru) w.mru->clear();
    garmin::reg_delete_tree("HKEY_LOCAL_MACHINE", garmin::family_key(family));
    for (int i = 0; i < 3; ++i) Module1::do_events();
    family.clear();

    // Only a map product folder is emptied: the location comes from the registry,
    // which could name any folder.
    bool attempted = false;
    if (garmin::is_product_folder(folder)) {
        garmin::empty_product_folder(
            folder,
            [&w](const std::string& error) {
                // After a locked-file error the user's answer is returned only after waiting
                // garmin_waits.locked_file seconds with events still handled.
                const int answer = w.querymapsource(error);
                Module1::do_events();
                wait_with_events(w.garmin_waits.locked_file);
                return answer;
            },
            w.garmin_waits.folder_check);
        attempted = true;
    }

    Module1::do_events();
    // If the row count does not change after the reread, the registry delete is taken as refused.
    // A folder that still exists after an emptying attempt means files were left behind.
    const int before = w.Li[0] ? w.Li[0]->count() : 0;
    w.get_regvals("");
    const int after = w.Li[0] ? w.Li[0]->count() : 0;
    if (after == before) {
        platform::msgbox(w.adminmsg("Access to Registry denied."), platform::vbInformation);
    } else if (attempted && platform::is_dir(folder)) {
        platform::msgbox("Please remove files manually");
    } else if (attempted && w.fram1 && w.fram1->isHidden()) {
        platform::msgbox("All files were removed." + g::crlf + g::crlf + "Click Create Map");
    }
    w.nolastone();
    Module1::normal_cursor();
    reposition_list(w);
}

}  // namespace

// Only existing widgets are connected: Command2 buttons 0 and 1, and only Command25 button 2.
void f1::wire_garmin() {
    if (List2) connect(List2, &QListWidget::itemPressed, this, [this] { List2_MouseDown(); });
    if (Command21) connect(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    for (int i : {0, 1})
        if (Command2[i]) connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    if (Command25[2]) connect(Command25[2], &QPushButton::clicked, this, [this] { Command25_Click(2); });
}
