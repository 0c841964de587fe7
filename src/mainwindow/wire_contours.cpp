// The elevation behaviour gets the window's services, the tile map and the
// controls it drives on the main window.
#include "mainwindow/f1.h"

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
