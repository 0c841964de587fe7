// The installed-maps panel gets the window, its neighbours and the controls it drives.
#include "mainwindow/f1.h"

garmin::InstalledMaps::Wiring f1::garmin_wiring() {
    // The initializers must follow the order in which Wiring declares its members, or the code
    // does not compile, and a member left out gets its default initializer. The panel receives the
    // main window itself through *this.
    return {
        .main = *this,
        .createmap = createmap,
        .elevation = elevation,
        .stylepanel = stylepanel,
        .fram1 = fram1,
        .List2 = List2,
        .Li = Li,
        .Label16 = Label16,
        .mru = mru,
        .Text14 = Text14,
        .Command21 = Command21,
        .Command2 = Command2,
        .Command25 = Command25,
        .Picture1 = Picture1,
        .Label1 = Label1,
        .mrr = mrr,
        .Text12 = Text12,
        .Text3 = Text3,
        .upmaps = upmaps,
        .Check7 = Check7,
        .p44 = p44,
        .File3 = File3,
        .Frame9 = Frame9,
        .Label23 = Label23,
        .tm3 = tm3,
    };
}
