/*
 * A modal viewer for argument files: the constructor lays out a file list of the args folder, two
 * buttons and a read-only text pane, and connects the buttons and list presses to handlers.
 * template_window hands out one shared instance while it lives. open runs Form_Load before showing
 * the window; Form_Load points the list at the folder, sets the Close caption and shows the
 * current template file. The Current Template button and a list press both end in show_file, which
 * loads the chosen file into the pane.
 */
#include "compile/template_window.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "compile/optionsets.h"
#include "platform/dialogs.h"
#include "platform/vbcontrols.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"

namespace compile {

template_::template_(QWidget* owner) : QDialog(owner) {
    platform::close_on_escape(this);
    setObjectName("template");
    setWindowTitle("Template");
    setModal(true);
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    File1 = new platform::FileListBox(this);
    left->addWidget(File1, 1);
    Command2 = new QPushButton("Current Template", this);
    left->addWidget(Command2);
    Command1_0 = new QPushButton("Close", this);
    left->addWidget(Command1_0);
    top->addLayout(left, 1);
    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    // A fixed font with no wrapping shows each argument line as a single row.
    Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    top->addWidget(Text1, 3);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(File1, &QListWidget::itemPressed, this, [this] { File1_MouseDown(); });
    connect(Command1_0, &QPushButton::clicked, this, [this] { close(); });
    resize(820, 520);
}

template_* template_::template_window(QWidget* owner) {
    // QPointer becomes null when the dialog is deleted, so a destroyed window is rebuilt on the
    // next call; a live one keeps the owner of the call that created it.
    static QPointer<template_> window;
    if (!window) window = new template_(owner);
    return window;
}

void template_::open() {
    Form_Load();
    // Only when drive_form returns false does the dialog run its own modal loop through exec.
    if (!platform::drive_form(this, "Template", [this] { close(); })) exec();
}

void template_::Form_Load() {
    File1->setPattern("*.args");
    File1->setPath(g::app_dir + "/args");
    platform::take_parent_icon(this);
    Command1_0->setText(QString::fromStdString(g::lang_words[1]));
    // Because loading ends here, a missing template file brings up the message box each time the
    // window opens.
    Command2_Click();
}

void template_::show_file(const std::string& path) {
    Text1->setPlainText(QString::fromStdString(to_box(Module1::read_textfile(path, 0))));
}

void template_::Command2_Click() {
    // An empty result from dir_safe counts as not found; the text pane then keeps what it showed
    // before.
    if (g::template_file.empty() || Module1::dir_safe(g::template_file, 0).empty()) {
        platform::msgbox("No current Template File found.");
        return;
    }
    show_file(g::template_file);
}

void template_::File1_MouseDown() {
    const int row = File1->currentRow();
    // Row -1 means no current item, so nothing is loaded.
    if (row < 0) return;
    const std::string file = g::app_dir + "/args/" + File1->list(row);
    show_file(file);
}

}  // namespace compile
