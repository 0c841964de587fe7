// The Settings dialog's controls, created once, named and placed in twips.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/formkit.h"
#include "platform/widgets.h"
#include "settings/settings_form.h"

using platform::tw_set;

namespace {

using platform::indexed;
using platform::make;


}  // namespace

// Builds every control once. Dialog-level pieces take `this` as parent, and each page's rows take
// their Frame2 page, so hiding a page hides its rows with it. Each make call takes the parent,
// object name and caption, then left, top, width and height in twips.
void settings::create_controls() {
    // ---- frame: tab column, panel, bottom band -------------------------------------
    shape4.set(0, make<QLabel>(this, "shape4(0)", "", 120, 120, 2040, 1116));
    // Only cell 0 of shape4 is made here, drawn as a boxed frame 2040 by 1116 twips.
    shape4[0]->setFrameShape(QFrame::Box);
    // The panel starts at 2220 twips, just right of the tab column (120 + 2040 = 2160), and each
    // page below sits inside it at 2310.
    Shape2 = make<platform::Shape>(this, "Shape2", "", 2220, 30, 7560, 5700);
    Shape2->setFillColor(0xFFFFFF);
    Shape2->setBorderColor(0xC0C0C0);
    Shape5 = make<platform::Shape>(this, "Shape5", "", 0, 5820, 9900, 2000);
    Shape5->setBorderWidth(0);
    // Both buttons sit on the bottom band: the band starts at 5820 and the buttons at 6000, with
    // Cancel at 7140 to the left of Apply at 8460.
    Command2 = make<QPushButton>(this, "Command2", "Cancel", 7140, 6000, 1140, 420);
    Command1 = make<QPushButton>(this, "Command1", "Apply", 8460, 6000, 1140, 420);
    const char* tabs[5] = {"Key Software", "Map Software", "Essential", "Advanced", "Other"};
    // The index i ties page Frame2(i) to caption Label2(i) and to tabs[i]. All five pages share
    // one rectangle, and all five captions start at one spot.
    for (int i = 0; i < 5; ++i) {
        QFrame* page = make<QFrame>(this, indexed("Frame2", i), "", 2310, 30, 7380, 5580);
        // Without mouse tracking Qt sends move events only while a button is held, so
        // Frame2_MouseMove would not see plain hovering.
        page->setMouseTracking(true);
        Frame2.set(i, page);
        QLabel* cap = make<QLabel>(this, indexed("Label2", i), tabs[i], 120, 120, 2040, 255);
        cap->setAlignment(Qt::AlignCenter);
        // The pointing cursor marks each caption as clickable.
        cap->setCursor(Qt::PointingHandCursor);
        Label2.set(i, cap);
    }

    // A path row: its label (or download link), box and browse button.
    auto row = [this](QWidget* page, QLabel* label, int box, const QString& browse, double y) {
        tw_set(label, 240, y, 4000, 255);
        Text1.set(box, make<QLineEdit>(page, indexed("Text1", box), "", 240, y + 270, 6120, 315));
        Command4.set(box, make<QPushButton>(page, indexed("Command4", box), browse, 6420, y + 270, 540, 315));
    };
    // Links go on page 0 with zero size and get their place from row. The fore colour and hand
    // cursor set them apart from the plain row labels.
    auto link = [this](int i, const QString& caption) {
        QLabel* l = make<QLabel>(Frame2[0], indexed("Label11", i), caption, 0, 0, 0, 0);
        l->setCursor(Qt::PointingHandCursor);
        platform::set_fore_color(l, 0xFF0000);
        Label11.set(i, l);
        return l;
    };
    // Stores the label in Label1 under `i`, with zero size; its caller must place it, either
    // through row or with tw_set.
    auto label1 = [this](QWidget* page, int i, const QString& caption) {
        QLabel* l = make<QLabel>(page, indexed("Label1", i), caption, 0, 0, 0, 0);
        Label1.set(i, l);
        return l;
    };

    // ---- tab 0 "Key Software" ---------------------------------------------------------
    QFrame* p = Frame2[0];
    // Rows step 840 twips from 240. The last row, makensis, has its label at 4440 and its box at
    // 4710, ending at 5025, inside the 5580-high page.
    row(p, link(0, "Mkgmap.jar "), 4, "...", 240);
    row(p, link(1, "Splitter Click "), 5, "...", 1080);
    row(p, label1(p, 5, "Style Folder:"), 10, "...", 1920);
    row(p, label1(p, 11, "Output Directory"), 9, "...", 2760);
    row(p, label1(p, 16, "Splitter Temp Directory"), 14, "...", 3600);
    row(p, link(2, "makensis"), 15, "...", 4440);
    // This must follow the rows, because tw_rect reads each box's placed geometry. Shape3(0), (1)
    // and (2) surround Text1(4), (5) and (10) with a 30-twip margin. For box 4 (top 510, height
    // 315) that gives top 480 and height 375.
    int k = 0;
    for (int box : {4, 5, 10}) {
        const platform::TwipsRect r = platform::tw_rect(Text1[box]);
        auto* s = make<platform::Shape>(p, indexed("Shape3", k), "", r.left - 30, r.top - 30, r.width + 60, r.height + 60);
        s->setBorderColor(0x8080FF);  // RGB(255,128,128)
        s->setBorderWidth(2);
        Shape3.set(k++, s);
    }

    // ---- tab 1 "Map Software" ---------------------------------------------------------
    p = Frame2[1];
    // A row's Label1 index, its Text1/Command4 index, and its caption.
    struct Program {
        int label, box;
        const char* caption;
    };
    // The label and box indices differ per program. Basecamp, for example, uses Label1(2) with
    // Text1(3) and Command4(3).
    const Program programs[4] = {{2, 3, "Basecamp"}, {10, 2, "Mapsource"}, {15, 13, "QLandkarteGT "}, {19, 20, "HomePort"}};
    // Rows step 900 twips, so i = 3 lands at 2940. row gives the label a width of 4000, which
    // would cover the radio button at 2100, so it is narrowed to 1800. Radio buttons sharing a
    // page are mutually exclusive in Qt, so at most one Option1 is checked, in the order Basecamp,
    // Mapsource, QLandkarteGT, HomePort.
    for (int i = 0; i < 4; ++i) {
        const double y = 240 + i * 900;
        row(p, label1(p, programs[i].label, programs[i].caption), programs[i].box, "...", y);
        tw_set(Label1[programs[i].label], 240, y, 1800, 255);
        Option1.set(i, make<QRadioButton>(p, indexed("Option1", i), "Default", 2100, y, 1200, 255));
    }

    // ---- tab 2 "Essential" -------------------------------------------------------------
    p = Frame2[2];
    // One Essential folder row: its Label4 index, its Text1/Command4 index, its Command3 "default"
    // index, its caption and its top.
    struct Folder {
        int label, box, def;
        const char* caption;
        double y;
    };
    // Rows step 780 twips. Boxes are narrowed to 5040 to leave room for both the "<<" button and
    // "default". Command3 0, 1 and 2 belong to Map Target, Archived Maps and Saved Splitter.
    for (const Folder& f : {Folder{3, 19, 2, "Saved Splitter Folder", 240}, Folder{2, 17, 1, "Archived Maps Folder", 1020},
                            Folder{1, 18, 0, "Map Target Folder", 1800}}) {
        Label4.set(f.label, make<QLabel>(p, indexed("Label4", f.label), f.caption, 240, f.y, 3000, 255));
        Text1.set(f.box, make<QLineEdit>(p, indexed("Text1", f.box), "", 240, f.y + 270, 5040, 315));
        Command4.set(f.box, make<QPushButton>(p, indexed("Command4", f.box), "<<", 5340, f.y + 270, 540, 315));
        Command3.set(f.def, make<QPushButton>(p, indexed("Command3", f.def), "default", 5940, f.y + 270, 960, 315));
    }
    maxj = make<QCheckBox>(p, "maxj", "Max-Jobs", 240, 2700, 1500, 255);
    Text6 = make<QLineEdit>(p, "Text6", "0", 2100, 2670, 600, 315);
    // setMaxLength truncates text already present, so each starting value here has to fit its
    // limit. "0" fits the two characters of max jobs.
    Text6->setMaxLength(2);
    Label4.set(4, make<QLabel>(p, "Label4(4)", "Max Areas", 240, 3180, 1500, 255));
    Text4.set(3, make<QLineEdit>(p, "Text4(3)", "255", 2100, 3150, 600, 315));
    Text4[3]->setMaxLength(3);
    Label4.set(5, make<QLabel>(p, "Label4(5)", "Memory", 240, 3660, 1500, 255));
    Text8 = make<QLineEdit>(p, "Text8", "1024", 2100, 3630, 900, 315);
    Text8->setMaxLength(7);
    Label3 = make<QLabel>(p, "Label3", "splitter max nodes", 240, 4140, 1800, 255);
    // The leading space makes this starting text eight characters, exactly the limit set next, so
    // nothing is cut.
    Text4.set(5, make<QLineEdit>(p, "Text4(5)", " 6324000", 2100, 4110, 1200, 315));
    Text4[5]->setMaxLength(8);

    // ---- tab 3 "Advanced" --------------------------------------------------------------
    p = Frame2[3];
    Label6 = make<QLabel>(p, "Label6", "Detail Level", 240, 240, 1200, 255);
    Combo1 = make<QComboBox>(p, "Combo1", "", 1500, 210, 1800, 315);
    Combo1->setEditable(true);
    // With NoInsert, text typed into the box is not added to the list as a new item.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setEditText("Combo1");
    Check15 = make<QCheckBox>(p, "Check15", "Show Map ID warnings", 240, 660, 3300, 255);
    // Only Check4(2) is created here, paired with the four-character FID box Text4(2).
    Check4.set(2, make<QCheckBox>(p, "Check4(2)", "New FID from", 240, 1020, 1800, 255));
    Text4.set(2, make<QLineEdit>(p, "Text4(2)", "9999", 2100, 990, 720, 315));
    Text4[2]->setMaxLength(4);
    Check6 = make<QCheckBox>(p, "Check6", "Description = Basecamp Name", 240, 1440, 3300, 255);
    const char* swatches[3] = {"Tile Selected Color", "Current Tile Processed", "Tile Processed"};
    // The swatches step 360 twips from 1830 (1830, 2190, 2550). The hand cursor marks them as
    // clickable.
    for (int i = 0; i < 3; ++i) {
        QLabel* s = make<QLabel>(p, indexed("Label5", i), swatches[i], 240, 1830 + i * 360, 2700, 300);
        s->setFrameShape(QFrame::Box);
        s->setCursor(Qt::PointingHandCursor);
        Label5.set(i, s);
    }
    Check8 = make<QCheckBox>(p, "Check8", "Show NO TYP Reminder", 240, 3000, 3300, 255);
    Check3 = make<QCheckBox>(p, "Check3", "Land Tag 0 x", 240, 3360, 1500, 255);
    Text3 = make<QLineEdit>(p, "Text3", "27", 1800, 3330, 840, 315);
    Text3->setMaxLength(5);
    label1(p, 12, "Split if File Size >");
    tw_set(Label1[12], 240, 3780, 1800, 255);
    Text5 = make<QLineEdit>(p, "Text5", "16", 2100, 3750, 600, 315);
    Text5->setMaxLength(3);
    label1(p, 13, "Mb");
    tw_set(Label1[13], 2760, 3780, 500, 255);
    Text2 = make<QLineEdit>(p, "Text2", "10", 240, 4200, 500, 315);
    Text2->setMaxLength(3);
    // Text2 exists and keeps its text and three-character limit, but it is never visible on the
    // page.
    Text2->hide();
    double y = 240;
    // Each tuple holds the address of a member pointer, so the loop fills Check14 through Check10
    // in turn down the right column at x 3780: Check14 at 240, through Check10 at 2040.
    for (auto [box, name, caption] : {std::tuple{&Check14, "Check14", "Always Collect FID Data"},
                                      std::tuple{&Check13, "Check13", "Add ID to gmapsupp"},
                                      std::tuple{&Check5, "Check5", "Monthly Style Backup Check"},
                                      std::tuple{&Check9, "Check9", "Auto Update Check"},
                                      std::tuple{&Check7, "Check7", "Auto Add FID"},
                                      std::tuple{&Check10, "Check10", "Use own script"}}) {
        *box = make<QCheckBox>(p, name, caption, 3780, y, 3400, 255);
        y += 360;
    }
    // After the six boxes y is 240 + 6 × 360 = 2400, so Enable Logging ends the column.
    Check12 = make<QCheckBox>(p, "Check12", "Enable Logging", 3780, y, 3400, 255);
    // The script and log paths take the page's width below both columns, so a
    // path in a program folder such as ~/.local/share/cartoloom reads whole.
    label1(p, 14, "Script");
    tw_set(Label1[14], 240, 4380, 700, 255);
    // The assignment to the QLabel* member compiles only because PathLabel derives from QLabel.
    txt6 = make<platform::PathLabel>(p, "txt6", "Script", 960, 4380, 6180, 255);
    label1(p, 18, "Log");
    tw_set(Label1[18], 240, 4860, 700, 255);
    Text9 = make<QLineEdit>(p, "Text9", "(log script location)", 960, 4830, 5640, 315);
    // Browse button 11 sits by the log box Text9; no Text1(11) is created.
    Command4.set(11, make<QPushButton>(p, "Command4(11)", "...", 6660, 4830, 480, 315));

    // ---- tab 4 "Other" ------------------------------------------------------------------
    p = Frame2[4];
    Label7 = make<QLabel>(p, "Label7", "Processor:", 240, 240, 4000, 255);
    const Program tools[4] = {{9, 7, "Wendral"}, {3, 8, "Pelvrin"}, {1, 1, "TDB Editor"}, {8, 6, "Editor"}};
    // Tool rows step 840 twips from 720 (720, 1560, 2400, 3240), each with its own Label1 and
    // Text1 indices.
    for (int i = 0; i < 4; ++i) row(p, label1(p, tools[i].label, tools[i].caption), tools[i].box, "...", 720 + i * 840);

    // ---- the folder picker ----------------------------------------------------------------
    Frame1 = make<QFrame>(this, "Frame1", "", 0, 0, 9900, 6600);
    Frame1->setAutoFillBackground(true);
    Frame1->hide();
    label1(Frame1, 0, "OSM Directory");
    tw_set(Label1[0], 360, 240, 6000, 300);
    Shape1 = make<platform::Shape>(Frame1, "Shape1", "", 300, 600, 5400, 5040);
    Shape1->setBorderColor(0xC0C0C0);
    Drive1 = make<platform::DriveListBox>(Frame1, "Drive1", "", 420, 720, 5160, 330);
    Dir1 = make<platform::DirListBox>(Frame1, "Dir1", "", 420, 1140, 5160, 4380);
    Dir1->setShowParents(true);
    // Until a row gives it a folder the picker shows the current one.
    const std::string here = QDir::currentPath().toStdString();
    Drive1->setDrive(here);
    Dir1->setPath(here);
    // The picker's Apply and Cancel take Command4 indices 0 and 12, and Frame1 is their parent, so
    // they show and hide with the picker.
    Command4.set(0, make<QPushButton>(Frame1, "Command4(0)", "Apply", 6120, 5160, 1300, 420));
    Command4.set(12, make<QPushButton>(Frame1, "Command4(12)", "Cancel", 7560, 5160, 1300, 420));
}
