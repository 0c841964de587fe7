// Every splitter and mkgmap run: run.bat, the console watch, the build monitor,
// the end of a run and Esc, which aborts one.
#include "compile/createmap.h"

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "compile/runresult.h"
#include "compile/runtext.h"
#include "garmin/product.h"
#include "platform/actionbutton.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/fileid.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

namespace fs = std::filesystem;

namespace compile {

namespace {

// How long a file the program has just written may take to show up.
constexpr double kFileWaitSeconds = 10.0;

bool ticked(const QCheckBox* box) { return box && platform::check_value(box) == 1; }

void remove_file(const std::string& path) {
    std::error_code ec;
    fs::remove(fs::path(path), ec);
}

// The folder that the walk down to `path` starts from: the deepest folder
// that `data` and the folder holding `path` share, by their names (BaseCamp's
// cache lies below the data folder, or beside it when that ends in "Roaming").
std::string shared_base(const std::string& data, const std::string& path) {
    const std::vector<std::string> a = str::split(platform::without_slash(data), "/");
    std::vector<std::string> b = str::split(platform::without_slash(path), "/");
    if (!b.empty()) b.pop_back();
    std::string base;
    for (size_t i = 1; i < a.size() && i < b.size() && a[i] == b[i]; ++i) base += "/" + a[i];
    return base.empty() ? "/" : base;
}

// Waits, pumping window messages, until `path` exists or the time is up.
bool wait_for_file(const std::string& path, double seconds) {
    const double start = platform::seconds();
    while (!platform::is_file(path)) {
        if (platform::seconds() - start > seconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// An expected result without a name (".tdb"): the build has no overview name.
// Only the file name counts; folders of the path may well start with a dot.
bool nameless(const std::string& result) {
    const size_t slash = result.rfind('/');
    return result.compare(slash == std::string::npos ? 0 : slash + 1, 1, ".") == 0;
}

std::string two_digits(long long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// n with one leading blank for values of 0 and above.
std::string signed_text(long long n) { return (n >= 0 ? " " : "") + std::to_string(n); }

}  // namespace

std::string CreateMap::tx8() { return build::tx8(g::java_mem); }

std::string CreateMap::get_opts(std::string& text, bool display, int input_check, bool join, const std::string& command) {
    build::Options o = build::get_opts(text, display, input_check, join, command, g::use_max_jobs);
    for (const std::string& box : o.boxes) platform::msgbox(box);
    return o.text;
}

std::string CreateMap::clearcache() {
    const std::string& cache = g::basecamp_tilecache;
    if (cache.empty() || Module1::dir_safe(cache, 16).empty()) return {};
    // The cache is cleared only where every folder below the data folder down
    // to it, the cache included, is a folder of its own, never a link (the data
    // folder is taken as it is named, a link too), and never a folder that
    // holds home; the folder so reached is the one emptied.
    const platform::HeldFolder held = platform::HeldFolder::below(shared_base(platform::appdata_dir(), cache), cache);
    if (!held.is_open()) return held.error();
    if (platform::holds_home(cache)) return "it is the root or the home folder or a folder above it";
    // Every file directly in it goes, whatever its name; sub-folders stay.
    for (const std::string& name : held.files()) {
        const platform::FileStamp stamp = held.entry_stamp(name);
        if (!stamp.known()) continue;
        const platform::HeldFolder::Deletion d = held.remove_planned(name, stamp);
        if (!d.why().empty()) return cache + "/" + name + " " + d.why();
        Module1::do_events();
        Module1::do_events();
    }
    return {};
}

long long CreateMap::finddos() {
    g::cmd_window = 0;
    platform::windows::enumerate([](platform::windows::Handle h, long p) {
        return static_cast<long>(Module1::find_cmd_window_cb(h, static_cast<int32_t>(p)));
    });
    return g::cmd_window;
}

void CreateMap::createbat(std::string& command, std::string&, std::string& mapname, bool monitor) {
    g::run_failed = false;
    Module1::busy_cursor();
    Module1::do_events();
    Module1::do_events();
    w.tilemap.reset_tile_states();
    if (g::logging_on) {
        remove_file(g::app_dir + "/mkgmap.log.0");
        if (!g::logging_props.empty() && platform::is_file(g::logging_props))
            command = build::with_logging(command, g::logging_props);
        else
            platform::msgbox("Logging is switched on, but the logging properties file cannot be found:" + g::crlf +
                             g::logging_props + g::crlf + g::crlf + "The run goes on without logging.");
    }
    command = build::drop_code250(command);

    const bool copy_dos = ticked(w.Check9), echotags = ticked(w.Check10), pause = ticked(w.Check7);

    if (monitor && g::script_mode) {
        const std::string ask = Module1::msg(81) + g::crlf + g::crlf + "1) possible mkgmap errors" + g::crlf +
                                "2) FID conflicts." + g::crlf + g::crlf + g::lang_words[4] + g::crlf + g::crlf +
                                "(Use Own script is ticked in Settings / Advanced)";
        if (platform::msgbox(ask, platform::vbYesNoCancel) != platform::vbYes) {
            Module1::normal_cursor();
            return;
        }
        if (g::script_file.empty() || !platform::is_file(g::script_file)) {
            platform::msgbox(Module1::msg(82));
            Module1::normal_cursor();
            return;
        }
        if (!empty_output_folder("~tmp")) {
            Module1::normal_cursor();
            return;
        }
        command = Module1::read_textfile(g::script_file, 0);
        const std::string low = str::lower(command);
        const size_t at = low.find("mapname");
        const size_t eq = at == std::string::npos ? std::string::npos : low.find('=', at);
        if (eq == std::string::npos) {
            platform::msgbox(Module1::msg(83));
            Module1::normal_cursor();
            return;
        }
        const std::string digits = str::trim(command.substr(eq + 1)).substr(0, 8);
        for (size_t i = 0; i < 8; ++i) {
            if (i >= digits.size() || !std::isdigit(static_cast<unsigned char>(digits[i]))) {
                platform::msgbox(Module1::msg(84));
                break;
            }
            mapname += digits[i];
        }
    } else {
        if (ticked(w.upmaps)) {
            std::string folder = Module1::clean_path(g::map_target_dir);
            if (!folder.empty() && folder.back() != '/') folder += "/";
            const std::string& overview = g::overview_name;
            if (monitor && !overview.empty() && platform::is_dir(folder + overview)) {
                const std::string ask = g::lang_words[6] + " (" + folder + g::quote_char + overview + g::quote_char +
                                        ") " + Module1::msg(228) + g::crlf + g::crlf + Module1::msg(227) + g::crlf +
                                        g::crlf + g::lang_words[4];
                if (platform::msgbox(ask, platform::vbYesNoCancel) != platform::vbYes) {
                    w.main.setbarzero();
                    mapname = "cancelxyz";
                    w.installed.forget_family_id();
                    Module1::normal_cursor();
                    return;
                }
            }
        }
        if (const std::string why = clearcache(); !why.empty()) {
            platform::msgbox("BaseCamp's tile cache " + g::basecamp_tilecache + " was not cleared: " + why + "." +
                             g::crlf + g::crlf + "Nothing more is deleted and the run does not start.");
            g::run_failed = true;
            Module1::normal_cursor();
            return;
        }
        if (!empty_output_folder("~tmp")) {
            g::run_failed = true;
            Module1::normal_cursor();
            return;
        }
        Module1::save_textfile(g::scripts_dir + "/last_run.txt", command);
    }
    // The output folder no longer holds the last build's map as it was: a
    // build records that it has not finished, a split that none has run since.
    if (!record_build(monitor ? build::Verdict::unfinished : build::Verdict::split)) {
        g::run_failed = true;
        Module1::normal_cursor();
        return;
    }

    // What this run writes, by the names its command gives them.
    build::RunOutputs outputs = build::run_outputs(command, g::app_dir, !monitor);
    for (const std::string& file : prepared_files) outputs.add(file);
    // The user's own script may name its inputs as it likes: its maps are not counted.
    if (g::script_mode) outputs.maps.clear();
    const std::string body = build::runbat_text(command, copy_dos || echotags, pause);
    if (copy_dos || echotags) Module1::save_textfile(g::system_dir + "/lastfile", g::lastfile_text);
    if (str::contains(body, "--unicode") && str::contains(body, "--latin"))
        platform::msgbox("Warning!" + g::crlf + g::crlf + "'latin1' and 'unicode' conflict detected in options." +
                         g::crlf + "Remove one.");
    const std::string bat = g::app_dir + "/run.bat";
    if (!Module1::save_textfile(bat, body) || !wait_for_file(bat, kFileWaitSeconds)) {
        platform::msgbox("run.bat could not be written:" + g::crlf + bat + g::crlf + g::crlf + "Nothing was started.");
        g::run_failed = true;
        Module1::normal_cursor();
        return;
    }
    command = body;
    if (mapname.empty()) mapname = "63240001";
    if (monitor && (copy_dos || echotags)) {
        remove_file(g::app_dir + "/dos.txt");
        Module1::do_events();
        Module1::do_events();
    }
    g::map_uploaded = false;
    w.File3->setPattern("*.img;*.tdb;*.typ;*.mdx;");
    w.tm1->stop();
    g::hgt_land_list.clear();
    if (monitor) {
        run_judged = false;
        // The console copy is shown once the run has ended (mkgmap writes its
        // version line to it at once, so its size says nothing about the end).
        dos_copy_pending = copy_dos;
    }
    run_started = !run_states.empty();
    run_outputs = std::move(outputs);
    prepared_files.clear();
    platform::shell_execute("", bat, "", g::app_dir, 1);
    // The run's console is the newest one (an older one may still be closing).
    run_console = 0;
    platform::windows::enumerate([this](platform::windows::Handle h, long) {
        if (platform::windows::title(h) == platform::console::comspec()) run_console = h;
        return 1L;
    });
    run_copies_dos = copy_dos || echotags;
    run_batch = body;
    Module1::do_events();
    g::run_start = platform::seconds();
    if (monitor) {
        w.tm3->start();
        w.tm1->start();
    }
    Module1::normal_cursor();
}

void CreateMap::show_dos_copy() {
    if (!dos_copy_pending) return;
    dos_copy_pending = false;
    const std::string dos = g::app_dir + "/dos.txt";
    if (!wait_for_file(dos, 2.0)) {
        platform::msgbox(Module1::msg(35) + " " + dos + g::crlf + g::crlf + "The run wrote no console copy.");
        return;
    }
    platform::shell_execute("", dos, "", g::app_dir, 1);
}

bool CreateMap::written_now(const std::string& file) const {
    if (!platform::is_file(file)) return false;
    const platform::FileId folder = platform::file_id(Module1::path_part(file, 2));
    for (const build::FolderState& s : run_states)
        if (s.id == folder) return build::written_by_run(s, file);
    return true;  // a folder the run did not note (a run not prepared here)
}

bool CreateMap::result_written() const { return written_now(g::result_file); }

std::vector<build::LeftOut> CreateMap::left_out(const std::string& log) const {
    std::vector<build::LeftOut> out;
    for (const std::string& file : absent_tiles) out.push_back({file, {"the file was not there when the build started."}});
    for (const build::ArgTile& t : run_outputs.maps)
        if (!written_now(g::output_dir + "/" + t.mapname + ".img")) out.push_back({t.input, build::lines_about(log, t.input)});
    // In the order of the tiles' numbers, which name their files.
    std::stable_sort(out.begin(), out.end(), [](const build::LeftOut& a, const build::LeftOut& b) {
        return Module1::path_part(a.tile, 1) < Module1::path_part(b.tile, 1);
    });
    return out;
}

bool CreateMap::console_open() const { return platform::windows::find(platform::console::comspec()) != 0; }

namespace {
// What the current run's programs said: its console and, when it copies its
// errors there, dos.txt.
std::string run_log(platform::windows::Handle console, bool copies_dos) {
    std::string log = platform::console::output(console);
    std::string dos;
    if (copies_dos && platform::read_file(g::app_dir + "/dos.txt", dos)) log += "\n" + dos;
    return log;
}
}  // namespace

std::string CreateMap::run_error() const { return build::first_error_line(run_log(run_console, run_copies_dos), run_batch); }

void CreateMap::tm1_Timer() {
    if (console_open()) return;
    if (w.p44[0]) w.p44[0]->setEnabled(true);
    w.tm1->stop();
    w.tm3->stop();
    close_dos(true);
    show_dos_copy();
}

void CreateMap::tmdos_Timer() {
    if (!console_open()) w.tmdos->stop();
}

void CreateMap::close_dos(bool evaluate) {
    w.tm1->stop();
    w.tm3->stop();
    w.Frame9->hide();
    Module1::do_events();
    platform::tw_set_width(w.Shape5[1], 15);
    w.Label6->setText("0");
    w.main.setbarzero();
    const long long h = finddos();
    if (h != 0) {
        Module1::do_events();
        platform::windows::post_quit(h);
    }
    if (!evaluate) return;
    // One run is judged once, whoever notices its end.
    if (run_judged) return;
    run_judged = true;
    const std::string log = run_log(run_console, run_copies_dos);
    // A failed build leaves its button failed and says why.
    const auto failed = [this](const std::string& text, const std::string& details = "") {
        record_build(build::Verdict::failed);
        w.main.p4(build_is_device ? 3 : 2, MainForm::failed);
        if (w.p44[2]) w.p44[2]->setEnabled(true);
        w.main.set_resizing(false);
        platform::msgbox(text, platform::vbOKOnly, "", details);
    };
    // mkgmap cannot read the style's rules (it then says it could not open the style).
    if (const std::string style = build::style_error_line(log); !style.empty())
        return failed("The style has an error, so the map was not made:" + g::crlf + g::crlf + style);
    // A map made past a missing input, style or TYP file is no success.
    if (const std::string missing = build::missing_file_line(log); !missing.empty())
        return failed("The run could not find one of its files; the map is not complete:" + g::crlf + g::crlf + missing);
    // A run that made no map and said why: its own words, not a guess.
    if (!g::result_file.empty() && !nameless(g::result_file) && !platform::is_file(g::result_file)) {
        const std::string said = run_error();
        if (!said.empty()) return failed("The map was not made. The run reported:" + g::crlf + g::crlf + said);
    }
    // mkgmap goes on past a tile it cannot read (--keep-going): a map without
    // every tile of the selection is no success.
    if (const std::vector<build::LeftOut> missed = left_out(log); !missed.empty()) {
        const build::LeftOutBox box = build::left_out_box(missed);
        return failed(box.text, box.details);
    }
    // mkgmap makes the map past an elevation cell it cannot read, with heights
    // of 0 there: a failure unless the user chose to build without that cell.
    if (const std::vector<std::string> lost = build::lost_height_lines(log, dem_cells_told); !lost.empty()) {
        const build::LeftOutBox box = build::lost_heights_box(lost);
        return failed(box.text, box.details);
    }
    // The build's own kind, not the words of its path, says what it made.
    if (build_is_device) {
        if (result_written()) {
            record_build(build::Verdict::complete);
            w.main.p4(3, MainForm::ready);
        } else {
            record_build(build::Verdict::failed);
            w.main.p4(3, MainForm::failed);
        }
    } else {
        if (nameless(g::result_file)) return;
        record_build(result_written() ? build::Verdict::complete : build::Verdict::failed);
        w.installed.create_mapsourcefiles(false);
        if (g::mapsrc_pending) return;
        const std::string stem = garmin::file_stem(garmin::family_of_file(g::result_file));
        g::last_tdb = g::map_target_dir + "/" + stem + "/" + stem + ".tdb";
        w.tilemap.mark_built();
        // A test build lights "Add to" as well; pressing it answers "Testing only".
        w.main.p4(2, MainForm::ready);
        if (ticked(w.Check2)) w.main.p4(3, MainForm::ready);
    }
    if (w.p44[2]) w.p44[2]->setEnabled(true);
    w.main.set_resizing(false);
    if (ticked(w.Check10)) w.main.echotagload();
}

void CreateMap::tm3_Timer() {
    const long long now = static_cast<long long>(platform::seconds());
    if (count_changed_at == 0) count_changed_at = now;
    if (nameless(g::result_file)) return;
    auto elapsed = [&] {
        const long long e = static_cast<long long>(platform::seconds() - op_start);
        w.Label15->setText(QString::fromStdString(std::to_string(e / 60) + ":" + two_digits(e % 60)));
        return e;
    };
    bool finished = false;
    if (!g::result_file.empty() && result_written()) {
        if (!w.main.resizing_flag()) {
            w.main.set_resizing(true);
            w.tm3->stop();
        }
        finished = true;
    }
    if (!finished) {
        if (!w.tm3->isActive()) return;
        const long long e = elapsed();
        if (e % 5 != 0) return;
        w.File3->refresh();
        int done = 0;
        for (int i = 0; i < w.File3->listCount(); ++i) {
            const std::string name = w.File3->list(i);
            if (name.size() >= 4 && name.substr(name.size() - 4) == ".img" && !str::contains(name, "ovm_") &&
                platform::file_size(g::output_dir + "/" + name) > 1024)
                ++done;
        }
        int k = w.File3->listCount() > 0 && g::contour_count == 0 ? 1 : 0;
        const double frame = platform::tw_width(w.Shape5[0]);
        const int parts = g::tiles_selected + g::input_count - 1;
        if (parts != 0) platform::tw_set_width(w.Shape5[1], frame * done / parts);
        if (g::tile_count > 0) {
            if (done > 0) {
                if (done >= g::contour_count) {
                    k = done - g::contour_count + 1;
                    w.Frame9->hide();
                } else if (ticked(w.Check6)) {
                    const int m = g::input_count - (ticked(w.Check2) ? 1 : 0);
                    const std::string head = m == 0 ? "Contours" : "Contours +" + std::to_string(m);
                    w.Label23->setText(QString::fromStdString(head + signed_text(done) + "/" +
                                                            std::to_string(g::contour_count)));
                    w.Frame9->show();
                }
            }
            w.tilemap.mark_progress(k);
        }
        const int total = g::tiles_selected + g::contour_count + g::input_count;
        if (done != g::last_tile_count) {
            long long dt = now - count_changed_at;
            if (done < g::contour_count + 1) {
                if (dt > g::tile_seconds) g::tile_seconds = static_cast<int16_t>(std::min<long long>(dt, 32767));
                dt = g::tile_seconds;
            } else if (dt < g::tile_seconds) {
                dt = static_cast<long long>(platform::round_even(dt + std::fabs(g::tile_seconds - dt) / 2.0));
            }
            count_changed_at = now;
            const long long minutes = static_cast<long long>(std::abs(total - done) * dt / 60) + 1;
            w.Label6->setText(QString::fromStdString(signed_text(minutes) + " min"));
            g::last_tile_count = static_cast<int16_t>(done);
        }
        if (total != 0) {
            const double width = static_cast<double>(platform::round_even(frame * done / total));
            if (width <= platform::tw_width(w.Shape5[1])) platform::tw_set_width(w.Shape5[1], width);
        }
    }
    elapsed();
    if (w.Label6->text() == "0") {
        const long long minutes = std::abs(g::tiles_selected + g::contour_count + g::input_count) * 30 / 60 + 1;
        w.Label6->setText(QString::fromStdString(signed_text(minutes) + " min"));
    }
}

void CreateMap::Form_KeyPress(int key) {
    if (key != 27) return;
    g::abort_flag = true;
    if (w.tm1->isActive()) {
        w.tm1->stop();
        close_dos(false);
    }
    w.tm3->stop();
}

void CreateMap::Form_KeyUp(int key) {
    Module1::do_events();
    if (key == 27) g::abort_flag = true;
}

namespace {
// The window sees Esc before its controls do, wherever the focus is: also
// before a shortcut of a panel takes the key (the shortcut override comes
// first), so a run's Esc is never eaten.
class EscWatch : public QObject {
public:
    EscWatch(QWidget* w, CreateMap* createmap) : QObject(w), w_(w), createmap_(createmap) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        auto* widget = qobject_cast<QWidget*>(o);
        if (!widget || widget->window() != w_) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Escape || k->isAutoRepeat()) return false;
        if (type == QEvent::KeyRelease) {
            overridden_ = false;
            createmap_->Form_KeyUp(27);
        } else if (type == QEvent::ShortcutOverride) {
            overridden_ = true;
            createmap_->Form_KeyPress(27);
        } else if (!std::exchange(overridden_, false)) {
            // A key press that no override announced.
            createmap_->Form_KeyPress(27);
        }
        return false;
    }

private:
    QWidget* w_;
    CreateMap* createmap_;
    bool overridden_ = false;  // this press was handled at its override
};
}  // namespace

void CreateMap::wire_runs() {
    qApp->installEventFilter(new EscWatch(w.main.widget(), this));
    QObject::connect(w.tm1, &QTimer::timeout, w.main.widget(), [this] { tm1_Timer(); });
    QObject::connect(w.tm3, &QTimer::timeout, w.main.widget(), [this] { tm3_Timer(); });
    QObject::connect(w.tmdos, &QTimer::timeout, w.main.widget(), [this] { tmdos_Timer(); });
    // The watches keep their ticks; the end of a console is looked at when it
    // happens as well, so a run does not wait up to a tick after its end.
    QObject::connect(&platform::console::events(), &platform::console::Events::ended, w.main.widget(), [this] {
        if (w.tm1->isActive()) tm1_Timer();
        if (w.tmdos->isActive()) tmdos_Timer();
        // Once no console runs and the build (if any) has been judged, what the
        // run wrote is the program's.
        if (!console_open() && run_judged) finish_run_records();
    }, Qt::QueuedConnection);
}

}  // namespace compile
