#pragma once
// The argument-file viewer ("Template"): the files of the args folder and the
// argument file of the current build. It only shows files.
#include <QDialog>
#include <QPointer>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace platform {
class FileListBox;
}

namespace compile {

class template_ : public QDialog {
    Q_OBJECT
public:
    explicit template_(QWidget* owner);
    static template_* template_window(QWidget* owner);
    // Loads the window afresh and shows it modally.
    void open();

    void Form_Load();
    void Command2_Click();  // Current Template
    void File1_MouseDown();

    platform::FileListBox* File1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1_0 = nullptr;

private:
    void show_file(const std::string& path);
};

}  // namespace compile
