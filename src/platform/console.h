#pragma once
// Console windows: a batch file started through the shell runs in one of these.
// The window is known by the COMSPEC value as its title (what the window
// searches compare), shows "Cartoloom console - NAME" to the user (or the title a
// batch sets), shows the output live, waits for
// a key after PAUSE and closes itself when the batch ends. It is listed among the
// program's windows while it runs, also when it was started unseen (show flag 0).
#include <QStringDecoder>
#include <QWidget>
#include <string>

#include "platform/windows.h"

class QPlainTextEdit;

namespace platform {

namespace batch {
class Run;
}

namespace console {

// The COMSPEC value: the title of every console window. Always "cmd.exe" here,
// so that a search for it finds exactly the consoles this program started.
const std::string& comspec();

// Whether consoles read the keyboard. Nobody types in a test run
// (CARTOLOOM_TESTING) or a scripted one (CARTOLOOM_ANSWERS): there a batch gets
// an empty input, so PAUSE goes on at once and a program reads end of input.
// A console takes the setting when it starts.
bool keyboard();
void set_keyboard(bool on);

class Window : public QWidget {
    Q_OBJECT
public:
    // Runs `script` (a batch text) in folder `dir`; `show` is the Windows show
    // flag (0 hidden, 2/6/7 minimized, 3 maximized, else normal).
    // `name`: the batch file's name, for the title the user sees.
    Window(const std::string& script, const std::string& dir, int show_flag, const std::string& name = "");
    ~Window() override;

    windows::Handle handle() const { return handle_; }
    batch::Run* run() const { return run_; }
    // Everything shown so far.
    QString text() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void append(const QByteArray& bytes);
    void batch_done();
    void show_title();
    void over_modal_window();

    QPlainTextEdit* view_ = nullptr;
    batch::Run* run_ = nullptr;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    windows::Handle handle_ = 0;
    std::string title_;
    std::string name_;
};

// Tells that a console's batch has ended (its last program has ended, or the
// console was closed), once the console is no longer listed among the windows,
// so that a watch can look at once instead of at its next tick.
class Events : public QObject {
    Q_OBJECT
signals:
    void ended(platform::windows::Handle handle);
};
Events& events();

// Starts a batch file in a new console window. Returns its window handle, or 0
// when the file cannot be read.
windows::Handle start(const std::string& batch_file, const std::string& dir, int show);
// The handle of the console started last (0 before the first): a caller that
// started a batch through the shell compares it with the value before.
windows::Handle last_started();

// What a console showed: of one that runs, so far; of one that has ended, all
// of it (the last few ended consoles are kept). "" for an unknown handle.
std::string output(windows::Handle handle);
// The console window of a handle, or nullptr.
Window* window_of(windows::Handle handle);

}  // namespace console
}  // namespace platform
