#pragma once
// The TYP source generator window ("Create TYP from Styles"): the user picks a
// style and gets a TYP source text of its map types in the system folder's
// temp.txt, opened in the TYP editor chosen in Settings. One instance, made on
// first use; "Close" unloads it.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
namespace platform {
class FileListBox;
}
namespace styles {
class StylePanel;
}

class createtyp : public QDialog {
    Q_OBJECT
public:
    // Offers the styles of `stylepanel`'s style list.
    createtyp(QWidget* parent, styles::StylePanel& stylepanel);

    QListWidget* List2 = nullptr;        // the styles to pick from
    QLabel* Label1 = nullptr;            // "Click on a Style"
    QPushButton* Command1 = nullptr;     // "Create TYP"
    QPushButton* Command2 = nullptr;     // "Close"
    platform::FileListBox* File1 = nullptr;  // the chosen style's files (hidden)
    QListWidget* List1 = nullptr;        // the rule items of the file read last (hidden)

    void Form_Load();
    void List2_MouseDown();
    void Command1_Click();
    void Command2_Click();

    // The seed of the colours' random numbers; by default the clock.
    std::function<uint32_t()> seed;

    // Loads the window afresh and shows it (driven by the answers when scripted).
    static void open(QWidget* parent, styles::StylePanel& stylepanel);

private:
    // Points File1 at the chosen style's folder; false when no style is chosen
    // or its folder cannot be opened.
    bool point_file_list(bool tell);
    styles::StylePanel& stylepanel;
};
// The one instance (made on first use), or null before.
createtyp* createtyp_loaded();
