#pragma once
// A painted action button of the bottom bar: a centred caption over a
// background colour. The colour is the button's state and the only record of
// it, so it is stored exactly as given and read back as the same value.
#include <QWidget>
#include <cstdint>
#include <string>

class ActionButton : public QWidget {
    Q_OBJECT
public:
    explicit ActionButton(QWidget* parent = nullptr);

    // Colour with red in the low byte.
    uint32_t backColor() const { return back_; }
    void setBackColor(uint32_t rgb);
    // The picture: a caption drawn at a position in pixels; empty clears it.
    void setPicture(const QString& caption, const QPoint& at);
    QString caption() const { return caption_; }
    QPoint captionPos() const { return at_; }

signals:
    // Pressing any mouse button (MouseDown; the index is the owner's).
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
    void mouseMove(QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    uint32_t back_ = 0xE6E6E6;
    QString caption_;
    QPoint at_;
};
