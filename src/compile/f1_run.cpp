// Every splitter and mkgmap run: run.bat, the console watch, the build monitor
// and the end of a run.
#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "compile/runtext.h"
#include "mainwindow/actionbutton.h"
#include "mainwindow/f1.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dialogs.h"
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

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
// How long a file the program has just written may take to show up.
constexpr double kFileWaitSeconds = 10.0;

// Only a box that exists and whose check value is 1 counts as ticked; a null box counts as
// unticked.
bool ticked(const QCheckBox* box) { return box && platform::check_value(box) == 1; }

// The error_code overload keeps a missing or locked file from throwing; the path goes through
// platform::resolve first, and a failed removal is silently ignored.
void remove_file(const std::string& path) {
    std::error_code ec;
    fs::remove(fs::path(platform::resolve(path)), ec);
}

// Waits, pumping window messages, until `path` exists or the time is up.
bool wait_for_file(const std::string& path, double seconds) {
    // A file that already exists returns true at once; otherwise each round pumps events for up to
    // 20 ms and sleeps 5 ms, so the window stays responsive while it waits.
    const double start = platform::seconds();
    while (!platform::is_file(path)) {
        if (platform::seconds() - start > seconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Pads values below 10 with a zero, so 7 gives "07" and 42 gives "42"; the run monitor uses it for
// the seconds of the elapsed time.
std::string two_digits(long long v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// n with one leading blank for values of 0 and above.
std::string signed_text(long long n) { return (n >= 0 ? " " : "") + std::to_string(n); }

}  // namespace

// The Java memory switch text comes from build::tx8, fed with the current Java memory setting.
std::string f1::tx8() { return build::tx8(g::java_mem); }

// build::get_opts builds the option text; every message it collected is shown as a box, in order,
// before the text is returned.
std::string f1::get_opts(std::string& text, bool display, int input_check, bool join, const std::string& command) {
    build::Options o = build::get_opts(text, display, input_check, join, command, g::use_max_jobs);
    for (const std::string& box : o.boxes) platform::msgbox(box);
    return o.text;
}

// Nothing is removed when the cache path is empty or Module1::dir_safe rejects it. The names are
// copied out before any deletion so the list is not read while files vanish, and File1's earlier
// path is restored at the end.
void f1::clearcache() {
    if (g::basecamp_tilecache.empty() || Module1::dir_safe(g::basecamp_tilecache, 16).empty()) return;
    const std::string before = File1->path();
    File1->setPath(g::basecamp_tilecache);
    File1->refresh();
    const int n = File1->listCount();
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(File1->list(i));
    for (const std::string& name : names) {
        remove_file(g::basecamp_tilecache + "/" + name);
        Module1::do_events();
        Module1::do_events();
    }
    File1->setPath(before);
}

// g::cmd_window is reset to 0 before the enumeration, so the result is only what the callback set
// during this pass, and 0 when it set nothing.
long long f1::finddos() {
    g::cmd_window = 0;
    platform::windows::enumerate([](platform::windows::Handle h, long p) {
        return static_cast<long>(Module1::find_cmd_window_cb(h, static_cast<int32_t>(p)));
    });
    return g::cmd_window;
}

// The run always starts with g::run_failed reset. Every return before the shell start leaves the
// cursor normal, and the early returns that report a failure also set g::run_failed.
void f1::createbat(std::string& command, std::string&, std::string& mapname, bool monitor) {
    g::run_failed = false;
    Module1::busy_cursor();
    Module1::do_events();
    Module1::do_events();
    tilemap.reset_tile_states();
    if (g::logging_on) {
        remove_file(g::app_dir + "/mkgmap.log.0");
        if (!g::logging_props.empty() && platform::is_file(g::logging_props))
            command = build::with_logging(command, g::logging_props);
        else
            platform::msgbox("Logging is switched on, but the logging properties file cannot be found:" + g::crlf +
                             g::logging_props + g::crlf + g::crlf + "The run goes on without logging.");
    }
    // drop_code250 is applied to every command, whether or not logging was added.
    command = build::drop_code250(command);

    const bool copy_dos = ticked(Check9), echotags = ticked(Check10), pause = ticked(Check7);

    // In the script-mode branch the user's own script replaces the command. Any answer other than
    // Yes, a missing script file or a script without "mapname" followed by "=" stops before
    // run.bat is written.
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
        // Up to 8 characters after the "=" are trimmed and appended to mapname one by one,
        // stopping at the first non-digit with message 84. For example, "= 6324 0001" adds "6324",
        // then shows the message.
        const std::string digits = str::trim(command.substr(eq + 1)).substr(0, 8);
        for (size_t i = 0; i < 8; ++i) {
            if (i >= digits.size() || !std::isdigit(static_cast<unsigned char>(digits[i]))) {
                platform::msgbox(Module1::msg(84));
                break;
            }
            mapname += digits[i];
        }
    } else {
        // When the overview folder already exists in the target folder, any answer but Yes
        // cancels: the bar resets, mapname becomes "cancelxyz" and the family ID bytes are
        // cleared.
        if (ticked(upmaps)) {
            std::string folder = Module1::clean_path(g::map_target_dir);
            if (!folder.empty() && folder.back() != '/') folder += "/";
            const std::string& overview = g::overview_name;
            if (monitor && !overview.empty() && platform::is_dir(folder + overview)) {
                const std::string ask = g::lang_words[6] + " (" + folder + g::quote_char + overview + g::quote_char +
                                        ") " + Module1::msg(228) + g::crlf + g::crlf + Module1::msg(227) + g::crlf +
                                        g::crlf + g::lang_words[4];
                if (platform::msgbox(ask, platform::vbYesNoCancel) != platform::vbYes) {
                    setbarzero();
                    mapname = "cancelxyz";
                    family_id_bytes.clear();
                    Module1::normal_cursor();
                    return;
                }
            }
        }
        clearcache();
        // The output folder is emptied except for paths containing "~tmp"; a refusal marks the run
        // failed before anything is written.
        if (!empty_output_folder("~tmp")) {
            g::run_failed = true;
            Module1::normal_cursor();
            return;
        }
        // Only the program's own command is kept in last_run.txt; a user script is never copied
        // there.
        Module1::save_textfile(g::scripts_dir + "/last_run.txt", command);
    }

    const std::string body = build::runbat_text(command, copy_dos || echotags, pause);
    // The lastfile text is written beside the batch file only when the batch copies console
    // output.
    if (copy_dos || echotags) Module1::save_textfile(g::system_dir + "/lastfile", g::lastfile_text);
    // The latin/unicode clash only raises a warning; the run still goes on.
    if (str::contains(body, "--unicode") && str::contains(body, "--latin"))
        platform::msgbox("Warning!" + g::crlf + g::crlf + "'latin1' and 'unicode' conflict detected in options." +
                         g::crlf + "Remove one.");
    const std::string bat = g::app_dir + "/run.bat";
    // The batch must both save and appear on disk within kFileWaitSeconds, or nothing is started.
    if (!Module1::save_textfile(bat, body) || !wait_for_file(bat, kFileWaitSeconds)) {
        platform::msgbox("run.bat could not be written:" + g::crlf + bat + g::crlf + g::crlf + "Nothing was started.");
        g::run_failed = true;
        Module1::normal_cursor();
        return;
    }
    // The caller gets back the batch text actually written, and "63240001" when no map name was
    // found.
    command = body;
    if (mapname.empty()) mapname = "63240001";
    // An old dos.txt is removed before a monitored copying run, so any dos.txt found later belongs
    // to this run.
    if (monitor && (copy_dos || echotags)) {
        remove_file(g::app_dir + "/dos.txt");
        Module1::do_events();
        Module1::do_events();
    }
    g::map_uploaded = false;
    File3->setPattern("*.img;*.tdb;*.typ;*.mdx;");
    // tm1 is stopped before the new run so an earlier watch cannot judge it.
    tm1->stop();
    g::hgt_land_list.clear();
    // Only monitored runs reset run_judged and arm the console-copy display, so an unmonitored run
    // is never judged by close_dos.
    if (monitor) {
        run_judged = false;
        // The console copy is shown once the run has ended (mkgmap writes its
        // version line to it at once, so its size says nothing about the end).
        dos_copy_pending = copy_dos;
    }
    platform::shell_execute("", bat, "", g::app_dir, 1);
    Module1::do_events();
    // run_start is taken after the shell start returns. The watch timers run only for monitored
    // runs.
    g::run_start = platform::seconds();
    if (monitor) {
        tm3->start();
        tm1->start();
    }
    Module1::normal_cursor();
}

// The pending flag is cleared first, so each Copy Dos run shows dos.txt at most once; a missing
// file after 2 s gets a message instead.
void f1::show_dos_copy() {
    if (!dos_copy_pending) return;
    dos_copy_pending = false;
    const std::string dos = g::app_dir + "/dos.txt";
    if (!wait_for_file(dos, 2.0)) {
        platform::msgbox(Module1::msg(35) + " " + dos + g::crlf + g::crlf + "The run wrote no console copy.");
        return;
    }
    platform::shell_execute("", dos, "", g::app_dir, 1);
}

// Nonzero means platform::windows::find returned a window for the console program named by
// comspec.
bool f1::console_open() const { return platform::windows::find(platform::console::comspec()) != 0; }

// The watch polls until no console is open. It then re-enables the first action button, stops both
// timers, judges the run and shows any pending console copy.
void f1::tm1_Timer() {
    if (console_open()) return;
    if (p44[0]) p44[0]->setEnabled(true);
    tm1->stop();
    tm3->stop();
    close_dos(true);
    show_dos_copy();
}

void f1::tmdos_Timer() {
    if (!console_open()) tmdos->stop();
}

// The progress frame, bar, estimate and bar zero are reset before any judging. An open console
// found by finddos is sent a quit message.
void f1::close_dos(bool evaluate) {
    tm1->stop();
    tm3->stop();
    Frame9->hide();
    Module1::do_events();
    platform::tw_set_width(Shape5[1], 15);
    Label6->setText("0");
    setbarzero();
    const long long h = finddos();
    if (h != 0) {
        Module1::do_events();
        platform::windows::post_quit(h);
    }
    if (!evaluate) return;
    // One run is judged once, whoever notices its end.
    if (run_judged) return;
    run_judged = true;
    // The build's own kind, not the words of its path, says what it made.
    if (build_is_device) {
        if (platform::is_file(g::result_file))
            p4(3, ready);
        else
            p4(3, failed);
    } else {
        // A result path with "/." or a still-pending map source creation returns before p44[2] is
        // re-enabled and before the echotag load.
        if (str::contains(g::result_file, "/.")) return;
        create_mapsourcefiles(false);
        if (g::mapsrc_pending) return;
        // For example, map_target_dir "C:/maps" and a name part "Alps" give
        // "C:/maps/Alps/Alps.tdb".
        const std::string name = Module1::path_part(g::result_file, 1);
        g::last_tdb = g::map_target_dir + "/" + name + "/" + name + ".tdb";
        tilemap.mark_built();
        p4(2, ready);
        if (ticked(Check2)) p4(3, ready);
    }
    if (p44[2]) p44[2]->setEnabled(true);
    // resizing is cleared so the next run's monitor can stop tm3 again when its result appears.
    resizing = false;
    if (ticked(Check10)) echotagload();
}

void f1::tm3_Timer() {
    const long long now = static_cast<long long>(platform::seconds());
    // The first tick starts the clock for the time-per-file estimate.
    if (count_changed_at == 0) count_changed_at = now;
    if (str::contains(g::result_file, "/.")) return;
    // elapsed shows minutes:seconds since op_start; for example, 125 s gives "2:05".
    auto elapsed = [&] {
        const long long e = static_cast<long long>(platform::seconds() - op_start);
        Label15->setText(QString::fromStdString(std::to_string(e / 60) + ":" + two_digits(e % 60)));
        return e;
    };
    bool finished = false;
    if (!g::result_file.empty() && platform::is_file(g::result_file)) {
        // The first tick that finds the result file stops tm3; a tick already queued then skips
        // the progress work.
        if (!resizing) {
            resizing = true;
            tm3->stop();
        }
        finished = true;
    }
    if (!finished) {
        // A stopped timer, for example after Esc, makes a queued tick do nothing.
        if (!tm3->isActive()) return;
        const long long e = elapsed();
        // The file count is redone only on ticks whose elapsed second is a multiple of 5.
        if (e % 5 != 0) return;
        File3->refresh();
        int done = 0;
        // Finished parts are .img files over 1024 bytes whose names lack "ovm_".
        for (int i = 0; i < File3->listCount(); ++i) {
            const std::string name = File3->list(i);
            if (name.size() >= 4 && name.substr(name.size() - 4) == ".img" && !str::contains(name, "ovm_") &&
                platform::file_size(g::output_dir + "/" + name) > 1024)
                ++done;
        }
        int k = File3->listCount() > 0 && g::contour_count == 0 ? 1 : 0;
        const double frame = platform::tw_width(Shape5[0]);
        // For example, a frame of 3000, 2 files done and 4 parts give a bar width of 1500; zero
        // parts leave the bar as it is.
        const int parts = g::tiles_selected + g::input_count - 1;
        if (parts != 0) platform::tw_set_width(Shape5[1], frame * done / parts);
        if (g::tile_count > 0) {
            if (done > 0) {
                // After the contour files, k counts the tiles beyond them: 7 done with 5 contours
                // gives 3.
                if (done >= g::contour_count) {
                    k = done - g::contour_count + 1;
                    Frame9->hide();
                } else if (ticked(Check6)) {
                    // For example, 3 inputs with Check2 ticked, 3 done and 5 contours show
                    // "Contours +2 3/5".
                    const int m = g::input_count - (ticked(Check2) ? 1 : 0);
                    const std::string head = m == 0 ? "Contours" : "Contours +" + std::to_string(m);
                    Label23->setText(QString::fromStdString(head + signed_text(done) + "/" +
                                                            std::to_string(g::contour_count)));
                    Frame9->show();
                }
            }
            tilemap.mark_progress(k);
        }
        const int total = g::tiles_selected + g::contour_count + g::input_count;
        if (done != g::last_tile_count) {
            // While contours are still being built, tile_seconds grows to the longest gap seen,
            // capped at 32767. Afterwards a shorter gap moves halfway toward it: a gap of 10 with
            // tile_seconds 20 becomes 15.
            long long dt = now - count_changed_at;
            if (done < g::contour_count + 1) {
                if (dt > g::tile_seconds) g::tile_seconds = static_cast<int16_t>(std::min<long long>(dt, 32767));
                dt = g::tile_seconds;
            } else if (dt < g::tile_seconds) {
                dt = static_cast<long long>(platform::round_even(dt + std::fabs(g::tile_seconds - dt) / 2.0));
            }
            count_changed_at = now;
            // For example, 20 parts in total, 8 done and a gap of 15 give 12*15/60+1 = 4, shown as
            // " 4 min".
            const long long minutes = static_cast<long long>(std::abs(total - done) * dt / 60) + 1;
            Label6->setText(QString::fromStdString(signed_text(minutes) + " min"));
            g::last_tile_count = static_cast<int16_t>(done);
        }
        if (total != 0) {
            const double w = static_cast<double>(platform::round_even(frame * done / total));
            // This width is applied only when it is not wider than the current bar, so the
            // narrower of the two estimates shows.
            if (w <= platform::tw_width(Shape5[1])) platform::tw_set_width(Shape5[1], w);
        }
    }
    elapsed();
    // "0" means no estimate yet. The fallback assumes 30 s per part: 10 parts give 300/60+1 = 6,
    // shown as " 6 min".
    if (Label6->text() == "0") {
        const long long minutes = std::abs(g::tiles_selected + g::contour_count + g::input_count) * 30 / 60 + 1;
        Label6->setText(QString::fromStdString(signed_text(minutes) + " min"));
    }
}

void f1::Form_KeyPress(int key) {
    if (key != 27) return;
    // The abort flag is set for any code that polls it. close_dos(false) tidies the display and
    // closes the console without judging.
    g::abort_flag = true;
    if (tm1->isActive()) {
        tm1->stop();
        close_dos(false);
    }
    tm3->stop();
}

void f1::Form_KeyUp(int key) {
    Module1::do_events();
    if (key == 27) g::abort_flag = true;
}

namespace {
// The window sees Esc before its controls do, wherever the focus is.
class EscWatch : public QObject {
public:
    explicit EscWatch(f1* w) : QObject(w), w_(w) {}

protected:
    // Only Esc events for widgets inside this window count, and auto-repeated presses are dropped
    // so holding Esc aborts once. It always returns false, so the key still reaches the focused
    // control.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* widget = qobject_cast<QWidget*>(o);
        if (!widget || widget->window() != w_) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Escape || (e->type() == QEvent::KeyPress && k->isAutoRepeat())) return false;
        if (e->type() == QEvent::KeyPress)
            w_->Form_KeyPress(27);
        else if (!k->isAutoRepeat())
            w_->Form_KeyUp(27);
        return false;
    }

private:
    f1* w_;
};
}  // namespace

void f1::wire_build() {
    // The filter is parented to the window, so it lives exactly as long as the window. The run
    // timers are connected before the rest of the build wiring.
    qApp->installEventFilter(new EscWatch(this));
    connect(tm1, &QTimer::timeout, this, &f1::tm1_Timer);
    connect(tm3, &QTimer::timeout, this, &f1::tm3_Timer);
    connect(tmdos, &QTimer::timeout, this, &f1::tmdos_Timer);
    wire_create();
}
