/*
 * Puts up message, input, file, folder and form boxes, each first offered to `scripted`. That
 * function gives the box to the installed answerer, which is a test's ScriptedAnswers or the
 * FileAnswers that answerer() builds from CARTOLOOM_ANSWERS on its first call. Headless without an
 * answerer, it prints the box to stderr and answers nullopt. Only when neither applies is a Qt
 * dialog shown. msgbox translates the Windows button and icon numbers to QMessageBox and back, and
 * plays scripted "Esc" and "Close" answers on a real MessageBox so that its closing rules hold.
 * File dialogs turn the NUL-separated filter into Qt's form, and drive_form asks the answerer for
 * one act on a form at a time until the form hides.
 */
#include "platform/dialogs.h"

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/strutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QGridLayout>
#include <QMessageBox>
#include <QCloseEvent>
#include <QWindow>
#include <QSpacerItem>
#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {

// The word in the stderr line of an unanswered headless box; "?" only for a value outside the
// enum.
const char* kind_name(DialogKind kind) {
    switch (kind) {
        case DialogKind::Message: return "message";
        case DialogKind::Input: return "input";
        case DialogKind::OpenFile: return "open";
        case DialogKind::SaveFile: return "save";
        case DialogKind::OpenFiles: return "open-files";
        case DialogKind::Folder: return "folder";
        case DialogKind::Print: return "print";
        case DialogKind::Form: return "form";
    }
    return "?";
}

ScriptedAnswers::ScriptedAnswers(std::vector<std::string> answers) : queue_(std::move(answers)) {}

// The rule is asked first, and an answer from it leaves the queue untouched: with queue {"Yes"}
// and a rule that answers the first box, "Yes" still answers the second. Every call logs an entry,
// also when nothing answered.
std::optional<std::string> ScriptedAnswers::answer(DialogKind kind, const std::string& title,
                                                   const std::string& text) {
    std::optional<std::string> a;
    if (rule) a = rule(kind, title, text);
    if (!a && next_ < queue_.size()) a = queue_[next_++];
    log.push_back({kind, title, text, a, {}});
    return a;
}

std::optional<std::string> ScriptedAnswers::answer_file(DialogKind kind, const std::string& title,
                                                        const std::string& text, const std::string& filter) {
    // answer() has just appended this box's entry, so log.back() is the one that receives the
    // filter.
    std::optional<std::string> a = answer(kind, title, text);
    log.back().filter = filter;
    return a;
}

// A separator goes in only after non-empty text, so texts "" and "a" join to "a".
std::string ScriptedAnswers::all_texts() const {
    std::string s;
    for (const auto& e : log) {
        if (!s.empty()) s += "\n---\n";
        s += e.text;
    }
    return s;
}

