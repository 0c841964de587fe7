// The style, TYP and priority pickers: one pop-up (Frame10) showing one of the
// lists List1(0..2) under the picker's caption, a hover highlight, the pick and
// the 400 ms timer that closes the pop-up once popup_open is cleared.
#include "styles/stylepanel.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "styles/lists.h"

namespace styles {

namespace {

// Esc closes an open picker pop-up, as it closes any pop-up list; the key goes
// on to the window's own Esc handling.
class PopupEsc : public QObject {
public:
    PopupEsc(QWidget* window, QFrame*& popup, int& popup_open)
        : QObject(window), window_(window), popup_(popup), popup_open_(popup_open) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
        auto* widget = qobject_cast<QWidget*>(o);
        if (!widget || widget->window() != window_ || !popup_->isVisible()) return false;
        popup_->hide();
        popup_open_ = 0;
        return false;
    }

private:
    QWidget* window_;
    QFrame*& popup_;
    int& popup_open_;
};

// The twips position of `w`'s top-left corner in `ancestor`. The captions sit a
// few containers deeper than the pop-up, so the offsets of all of them count.
void offset_in(const QWidget* w, const QWidget* ancestor, double& left, double& top) {
    left = top = 0;
    for (; w && w != ancestor; w = w->parentWidget()) {
        left += platform::tw_left(w);
        top += platform::tw_top(w);
    }
}

}  // namespace

void StylePanel::picture4_MouseDown(int index) {
    QLabel* button = w.picture4[index];
    QLabel* text = w.Text4[index];
    QListWidget* list = w.List1[index];
    if (!button || !text || !list) return;
    button->setFrameShape(QFrame::Box);
    if (popup_open > 0) {
        if (popup_open == index + 1) {
            w.Frame10->hide();
            popup_open = 0;
            return;
        }
        popup_open = 0;
    }
    for (auto& [k, l] : w.List1) l->hide();

    int row = -1;
    for (int i = 0; i < list->count() && row < 0; ++i)
        if (list->item(i)->text() == text->text()) row = i;
    select_row(list, row);

    double left = 0, top = 0;
    offset_in(text, w.Frame10->parentWidget(), left, top);
    top += platform::tw_height(text);
    platform::tw_set_width(list, platform::tw_left(button) + platform::tw_width(text));
    platform::tw_move(list, 0, 0);
    platform::tw_set(w.Frame10, platform::tw_left(w.Frame10), platform::tw_top(w.Frame10), platform::tw_width(list),
                     platform::tw_height(list));
    list->show();
    platform::tw_move(w.Frame10, left, top);
    // Twips rounded at another place may lose the list's last pixel.
    w.Frame10->resize(list->size());
    w.Frame10->raise();
    w.Frame10->show();
    popup_open = index + 1;
    w.Timer1->start();
}

void StylePanel::close_popup_on_esc() {
    qApp->installEventFilter(new PopupEsc(w.main.widget(), w.Frame10, popup_open));
}

void StylePanel::picture4_MouseUp(int index) {
    if (QLabel* button = w.picture4[index]) button->setFrameShape(QFrame::NoFrame);
}

int StylePanel::ItemUnderMouse(QListWidget* list, double x, double y) {
    if (!list) return -1;
    // Twips to pixels: whole twips, integer division.
    const long long px = platform::round_even(x) / 15;
    const long long py = platform::round_even(y) / 15;
    const QPoint p(static_cast<int>(px), static_cast<int>(py));
    if (!list->viewport()->rect().contains(p)) return -1;
    const QModelIndex at = list->indexAt(p);
    return at.isValid() ? at.row() : -1;
}

void StylePanel::List1_MouseMove(int index, double x, double y) {
    QListWidget* list = w.List1[index];
    if (list) select_row(list, ItemUnderMouse(list, x, y));
}

void StylePanel::List1_MouseUp(int index) {
    QListWidget* list = w.List1[index];
    if (!list) return;
    const int row = selected_row(list);
    if (row < 0) return;
    if (index == 0)
        set_style(list->item(row)->text().toStdString());
    else
        w.Text4[index]->setText(list->item(row)->text());
    if (index == 0) w.tmstyl_updat->start();
    if (index == 1)
        if (QListWidgetItem* path = w.List5->item(row)) g::cur_typ = path->text().toStdString();
    list->hide();
    Module1::normal_cursor();
    w.Frame10->hide();
}

void StylePanel::Timer1_Timer() {
    if (popup_open != 0) return;
    w.Frame10->hide();
    w.Timer1->stop();
}

}  // namespace styles
