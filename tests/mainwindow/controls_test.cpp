/*
 * Checks what constructing the main window f1 sets up and how the platform layer's control helpers
 * behave. The window is built fresh in each test, and controls are reached in two ways: by object
 * name through findChild, and through f1's members, with arrays indexed by their control index.
 * Control names carry the array index in brackets, as in "Frame7(1)". The remaining tests cover
 * twip geometry, the scroll bar wrapper, check values of 0, 1 and 2, and colour round trips, each
 * on a single widget.
 */
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "mainwindow/f1.h"
#include "platform/actionbutton.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"

namespace {

// A name that is not registered on the window makes findChild return null, and the streamed name
// says which name failed.
TEST(Controls, EveryControlNameIsFoundByName) {
    f1 w;
    const char* names[] = {
        "Frame8", "Frame6", "Frame7(1)", "Frame7(9)", "Command3(3)", "Command3(7)", "V2", "blue", "bktxt(2)",
        "bktxt(16)", "Frame10", "List1(0)", "List1(2)", "Label4(0)", "Label13", "Text2", "List3", "pict2(0)",
        "pict2(2)", "Label17", "Text8", "usesplitter", "p44(0)", "p44(1)", "p44(4)", "outlinebtn(0)",
        "outlinebtn(3)", "Label9(6)", "Label33(2)", "Text12", "Text16", "Image1(0)", "Image1(2)", "Label11(1)",
        "Text4(0)", "Text4(1)", "Text4(2)", "picture4(1)", "Shape4(2)", "Command19", "transp", "rght", "Check4",
        "Check5", "Label3(5)", "Label3(2)", "Text3", "chk_fids", "Image6", "Image7(1)", "Shape2", "Check8",
        "Label14(1)", "Text6", "Text5", "Check2", "upmaps", "Text13", "Image4", "Check7", "Check9", "Check10",
        "Check6", "Label2", "Check12", "Label22", "Check13", "Check14", "Check16", "Label1", "Label20(0)",
        "Picture1", "Frame4", "Image2(3)", "javlab", "Frame2", "p1", "Label21", "Shape3", "lb1(0)", "Label7",
        "cmd(0)", "cmd(3)", "Shape10", "Label8", "Shape5(0)", "Shape5(1)", "Shape7", "Shape8", "Label15", "Label6",
        "Command16", "HS", "VS", "Command4(0)", "Command4(1)", "Frame3", "Picture3", "Label18(0)", "vs1",
        "Image3(8)", "Image3(9)", "Picture5(2)", "Shape1", "Image5", "fram1", "List2", "Li(4)", "Label16", "mru",
        "Text14", "Command21", "Command2(0)", "Command2(1)", "Command25(2)", "Command7(0)", "Frame9", "Label23",
        "Frame5", "Label5", "Frame1", "frame12", "Command1(0)", "Command8", "Frame11", "Text7", "Command5",
        "Text10dos", "List5", "File1", "File3", "File4", "Dir1", "Dir2", "Timer1", "tmstyl_updat", "timback", "tm1",
        "tm3", "tmdos", "splittertim", "mfil", "mf(0)", "mf(19)", "mback(1)", "mau(0)", "msl", "mst(6)", "med(2)",
        "mopp(2)", "mcntn(7)", "mcontrs(2)", "mtls(31)", "mconv(1)", "mhl(18)", "mrr(4)", "mdoctor", "mlan(0)",
        "msrchm(0)", "mtypdelremov", "mdelete", "mprp(2)"};
    // Lookups take QObject, so actions, timers and file lists are found as well as widgets.
    for (const char* n : names) EXPECT_NE(w.findChild<QObject*>(n), nullptr) << n;
    // Module1 helpers look these up by name and type.
    EXPECT_EQ(w.findChild<platform::Shape*>("blue"), w.blue);
    EXPECT_EQ(w.findChild<QListWidget*>("List3"), w.List3);
}

// Without show(), visibility is checked with isVisibleTo(&w), which reports whether the control
// would appear once the window is shown.
TEST(Controls, ArraysKeepTheirIndexesAndHiddenControlsStartHidden) {
    f1 w;
    // Arrays have gaps: here Frame7[2] is null while Frame7(9) exists, so size() cannot be read as
    // the highest index plus one.
    EXPECT_EQ(w.Frame7[2], nullptr) << "there is no panel 2";
    EXPECT_EQ(w.Frame7.size(), 8u);
    EXPECT_EQ(w.Image3[2], nullptr);
    EXPECT_EQ(w.Image3.size(), 6u);
    EXPECT_EQ(w.p44.size(), 5u);
    // Members of one array can sit in different containers: p44[1] is inside panel Frame7[1],
    // while p44[3] is inside Frame4.
    EXPECT_EQ(w.p44[1]->parentWidget(), w.Frame7[1]);
    EXPECT_EQ(w.p44[3]->parentWidget(), w.Frame4);
    // Names with an index take the same bracket form used by findChild.
    const char* hidden[] = {"fram1", "Frame9", "Frame5", "Frame1", "Frame11", "frame12", "Command3(5)",
                            "Text10dos", "Command2(1)", "outlinebtn(2)", "Command16", "Shape2", "Image4"};
    for (const char* n : hidden) {
        QWidget* h = w.findChild<QWidget*>(n);
        ASSERT_NE(h, nullptr) << n;
        // ASSERT stops this iteration on a missing name, so isVisibleTo is never called on null.
        EXPECT_FALSE(h->isVisibleTo(&w)) << n;
    }
    // A sibling of the hidden Command3(5) in the same array starts visible.
    EXPECT_TRUE(w.Command3[3]->isVisibleTo(&w));
    // The input label is where the argument-file viewer is offered.
    EXPECT_TRUE(w.Label20[0]->isVisibleTo(&w));
    // mst[6] is an action, so its own isVisible flag is read here rather than visibility relative
    // to the window.
    EXPECT_FALSE(w.mst[6]->isVisible());
    // Timers are stopped, with their fixed intervals.
    struct T {
        QTimer* t;
        int ms;
        bool single;
    };
    // Each entry pairs a timer with its expected interval in milliseconds and whether it fires
    // only once; none of them may be running straight after construction.
    for (T t : {T{w.Timer1, 400, false}, {w.tmstyl_updat, 500, true}, {w.timback, 2000, true}, {w.tm1, 1000, false},
                {w.tm3, 2000, false}, {w.tmdos, 2000, false}, {w.splittertim, 2000, false}}) {
        EXPECT_FALSE(t.t->isActive());
        EXPECT_EQ(t.t->interval(), t.ms);
        EXPECT_EQ(t.t->isSingleShot(), t.single);
    }
    // Menu shortcuts are set when the window is built, with no language file loaded.
    EXPECT_EQ(w.med[2]->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_EQ(w.mtls[31]->shortcut(), QKeySequence(Qt::Key_F5));
}

// These values are consistent with 15 twips per pixel, with edges rounded separately. For VS, left
// 11796/15 = 786.4 rounds to 786, and the right edge (11796+276)/15 = 804.8 rounds to 805, so the
// width is 805-786 = 19 pixels. The height works the same way: (300+7356)/15 = 510.4 rounds to
// 510, giving 510-20 = 490.
TEST(Controls, RectanglesAreKeptInTwips) {
    f1 w;
    platform::TwipsRect r = platform::tw_rect(w.VS);
    EXPECT_EQ(r.left, 11796);
    EXPECT_EQ(r.top, 300);
    EXPECT_EQ(r.width, 276);
    EXPECT_EQ(r.height, 7356);
    EXPECT_EQ(w.VS->geometry(), QRect(786, 20, 19, 490));
    // A negative left position in twips is kept as stored.
    EXPECT_EQ(platform::tw_left(w.p1), -48);
    // Since the refused call returns false, the width that was stored before stays unchanged.
    EXPECT_FALSE(platform::tw_set_width(w.p1, -1)) << "a negative width is refused";
    EXPECT_EQ(platform::tw_width(w.p1), 10272);
    // A pixel geometry set by other code is read back in twips.
    w.Label8->setGeometry(10, 20, 30, 40);
    EXPECT_EQ(platform::tw_left(w.Label8), 150);
    EXPECT_EQ(platform::tw_height(w.Label8), 600);
}

// The wrapper stores Min, Max, Value and LargeChange itself and emits Change. Min may be above
// Max, which gives a reversed range.
TEST(ScrollBar, KeepsAnyRangeAndRaisesChangeForCode) {
    platform::ScrollBar s(Qt::Vertical);
    int changes = 0;
    QObject::connect(&s, &platform::ScrollBar::Change, [&] { ++changes; });
    // A Max below the default Min of 0 is accepted, so the valid values run from -276 up to 0.
    EXPECT_TRUE(s.setMax(-276));
    EXPECT_EQ(s.max(), -276);
    EXPECT_EQ(s.min(), 0);
    // A value is valid when it lies between Min and Max, whichever of the two is larger.
    EXPECT_TRUE(s.setValue(-50));
    EXPECT_EQ(s.value(), -50);
    EXPECT_EQ(changes, 1);
    // The call succeeds but emits nothing, because the value did not change.
    EXPECT_TRUE(s.setValue(-50));
    EXPECT_EQ(changes, 1) << "an unchanged value raises nothing";
    // A refused value returns false and leaves Value at -50.
    EXPECT_FALSE(s.setValue(10)) << "outside the range";
    EXPECT_FALSE(s.setValue(-277));
    EXPECT_EQ(s.value(), -50);
    // 40000 is above the signed 16-bit maximum of 32767, so it is refused.
    EXPECT_FALSE(s.setMax(40000)) << "16-bit";
    // LargeChange must be positive: both zero and negative values are refused.
    EXPECT_FALSE(s.setLargeChange(0));
    EXPECT_FALSE(s.setLargeChange(-276));
    EXPECT_TRUE(s.setLargeChange(600));
    EXPECT_EQ(s.largeChange(), 600);
    // The inner bar runs over the same values, drawn backwards.
    EXPECT_EQ(s.bar()->minimum(), -276);
    EXPECT_EQ(s.bar()->maximum(), 0);
    EXPECT_TRUE(s.bar()->invertedAppearance());
    // A user's move reaches Value and raises Change.
    s.bar()->setValue(-100);
    EXPECT_EQ(s.value(), -100);
    EXPECT_EQ(changes, 2);
    // Narrowing the range pulls Value in and raises Change.
    EXPECT_TRUE(s.setMax(-60));
    EXPECT_EQ(s.value(), -60);
    EXPECT_EQ(changes, 3);
    // Halves round to the even neighbour: 2.5 goes to 2, 3.5 goes to 4.
    EXPECT_EQ(platform::round_even(2.5), 2);
    EXPECT_EQ(platform::round_even(3.5), 4);
}

// Check values map 0, 1 and 2 onto unchecked, checked and PartiallyChecked.
TEST(CheckBox, ValuesZeroOneAndGreyed) {
    QCheckBox b;
    int changes = 0;
    QObject::connect(&b, &QCheckBox::stateChanged, [&] { ++changes; });
    platform::set_check_value(&b, 1);
    EXPECT_EQ(platform::check_value(&b), 1);
    platform::set_check_value(&b, 2);
    EXPECT_EQ(b.checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(platform::check_value(&b), 2);
    platform::set_check_value(&b, 0);
    EXPECT_EQ(platform::check_value(&b), 0);
    // Each of the three calls changed the state, so stateChanged fired each time even though the
    // code, not a click, did the setting.
    EXPECT_EQ(changes, 3) << "setting from code runs the change handling";
}

TEST(Colours, BackColourReadsBackExactly) {
    QLabel l;
    // The colour value is a plain integer; reading it back must give the same integer with no loss
    // from conversion through QColor.
    platform::set_back_color(&l, 0x7DFBDC);
    EXPECT_EQ(platform::back_color(&l), 0x7DFBDCu);
    // RGB packs red into the low byte, as the defaults test confirms with 200 & 0xff.
    platform::set_fore_color(&l, RGB(21, 142, 209));
    EXPECT_EQ(platform::fore_color(&l), RGB(21, 142, 209));
}

}  // namespace
