#pragma once
// The contour creator (form "editcontours"): on its download
// page the cells still to be downloaded and the pages to fetch them from; on
// its contour page the cells converted and to be converted, the archives to
// unzip with 7-Zip and the conversion with Hgt2Osm, watched until its
// contour files are there.
#include <QDialog>
#include <string>
#include <vector>

#include "platform/fileid.h"
#include "platform/vbcontrols.h"

namespace platform::batch {
struct ProgramEnd;
}

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace contours {

class EditContours : public QDialog {
    Q_OBJECT
public:
    explicit EditContours(QWidget* parent = nullptr);

    // Loads the page that g::contour_mode names and shows the window modally.
    void show_modal();
    void Form_Load();
    void Form_QueryUnload();

    void chkcontours();
    void Command1_Click(int index);
    void Command13_Click(int index);
    void Command10_Click();
    void Command3_Click(int index);
    void Command5_Click();
    void Command8_Click();
    void Command2_Click();
    void Command6_Click(int index);
    void Command4_Click(int index);
    void checkerror_MouseUp();
    void Label9_Click();
    void Label6_Click();
    void Command7_Click();
    std::string get_selected2();
    void Timer1_Timer();

    // The active slot folder: hgt_dirs at hgt_dir_idx.
    static std::string slot_folder();

    platform::ControlArray<QFrame> Frame1;  // 1 contour page, 2 download page
    platform::ControlArray<QPushButton> Command1;  // 0 Close, 1 and 2 the page buttons (never shown)
    // Download page.
    QLabel* Label4 = nullptr;
    QLabel* Label8 = nullptr;
    platform::ControlArray<QPushButton> Command13;  // 0, 1
    QListWidget* List2 = nullptr;
    platform::ControlArray<QLabel> Label3;          // 0..2
    platform::ControlArray<QPushButton> Command3;   // 2, 3
    QLabel* Label9 = nullptr;
    QLineEdit* Text4 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* Command5 = nullptr;
    // Contour page.
    QLabel* Label7 = nullptr;
    QLabel* Label2 = nullptr;
    platform::ControlArray<QLabel> Label1;          // 0, 1, 2, 4, 6, 11
    QListWidget* List3 = nullptr;  // to be converted
    QListWidget* List1 = nullptr;  // converted
    QListWidget* List4 = nullptr;  // to be unzipped
    platform::ControlArray<QLabel> Label10;         // 0, 1 counters
    platform::ControlArray<QPushButton> Command6;   // 0, 1 deselect
    QPushButton* Command2 = nullptr;                // Refresh
    platform::ControlArray<QPushButton> Command8;   // 0 Unzip
    platform::ControlArray<QCheckBox> Check4;       // 1 pause after unzipping
    QLineEdit* Text1 = nullptr;  // interval
    QLineEdit* Text2 = nullptr;  // Douglas-Peucker
    QLineEdit* Text3 = nullptr;  // Hgt2Osm
    platform::ControlArray<QPushButton> Command4;   // 0 "..."
    QLabel* Label6 = nullptr;    // download here
    QCheckBox* Check1 = nullptr;  // Overwrite
    QCheckBox* Check2 = nullptr;  // Show Text
    QCheckBox* checkerror = nullptr;
    QCheckBox* Check3 = nullptr;  // Copy Files (no effect)
    QPushButton* Command7 = nullptr;  // Create OSM Contours
    platform::ControlArray<QLabel> Label5;  // progress 0 track, 1 done, 2 one further
    QTimer* Timer1 = nullptr;

    bool converting = false;

    // One contour file the running conversion should leave.
    struct RunFile {
        std::string contour;         // as the expected-output list names it
        bool converted = false;      // a converter call of the batch writes it ...
        std::string output;          // ... under exactly this name
        platform::FileStamp before;  // what stood there when the batch started
        bool ended = false;          // its converter call has ended ...
        int status = -1;             // ... with this exit code (-1: killed or never started)
    };
    std::vector<RunFile> run_files;
    // The run's console tells how each converter call ended: a file counts only
    // after its call ended with status 0.
    bool statuses_known = false;
    // A contour file of the run that stands whole, with its converter's consent.
    bool made(const RunFile& f) const;
    // Takes the end of one converter call of the run `run`.
    void converter_ended(int run, const platform::batch::ProgramEnd& end);
    int console_poll_ms = 500;  // the wait for the unzip console

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void create_controls();
    void show_page(int page);
    void set_bars(double done, double further);
    void update_counters();
    // The run's files not made, one per line; a file the run left cut or
    // unconfirmed is deleted (a deletion that fails is said with them).
    std::string not_made();
    // The unpacked cell `hgt` in the contour lists: in place of its "?" row,
    // else as a new row to convert when `to_convert` and it is not listed.
    void list_unpacked(const std::string& hgt, bool to_convert);
    bool loaded_ = false;
    int run_serial_ = 0;  // the conversion started last
};

}  // namespace contours
