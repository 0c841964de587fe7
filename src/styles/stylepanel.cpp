// Connects the style and TYP handlers to the main window's controls.
#include "styles/stylepanel.h"

#include <QAction>
#include <QFrame>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"

namespace styles {

namespace {

// The index of a control-array element from its object name "Name(i)", or -1.
int element_index(const QObject* o, const QString& name) {
    if (!o) return -1;
    const QString n = o->objectName();
    if (!n.startsWith(name + "(") || !n.endsWith(")")) return -1;
    bool ok = false;
    // For "Label18(12)", mid(8, 11 - 7 - 2) takes "12"; a name without digits between the brackets
    // fails toInt and gives -1.
    int i = n.mid(name.size() + 1, n.size() - name.size() - 2).toInt(&ok);
    return ok ? i : -1;
}

}  // namespace

StylePanel::StylePanel(Wiring wiring) : w(wiring) {}

// Each lambda captures its array key by value, so every handler keeps the index it was created
// for.
void StylePanel::wire() {
    const int move = QEvent::MouseMove, press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;
    for (auto& [k, p] : w.picture4) {
        const int index = k;
        platform::on_mouse(p, press, [this, index](QMouseEvent*) { picture4_MouseDown(index); });
        platform::on_mouse(p, release, [this, index](QMouseEvent*) { picture4_MouseUp(index); });
    }
    for (auto& [k, l] : w.List1) {
        const int index = k;
        // Twips, as the list events give them. The pointer always passes
        // over the point where it is released, so the hover runs first there.
        auto hover = [this, index](QMouseEvent* e) {
            // Multiplying pixels by 15 gives twips, which ItemUnderMouse divides by 15 again.
            List1_MouseMove(index, e->position().x() * 15, e->position().y() * 15);
        };
        platform::on_mouse(l->viewport(), move, hover, false);
        platform::on_mouse(
            l->viewport(), release,
            [this, index, hover](QMouseEvent* e) {
                // List1_MouseUp acts on the selected row, so without this a release with no
                // earlier move could pick a stale row or none.
                hover(e);
                List1_MouseUp(index);
            },
            false);
    }
    // A press on a step panel itself marks the pop-up closed; its timer hides it.
    for (auto& [k, f] : w.Frame7) {
        QFrame* panel = f;
        platform::on_mouse(panel, press, [this, panel](QMouseEvent* e) {
            // Only a press on the panel's own background, not on a child control, clears
            // popup_open; Timer1 then hides the pop-up at its next tick.
            if (panel->childAt(e->position().toPoint()) == nullptr) popup_open = 0;
        }, false);
    }
    watch_style_file(0);
    close_popup_on_esc();
    for (auto& [k, img] : w.Image3) {
        const int index = k;
        QLabel* icon = img;
        platform::on_mouse(icon, release, [this, index, icon](QMouseEvent* e) {
            // A release outside the icon after a press that began on it is ignored.
            if (icon->rect().contains(e->position().toPoint())) Image3_MouseUp(index);
        });
    }
    platform::on_mouse(w.Command19, move, [this](QMouseEvent*) { Command19_MouseMove(); }, false);
    // Each connection uses the main widget as its context, so the handlers are dropped when that
    // widget is destroyed.
    QObject::connect(w.Command19, &QPushButton::clicked, w.main.widget(), [this] { Command19_Click(); });
    QObject::connect(w.Timer1, &QTimer::timeout, w.main.widget(), [this] { Timer1_Timer(); });
    QObject::connect(w.tmstyl_updat, &QTimer::timeout, w.main.widget(), [this] { tmstyl_updat_Timer(); });
    QObject::connect(w.mtypdelremov, &QAction::triggered, w.main.widget(), [this] { mtypdelremov_Click(); });
    QObject::connect(w.timback, &QTimer::timeout, w.main.widget(), [this] { timback_Timer(); });
}

// wire hooks label 0, and getstyle_names hooks later labels as it creates them.
void StylePanel::watch_style_file(int index) {
    QLabel* label = w.Label18[index];
    if (!label) return;
    // Polished first, so that the window's hover outline takes the label on
    // before this click handler does.
    label->ensurePolished();
    platform::on_mouse(label, QEvent::MouseButtonRelease, [this, label](QMouseEvent* e) {
        if (!label->rect().contains(e->position().toPoint())) return;
        // The index is looked up at release time, not captured, because getstyle_names deletes the
        // labels and creates them again.
        for (auto& [k, l] : w.Label18)
            if (l == label) return Label18_Click(k);
    });
}

void StylePanel::watch_style_label(QWidget* label) {
    // The property marks a label that is already watched, so repeated calls add no second handler;
    // widgets not named Label18(i) are ignored.
    if (!label || element_index(label, "Label18") < 0 || label->property("cl_hover_watched").toBool()) return;
    label->setProperty("cl_hover_watched", true);
    platform::on_mouse(label, QEvent::MouseMove,
                       [this, label](QMouseEvent*) { platform::outline(w.outlinebtn[3], label, 30); });
}

std::string StylePanel::style_name() const {
    return w.Text4[0] ? w.Text4[0]->text().toStdString() : std::string();
}

// A blank style name yields the styles folder followed by a trailing slash.
std::string StylePanel::style_folder() const { return g::styles_dir + "/" + style_name(); }

void StylePanel::set_style(const std::string& name) {
    if (w.Text4[0]) w.Text4[0]->setText(QString::fromStdString(name));
}

std::vector<std::string> StylePanel::listed_styles() const {
    std::vector<std::string> names;
    if (QListWidget* styles = w.List1[0])
        for (int i = 0; i < styles->count(); ++i) names.push_back(styles->item(i)->text().toStdString());
    return names;
}

std::vector<std::string> StylePanel::style_files() const {
    std::vector<std::string> names;
    // Walks indexes 0 to style_file_count inclusive, skipping any label that is missing.
    for (int i = 0; i <= g::style_file_count; ++i)
        if (QLabel* l = w.Label18[i]) names.push_back(l->text().toStdString());
    return names;
}

int StylePanel::open_popup() const { return popup_open; }

void StylePanel::clear_popup() { popup_open = 0; }

}  // namespace styles
