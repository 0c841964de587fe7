// The main window's controls: created once, named and placed.
// Positions are twips (platform::tw_set); controls not shown at first
// start hidden.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "mainwindow/f1.h"
#include "platform/actionbutton.h"
#include "platform/formkit.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "tiles/tilecanvas.h"

using platform::tw_set;

namespace {

using platform::indexed;
using platform::make;

// Sets objectName and returns the same pointer, so a control can be created, named and stored in
// one expression. Handlers and the controls list find controls by these names.
template <class T>
T* named(T* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// Every frame starts as a styled panel. Pure containers such as Frame8, Frame6 and Frame2 switch
// to NoFrame after creation. Notices pass `visible` false.
QFrame* frame(QWidget* parent, const QString& name, double l, double t, double w, double h, bool visible = true) {
    auto* f = make<QFrame>(parent, name, l, t, w, h);
    f->setFrameShape(QFrame::StyledPanel);
    f->setVisible(visible);
    return f;
}

// The Label parameter lets the same helper make a platform::PathLabel (Label20) as well as a plain
// QLabel.
template <class Label = QLabel>
Label* label(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h,
             bool visible = true) {
    auto* x = make<Label>(parent, name, caption, l, t, w, h);
    x->setVisible(visible);
    return x;
}

// The caption takes the width its text needs in the font it is shown in; the
// box beside it gives up that room.
void fit_caption(QLabel* caption, QWidget* box) {
    // The + 2 pixels leave a margin. Worked example: a 100 px caption whose text needs 120 px
    // gives more = 20. A box at x 143 that is 143 px wide then moves to 163 and shrinks to 123,
    // but it never goes below half its old width.
    const int need = caption->fontMetrics().horizontalAdvance(caption->text()) + 2;
    const int more = need - caption->width();
    // Text that already fits leaves both widgets as they are.
    if (more <= 0) return;
    caption->resize(need, caption->height());
    box->setGeometry(box->x() + more, box->y(), std::max(box->width() - more, box->width() / 2), box->height());
}

QLineEdit* edit(QWidget* parent, const QString& name, double l, double t, double w, double h) {
    auto* e = make<QLineEdit>(parent, name, l, t, w, h);
    // Edits have no frame of their own. Where a bktxt shape is placed behind one (set_txt), that
    // shape provides the visible box.
    e->setFrame(false);
    return e;
}

// The 255-twip default height is the height of every check box here except those that pass their
// own.
QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                 double h = 255) {
    return make<QCheckBox>(parent, name, caption, l, t, w, h);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                    double h, bool visible = true) {
    // Buttons are constructed directly rather than through make, then placed in twips with tw_set.
    auto* b = named(new QPushButton(caption, parent), name);
    tw_set(b, l, t, w, h);
    b->setVisible(visible);
    return b;
}

platform::Shape* shape(QWidget* parent, const QString& name, double l, double t, double w, double h, bool visible) {
    auto* s = make<platform::Shape>(parent, name, l, t, w, h);
    s->setVisible(visible);
    return s;
}

// Each icon is a small glyph drawn in code.
QPixmap glyph(const QString& text, QColor back, QColor fore = Qt::white, int size = 22) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(back);
    p.setPen(back.darker(130));
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 4, 4);
    p.setPen(fore);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(size * 6 / 11);
    p.setFont(f);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return pm;
}

QLabel* icon(QWidget* parent, const QString& name, const QString& text, QColor back, double l, double t, double w,
             double h, bool visible = true) {
    auto* x = label(parent, name, "", l, t, w, h, visible);
    // The glyph follows the smaller side of the control, converted by platform::twips, and is
    // never smaller than 8 px.
    x->setPixmap(glyph(text, back, Qt::white, std::max(8, platform::twips(std::min(w, h)))));
    x->setAlignment(Qt::AlignCenter);
    return x;
}

// Only the interval and the single-shot mode are set; the timer is not started.
QTimer* timer(QObject* parent, const QString& name, int ms, bool single = false) {
    auto* t = named(new QTimer(parent), name);
    t->setInterval(ms);
    t->setSingleShot(single);
    return t;
}

}  // namespace

