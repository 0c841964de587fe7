#pragma once
// Small widgets standing for Windows controls that Qt lacks as such.
#include <QLabel>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QMouseEvent;

namespace platform {

// 15 twips make one pixel. Pixels stay within what a widget can hold
// (QWIDGETSIZE_MAX either way); no position is NaN.
constexpr int twips(double t) {
    const double px = t / 15.0 + (t >= 0 ? 0.5 : -0.5);
    if (!(px == px)) return 0;
    return static_cast<int>(px < -16777215.0 ? -16777215.0 : px > 16777215.0 ? 16777215.0 : px);
}
constexpr double to_twips(int px) { return px * 15.0; }

// A rectangle shape: a border of a colour and width, optionally filled.
// Mouse events pass through it to what lies below.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);
    void setBorderColor(uint32_t rgb);  // red in the low byte
    uint32_t borderColor() const { return border_; }
    void setBorderWidth(int px);
    int borderWidth() const { return width_; }
    void setFillColor(uint32_t rgb, bool filled = true);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    uint32_t border_ = 0;
    uint32_t fill_ = 0;
    bool filled_ = false;
    int width_ = 1;
};

// A label for a path: a path wider than the label is drawn with its middle left
// out, so its start and file name stay readable; the tooltip then shows it whole
// (above the label's own tooltip). text() is always the whole path.
class PathLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // What the label draws.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
};

// Draws list rows whose text holds TAB-separated columns at fixed tab stops; the
// row text with its TABs stays the item's data.
class TabStopDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TabStopDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    // Stops in pixels from the left edge of the row.
    void setStops(std::vector<int> stops) { stops_ = std::move(stops); }
    const std::vector<int>& stops() const { return stops_; }
    // Moves stops right where a column of any of `rows` would run past them, so
    // that each column starts at one place in every row (a header included).
    void fitStops(const QStringList& rows, const QFontMetrics& fm);
    // Where each TAB-separated column of `text` starts, in pixels; one more entry
    // for the end of the last column.
    std::vector<int> columnStarts(const QString& text, const QFontMetrics& fm) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::vector<int> stops_;
};

// Sizes a list's width between `least` and `most` pixels so that its widest item
// shows whole where it can; items wider than `most` wrap rather than being cut.
void fit_list_width(QListWidget* list, int least, int most);

// Runs `fn` for the mouse events of `type` (QEvent::MouseButtonPress, ...Release,
// MouseMove) on `w`: the MouseDown, MouseUp and MouseMove of controls
// that Qt gives no signal for. With `consume` the event goes no further. The
// handlers live as long as the widget.
void on_mouse(QWidget* w, int type, std::function<void(QMouseEvent*)> fn, bool consume = true);

// Runs `fn` for each typed character on `w` (KeyPress): the
// character's code, 13 for Enter. Returning true swallows the key.
void on_key(QWidget* w, std::function<bool(int)> fn);

// Esc closes a tool window, wherever the focus is in it: `close` runs, by
// default the window's own close(). While long work shows the hourglass the
// window stays (the work may be running inside it) and `busy` runs instead, if
// given. For a panel inside a window (not a window itself) Esc counts while
// the focus is in the panel.
void close_on_escape(QWidget* w, std::function<void()> close = {}, std::function<void()> busy = {});
// Gives window `w` the icon of the window it belongs to (its parent), if any.
void take_parent_icon(QWidget* w);

QColor to_qcolor(uint32_t rgb);
uint32_t from_qcolor(const QColor& c);

}  // namespace platform
