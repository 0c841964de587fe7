#pragma once
// The DEM settings window (form "contours"): the five HGT folder
// slots with Auto Search and the mkgmap DEM options, or, in its clip mode, the
// five folders of clipped contours and the osmconvert program. A file list
// shows what the active folder holds; a menu opens HGT download pages.
#include <QDialog>
#include <string>

#include "platform/vbcontrols.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
namespace platform {
class FileListBox;
}

namespace contours {

class DemSettings : public QDialog {
    Q_OBJECT
public:
    explicit DemSettings(QWidget* parent = nullptr);

    // Loads the values: clip mode when g::todo_list is not empty.
    void Form_Load();
    // Shows the window modally until it closes (scripted runs drive it from
    // their answers); the values are stored when it closes.
    void show_modal();
    bool clip_mode() const { return clip_mode_; }

    // Handlers, named after control and event.
    void Option1_MouseUp(int i);
    void Label1_Click(int i);
    void Command4_Click(int k);
    void Command5_Click();
    void Command1_Click(int i);
    void Form_QueryUnload();
    void Label4_Click();
    void mx_Click(int i);

    platform::ControlArray<QRadioButton> Option1;  // rows 0..5
    platform::ControlArray<QLabel> Label6;         // row numbers 0..4
    platform::ControlArray<QLabel> Label1;         // 0..5 row captions, 7 "osmconvert.exe", 55 the heading
    platform::ControlArray<QLineEdit> Text2;       // folders 0..4
    platform::ControlArray<QPushButton> Command4;  // "..." 1..5 rows, 7 osmconvert
    platform::FileListBox* File1 = nullptr;
    QTextEdit* Text6 = nullptr;  // the DEM options
    QPushButton* Command5 = nullptr;  // Reset
    QLineEdit* Text7 = nullptr;  // osmconvert path
    platform::ControlArray<QLabel> Label4;  // 0 "download here"
    platform::ControlArray<QPushButton> Command1;  // 2 Close
    QMenuBar* menubar = nullptr;
    QMenu* mex = nullptr;
    platform::ControlArray<QAction> mx;  // 0..3

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void create_controls();
    bool clip_mode_ = false;
    bool loaded_ = false;  // between load and the store on closing
};

}  // namespace contours
