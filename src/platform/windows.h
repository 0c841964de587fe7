#pragma once
// The top-level windows that the program finds, enumerates and asks to
// quit: the program's own windows, its console windows and the programs it
// started through the shell (titled with the program's file name). They are
// listed in creation order; handles are small positive numbers, 0 is none.
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform::windows {

using Handle = long long;

enum class Kind { Window, Console, Program };

struct Info {
    Handle handle = 0;
    Kind kind = Kind::Window;
    std::string title;
    bool visible = false;
};

// Every window, in creation order.
std::vector<Info> list();

// EnumWindows: calls `callback` with each handle and `param`, in creation order,
// until it returns 0.
void enumerate(const std::function<long(Handle, long)>& callback, long param = 0);

// FindWindowA with no class: the first window whose whole title equals `title`
// (without regard to case, as Windows compares titles), or 0.
Handle find(const std::string& title);

// GetWindowTextA / GetWindowTextLengthA ("" and 0 for a handle that is gone).
std::string title(Handle handle);
int title_length(Handle handle);
bool exists(Handle handle);
bool visible(Handle handle);

// PostMessageA(handle, WM_QUIT, 0, 0): asks the window to close, or the started
// program to end. It is posted: the window goes once window messages are pumped.
// False for a handle that is gone.
bool post_quit(Handle handle);

// The handle of one of the program's own windows (0 for nullptr).
Handle handle_of(QWidget* window);

// For the stand-ins that own windows which are not plain widgets of the
// program: consoles and started programs.
struct Entry {
    Kind kind = Kind::Program;
    std::function<std::string()> title;
    std::function<bool()> visible;
    std::function<void()> quit;
    // False once the window or program is gone (checked on every look-up).
    std::function<bool()> alive;
    // A widget that stands for this entry and must not be listed a second time.
    QWidget* widget = nullptr;
};
Handle add(Entry entry);
// A widget with this property set true is never listed as a window of its own.
inline constexpr const char* kNotListed = "cartoloom_not_listed";
void remove(Handle handle);

// The program's main window (nullptr before it exists); dialogs and the
// Garmin-window search use it without knowing its class.
QWidget* main_window();
void set_main_window(QWidget* window);

}  // namespace platform::windows
