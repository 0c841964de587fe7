/*
 * Finds and closes console windows and Garmin map programs by their window titles. While it waits,
 * it pumps window messages so the interface keeps answering. close_dos_windows keeps posting quit
 * requests to the window titled with the command interpreter path until that title is gone or ten
 * seconds pass. close_garmin_apps takes the window that find_garmin_window picks, asks it to quit
 * once and waits three seconds. find_cmd_window_cb is a window-enumeration callback that stores
 * the first cmd.exe window it meets in g::cmd_window.
 */
#include <QWidget>
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QCoreApplication>
#include <QThread>

namespace Module1 {

namespace {

// How long close_dos_windows keeps asking a console to quit.
constexpr double kConsoleCloseSeconds = 10.0;

// Pumps window messages for `seconds` on the monotonic clock.
void pump_for(double seconds) {
    const double start = platform::seconds();
    while (platform::seconds() - start < seconds) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

}  // namespace

// Returns true when a console stays open, either because the user declined or because it outlasted
// kConsoleCloseSeconds, and false when no console was found or it closed.
bool close_dos_windows(bool ask) {
    const std::string& title = platform::console::comspec();
    platform::windows::Handle h = platform::windows::find(title);
    if (!h) return false;
    if (ask && platform::msgbox(msg(205), platform::vbYesNo) != platform::vbYes) return true;
    const double start = platform::seconds();
    while (h) {
        if (platform::seconds() - start > kConsoleCloseSeconds) {
            platform::msgbox(title + " could not be closed.", platform::vbOKOnly | platform::vbExclamation);
            return true;
        }
        platform::windows::post_quit(h);
        // Gives the window 50 ms to react before its title is searched for again.
        pump_for(0.05);
        h = platform::windows::find(title);
    }
    return false;
}

// Returns 0 to stop the enumeration once a title holding "cmd.exe" is found, and -1 to go on.
int32_t find_cmd_window_cb(long long hwnd, int32_t) {
    std::string title = str::left_chars(platform::windows::title(hwnd), 255);
    do_events();
    if (title.find("cmd.exe") != std::string::npos) {
        g::cmd_window = hwnd;
        return 0;
    }
    return -1;
}

// Returns the last matching title in list order. Untitled windows, the program's own main window
// and a title that is exactly "garmin" in any case are skipped.
std::string find_garmin_window() {
    QWidget* main = platform::windows::main_window();
    const std::string main_caption = main ? main->windowTitle().toStdString() : std::string();
    std::string found;
    for (const platform::windows::Info& w : platform::windows::list()) {
        do_events();
        if (w.title.empty() || w.title == main_caption) continue;
        const std::string t = str::lower(w.title);
        if (str::contains(t, "basecamp") || str::contains(t, "mapsource") || str::contains(t, "mapinstall") ||
            (str::contains(t, "garmin") && t != "garmin"))
            found = w.title;
    }
    return found;
}

// Returns true when no Garmin window exists or a quit was posted, and false when the title
// vanished before the lookup or the user declined.
bool close_garmin_apps(bool ask) {
    const std::string title = find_garmin_window();
    if (title.empty()) return true;
    platform::windows::Handle h = platform::windows::find(title);
    if (!h) return false;
    if (ask && platform::msgbox(msg(204), platform::vbYesNo) != platform::vbYes) return false;
    platform::windows::post_quit(h);
    busy_cursor();
    pump_for(3.0);
    normal_cursor();
    return true;
}

}  // namespace Module1
