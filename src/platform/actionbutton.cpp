/*
 * Paints the button as a fill in its stored colour, the caption with its top at a pixel position,
 * and a grey edge. Mouse presses and moves go out as signals.
 */
#include "platform/actionbutton.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/widgets.h"

ActionButton::ActionButton(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ActionButton::setBackColor(uint32_t rgb) {
    back_ = rgb;
    update();
}

void ActionButton::setPicture(const QString& caption, const QPoint& at) {
    caption_ = caption;
    at_ = at;
    update();
}

void ActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), platform::to_qcolor(back_));
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    // drawText takes the baseline as y, so the ascent is added to put the caption's top at at_: at
    // (4, 2) with an ascent of 11, the baseline is 13.
    if (!caption_.isEmpty()) p.drawText(at_.x(), at_.y() + fontMetrics().ascent(), caption_);
    // A thin sunken edge, as picture boxes have.
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ActionButton::mousePressEvent(QMouseEvent* e) {
    emit mouseDown(e->button(), e->modifiers(), e->position().toPoint());
}

void ActionButton::mouseMoveEvent(QMouseEvent* e) { emit mouseMove(e->position().toPoint()); }
