// The Settings action of the main window and its extra-TYP icon.
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "mainwindow/f1.h"
#include "platform/dialogs.h"
#include "settings/settings_form.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "styles/jarstyles.h"

void f1::wire_settings() {
    connect(msl, &QAction::triggered, this, [this] { msl_Click(0); });
    on_mouse(Image4, QEvent::MouseButtonPress, [this](QMouseEvent*) { Image4_MouseDown(); });
}

namespace {

void show_extra_typ_icon(QLabel* icon) {
    if (!icon) return;
    icon->setVisible(g::extra_typ_flag == 1);
    icon->setToolTip(QString::fromStdString(g::extra_typ_file));
}

}  // namespace

void f1::msl_Click(int tab) {
    // Garmin's programs have no standard install path on Linux, so there is no
    // BaseCamp path to fill in before the dialog opens.
    const std::string styles_before = g::styles_dir, jar_before = g::mkgmap_jar;
    g::curstyle_path = stylepanel.style_folder();
    const uint32_t selected_before = g::tile_colours[0], building_before = g::tile_colours[1];

    show_settings_modal(this, tab);

    mxjbs();
    Text8->setText(QString::fromStdString(g::max_nodes));
    if ((g::tile_colours[0] != selected_before || g::tile_colours[1] != building_before) && !tm3->isActive())
        tilemap.plot(0);
    show_extra_typ_icon(Image4);
    createmap.showdefaulticon();
    createmap.chk_text3();
    p4(0, idle);
    savedata("");
    if (g::styles_dir != styles_before) {
        platform::msgbox(Module1::msg(151), platform::vbOKOnly);
        stylepanel.set_style("");
    }
    // The style list is read again, from a folder given mkgmap's styles when it is empty.
    if (g::styles_dir != styles_before || g::mkgmap_jar != jar_before) {
        const styles::StylesFolder held = stylepanel.seed_styles();
        const std::string n = g::crlf + g::crlf;
        if (held == styles::StylesFolder::missing)
            platform::msgbox(Module1::msg(89) + g::styles_dir);
        else if (held == styles::StylesFolder::no_style)
            // Such as one style's own folder: its files are no style list, and
            // mkgmap's styles do not go in among them.
            platform::msgbox(g::styles_dir + n + "holds files but no style folder: it offers no style, and mkgmap's " +
                             "styles were not copied into it." + n + "Each style is a folder of its own inside the " +
                             "styles folder. Choose the folder that holds your style folders, or an empty folder " +
                             "for mkgmap's styles.");
        stylepanel.get_styles();
        stylepanel.getstyle_names();
    }
}

void f1::Image4_MouseDown() {
    show_settings_modal(this, 0);
    show_extra_typ_icon(Image4);
}
