/*
 * Opens the tool windows modally and wires main-window buttons to them. It passes the main
 * window's current values to the script editor and runs external helpers. dwnload starts a
 * downloader program and waits until it writes a result file. It then checks that the target file
 * has changed, showing a progress percentage meanwhile. The Command8 handler sets g::abort_flag,
 * which the wait loop checks between pauses.
 */
#include "tools/starters.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <sys/stat.h>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "tools/toolforms.h"

namespace tools {

namespace {

// Shows a tool window modally and unloads it afterwards, so that the next
// showing loads it afresh.
template <class T>
void show_and_unload(T* form, const std::string& title) {
    // The window is deleted after closing, so the QPointer in kit::single becomes null and the
    // next call builds a fresh window.
    if (!form) return;
    Module1::centre_form(form);
    show_form_modal(form, title, [form] { form->close(); });
    form->deleteLater();
}

// What identifies one version of a file.
struct Stamp {
    bool exists = false;
    ino_t inode = 0;
    long long size = 0;
    long long mtime_ns = 0;
    // Compares all four fields; two missing files compare equal.
    bool operator==(const Stamp&) const = default;
};

Stamp stamp(const std::string& path) {
    struct stat st {};
    Stamp s;
    // A path that cannot be stat'ed gives a stamp with exists false and all zeros.
    if (::stat(platform::resolve(path).c_str(), &st) != 0) return s;
    s.exists = true;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

void pause_ms(int ms) {
    // Pending events are handled before each sleep, so labels repaint and an abort click can set
    // g::abort_flag during a wait.
    Module1::do_events();
    QThread::msleep(static_cast<unsigned long>(ms));
}

}  // namespace

void show_kml2mp(QWidget* parent) { show_and_unload(kml2mp_window(parent), "kml2mp"); }
void show_gpx2mp(QWidget* parent) { show_and_unload(gpx2mp_window(parent), "gpx2mp"); }
void show_autoscr(QWidget* parent, MainValues main_values) {
    show_and_unload(autoscr_window(parent, std::move(main_values)), "Auto Scripts");
}

void ToolWindows::downloads() { show_and_unload(downloads_window(parent_), "downloads"); }
void ToolWindows::geofab() { show_and_unload(geofab_window(parent_), "Geofabrik"); }
void ToolWindows::updat() { show_and_unload(updat_window(parent_), "Updates"); }

ToolStarters::ToolStarters(Wiring wiring) : w(wiring) {}

// Buttons the wiring lacks are left unconnected.
void ToolStarters::wire() {
    QWidget* main = w.main.widget();
    if (w.Command1[0]) QObject::connect(w.Command1[0], &QPushButton::clicked, main, [this] { Command1_Click(0); });
    if (w.Command8) QObject::connect(w.Command8, &QPushButton::clicked, main, [this] { Command8_Click(); });
}

MainValues ToolStarters::script_values() {
    // The main-window boxes are read each time the editor calls this, not when it is made. A
    // missing box gives "" or 0. add_contours and clip_contours keep the raw check value; the
    // other ticks become true only for 1.
    return [this](ScriptValues& v) {
        auto text = [](QLineEdit* e) { return e ? e->text().toStdString() : std::string(); };
        auto ticked = [](QCheckBox* c) { return c ? platform::check_value(c) : 0; };
        v.file = text(w.Text2);
        v.mapname = text(w.Text12);
        v.gmapsupp_name = text(w.Text13);
        v.basecamp = ticked(w.upmaps) == 1;
        v.maxnodes = text(w.Text8);
        v.gmapsupp = ticked(w.Check2) == 1;
        v.fid = text(w.Text3);
        v.country = text(w.Text6);
        v.description = text(w.Text5);
        v.style = w.stylepanel.style_name();
        v.dem = ticked(w.Check12) == 1;
        v.add_contours = ticked(w.Check6);
        v.clip_contours = ticked(w.Check13);
    };
}

void ToolStarters::mau_Click(int index) {
    // Clears an abort left from an earlier download.
    g::abort_flag = false;
    w.Frame9->hide();
    if (index != 0) return;
    show_autoscr(w.main.widget(), script_values());
    // Runs after the modal editor has closed.
    Command1_Click(0);
    w.main.mxjbs();
    w.Frame9->hide();
}

void ToolStarters::mconv_Click(int index) {
    if (index == 0) show_kml2mp(w.main.widget());
    else if (index == 1) show_gpx2mp(w.main.widget());
}

void ToolStarters::Command1_Click(int) {}

void ToolStarters::Command8_Click() {
    // The dwnload wait loop sees the flag on its next round and stops waiting.
    w.frame12->hide();
    g::abort_flag = true;
}

std::string ToolStarters::progress_text(long elapsed, double expected_seconds) {
    // The value is truncated: 30 s of an expected 40 s gives "75%", and 40 s gives 100, shown as
    // "99%".
    if (expected_seconds == 0) return "no <size> info!";
    const long p = static_cast<long>(static_cast<double>(elapsed) / expected_seconds * 100);
    if (p > 100) return {};  // the estimate ran out: the label keeps its "99%"
    return p == 100 ? "99%" : std::to_string(p) + "%";
}

bool ToolStarters::dwnload(const std::string& program, const std::string& url, double expected_size,
                           const std::string& target) {
    Module1::busy_cursor();
    w.Label23->setText("Please Wait...");
    w.Frame9->show();
    // A result left from an earlier run must not end this wait.
    const std::string result_file = g::plugs_dir + "/dwld";
    // Cleared before the downloader starts, so an old answer cannot end the wait.
    std::remove(result_file.c_str());
    // Stamp of the target before the download, so an unchanged old file is not taken for a new
    // one.
    const Stamp before = stamp(target);
    const double t0 = platform::seconds();
    while (platform::seconds() - t0 <= waits.before_start) pause_ms(10);

    // One argument, as the downloader reads it: URL, comma, target.
    const int rc = platform::shell_execute("", program, "\"" + url + "," + target + "\"", g::app_dir, 1);
    // A factor of 0 or above 5 is reset to 1.2, so a size of 120 expects 100 seconds.
    if (g::download_speed_factor == 0 || g::download_speed_factor > 5) g::download_speed_factor = 1.2f;
    const double expected = expected_size / g::download_speed_factor;
    const double start = platform::seconds();
    bool result = false;
    // A downloader that did not start never writes its result.
    if (rc > 32) {
        while (!platform::exists(result_file) && !g::abort_flag) {
            const std::string text = progress_text(static_cast<long>(platform::seconds() - start), expected);
            if (!text.empty()) w.Label23->setText(QString::fromStdString(text));
            pause_ms(20);
        }
        std::string answer;
        // After an abort the file may be missing; the empty answer then fails the "-1" test and
        // the result stays false.
        platform::read_file(result_file, answer);
        if (str::trim_ws(answer) == "-1") {
            const double look = platform::seconds();
            while (platform::seconds() - look <= waits.target_look) {
                const Stamp now = stamp(target);
                // Success needs a target that exists, is larger than 1023 bytes, and differs from
                // its earlier stamp within waits.target_look seconds.
                if (now.exists && now.size > 1023 && !(now == before)) {
                    result = true;
                    break;
                }
                pause_ms(50);
            }
        }
    }
    Module1::normal_cursor();
    w.Frame9->hide();
    return result;
}

void ToolStarters::start_optsearch(int) {
    // Only a notice: the search program is still started.
    if (!platform::exists(g::plugs_dir + "/ops_srch.dat")) platform::msgbox("Look for options.txt in mkgmap's doc folder");
    const std::string program = g::plugs_dir + "/quorvel";
    if (!platform::is_file(program)) {
        platform::msgbox(Module1::msg(35) + g::crlf + g::crlf + program);
        return;
    }
    platform::shell_execute("", program, "", g::app_dir, 1);
}

void ToolStarters::updatevars(int index) {
    if (index == 0) {
        const std::string filter = platform::file_filter({{"Text Files", "*.txt"}, {"All Files ", "*.*"}});
        const std::string path = Module1::file_dialog(0, w.main.widget(), g::scripts_dir, "*.txt", filter);
        if (path.empty()) return;
        // The chosen file is what the second entry later opens in the style editor, quoted.
        g::script_file = path;
        platform::msgbox(Module1::msg(108) + g::crlf + g::crlf + path);
    } else if (index == 1) {
        platform::shell_execute("", g::styleeditor_path, g::quote_char + g::script_file + g::quote_char, g::app_dir, 1);
    }
}

}  // namespace tools
