// The painted tiles look as the tile labels did: each tile is compared pixel
// for pixel with a QLabel set up as the tile labels were, at the sizes a map
// gives its tiles, painted directly and from text images.
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

#include "platform/vbcontrols.h"
#include "tiles/tilecanvas.h"

namespace {

// How a picture is taken: painted into an image, grabbed, or painted into an
// image of twice the resolution (which the canvas paints without text images).
enum class Take { image, grab, double_resolution };

QImage picture_of(QWidget& w, Take take) {
    if (take == Take::grab) return w.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int scale = take == Take::double_resolution ? 2 : 1;
    QImage image(w.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    w.render(&image);
    return image;
}

// A tile label as the tile map made them: plain text, top left, a box, Arial 7.
QImage label_picture(QWidget* map, const QSize& size, const QString& text, uint32_t colour, Take take) {
    QLabel label(map);
    label.setTextFormat(Qt::PlainText);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setFrameShape(QFrame::Box);
    QFont f = label.font();
    f.setFamily("Arial");
    f.setPointSize(7);
    label.setFont(f);
    platform::set_back_color(&label, colour);
    label.setText(text);
    label.resize(size);
    return picture_of(label, take);
}

struct Tile {
    QRect rect;  // pixels
    std::string caption;
    uint32_t colour;
};

std::string caption(int id, const std::string& description) {
    return std::to_string(id) + "\r\n" + description + "\r\n 47.000000,8.000000\r\n47.100000,8.100000\r\n";
}

// Places the tiles on the canvas, paints it (into an image, or grabbed) and
// compares every tile with its label.
void expect_labels(QWidget* map, tiles::TileCanvas& canvas, const std::vector<Tile>& tiles, Take take,
                   const std::string& what) {
    canvas.reset(static_cast<int>(tiles.size()));
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const QRect& r = tiles[i].rect;
        canvas.set_caption(k, tiles[i].caption);
        canvas.set_colour(k, tiles[i].colour);
        canvas.place(k, {r.x() * 15.0, r.y() * 15.0, r.width() * 15.0, r.height() * 15.0});
        ASSERT_EQ(canvas.tile_rect(k), r);
    }
    const QImage painted = picture_of(canvas, take);
    const int scale = take == Take::double_resolution ? 2 : 1;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        const QImage expected =
            label_picture(map, t.rect.size(), QString::fromStdString(t.caption).remove('\r'), t.colour, take);
        QImage part = painted.copy(QRect(t.rect.topLeft() * scale, t.rect.size() * scale));
        part.setDevicePixelRatio(scale);
        EXPECT_TRUE(part == expected)
            << what << ": tile " << i + 1 << " of " << t.rect.width() << "x" << t.rect.height() << " px";
    }
}

TEST(TileCanvas, TilesLookAsTheirLabelsDirectlyAndFromTextImages) {
    QWidget map;
    map.resize(1800, 300);
    tiles::TileCanvas canvas(&map);
    map.show();
    QApplication::processEvents();
    const uint32_t selected = 0x8CDEDE, white = 0xFFFFFF;
    // Sizes of tiles on maps of a few to thousands of tiles, small ones whose
    // text is cut off, tiles too narrow or low for any text (those of a map of
    // 10,000 tiles among them: 12 x 2 to 12 x 4) and the least that show some,
    // a right-to-left description and a tile without description.
    const QSize sizes[] = {{6, 17}, {14, 9}, {20, 12}, {3, 40},  {40, 30},  {60, 14}, {1, 9},  {2, 2},
                           {9, 5},  {7, 21}, {17, 11}, {120, 80}, {30, 60}, {200, 24}, {12, 2}, {12, 3},
                           {12, 4}, {12, 5}, {12, 6},  {12, 7},  {4, 12},  {5, 12}};
    std::vector<Tile> tiles;
    int x = 0, id = 63240001;
    for (const QSize& s : sizes) {
        for (uint32_t colour : {selected, white}) {
            tiles.push_back({QRect(QPoint(x, 10), s), caption(id, "Tile " + std::to_string(id)), colour});
            x += s.width() + 2;
            ++id;
        }
    }
    tiles.push_back({QRect(x, 10, 14, 9), caption(id, "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"), selected});
    tiles.push_back({QRect(x + 20, 10, 40, 30), "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\r\nx\r\n", selected});
    tiles.push_back({QRect(x + 70, 10, 14, 9), caption(id + 1, ""), selected});
    tiles.push_back({QRect(x + 90, 10, 14, 9), "", selected});
    ASSERT_LT(x + 110, map.width());

    expect_labels(&map, canvas, tiles, Take::double_resolution, "painted directly");
    EXPECT_EQ(canvas.text_images(), 0) << "twice the resolution is painted directly";
    expect_labels(&map, canvas, tiles, Take::image, "painted from text images");
    const int images = canvas.text_images();
    EXPECT_GT(images, 10) << "the small tiles' texts became text images";
    expect_labels(&map, canvas, tiles, Take::image, "again from the same images");
    EXPECT_EQ(canvas.text_images(), images);
    // A zoom step: every tile a fifth larger; the images have room for it.
    for (Tile& t : tiles) t.rect.setSize(t.rect.size() * 6 / 5);
    int right = 0;
    for (Tile& t : tiles) {
        t.rect.moveLeft(right);
        right += t.rect.width() + 2;
    }
    ASSERT_LT(right, map.width());
    expect_labels(&map, canvas, tiles, Take::image, "zoomed, from text images");
    expect_labels(&map, canvas, tiles, Take::grab, "zoomed, grabbed");
    expect_labels(&map, canvas, tiles, Take::double_resolution, "zoomed, painted directly");
}

TEST(TileCanvas, ATileShowsItsColourAndTheMapPanelAroundIt) {
    QWidget map;
    map.resize(200, 100);
    tiles::TileCanvas canvas(&map);
    canvas.reset(2);
    canvas.set_caption(1, "1\r\nA\r\n");
    canvas.set_colour(1, 0x0000FF);  // red, red in the low byte
    canvas.place(1, {0, 0, 50 * 15, 40 * 15});
    canvas.set_colour(2, 0x00FF00);
    EXPECT_FALSE(canvas.tile_shown(2)) << "a tile is hidden until placed";
    map.show();
    QImage painted(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    canvas.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(painted.pixelColor(45, 35), QColor(255, 0, 0)) << "inside the frame, away from the text";
    EXPECT_EQ(painted.pixelColor(100, 50).alpha(), 0) << "outside the tiles the canvas paints nothing";
    EXPECT_EQ(painted.pixelColor(25, 0), label_picture(&map, {50, 40}, "1\nA\n", 0x0000FF, Take::image).pixelColor(25, 0))
        << "the frame as the label's";
    // The canvas follows the map panel's size.
    map.resize(300, 120);
    EXPECT_EQ(canvas.geometry(), QRect(0, 0, 300, 120));
}

}  // namespace