void f1::create_controls() {
    // The controls that belong to the window itself are children of this client widget, not of the
    // QMainWindow.
    form = named(new QWidget(this), "form");
    setCentralWidget(form);
    // Client area 12384 x 11064 twips.
    form->setMinimumSize(1, 1);
    // The height gets 24 pixels more than the client area's twips. fit_to_screen then runs on that
    // size.
    resize(platform::twips(12384), platform::twips(11064) + 24);
    fit_to_screen();

    // ---- step-panel column ------------------------------------------------------
    Frame8 = frame(form, "Frame8", 240, 204, 5196, 11445);
    Frame8->setFrameShape(QFrame::NoFrame);
    Frame6 = frame(Frame8, "Frame6", 60, 60, 5100, 9778);
    Frame6->setFrameShape(QFrame::NoFrame);
    // Each entry is a panel index and its height in twips. There is no panel 2, so Frame7 is keyed
    // 1 and 3..9. All panels start at the same spot (90, 70); framesetup stacks them afterwards.
    struct PanelDef {
        int k;
        double height;
    };
    for (PanelDef d : {PanelDef{1, 1812}, {3, 1068}, {4, 1392}, {5, 528}, {6, 672}, {7, 1068}, {8, 828}, {9, 1860}}) {
        QFrame* f = frame(Frame6, indexed("Frame7", d.k), 90, 70, 4908, d.height);
        // Mouse tracking delivers moves with no button held, which the panel hover handler needs.
        f->setMouseTracking(true);
        Frame7.set(d.k, f);
    }
    for (int k : {3, 4, 5, 7}) {
        // The toggle of panel 5 is created hidden (k != 5).
        QLabel* t = label(Frame7[k], indexed("Command3", k), "<", 4600, 30, 240, 240, k != 5);
        t->setAlignment(Qt::AlignCenter);
        t->setCursor(Qt::PointingHandCursor);
        Command3.set(k, t);
    }
    // The highlight frame starts with zero size and is placed later.
    blue = shape(Frame6, "blue", 0, 0, 0, 0, true);
    blue->setBorderWidth(2);
    V2 = named(new platform::ScrollBar(Qt::Vertical, form), "V2");
    tw_set(V2, 5856, 120, 228, 9696);
    // V2 runs from 0 to 100.
    V2->setMax(100);

    // Panel 1: input.
    QFrame* p = Frame7[1];
    Label4.set(0, label(p, indexed("Label4", 0), "PBF / OSM / O5M /MP", 120, 60, 2700, 240));
    Label4.set(1, label(p, indexed("Label4", 1), "", 2900, 60, 1500, 240, false));
    bktxt.set(2, shape(p, indexed("bktxt", 2), 360, 300, 3540, 420, true));
    Label13 = label(p, "Label13", "1", 120, 360, 240, 300);
    Label13->setAlignment(Qt::AlignCenter);
    Text2 = edit(p, "Text2", 480, 360, 3300, 300);
    // The hidden input-file list covers the same area as backing shape 2, starting at the same
    // top-left and extending lower.
    List3 = named(new QListWidget(p), "List3");
    tw_set(List3, 360, 300, 3540, 1200);
    List3->hide();
    pict2.set(1, icon(p, indexed("pict2", 1), "O", QColor(230, 170, 30), 4000, 345, 330, 330));
    pict2.set(0, icon(p, indexed("pict2", 0), "D", QColor(40, 140, 60), 4400, 345, 330, 330));
    Label17 = label(p, "Label17", "Max Nodes ", 120, 900, 1100, 260);
    Text8 = edit(p, "Text8", 1260, 870, 1200, 300);
    usesplitter = check(p, "usesplitter", "Using splitter", 2700, 880, 1900);
    // p44[1] lives in panel 1 while 0, 2, 3 and 4 sit in the bottom bar. Keeping it in the same
    // array lets p4 paint it by index like the others.
    p44.set(1, named(new ActionButton(p), indexed("p44", 1)));
    tw_set(p44[1], 1200, 1260, 2400, 450);
    outlinebtn.set(1, shape(p, indexed("outlinebtn", 1), 0, 0, 0, 0, false));
    // Two lines right of Split Map hold "Does not need splitting" whole.
    Label9.set(6, label(p, indexed("Label9", 6), "", 3680, 1245, 1200, 480, false));
    Label9[6]->setWordWrap(true);
    QFont small = Label9[6]->font();
    // Shrinks the font to 80% so the two-line notice fits its 480-twip height.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    Label9[6]->setFont(small);

    // Panel 3: names.
    p = Frame7[3];
    Label33.set(2, label(p, indexed("Label33", 2), "Basecamp Map", 120, 150, 1500, 260));
    Label33[2]->setToolTip("Click to get Month & Day ");
    // Backing shapes 12 and 16 start at zero size; set_txt gives them their place behind their
    // edits.
    bktxt.set(12, shape(p, indexed("bktxt", 12), 0, 0, 0, 0, true));
    Text12 = edit(p, "Text12", 1750, 120, 2350, 300);
    Image1.set(1, icon(p, indexed("Image1", 1), "x", QColor(200, 60, 60), 4200, 105, 330, 330));
    Image1[1]->setToolTip(" Remove TYP from List ");
    Label33.set(3, label(p, indexed("Label33", 3), "Overview Name", 120, 630, 1500, 260));
    Label33[3]->setToolTip("(used as folder name)");
    bktxt.set(16, shape(p, indexed("bktxt", 16), 0, 0, 0, 0, true));
    Text16 = edit(p, "Text16", 1750, 600, 2350, 300);

    // Panel 4: style.
    p = Frame7[4];
    Label11.set(0, label(p, indexed("Label11", 0), "Select Style", 120, 150, 1400, 260));
    Label11.set(1, label(p, indexed("Label11", 1), "Priority:", 120, 550, 1400, 260));
    // Geometry of the three pickers, by List1 index: 0 style, 1 TYP, 2 priority. Entry 1 is used
    // in panel 6 further down, so the loop skips it here.
    const double pickerTop[3] = {120, 160, 520};
    const double pickerLeft[3] = {1600, 1000, 1600};
    const double pickerWidth[3] = {2100, 2300, 600};
    const char* pickerText[3] = {"select style", "", "10"};
    for (int i = 0; i < 3; ++i) {
        QWidget* owner = i == 1 ? nullptr : p;  // the TYP picker sits in panel 6, made below
        if (!owner) continue;
        Text4.set(i, label(owner, indexed("Text4", i), pickerText[i], pickerLeft[i], pickerTop[i], pickerWidth[i], 300));
        picture4.set(i, icon(owner, indexed("picture4", i), QString(QChar(0x25BE)), QColor(120, 120, 120),
                             pickerLeft[i] + pickerWidth[i], pickerTop[i], 240, 300));
        // The outline has a 16-twip margin around the caption plus the 240-twip arrow. For the
        // style picker that is left 1584 and width 2100 + 272 = 2372, ending at 3956, which is 16
        // past the arrow's right edge at 3940. The height is 300 + 32.
        Shape4.set(i, shape(owner, indexed("Shape4", i), pickerLeft[i] - 16, pickerTop[i] - 16,
                            pickerWidth[i] + 272, 332, true));
    }
    Command19 = button(p, "Command19", "Info", 3900, 500, 700, 330);
    Command19->setToolTip("Refresh Styles");
    transp = check(p, "transp", "transparent", 120, 880, 1500);
    rght = check(p, "rght", "drive right", 1800, 880, 1500);
    Check4 = check(p, "Check4", "POI area", 120, 1120, 1500);
    Check5 = check(p, "Check5", "POI line", 1800, 1120, 1500);

    // Panel 5: family ID.
    p = Frame7[5];
    Label3.set(5, label(p, indexed("Label3", 5), "Family ID:", 120, 150, 1200, 260));
    Text3 = edit(p, "Text3", 1400, 120, 1300, 300);
    chk_fids = button(p, "chk_fids", "new", 2800, 105, 650, 330);
    // Gives the "new" button a green background.
    platform::set_back_color(chk_fids, 0x50C850);
    // Image6 and both Image7 pictures share one spot; Image7's locked and unlocked pictures stay
    // hidden.
    Image6 = icon(p, "Image6", "L", QColor(150, 150, 150), 3600, 105, 330, 330);
    Image7.set(0, icon(p, indexed("Image7", 0), "U", QColor(150, 150, 150), 3600, 105, 330, 330, false));
    Image7.set(1, icon(p, indexed("Image7", 1), "L", QColor(180, 120, 40), 3600, 105, 330, 330, false));
    // The red marker spans 1370..2730, 30 twips around the family ID edit (1400..2700).
    Shape2 = shape(p, "Shape2", 1370, 90, 1360, 360, false);
    Shape2->setBorderColor(RGB(255, 0, 0));
    Shape2->setBorderWidth(2);

    // Panel 6: TYP.
    p = Frame7[6];
    Check8 = check(p, "Check8", "TYP", 120, 180, 850);
    // The TYP picker uses the same geometry entries as the loop above, but is parented to panel 6.
    Text4.set(1, label(p, indexed("Text4", 1), pickerText[1], pickerLeft[1], pickerTop[1], pickerWidth[1], 300));
    picture4.set(1, icon(p, indexed("picture4", 1), QString(QChar(0x25BE)), QColor(120, 120, 120),
                         pickerLeft[1] + pickerWidth[1], pickerTop[1], 240, 300));
    Shape4.set(1, shape(p, indexed("Shape4", 1), pickerLeft[1] - 16, pickerTop[1] - 16, pickerWidth[1] + 272, 332, true));
    pict2.set(2, icon(p, indexed("pict2", 2), "T", QColor(60, 110, 200), 3650, 145, 330, 330));
    Image1.set(0, icon(p, indexed("Image1", 0), "x", QColor(200, 60, 60), 4030, 145, 330, 330));
    Image1[0]->setToolTip(" Remove TYP from List ");
    Image1.set(2, icon(p, indexed("Image1", 2), "?", QColor(90, 160, 90), 4410, 145, 330, 330));

    // Panel 7: country and description.
    p = Frame7[7];
    Label14.set(0, label(p, indexed("Label14", 0), "Country:", 120, 150, 1300, 260));
    bktxt.set(6, shape(p, indexed("bktxt", 6), 0, 0, 0, 0, true));
    Text6 = edit(p, "Text6", 1500, 120, 2800, 300);
    Label14.set(1, label(p, indexed("Label14", 1), "Description", 120, 630, 1300, 260));
    Label14[1]->setToolTip("Click to get Month & Day ");
    bktxt.set(5, shape(p, indexed("bktxt", 5), 0, 0, 0, 0, true));
    Text5 = edit(p, "Text5", 1500, 600, 2800, 300);

    // Panel 8: outputs.
    p = Frame7[8];
    Check2 = check(p, "Check2", "gmapsupp", 120, 120, 1500);
    Check2->setToolTip("Map for GPS only ");
    upmaps = check(p, "upmaps", "Upload to Basecamp", 1800, 120, 2500);
    Image4 = icon(p, "Image4", "+", QColor(60, 110, 200), 4400, 90, 330, 330, false);
    Label3.set(2, label(p, indexed("Label3", 2), "Basecamp map Name", 120, 480, 1900, 260));
    bktxt.set(13, shape(p, indexed("bktxt", 13), 0, 0, 0, 0, true));
    Text13 = edit(p, "Text13", 2150, 450, 2150, 300);
    // If "Basecamp map Name" needs more than 1900 twips in its font, Text13 moves right and
    // narrows by the same amount.
    fit_caption(Label3[2], Text13);

    // Panel 9: run options.
    p = Frame7[9];
    Check7 = check(p, "Check7", "Pause DOS", 120, 120, 1500);
    Check9 = check(p, "Check9", "Copy Dos", 1700, 120, 1400);
    Check10 = check(p, "Check10", "EchoTags", 3200, 120, 1500);
    // Check6 and Check12 have no text. The separate labels Label2 and Label22 beside them carry
    // the captions, and Label2 has its own tooltip.
    Check6 = check(p, "Check6", "", 120, 470, 255);
    Label2 = label(p, "Label2", "Add Contours", 400, 470, 1400, 255);
    Label2->setToolTip(" Click to see Options");
    Check12 = check(p, "Check12", "", 2000, 470, 255);
    Label22 = label(p, "Label22", "DEM", 2280, 470, 800, 255);
    Check13 = check(p, "Check13", "Clip Contours", 120, 800, 2000);
    Check14 = check(p, "Check14", "Check Sea", 3200, 800, 1500);
    Check16 = check(p, "Check16", "Use Existing Clipped Contours", 120, 1100, 3800);
    Label1 = label(p, "Label1", "Remove Maps", 120, 1470, 1500, 260);
    Label1->setCursor(Qt::PointingHandCursor);
    Picture1 = icon(p, "Picture1", "M", QColor(60, 110, 200), 1800, 1380, 420, 420);
    Picture1->setToolTip("Show Installed Maps ");
    // It shows the input path.
    Label20.set(0, label<platform::PathLabel>(p, indexed("Label20", 0), "File", 2500, 1470, 2200, 260, false));
    outlinebtn.set(0, shape(p, indexed("outlinebtn", 0), 0, 0, 0, 0, false));

    // The picker pop-up lies over the panels.
    // On the window itself: the style list is wider than the panel column.
    Frame10 = frame(form, "Frame10", 1600, 2000, 2600, 2400, false);
    // The three lists fill the same rectangle of the pop-up; only list 0 starts visible.
    for (int i = 0; i < 3; ++i) {
        auto* l = named(new QListWidget(Frame10), indexed("List1", i));
        tw_set(l, 0, 0, 2600, 2400);
        l->setVisible(i == 0);
        List1.set(i, l);
    }

    // ---- bottom bar ----------------------------------------------------------------
    Frame4 = frame(form, "Frame4", 5220, 9324, 14424, 612);
    Frame4->setMouseTracking(true);
    // Entry 1 is never read because p44[1] was placed in panel 1. Buttons 0 and 2 are 2340 twips
    // apart. The wider gap before button 3 (4740..5160) holds the launch icons.
    const double buttonLeft[5] = {120, 0, 2460, 5160, 7500};
    for (int i : {0, 2, 3, 4}) {
        p44.set(i, named(new ActionButton(Frame4), indexed("p44", i)));
        tw_set(p44[i], buttonLeft[i], 60, 2280, 480);
    }
    for (int i = 0; i < 4; ++i) {
        static const char* letters[4] = {"B", "M", "Q", "H"};
        // All four launch icons share the spot at 4800, and each one starts with the same tooltip.
        Image2.set(i, icon(Frame4, indexed("Image2", i), letters[i], QColor(30, 90, 170), 4800, 90, 330, 420));
        Image2[i]->setToolTip("Launch Basecamp");
    }
    // Two lines for a long version text ("openjdk 17.0.15" over its date).
    javlab = label(Frame4, "javlab", "Java Version", 10236, 30, 3000, 540);
    javlab->setWordWrap(true);
    javlab->setCursor(Qt::PointingHandCursor);
    outlinebtn.set(2, shape(Frame4, indexed("outlinebtn", 2), 0, 0, 0, 0, false));

    // ---- tile-map frame -------------------------------------------------------------
    Frame2 = frame(form, "Frame2", 6288, 480, 11970, 8220);
    Frame2->setFrameShape(QFrame::NoFrame);
    Frame2->setMouseTracking(true);
    p1 = named(new QWidget(Frame2), "p1");
    // The tile map starts 48 twips left of its frame's edge.
    tw_set(p1, -48, 516, 10272, 5640);
    // The white background is as large as the whole of Frame2, and larger than p1.
    Shape3 = shape(p1, "Shape3", 0, 0, 11970, 8220, true);
    Label21 = label(p1, "Label21", "Last Split", 60, 30, 10000, 260);
    // The hidden template carries the tooltip meant for the tiles.
    lb1.set(0, label(p1, indexed("lb1", 0), "", 0, 0, 600, 300, false));
    lb1[0]->setToolTip("Click To Select or Deselect  ( CTRL/SHIFT Select)");
    // The canvas is created after Shape3 and Label21 and before Label7. Later siblings paint above
    // earlier ones, so the highlight lies over the tiles.
    tilecanvas = named(new tiles::TileCanvas(p1), "tilecanvas");
    Label7 = label(p1, "Label7", "", 0, 0, 600, 300, false);
    static const char* viewText[4] = {"M", "H", "C", "K"};
    for (int i = 0; i < 4; ++i)
        cmd.set(i, icon(Frame2, indexed("cmd", i), viewText[i], QColor(70, 120, 190), 120 + i * 450, 60, 360, 360));
    Shape10 = shape(Frame2, "Shape10", 110, 50, 380, 380, true);
    Shape10->setBorderWidth(3);
    Label8 = label(Frame2, "Label8", "", 1860, 30, 2800, 240);
    Label8->setCursor(Qt::PointingHandCursor);
    // The progress frame is 1900 twips wide. The fill starts 15 wide, the same width setbarzero
    // sets.
    Shape5.set(0, shape(Frame2, indexed("Shape5", 0), 1860, 300, 1900, 150, true));
    Shape5.set(1, shape(Frame2, indexed("Shape5", 1), 1860, 300, 15, 150, true));
    Shape8 = shape(Frame2, "Shape8", 1860, 460, 15, 40, false);
    Shape7 = shape(Frame2, "Shape7", 1860, 460, 15, 40, false);
    Label15 = label(Frame2, "Label15", "0:00", 3820, 255, 420, 240);
    Label6 = label(Frame2, "Label6", "0", 4260, 255, 400, 240);
    Command16 = button(Frame2, "Command16", "Locate run.bat", 10500, 60, 1400, 360, false);

    HS = named(new platform::ScrollBar(Qt::Horizontal, form), "HS");
    tw_set(HS, 5124, 8532, 7128, 252);
    HS->setMax(100);
    // The scroll bars start in the middle of their 0..100 range.
    HS->setValue(50);
    VS = named(new platform::ScrollBar(Qt::Vertical, form), "VS");
    tw_set(VS, 11796, 300, 276, 7356);
    VS->setMax(100);
    VS->setValue(50);
    Command4.set(0, button(form, indexed("Command4", 0), "+", 5664, 1188, 408, 432));
    Command4.set(1, button(form, indexed("Command4", 1), "-", 5652, 1776, 408, 432));

    // ---- style-file column and tool strip ---------------------------------------------
    Frame3 = frame(form, "Frame3", 12228, 672, 2388, 9312);
    Picture3 = named(new QWidget(Frame3), "Picture3");
    tw_set(Picture3, 12, 24, 2040, 8220);
    Picture3->setMouseTracking(true);
    Label18.set(0, label(Picture3, indexed("Label18", 0), "", 60, 60, 1900, 260));
    outlinebtn.set(3, shape(Picture3, indexed("outlinebtn", 3), 0, 0, 0, 0, false));
    vs1 = named(new platform::ScrollBar(Qt::Vertical, Frame3), "vs1");
    tw_set(vs1, 2100, 36, 252, 9156);
    struct Tool {
        int k;
        const char* text;
        const char* tip;
    };
    // Icons go left to right in the order listed, 396 twips apart (336 box + 60 gap): tool 8 at
    // 10036, tool 1 at 10432, and so on to tool 9 at 12016. Each icon has a Picture5 box of the
    // same size at the same spot.
    double x = 10036;
    for (Tool t : {Tool{8, "+", "Health Check"}, {1, "T", "View Current TYP "}, {4, "P", "Pelvrin"},
                   {6, "D", "TDB Editor"}, {0, "E", "Editor"}, {9, "#", "Echo Tags "}}) {
        auto* box = frame(form, indexed("Picture5", t.k), x, 10072, 336, 336);
        box->setFrameShape(QFrame::NoFrame);
        Picture5.set(t.k, box);
        Image3.set(t.k, icon(form, indexed("Image3", t.k), t.text, QColor(90, 90, 140), x, 10072, 336, 336));
        Image3[t.k]->setToolTip(t.tip);
        x += 396;
    }
    // Box 2 takes the first slot, hidden, with no icon of its own.
    Picture5.set(2, frame(form, indexed("Picture5", 2), 10036, 10072, 336, 336, false));
    Picture5[2]->setToolTip(" Style Editor");
    // Shape1 sits 30 twips outside the first slot (10036..10372 becomes 10006..10402), around the
    // first icon.
    Shape1 = shape(form, "Shape1", 10006, 10042, 396, 396, true);
    Shape1->setBorderColor(RGB(128, 128, 128));
    Shape1->setBorderWidth(2);
    Image5 = icon(form, "Image5", "S", QColor(70, 120, 190), 13776, 36, 384, 372);

    // ---- notices and panels over the map ------------------------------------------------
    Frame5 = frame(form, "Frame5", 6372, 3756, 3216, 936, false);
    Label5 = label(Frame5, "Label5", "Collecting FIDs", 120, 300, 2976, 300);
    Label5->setAlignment(Qt::AlignCenter);
    Frame1 = frame(form, "Frame1", 6420, 6195, 2910, 375, false);
    Frame9 = frame(form, "Frame9", 9120, 8328, 2628, 492, false);
    Label23 = label(Frame9, "Label23", "Contours", 60, 90, 2508, 300);
    Label23->setAlignment(Qt::AlignCenter);
    frame12 = frame(form, "frame12", 7000, 4000, 3600, 1200, false);
    Command1.set(0, button(frame12, indexed("Command1", 0), "Continue", 240, 600, 1400, 420));
    Command8 = button(frame12, "Command8", "Cancel", 1960, 600, 1400, 420);
    Frame11 = frame(form, "Frame11", 6288, 5200, 11000, 3000, false);
    Text7 = named(new QTextEdit(Frame11), "Text7");
    Text7->setAcceptRichText(false);
    tw_set(Text7, 60, 300, 10880, 2640);
    // A 120-twip-high handle lies 200 twips above the log pane, across the same width.
    Command5 = button(form, "Command5", "", 6288, 5000, 11000, 120, false);

    fram1 = frame(form, "fram1", 11280, 1164, 11520, 8250, false);
    Label16 = label(fram1, "Label16", "Installed Maps", 240, 120, 6000, 300);
    Command7.set(0, button(fram1, indexed("Command7", 0), "X", 11040, 60, 400, 360));
    mru = label(fram1, "mru", "", 240, 480, 11000, 300);
    List2 = named(new QListWidget(fram1), "List2");
    tw_set(List2, 240, 840, 11040, 6240);
    // Five hidden lists inside the installed-maps panel.
    for (int i = 0; i < 5; ++i) {
        auto* l = named(new QListWidget(fram1), indexed("Li", i));
        l->hide();
        Li.set(i, l);
    }
    Text14 = edit(fram1, "Text14", 240, 7260, 3000, 330);
    Command21 = button(fram1, "Command21", "search", 3360, 7230, 1200, 390);
    Command25.set(2, button(fram1, indexed("Command25", 2), "Open Folder", 4800, 7230, 1800, 390));
    Command2.set(1, button(fram1, indexed("Command2", 1), "Archive", 6840, 7230, 1800, 390, false));
    Command2.set(0, button(fram1, indexed("Command2", 0), "Remove", 8880, 7230, 1800, 390));

    // ---- hidden helpers ----------------------------------------------------------------------
    Text10dos = named(new QTextEdit(form), "Text10dos");
    Text10dos->setAcceptRichText(false);
    Text10dos->hide();
    List5 = named(new QListWidget(form), "List5");
    List5->hide();
    File1 = named(new platform::FileListBox(form), "File1");
    File3 = named(new platform::FileListBox(form), "File3");
    File4 = named(new platform::FileListBox(form), "File4");
    Dir1 = named(new platform::DirListBox(form), "Dir1");
    Dir2 = named(new platform::DirListBox(form), "Dir2");
    // The file and folder list boxes are never shown; they are used only for their contents.
    for (QWidget* w : std::initializer_list<QWidget*>{File1, File3, File4, Dir1, Dir2}) w->hide();

    // Each timer is parented to the window, so it is deleted with it, and none runs until code
    // starts it.
    Timer1 = timer(this, "Timer1", 400);
    tmstyl_updat = timer(this, "tmstyl_updat", 500, true);
    timback = timer(this, "timback", 2000, true);
    tm1 = timer(this, "tm1", 1000);
    tm3 = timer(this, "tm3", 2000);
    tmdos = timer(this, "tmdos", 2000);
    splittertim = timer(this, "splittertim", 2000);

    // Stacking order: the table of regions lists the topmost first.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame2, Frame3, VS, HS, Command4[0], Command4[1], V2, Frame4,
                                                      Frame8, Frame1, Frame5, Frame9, frame12, fram1})
        w->raise();
    Shape3->lower();
    // Boxes go below the icons. Shape1 then comes above the boxes, and the icons come above
    // Shape1, so the outline shows only around an icon's edge.
    for (auto& [k, box] : Picture5) box->lower();
    Shape1->raise();
    for (auto& [k, img] : Image3) img->raise();

    // Outline shapes: a thin frame, nothing filled.
    for (auto& [i, o] : outlinebtn) {
        // Outline 3, in the style-file column, is grey; the others are blue.
        o->setBorderColor(i == 3 ? RGB(128, 128, 128) : RGB(0, 0, 255));
        o->setBorderWidth(2);
    }
    Shape10->setBorderColor(RGB(0, 0, 192));
    for (auto& [n, b] : bktxt) b->setBorderWidth(0);
    Shape3->setBorderWidth(0);
    Shape3->setFillColor(RGB(255, 255, 255));
    Shape5[0]->setBorderColor(RGB(128, 128, 128));
    Shape5[1]->setBorderWidth(0);
    Shape5[1]->setFillColor(RGB(51, 153, 255));
    // Filling their backgrounds lets the notices hide the map under them instead of showing it
    // through.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame5, Frame9, Frame1, frame12, fram1}) w->setAutoFillBackground(true);

    // The menus are made after the controls; they are kept apart from the layout code.
    create_menus();
}

