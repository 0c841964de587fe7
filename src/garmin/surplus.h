#pragma once
// The "Unregistered Maps" window: map product folders below the map target
// folder that no installed product uses, which the user may delete, or
// re-register from the REGEDIT4 file their installation left in them.
#include <QDialog>

#include "garmin/removal.h"
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace garmin {

class surplus : public QDialog {
    Q_OBJECT
public:
    // A window of `parent`, with its icon.
    explicit surplus(QWidget* parent);

    QLabel* Label1 = nullptr;         // "Checking for Dead Folders in"
    QLineEdit* Text1 = nullptr;       // the folder to check
    QPushButton* Command1 = nullptr;  // "Check"
    QListWidget* List1 = nullptr;     // unregistered product folders, with tick boxes
    QLabel* Label2 = nullptr;         // "No Key (TDB) File"
    QListWidget* List2 = nullptr;     // unregistered sub-folders without a .tdb file
    QCheckBox* Check1 = nullptr;      // "Include ALL TYP files"
    QPushButton* Command3 = nullptr;  // "Remove"
    QPushButton* Command4 = nullptr;  // "Restore"
    QPushButton* Command2 = nullptr;  // close

    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void List2_Click(int row);
    // The unregistered product folders, one per line (CRLF), each a full path ending with "/".
    std::string unused_maps();
    // Deletes the files of a folder planned before the question and the folder:
    // only when it is still that folder, and only the files then in it. Returns
    // the box to show ("" when no file was left).
    std::string killfolder(const FolderPlan& plan);

private:
    std::vector<std::string> ticked() const;
};

}  // namespace garmin
