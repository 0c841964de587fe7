// Connects the style and TYP handlers to the main window's controls. Labels and
// list boxes give no MouseDown/MouseUp/MouseMove signals, so one event filter
// turns their mouse events into the handlers' calls.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "mainwindow/f1.h"

namespace {

template <class T>
int index_of(const platform::ControlArray<T>& array, const QObject* o) {
    for (auto& [k, w] : array)
        if (w == o) return k;
    return -1;
}

class StyleEvents : public QObject {
public:
    explicit StyleEvents(f1* w) : QObject(w), w_(w) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove) return false;
        const QPointF pos = static_cast<QMouseEvent*>(e)->position();
        int k;
        if ((k = index_of(w_->picture4, o)) >= 0) {
            if (t == QEvent::MouseButtonPress) w_->picture4_MouseDown(k);
            if (t == QEvent::MouseButtonRelease) w_->picture4_MouseUp(k);
        } else if ((k = list_index(o)) >= 0) {
            // Twips, as the design's list events give them. The pointer always
            // passes over the point where it is released, so the hover runs first.
            if (t == QEvent::MouseMove || t == QEvent::MouseButtonRelease)
                w_->List1_MouseMove(k, pos.x() * 15, pos.y() * 15);
            if (t == QEvent::MouseButtonRelease) w_->List1_MouseUp(k);
        } else if (t == QEvent::MouseButtonRelease && inside(o, pos)) {
            if ((k = index_of(w_->Label18, o)) >= 0) w_->Label18_Click(k);
            else if ((k = index_of(w_->Image3, o)) >= 0) w_->Image3_MouseUp(k);
        } else if (t == QEvent::MouseMove && o == w_->Command19) {
            w_->Command19_MouseMove();
        }
        return false;
    }

private:
    int list_index(const QObject* o) const {
        for (auto& [k, l] : w_->List1)
            if (l->viewport() == o) return k;
        return -1;
    }
    static bool inside(QObject* o, QPointF pos) {
        auto* w = qobject_cast<QWidget*>(o);
        return w && w->rect().contains(pos.toPoint());
    }
    f1* w_;
};

}  // namespace

void f1::wire_styles() {
    styles_events = new StyleEvents(this);
    for (auto& [k, p] : picture4) p->installEventFilter(styles_events);
    for (auto& [k, l] : List1) {
        l->viewport()->setMouseTracking(true);
        l->viewport()->installEventFilter(styles_events);
    }
    for (auto& [k, l] : Label18) l->installEventFilter(styles_events);
    for (auto& [k, img] : Image3) img->installEventFilter(styles_events);
    Command19->setMouseTracking(true);
    Command19->installEventFilter(styles_events);
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(tmstyl_updat, &QTimer::timeout, this, [this] { tmstyl_updat_Timer(); });
    connect(mtypdelremov, &QAction::triggered, this, [this] { mtypdelremov_Click(); });
}
