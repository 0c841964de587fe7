#include "tiles/tilecanvas.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/strutil.h"

namespace tiles {

namespace {

QColor rgb_colour(uint32_t rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }

// Where a new label stands before it is placed: Qt's default geometry.
const platform::TwipsRect kNewTile{0, 0, 100 * 15, 30 * 15};

// Text images: text wider than this is painted directly (few such tiles fit
// on the map); pages are this wide and a multiple of this high; more than
// this many pixels of pages are dropped and painted again; this many images
// are painted at a time.
constexpr int kImageWidthMax = 128;
constexpr int kPageWidth = 2048;
constexpr int kPageHeightStep = 16;
constexpr long long kPagePixelsMax = 4 << 20;

}  // namespace

TileCanvas::TileCanvas(QWidget* map) : QWidget(map) {
    QFont f = font();
    f.setFamily("Arial");
    f.setPointSize(7);
    setFont(f);
    setGeometry(map->rect());
    map->installEventFilter(this);
}

void TileCanvas::reset(int count) {
    Tile fresh;
    fresh.twips = kNewTile;
    fresh.rect = platform::tw_pixels(kNewTile);
    tiles_.assign(static_cast<size_t>(std::max(0, count)), fresh);
    update();
}

void TileCanvas::set_caption(int k, const std::string& caption) {
    Tile* t = tile(k);
    if (!t || t->caption == caption) return;
    t->caption = caption;
    t->text = QString::fromStdString(str::replace_all(caption, "\r", ""));
    // A line break at the very end starts no line with text.
    t->lines = static_cast<int>(t->text.count(u'\n')) + (t->text.endsWith(u'\n') ? 0 : 1);
    if (t->shown) update(t->rect);
}

void TileCanvas::set_colour(int k, uint32_t rgb) {
    Tile* t = tile(k);
    if (!t || t->colour == rgb) return;
    t->colour = rgb;
    if (t->shown) update(t->rect);
}

void TileCanvas::place(int k, const platform::TwipsRect& r) {
    Tile* t = tile(k);
    if (!t) return;
    const QRect rect = platform::tw_pixels(r);
    t->twips = r;
    if (t->shown && t->rect == rect) return;
    t->shown = true;
    t->rect = rect;
    update();
}

std::string TileCanvas::tile_caption(int k) const {
    const Tile* t = tile(k);
    return t ? t->caption : std::string();
}

QString TileCanvas::tile_text(int k) const {
    const Tile* t = tile(k);
    return t ? t->text : QString();
}

uint32_t TileCanvas::tile_colour(int k) const {
    const Tile* t = tile(k);
    return t ? t->colour : 0;
}

bool TileCanvas::tile_shown(int k) const {
    const Tile* t = tile(k);
    return t && t->shown;
}

platform::TwipsRect TileCanvas::tile_twips(int k) const {
    const Tile* t = tile(k);
    return t ? t->twips : platform::TwipsRect{};
}

QRect TileCanvas::tile_rect(int k) const {
    const Tile* t = tile(k);
    return t ? t->rect : QRect();
}

void TileCanvas::set_shown(const QRect& r) {
    if (r == shown_) return;
    shown_ = r;
    update();
}

int TileCanvas::tile_at(const QPoint& p) const {
    if (!shown().contains(p)) return 0;
    // Later tiles lie above earlier ones.
    for (int k = count(); k >= 1; --k)
        if (tiles_[static_cast<size_t>(k - 1)].shown && tiles_[static_cast<size_t>(k - 1)].rect.contains(p)) return k;
    return 0;
}

bool TileCanvas::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int k = tile_at(help->pos());
        if (k == 0 || tip_.isEmpty()) {
            // Between tiles the map panel answers.
            e->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), tip_, this, tile_rect(k));
        return true;
    }
    return QWidget::event(e);
}

bool TileCanvas::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parent() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, e);
}

void TileCanvas::mousePressEvent(QMouseEvent* e) {
    const int k = tile_at(e->position().toPoint());
    if (k == 0) {
        e->ignore();
        return;
    }
    e->accept();
    emit pressed(k, e->button(), e->modifiers());
}

// A label passed a double click on to the map panel.
void TileCanvas::mouseDoubleClickEvent(QMouseEvent* e) { e->ignore(); }

TileCanvas::Look TileCanvas::look() const {
    Look look;
    look.indent = fontMetrics().horizontalAdvance(u'x') / 2;
    // Qt sets each line of text at least the height of the font below the
    // one before (fonts standing in for missing glyphs only add height), less
    // a negative leading; a pixel less leaves room for rounding.
    const QFontMetricsF metrics(font(), this);
    look.line_min = metrics.height() + std::min(0.0, metrics.leading()) - 1;
    return look;
}

QString TileCanvas::image_key() const {
    return QString("%1 %2 %3 %4 %5 %6 ")
               .arg(int(image_format_))
               .arg(logicalDpiX())
               .arg(logicalDpiY())
               .arg(isEnabled())
               .arg(palette().cacheKey())
               .arg(font().key()) +
           style()->name();
}

void TileCanvas::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    Look now = look();
    // Text images give the very pixels of the target only on an image painted 1:1.
    const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const QTransform to_device = p.deviceTransform();
    const bool images = target && target->devType() == QInternal::Image && devicePixelRatioF() == 1 &&
                        to_device.type() <= QTransform::TxTranslate && to_device.dx() == std::floor(to_device.dx()) &&
                        to_device.dy() == std::floor(to_device.dy());
    now.images = images;
    if (images) {
        image_format_ = static_cast<const QImage*>(target)->format();
        const QString key = image_key();
        if (key != images_for_ || text_page_pixels_ > kPagePixelsMax) {
            drop_text_images();
            images_for_ = key;
        }
    }
    std::vector<const Tile*> shown;
    for (const Tile& t : tiles_)
        if (t.shown && t.rect.intersects(e->rect() & this->shown())) shown.push_back(&t);
    if (now.images) paint_text_images(shown, now);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::Box;
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    const QRect area = this->shown();
    for (const Tile* t : shown) {
        p.setClipRect(t->rect & area);
        frame.rect = t->rect;
        paint_tile(p, *t, frame, now);
    }
}

