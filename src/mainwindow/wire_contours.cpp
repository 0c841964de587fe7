// The elevation behaviour gets the window's services, the tile map and the
// controls it drives on the main window.
#include "mainwindow/f1.h"
#include "mainwindow/interfaces.h"

contours::Elevation::Wiring f1::elevation_wiring() {
    return {.main = *this,
            .tilemap = tilemap,
            .Check6 = Check6,
            .Check12 = Check12,
            .Check13 = Check13,
            .Check14 = Check14,
            .Check16 = Check16,
            .Label22 = Label22,
            .Label21 = Label21,
            .Label7 = Label7,
            .cmd = cmd,
            .Shape10 = Shape10,
            .Frame9 = Frame9,
            .Label23 = Label23,
            .Text7 = Text7,
            .mcont = mcont};
}

namespace mainwindow {

void Contours::elevation_click(int tile) {
    if (f1* w = main_f1()) w->elevation.elevation_click(tile);
}
void Contours::cmd_Click(int view) {
    if (f1* w = main_f1()) w->elevation.cmd_Click(view);
}
void Contours::chk13() {
    if (f1* w = main_f1()) w->elevation.chk13();
}
bool Contours::get_contours(int mode) {
    f1* w = main_f1();
    return w && w->elevation.get_contours(mode);
}
std::string Contours::clipcnt() {
    f1* w = main_f1();
    return w ? w->elevation.clipcnt() : std::string();
}

}  // namespace mainwindow
