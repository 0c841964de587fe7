// Hover outlines, the view-icon outline, the map-name box colour and the
// plumbing that gives plain widgets MouseDown, MouseUp and MouseMove.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "mainwindow/f1.h"
#include "platform/actionbutton.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace {

void hide_if(QWidget* w) {
    if (w) w->hide();
}

// True when the pointer is over the container itself, not over one of its
// controls (a container's own mouse events are raised only there).
bool on_own_area(QWidget* container, QMouseEvent* e) { return container->childAt(e->position().toPoint()) == nullptr; }

}  // namespace

void f1::on_mouse(QWidget* w, int type, std::function<void(QMouseEvent*)> fn, bool consume) {
    platform::on_mouse(w, type, std::move(fn), consume);
}

bool f1::eventFilter(QObject* watched, QEvent* event) {
    const int type = event->type();
    if (type == QEvent::ChildPolished && watched == Picture3) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) stylepanel.watch_style_label(static_cast<QWidget*>(child));
    }
    // The client area gets its new size after the window's own resize event
    // (later still when maximized): the layout pass follows it.
    if (type == QEvent::Resize && watched == form) queue_resize();
    return QMainWindow::eventFilter(watched, event);
}

void f1::mousemv(QWidget* ctl) { platform::outline(outlinebtn[0], ctl, 30); }

void f1::cmo() {
    platform::outline(Shape10, cmd[0], 10);
    g::tile_view_mode = 0;
}

void f1::text12col(int flag) {
    platform::set_back_color(Text12, flag == 0 ? RGB(240, 240, 240) : RGB(230, 230, 230));
    set_txt(Text12, 12);
}

void f1::p44_MouseMove(int index) {
    if (index == 1)
        platform::outline(outlinebtn[1], p44[1], 30);
    else
        platform::outline(outlinebtn[2], p44[index], 30);
}

void f1::Frame7_MouseMove(int index) {
    Module1::highlight_control(Frame7[index]);
    hide_if(outlinebtn[0]);
    hide_if(outlinebtn[1]);
}

void f1::Frame4_MouseMove() { hide_if(outlinebtn[2]); }

void f1::Frame2_MouseMove() {
    platform::set_fore_color(Label8, RGB(0, 0, 255));
    hide_if(outlinebtn[2]);
}

// Connects the main window's own handlers of the layout, panels and hover.
void f1::wire_mainwindow() {
    const int move = QEvent::MouseMove, press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;
    for (auto& [i, b] : p44) {
        const int index = i;
        connect(b, &ActionButton::mouseMove, this, [this, index] { p44_MouseMove(index); });
    }
    for (auto& [i, img] : Image2) {
        QLabel* icon = img;
        on_mouse(icon, move, [this, icon](QMouseEvent*) { platform::outline(outlinebtn[2], icon, 30); });
    }
    for (QWidget* w : {static_cast<QWidget*>(Label22), static_cast<QWidget*>(Picture1)})
        on_mouse(w, move, [this, w](QMouseEvent*) { mousemv(w); });
    // Style-file labels come and go with the style: each is watched as it
    // appears in the list.
    stylepanel.watch_style_label(Label18[0]);
    Picture3->installEventFilter(this);
    for (auto& [k, img] : Image3) {
        QLabel* icon = img;
        on_mouse(icon, move, [this, icon](QMouseEvent*) {
            shape1_icon = icon;
            platform::outline(Shape1, icon, 30);
        });
    }
    for (auto& [k, f] : Frame7) {
        const int index = k;
        QFrame* panel = f;
        on_mouse(panel, move, [this, index, panel](QMouseEvent* e) {
            if (on_own_area(panel, e)) Frame7_MouseMove(index);
        });
    }
    on_mouse(Frame4, move, [this](QMouseEvent* e) {
        if (on_own_area(Frame4, e)) Frame4_MouseMove();
    });
    on_mouse(Frame2, move, [this](QMouseEvent* e) {
        if (on_own_area(Frame2, e)) Frame2_MouseMove();
    });

    // Panels and layout.
    for (auto& [k, t] : Command3) {
        const int index = k;
        QLabel* toggle = t;
        on_mouse(toggle, release, [this, index, toggle](QMouseEvent* e) {
            if (toggle->rect().contains(e->position().toPoint())) Command3_Click(index);
        });
    }
    connect(V2, &platform::ScrollBar::Change, this, &f1::V2_Change);
    connect(V2, &platform::ScrollBar::Scroll, this, &f1::V2_Change);
    connect(VS, &platform::ScrollBar::Change, this, &f1::VS_Change);
    connect(VS, &platform::ScrollBar::Scroll, this, &f1::VS_Change);
    connect(vs1, &platform::ScrollBar::Change, this, &f1::vs1_Change);
    connect(vs1, &platform::ScrollBar::Scroll, this, &f1::vs1_Change);
    on_mouse(Frame5, press, [this](QMouseEvent*) { Frame5_MouseDown(); });
    on_mouse(Label23, press, [this](QMouseEvent*) { Label23_MouseDown(); });
    connect(Command7[0], &QPushButton::clicked, this, [this] { Command7_Click(0); });
    platform::close_on_escape(fram1, [this] { Command7_Click(0); });
}
