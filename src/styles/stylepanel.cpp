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

#include "mainwindow/f1.h"
#include "shared/globals.h"

namespace styles {

namespace {

// The index of a control-array element from its object name "Name(i)", or -1.
int element_index(const QObject* o, const QString& name) {
    if (!o) return -1;
    const QString n = o->objectName();
    if (!n.startsWith(name + "(") || !n.endsWith(")")) return -1;
    bool ok = false;
    int i = n.mid(name.size() + 1, n.size() - name.size() - 2).toInt(&ok);
    return ok ? i : -1;
}

}  // namespace

StylePanel::StylePanel(f1& w) : w(w) {}

void StylePanel::wire() {
    const int move = QEvent::MouseMove, press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;
    for (auto& [k, p] : w.picture4) {
        const int index = k;
        w.on_mouse(p, press, [this, index](QMouseEvent*) { picture4_MouseDown(index); });
        w.on_mouse(p, release, [this, index](QMouseEvent*) { picture4_MouseUp(index); });
    }
    for (auto& [k, l] : w.List1) {
        const int index = k;
        // Twips, as the design's list events give them. The pointer always passes
        // over the point where it is released, so the hover runs first there.
        auto hover = [this, index](QMouseEvent* e) {
            List1_MouseMove(index, e->position().x() * 15, e->position().y() * 15);
        };
        w.on_mouse(l->viewport(), move, hover, false);
        w.on_mouse(
            l->viewport(), release,
            [this, index, hover](QMouseEvent* e) {
                hover(e);
                List1_MouseUp(index);
            },
            false);
    }
    // A press on a step panel itself marks the pop-up closed; its timer hides it.
    for (auto& [k, f] : w.Frame7) {
        QFrame* panel = f;
        w.on_mouse(panel, press, [this, panel](QMouseEvent* e) {
            if (panel->childAt(e->position().toPoint()) == nullptr) w.popup_open = 0;
        }, false);
    }
    watch_style_file(0);
    close_popup_on_esc();
    for (auto& [k, img] : w.Image3) {
        const int index = k;
        QLabel* icon = img;
        w.on_mouse(icon, release, [this, index, icon](QMouseEvent* e) {
            if (icon->rect().contains(e->position().toPoint())) Image3_MouseUp(index);
        });
    }
    w.on_mouse(w.Command19, move, [this](QMouseEvent*) { Command19_MouseMove(); }, false);
    QObject::connect(w.Command19, &QPushButton::clicked, &w, [this] { Command19_Click(); });
    QObject::connect(w.Timer1, &QTimer::timeout, &w, [this] { Timer1_Timer(); });
    QObject::connect(w.tmstyl_updat, &QTimer::timeout, &w, [this] { tmstyl_updat_Timer(); });
    QObject::connect(w.mtypdelremov, &QAction::triggered, &w, [this] { mtypdelremov_Click(); });
    QObject::connect(w.timback, &QTimer::timeout, &w, [this] { timback_Timer(); });
}

void StylePanel::watch_style_file(int index) {
    QLabel* label = w.Label18[index];
    if (!label) return;
    // Polished first, so that the window's hover outline takes the label on
    // before this click handler does.
    label->ensurePolished();
    w.on_mouse(label, QEvent::MouseButtonRelease, [this, label](QMouseEvent* e) {
        if (!label->rect().contains(e->position().toPoint())) return;
        for (auto& [k, l] : w.Label18)
            if (l == label) return Label18_Click(k);
    });
}

void StylePanel::watch_style_label(QWidget* label) {
    if (!label || element_index(label, "Label18") < 0 || label->property("cl_hover_watched").toBool()) return;
    label->setProperty("cl_hover_watched", true);
    w.on_mouse(label, QEvent::MouseMove, [this, label](QMouseEvent*) { f1::outline(w.outlinebtn[3], label, 30); });
}

std::string StylePanel::style_name() const {
    return w.Text4[0] ? w.Text4[0]->text().toStdString() : std::string();
}

std::string StylePanel::style_folder() const { return g::styles_dir + "/" + style_name(); }

int StylePanel::open_popup() const { return w.popup_open; }

void StylePanel::clear_popup() { w.popup_open = 0; }

}  // namespace styles
