// The main window's Garmin installation: the installed-maps list and panel, the
// map product of an install build, its registration and the removal.
#include "garmin/installedmaps.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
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
#include "garmin/product.h"
#include "garmin/regdump.h"
#include "garmin/removal.h"
#include "garmin/surplus.h"
#include "garmin/upload.h"
#include "platform/actionbutton.h"
#include "platform/canonical.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/fileid.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/languages.h"
#include "shared/module1.h"
#include "platform/strutil.h"

namespace garmin {

namespace {

std::string item_text(const QListWidget* list, int row) {
    const QListWidgetItem* item = list && row >= 0 ? list->item(row) : nullptr;
    return item ? item->text().toStdString() : std::string();
}

// Where an entry of the family column keeps its registry key.
constexpr int kKeyRole = Qt::UserRole + 1;

std::string box_text(const QLineEdit* box) { return box ? box->text().toStdString() : std::string(); }

// Waits while the window goes on handling its events.
void wait_with_events(double seconds) {
    g::op_start_time = platform::seconds();
    while (platform::seconds() - g::op_start_time < seconds) {
        Module1::do_events();
        QThread::msleep(10);
    }
}

}  // namespace

InstalledMaps::InstalledMaps(Wiring wiring) : w(wiring) {}

std::vector<Row> InstalledMaps::installed_rows() const {
    std::vector<Row> rows;
    const int count = w.Li[0] ? w.Li[0]->count() : 0;
    for (int i = 0; i < count; ++i) {
        Row row;
        for (int c = 0; c < 5; ++c) row[static_cast<size_t>(c)] = item_text(w.Li[c], i);
        rows.push_back(row);
    }
    return rows;
}

void InstalledMaps::show_installed(const InstalledList& list) {
    for (int c = 0; c < 5; ++c) {
        QListWidget* column = w.Li[c];
        if (!column) continue;
        column->clear();
        for (const Row& row : list.rows) column->addItem(QString::fromStdString(row[static_cast<size_t>(c)]));
    }
    // The family column keeps the key each row came from: the removal deletes that key.
    if (QListWidget* families = w.Li[0])
        for (size_t i = 0; i < list.keys.size() && i < static_cast<size_t>(families->count()); ++i)
            families->item(static_cast<int>(i))->setData(kKeyRole, QString::fromStdString(list.keys[i]));
    if (w.List2) {
        w.List2->clear();
        for (const std::string& line : list.lines) w.List2->addItem(QString::fromStdString(line));
        fit_columns();
    }
    g::reg_fids = list.reg_fids;
    g::reg_families = list.reg_families;
}

void InstalledMaps::fit_columns() {
    if (!w.List2) return;
    Module1::set_list_tabs(w.List2, kListTabs);
    // Column texts wider than the list's stops would push a row's later columns
    // off their headers.
    QStringList rows;
    for (int i = 0; i < w.List2->count(); ++i) rows << w.List2->item(i)->text();
    if (auto* d = qobject_cast<platform::TabStopDelegate*>(w.List2->itemDelegate())) d->fitStops(rows, w.List2->fontMetrics());
    w.List2->viewport()->update();
}

void InstalledMaps::plain_add_button() {
    if (w.p44[2]) w.p44[2]->setBackColor(platform::from_qcolor(QApplication::palette().color(QPalette::Button)));
}

void InstalledMaps::enable_create_map(bool on) {
    if (w.p44[0]) w.p44[0]->setEnabled(on);
}

// Row 5 (or the last row) becomes current, unselected, and Create Map is enabled.
void InstalledMaps::reposition_list() {
    if (w.List2 && w.List2->count() > 0) {
        const int row = std::min(5, w.List2->count() - 1);
        w.List2->setCurrentRow(row);
        w.List2->scrollToItem(w.List2->item(row));
        w.List2->clearSelection();
    }
    enable_create_map(true);
}

std::string InstalledMaps::go_mapsource(const std::string& root, const std::string& path, const std::string& value_name) {
    return garmin::go_mapsource(root, path, value_name);
}

std::string InstalledMaps::adminmsg(const std::string& detail) { return garmin::adminmsg(detail); }

void InstalledMaps::nolastone() { g::remove_name.clear(); }

void InstalledMaps::regi(std::string& path) { garmin::regi(path); }

int InstalledMaps::querymapsource(const std::string& error_text) {
    return garmin::querymapsource(error_text, Module1::close_garmin_apps);
}

// ---- installed-maps list -------------------------------------------------------

bool InstalledMaps::DefineList(const RegistryDump& dump, const std::string& folder) {
    InstalledList list = define_list(dump, folder);
    show_installed(list);
    return list.found;
}

void InstalledMaps::get_regvals(const std::string& folder) {
    std::string store_error;
    std::optional<InstalledList> list = read_installed(folder, &store_error);
    // A store that cannot be read leaves the lists as they were.
    if (list) show_installed(*list);

    if (folder.empty()) {
        if (!list) {
            // Reading the current product meets the same store and reports it.
            garmin::go_mapsource("HKEY_CURRENT_USER", mru_settings_key(g::upload_target), "MRUProduct");
            return;
        }
        CurrentMark mark = current_product(*list, g::upload_target);
        if (mark.line >= 0 && w.List2 && mark.line < w.List2->count()) {
            if (w.mru) w.mru->setText(QString::fromStdString(mark.caption));
            QListWidgetItem* item = w.List2->item(mark.line);
            item->setText("*" + item->text());
            fit_columns();
        }
        return;
    }

    // The install check after a registration.
    Module1::normal_cursor();
    InstallCheck check = install_check(list && list->found, g::map_target_dir, g::overview_name);
    if (!check.registered) {
        w.main.p4(2, MainForm::failed);
        platform::msgbox(check.failure_box);
        if (check.open_settings) {
            w.main.msl_Click(2);
        }
        if (!check.open_folder.empty()) {
            platform::shell_execute("", check.open_folder, "", g::app_dir, 1);
            Module1::do_events();
            Module1::do_events();
        }
        return;
    }
    w.main.p4(2, MainForm::done);
    const int answer = w.main.ask_msgbx(launch_question(g::script_mode, box_text(w.Text12), g::upload_target));
    w.main.p4(2, MainForm::idle);
    if (answer != platform::vbYes) return;
    Module1::close_garmin_apps(true);
    w.main.Image2_MouseDown(std::max<int>(0, g::upload_target), 1);
}

// ---- map product and registration -------------------------------------------------

void InstalledMaps::create_mapsourcefiles(bool index_flag) {
    ProductRequest r;
    r.output_dir = g::output_dir;
    r.temp_dir = g::temp_dir;
    r.map_target_dir = g::map_target_dir;
    r.map_name = box_text(w.Text12);
    r.index_flag = index_flag;
    r.testing_mode = g::testing_mode;
    r.script_mode = g::script_mode;
    r.pause_dos_ticked = platform::check_value(w.Check7) == 1;
    r.mkgmap_extra = !g::mkgmap_extra.empty();
    r.is64 = g::is64 != 0;
    r.notice = [this](const std::string& text) {
        if (!w.Frame9) return;
        if (text.empty()) {
            w.Frame9->hide();
            return;
        }
        if (w.Label23) w.Label23->setText(QString::fromStdString(text));
        w.Frame9->show();
        w.Frame9->raise();
    };
    r.cancelled = [] { return g::abort_flag; };
    Product p = garmin::create_mapsourcefiles(r);
    if (!p.changed) return;  // testing mode

    plain_add_button();
    g::output_dir = p.output_dir;
    if (w.File3) {
        w.File3->setPattern("*.*");
        w.File3->setPath(g::output_dir);
    }
    g::overview_name = p.overview_name;
    family_id_bytes = p.family_id_bytes;
    g::mapsrc_pending = p.mapsrc_pending;
    if (p.small_mp) g::small_mp_flag = true;
    if (p.tick_pause_dos) platform::set_check_value(w.Check7, 1);
    if (p.stop_build_monitor) {
        w.main.setbarzero();
        if (w.tm3) w.tm3->stop();
    }
    if (p.set_remove_name) g::remove_name = p.remove_name;
    if (!p.install_dir.empty()) g::install_dir = p.install_dir;
    if (p.made) {
        g::reg_settings_text = p.reg_settings_text;
        g::extra_typ_flag = 0;
        g::extra_typ_file.clear();
    }
}

bool InstalledMaps::install_anyway(bool ready) {
    const build::BuildEnd end = w.createmap.last_build(compile::Delivery::install);
    const std::string ask = build::delivery_question(
        end, "the map '" + (ready ? g::overview_name : g::cur_mapname) + "' " + (ready ? "ready to install" : "in the output folder"),
        ready ? g::install_dir : g::output_dir, "Install it all the same?");
    return ask.empty() || platform::msgbox(ask, platform::vbYesNo) == platform::vbYes;
}

void InstalledMaps::start_upload() {
    bool asked = false;  // the map found in the output folder has been judged (and, where asked, chosen)
    for (;;) {
        w.main.set_resizing(false);
        if (g::testing_mode) {
            platform::msgbox("Testing only");
            if (w.Frame9) w.Frame9->hide();
            w.elevation.cmd_Click(0);
            return;
        }
        if (!family_id_bytes.empty()) break;

        // No product ready: look for one in the output folder of an earlier build.
        if (platform::msgbox(Module1::msg(12), platform::vbYesNo) != platform::vbYes) return;
        if (w.File3) {
            w.File3->setPattern("*.img");
            w.File3->setPath(g::output_dir);
        }
        g::cur_mapname.clear();
        PossibleMap found = find_possible_map(g::output_dir);
        if (!found.found) return;
        g::cur_mapname = found.cur_mapname;
        if (w.Text12) w.Text12->setText(QString::fromStdString(g::cur_mapname));
        if (chkmap_exists(g::cur_mapname) == -1) {
            platform::msgbox("Already contains this map.");
            return;
        }
        platform::msgbox("Found possible map:" + g::cur_mapname);
        // Nothing is copied or registered before the user knows why the map
        // found may not be complete.
        if (!install_anyway(false)) return;
        asked = true;
        if (w.File3) {
            w.File3->setPattern("*.img");
            w.File3->refresh();
        }
        if (!g::script_mode) {
            create_mapsourcefiles(found.index_request);
            if (g::small_mp_flag) return;
        } else {
            create_mapsourcefiles(false);
        }
        // No product made: the product maker has said why; asking again finds
        // the same files and the same answer.
        if (family_id_bytes.empty()) return;
    }

    // Registration.
    if (!asked && !install_anyway(true)) return;
    const int listed = w.File3 ? w.File3->listCount() : 0;
    if (w.p44[2]) w.p44[2]->setEnabled(false);
    const bool started = register_product(g::install_dir, g::reg_settings_text, g::app_dir,
                                          static_cast<size_t>(listed), g::mapsrc_pending, garmin_waits.regedit);
    if (started) {
        family_id_bytes.clear();
        get_regvals(g::install_dir + "/" + g::overview_name);
        Module1::normal_cursor();
        plain_add_button();
    }
    if (w.p44[2]) w.p44[2]->setEnabled(true);
}

// ---- checks before a build -------------------------------------------------------

int InstalledMaps::killtemp() {
    const int upload = platform::check_value(w.upmaps);
    if (g::testing_mode || upload == 0) return 0;
    get_regvals("");
    Module1::normal_cursor();
    return killtemp_check(upload, g::map_title, box_text(w.Text3), g::reg_families, g::reg_fids, g::build_fid,
                          g::remove_name);
}

int InstalledMaps::chkmap_exists(const std::string& name) { return garmin::chkmap_exists(installed_rows(), name); }

// ---- installed-maps panel ----------------------------------------------------------

void InstalledMaps::List2_MouseDown() {
    const int row = w.List2 ? w.List2->currentRow() : -1;
    if (row <= 0) return;
    std::string picked = item_text(w.Li[0], row - 1);
    if (picked == "Installed") picked = item_text(w.Li[1], row - 1);
    g::sel_family = picked;
    show_pick();
}

void InstalledMaps::show_pick() {
    if (!w.Label16) return;
    std::string heading = g::sel_family;
    if (heading.empty()) {
        // The panel's own caption, as the language gives it.
        const std::vector<std::string> labels = lang::section(g::language_text, "labels");
        if (labels.size() > 19) heading = lang::line_value(labels[19]);
        if (str::trim(heading).empty()) heading = "Installed Maps";
    }
    w.Label16->setText(QString::fromStdString(heading));
}

void InstalledMaps::Command21_Click() {
    QListWidget* list = w.List2;
    if (!list || !w.Text14) return;
    if (w.Text14->text().trimmed().isEmpty()) return;
    std::vector<std::string> lines;
    for (int r = 0; r < list->count(); ++r) lines.push_back(item_text(list, r));
    list->clearSelection();
    const SearchHit hit = search_lines(lines, box_text(w.Text14), search_row);
    search_row = hit.next;
    if (hit.line < 0) {
        platform::msgbox(box_text(w.Text14) + g::crlf + g::crlf + "Not found");
        return;
    }
    list->setCurrentRow(hit.line);
    list->item(hit.line)->setSelected(true);
    list->scrollToItem(list->item(hit.line));
    List2_MouseDown();
}

void InstalledMaps::Command25_Click(int index) {
    if (index != 2 || !w.List2) return;
    const int row = w.List2->currentRow();
    if (row < 0) {
        platform::msgbox(Module1::msg(20));
        return;
    }
    // The full location, not the row's fitted text: a short path shows with fill dots.
    const std::string folder = row > 0 ? item_text(w.Li[4], row - 1) : std::string();
    if (platform::is_dir(folder)) platform::shell_execute("open", folder, "", "", 1);
}

void InstalledMaps::Command2_Click(int index) {
    if (index == 0) {
        remove_installed();
        // The removal's boxes took the keys; they come back to the panel's
        // list, so that arrows and Esc work there again.
        if (panel_visible() && w.List2) w.List2->setFocus();
        return;
    }
    if (index != 1 || !w.List2) return;
    // Archive: nothing is archived yet; a row must be picked.
    if (w.List2->selectedItems().isEmpty()) {
        platform::msgbox(Module1::msg(20));
        return;
    }
    reposition_list();
}

void InstalledMaps::remove_installed() {
    std::string& family = g::sel_family;
    if (family.empty()) {
        platform::msgbox(Module1::msg(20));
        return;
    }
    if (str::trim(family).empty()) return;

    Module1::busy_cursor();
    std::vector<bool> selected;
    for (int r = 1; w.List2 && r < w.List2->count(); ++r) selected.push_back(w.List2->item(r)->isSelected());
    const RemovalPick pick = pick_removal(installed_rows(), selected, family);
    if (pick.row >= 0) w.List2->clearSelection();
    if (!pick.refusal.empty()) {
        platform::msgbox(pick.refusal);
        enable_create_map(true);
        return;
    }
    // The key and the folder both belong to the picked row: its own key, as the
    // registry spells it, never one found again by the name the row shows.
    const int found = pick.row;
    family = pick.family;
    const QListWidgetItem* entry = w.Li[0] ? w.Li[0]->item(found) : nullptr;
    const std::string key_path = entry ? entry->data(kKeyRole).toString().toStdString() : std::string();
    if (key_path.empty()) {
        platform::msgbox(Module1::msg(89) + " " + family);
        enable_create_map(true);
        return;
    }
    platform::registry::Tree tree;
    platform::registry::load(tree);
    // Only a map product folder below the map target that no other map uses is
    // emptied: the location comes from the registry, which could name any folder.
    const RemovalPlan plan = plan_removal(tree, key_path, item_text(w.Li[4], found), g::map_target_dir);

    Module1::normal_cursor();
    std::string question = Module1::msg(115) + " '" + family + "' ?";
    if (!plan.empty.empty()) {
        // A link or ".." shows the folder that really goes.
        const std::string shown = platform::canonical_path(plan.folder) == plan.empty ? plan.folder : plan.empty + "/";
        question += g::crlf + g::crlf + "Its folder will be deleted:" + g::crlf + shown;
    } else if (!plan.folder.empty()) {
        question += g::crlf + g::crlf + "Its folder stays (it " + plan.kept + "):" + g::crlf + plan.folder;
    }
    if (map_exists_flag) question = Module1::msg(229) + g::crlf + g::crlf + question;
    map_exists_flag = false;
    if (platform::msgbox(question, platform::vbYesNo) != platform::vbYes) {
        family.clear();
        show_pick();
        enable_create_map(true);
        return;
    }

    Module1::busy_cursor();
    enable_create_map(false);
    if (str::starts_with(item_text(w.List2, found + 1), "*") && w.mru) w.mru->clear();
    bool attempted = false;
    Emptied done;
    std::vector<std::string> boxes;  // shown once the registry is free again
    {
        // The key goes, and the folder is checked again and emptied, while no
        // other instance can change the registry.
        platform::registry::StoreLock store;
        reg_delete_tree("HKEY_LOCAL_MACHINE", key_path);
        for (int i = 0; i < 3; ++i) Module1::do_events();
        family.clear();
        show_pick();
        // Files of a product that stays registered are kept.
        const bool key_gone = platform::registry::load(tree) &&
                              !tree.key_exists("HKEY_LOCAL_MACHINE\\" + key_path, platform::registry::View::Wow32);
        if (!plan.empty.empty() && key_gone) {
            // Checked again now: a map registered since the question, or a folder
            // swapped since, keeps everything.
            const std::string kept = folder_now_kept(tree, key_path, plan, g::map_target_dir);
            // The question about a file held open is asked inside: the check
            // above holds only while the registry stays as it is.
            if (kept.empty())
                done = empty_product_folder(
                    plan.files,
                    [this](const std::string& error) {
                        const int answer = querymapsource(error);
                        Module1::do_events();
                        wait_with_events(garmin_waits.locked_file);
                        return answer;
                    });
            if (!kept.empty())
                boxes.push_back("Its folder stays (it " + kept + "):" + g::crlf + plan.folder);
            else if (!done.refused.empty())
                boxes.push_back("Its folder stays, nothing in it was deleted:" + g::crlf + done.refused);
            else
                attempted = true;
        }
    }
    for (const std::string& box : boxes) platform::msgbox(box);
    if (attempted && !done.left.empty()) platform::msgbox("Not all files were removed");

    Module1::do_events();
    const int before = w.Li[0] ? w.Li[0]->count() : 0;
    get_regvals("");
    const int after = w.Li[0] ? w.Li[0]->count() : 0;
    if (after == before) {
        platform::msgbox(adminmsg("Access to Registry denied."), platform::vbInformation);
    } else if (attempted && !done.folder_gone) {
        platform::msgbox("Please remove files manually");
    } else if (attempted && w.fram1 && w.fram1->isHidden()) {
        platform::msgbox("All files were removed." + g::crlf + g::crlf + "Click Create Map");
    }
    nolastone();
    Module1::normal_cursor();
    reposition_list();
}

void InstalledMaps::mrr_Click(int index) {
    if (index == 4) {
        platform::shell_execute("", g::archives_dir, "", g::app_dir, 1);
        return;
    }
    if (index != 0 && index != 2) return;
    const std::string name = Module1::path_part(g::remove_name, 0);
    Module1::busy_cursor();
    get_regvals("");
    g::sel_family.clear();
    if (w.fram1) {
        QWidget* area = w.fram1->parentWidget();
        const double width = area ? platform::tw_width(area) : platform::tw_width(w.main.widget());
        platform::tw_move(w.fram1, std::max(0.0, (width - platform::tw_width(w.fram1)) / 2), 800);
        w.fram1->raise();
        w.fram1->show();
        // Shown, the list has the font it draws with: its columns fit that.
        fit_columns();
        // The keys go to the panel: arrows move in its list, Esc closes it.
        if (w.List2) w.List2->setFocus();
    }
    if (!str::trim(name).empty() && w.List2) {
        w.List2->clearSelection();
        const int count = w.Li[1] ? w.Li[1]->count() : 0;
        for (int i = 0; i < count; ++i) {
            if (!same_name(item_text(w.Li[1], i), name) || i + 1 >= w.List2->count()) continue;
            w.List2->item(i + 1)->setSelected(true);
            w.List2->scrollToItem(w.List2->item(i + 1));
            g::sel_family = item_text(w.Li[0], i);
            break;
        }
    }
    show_pick();
    Module1::normal_cursor();
    if (w.Command2[1]) w.Command2[1]->setVisible(index == 2);
}

bool InstalledMaps::panel_visible() const { return w.fram1 && !w.fram1->isHidden(); }

void InstalledMaps::Image1_MouseDown(int index, int button) {
    if (index != 1 || button != 1) return;
    g::remove_name = box_text(w.Text12);
    const std::string wanted = str::trim(g::remove_name);
    if (wanted.empty()) {
        platform::msgbox(Module1::msg(127));
        return;
    }
    if (w.List2) w.List2->clearSelection();
    if ((!w.Li[0] || w.Li[0]->count() == 0) && g::fid_locked == 0) w.createmap.chk_fids_Click();
    // A name picked earlier in the list must not stand in for this one.
    g::sel_family.clear();
    const int count = w.Li[0] ? w.Li[0]->count() : 0;
    for (int i = 0; i < count; ++i) {
        if (!same_name(str::trim(item_text(w.Li[1], i)), wanted) && !same_name(str::trim(item_text(w.Li[0], i)), wanted))
            continue;
        if (w.List2 && i + 1 < w.List2->count()) w.List2->item(i + 1)->setSelected(true);
        g::sel_family = item_text(w.Li[0], i);
        break;
    }
    if (g::sel_family.empty()) {
        if (!panel_visible()) mrr_Click(0);
        platform::msgbox(Module1::msg(128) + g::crlf + g::crlf + Module1::msg(20));
        return;
    }
    Command2_Click(0);
}

bool InstalledMaps::Text14_KeyPress(int key) {
    if (key == 13) {
        Command21_Click();
        return true;
    }
    search_row = 1;
    return false;
}

void InstalledMaps::show_unregistered() {
    if (!surplus_window) {
        surplus_window = new surplus(w.main.widget());
        surplus_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    surplus_window->show();
    surplus_window->raise();
    surplus_window->activateWindow();
}

void InstalledMaps::wire() {
    platform::on_key(w.Text14, [this](int key) { return Text14_KeyPress(key); });
    // The "M" icon and the "Remove Maps" link open the panel when it is hidden.
    for (QWidget* opener : {static_cast<QWidget*>(w.Picture1), static_cast<QWidget*>(w.Label1)}) {
        if (!opener) continue;
        platform::on_mouse(opener, QEvent::MouseButtonPress, [this](QMouseEvent*) {
            w.stylepanel.clear_popup();
            if (!panel_visible()) mrr_Click(0);
        });
    }
    for (int i : {0, 2, 4})
        if (w.mrr[i]) QObject::connect(w.mrr[i], &QAction::triggered, w.main.widget(), [this, i] { mrr_Click(i); });
    if (w.fram1 && !Command26) {
        Command26 = new QPushButton("Unregistered Maps", w.fram1);
        Command26->setObjectName("Command26");
        Command26->setToolTip("Map folders below the map target folder that no installed map uses");
        platform::tw_set(Command26, 8400, 90, 2400, 390);
        QObject::connect(Command26, &QPushButton::clicked, w.main.widget(), [this] { show_unregistered(); });
    }

    if (w.List2) QObject::connect(w.List2, &QListWidget::itemPressed, w.main.widget(), [this] { List2_MouseDown(); });
    if (w.Command21) QObject::connect(w.Command21, &QPushButton::clicked, w.main.widget(), [this] { Command21_Click(); });
    for (int i : {0, 1})
        if (w.Command2[i]) QObject::connect(w.Command2[i], &QPushButton::clicked, w.main.widget(), [this, i] { Command2_Click(i); });
    if (w.Command25[2]) QObject::connect(w.Command25[2], &QPushButton::clicked, w.main.widget(), [this] { Command25_Click(2); });
}

}  // namespace garmin