// Where the text of a tile goes: the frame's contents less the indent a
// framed label takes on its aligned sides.
//
// Laying the text out and painting its glyphs is most of the time of a tile.
// Where its lines are certainly taller than its rectangle, Qt clips the text
// to the rectangle, and what shows of a left-to-right caption depends only on
// the caption, the colour under it and the rectangle's size: the text painted
// once into a larger image, clipped there too, gives the same pixels in the
// part the rectangle takes, on every later paint.
TileCanvas::TextPlace TileCanvas::text_place(const Tile& t, const Look& look) const {
    TextPlace at;
    const Qt::LayoutDirection direction = t.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment align = QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignTop);
    at.rect = t.rect.adjusted(1, 1, -1, -1);
    if (look.indent > 0) {
        if (align & Qt::AlignLeft) at.rect.setLeft(at.rect.left() + look.indent);
        if (align & Qt::AlignRight) at.rect.setRight(at.rect.right() - look.indent);
        if (align & Qt::AlignTop) at.rect.setTop(at.rect.top() + look.indent);
    }
    at.flags = int(align) | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    at.image_height_max = static_cast<int>(std::ceil(t.lines * look.line_min)) - 1;
    at.from_image = look.images && direction == Qt::LeftToRight && !t.text.isEmpty() && !at.rect.isEmpty() &&
                    at.rect.height() <= at.image_height_max && at.rect.width() <= kImageWidthMax;
    return at;
}

const TileCanvas::TextSpot* TileCanvas::text_spot(const Tile& t, const QRect& rect) const {
    const auto spot = text_spots_.constFind(TextKey{t.colour, t.text});
    if (spot == text_spots_.constEnd() || spot->rect.width() < rect.width() || spot->rect.height() < rect.height())
        return nullptr;
    return &*spot;
}

// As a QLabel with a plain box frame paints itself: its background, the
// frame, then its text clipped to the text's rectangle.
void TileCanvas::paint_tile(QPainter& p, const Tile& t, const QStyleOptionFrame& frame, const Look& look) {
    p.fillRect(t.rect, rgb_colour(t.colour));
    style()->drawControl(QStyle::CE_ShapedFrame, &frame, &p, this);
    if (t.text.isEmpty()) return;
    const TextPlace at = text_place(t, look);
    // Qt clips text to an empty rectangle entirely, after laying it out: on a
    // map of thousands of small tiles that layout would be most of the paint.
    if (at.rect.isEmpty()) return;
    if (at.from_image) {
        if (const TextSpot* spot = text_spot(t, at.rect)) {
            p.drawImage(at.rect.topLeft(), text_pages_[static_cast<size_t>(spot->page)]->image,
                        QRect(spot->rect.topLeft(), at.rect.size()));
            return;
        }
    }
    style()->drawItemText(&p, at.rect, at.flags, palette(), isEnabled(), t.text, QPalette::WindowText);
}

// Paints the text images that the tiles to be painted lack: side by side onto
// pages of their colour, filled with it once (a low image keeps Qt's
// clipping cheap).
void TileCanvas::paint_text_images(const std::vector<const Tile*>& shown, const Look& now) {
    std::map<int, QPainter> painters;  // by page
    for (const Tile* t : shown) {
        const TextPlace at = text_place(*t, now);
        if (!at.from_image || text_spot(*t, at.rect)) continue;
        // Room for a zoom step or two; Qt lays out one line more at most.
        const QSize size(std::min(kImageWidthMax, at.rect.width() + at.rect.width() / 2 + 4),
                         std::min(at.image_height_max, at.rect.height() + static_cast<int>(std::ceil(now.line_min))));
        const int page_height = (size.height() + kPageHeightStep - 1) / kPageHeightStep * kPageHeightStep;
        int page = static_cast<int>(text_pages_.size()) - 1;
        while (page >= 0 && (text_pages_[static_cast<size_t>(page)]->image.height() != page_height ||
                             text_pages_[static_cast<size_t>(page)]->colour != t->colour))
            --page;
        if (page < 0 || text_pages_[static_cast<size_t>(page)]->used + size.width() > kPageWidth) {
            auto fresh = std::make_unique<TextPage>();
            fresh->colour = t->colour;
            fresh->image = QImage(kPageWidth, page_height, image_format_);
            fresh->image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
            fresh->image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
            fresh->image.fill(rgb_colour(fresh->colour));
            text_page_pixels_ += static_cast<long long>(kPageWidth) * page_height;
            text_pages_.push_back(std::move(fresh));
            page = static_cast<int>(text_pages_.size()) - 1;
        }
        TextPage& into = *text_pages_[static_cast<size_t>(page)];
        const QRect spot(QPoint(into.used, 0), size);
        into.used += size.width();
        auto [painter, fresh] = painters.try_emplace(page);
        if (fresh) {
            painter->second.begin(&into.image);
            painter->second.setFont(font());
        }
        style()->drawItemText(&painter->second, spot, at.flags, palette(), isEnabled(), t->text, QPalette::WindowText);
        text_spots_.insert(TextKey{t->colour, t->text}, {page, spot});
    }
}

void TileCanvas::drop_text_images() {
    text_spots_.clear();
    text_pages_.clear();
    text_page_pixels_ = 0;
}

}  // namespace tiles
