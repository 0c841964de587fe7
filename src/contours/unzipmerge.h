#pragma once
// Two small elevation tools: the unzip window (form "unzip")
// unpacks every .zip archive of a folder with 7-Zip; the merge window (form
// "merge") joins PBF files into one with osmconvert.
#include <QDialog>
#include <string>

#include "platform/vbcontrols.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace platform {
class DirListBox;
class FileListBox;
}

namespace contours {

// The drive, folder and file lists both windows pick from.
struct FolderPicker {
    QComboBox* Drive1 = nullptr;
    platform::DirListBox* Dir1 = nullptr;
    platform::FileListBox* File1 = nullptr;
    void create(QWidget* parent, const char* pattern, double left, double top, double width, double height);
    // Shows `folder` when it exists; otherwise the lists stay where they are.
    void go(const std::string& folder);
};

class Unzip : public QDialog {
    Q_OBJECT
public:
    explicit Unzip(QWidget* parent = nullptr);
    void show_modal();
    void Form_Load();
    void Form_QueryUnload();
    void Command1_Click(int index);
    void Command2_Click();

    FolderPicker picker;
    QLabel* label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command2 = nullptr;
    platform::ControlArray<QPushButton> Command1;  // 0 UNZIP, 1 Close

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool loaded_ = false;
};

class Merge : public QDialog {
    Q_OBJECT
public:
    explicit Merge(QWidget* parent = nullptr);
    void show_modal();
    void Form_Load();
    void Form_QueryUnload() {}
    void Command1_Click(int index);
    void Command2_Click(int index);
    void Command3_Click();
    // Writes conv.cmd to the temp folder and starts it; false when a check
    // stopped it or the batch could not be written.
    bool merg();
    // The target proposed: "untitled.pbf" in the folder of the last merge,
    // else in the folder of the first file to merge, else in the home folder;
    // never in a folder that a run empties (the output and split folders,
    // BaseCamp's tile cache) or below one.
    std::string proposed_target() const;

    FolderPicker picker;
    QListWidget* List1 = nullptr;
    platform::ControlArray<QPushButton> Command2;  // 0 Add, 1 Remove, 2 Open List, 3 Save List
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;  // the target
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;  // osmconvert
    QPushButton* Command3 = nullptr;
    platform::ControlArray<QPushButton> Command1;  // 0 Merge, 1 Close

private:
    std::string proposed_;  // the target last put in Text1 by the window
    // A target the user has not changed follows the list's first file.
    void propose();
};

}  // namespace contours
