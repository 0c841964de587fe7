/*
 * Keeps a process-wide list of windows under integer handles. The program's own top-level widgets
 * are noted by an application-wide event filter and by scanning the top-level widgets. Consoles
 * and started programs are registered with add and described through the callbacks in their Entry.
 * Every query calls refresh first, which drops dead records and notes new windows, and then reads
 * the records. Handles come from a counter that only grows, so list order follows creation.
 */
#include "platform/windows.h"
#include "platform/strutil.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace platform::windows {

namespace {

// A record describes either one of the program's own widgets or, when registered is set, an entry
// whose callbacks answer for it.
struct Record {
    Handle handle = 0;
    QPointer<QWidget> widget;  // one of the program's own windows
    bool registered = false;   // a console or started program (entry below)
    Entry entry;
};

struct Registry {
    std::vector<Record> records;  // in creation order: handles only grow
    // Handles start at 1, so 0 can mean "no window"; lookup rejects any handle of 0 or less.
    Handle next = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

bool listable(QWidget* w) {
    // A window with the kNotListed property set true is never listed, nor are popups, tooltips or
    // the desktop.
    if (!w || !w->isWindow() || w->property(kNotListed).toBool()) return false;
    switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::Desktop:
            return false;
        default:
            return true;
    }
}

bool known_widget(QWidget* w) {
    for (const Record& r : registry().records)
        if (r.widget == w || (r.registered && r.entry.widget == w)) return true;
    return false;
}

void track(QWidget* w) {
    if (!listable(w) || known_widget(w)) return;
    Record r;
    r.handle = registry().next++;
    r.widget = w;
    registry().records.push_back(r);
}

// Notes windows as they come into being, so that handles follow creation order.
class Tracker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
            case QEvent::Create:  // sent while the widget is being constructed
            case QEvent::PolishRequest:
            case QEvent::Show:
            case QEvent::WinIdChange:
                // One widget can raise several of these events. track ignores known and unlistable
                // widgets, so the widget is noted once. Returning false lets every event go on.
                if (obj->isWidgetType()) track(static_cast<QWidget*>(obj));
                break;
            default:
                break;
        }
        return false;
    }
};

void install_tracker() {
    // Remembers the application the filter was put on. Repeat calls, from startup and from every
    // refresh, then install nothing, while a new application instance gets its own filter.
    static QPointer<QCoreApplication> installed_on;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed_on == app) return;
    installed_on = app;
    app->installEventFilter(new Tracker(app));  // goes with the application
}
// Runs install_tracker as soon as the application object is constructed.
Q_COREAPP_STARTUP_FUNCTION(install_tracker)

// Drops what is gone and notes windows the tracker has not seen yet.
void refresh() {
    install_tracker();
    auto& recs = registry().records;
    recs.erase(std::remove_if(recs.begin(), recs.end(),
                              [](const Record& r) {
                                  // A registered entry is dropped only when its alive callback
                                  // exists and returns false; otherwise it stays until remove. Own
                                  // windows are dropped once deleted or no longer listable.
                                  if (r.registered) return r.entry.alive && !r.entry.alive();
                                  return !listable(r.widget.data());
                              }),
               recs.end());
    // Top-level widgets are scanned only when the application is a QApplication.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* w : QApplication::topLevelWidgets()) track(w);
}

// The pointer returned points into the records vector and is valid only until the next refresh,
// add or remove.
const Record* lookup(Handle h) {
    if (h <= 0) return nullptr;
    refresh();
    for (const Record& r : registry().records)
        if (r.handle == h) return &r;
    return nullptr;
}

Info info_of(const Record& r) {
    Info i;
    i.handle = r.handle;
    if (r.registered) {
        i.kind = r.entry.kind;
        // A missing callback gives an empty title or "not visible".
        i.title = r.entry.title ? r.entry.title() : std::string();
        i.visible = r.entry.visible ? r.entry.visible() : false;
    } else {
        i.kind = Kind::Window;
        QString t = r.widget->windowTitle();
        // Qt's modified-marker placeholder is removed, so titles read and compare as shown.
        t.remove(QStringLiteral("[*]"));
        i.title = t.toStdString();
        i.visible = r.widget->isVisible();
    }
    return i;
}

}  // namespace

std::vector<Info> list() {
    refresh();
    std::vector<Info> out;
    for (const Record& r : registry().records) out.push_back(info_of(r));
    return out;
}

void enumerate(const std::function<long(Handle, long)>& callback, long param) {
    // A snapshot: the callback may pump messages and windows may come and go.
    for (const Info& i : list()) {
        // Skips windows that went away after the snapshot was taken. A callback returning 0 stops
        // the walk.
        if (!exists(i.handle)) continue;
        if (callback(i.handle, param) == 0) break;
    }
}

Handle find(const std::string& title) {
    for (const Info& i : list())
        if (str::iequals(i.title, title)) return i.handle;
    return 0;
}

std::string title(Handle handle) {
    const Record* r = lookup(handle);
    return r ? info_of(*r).title : std::string();
}

int title_length(Handle handle) { return static_cast<int>(title(handle).size()); }

bool exists(Handle handle) { return lookup(handle) != nullptr; }

bool visible(Handle handle) {
    const Record* r = lookup(handle);
    return r && info_of(*r).visible;
}

bool post_quit(Handle handle) {
    const Record* r = lookup(handle);
    if (!r) return false;
    if (r->registered) {
        if (r->entry.quit) {
            // Posted, as a window message is: it takes effect when messages are pumped.
            std::function<void()> quit = r->entry.quit;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [quit] { quit(); }, Qt::QueuedConnection);
        }
        // Reports success for any live registered handle, even one without a quit callback.
        return true;
    }
    QMetaObject::invokeMethod(r->widget.data(), "close", Qt::QueuedConnection);
    return true;
}

Handle handle_of(QWidget* window) {
    if (!window) return 0;
    refresh();
    // Gives a listable window a handle even when the tracker has not seen it yet. Unlistable
    // windows yield 0.
    track(window);
    for (const Record& r : registry().records)
        if (r.widget == window || (r.registered && r.entry.widget == window)) return r.handle;
    return 0;
}

Handle add(Entry entry) {
    refresh();
    Record r;
    r.handle = registry().next++;
    r.registered = true;
    // A widget the tracker noted before it was registered is listed once, here.
    if (entry.widget) {
        auto& recs = registry().records;
        recs.erase(std::remove_if(recs.begin(), recs.end(), [&](const Record& x) { return x.widget == entry.widget; }),
                   recs.end());
    }
    r.entry = std::move(entry);
    registry().records.push_back(std::move(r));
    return registry().records.back().handle;
}

// Does not refresh first; an unknown handle changes nothing.
void remove(Handle handle) {
    auto& recs = registry().records;
    recs.erase(std::remove_if(recs.begin(), recs.end(), [&](const Record& r) { return r.handle == handle; }),
               recs.end());
}

namespace {
// Held weakly, so main_window returns null once that window is deleted.
QPointer<QWidget> main_window_;
}

QWidget* main_window() { return main_window_; }
void set_main_window(QWidget* window) { main_window_ = window; }

}  // namespace platform::windows
