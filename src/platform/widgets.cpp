/*
 * Attaches behaviour to Qt widgets and supplies the small widgets declared alongside. Mouse and
 * key handlers live in event-filter objects parented to the widget, so they are deleted with it;
 * on_mouse keeps one MouseFilter per widget, found again by its object name, and appends handlers
 * to it. Colours are packed with red in the low byte and converted by to_qcolor and from_qcolor.
 * TabStopDelegate paints, reports its width and answers columnStarts through the same
 * column_starts arithmetic, so drawn columns and the reported row width agree. PathLabel elides
 * the middle of a long path and shows it whole in its tooltip.
 */
#include "platform/widgets.h"

#include <algorithm>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolTip>

namespace platform {

namespace {

// The mouse handlers of one widget; a child of it, so it goes with it.
class MouseFilter : public QObject {
public:
    // The name by which on_mouse finds an existing filter, so a widget gets one filter however
    // many handlers are added to it.
    static constexpr const char* kName = "cl_mouse_filter";
    explicit MouseFilter(QWidget* w) : QObject(w) {
        setObjectName(kName);
        w->installEventFilter(this);
    }
    struct Handler {
        int type;
        std::function<void(QMouseEvent*)> fn;
        bool consume;
    };
    std::vector<Handler> handlers;

protected:
    // Only the four mouse event types aimed at the parent reach the handlers. Every handler of
    // that type runs, in the order added, and the event is swallowed if any of them was added with
    // consume.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const int type = event->type();
        if (watched != parent() || (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
                                    type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick))
            return false;
        bool consumed = false;
        // Copy first: a handler may add handlers.
        const std::vector<Handler> run = handlers;
        for (const Handler& h : run) {
            if (h.type != type) continue;
            h.fn(static_cast<QMouseEvent*>(event));
            // A handler added after a consuming one still runs; consume only decides whether Qt
            // passes the event on.
            consumed = consumed || h.consume;
        }
        return consumed;
    }
};

// The typed-character filter of one widget.
class KeyFilter : public QObject {
public:
    KeyFilter(QWidget* w, std::function<bool(int)> fn) : QObject(w), fn_(std::move(fn)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        int code = 0;
        // Return and Enter give 13 whatever text they carry; any other key gives the first UTF-16
        // unit of its typed text.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            code = 13;
        else if (!k->text().isEmpty())
            code = k->text().at(0).unicode();
        // Keys that type nothing (arrows, Home) raise no KeyPress.
        return code != 0 && fn_(code);
    }

private:
    std::function<bool(int)> fn_;
};

// Where each column of a row starts, from the row text's left, and (last)
// where the text ends: a column starts at the next stop right of the text so
// far, else a default step on.
std::vector<int> column_starts(const QStringList& cols, const std::vector<int>& stops, const QFontMetrics& fm) {
    std::vector<int> starts;
    int x = 0;
    for (int i = 0; i < cols.size(); ++i) {
        if (i > 0) {
            // A column that ends just short of a stop is kept a blank's width
            // off the next one ("Points" "00200" must not read "Points00200").
            const int gap = fm.horizontalAdvance(' ');
            // Fallback start, eight average character widths past the end of the text so far, used
            // when no stop lies far enough right.
            int next = x + 8 * fm.averageCharWidth();
            for (int s : stops)
                if (s >= x + gap) {
                    next = s;
                    break;
                }
            x = next;
        }
        starts.push_back(x);
        x += fm.horizontalAdvance(cols[i]);
    }
    // The extra last entry is where the last column ends, which sizeHint uses as the row's width.
    starts.push_back(x);
    return starts;
}

}  // namespace

void on_key(QWidget* w, std::function<bool(int)> fn) {
    // Each call installs another filter. Qt runs the most recently installed filter first, so the
    // newest handler sees a key first and can swallow it from the older ones.
    if (w) new KeyFilter(w, std::move(fn));
}

void on_mouse(QWidget* w, int type, std::function<void(QMouseEvent*)> fn, bool consume) {
    if (!w) return;
    // Moves with no button held arrive only while mouse tracking is on.
    if (type == QEvent::MouseMove) w->setMouseTracking(true);
    // A plain QObject to Qt's casts: found by its name.
    auto* f = static_cast<MouseFilter*>(w->findChild<QObject*>(MouseFilter::kName, Qt::FindDirectChildrenOnly));
    // The first handler for a widget creates its filter; later ones join the same handler list.
    if (!f) f = new MouseFilter(w);
    f->handlers.push_back({type, std::move(fn), consume});
}

void close_on_escape(QWidget* w, std::function<void()> close, std::function<void()> busy) {
    if (!w) return;
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    esc->setContext(w->isWindow() ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, w, [target = QPointer<QWidget>(w), close, busy] {
        // The busy check comes first. With a busy cursor and no busy callback, Esc does nothing at
        // all.
        if (QGuiApplication::overrideCursor()) {
            if (busy) busy();
        } else if (close)
            close();
        else if (target)
            target->close();
    });
}

