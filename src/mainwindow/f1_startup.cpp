// Start-up, first activation and shutdown of the main window.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "compile/optionsets.h"
#include "mainwindow/f1.h"
#include "mainwindow/small_windows.h"
#include "platform/dialogs.h"
#include "platform/instance.h"
#include "platform/paths.h"
#include "platform/widgets.h"
#include "shared/dosoutputs.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "tiles/tilefiles.h"

namespace fs = std::filesystem;

namespace {

// The map-data download site offered when none is set.
const char* const kDefaultDownloadSite = "https://download.geofabrik.de/";

// The hold on each program folder this process runs on.
std::map<std::string, std::unique_ptr<platform::FolderHold>>& held_locks() {
    static std::map<std::string, std::unique_ptr<platform::FolderHold>> locks;
    return locks;
}

// True when another running program holds the program folder. Every program
// takes its hold, a second one too, so a later start is asked while any runs.
bool another_instance(const std::string& folder) {
    auto& locks = held_locks();
    if (locks.count(folder)) return false;
    auto hold = std::make_unique<platform::FolderHold>(folder);
    const bool others = hold->others();
    locks[folder] = std::move(hold);
    return others;
}

// With a program folder apart from the executable, the shipped sample input,
// default TYP file, English language file and elevation land list are copied
// there from beside the executable.
void install_shipped_files() {
    const std::string from = QCoreApplication::applicationDirPath().toStdString();
    std::error_code ec;
    if (fs::equivalent(fs::path(from), fs::path(g::app_dir), ec)) return;
    for (const char* name : {"karlsruhe.osm.pbf", "mapnik65001.typ", "languages/englishcl", "system/hgt_land"}) {
        const std::string target = g::app_dir + "/" + name;
        if (platform::exists(target) || !platform::is_file(from + "/" + name)) continue;
        QDir().mkpath(QFileInfo(QString::fromStdString(target)).absolutePath());
        QFile::copy(QString::fromStdString(from + "/" + name), QString::fromStdString(target));
    }
}

void create_one_level(const std::string& path) {
    if (!Module1::dir_safe(path, 16).empty()) return;
    std::error_code ec;
    fs::create_directory(fs::path(path), ec);
}

// The text of a file read in the normalising mode, or `keep` when it is missing.
std::string side_file(const std::string& path, const std::string& keep) {
    return Module1::dir_safe(path, 0).empty() ? keep : Module1::read_textfile(path, 0);
}

// Removes every occurrence of `part`, without regard to case.
std::string remove_all_icase(std::string s, const std::string& part) {
    for (size_t at; (at = str::lower(s).find(str::lower(part))) != std::string::npos;) s.erase(at, part.size());
    return s;
}

}  // namespace

void f1::wire_startup() {
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    for (int i : {2, 4})
        if (QAction* a = mst[i]) connect(a, &QAction::triggered, this, [this, i] { mst_Click(i); });
    QPointer<f1> self(this);
    splash::on_unload = [self] {
        if (self) self->show();
    };
}

void f1::Text3_Change() {
    if (g::fid_locked == 1) g::family_id = Text3->text().toStdString();
}

