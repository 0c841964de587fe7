#pragma once
// The tiles of the tile map, drawn by one widget that covers the map panel:
// each tile looks as a framed label with its caption did (Arial 7, top left,
// a plain box, clipped to the tile), without a widget per tile.
#include <QHash>
#include <QImage>
#include <QString>
#include <QStyleOptionFrame>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vbcontrols.h"

namespace tiles {

class TileCanvas : public QWidget {
    Q_OBJECT
public:
    // A child of the map panel, as large as it, following its size.
    explicit TileCanvas(QWidget* map);

    // Tiles 1..count: hidden, white, no caption, at a new label's place.
    void reset(int count);
    int count() const { return static_cast<int>(tiles_.size()); }
    bool exists(int k) const { return k >= 1 && k <= count(); }

    // The caption as kept (lines joined with CRLF); shown without the CRs.
    void set_caption(int k, const std::string& caption);
    void set_colour(int k, uint32_t rgb);
    // Moves tile k to `r` (twips, in the map panel) and shows it.
    void place(int k, const platform::TwipsRect& r);
    // The part of the map that shows (this widget's coordinates); tiles are
    // drawn and pressed only there. Empty: all of the widget.
    void set_shown(const QRect& r);
    QRect shown() const { return shown_.isEmpty() ? rect() : shown_ & rect(); }
    // The tooltip of every tile.
    void set_tip(const QString& tip) { tip_ = tip; }

    std::string tile_caption(int k) const;
    QString tile_text(int k) const;
    uint32_t tile_colour(int k) const;
    bool tile_shown(int k) const;
    platform::TwipsRect tile_twips(int k) const;
    // Pixels in the map panel's (and this widget's) coordinates.
    QRect tile_rect(int k) const;
    // The topmost shown tile under `p`, 0 for none.
    int tile_at(const QPoint& p) const;
    // How many captions are held as text images.
    int text_images() const { return static_cast<int>(text_spots_.size()); }

signals:
    // A press on tile k (the MouseDown of its tile label lb1(k)).
    void pressed(int k, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    struct Tile {
        std::string caption;
        QString text;
        int lines = 0;  // lines of the text that start with something
        uint32_t colour = 0xFFFFFF;
        bool shown = false;
        platform::TwipsRect twips;
        QRect rect;
    };
    const Tile* tile(int k) const { return exists(k) ? &tiles_[static_cast<size_t>(k - 1)] : nullptr; }
    Tile* tile(int k) { return exists(k) ? &tiles_[static_cast<size_t>(k - 1)] : nullptr; }
    // What the tiles' text takes from the widget and the paint.
    struct Look {
        int indent = 0;       // of a framed label: half an "x"
        double line_min = 1;  // the least height of a line of text
        bool images = false;  // the target takes text images
    };
    Look look() const;
    // Where a tile's text goes and how it is aligned; whether it may come
    // from a text image.
    struct TextPlace {
        QRect rect;
        int flags = 0;
        bool from_image = false;
        int image_height_max = 0;  // less than its lines are tall
    };
    TextPlace text_place(const Tile& t, const Look& look) const;
    // `frame` is the frame of a label with the tile's rectangle.
    void paint_tile(QPainter& p, const Tile& t, const QStyleOptionFrame& frame, const Look& look);
    std::vector<Tile> tiles_;
    QString tip_;
    QRect shown_;

    // Text images: a caption's text as painted on its colour, at least as
    // large as its rectangle, side by side on pages of one colour.
    struct TextPage {
        uint32_t colour = 0;
        QImage image;
        int used = 0;  // columns taken from the left
    };
    struct TextSpot {
        int page = 0;
        QRect rect;
    };
    struct TextKey {
        uint32_t colour = 0;
        QString text;
        bool operator==(const TextKey&) const = default;
        friend size_t qHash(const TextKey& key, size_t seed = 0) { return qHashMulti(seed, key.colour, key.text); }
    };
    // What text images depend on besides the text: the target's pixel format,
    // resolution, font, palette, style and whether the widget is enabled.
    QString image_key() const;
    const TextSpot* text_spot(const Tile& t, const QRect& rect) const;
    void paint_text_images(const std::vector<const Tile*>& shown, const Look& now);
    void drop_text_images();
    QImage::Format image_format_ = QImage::Format_Invalid;  // of the last target that takes text images
    QString images_for_;
    std::vector<std::unique_ptr<TextPage>> text_pages_;
    QHash<TextKey, TextSpot> text_spots_;
    long long text_page_pixels_ = 0;
};

}  // namespace tiles