namespace {

// Answers from the file named by CARTOLOOM_ANSWERS, one line per box.
class FileAnswers : public Answerer {
public:
    // The file is read once, here: lines added to it later are never seen.
    explicit FileAnswers(std::string path) : path_(std::move(path)) {
        std::string bytes;
        read_file(path_, bytes);
        lines_ = str::split_lines(bytes);
    }
    // Each box is logged, also after the lines run out; from then on every box gets nullopt, which
    // callers take as Cancel.
    std::optional<std::string> answer(DialogKind kind, const std::string& title, const std::string& text) override {
        std::optional<std::string> a;
        if (next_ < lines_.size()) a = lines_[next_++];
        append_file(path_ + ".log", title + ": " + text + "\n");
        return a;
    }
    void note(const std::string& line) override { append_file(path_ + ".log", line + "\n"); }

private:
    std::string path_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

// The one answerer shared by every box; answerer() fills it from the environment at most once.
std::shared_ptr<Answerer>& installed() {
    static std::shared_ptr<Answerer> a;
    return a;
}

// Any of these means no user can answer: a test run, no application object, or a platform plugin
// that draws nothing.
bool headless() {
    if (!env("CARTOLOOM_TESTING").empty()) return true;
    if (!QGuiApplication::instance()) return true;
    return QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal";
}

std::string& title_store() {
    static std::string title = "Cartoloom";
    return title;
}
std::string default_title() { return title_store(); }

// The answer that a scripted or headless box gives; false when the real
// dialog is to be shown. A file dialog passes the filter it offers.
bool scripted(DialogKind kind, const std::string& title, const std::string& text, std::optional<std::string>& out,
              const std::string* filter = nullptr) {
    // Calling answerer() here is what installs the CARTOLOOM_ANSWERS file on the first box. An
    // answerer wins over headless mode, so a test run with one gets its answers.
    auto a = answerer();
    if (a) {
        out = filter ? a->answer_file(kind, title, text, *filter) : a->answer(kind, title, text);
        return true;
    }
    // Returning true with nullopt makes the caller take Cancel at once instead of blocking on a
    // window nobody sees.
    if (headless()) {
        std::fprintf(stderr, "cartoloom: unanswered %s box \"%s\": %s\n", kind_name(kind), title.c_str(), text.c_str());
        out.reset();
        return true;
    }
    return false;
}

// Lower-cased, trailing blanks cut: "Yes  " gives vbYes, while any unknown word, such as "maybe",
// gives vbCancel.
int button_result(const std::string& word, int buttons) {
    std::string w = str::lower(word);
    while (!w.empty() && w.back() == ' ') w.pop_back();
    if (w == "yes") return vbYes;
    if (w == "no") return vbNo;
    if (w == "ok") return vbOK;
    if (w == "abort") return vbAbort;
    if (w == "retry") return vbRetry;
    if (w == "ignore") return vbIgnore;
    return vbCancel;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

bool scripted_answer(DialogKind kind, const std::string& title, const std::string& text,
                     std::optional<std::string>& out) {
    return scripted(kind, title, text, out);
}

std::optional<ScriptedClose> closes_box(const std::string& answer) {
    // Trimmed and lower-cased, so " ESC " counts as Escape; every other answer is nullopt and is
    // taken as a button word.
    const std::string w = str::lower(str::trim(answer));
    if (w == "esc") return ScriptedClose::Escape;
    if (w == "close") return ScriptedClose::CloseRequest;
    return std::nullopt;
}

std::shared_ptr<Answerer> make_file_answerer(const std::string& path) { return std::make_shared<FileAnswers>(path); }

// Installing one before the first answerer() call also keeps the CARTOLOOM_ANSWERS file from being
// used, because call_once installs it only into an empty slot.
void set_answerer(std::shared_ptr<Answerer> a) { installed() = std::move(a); }

void note_scripted(const std::string& line) {
    // Without an answerer a milestone is dropped.
    if (auto a = answerer()) a->note(line);
}

std::shared_ptr<Answerer> answerer() {
    static std::once_flag once;
    // The environment is read once per process; resetting with set_answerer(nullptr) later does
    // not bring the file answerer back.
    std::call_once(once, [] {
        std::string file = env("CARTOLOOM_ANSWERS");
        if (!file.empty() && !installed()) installed() = make_file_answerer(file);
    });
    return installed();
}

void keep_title_whole(QWidget* dialog) {
    if (!dialog) return;
    QFont bold = dialog->font();
    bold.setBold(true);
    // The icon and the three buttons of a title bar, with their paddings.
    const int room = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + 8 * QFontMetrics(bold).height();
    // Message and input boxes size themselves from their layouts when shown; a
    // spacer in the layout holds them open.
    // (An input box makes its layout when first asked for its size.)
    (void)dialog->sizeHint();
    // A zero-height spacer widens the layout without adding height; the layout takes ownership of
    // it.
    auto* spacer = new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // QMessageBox lays out in a grid: the spacer gets a new last row spanning every column, so no
    // cell is displaced.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog->layout())
        dialog->layout()->addItem(spacer);
    else {
        // No layout to hold the spacer, so it is freed and the width is kept as a minimum width
        // instead.
        delete spacer;
        dialog->setMinimumWidth(std::max(dialog->minimumWidth(), room));
    }
}

namespace {

// A message box. Esc and a close request (the title bar's close, Alt+F4, the
// window manager) answer only where a button stands for them: Cancel, or OK
// when OK is the only button. A question without Cancel (Yes/No) has no
// answer that closing could mean, so it ignores both and stays until a button
// answers it; Qt would take them as No.
class MessageBox : public QMessageBox {
public:
    explicit MessageBox(int buttons) {
        // Only the low three bits pick the buttons: vbYesNo | vbQuestion = 36 gives 36 & 7 = 4, a
        // box that ignores Esc and close.
        const int set = buttons & 7;
        takes_close_ = set == vbOKOnly || set == vbOKCancel || set == vbYesNoCancel || set == vbRetryCancel;
    }
    // Presses Esc on the shown box, or sends it a close request as the window
    // system does: the button that answered, none when the box ignored it.
    std::optional<int> press(ScriptedClose how) {
        // Shown first so that the window handle exists for the close request; both events are
        // delivered at once, so clickedButton() already holds the result. With no handle nothing
        // is sent and the result is nullopt.
        show();
        if (how == ScriptedClose::Escape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(this, &esc);
        } else if (windowHandle()) {
            windowHandle()->close();
        }
        if (!clickedButton()) return std::nullopt;
        return standardButton(clickedButton());
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Only the Cancel key sequence is swallowed; every other key keeps its usual meaning.
        if (!takes_close_ && e->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        if (!takes_close_) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }

private:
    bool takes_close_ = true;
};

// A scripted "Esc" or "Close": pressed on the real box, where there is one.
std::optional<ScriptedClose> scripted_close(const std::optional<std::string>& answer) {
    // Acting on a real box needs a widget application; under a bare core or GUI application "Esc"
    // stays a plain word and answers vbCancel.
    if (!answer || !qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    return closes_box(*answer);
}

}  // namespace

int msgbox(const std::string& text, int buttons, const std::string& title_in, const std::string& details) {
    std::string title = title_in.empty() ? default_title() : title_in;
    std::optional<std::string> a;
    // The answerer sees the details after a blank line, so its log holds the whole message.
    const std::string whole = details.empty() ? text : text + "\r\n\r\n" + details;
    const bool scripted_box = scripted(DialogKind::Message, title, whole, a);
    // A button word or nullopt answers without any window; only a close word goes on to build the
    // real box.
    if (scripted_box && !scripted_close(a)) return a ? button_result(*a, buttons & 7) : vbCancel;

    MessageBox box(buttons);
    box.setWindowTitle(q(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(q(text));
    if (!details.empty()) box.setDetailedText(q(details));
    // Paths and addresses in a message can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Icon numbers sit in bits 4 to 6: 48 gives Warning, while a sum such as 16 + 64 = 80 matches
    // no case and shows no icon.
    switch (buttons & 0x70) {
        case vbCritical: box.setIcon(QMessageBox::Critical); break;
        case vbQuestion: box.setIcon(QMessageBox::Question); break;
        case vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case vbInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    // 6 and 7 name no button set and fall back to OK alone.
    switch (buttons & 7) {
        case vbOKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case vbAbortRetryIgnore: box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore); break;
        case vbYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case vbYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case vbRetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    keep_title_whole(&box);
    int r = 0;
    if (scripted_box) {
        // A scripted "Esc" or "Close" acts on the box; a box that ignores it
        // waits for the next answer.
        std::optional<int> pressed;
        // The loop is entered only with a close word in `a`. A box that ignores it asks the
        // answerer again with the same title and text. For a Yes/No box, answers "Esc" then "Yes"
        // give vbYes; a further close word presses again.
        while (!(pressed = box.press(*scripted_close(a)))) {
            scripted(DialogKind::Message, title, whole, a);
            if (!scripted_close(a)) return a ? button_result(*a, buttons & 7) : vbCancel;
        }
        r = *pressed;
    } else {
        // exec() returns the QMessageBox::StandardButton that was clicked, which the switch below
        // maps.
        r = box.exec();
    }
    switch (r) {
        case QMessageBox::Ok: return vbOK;
        case QMessageBox::Yes: return vbYes;
        case QMessageBox::No: return vbNo;
        case QMessageBox::Abort: return vbAbort;
        case QMessageBox::Retry: return vbRetry;
        case QMessageBox::Ignore: return vbIgnore;
        // Anything that is not a known button, including NoButton, counts as Cancel.
        default: return vbCancel;
    }
}

std::optional<std::string> inputbox(const std::string& prompt, const std::string& title_in,
                                    const std::string& default_text) {
    std::string title = title_in.empty() ? default_title() : title_in;
    std::optional<std::string> a;
    // A scripted answer is returned as it stands; here "Esc" is just typed text.
    if (scripted(DialogKind::Input, title, prompt, a)) return a;
    QInputDialog box;
    box.setWindowTitle(q(title));
    box.setLabelText(q(prompt));
    box.setTextValue(q(default_text));
    keep_title_whole(&box);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue().toStdString();
}

std::string file_filter(std::initializer_list<FilterEntry> entries) {
    // Each part ends in a NUL: {"Maps (*.osm)", "*.osm"} gives "Maps (*.osm)\0*.osm\0", and no
    // entries give "".
    std::string filter;
    for (const FilterEntry& e : entries) {
        filter += e.description;
        filter += '\0';
        filter += e.pattern;
        filter += '\0';
    }
    return filter;
}

std::string file_filter(const std::string& description, const std::string& pattern) {
    return file_filter({{description, pattern}});
}

std::string qt_filter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t i = 0;
    // Splitting on NUL leaves no empty part after the final NUL, so "a\0b\0" gives exactly {"a",
    // "b"}.
    while (i < filter.size()) {
        size_t j = filter.find('\0', i);
        if (j == std::string::npos) j = filter.size();
        parts.push_back(filter.substr(i, j - i));
        i = j + 1;
    }
    std::string out;
    // Parts are read in pairs; a lone description without a pattern is dropped, and so is a pair
    // with both parts empty.
    for (size_t k = 0; k + 1 < parts.size(); k += 2) {
        if (parts[k].empty() && parts[k + 1].empty()) continue;
        // Qt cannot select by the executable bit, so the programs entry offers every file and the
        // proxy filters it.
        std::string pattern = parts[k + 1] == kProgramsPattern ? "*" : parts[k + 1];
        std::replace(pattern.begin(), pattern.end(), ';', ' ');
        std::string desc = parts[k];
        // Qt takes the patterns from the last parentheses of an entry.
        size_t paren = desc.rfind('(');
        // The description's own parentheses are cut so they are not doubled: "Maps
        // (*.osm)\0*.osm;*.pbf\0" becomes "Maps (*.osm *.pbf)".
        if (paren != std::string::npos) desc = desc.substr(0, paren);
        while (!desc.empty() && desc.back() == ' ') desc.pop_back();
        if (!out.empty()) out += ";;";
        out += desc + " (" + pattern + ")";
    }
    return out;
}

static std::string join_dir(const std::string& dir, const std::string& name) {
    // An empty side yields the other unchanged; a slash is added only where the folder lacks one.
    if (dir.empty()) return name;
    if (name.empty()) return dir;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

namespace {

// Shows folders and the files the user may run, or everything when off.
class ProgramsOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void set_on(bool on) {
        // Refiltering only on a change spares the file list a needless rebuild.
        if (on == on_) return;
        on_ = on;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!on_) return true;
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // With any other source model every row is shown.
        if (!files) return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || (info.isFile() && info.isExecutable());
    }

private:
    bool on_ = false;
};

}  // namespace

std::unique_ptr<QFileDialog> open_dialog(QWidget* owner, const std::string& title, const std::string& start,
                                         const std::string& filter) {
    // The filter here is Windows-style; Qt's names come from qt_filter so that their order matches
    // the `programs` flags.
    auto dlg = std::make_unique<QFileDialog>(owner, q(title), q(start));
    dlg->setFileMode(QFileDialog::ExistingFile);
    const QStringList names = q(qt_filter(filter)).split(";;");
    if (filter.find(kProgramsPattern) == std::string::npos) {
        dlg->setNameFilters(names);
        return dlg;
    }
    // Qt's own dialog, which can list the folders and executable files alone.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    // Which entries, in the order of `names`, offer the programs.
    std::vector<bool> programs;
    // Counts entries with the same skip rule as qt_filter (both parts empty) so that flag i
    // belongs to name i: "Programs\0<programs>\0All Files\0*\0" gives {true, false}.
    for (size_t i = 0; i < filter.size();) {
        size_t d = filter.find('\0', i);
        if (d == std::string::npos) break;
        size_t e = filter.find('\0', d + 1);
        if (e == std::string::npos) e = filter.size();
        if (d > i || e > d + 1) programs.push_back(filter.compare(d + 1, e - d - 1, kProgramsPattern) == 0);
        i = e + 1;
    }
    // The dialog is the parent and frees the proxy with itself.
    auto* only = new ProgramsOnly(dlg.get());
    dlg->setProxyModel(only);
    auto choose = [only, names, programs](const QString& selected) {
        // The chosen filter is found by its text; an unknown text turns the filtering off.
        const qsizetype i = names.indexOf(selected);
        only->set_on(i >= 0 && static_cast<size_t>(i) < programs.size() && programs[static_cast<size_t>(i)]);
    };
    QObject::connect(dlg.get(), &QFileDialog::filterSelected, only, choose);
    dlg->setNameFilters(names);
    // filterSelected follows the user's changes; the first entry, chosen at the start, is applied
    // here.
    if (!names.isEmpty()) choose(names.front());
    return dlg;
}

std::string open_file_dialog(QWidget* owner, const std::string& title, const std::string& start_dir,
                             const std::string& start_name, const std::string& filter) {
    std::optional<std::string> a;
    // The answerer is shown the starting path; its nullopt, like a cancelled dialog, gives "".
    if (scripted(DialogKind::OpenFile, title, join_dir(start_dir, start_name), a, &filter)) return a.value_or("");
    // A start name with '*' is a pattern, not a file, so only the folder is offered.
    const std::string start = join_dir(start_dir, start_name.find('*') == std::string::npos ? start_name : "");
    if (filter.find(kProgramsPattern) == std::string::npos)
        return QFileDialog::getOpenFileName(owner, q(title), q(start), q(qt_filter(filter))).toStdString();
    const std::unique_ptr<QFileDialog> dlg = open_dialog(owner, title, start, filter);
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return {};
    return dlg->selectedFiles().front().toStdString();
}

std::string save_file_dialog(QWidget* owner, const std::string& title, const std::string& start_dir,
                             const std::string& start_name, const std::string& filter, const SaveTarget& target) {
    std::optional<std::string> a;
    std::string path;
    if (scripted(DialogKind::SaveFile, title, join_dir(start_dir, start_name), a, &filter)) {
        path = a.value_or("");
    } else {
        // Qt's own question would ask about the name before its extension is
        // added; the question below asks about the file that is written.
        path = QFileDialog::getSaveFileName(owner, q(title),
                                            q(join_dir(start_dir, start_name.find('*') == std::string::npos ? start_name : "")),
                                            q(qt_filter(filter)), nullptr, QFileDialog::DontConfirmOverwrite)
                   .toStdString();
    }
    // Blanks at both ends are cut before anything is checked, so an all-blank answer counts as
    // cancel.
    path = str::trim(path);
    if (path.empty()) return {};
    if (!target.ext.empty()) {
        const std::string name = str::lower(path), ext = str::lower(target.ext);
        // With ext ".osm", "map.osm.bak" stays as it is when `anywhere` is set, and becomes
        // "map.osm.bak.osm" otherwise.
        if (target.anywhere ? !str::contains(name, ext) : !str::ends_with(name, ext)) path += target.ext;
    }
    // A new file needs no question.
    if (!is_file(path)) return path;
    // The writers replace the file that answers to the name in any case.
    const std::string existing = resolve(path);
    const std::string question =
        target.question ? target.question(existing) : "File exists:" + existing + "\r\n\r\nOverwrite?";
    // Only Yes confirms; with vbYesNoCancel, Cancel also gives "". The question box is itself
    // scripted, so a scripted run answers it with its next answer.
    return msgbox(question, target.buttons) == vbYes ? existing : std::string();
}

std::vector<std::string> open_files_dialog(QWidget* owner, const std::string& title, const std::string& start_dir,
                                           const std::string& filter) {
    std::optional<std::string> a;
    std::vector<std::string> out;
    if (scripted(DialogKind::OpenFiles, title, start_dir, a, &filter)) {
        if (!a || a->empty()) return out;
        size_t i = 0;
        // Empty pieces are skipped: "a\t\tb\t" gives {"a", "b"}. The loop ends when i passes the
        // end.
        while (i <= a->size()) {
            size_t j = a->find('\t', i);
            if (j == std::string::npos) j = a->size();
            if (j > i) out.push_back(a->substr(i, j - i));
            i = j + 1;
        }
        return out;
    }
    for (const QString& f : QFileDialog::getOpenFileNames(owner, q(title), q(start_dir), q(qt_filter(filter))))
        out.push_back(f.toStdString());
    return out;
}

std::string folder_dialog(QWidget* owner, const std::string& title, const std::string& start_dir) {
    std::optional<std::string> a;
    // A scripted nullopt, like a cancelled dialog, gives "".
    if (scripted(DialogKind::Folder, title, start_dir, a)) return a.value_or("");
    return QFileDialog::getExistingDirectory(owner, q(title), q(start_dir)).toStdString();
}

namespace {

// One scripted act on a form; false when the answer names nothing there.
bool act(QWidget* form, const std::string& answer) {
    // Split at the first '=' only, so a value may itself hold '='; "Name=" sets an empty value.
    const size_t eq = answer.find('=');
    const QString name = q(eq == std::string::npos ? answer : answer.substr(0, eq));
    const QString value = eq == std::string::npos ? QString() : q(answer.substr(eq + 1));
    QWidget* w = form->findChild<QWidget*>(name);
    if (eq != std::string::npos) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(value);
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            // "2" sets the third state and "1" ticks; every other value unticks.
            if (value == "2")
                c->setCheckState(Qt::PartiallyChecked);
            else
                c->setCheckState(value == "1" ? Qt::Checked : Qt::Unchecked);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // An editable combo takes any text; a fixed one changes only when an item carries that
            // text.
            if (c->isEditable())
                c->setEditText(value);
            else
                c->setCurrentText(value);
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            r->setChecked(value == "1");
        } else {
            return false;
        }
        return true;
    }
    // Without '=' and with no control of that object name, a visible button's caption is tried,
    // the first match winning.
    if (!w) {
        // A button's caption: the first button of that caption the user could click.
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == name) {
                w = b;
                break;
            }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
        return true;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // A press and release at (1, 1) reach the label's own mouse handlers as a click would.
        const QPointF at(1, 1);
        QMouseEvent press(QEvent::MouseButtonPress, at, l->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, l->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // The press may delete the label, such as a handler that closes the form; the release is
        // sent only if it still exists.
        QPointer<QLabel> alive(l);
        QCoreApplication::sendEvent(l, &press);
        if (alive) QCoreApplication::sendEvent(l, &release);
        return true;
    }
    return false;
}

}  // namespace

bool drive_form(QWidget* form, const std::string& title, const std::function<void()>& cancel,
                const std::function<std::string()>& describe) {
    auto a = answerer();
    if (!a || !form) return false;
    // Guards against the form being deleted by one of the acts.
    QPointer<QWidget> f(form);
    f->show();
    while (f && f->isVisible()) {
        // The description is taken afresh before each ask, so the log shows the form's state at
        // that moment.
        const std::string what = describe ? describe() : f->objectName().toStdString();
        std::optional<std::string> answer = a->answer(DialogKind::Form, title, what);
        if (!answer) {
            if (cancel) cancel();
            break;
        }
        // An answer that names nothing is used up without any effect.
        act(f, *answer);
        // Lets the effects an act leaves queued, such as hiding the form, happen before the loop
        // checks it again.
        QCoreApplication::processEvents();
    }
    // Hides a form that `cancel` left open; true is returned also when the form was cancelled.
    if (f && f->isVisible()) f->hide();
    return true;
}

void set_default_title(const std::string& title) { title_store() = title; }

}  // namespace platform
