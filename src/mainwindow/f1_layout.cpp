// The layout pass of the main window and its scroll handling. All arithmetic
// is in twips, on the controls' exact twips rectangles.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QTextEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <optional>

#include "mainwindow/f1.h"
#include "platform/actionbutton.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

using namespace platform;

namespace {

// The steps of a scroll bar that follow a size: large = size / 10, small =
// size / 20, and the maximum as large step when the large step came out
// smaller. Each assignment the bar refuses is skipped.
void set_range(ScrollBar* s, double size, std::optional<double> max, std::optional<int> value) {
    if (max) s->setMax(*max);
    s->setLargeChange(size / 10);
    if (value) s->setValue(*value);
    s->setSmallChange(size / 20);
    if (s->largeChange() < s->smallChange()) s->setLargeChange(s->max());
}

double twips_of(int px) { return px * 15.0; }

}  // namespace

void f1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
        e->size() != normal_size_) {
        earlier_normal_size_ = normal_size_;
        normal_size_ = e->size();
    }
    queue_resize();
}

// Maximizing can reach the window after its new size: the pass runs again
// with the state it was made for.
void f1::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    // The maximized size that came first was no normal size.
    if ((isMaximized() || isFullScreen()) && normal_size_ == size() && earlier_normal_size_.isValid())
        normal_size_ = earlier_normal_size_;
    queue_resize();
}

// Maximized, the bottom bar is bounded by where the window stands on the
// screen, which a window manager can report after the last size change.
void f1::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    if (isMaximized()) queue_resize();
}

void f1::queue_resize() {
    if (resize_queued_) return;
    resize_queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            resize_queued_ = false;
            Form_Resize();
        },
        Qt::QueuedConnection);
}

QSize f1::normal_size() const {
    if (!(isMaximized() || isMinimized() || isFullScreen()) || !normal_size_.isValid()) return size();
    return normal_size_;
}

void f1::restore_normal_size(QSize s) {
    resize(s);
    earlier_normal_size_ = normal_size_ = startup_size_ = s;
}

