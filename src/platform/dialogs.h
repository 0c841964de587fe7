#pragma once
// Message boxes, input boxes and file, folder and print dialogs behind one
// interface. By default they are Qt dialogs; when CARTOLOOM_ANSWERS names a file,
// each box takes the next line of that file as its answer and logs its title and
// text to "$CARTOLOOM_ANSWERS.log". Tests install an answerer in code. Without a
// display (offscreen) and without an answerer, boxes answer Cancel at once so
// that nothing ever blocks.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;
class QWidget;

namespace platform {

// Buttons and icons of a message box, with Windows' numbers.
enum : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};
// Results of a message box.
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

enum class DialogKind { Message, Input, OpenFile, SaveFile, OpenFiles, Folder, Print, Form };

const char* kind_name(DialogKind kind);

// Answers boxes in place of the user. Returning nullopt means the user cancelled.
class Answerer {
public:
    virtual ~Answerer() = default;
    virtual std::optional<std::string> answer(DialogKind kind, const std::string& title,
                                              const std::string& text) = 0;
    // A file dialog, with the filter it offers; answered as any other box.
    virtual std::optional<std::string> answer_file(DialogKind kind, const std::string& title, const std::string& text,
                                                   const std::string& filter) {
        return answer(kind, title, text);
    }
    // A milestone of the program that is no box (a scripted run waits for it).
    virtual void note(const std::string&) {}
};

// A queue of answers (and an optional function asked first), with a log of
// every box shown, for tests.
class ScriptedAnswers : public Answerer {
public:
    explicit ScriptedAnswers(std::vector<std::string> answers = {});
    std::optional<std::string> answer(DialogKind kind, const std::string& title,
                                      const std::string& text) override;
    std::optional<std::string> answer_file(DialogKind kind, const std::string& title, const std::string& text,
                                           const std::string& filter) override;
    void push(const std::string& answer) { queue_.push_back(answer); }
    // Asked before the queue; returning nullopt falls through to the queue.
    std::function<std::optional<std::string>(DialogKind, const std::string&, const std::string&)> rule;

    struct Entry {
        DialogKind kind;
        std::string title;
        std::string text;
        std::optional<std::string> answer;
        std::string filter;  // a file dialog's filter
    };
    std::vector<Entry> log;
    // The texts of all boxes shown, joined with "\n---\n", for simple checks.
    std::string all_texts() const;

private:
    std::vector<std::string> queue_;
    size_t next_ = 0;
};

// The answerer of the CARTOLOOM_ANSWERS mode: one line of `path` per box, each
// box's title and text appended to `path` + ".log".
std::shared_ptr<Answerer> make_file_answerer(const std::string& path);

// Passes a milestone to the answerer, when one is installed; the
// CARTOLOOM_ANSWERS mode writes it to its log as a line of its own.
void note_scripted(const std::string& line);

// Installs an answerer (nullptr restores the default behaviour).
void set_answerer(std::shared_ptr<Answerer> answerer);
std::shared_ptr<Answerer> answerer();

// For the program's own modal boxes: true when a scripted answerer (or the
// headless mode) answers in place of the user, with the answer in `out`
// (nullopt: cancelled); false when the real window is to be shown.
bool scripted_answer(DialogKind kind, const std::string& title, const std::string& text,
                     std::optional<std::string>& out);

// The title of boxes that name none: the program's name ("Cartoloom"; the
// small programs set their own).
void set_default_title(const std::string& title);

// The scripted answers that act on a box instead of clicking a button: "Esc"
// presses Esc, "Close" sends the close request of the title bar's close or
// Alt+F4. A box with Cancel (or a lone OK) takes either as that button; a
// question without Cancel ignores both, and the next answer answers it.
enum class ScriptedClose { Escape, CloseRequest };
std::optional<ScriptedClose> closes_box(const std::string& answer);

// A modal message box. Returns one of vbOK ... vbNo. `details`, when given,
// is shown on demand below the text (the box's details) and passed to a
// scripted answerer after the text, so that its log holds it whole.
int msgbox(const std::string& text, int buttons = vbOKOnly, const std::string& title = "",
           const std::string& details = "");

