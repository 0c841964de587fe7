// The step-panel column: stacking, the collapse toggles and the column's scroll bar.
#include <QFrame>
#include <QLabel>
#include <cmath>

#include "mainwindow/f1.h"
#include "platform/vbcontrols.h"
#include "shared/globals.h"
#include "shared/module1.h"

using namespace platform;

void f1::panels_init() {
    // Open heights are taken from the frames as laid out, for indexes 0 to 10; a missing frame
    // records 0.
    for (int k = 0; k <= 10; ++k) panel_open_heights[k] = Frame7[k] ? static_cast<int32_t>(tw_height(Frame7[k])) : 0;
    // Panels not given a closed height below keep 0.
    panel_closed_heights = {};
    panel_closed_heights[2] = 360;
    panel_closed_heights[3] = 510;
    panel_closed_heights[4] = 460;
    panel_closed_heights[5] = 460;
    panel_closed_heights[7] = 510;
    // Panels 3 and 7 start collapsed.
    for (int k : {3, 7}) {
        // The ">" caption marks a collapsed panel; Command3_Click writes "<" when it opens one.
        if (Command3[k]) Command3[k]->setText(">");
        tw_set_height(Frame7[k], panel_closed_heights[k]);
    }
}

void f1::framesetup() {
    QFrame* first = Frame7[1];
    // The stack starts from the bottom of panel 1 before it is moved, and each later panel goes 60
    // below the running bottom: panel 1 at top 70 with height 1000 gives 1070, so a panel 2 of
    // height 360 is placed at 1130 and the bottom becomes 1490.
    double bottom = first ? static_cast<double>(round_even(tw_top(first) + tw_height(first))) : 0;
    if (first) {
        set_back_color(first, g::panel_back);
        tw_move(first, 90, 70);
    }
    for (int k = 2; k <= 9; ++k) {
        QFrame* panel = Frame7[k];
        if (!panel) continue;
        set_back_color(panel, g::panel_back);
        if (first) tw_set_width(panel, tw_width(first));
        tw_move(panel, 90, bottom + 60);
        bottom = static_cast<double>(round_even(tw_height(panel) + bottom + 60));
        Module1::do_events();
    }
    set_fore_color(Label20[0], RGB(21, 142, 209));
    tw_move(Frame6, 60, 60);
    tw_move(V2, tw_width(Frame8), 0);
    // Frame6 is made tall enough for the whole stack plus a margin of 60, the height V2_Change
    // scrolls through.
    tw_set_height(Frame6, bottom + 60);
}

void f1::Command3_Click(int index) {
    if (Frame10) Frame10->hide();
    stylepanel.clear_popup();
    QFrame* panel = Frame7[index];
    if (!panel || index < 0 || index > 10) return;
    // A panel counts as open only at exactly its open height; any other height opens it on this
    // click.
    const bool open = tw_height(panel) == panel_open_heights[index];
    tw_set_height(panel, open ? panel_closed_heights[index] : panel_open_heights[index]);
    if (Command3[index]) Command3[index]->setText(open ? ">" : "<");
    framesetup();
    Module1::highlight_control(panel);
}

void f1::V2_Change() {
    if (V2->max() == 0) return;  // a division by zero is skipped
    const double overhang = std::fabs(tw_height(Frame8) - tw_height(Frame6));
    // Frame6 moves up in proportion to the scroll value: an overhang of 3000 with value 50 of max
    // 100 puts its top at -1500.
    tw_set_top(Frame6, -static_cast<double>(round_even(overhang * V2->value() / V2->max())));
}
