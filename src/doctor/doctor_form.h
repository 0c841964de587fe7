#pragma once
// The Style Doctor window: checks the current mkgmap style against the
// current TYP file and runs rule reports over the style into a three-column
// report list. The main window opens it (full, or as the compact quick TYP
// check) through the Doctor interface that DoctorLauncher fills.
#include <QMainWindow>
#include <QPointer>
#include <string>

#include "doctor/doctor_calls.h"
#include "doctor/report.h"
#include "doctor/styleload.h"
#include "doctor/typcheck.h"
#include "platform/vbcontrols.h"
#include "styles/stylepanel_calls.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPoint;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;
class QRadioButton;
namespace platform {
class Shape;
}

class doctor : public QMainWindow {
    Q_OBJECT
public:
    explicit doctor(QWidget* parent = nullptr);

    // ---- controls, by their control names -------------------------------------------------
    QWidget* form = nullptr;
    platform::ControlArray<QRadioButton> Option2;   // 0 Polygons, 1 Lines, 2 Points
    platform::ControlArray<QComboBox> Combo3;       // type codes per category
    platform::ControlArray<QListWidget> List2;      // rule conditions per category (hidden)
    QLabel* Label3 = nullptr;                       // "Draworder Min"
    QComboBox* Combo4 = nullptr;
    QPushButton* Command8 = nullptr;                // "Check TYP"
    QPushButton* Command3 = nullptr;                // "Check Style"
    QPushButton* Command2 = nullptr;                // "Resolution"
    QPushButton* Command6 = nullptr;                // "Levels"
    QPushButton* Command5 = nullptr;                // "Road Class"
    QPushButton* Command4 = nullptr;                // "Name"
    QPushButton* Command1 = nullptr;                // "Places"
    QPushButton* Command9 = nullptr;                // "mkgmap:"
    QPushButton* Command12 = nullptr;               // "#"
    platform::ControlArray<QPushButton> Command7;   // 0 "add", 1 "set"
    QPushButton* Command11 = nullptr;               // "Check" (custom report)
    QLabel* Label4 = nullptr;                       // "Custom Reports"
    QLineEdit* Text4 = nullptr;                     // custom report text
    QListWidget* List4 = nullptr;                   // the report list
    platform::ControlArray<QLabel> Label1;          // 0..2 TYP check captions, 3 the TYP label
    platform::ControlArray<QLabel> Label6;          // TYP check counts
    platform::ControlArray<QLabel> Label5;          // style check captions
    platform::ControlArray<QLabel> Label7;          // style check counts
    QLabel* Label2 = nullptr;                       // the style's name
    QLabel* Label8 = nullptr;                       // "Include:"
    platform::ControlArray<QLabel> Picture5;        // 0 style editor, 2 TYP editor
    QFrame* backprog = nullptr;                     // progress bar of the tag harvest
    QFrame* progimage = nullptr;
    QPlainTextEdit* Text1 = nullptr;                // the loaded style text (hidden)
    QFrame* Frame1 = nullptr;                       // the compact window
    QPushButton* Command13 = nullptr;               // "Quick TYP Check"
    QPushButton* Command14 = nullptr;               // "Close"
    platform::Shape* Shape1 = nullptr;              // the left panel's box
    QMenu* mfil = nullptr;                          // "File"
    platform::ControlArray<QAction> mf;             // 5..15
    QMenu* mcopr = nullptr;                         // "Copy Report" pop-up
    platform::ControlArray<QAction> mcopp;          // 0

    // ---- window state ----------------------------------------------------------------
    int cur_category = -1;  // 0 Polygons, 1 Lines, 2 Points, -1 none
    bool report_busy = false;
    int issue_count = 0;
    styledoc::Row report_row;
    styledoc::Report report;          // what List4 shows
    styledoc::StyleTypes style_types;  // what Combo3 and List2 show
    styledoc::LoadedStyle loaded;     // category_text, include_texts, include_count
    std::string draworder;            // the draw-order list of the last check
    std::string typdata;              // the TYP file of the last check
    float doctor_version = 0.21f;
    std::string doc_newline = "\r\n";

    // ---- routines and handlers -------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void cap();
    std::string caption_text() const;
    void notext();
    void hon();
    void hof();
    // The category of the first ticked option button, -1 when none.
    int ticked_category() const;
    void select_category(int category);
    // Shows the report in List4.
    void show_report();
    void addlist4(bool to_file);
    void putheader(bool with_category, const std::string& title);
    // The category loader: true when the caller must stop.
    bool chknodata();
    void nodata();
    bool chk_typstl(bool to_file);
    void Command8_Click();
    void Command13_Click();
    void Command14_Click();
    void Option2_MouseUp(int index);
    void mf_Click(int index);
    std::string typ_txt_path() const;
    void append_(const std::string& file, const std::string& text);
    void Savetext2(const std::string& file, const std::string& text);

    // ---- the rule reports -------------------------------------------------------------
    void Command3_Click();       // Check Style
    void Command1_Click();       // Places
    void Command5_Click();       // Road Class
    void Command4_Click();       // Name
    void Command12_Click();      // #
    void Command7_Click(int index);  // 0 add, 1 set
    void Command9_Click();       // mkgmap:
    void Command11_Click();      // the custom report
    void Command2_Click();       // Resolution
    void Command6_Click();       // Levels
    void Picture5_MouseDown(int index);
    void Picture5_MouseUp(int index);
    void List4_MouseDown(int button, const QPoint& pos);
    void mcopp_Click(int index);

    // ---- the OSM tag harvest ------------------------------------------------------------
    void get_osmtags(const std::string& path);
    void prog(double percentage);
    // The folder of the harvest's result files, below the program's temp folder.
    std::string harvest_dir() const;

    // ---- saving and printing the report ---------------------------------------------------
    std::string report_text() const;  // the entries, one per line
    std::string report_csv() const;
    // Prints the report on `device` (Arial 8 point, 827 x 1169 units to the page,
    // from the paper's corner).
    void print_report(QPagedPaintDevice& device);
    // Prints the report as a PDF file laid out as `printer` lays out its pages:
    // the PDF is made whole in memory, then replaces `file` only whole. A write
    // that fails is said with its reason, and `file` keeps what it held.
    void print_pdf(const std::string& file, const QPrinter& printer);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void create_controls();
    void wire();
    // The steps every report button shares around its report; false when it must stop.
    bool start_report(bool needs_style_folder, int select = -1);
    // The same, and false after the "no data" message when the category file has no text.
    bool start_with_text(bool needs_style_folder, int select = -1);
    void end_report();
    void show_count(QLabel* label, int count);
    // Lists the style's type codes into Combo3 and List2.
    void show_types();
    // The first row of the Quick TYP Check that typ.txt could not take.
    std::string typ_txt_error_;
};

// The Doctor interface: opens the one Style Doctor window for the main window
// (`parent`, whose icon it takes) on the style panel's current style.
class DoctorLauncher : public styledoc::DoctorCalls {
public:
    DoctorLauncher(QWidget* parent, styles::StylePanelCalls& stylepanel) : parent_(parent), stylepanel_(stylepanel) {}
    void mdoctor_Click() override;
    bool doctor_visible() override;
    // The window while it exists (nullptr after it was closed).
    doctor* window() const { return win_; }

private:
    QWidget* parent_;
    styles::StylePanelCalls& stylepanel_;
    QPointer<doctor> win_;
};