// Makes a box with little text wide enough that the window manager shows its
// title whole beside the title bar's buttons (a short "OK" box would cut it).
void keep_title_whole(QWidget* dialog);

// An input box: the typed text, or nullopt on Cancel.
std::optional<std::string> inputbox(const std::string& prompt, const std::string& title = "",
                                    const std::string& default_text = "");

// One entry of a file dialog's filter: the text the user reads and the pattern
// of the files it offers.
struct FilterEntry {
    std::string description;
    std::string pattern;
};
// Builds a file dialog's filter: every description and pattern followed by a NUL.
std::string file_filter(std::initializer_list<FilterEntry> entries);
std::string file_filter(const std::string& description, const std::string& pattern);

// File dialogs. `filter` is a Windows-style filter: pairs of description and
// pattern, every part followed by a NUL ("Maps (*.osm)\0*.osm\0"), as
// file_filter builds it. Empty on cancel.
std::string open_file_dialog(QWidget* owner, const std::string& title, const std::string& start_dir,
                             const std::string& start_name, const std::string& filter);
// What a Save dialog makes of the chosen name before the caller writes it.
struct SaveTarget {
    SaveTarget(std::string extension = {}, bool add_unless_anywhere = true)
        : ext(std::move(extension)), anywhere(add_unless_anywhere) {}
    // Appended when the name lacks it (compared without regard to ASCII case):
    // holds it nowhere (`anywhere`), or does not end in it.
    std::string ext;
    bool anywhere = true;
    // The question that confirms replacing the existing file at `path`; none:
    // "File exists:" + path + CRLF + CRLF + "Overwrite?".
    std::function<std::string(const std::string& path)> question;
    int buttons = vbYesNo;
};
// The Save dialog: the chosen path (blanks at its ends cut, `target.ext`
// added), confirmed by `target`'s question when a file answers to it; then the
// existing file's own spelling. Empty when cancelled or not confirmed with Yes.
std::string save_file_dialog(QWidget* owner, const std::string& title, const std::string& start_dir,
                             const std::string& start_name, const std::string& filter, const SaveTarget& target = {});
// The Open dialog that open_file_dialog shows, not yet shown. With an entry of
// kProgramsPattern it is Qt's own dialog, listing folders and executable files
// while that entry is chosen.
std::unique_ptr<QFileDialog> open_dialog(QWidget* owner, const std::string& title, const std::string& start,
                                         const std::string& filter);
// Several files: the chosen full paths (a scripted answer holds them TAB-separated).
std::vector<std::string> open_files_dialog(QWidget* owner, const std::string& title,
                                           const std::string& start_dir, const std::string& filter);
std::string folder_dialog(QWidget* owner, const std::string& title, const std::string& start_dir);

// Converts a NUL-separated filter into Qt's "Desc (*.a *.b);;..." form.
std::string qt_filter(const std::string& filter);

// A form of the program's own (a dialog window) driven by the answerer, for
// scripted runs. Each answer is one act on the form: a control's name
// ("Command1", "Command4(4)") or a button's caption ("Apply") clicks that button
// or presses that label; "Name=value" types into a text box, sets a check box
// (0, 1, 2), a combo box's text or ticks an option button ("1"). The form is
// shown and asked until it closes; with no answer left `cancel` runs. Each ask
// logs `title` and the text that `describe` gives at that moment (the form's
// name when it is empty). Returns false, doing nothing, when no answerer is
// installed: the caller shows the form to the user.
bool drive_form(QWidget* form, const std::string& title, const std::function<void()>& cancel,
                const std::function<std::string()>& describe = {});

// The pattern of a filter entry that offers the programs of a folder: Linux
// programs carry no extension, so the Open dialog shows the files the user may
// run while that entry is chosen ("Programs\0<programs>\0All Files\0*\0").
inline constexpr const char* kProgramsPattern = "<programs>";

}  // namespace platform
