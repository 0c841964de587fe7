// The build panel's small switches and labels, and the two option windows the
// main window opens.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "compile/createmap.h"
#include "compile/options_window.h"
#include "compile/template_window.h"
#include "platform/shell.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace compile {

void CreateMap::Check10_MouseUp() {
    if (platform::check_value(w.Check10) == 1) platform::set_check_value(w.Check7, 0);
}

void CreateMap::Check7_MouseUp() {
    if (platform::check_value(w.Check7) != 1) return;
    platform::set_check_value(w.Check9, 0);
    platform::set_check_value(w.Check10, 0);
}

void CreateMap::Label13_Click() {
    if (Module1::val(w.Label13->text().toStdString()) < 2) return;
    w.List3->setVisible(!w.List3->isVisible());
    if (w.List3->isVisible()) w.List3->raise();
}

void CreateMap::List3_MouseDown() { w.List3->hide(); }

void CreateMap::Label14_MouseDown(int index) {
    if (index == 1) w.Text5->setText(QString::fromStdString(w.main.daymonth()));
}

void CreateMap::Label33_MouseDown(int index) {
    if (index != 2) return;
    const QString today = QString::fromStdString(w.main.daymonth());
    w.Text12->setText(today);
    w.Text5->setText(today);
}

namespace {

// Characters a map name never holds: they are dropped as they are typed.
const std::string kNotInMapNames = "/\\.,;':?_";

bool not_in_map_names(QChar c) { return c.unicode() < 128 && kNotInMapNames.find(char(c.unicode())) != std::string::npos; }

// The same rule for any change the user makes, typed, pasted or dropped:
// what cannot be typed cannot be pasted. Text the program sets (a stored
// name, a found map) stays as it is, so the checks before a build see it.
void apply_map_name_rule(QLineEdit* box) {
    const QString text = box->text();
    QString kept;
    int cursor = box->cursorPosition();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (not_in_map_names(text[i])) {
            if (i < box->cursorPosition()) --cursor;
            continue;
        }
        kept += text[i];
    }
    if (kept == text) return;
    box->setText(kept);
    box->setCursorPosition(cursor);
}

}  // namespace

bool CreateMap::Text12_KeyPress(int key) { return !(key > 0 && key < 128 && not_in_map_names(QChar(key))); }

void CreateMap::Command16_Click() {
    const std::string folder = g::output_dir;
    if (Module1::dir_safe(folder, 16).empty()) {
        Module1::warn_default_dir(folder);
        g::output_dir = g::temp_dir;
    }
    platform::shell_execute("", folder, "", g::app_dir, 1);
}

void CreateMap::mopp_Click(int index) {
    // 251 marks a second instance; the page is the window's own.
    if (g::options_page != 251) g::options_page = uint8_t(index);
    options_::options_window(w.main.widget())->open_page(index);
}

void CreateMap::Label20_MouseDown() { template_::template_window(w.main.widget())->open(); }

void CreateMap::wire_switches() {
    QObject::connect(w.Check10, &QCheckBox::clicked, w.main.widget(), [this] { Check10_MouseUp(); });
    QObject::connect(w.Check7, &QCheckBox::clicked, w.main.widget(), [this] { Check7_MouseUp(); });
    platform::on_mouse(w.Label13, QEvent::MouseButtonRelease, [this](QMouseEvent*) { Label13_Click(); });
    platform::on_mouse(w.List3->viewport(), QEvent::MouseButtonPress, [this](QMouseEvent*) { List3_MouseDown(); });
    if (QLabel* l = w.Label14[1]) platform::on_mouse(l, QEvent::MouseButtonPress, [this](QMouseEvent*) { Label14_MouseDown(1); });
    if (QLabel* l = w.Label33[2]) platform::on_mouse(l, QEvent::MouseButtonPress, [this](QMouseEvent*) { Label33_MouseDown(2); });
    platform::on_key(w.Text12, [](int key) { return !Text12_KeyPress(key); });
    QObject::connect(w.Text12, &QLineEdit::textEdited, w.Text12, [box = w.Text12] { apply_map_name_rule(box); });
    QObject::connect(w.Command16, &QPushButton::clicked, w.main.widget(), [this] { Command16_Click(); });
    // The viewer is offered on the input label beside "Remove Maps".
    if (QLabel* l = w.Label20[0]) {
        l->setToolTip("Argument files");
        l->setCursor(Qt::PointingHandCursor);
        l->show();
        platform::on_mouse(l, QEvent::MouseButtonPress, [this](QMouseEvent*) { Label20_MouseDown(); });
    }
}

}  // namespace compile
