// Language files on the main window: the caption table, the loader's captions
// and the Languages menu.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTextDocument>

#include "mainwindow/f1.h"
#include "platform/actionbutton.h"
#include "platform/dialogs.h"
#include "platform/vbcontrols.h"
#include "shared/globals.h"
#include "shared/languages.h"
#include "shared/module1.h"

namespace {

enum class Prop { Caption, Tooltip };

// One row of the caption table: line `line` of `section` sets `prop` of the
// control named `control`. Rows run in this order; a later row wins.
struct CaptionRow {
    const char* section;
    int line;
    const char* control;
    Prop prop = Prop::Caption;
};

// Labels whose text the window itself writes once it has been activated: the
// input label beside "Remove Maps", the Java version and the split date. A
// language gives them their text only until then; afterwards a language
// chosen in the menu must not put a placeholder word in place of the live value.
bool live_label(const char* control) {
    for (const char* live : {"Label20(0)", "javlab", "Label21"})
        if (std::string(control) == live) return true;
    return false;
}

const CaptionRow kCaptionRows[] = {
    {"menus", 1, "mfil"},           {"menus", 2, "mf(0)"},        {"menus", 4, "mf(6)"},
    {"menus", 5, "mback(0)"},       {"menus", 6, "mback(1)"},     {"menus", 8, "mf(10)"},
    {"menus", 9, "mf(12)"},         {"menus", 10, "medd"},        {"menus", 11, "med(0)"},
    {"menus", 12, "med(2)"},        {"menus", 13, "mset"},        {"menus", 14, "msl"},
    {"menus", 15, "mst(2)"},        {"menus", 16, "mst(4)"},      {"menus", 17, "mops"},
    {"menus", 18, "mopp(0)"},       {"menus", 19, "mopp(1)"},     {"menus", 20, "mcont"},
    {"menus", 21, "mcontrs(0)"},    {"menus", 22, "mcontrs(2)"},  {"menus", 23, "mtools"},
    {"menus", 24, "mtls(2)"},       {"menus", 30, "mtls(14)"},    {"menus", 33, "mtls(20)"},
    {"menus", 43, "mhlp"},          {"menus", 44, "mhl(0)"},      {"menus", 45, "mhl(2)"},
    {"menus", 46, "mhl(3)"},        {"menus", 47, "mhl(5)"},      {"menus", 48, "mhl(7)"},
    {"menus", 49, "mhl(9)"},        {"menus", 50, "mhl(10)"},     {"menus", 51, "mhl(12)"},
    {"menus", 52, "mhl(14)"},       {"menus", 53, "mhl(16)"},     {"menus", 54, "mreg"},
    {"menus", 55, "mrr(0)"},        {"menus", 56, "mrr(2)"},      {"menus", 57, "mrr(4)"},
    {"menus", 58, "mhlth"},         {"menus", 59, "mdoctor"},     {"menus", 59, "Image3(8)", Prop::Tooltip},
    {"menus", 60, "mlanguages"},    {"menus", 61, "mlan(0)"},     {"menus", 65, "mtypdelremov"},
    {"menus", 66, "mdelete"},       {"menus", 67, "mhl(18)"},     {"menus", 68, "msrch"},
    // The DEM menu's first item keeps line 21: line 13 is the Settings menu's.
    {"menus", 69, "mcont"},         {"menus", 70, "mcontrs(2)"},  {"menus", 72, "msrchm(0)"},
    {"menus", 73, "mconv(0)"},      {"menus", 74, "mconv(1)"},    {"menus", 75, "mcon"},

    {"tooltiptxt", 4, "Image1(1)", Prop::Tooltip},    {"tooltiptxt", 5, "Label33(3)", Prop::Tooltip},
    {"tooltiptxt", 6, "Label33(2)", Prop::Tooltip},   {"tooltiptxt", 7, "Command19", Prop::Tooltip},
    {"tooltiptxt", 9, "Image1(0)", Prop::Tooltip},    {"tooltiptxt", 10, "Label14(1)", Prop::Tooltip},
    {"tooltiptxt", 11, "Check2", Prop::Tooltip},      {"tooltiptxt", 12, "Picture1", Prop::Tooltip},
    {"tooltiptxt", 15, "Label2", Prop::Tooltip},      {"tooltiptxt", 18, "Image2(1)", Prop::Tooltip},
    {"tooltiptxt", 19, "Image2(2)", Prop::Tooltip},   {"tooltiptxt", 20, "Image2(0)", Prop::Tooltip},
    {"tooltiptxt", 21, "Picture5(2)", Prop::Tooltip}, {"tooltiptxt", 22, "lb1(0)", Prop::Tooltip},
    {"tooltiptxt", 23, "Image3(1)", Prop::Tooltip},

    {"labels", 1, "Label17"},       {"labels", 4, "Label33(3)"},  {"labels", 5, "Label33(2)"},
    {"labels", 6, "chk_fids"},      {"labels", 7, "Label3(5)"},   {"labels", 9, "Label11(1)"},
    {"labels", 10, "Label11(0)"},   {"labels", 11, "Label14(0)"}, {"labels", 12, "Label14(1)"},
    {"labels", 13, "Label2"},       {"labels", 4, "Label20(0)"},  {"labels", 15, "Command25(2)"},
    {"labels", 16, "Command2(1)"},  {"labels", 17, "Command21"},  {"labels", 18, "Command2(0)"},
    {"labels", 19, "Label16"},      {"labels", 20, "javlab"},     {"labels", 22, "Label21"},
    {"labels", 23, "Command16"},    {"labels", 24, "rght"},       {"labels", 25, "transp"},
    {"labels", 29, "Check4"},       {"labels", 30, "Check5"},     {"labels", 32, "usesplitter"},
    {"labels", 34, "Check9"},       {"labels", 35, "Check7"},
};

// A language file's text is never read as markup: a tooltip that Qt would take
// for rich text is escaped.
QString plain_tooltip(const QString& text) {
    return Qt::mightBeRichText(text) ? "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>" : text;
}

}  // namespace