bool f1::Form_Load() {
    // 1, 2: the program folder and the built-in defaults.
    std::string error;
    g::app_dir = platform::program_dir(&error);
    if (g::app_dir.empty()) {
        platform::msgbox(error, platform::vbCritical);
        return false;
    }
    g::system_dir = g::app_dir + "/system";
    g::temp_dir = g::app_dir + "/temp";
    install_shipped_files();
    get_default(true);
    // 3 to 8.
    g::clip_dir_idx = 5;
    g::dp_tolerance = 0.12f;
    g::java_version = "Java not installed";
    g::detail_level = 3;
    createmap.family_id_changed();
    tilemap.set_view(1.0f, tilemap.tilemap_x_offset, tilemap.tilemap_y_offset);
    for (int i = 0; i < 8; ++i) g::mkgmap_opt_names[static_cast<size_t>(i)] = " " + std::to_string(i + 1);
    g::panel_back = RGB(240, 240, 240);
    g::panel_highlight = RGB(211, 243, 254);
    // BaseCamp's tile cache lies below the local application data, not the roaming one.
    g::basecamp_tilecache = remove_all_icase(platform::appdata_dir() + "/local/Garmin/BaseCamp/TileCache", "/roaming");

    // 9: a second instance asks, and never writes the settings file.
    const bool second = another_instance(g::app_dir);
    {
        // The program holds its folder as long as its main window lives.
        const std::string folder = g::app_dir;
        connect(this, &QObject::destroyed, [folder] { held_locks().erase(folder); });
    }
    if (second) {
        const int answer = platform::msgbox(Module1::msg(126) + g::crlf + g::crlf + g::lang_words[4],
                                            platform::vbYesNoCancel, windowTitle().toStdString());
        g::options_page = 251;
        if (answer != platform::vbYes) {
            Form_QueryUnload();
            return false;
        }
    }

    // 10 to 14.
    if (Shape5[1]) Shape5[1]->setFillColor(RGB(51, 153, 255));
    g::kml2mp_line_word = "bridleway";
    g::no_typ_reminder = 1;
    g::backup_reminder = false;
    g::auto_add_fid = true;
    Label8->setText("");
    g::upload_target = 0;
    splash_window()->Label2->setText(QString::fromStdString("vers:" + g::app_version));

    // 15 to 20: the program folders, second pass.
    const std::string& a = g::app_dir;
    make_program_folders(true);
    create_one_level(a + "/backup");
    g::backup_args_dir = a + "/backup/args";
    create_one_level(g::backup_args_dir);
    g::languages_dir = a + "/languages";
    create_one_level(g::languages_dir);
    g::output_dir = g::temp_dir;
    g::splitter_extra_on = 1;
    g::mkgmap_extra_on = 1;
    g::split_dir = a + "/args";
    create_one_level(g::split_dir);
    create_one_level(a + "/mps");
    create_one_level(a + "/system");
    g::system_dir = a + "/system";
    g::logo_file = g::system_dir + "/logo.gif";
    create_one_level(g::system_dir);

    // 21 to 24: the option sets and the device ID lists.
    const auto option_file = [](const std::string& path, const std::string& keep) {
        return Module1::dir_safe(path, 0).empty() ? keep : compile::read_option_file(path);
    };
    for (int n = 1; n <= 8; ++n) {
        std::string& set = g::mkgmap_opt_sets[static_cast<size_t>(n - 1)];
        set = option_file(g::system_dir + "/mkopts" + std::to_string(n), set);
    }
    g::splitter_extra = option_file(g::system_dir + "/splopts", g::splitter_extra);
    g::plugs_dir = a + "/plugs";
    create_one_level(g::plugs_dir);
    g::used_mapids = side_file(g::plugs_dir + "/mapids.txt", g::used_mapids);
    g::used_mapfids = side_file(g::plugs_dir + "/mapfids.txt", g::used_mapfids);
    g::map_target_dir = platform::garmin_maps_dir();

    // 26, 27.
    objDOS = new DOSOutputs(this);
    connect(objDOS, &DOSOutputs::ReceiveOutputs, this, [this](std::string& piece) { objDOS_ReceiveOutputs(piece); });
    if (Module1::dir_safe(g::files_dir, 16).empty()) {
        create_one_level(g::files_dir);
        g::settings_int_a = 20;
    }
    create_one_level(g::styles_dir);
    create_one_level(g::temp_dir);

    // 28 to 33.
    std::string settings_file = g::system_dir + "/ctlm6.dat";
    if (Module1::dir_safe(settings_file, 0).empty()) settings_file = g::system_dir + "/ctlm5.dat";
    File1->setPattern("*.typ");
    g::country_name = "my_country";
    g::route_flag = 1;
    panels_init();
    g::script_file = g::scripts_dir + "/myscript.txt";
    createmap.set_last_run_file(g::scripts_dir + "/last_run.txt");

    // 34: the settings, or a first run with the shipped TYP file and sample.
    if (!Module1::dir_safe(settings_file, 0).empty()) {
        loaddata(-1, "");
    } else {
        if (List5->count() == 0) g::cur_typ = g::app_dir + "/mapnik65001.typ";
        stylepanel.combo5ad(g::cur_typ);
        Text2->setText(QString::fromStdString(g::app_dir + "/karlsruhe.osm.pbf"));
    }

    // 35 to 48: corrections.
    g::map_target_dir = str::replace_all(g::map_target_dir, "\b", "");
    const uint32_t fallback[3] = {RGB(222, 222, 222), RGB(222, 222, 140), RGB(180, 180, 180)};
    for (size_t i = 0; i < 3; ++i)
        if (g::tile_colours[i] == 0) g::tile_colours[i] = fallback[i];
    if (g::settings_int_a < 5) g::settings_int_a = 5;
    File1->setPattern("*.typ");
    const std::pair<std::string*, const char*> types[] = {{&g::kml2mp_line_type, "10f00"},
                                                          {&g::kml2mp_line_type2, "10f01"},
                                                          {&g::gpx2mp_line_type, "10200"},
                                                          {&g::gpx2mp_line_type2, "10201"},
                                                          {&g::kml2mp_poi_type, "7200"}};
    for (auto [value, def] : types)
        if (value->size() < 2) *value = def;
    if (!str::contains(g::styles_dir, "/styles")) g::styles_dir = g::app_dir + "/styles";
    if (platform::is_dir(g::styles_dir))
        File1->setPath(g::styles_dir);
    else
        create_one_level(g::styles_dir);
    g::styles_dir_tip = g::styles_dir;
    if (QListWidget* priorities = List1[2]) {
        priorities->clear();
        for (int i = 1; i <= 31; ++i) priorities->addItem(QString::number(i));
    }
    if (Text4[2]) Text4[2]->setText("10");
    if (!Module1::dir_safe(g::app_dir + "/gmapsupp.img", 0).empty()) {
        std::error_code ec;
        fs::remove(g::app_dir + "/gmapsupp.img", ec);
    }
    g::input_file = Text2->text().toStdString();
    if (List5->count() > 0 && Text4[1]) Text4[1]->setText(QString::fromStdString(Module1::path_part(g::cur_typ, 0)));
    Text6->setText(QString::fromStdString(g::country_name));
    g::java_prefix_on = 1;
    g::is64 = static_cast<int16_t>(Is64bit());
    {
        // Halves to even, then 100 to 255, else 255.
        const double areas = std::nearbyint(Module1::val(g::max_areas));
        g::max_areas = std::to_string(areas >= 100 && areas <= 255 ? static_cast<int>(areas) : 255);
    }
    loadarg();
    if (g::download_urls[0].size() < 5) g::download_urls[0] = kDefaultDownloadSite;
    for (size_t i = 1; i < g::download_urls.size(); ++i)
        if (g::download_urls[i].size() < 5) g::download_urls[i].clear();

    // 49 to 53: the status link and the update check.
    mxjbs();
    if (g::auto_update_check && Module1::check_for_update().newer)
        Label8->setText(QString::fromStdString(Module1::msg(31)));
    Label8->show();
    if (g::tilemap_input.empty()) g::tilemap_input = Text2->text().toStdString();
    setbarzero();
    // 54, 55: Linux has no standard install path of BaseCamp or MapSource; their
    // paths come from Settings only. osmconvert, 7-Zip and NSIS come from Debian's
    // packages on PATH, which stands in for their install paths: an empty path
    // names the program found there.
    fill_tool_paths();

    // 56 to 72: layout, splash, icons and last values.
    layout_init();
    tilemap.set_cols(0);
    splash_window()->ShowSplash();
    createmap.chk_text3();
    g::illegal_name_chars = std::string("/\\.;':?/<>*") + "\"";
    splash_window()->ReadyToWork();
    createmap.showdefaulticon();
    stylepanel.seed_styles();
    stylepanel.get_styles();
    text12col(0);
    Module1::do_events();
    for (int i : {0, 1, 3, 4}) p4(i, idle);
    if (g::logging_props.empty() || !platform::is_file(g::logging_props)) {
        g::logging_props = g::app_dir + "/logging.properties";
        g::logging_on = false;
    }
    platform::set_check_value(Check6, g::add_contours);
    // A first start reads no settings file, and the sea check is on all the same.
    platform::set_check_value(Check14, g::check_sea ? 1 : 0);
    Check16->setEnabled(g::add_contours == 1);
    Check13->setEnabled(g::add_contours == 1);
    Text8->setText(QString::fromStdString(g::max_nodes));
    g::mapid_locked = 1;
    g::tile_colours[0] = RGB(200, 249, 255);
    g::not_ready_drives = get_cd();
    return true;
}

