// Connects the style and TYP handlers to the main window's controls.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "mainwindow/f1.h"

void f1::wire_styles() {
    const int move = QEvent::MouseMove, press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;
    for (auto& [k, p] : picture4) {
        const int index = k;
        on_mouse(p, press, [this, index](QMouseEvent*) { picture4_MouseDown(index); });
        on_mouse(p, release, [this, index](QMouseEvent*) { picture4_MouseUp(index); });
    }
    for (auto& [k, l] : List1) {
        const int index = k;
        // Twips, as the design's list events give them. The pointer always passes
        // over the point where it is released, so the hover runs first there.
        auto hover = [this, index](QMouseEvent* e) {
            List1_MouseMove(index, e->position().x() * 15, e->position().y() * 15);
        };
        on_mouse(l->viewport(), move, hover, false);
        on_mouse(
            l->viewport(), release,
            [this, index, hover](QMouseEvent* e) {
                hover(e);
                List1_MouseUp(index);
            },
            false);
    }
    watch_style_file(0);
    for (auto& [k, img] : Image3) {
        const int index = k;
        QLabel* icon = img;
        on_mouse(icon, release, [this, index, icon](QMouseEvent* e) {
            if (icon->rect().contains(e->position().toPoint())) Image3_MouseUp(index);
        });
    }
    on_mouse(Command19, move, [this](QMouseEvent*) { Command19_MouseMove(); }, false);
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(tmstyl_updat, &QTimer::timeout, this, [this] { tmstyl_updat_Timer(); });
    connect(mtypdelremov, &QAction::triggered, this, [this] { mtypdelremov_Click(); });
}

void f1::watch_style_file(int index) {
    QLabel* label = Label18[index];
    if (!label) return;
    // Polished first, so that the window's hover outline takes the label on
    // before this click handler does.
    label->ensurePolished();
    on_mouse(label, QEvent::MouseButtonRelease, [this, label](QMouseEvent* e) {
        if (!label->rect().contains(e->position().toPoint())) return;
        for (auto& [k, l] : Label18)
            if (l == label) return Label18_Click(k);
    });
}
