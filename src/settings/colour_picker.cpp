/*
 * Edits one of the three tile colours, g::tile_colours[g::colour_slot]. A slot outside 0..2 starts
 * from colour 0, and Apply then stores nothing. The constructor only builds the controls, so
 * Form_Load must run before the dialog is shown; it adds the other 23 swatches, draws the field
 * picture and loads the start colour. eventFilter routes mouse and key events to the handlers. The
 * handlers meet in shades (which redraws the bar and sets the modified colour and hex text), in
 * set_modified (which stores the colour as Labelcol's back colour) and in find_color (which places
 * the marker).
 */
#include "settings/colour_picker.h"
#include "platform/formkit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "platform/dialogs.h"
#include "platform/strutil.h"
#include "platform/widgets.h"
#include "settings/colours.h"
#include "shared/globals.h"

using platform::tw_rect;
using platform::tw_set;

namespace {

// A picture box that shows one picture from its top left corner.
class PictureBox : public QWidget {
public:
    // The box keeps only a pointer to field_ or bar_ and draws whatever that image holds at paint
    // time, so a rebuilt image shows after the next update.
    PictureBox(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (image_) p.drawImage(0, 0, *image_);
    }

private:
    const QImage* image_;
};

QPixmap marker_picture() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRectF(2, 2, 12, 12));
    p.setPen(QPen(Qt::white, 1));
    p.drawEllipse(QRectF(4, 4, 8, 8));
    return pm;
}

QPixmap pointer_picture() {
    QPixmap pm(15, 8);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    const QPointF tip[3] = {{7.5, 0}, {15, 8}, {0, 8}};
    p.drawPolygon(tip, 3);
    return pm;
}

// Packs Qt's QRgb into the program's layout, with red in the low byte and blue at bits 16 to 23.
// For example, qRgb(0x12, 0x34, 0x56) becomes 0x563412; to_rgb turns it back and ignores bits
// above 23.
uint32_t from_rgb(QRgb c) {
    return static_cast<uint32_t>(qRed(c)) | static_cast<uint32_t>(qGreen(c)) << 8 | static_cast<uint32_t>(qBlue(c)) << 16;
}