void f1::Form_Resize() {
    if (isMinimized()) return;
    // A size change that arrives while the pass pumps messages is not laid
    // out half-way; the pass runs once more for it when it ends, so the last
    // size (a window just maximized) is the one laid out.
    if (resizing) {
        resize_pending = true;
        return;
    }
    resizing = true;
    resize_pending = false;
    const QRect outer = frameGeometry();
    const double W = twips_of(outer.width()), H = twips_of(outer.height());
    const double CW = twips_of(form->width()), CH = twips_of(form->height());
    const double B = static_cast<double>(round_even(W - CW));
    const double N = static_cast<double>(round_even((H - CH) - B / 2));

    // 1, 2: the style-file column at the right, the tile-map frame up to it.
    tw_set_left(Frame3, W - B - tw_width(Frame3) - 60);
    const double frame2Width = W - tw_width(Frame3) - tw_left(Frame2) - B;
    if (round_even(frame2Width) > 30) tw_set_width(Frame2, frame2Width);
    // 3, 4: the bottom bar. Maximized, it ends no lower than the screen's work
    // area, wherever the taskbar sits; that bound is taken from where the client
    // area stands, as a window manager reports the outer frame late, after the
    // maximized state has already arrived.
    double barBottom = H - N;
    if (isMaximized()) {
        if (QScreen* sc = screen()) {
            const QRect work = sc->availableGeometry();
            barBottom = std::min(barBottom, twips_of(form->mapFromGlobal(QPoint(0, work.y() + work.height())).y()));
        }
    }
    tw_set(Frame4, 0, barBottom - tw_height(Frame4), isMaximized() ? W : W - B, tw_height(Frame4));
    // 5-7: heights that follow the bottom bar.
    const double barTop = tw_top(Frame4);
    if (barTop - tw_top(Frame8) - 90 > 60) tw_set_height(Frame8, barTop - tw_top(Frame8) - 90);
    if (barTop - tw_top(Frame2) > 60) tw_set_height(Frame2, barTop - tw_top(Frame2));
    if (tw_height(Frame2) - 240 > 60) tw_set_height(p1, tw_height(Frame2) - 240);
    // 8-11: the action buttons.
    for (int i : {3, 2, 4}) tw_set_height(p44[i], static_cast<double>(round_even(tw_height(p44[0]))));
    tw_set_top(p44[0], 60);
    for (int i : {3, 2, 4}) tw_set_top(p44[i], static_cast<double>(round_even(tw_top(p44[0]))));
    tw_set_left(javlab, tw_left(p44[4]) + tw_width(p44[0]) * 1.2);
    // The version text takes the rest of the bar and wraps there.
    if (W - B - tw_left(javlab) - 60 > 600) tw_set_width(javlab, W - B - tw_left(javlab) - 60);
    if (p44[3]) p44[3]->show();
    // 12-14: notices and the last panel.
    tw_move(Frame1, W / 2 - tw_width(Frame1) / 2, H / 2 - tw_height(Frame1) / 2);
    if (Frame7[8]) tw_set_top(Frame7[9], tw_top(Frame7[8]) + tw_height(Frame7[8]) + 60);
    tw_set_left(Frame5, (W - tw_width(Frame5)) / 2);
    // 15-18: the tile map and the style-file column.
    const long long mapWidth = round_even(tw_width(Frame2) - 270);
    if (mapWidth > 30) tw_set_width(p1, static_cast<double>(mapWidth));
    const double columnHeight = tw_height(Frame2) - tw_top(p1) - 500;
    if (columnHeight > 100) {
        tw_set_height(Frame3, columnHeight);
        if (tw_height(Frame3) - 120 > 100) tw_set_height(vs1, tw_height(Frame3) - 120);
    }
    const double y = static_cast<double>(round_even(tw_top(Frame3) + tw_height(Frame3) + 120));
    QWidget* previous = nullptr;
    for (int k : {8, 1, 4, 6, 0, 9}) {
        QLabel* icon = Image3[k];
        if (!icon) continue;
        tw_move(icon, previous ? tw_left(previous) + tw_width(previous) + 60 : tw_left(Frame3) + 100, y);
        // The box behind the icon goes with it.
        if (QFrame* box = Picture5[k]) tw_set(box, tw_left(icon), y, tw_width(icon), tw_height(icon));
        previous = icon;
    }
    // The tool-icon outline stays on its icon, which the row just moved; left
    // behind it would stand as a stray square over the tile map.
    if (QWidget* icon = shape1_icon ? shape1_icon : Image3[8]; icon && Shape1) {
        const platform::TwipsRect r = platform::tw_rect(icon);
        tw_set(Shape1, r.left - 30, r.top - 30, r.width + 60, r.height + 60);
    }
    if (tw_height(Picture3) < tw_height(Frame3)) tw_set_height(Picture3, tw_height(Frame3));
    // 20-24: the tile map's scroll bars and background.
    if (tw_width(Frame2) - tw_left(p1) > 60) tw_set_width(HS, tw_width(Frame2) - tw_left(p1));
    tw_move(HS, tw_left(Frame2) + tw_left(p1), barTop - tw_height(HS));
    tw_move(VS, tw_left(Frame2) + tw_width(Frame2) - tw_width(VS), tw_top(p1));
    if (tw_top(HS) - tw_top(p1) > 100) tw_set_height(VS, tw_top(HS) - tw_top(p1));
    // The zoom buttons sit in the map's bottom right corner, off the tiles'
    // captions, which stand at each tile's top left.
    if (Command4[0] && Command4[1]) {
        const double right = tw_left(VS) - 60, bottom = tw_top(HS) - 60;
        tw_move(Command4[1], right - tw_width(Command4[1]), bottom - tw_height(Command4[1]));
        tw_move(Command4[0], right - tw_width(Command4[0]), tw_top(Command4[1]) - tw_height(Command4[0]) - 60);
    }
    // The elapsed time and the estimate of a run take the width of their
    // longest texts right of the progress bar, which gives up room for them in
    // a narrow map frame.
    if (Label15 && Label6 && Shape5[0]) {
        auto need = [](QLabel* l, const char* longest) { return twips_of(l->fontMetrics().horizontalAdvance(longest) + 2); };
        const double time = need(Label15, "59:59"), estimate = need(Label6, " 99 min");
        const double bar = tw_left(Shape5[0]), room = tw_left(VS) - tw_left(Frame2) - 60;
        const double left = std::max(bar + 600, std::min(3820.0, room - estimate - 60 - time));  // 3820: the time label's place on a wide window
        tw_set_width(Shape5[0], left - 60 - bar);
        tw_set(Label15, left, tw_top(Label15), time, tw_height(Label15));
        tw_set(Label6, left + time + 60, tw_top(Label6), estimate, tw_height(Label6));
    }
    tw_set(Shape3, 0, 0, tw_width(Frame2), tw_height(Frame2));
    // 25-27: the panel stack and its scroll bar.
    if (Frame7[9]) tw_set_height(Frame6, tw_top(Frame7[9]) + tw_height(Frame7[9]) + 60);
    const double stack = static_cast<double>(round_even(tw_height(Frame6)));
    const double overhang = stack - (tw_top(Frame3) + tw_height(Frame3));
    set_range(V2, stack, overhang > 60 ? std::optional<double>(overhang) : std::nullopt, std::nullopt);
    if (barTop - tw_top(Frame8) > 60) tw_set_height(V2, barTop - tw_top(Frame8));
    // 28, 29: the search icon and the contours notice.
    tw_set_left(Image5, (tw_width(Frame3) - tw_width(Image5)) / 2 + tw_left(Frame3));
    tw_move(Frame9, (tw_width(HS) - tw_width(Frame9)) / 2 + tw_left(HS), tw_height(VS) / 2 + tw_top(VS));
    // 30, 31: the tile map's scroll ranges; a changed position raises the scroll handling.
    // Each pass brings the map back to its rest, the whole map in view at zoom 1.
    tilemap.rest_scroll_bar(VS, static_cast<double>(round_even(tw_height(Frame2))));
    if (W > 8100) tilemap.rest_scroll_bar(HS, static_cast<double>(round_even(tw_width(Frame2))));
    // 32.
    tw_set_width(Label21, tw_width(p1));
    // 19, once the window has been activated: the tile map is redrawn when the
    // scroll bars that bound it have their places.
    if (activated) {
        Module1::do_events();
        tilemap.plot(2);
    }
    resizing = false;
    if (resize_pending) queue_resize();
}