void f1::create_menus() {
    QMenuBar* bar = menuBar();
    // Both the QMenu and its menuAction get the name, so a sub-menu can be found by name as a menu
    // or as an action. A parented menu becomes a sub-menu; otherwise it goes on the bar.
    auto menu = [&](const char* name, const QString& text, QMenu* parent = nullptr) {
        QMenu* m = named(new QMenu(text, parent ? static_cast<QWidget*>(parent) : this), name);
        m->menuAction()->setObjectName(name);
        if (parent)
            parent->addMenu(m);
        else
            bar->addMenu(m);
        return m;
    };
    // Each item is named "name(i)" and stored in its array under `i`. The index is the key, not
    // the position, so arrays with gaps (mtls, mcntn) work. The menu shows items in call order.
    auto item = [&](QMenu* m, Items& arr, const char* name, int i, const QString& text, const QKeySequence& keys = {}) {
        // A separator's "-" is not shown: some styles draw a separator's text as a heading.
        QAction* a = named(new QAction(text == "-" ? QString() : text, m), indexed(name, i));
        if (text == "-") a->setSeparator(true);
        if (!keys.isEmpty()) a->setShortcut(keys);
        m->addAction(a);
        arr.set(i, a);
        return a;
    };
    auto single = [&](QMenu* m, const char* name, const QString& text) {
        QAction* a = named(new QAction(text, m), name);
        m->addAction(a);
        return a;
    };

    mfil = menu("mfil", "File");
    item(mfil, mf, "mf", 0, "Open File");
    item(mfil, mf, "mf", 1, "-");
    mf6 = menu("mf(6)", "Create Style Backup", mfil);
    // The sub-menu's own entry is stored as mf(6), so File's array covers it like the other items.
    mf.set(6, mf6->menuAction());
    item(mf6, mback, "mback", 0, "Backup Current Style");
    item(mf6, mback, "mback", 1, "Backup All Styles");
    item(mfil, mf, "mf", 7, "-");
    item(mfil, mf, "mf", 10, "About");
    item(mfil, mf, "mf", 11, "-");
    item(mfil, mf, "mf", 12, "Exit");
    item(mfil, mf, "mf", 13, "-");
    // The recent files; rows that hold none are greyed until a file comes.
    for (int i = 14; i <= 19; ++i) item(mfil, mf, "mf", i, i == 16 ? " " : "")->setEnabled(false);

    maut = menu("maut", "Auto");
    item(maut, mau, "mau", 0, "Auto Scripts");

    mset = menu("mset", "Settings");
    msl = single(mset, "msl", "Settings");
    item(mset, mst, "mst", 1, "-");
    item(mset, mst, "mst", 2, "Save Backup of Settings");
    item(mset, mst, "mst", 3, "-");
    item(mset, mst, "mst", 4, "Open Backup of Settings");
    // The reset item and its separator exist but are hidden.
    item(mset, mst, "mst", 5, "-")->setVisible(false);
    item(mset, mst, "mst", 6, "Reset AlL Settings")->setVisible(false);

    medd = menu("medd", "Edit");
    item(medd, med, "med", 0, "Deselect", QKeySequence("Ctrl+D"));
    item(medd, med, "med", 1, "-");
    item(medd, med, "med", 2, "Select", QKeySequence("Ctrl+A"));

    mops = menu("mops", "Options");
    item(mops, mopp, "mopp", 0, "mkgmap options");
    item(mops, mopp, "mopp", 1, "splitter options");
    item(mops, mopp, "mopp", 2, "dem options");

    mcont = menu("mcont", "Contours");
    item(mcont, mcntn, "mcntn", 1, "Create Contours");
    item(mcont, mcntn, "mcntn", 2, "Clip Settings");
    item(mcont, mcntn, "mcntn", 3, "Set Main Contour Folder");
    item(mcont, mcntn, "mcntn", 4, "-");
    item(mcont, mcntn, "mcntn", 5, "Clip Contours for Selected Tiles", QKeySequence(Qt::Key_F8));
    item(mcont, mcntn, "mcntn", 6, "-");
    item(mcont, mcntn, "mcntn", 7, "Unzip Files with 7zip");

    mdem = menu("mdem", "DEM");
    item(mdem, mcontrs, "mcontrs", 0, "DEM Settings");
    item(mdem, mcontrs, "mcontrs", 1, "-");
    item(mdem, mcontrs, "mcontrs", 2, "Download HGT", QKeySequence("Ctrl+H"));

    mtools = menu("mtools", "Tools");
    item(mtools, mtls, "mtls", 2, "Search Styles");
    // The TYP source generator sits with the other style tools.
    item(mtools, mtls, "mtls", 4, "Create TYP from Styles");
    item(mtools, mtls, "mtls", 3, "-");
    item(mtools, mtls, "mtls", 14, "Check Java Version");
    item(mtools, mtls, "mtls", 15, "-");
    item(mtools, mtls, "mtls", 20, "Fix Registry Problem");
    item(mtools, mtls, "mtls", 21, "-");
    item(mtools, mtls, "mtls", 31, "Testing Code", QKeySequence(Qt::Key_F5));

    mcon = menu("mcon", "Convert");
    item(mcon, mconv, "mconv", 0, "Convert KML to MP");
    item(mcon, mconv, "mconv", 1, "Convert GPX to MP");

    mhlp = menu("mhlp", "Help");
    // The 19 entries become mhl(0)..mhl(18) by position, with separators counted.
    static const char* help[19] = {"Check for software updates",
                                   "Read Me First",
                                   "Cartoloom Manual",
                                   "Mkgmap Style Manual",
                                   "-",
                                   "Show Mkgmap Options",
                                   "-",
                                   "Show Splitter Options",
                                   "-",
                                   "Check mkgmap version number",
                                   "Check splitter version number",
                                   "-",
                                   "Youtube Tutorials",
                                   "-",
                                   "Download Essential Software",
                                   "-",
                                   "What's New?",
                                   "-",
                                   "Edit Current Language"};
    for (int i = 0; i < 19; ++i) item(mhlp, mhl, "mhl", i, help[i]);

    mreg = menu("mreg", "Maps");
    item(mreg, mrr, "mrr", 0, "Show Installed Maps");
    item(mreg, mrr, "mrr", 1, "-");
    item(mreg, mrr, "mrr", 2, "Archive Garmin Map Products");
    item(mreg, mrr, "mrr", 3, "-");
    item(mreg, mrr, "mrr", 4, "Show Archives");

    mhlth = menu("mhlth", "Health Check");
    mdoctor = single(mhlth, "mdoctor", "Style Doctor");

    mlanguages = menu("mlanguages", "Languages");
    item(mlanguages, mlan, "mlan", 0, "English");

    msrch = menu("msrch", "Search");
    item(msrch, msrchm, "msrchm", 0, "Search MKGMAP Options");

    // Pop-up holders: they never appear in the bar.
    mtypdel = named(new QMenu("mm", this), "mtypdel");
    mtypdelremov = single(mtypdel, "mtypdelremov", "Remove Current TYP from List");
    mdel = named(new QMenu("mm2", this), "mdel");
    mdelete = single(mdel, "mdelete", "Delete Arg Files");
    mprop = named(new QMenu("prop", this), "mprop");
    item(mprop, mprp, "mprp", 1, "Contour Clip Settings");
    item(mprop, mprp, "mprp", 2, "DEM Settings");
    // Shortcuts of the bar's items act while the window has the focus.
    for (QAction* a : findChildren<QAction*>())
        if (!a->shortcut().isEmpty()) addAction(a);
}