QRgb to_rgb(uint32_t c) { return qRgb(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

using platform::make;

}  // namespace

cmcolor::cmcolor(QWidget* parent) : QDialog(parent) {
    platform::close_on_escape(this);
    setObjectName("cmcolor");
    setWindowTitle("Color");
    platform::take_parent_icon(this);
    setModal(true);
    // The window's width and room for a shade bar of all 256 bands.
    setFixedSize(platform::twips(7320), platform::twips(6216));

    Label1.set(0, make<QLabel>(this, "Label1(0)", "", 168, 408, 540, 348));
    Shape13 = make<platform::Shape>(this, "Shape13", 108, 348, 2270, 2250);
    Shape13->setBorderColor(0xC0C0C0);  // RGB(192,192,192)
    auto* field = new PictureBox(this, &field_);
    field->setObjectName("p5");
    tw_set(field, 3168, 276, 2820, 2748);
    p5 = field;
    p5->setCursor(Qt::CrossCursor);
    // The marker is a child of the field, so its position is in field pixels, the coordinates that
    // find_color, field_colour_at and Image1_MouseMove all use.
    Image1 = make<QLabel>(p5, "Image1", "", 0, 0, 240, 240);
    Image1->setPixmap(marker_picture());
    auto* bar = new PictureBox(this, &bar_);
    bar->setObjectName("p6(0)");
    tw_set(bar, 3192, 3096, 3840, 312);
    p6.set(0, bar);
    p7 = make<QWidget>(this, "p7", 3144, 3420, 2748, 192);
    pointer1 = make<QLabel>(p7, "pointer1", "", 0, 0, 225, 120);
    pointer1->setPixmap(pointer_picture());
    Label3 = make<QLabel>(this, "Label3", "", 3852, 3684, 552, 552);
    Labelcol = make<QLabel>(this, "Labelcol", "", 5100, 3684, 552, 552);
    for (QLabel* s : {Label3, Labelcol}) s->setFrameShape(QFrame::Box);
    Label4.set(0, make<QLabel>(this, "Label4(0)", "Original:", 3708, 4296, 804, 240));
    Label4.set(1, make<QLabel>(this, "Label4(1)", "Modified:", 5088, 4296, 804, 264));
    Label2 = make<QLabel>(this, "Label2", "#", 4560, 4920, 168, 324);
    Text1 = make<QLineEdit>(this, "Text1", 4800, 4884, 1272, 372);
    QFont mono("Courier");
    mono.setStyleHint(QFont::Monospace);
    Text1->setFont(mono);
    const char* captions[2] = {"Apply", "Close"};
    for (int i = 0; i < 2; ++i) {
        auto* b = make<QPushButton>(this, QString("Command1(%1)").arg(i), 4452 + i * 984, 5712, 816, 420);
        b->setText(captions[i]);
        b->setAutoDefault(false);
        Command1.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // Mouse events on the field, marker, bar and pointer, and key presses in the hex box, all pass
    // through eventFilter; the swatches get their handlers in Form_Load.
    for (QObject* o : {static_cast<QObject*>(p5), static_cast<QObject*>(Image1), static_cast<QObject*>(p6[0]),
                       static_cast<QObject*>(pointer1), static_cast<QObject*>(Text1)})
        o->installEventFilter(this);
    // Also runs on text the code sets itself: the setText calls in shades, p6_MouseDown and
    // pointer1_MouseMove each reach Text1_Change, which for six valid digits sets the modified
    // colour and moves the marker.
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
}

// The modified colour has no variable of its own: it lives only as Labelcol's back colour, written
// by set_modified and read by Apply and the mouse-up handlers.
uint32_t cmcolor::modified() const { return platform::back_color(Labelcol); }

QSize cmcolor::field_size() const { return p5->size(); }

int cmcolor::pointer_column() const { return pointer1->x(); }

void cmcolor::set_modified(uint32_t colour) { platform::set_back_color(Labelcol, colour); }

// ---- loading ------------------------------------------------------------------------------

void cmcolor::Form_Load() {
    // Six rows of four swatches.
    const platform::TwipsRect first = tw_rect(Label1[0]);
    double x = first.left, y = first.top;
    // The step comes before placing, so swatch i lands one slot after swatch i-1, and every fourth
    // swatch starts a new row lower by a height plus 16 twips. Trace: swatches 1 to 3 fill row one
    // beside swatch 0, swatch 4 starts row two, and swatch 20 starts row six.
    for (int i = 1; i <= 23; ++i) {
        QLabel* s = make<QLabel>(this, QString("Label1(%1)").arg(i), "", x, y, first.width, first.height);
        x += first.width + 10;
        if (i % 4 == 0) {
            x = first.left;
            y += first.height + 16;
        }
        tw_set(s, x, y, first.width, first.height);
        s->show();
        Label1.set(i, s);
    }
    for (auto [i, s] : Label1) {
        s->setCursor(Qt::PointingHandCursor);
        platform::on_mouse(s, QEvent::MouseButtonPress, [this, i = i](QMouseEvent*) { Label1_MouseDown(i); });
    }
    // The strip: the pointer's centre lies over bar column x when its left is x.
    const platform::TwipsRect bar = tw_rect(p6[0]);
    const double pw = tw_rect(pointer1).width;
    // Example: a bar at left 3192 twips, 3840 wide, with a 225-wide pointer gives a strip from
    // 3079.5 twips and 4065 wide, so a pointer left edge from 0 to the bar's width puts its centre
    // over every bar column.
    tw_set(p7, bar.left - pw / 2, tw_rect(p7).top, bar.width + pw, tw_rect(p7).height);

    // The field picture, scaled to the field's inner size.
    QImage picture(colours::kFieldWidth, colours::kFieldHeight, QImage::Format_RGB32);
    // The picture is drawn once at 233 by 227 and stretched, ignoring aspect, to the field's size,
    // so a pixel of field_ is the widget pixel that field_colour_at reads under the mouse.
    for (int py = 0; py < colours::kFieldHeight; ++py)
        for (int px = 0; px < colours::kFieldWidth; ++px) picture.setPixel(px, py, to_rgb(colours::field_colour(px, py)));
    field_ = picture.scaled(field_size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);

    const int slot = g::colour_slot;
    current_colour = slot >= 0 && slot <= 2 ? g::tile_colours[slot] : 0;
    // Palette texts are RRGGBB; from_hex turns each into the stored layout, and an entry it
    // refuses leaves its swatch's back colour as it was.
    for (int i = 0; i <= 23; ++i) {
        uint32_t c = 0;
        const std::string hex = str::upper(colours::kPalette[i]);
        if (colours::from_hex(hex, c)) platform::set_back_color(Label1[i], c);
    }
    const uint32_t start = static_cast<uint32_t>(current_colour);
    shades(start);
    platform::set_back_color(Label3, start);
    find_color(start);
}

// ---- routines ---------------------------------------------------------------------------------

void cmcolor::find_color(uint32_t colour) {
    // marker_place gives the corner that puts the marker's centre on the colour's hue and
    // lightness; the corner is rounded to whole pixels, and show undoes the hide done in
    // p5_MouseDown.
    const colours::Point p =
        colours::marker_place(colour, field_size().width(), field_size().height(), Image1->width(), Image1->height());
    Image1->move(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    Image1->show();
}

void cmcolor::shades(int64_t colour) {
    if (colour < 0) return;
    const auto c = static_cast<uint32_t>(colour);
    current_colour = colour;
    set_modified(c);
    Text1->setText(QString::fromStdString(colours::hex_form(c)));
    // current_colour was just set to this colour and lighter band 0 is the colour itself, so
    // shade.pointer comes back as 127 here.
    const colours::ShadeBar shade = colours::shade_bar(c, current_colour);
    QWidget* bar = p6[0];
    bar_ = QImage(bar->size(), QImage::Format_RGB32);
    bar_.fill(Qt::white);
    QPainter p(&bar_);
    // Each darker band is step pixels wide (the width over 256, rounded to even, at least 1), and
    // the lighter bands follow at one pixel each. Example: a 512-pixel bar gives step 2, darker
    // bands over pixels 0 to 255, lighter ones over 256 to 383, and white beyond.
    const int step = std::max(1, static_cast<int>(std::nearbyint(bar->width() / 256.0)));
    for (int i = 0; i <= 127; ++i) p.fillRect(i * step, 0, step, bar->height(), QColor(to_rgb(shade.bands[i])));
    for (int j = 0; j <= 127; ++j) p.fillRect(128 * step + j, 0, 1, bar->height(), QColor(to_rgb(shade.bands[128 + j])));
    p.end();
    if (shade.pointer >= 0) pointer1->move(shade.pointer, pointer1->y());
    bar->update();
}

int64_t cmcolor::field_colour_at(int x, int y) const {
    if (x < 0 || y < 0 || x >= field_.width() || y >= field_.height()) return -1;
    return from_rgb(field_.pixel(x, y));
}

int64_t cmcolor::bar_colour_at(int x, int y) const {
    if (x < 0 || y < 0 || x >= bar_.width() || y >= bar_.height()) return -1;
    return from_rgb(bar_.pixel(x, y));
}

// ---- palette, field and marker -----------------------------------------------------------------

void cmcolor::Label1_MouseDown(int index) {
    if (Label1[index]) shades(platform::back_color(Label1[index]));
}

void cmcolor::p5_MouseDown(int x, int y) {
    Image1->hide();
    Image1->move(x, y);
}

void cmcolor::p5_MouseMove(int x, int y, Qt::MouseButtons buttons) {
    if (buttons != Qt::LeftButton) return;
    const int64_t c = field_colour_at(x, y);
    // Dragging off the picture leaves current_colour at -1 while the modified colour keeps the
    // last one found.
    current_colour = c;
    if (c >= 0) set_modified(static_cast<uint32_t>(c));
    p5_MouseDown(x, y);
    if (c >= 0) shades(c);
}

// On release, find_color places the marker from the modified colour, so it may settle away from
// where the button came up.
void cmcolor::p5_MouseUp() {
    find_color(modified());
    Image1->show();
}

void cmcolor::Image1_MouseDown(int x, int y) {
    grab_x = x;
    grab_y = y;
}

void cmcolor::Image1_MouseMove(int x, int y, Qt::MouseButtons buttons) {
    if (buttons != Qt::LeftButton) return;
    const int w = Image1->width();
    // The mouse, in field pixels, is kept within half a marker width beyond the left and right
    // edges, and between the top and half a marker width below the bottom. Example: a 16-pixel
    // marker on a 200-pixel field allows -8 to 208 across.
    const int px = std::clamp(Image1->x() + x, -w / 2, field_size().width() + w / 2);
    const int py = std::clamp(Image1->y() + y, 0, field_size().height() + w / 2);
    Image1->move(px - grab_x, py - grab_y);
    const int64_t c = field_colour_at(Image1->x() + Image1->width() / 2, Image1->y() + Image1->height() / 2);
    if (c >= 0) shades(c);
}

// ---- shade bar and pointer -----------------------------------------------------------------------

void cmcolor::p6_MouseDown(int x, int y) {
    // A click on the bar picks a shade without rebuilding the bar, so the base colour's shades
    // stay shown. Off the picture, current_colour becomes -1 and nothing else happens.
    const int64_t c = bar_colour_at(x, y);
    current_colour = c;
    if (c < 0) return;
    // The text change also moves the marker. The pointer then takes the bar x, and the strip
    // layout puts its centre over the clicked column.
    Text1->setText(QString::fromStdString(colours::hex_form(static_cast<uint32_t>(c))));
    set_modified(static_cast<uint32_t>(c));
    pointer1->move(x, pointer1->y());
}

void cmcolor::p6_MouseMove(int x, int y, Qt::MouseButtons buttons) {
    if (buttons != Qt::LeftButton) return;
    p6_MouseDown(x, y);
}

void cmcolor::p6_MouseUp() { find_color(modified()); }

void cmcolor::pointer1_MouseMove(int x, Qt::MouseButtons buttons) {
    if (buttons != Qt::LeftButton) return;
    const int most = p7->width() - pointer1->width() - 2;
    const int left = std::clamp(pointer1->x() + x, 0, std::max(0, most));
    pointer1->move(left, pointer1->y());
    // By the strip layout, bar column left lies under the pointer's centre. Row 5 needs a bar at
    // least 6 pixels high; otherwise the colour is -1, current_colour becomes -1 and only the
    // pointer moves.
    const int64_t c = bar_colour_at(left, 5);
    current_colour = c;
    if (c < 0) return;
    set_modified(static_cast<uint32_t>(c));
    Text1->setText(QString::fromStdString(colours::hex_form(static_cast<uint32_t>(c))));
}

void cmcolor::pointer1_MouseUp() { find_color(modified()); }

// ---- hex box ------------------------------------------------------------------------------------------

void cmcolor::Text1_Change() {
    const QString t = Text1->text();
    if (t.size() >= 7) {
        Text1->setText(t.left(6));  // a change of its own, which applies the six
        return;
    }
    // Fewer than six characters wait for more. Six characters that are not all hex digits leave
    // the modified colour as it was, though the marker is still placed from it. The bar is not
    // redrawn here.
    if (t.size() != 6) return;
    uint32_t c = 0;
    if (colours::from_hex(t.toStdString(), c)) set_modified(c);
    Text1->setCursorPosition(static_cast<int>(Text1->text().size()));
    find_color(modified());
}

// eventFilter calls this before the key reaches the box, so the text seen here lacks the new key.
// A hex digit typed onto six digits therefore applies the six already there, and Text1_Change then
// cuts the seventh away.
bool cmcolor::Text1_KeyPress(const QString& key) {
    const QString upper = Text1->text().toUpper();
    if (upper != Text1->text()) Text1->setText(upper);
    if (key.size() != 1) return true;
    const QChar ch = key.at(0);
    if (QString("01234567890ABCDEFabcdef").contains(ch)) {
        uint32_t c = 0;
        if (Text1->text().size() == 6 && colours::from_hex(Text1->text().toStdString(), c)) {
            set_modified(c);
            shades(c);
            find_color(c);
        }
        Text1->setCursorPosition(static_cast<int>(Text1->text().size()));
        return true;
    }
    return ch.unicode() <= 31;
}

// ---- buttons and events ----------------------------------------------------------------------------------

void cmcolor::Command1_Click(int index) {
    if (index == 0) {
        if (g::colour_slot >= 0 && g::colour_slot <= 2) g::tile_colours[g::colour_slot] = modified();
    } else {
        current_colour = -1;
    }
    done(index == 0 ? QDialog::Accepted : QDialog::Rejected);
}

bool cmcolor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == Text1 && type == QEvent::KeyPress) return !Text1_KeyPress(static_cast<QKeyEvent*>(event)->text());
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    auto* m = static_cast<QMouseEvent*>(event);
    const int x = static_cast<int>(m->position().x()), y = static_cast<int>(m->position().y());
    const bool press = type == QEvent::MouseButtonPress, move = type == QEvent::MouseMove;
    // Every press, move and release on the four watched controls ends with true, so none reaches
    // the control itself, including a release on the marker and a press on the pointer, which do
    // nothing.
    if (watched == p5) {
        if (press) p5_MouseDown(x, y);
        else if (move) p5_MouseMove(x, y, m->buttons());
        else p5_MouseUp();
    } else if (watched == Image1) {
        if (press) Image1_MouseDown(x, y);
        else if (move) Image1_MouseMove(x, y, m->buttons());
    } else if (watched == p6[0]) {
        if (press) p6_MouseDown(x, y);
        else if (move) p6_MouseMove(x, y, m->buttons());
        else p6_MouseUp();
    } else if (watched == pointer1) {
        if (move) pointer1_MouseMove(x, m->buttons());
        else if (!press) pointer1_MouseUp();
    } else {
        return QDialog::eventFilter(watched, event);
    }
    return true;
}

// The picker lives on the stack for the call, and Form_Load runs before it is shown. When
// platform::drive_form does not take the form, exec runs it modally; the callback given to
// drive_form clicks Close.
void show_colour_picker(QWidget* owner) {
    cmcolor picker(owner);
    picker.Form_Load();
    if (!platform::drive_form(&picker, "Color", [&picker] { picker.Command1_Click(1); })) picker.exec();
}
