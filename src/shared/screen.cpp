/*
 * Wraps the platform dialogs and Qt screen calls that every window uses: the wait cursor, open,
 * save and folder dialogs, tab stops in list boxes, centring, the highlight frame and two warning
 * boxes. The cursor helpers do nothing unless the application object is a QGuiApplication.
 * add_files_dialog feeds the chosen files into the owner's "List3" list and screens multi-file
 * choices through needs_split. set_list_tabs keeps one TabStopDelegate per list and replaces its
 * stops on each call.
 */
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

namespace Module1 {

void busy_cursor() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // Pushes the wait cursor only when no override cursor is on, whatever its shape, so repeated
    // calls stack at most one.
    if (!QGuiApplication::overrideCursor()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void normal_cursor() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

std::string file_dialog(int save_mode, QWidget* owner, const std::string& start_folder, const std::string& start_name,
                        const std::string& filter, const platform::SaveTarget& target) {
    // Any nonzero save_mode picks the save dialog, and `target` is used only there; the chosen
    // path comes back with its surrounding blanks trimmed.
    std::string r = save_mode ? platform::save_file_dialog(owner, "Save File", start_folder, start_name, filter, target)
                              : platform::open_file_dialog(owner, "Open File", start_folder, start_name, filter);
    return trim(r);
}

void add_files_dialog(QWidget* owner, const std::string& filter) {
    std::vector<std::string> files = platform::open_files_dialog(owner, "", "", filter);
    if (files.empty()) return;
    // Without an owner or a "List3" child, the files are dropped, but the rejection box below
    // still appears.
    QListWidget* list = owner ? owner->findChild<QListWidget*>("List3") : nullptr;
    auto add = [&](const std::string& p) {
        if (list) list->addItem(QString::fromStdString(p));
    };
    // A single chosen file goes in without the needs_split check. With two or more, each file that
    // needs_split accepts is listed after message 209 instead of being added.
    if (files.size() == 1) {
        add(files[0]);
        return;
    }
    std::string rejected;
    for (const std::string& p : files) {
        if (needs_split(p))
            rejected += p + g::crlf;
        else
            add(p);
    }
    if (!rejected.empty()) platform::msgbox(msg(209) + g::crlf + rejected);
}

std::string browse_folder(QWidget* owner, const std::string& title, const std::string& start_folder) {
    return platform::without_slash(platform::folder_dialog(owner, title, start_folder));
}

void set_list_tabs(QListWidget* list, const std::vector<double>& positions) {
    if (!list) return;
    // Dialog template units: a quarter of the average character width.
    double unit = list->fontMetrics().averageCharWidth() / 4.0;
    std::vector<int> stops;
    // Rounded to whole pixels: position 16 with an average character width of 7 gives 16 × 1.75 +
    // 0.5, which truncates to 28.
    for (double p : positions) stops.push_back(static_cast<int>(p * unit + 0.5));
    // Reuses the list's delegate when it is already a TabStopDelegate, so repeated calls change
    // the stops without stacking delegates.
    auto* d = qobject_cast<platform::TabStopDelegate*>(list->itemDelegate());
    if (!d) {
        d = new platform::TabStopDelegate(list);
        list->setItemDelegate(d);
    }
    d->setStops(stops);
    list->viewport()->update();
}

void centre_form(QWidget* window) {
    if (!window) return;
    QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    QRect g = s->geometry();
    QRect f = window->frameGeometry();
    // Centres on the screen's full geometry, not its work area: on a 1920-wide screen an 800-wide
    // frame lands at left 560.
    window->move(g.left() + (g.width() - f.width()) / 2, g.top() + (g.height() - f.height()) / 2);
}

void highlight_control(QWidget* control) {
    if (!control) return;
    QWidget* top = control->window();
    auto* frame = top ? top->findChild<platform::Shape*>("blue") : nullptr;
    if (!frame) return;
    QPoint pos = control->mapTo(frame->parentWidget(), QPoint(0, 0));
    const int out = platform::twips(30);
    // The frame stands 30 twips outside the control on every side, so it grows by twice that in
    // each direction.
    frame->setGeometry(pos.x() - out, pos.y() - out, control->width() + 2 * out, control->height() + 2 * out);
    frame->setBorderColor(RGB(210, 210, 210));
    frame->raise();
}

void warn_default_dir(const std::string& name) {
    platform::msgbox(g::lang_words[7] + " " + name + " " + msg(44) + g::crlf + "Defaulting to: " + g::temp_dir);
}

void no_association_msg(const std::string& file_type) {
    platform::msgbox(msg(203) + " '" + file_type + "' files.");
}

}  // namespace Module1