// Red comes from the low byte: 0x0000FF gives QColor(255, 0, 0). Bits above 24 are ignored, and
// from_qcolor drops alpha.
QColor to_qcolor(uint32_t rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }
uint32_t from_qcolor(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

// Clicks pass through to whatever lies below, so an outline drawn over a control does not take
// them.
Shape::Shape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void Shape::setBorderColor(uint32_t rgb) {
    border_ = rgb;
    update();
}

void Shape::setBorderWidth(int px) {
    width_ = px;
    update();
}

void Shape::setFillColor(uint32_t rgb, bool filled) {
    fill_ = rgb;
    filled_ = filled;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (filled_) p.fillRect(rect(), to_qcolor(fill_));
    if (width_ > 0) {
        QPen pen(to_qcolor(border_));
        pen.setWidth(width_);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A pen is stroked centred on the rectangle edge, so the rectangle is inset by half the
        // width to keep the border inside the widget. Width 4 gives an inset of (2, 2, -2, -2);
        // width 3 gives (1, 1, -2, -2), with the odd pixel taken on the right and bottom.
        int h = width_ / 2;
        p.drawRect(rect().adjusted(h, h, -h - (width_ % 2 ? 1 : 0), -h - (width_ % 2 ? 1 : 0)));
    }
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The style draws the background, selection and focus with the text cleared. Each TAB column
    // is then drawn at its column_starts offset inside the style's text rectangle.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QString text = opt.text;
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

    QStringList cols = text.split('\t');
    QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    painter->save();
    painter->setPen(opt.state & QStyle::State_Selected ? opt.palette.color(QPalette::HighlightedText)
                                                       : opt.palette.color(QPalette::Text));
    const std::vector<int> starts = column_starts(cols, stops_, opt.fontMetrics);
    for (int i = 0; i < cols.size(); ++i) {
        const int x = r.left() + starts[static_cast<size_t>(i)];
        painter->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, cols[i]);
    }
    painter->restore();
}

void TabStopDelegate::fitStops(const QStringList& rows, const QFontMetrics& fm) {
    const int gap = fm.horizontalAdvance(' ');
    // Stops are widened left to right, and each stop is measured from the already-widened previous
    // stop. Only rows that have a column after column k push stop k, because nothing follows a
    // last column. Stops never move left.
    for (size_t k = 0; k < stops_.size(); ++k) {
        const int start = k == 0 ? 0 : stops_[k - 1];
        int needed = stops_[k];
        for (const QString& row : rows) {
            const QStringList cols = row.split('\t');
            if (static_cast<qsizetype>(k) + 1 < cols.size())
                needed = std::max(needed, start + fm.horizontalAdvance(cols[static_cast<qsizetype>(k)]) + gap);
        }
        stops_[k] = needed;
    }
}

std::vector<int> TabStopDelegate::columnStarts(const QString& text, const QFontMetrics& fm) const {
    return column_starts(text.split('\t'), stops_, fm);
}

QSize TabStopDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // As wide as the columns are drawn, so that a list can scroll to a long last column.
    const QStringList cols = index.data(Qt::DisplayRole).toString().split('\t');
    const int x = column_starts(cols, stops_, opt.fontMetrics).back();
    // Two average character widths of slack are added past the last column. The style's own width
    // is kept if it is larger.
    size.setWidth(std::max(size.width(), x + 2 * opt.fontMetrics.averageCharWidth()));
    return size;
}

QString PathLabel::shownText() const {
    // The room is the contents width less the margin on both sides, never below zero.
    const int room = contentsRect().width() - 2 * std::max(0, margin());
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(0, room));
}

void PathLabel::paintEvent(QPaintEvent* e) {
    const QString shown = shownText();
    // Only elided text is painted here. Text that fits goes through QLabel's painting unchanged.
    if (shown == text()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, r, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
}

bool PathLabel::event(QEvent* e) {
    // The tooltip is taken over only while the text is elided; otherwise QLabel handles it as
    // usual.
    if (e->type() == QEvent::ToolTip && shownText() != text()) {
        // The whole path, then what the label's own tooltip says.
        const QString tip = toolTip().isEmpty() ? text() : text() + '\n' + toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip, this);
        return true;
    }
    return QLabel::event(e);
}

}  // namespace platform

namespace platform {

void fit_list_width(QListWidget* list, int least, int most) {
    if (!list) return;
    const QFontMetrics fm = list->fontMetrics();
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(list->item(i)->text()));
    // The frame, the scroll bar and the item's own margins around the text.
    const int chrome = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() +
                       2 * list->spacing() + 4 * fm.averageCharWidth();
    // The clamp's upper bound is never below least, so a most smaller than least still yields
    // least. Example: widest 300, chrome 40, least 100, most 250 gives a width of 250. The height
    // is kept.
    list->resize(std::clamp(widest + chrome, least, std::max(least, most)), list->height());
    // With wrapping on and no horizontal bar, items wider than the chosen width wrap onto more
    // lines.
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void take_parent_icon(QWidget* w) {
    // Nothing happens for a null widget or for one without a parent widget.
    if (QWidget* parent = w ? w->parentWidget() : nullptr) w->setWindowIcon(parent->windowIcon());
}

}  // namespace platform