void f1::VS_Change() {
    int offset;
    // Down the bar the map moves up, as across it moves left.
    if (!to_int16((50 - VS->value()) * 5.0, offset)) return;
    tilemap.set_view(tilemap.zoom, tilemap.tilemap_x_offset, offset);
    tilemap.plot(2);
}

void f1::vs1_Change() {
    if (vs1->max() == 0) return;  // a division by zero is skipped
    const double overhang = std::fabs(tw_height(Frame3) - tw_height(Picture3));
    tw_set_top(Picture3, -static_cast<double>(round_even(overhang * vs1->value() / vs1->max())));
}

void f1::Frame5_MouseDown() { Frame5->hide(); }

void f1::Label23_MouseDown() { Frame9->hide(); }

void f1::Command7_Click(int index) {
    if (index != 0) return;
    fram1->hide();
    if (Command2[1]) Command2[1]->hide();
}

void f1::set_txt(QWidget* ctl, int n) {
    platform::Shape* shape = bktxt[n];
    if (!shape || !ctl) return;
    const double m = 120;
    tw_set(shape, tw_left(ctl) - m, tw_top(ctl) - m / 2, tw_width(ctl) + 2 * m, tw_height(ctl) + m);
    shape->setFillColor(back_color(ctl));
}

void f1::cent(QWidget* window) { Module1::centre_form(window); }

