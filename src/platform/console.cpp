#include "platform/console.h"

#include "platform/batch.h"
#include "platform/fileio.h"
#include "platform/paths.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>
#include <map>
#include <utility>
#include <vector>

namespace platform::console {

namespace {

std::map<windows::Handle, Window*>& open_consoles() {
    static std::map<windows::Handle, Window*> m;
    return m;
}

bool& keyboard_flag() {
    static bool on = env("CARTOLOOM_TESTING").empty() && env("CARTOLOOM_ANSWERS").empty();
    return on;
}

}  // namespace

bool keyboard() { return keyboard_flag(); }
void set_keyboard(bool on) { keyboard_flag() = on; }

const std::string& comspec() {
    static const std::string value = "cmd.exe";
    return value;
}

Window::Window(const std::string& script, const std::string& dir, int show_flag, const std::string& name)
    : title_(comspec()), name_(name) {
    show_title();
    // Listed through its entry below, also after the batch has ended.
    setProperty(windows::kNotListed, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setMaximumBlockCount(20000);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setStyleSheet("QPlainTextEdit { background: black; color: #c0c0c0; }");
    layout->addWidget(view_);
    setFocusPolicy(Qt::StrongFocus);
    const QFontMetrics fm(view_->font());
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 82, fm.lineSpacing() * 26);

    run_ = new batch::Run(script, dir, this);
    run_->set_interactive(keyboard());
    connect(run_, &batch::Run::output, this, &Window::append);
    connect(run_, &batch::Run::titleChanged, this, [this](const QString& t) {
        title_ = t.toStdString();
        show_title();
    });
    connect(run_, &batch::Run::done, this, &Window::batch_done, Qt::QueuedConnection);

    windows::Entry e;
    e.kind = windows::Kind::Console;
    e.title = [this] { return title_; };
    e.visible = [this] { return isVisible(); };
    e.quit = [w = QPointer<Window>(this)] {
        if (w) w->close();
    };
    e.widget = this;
    handle_ = windows::add(e);
    open_consoles()[handle_] = this;

    if (show_flag != 0) over_modal_window();
    switch (show_flag) {
        case 0: break;
        case 2:
        case 6:
        case 7: showMinimized(); break;
        case 3: showMaximized(); break;
        default:
            show();
            raise();
            activateWindow();
            break;
    }
    run_->start();
}

void Window::over_modal_window() {
    // A console started from a modal window (a tool window's run) belongs to
    // that window: the modality holds every other window but not this one, so
    // what runs in it can be answered, and it stays in front of the window.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->windowHandle()) return;
    create();
    if (QWindow* own = windowHandle()) own->setTransientParent(modal->windowHandle());
}

Window::~Window() {
    open_consoles().erase(handle_);
    windows::remove(handle_);
}

QString Window::text() const { return view_->toPlainText(); }

void Window::show_title() {
    // The searches go by the COMSPEC title; the user sees what runs.
    const std::string shown =
        title_ == comspec() ? "Cartoloom console" + (name_.empty() ? std::string() : " - " + name_) : title_;
    setWindowTitle(QString::fromStdString(shown));
}

void Window::append(const QByteArray& bytes) {
    QByteArray b = bytes;
    b.replace("\r", "");
    QString s = decoder_.decode(b);
    if (s.isEmpty()) return;
    view_->moveCursor(QTextCursor::End);
    view_->insertPlainText(s);
    view_->moveCursor(QTextCursor::End);
}

void Window::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return;  // a modifier alone is no key press for PAUSE
        default:
            break;
    }
    if (run_->paused()) {
        run_->key();
        return;
    }
    if (!run_->program_running()) return;
    // Typed input goes to the program that runs, as in a console.
    QByteArray bytes = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) ? QByteArray("\n")
                                                                                            : event->text().toUtf8();
    if (bytes.isEmpty()) return;
    append(bytes);
    run_->input(bytes);
}

void Window::closeEvent(QCloseEvent* event) {
    // Closing a console ends what runs in it.
    run_->stop();
    event->accept();
}

namespace {
// The text of the last consoles that ended, oldest first.
std::vector<std::pair<windows::Handle, std::string>>& ended_output() {
    static std::vector<std::pair<windows::Handle, std::string>> kept;
    return kept;
}
}  // namespace

void Window::batch_done() {
    auto& kept = ended_output();
    kept.emplace_back(handle_, text().toStdString());
    if (kept.size() > 8) kept.erase(kept.begin());
    open_consoles().erase(handle_);
    windows::remove(handle_);
    hide();
    deleteLater();
    emit events().ended(handle_);
}

std::string output(windows::Handle handle) {
    if (Window* w = window_of(handle)) return w->text().toStdString();
    for (const auto& [h, text] : ended_output())
        if (h == handle) return text;
    return {};
}

Events& events() {
    // Never destroyed: consoles may end while the program shuts down.
    static Events* e = new Events;
    return *e;
}

namespace {
windows::Handle& newest() {
    static windows::Handle h = 0;
    return h;
}
}  // namespace

windows::Handle start(const std::string& batch_file, const std::string& dir, int show) {
    std::string text;
    if (!read_file(batch_file, text)) return 0;
    auto* w = new Window(text, dir, show, file_part(batch_file));
    newest() = w->handle();
    return w->handle();
}

windows::Handle last_started() { return newest(); }

Window* window_of(windows::Handle handle) {
    auto it = open_consoles().find(handle);
    return it == open_consoles().end() ? nullptr : it->second;
}

}  // namespace platform::console
