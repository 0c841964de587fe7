// The style panel gets the window, the Style Doctor and the window's controls it drives.
#include "mainwindow/f1.h"

styles::StylePanel::Wiring f1::stylepanel_wiring() {
    // doctorcalls is dereferenced here, so it must be set before the style panel's wiring is
    // built. The other entries pass the window's own members, listed in the order Wiring declares
    // them, as designated initializers require.
    return {
        .main = *this,
        .doctorcalls = *doctorcalls,
        .picture4 = picture4,
        .Text4 = Text4,
        .List1 = List1,
        .Frame10 = Frame10,
        .Timer1 = Timer1,
        .Frame7 = Frame7,
        .Command19 = Command19,
        .tmstyl_updat = tmstyl_updat,
        .Frame3 = Frame3,
        .Picture3 = Picture3,
        .Label18 = Label18,
        .vs1 = vs1,
        .outlinebtn = outlinebtn,
        .Dir1 = Dir1,
        .Dir2 = Dir2,
        .File1 = File1,
        .File3 = File3,
        .List5 = List5,
        .mtypdelremov = mtypdelremov,
        .Image3 = Image3,
        .Picture5 = Picture5,
        .timback = timback,
    };
}
