// The five painted action buttons and the progress bar.
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>

#include "platform/actionbutton.h"
#include "mainwindow/f1.h"
#include "platform/dialogs.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace {

// Returns each action button's caption by index. Button 0 depends on script mode. Button 2 depends
// on upload_target: 1 and 3 have their own messages and any other value gets message 42. Button 4
// shows lang_words[7], which get_default sets to "Output Directory". An index outside 0..4 gives
// an empty caption.
std::string caption_of(int index) {
    switch (index) {
        case 0: return Module1::msg(g::script_mode ? 40 : 39);
        case 1: return Module1::msg(41);
        case 2: return Module1::msg(g::upload_target == 1 ? 43 : g::upload_target == 3 ? 113 : 42);
        case 3: return "Gmapsupp";
        case 4: return g::lang_words[7];
        default: return {};
    }
}

// idle is light grey, ready pale green and done bright green. Any other state, failed included, is
// red.
uint32_t colour_of(int state) {
    switch (state) {
        case f1::idle: return RGB(230, 230, 230);
        case f1::ready: return RGB(220, 251, 125);
        case f1::done: return RGB(0, 255, 0);
        default: return RGB(255, 0, 0);
    }
}

}  // namespace

void f1::p4(int index, int state) {
    const QString caption = QString::fromStdString(caption_of(index));
    // Building tiles fall back to the selected colour when the "Add to" button repaints.
    if (index == 2) tilemap.clear_building();
    ActionButton* b = p44[index];
    QPoint at;
    // A missing button skips only the painting. The outline and the failure message below still
    // happen. Worked example: a caption 60 px wide and 16 px high on a 160 x 32 button lands at
    // (80 - 30, 16 - 8) = (50, 8).
    if (b) {
        // The old caption is cleared before the font changes, so the measurement below uses the
        // new font.
        b->setPicture({}, {});
        QFont f = b->font();
        f.setFamily("Arial");
        // 12 pt with no language file loaded, 10 pt otherwise.
        f.setPointSize(g::language_file.empty() ? 12 : 10);
        b->setFont(f);
        QFontMetricsF fm(f);
        const double w = static_cast<double>(platform::round_even(fm.horizontalAdvance(caption)));
        const double h = static_cast<double>(platform::round_even(fm.height()));
        at = QPoint(static_cast<int>(platform::round_even(b->width() / 2.0 - w / 2)),
                    static_cast<int>(platform::round_even(b->height() / 2.0 - h / 2)));
    }
    // A state outside idle..failed keeps the current colour, but the caption is still repainted
    // below.
    if (state >= idle && state <= failed) {
        if (b) b->setBackColor(colour_of(state));
        if ((state == ready || state == done) && outlinebtn[2]) outlinebtn[2]->hide();
        // The failure message is not shown while Pause DOS (Check7) is checked.
        if (state == failed && platform::check_value(Check7) != 1) platform::msgbox(Module1::msg(232), platform::vbOKOnly);
    }
    if (b) b->setPicture(caption, at);
}

// Sets the progress fill back to 15 twips, the width it is given when created.
void f1::setbarzero() { platform::tw_set_width(Shape5[1], 15); }
