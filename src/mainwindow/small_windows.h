#pragma once
// The main window's three small windows: the About box, the start-up splash
// and the Yes/No box. Each has one instance, made on first use and dropped when
// it unloads.
#include <QDialog>
#include <functional>

#include "platform/vbcontrols.h"

class QLabel;
class QPushButton;
class QTimer;
namespace platform {
class Shape;
}

// The About box.
class Infor : public QDialog {
    Q_OBJECT
public:
    explicit Infor(QWidget* owner = nullptr);
    QLabel* Label9 = nullptr;   // "Cartoloom ZQ"
    QLabel* Label1 = nullptr;   // the version line
    QLabel* Label2 = nullptr;   // the maker's web address, a link
    QLabel* Picture1 = nullptr;  // the program's icon
    platform::Shape* Shape1 = nullptr;
    platform::Shape* Shape2 = nullptr;
    QPushButton* Command1 = nullptr;  // "OK"

    void Form_Activate();
    void Label2_Click();
    // Shows the box modally; a scripted answer stands for the user's OK.
    void show_modal();
};
Infor* infor_window();

// The splash: closes at the later of the main window's ready report and its
// timer's single tick.
class splash : public QWidget {
    Q_OBJECT
public:
    splash();
    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr;  // "Collecting MAP IDs ..."
    QLabel* Label2 = nullptr;  // "vers:" + version
    QTimer* SplashTimer = nullptr;
    bool main_ready = false;
    bool timer_done = false;

    void ShowSplash();
    void ReadyToWork();
    // Runs when the splash unloads: makes the main window visible.
    static inline std::function<void()> on_unload;

private:
    void SplashTimer_Timer();
    void close_splash();
};
splash* splash_window();
// True while a splash is loaded.
bool splash_loaded();

// The Yes/No box. The caller sets Label1, shows it and reads g::msgbx_answer
// (6 Yes, 7 No).
class msgbx : public QDialog {
    Q_OBJECT
public:
    msgbx();
    QLabel* Label1 = nullptr;  // the question
    QLabel* Image1 = nullptr;
    platform::Shape* Shape1 = nullptr;
    platform::ControlArray<QPushButton> Command1;  // 0 "Yes", 1 "No"

    void Command1_Click(int index);
    // Shows the box modally and unloads it; a scripted answer stands for the user.
    void show_modal();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;  // Esc

private:
    bool answered_ = false;
};
msgbx* msgbx_window();