void f1::apply_caption_table() {
    for (const char* name : {"menus", "tooltiptxt", "labels"}) {
        const std::vector<std::string> lines = lang::section(g::language_text, name);
        for (const CaptionRow& row : kCaptionRows) {
            if (std::string(row.section) != name || row.line >= static_cast<int>(lines.size())) continue;
            if (activated && live_label(row.control)) continue;
            const QString value = QString::fromStdString(lang::line_value(lines[static_cast<size_t>(row.line)]));
            // Menu items and menus by their action; controls on the window's client area.
            QObject* target = findChild<QAction*>(row.control);
            if (!target) target = form->findChild<QWidget*>(row.control);
            if (!target) continue;
            if (row.prop == Prop::Tooltip) {
                if (auto* a = qobject_cast<QAction*>(target))
                    a->setToolTip(plain_tooltip(value));
                else
                    static_cast<QWidget*>(target)->setToolTip(plain_tooltip(value));
            } else {
                target->setProperty("text", value);
            }
        }
    }
}

void f1::load_language(const std::string& path) {
    if (!Module1::load_language(path)) return;
    Label5->setText(QString::fromStdString(Module1::msg(178)));
    apply_caption_table();
    Module1::normal_cursor();
}

void f1::loadlanguages() {
    File4->setPattern("*.zlf");
    int n = 0;
    for (int i = 0; i < File4->listCount(); ++i) {
        const std::string file = g::languages_dir + "/" + File4->list(i);
        const std::string name = lang::menu_name(lang::normalise(Module1::read_textfile(file, 12)));
        Module1::do_events();
        if (name.empty()) continue;
        ++n;
        QAction* item = mlan[n];
        if (!item) {
            item = new QAction(mlanguages);
            item->setObjectName(QString("mlan(%1)").arg(n));
            mlanguages->addAction(item);
            mlan.set(n, item);
            connect(item, &QAction::triggered, this, [this, n] { mlan_Click(n); });
        }
        item->setText(QString::fromStdString(name));
        mlan_files[n] = file;
    }
}

void f1::mlan_Click(int index) {
    if (index == 0) {
        g::language_file = g::languages_dir + "/englishcl";
        if (Module1::dir_safe(g::language_file, 0).empty()) {
            platform::msgbox(Module1::msg(18));
            g::language_file.clear();
        } else {
            load_language(g::language_file);
            g::language_file.clear();
            get_default(false);
        }
    } else if (auto it = mlan_files.find(index); it != mlan_files.end()) {
        g::language_file = it->second;
        load_language(g::language_file);
        platform::msgbox(Module1::msg(1) + g::crlf + g::crlf + "--> " + mhlp->title().toStdString() + "," +
                         mhl[18]->text().toStdString());
    }
    for (int i = 0; i <= 4; ++i) p4(i, idle);
}

void f1::mlanguages_Click() { File4->refresh(); }