// The layout steps of start-up, run after the settings are read and before the
// window is first shown.
void f1::layout_init() {
    // Text boxes and panels take their start colours.
    platform::set_back_color(Text7, RGB(240, 240, 240));
    for (QWidget* w : std::initializer_list<QWidget*>{Frame2, Frame6, Frame8, Check7, Check9, Check10, Check2, Check4,
                                                      Check5, Check8, transp, upmaps, rght, Frame7[8]})
        platform::set_back_color(w, g::panel_back);
    platform::set_back_color(form, platform::back_color(Frame4));
    platform::set_back_color(fram1, RGB(160, 160, 170));
    platform::set_back_color(Frame7[7], RGB(224, 224, 224));
    platform::set_back_color(usesplitter, RGB(224, 224, 224));
    platform::set_back_color(Text14, RGB(220, 255, 185));
    platform::set_back_color(Text5, RGB(230, 230, 230));
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label22)})
        platform::set_back_color(w, RGB(230, 230, 230));
    for (QWidget* w : {static_cast<QWidget*>(javlab), static_cast<QWidget*>(Label4[0]), static_cast<QWidget*>(Label4[1])})
        platform::set_fore_color(w, RGB(21, 142, 209));
    Shape7->setFillColor(RGB(51, 153, 255));

    tw_set_top(Frame2, 0);
    tw_set_top(Frame3, tw_top(p1));
    cent(this);
    tw_set(Frame8, 0, 0, tw_width(Frame6), tw_height(Frame8));
    tw_set_left(Frame2, tw_left(Frame7[1]) + tw_width(Frame7[1]) + 120);
    tw_set_top(Frame7[1], 70);
    framesetup();
    // Backing shapes behind the text boxes of the panels.
    const std::pair<QWidget*, int> pairs[] = {{Text2, 2}, {Text12, 12}, {Text16, 16}, {Text13, 13}, {Text6, 6}, {Text5, 5}};
    for (auto [box, n] : pairs) set_txt(box, n);
    // The input-count badge left of the input box's backing, the input list on it.
    if (platform::Shape* back = bktxt[2]) {
        tw_set(Label13, tw_left(back) - tw_width(Label13), tw_top(Text2), tw_width(Label13), tw_height(Text2));
        tw_set(List3, tw_left(back), tw_top(back), tw_width(back), tw_height(List3));
    }
    for (auto& [k, t] : Command3) tw_move(t, 4600, 30);
    // Picker arrows right of their captions, the outline around both.
    for (int i = 0; i < 3; ++i) {
        QLabel* caption = Text4[i];
        QLabel* arrow = picture4[i];
        if (!caption || !arrow) continue;
        tw_move(arrow, tw_left(caption) + tw_width(caption), tw_top(caption));
        tw_set(Shape4[i], tw_left(caption) - 16, tw_top(caption) - 16, tw_width(caption) + tw_width(arrow) + 32,
               tw_height(caption) + 32);
    }
    tw_move(javlab, tw_width(Frame4) - tw_width(javlab), tw_top(javlab));
    if (Shape8) tw_set_left(Shape7, tw_left(Shape8));
    tw_set_left(Frame2, tw_left(V2) + tw_width(V2));
    V2->setValue(0);
    cmo();
    form->installEventFilter(this);
}

// The first size fits the screen's work area with the window manager's frame
// around it; the frame is not known before the window is shown, so room is
// left for a title bar and borders. Once the window shows with its frame, the
// frame is fitted into the work area (keep_frame_on_screen), whatever gave the
// size: this guess, or the size the settings restored.
void f1::fit_to_screen() {
    frame_check_due_ = true;
    QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!sc) return;
    const QRect work = sc->availableGeometry();
    const int border = 4, title = std::max(24, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize fitted(std::clamp(work.width() - 2 * border, 200, width()),
                       std::clamp(work.height() - title - 2 * border, 200, height()));
    if (fitted != size()) resize(fitted);
    startup_size_ = size();
}

void f1::keep_frame_on_screen() {
    QScreen* sc = screen();
    if (!sc || isMaximized() || isFullScreen()) return;
    const QRect work = sc->availableGeometry(), frame = frameGeometry();
    if (work.contains(frame)) return;
    // Larger than the work area with its frame, at the size start-up gave it:
    // the window gives up the overhang. A size set since then is kept.
    const QSize extra = frame.size() - size();
    QSize fitted = size();
    if (size() == startup_size_)
        fitted = QSize(std::clamp(work.width() - extra.width(), 200, width()),
                       std::clamp(work.height() - extra.height(), 200, height()));
    if (fitted != size()) resize(fitted);
    const QSize outer = fitted + extra;
    const int x = std::clamp(frame.x(), work.x(), std::max(work.x(), work.x() + work.width() - outer.width()));
    const int y = std::clamp(frame.y(), work.y(), std::max(work.y(), work.y() + work.height() - outer.height()));
    move(x, y);
}
