// The style list, the current style's file labels and the build's two style checks.
#include "styles/stylepanel.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/widgets.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "styles/jarstyles.h"
#include "styles/lists.h"
#include "styles/stylerules.h"

namespace styles {

namespace {

// A null label reads as an empty caption.
std::string caption(QLabel* label) { return label ? label->text().toStdString() : std::string(); }

// Copies the box's current listing, so its path and pattern must be set first; the box must not be
// null.
std::vector<std::string> names_of(const platform::FileListBox* box) {
    std::vector<std::string> names;
    for (int i = 0; i < box->listCount(); ++i) names.push_back(box->list(i));
    return names;
}

}  // namespace

// Refills the style list from the styles folder while keeping the current caption.
void StylePanel::get_styles() {
    w.Dir1->setPath(g::styles_dir);
    w.Dir1->refresh();
    Module1::do_events();
    std::string kept = style_name();
    w.List1[0]->clear();
    for (int i = 0; i < w.Dir1->listCount(); ++i) {
        const std::string name = Module1::path_part(w.Dir1->list(i), 0);
        // Hidden folders are left out, as style_folders does.
        if (!hidden_name(name)) w.List1[0]->addItem(QString::fromStdString(name));
    }
    // With exactly one listed style and the placeholder caption, the caption becomes "default"
    // whatever that one style is called.
    if (w.List1[0]->count() == 1 && kept == "select style") kept = "default";
    set_style(kept);
}

// Only an empty folder with an existing jar is seeded. The returned state is the one read before
// copying, so a folder just seeded still reports empty.
StylesFolder StylePanel::seed_styles() {
    const StylesFolder state = styles_folder_state(g::styles_dir);
    if (state != StylesFolder::empty || !platform::is_file(g::mkgmap_jar)) return state;
    std::string error;
    const std::vector<std::string> copied = copy_jar_styles(g::mkgmap_jar, g::styles_dir, &error);
    // Errors, including a partial placement, are shown but do not stop the caption update below.
    if (!error.empty()) platform::msgbox(error);
    const std::string kept = style_name();
    // The caption switches to "default" only when a style of that name was copied in this call and
    // no style was chosen.
    if ((kept.empty() || kept == "select style") &&
        std::find(copied.begin(), copied.end(), "default") != copied.end())
        set_style("default");
    return state;
}

void StylePanel::getstyle_names() {
    Module1::busy_cursor();
    QLabel* first = w.Label18[0];
    std::vector<int> made;
    // Key 0 is the label created with the window and is kept; every other key was created by an
    // earlier call.
    for (auto& [k, l] : w.Label18)
        if (k != 0) made.push_back(k);
    // Keys are collected first so that entries are not removed from Label18 while it is being
    // iterated.
    for (int k : made) {
        // Not deleted at once: the label may be the one whose event is running.
        QLabel* l = w.Label18[k];
        l->hide();
        l->setParent(nullptr);
        l->deleteLater();
        w.Label18.remove(k);
    }
    first->clear();
    g::style_file_count = 0;

    const std::string style = style_name();
    const std::string folder = style_folder() + "/";
    // A blank caption would name the styles folder itself, which is no style.
    if (str::trim(style).empty() || Module1::dir_safe(folder, 0).empty()) {
        Module1::normal_cursor();
        return;
    }
    w.File1->setPattern("*.*");
    w.File1->setPath(folder);
    platform::set_fore_color(first, RGB(21, 142, 209));
    const std::vector<std::string> files = names_of(w.File1);

    std::string sub_name;
    std::vector<std::string> sub_files;
    w.Dir2->setPath(folder);
    w.Dir2->refresh();
    // Only the first sub-folder is read; its name and files go to style_file_labels along with the
    // top-level files.
    if (w.Dir2->listCount() > 0) {
        const std::string sub = w.Dir2->list(0);
        const size_t slash = sub.rfind('/');
        // A path without a slash gives an empty sub-folder name.
        sub_name = slash == std::string::npos ? std::string() : sub.substr(slash + 1);
        w.File1->setPath(sub);
        sub_files = names_of(w.File1);
    }
    const std::vector<std::string> labels = style_file_labels(files, sub_name, sub_files);
    if (labels.empty()) {
        Module1::normal_cursor();
        return;
    }

    first->setText(QString::fromStdString(labels[0]));
    for (size_t i = 1; i < labels.size(); ++i) {
        // Each further label copies label 0's look and behaviour, gets a click handler, and stays
        // hidden until it is placed.
        auto* l = new QLabel(QString::fromStdString(labels[i]), w.Picture3);
        l->setObjectName(QString("Label18(%1)").arg(i));
        l->setTextFormat(Qt::PlainText);
        l->setFont(first->font());
        l->setCursor(first->cursor());
        l->setToolTip(first->toolTip());
        l->setMouseTracking(first->hasMouseTracking());
        platform::set_fore_color(l, RGB(21, 142, 209));
        l->setGeometry(first->geometry());
        l->hide();
        w.Label18.set(static_cast<int>(i), l);
        watch_style_file(static_cast<int>(i));
        Module1::do_events();
    }
    // The count excludes label 0: a single label gives 0, and the method stops before setting up
    // scrolling.
    g::style_file_count = static_cast<int16_t>(labels.size() - 1);
    if (g::style_file_count == 0) {
        Module1::normal_cursor();
        return;
    }

    const platform::TwipsRect r = platform::tw_rect(first);
    for (int i = 1; i <= g::style_file_count; ++i) {
        // Rows sit 1.4 label heights apart: with a height of 200 twips, label 3 goes 840 twips
        // below label 0.
        platform::tw_move(w.Label18[i], r.left, r.top + i * r.height * 1.4);
        w.Label18[i]->show();
    }
    // The content height covers every label including label 0; for example 5 labels of 200 twips
    // give 1400.
    double h = static_cast<double>(platform::round_even(r.height * 1.4 * (g::style_file_count + 1)));
    platform::tw_set_height(w.Picture3, h);
    const double frame = platform::tw_height(w.Frame3);
    // Picture3 is never shorter than Frame3, so the scroll range below is never negative.
    if (frame > h) {
        platform::tw_set_height(w.Picture3, frame);
        h = frame;
    }
    // The scroll range is the part of the content below the frame; a large step is a tenth of the
    // content height and a small step a twentieth.
    w.vs1->setMax(h - frame);
    w.vs1->setLargeChange(static_cast<double>(platform::round_even(h / 10)));
    w.vs1->setSmallChange(static_cast<double>(platform::round_even(h / 20)));
    w.vs1->show();
    Module1::normal_cursor();
}

void StylePanel::Label18_Click(int index) {
    QLabel* label = w.Label18[index];
    if (!label) return;
    const std::string file = style_folder() + "/" + caption(label);
    // Without a usable editor path the user is told so and the main window's msl_Click(4) runs
    // instead of opening the file.
    if (g::styleeditor_path.empty() || Module1::dir_safe(g::styleeditor_path, 0).empty()) {
        platform::msgbox(Module1::msg(107));
        w.main.msl_Click(4);
        return;
    }
    if (Module1::dir_safe(file, 0).empty()) {
        platform::msgbox(Module1::msg(89) + " " + file);
        return;
    }
    start_tool("", g::styleeditor_path, {platform::resolve(file)}, g::app_dir, 0);
}

// Clears the open pop-up and refreshes the list, then opens the styles folder through the shell
// only when styles are listed and one is chosen.
void StylePanel::Command19_Click() {
    popup_open = 0;
    get_styles();
    if (w.List1[0]->count() == 0) {
        platform::msgbox(Module1::msg(112) + g::crlf + g::crlf + "Place your individual style folder(s) in :" +
                         g::app_dir + "/styles" + g::crlf + g::crlf + "See manual");
        return;
    }
    const std::string style = style_name();
    if (style == "select style" || style.empty()) {
        platform::msgbox(Module1::msg(62));
        return;
    }
    platform::shell_execute("", g::styles_dir, "", g::app_dir, 1);
}

void StylePanel::Command19_MouseMove() { w.Command19->setToolTip(QString::fromStdString(g::styles_dir_tip)); }

// Single shot: the timer stops after one refresh, and if the window is visible and no further
// style files were found, a message is shown.
void StylePanel::tmstyl_updat_Timer() {
    getstyle_names();
    Module1::normal_cursor();
    w.tmstyl_updat->stop();
    if (w.main.widget()->isVisible() && g::style_file_count == 0) platform::msgbox(Module1::msg(35) + " Style");
}

// Passes when at least one style is listed, unless the selected entry reads "no styles"; having no
// selection also passes.
bool StylePanel::chkstyles() {
    if (w.List1[0]->count() == 0) {
        platform::msgbox(Module1::msg(162) + g::crlf + g::crlf + " Please paste (mkgmaps's default) style folder in " +
                         g::crlf + g::crlf + g::crlf + g::styles_dir + "/");
        return false;
    }
    const int picked = selected_row(w.List1[0]);
    if (picked >= 0 && w.List1[0]->item(picked)->text() == "no styles") {
        platform::msgbox(Module1::msg(62));
        return false;
    }
    return true;
}

bool StylePanel::chkrouting() {
    w.File1->setPath(g::styles_dir);
    const std::string file = style_folder() + "/lines";
    // Reads the current style's "lines" file; an empty read, whether from a missing or an empty
    // file, fails the check, and otherwise allows_routing decides from the text.
    const std::string text = Module1::read_textfile(file, 0);
    if (text.empty()) {
        platform::msgbox(Module1::msg(89) + file);
        return false;
    }
    return allows_routing(text);
}

}  // namespace styles