void f1::fill_tool_paths() {
    const std::pair<std::string*, std::vector<const char*>> tools[] = {{&g::clip_osmconvert_exe, {"osmconvert"}},
                                                                       {&g::merge_osmconvert_exe, {"osmconvert"}},
                                                                       {&g::sevenzip_exe, {"7zz", "7z"}},
                                                                       {&g::makensis_exe, {"makensis"}}};
    for (const auto& [path, names] : tools) {
        if (!str::trim(*path).empty()) continue;
        for (const char* name : names) {
            *path = QStandardPaths::findExecutable(name).toStdString();
            if (!path->empty()) break;
        }
    }
}

void f1::loadarg() {
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(g::app_dir, ec), end; !ec && it != end; it.increment(ec))
        if (platform::wildcard_match("*.tmp", it->path().filename().string())) leftovers.push_back(it->path());
    // A lone one is left in place.
    if (leftovers.size() < 2) return;
    for (const fs::path& p : leftovers) fs::remove(p, ec);
}

void f1::objDOS_ReceiveOutputs(std::string& CommandOutputs) {
    if (!str::contains(CommandOutputs, "--") && !str::contains(CommandOutputs, ".osm")) {
        CommandOutputs = str::replace_all(CommandOutputs, "\n", "\r\n");
        Text10dos->moveCursor(QTextCursor::End);
        Text10dos->insertPlainText(QString::fromStdString(CommandOutputs));
        for (const char* word : {".java", "ould not", "reduce"})
            if (str::contains(CommandOutputs, word)) g::abort_flag = true;
    }
    Text10dos->moveCursor(QTextCursor::End);
    for (int i = 0; i < 3; ++i) Module1::do_events();
}

// The first activation follows the first showing (main starts it); after it,
// every return to the window from another window of the program activates it.
bool f1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && frame_check_due_) {
        frame_check_due_ = false;
        QTimer::singleShot(0, this, [this] { keep_frame_on_screen(); });
    }
    if (e->type() == QEvent::WindowActivate && activated)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    return QMainWindow::event(e);
}

void f1::Form_Activate() {
    if (unloaded_) return;  // closing: nothing is started any more
    if (!activated) {
        Module1::do_events();
        stylepanel.getstyle_names();
        g::split_dir = str::replace_all(g::split_dir, "\\", "/");
        if (g::split_dir.size() > 1 && g::split_dir.back() == '/') g::split_dir.pop_back();
        if (g::use_tiles != 1) {
            const std::string input = Text2->text().toStdString();
            const std::string date = tiles::file_date_text(input);
            // An input whose date cannot be read counts as the one split last.
            bool kept = false;
            if (str::iequals(input, g::last_split_file) && (date.empty() || str::iequals(date, g::last_split_date))) {
                g::split_valid = true;
                g::plotted_input = input;
                tilemap.plot(1);
                // The tiles the user left selected come back, and the build
                // takes the split's tiles again as it did before the exit.
                kept = tilemap.reselect_stored();
                if (g::tile_count > 0) {
                    platform::set_check_value(usesplitter, 1);
                    tilemap.set_labels();
                }
            }
            if (!kept) tilemap.med_Click(2);
        }
        activated = true;
        Frame5->hide();

        // Java's version, through the command runner.
        if (objDOS) {
            objDOS->CommandLine("java -version");
            objDOS->ExecuteCommand("");
            Module1::normal_cursor();
            while (!g::command_done) Module1::do_events();
        }
        const std::string out = Text10dos->toPlainText().toStdString();
        if (str::contains(str::lower(out), "build")) {
            size_t end = out.find("\r\n");
            if (end == std::string::npos) end = out.find('\n');
            g::java_version = out.substr(0, end);
        }
        for (const char* drop : {"\n", "\r", "\""}) g::java_version = str::replace_all(g::java_version, drop, "");
        javlab->setText(QString::fromStdString(str::replace_all(g::java_version, "version", "")));

        if (g::use_tiles == 1) tilemap.select_list11(5);
        if (str::trim(g::mkgmap_jar).empty() || Module1::dir_safe(g::mkgmap_jar, 0).empty()) {
            const std::string backup = g::system_dir + "/backupsettings.ctdat";
            if (platform::is_file(backup)) {
                platform::msgbox("Cannot find " + g::mkgmap_jar + g::crlf + g::crlf + "Available backup:" + g::crlf +
                                 g::crlf + backup);
                mst_Click(4);
            } else {
                toolwindows->downloads();
                platform::msgbox(Module1::msg(125) + g::crlf + g::crlf + mhlp->title().toStdString() + " --> " +
                                 mhl[14]->text().toStdString());
                msl_Click(0);
            }
        } else {
            timback->start();
        }
        // The saved positions come back where the range of this window and
        // zoom holds them; a saved maximum belonged to the last window size.
        HS->setValue(tilemap_hs_value);
        VS->setValue(tilemap_vs_value);
        Text12->setText("Demo Map");
        tilemap.plot(1);
    }

    // Every activation.
    if (platform::check_value(upmaps) == 1) Text12->setFocus();
    Picture1->setEnabled(true);
    if (g::selargs_ready) platform::set_check_value(usesplitter, 1);
    if (str::trim(g::archives_dir).empty() || Module1::dir_safe(g::archives_dir, 16).empty())
        g::archives_dir = g::app_dir + "/archives";
    if (g::backup_reminder) timback->start();
}

void f1::Form_QueryUnload() {
    if (unloaded_) return;
    unloaded_ = true;
    // Released, not deleted: a close can arrive while it runs a command.
    if (objDOS) objDOS->deleteLater();
    objDOS = nullptr;
    if (g::options_page == 251) return;
    savedata("");
    // Settings read from a file cut short never replace the backup, nor does
    // a session that left the question after a cut unanswered.
    if (!settings_cut_short_ && !restore_question_open_ && !str::trim(g::mkgmap_jar).empty() && !Module1::dir_safe(g::mkgmap_jar, 0).empty())
        savedata(g::system_dir + "/backupsettings.ctdat");
}

void f1::closeEvent(QCloseEvent* e) {
    Form_QueryUnload();
    e->accept();
    // Form Unload: the program ends at once; other windows are dropped unasked.
    // From the main loop that is a quit (which does nothing outside it, as in
    // tests); from inside a wait that pumps messages (a command run, a modal
    // box) those waits would never return, so the process ends here.
    if (QThread::currentThread()->loopLevel() > 1) {
        held_locks().clear();
        std::_Exit(0);
    }
    QCoreApplication::quit();
}
