// The menu bar's handlers: Options, Tools, Maps, Health Check and Help, and the
// items that lead into windows of other subsystems.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include "mainwindow/f1.h"
#include "platform/cmdline.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/strutil.h"
#include "platform/vbcontrols.h"
#include "shared/dosoutputs.h"
#include "shared/globals.h"
#include "styles/createtyp.h"
#include "styles/fsearch.h"
#include "shared/module1.h"

namespace {

// The pages the Help menu opens.
struct HelpPage {
    int index;
    const char* address;  // after the maker's site when it begins with "/"
    bool style_a;         // "Open", hidden; else the default verb, normal window
};
const HelpPage kHelpPages[] = {
    {1, "/readme.html", true},
    {2, "/manual.pdf", true},
    {3, "https://www.mkgmap.org.uk/doc/index.html", false},
    {5, "https://www.mkgmap.org.uk/doc/options", false},
    {7, "https://wiki.openstreetmap.org/wiki/Splitter", false},
    {12, "/tutorials.html", false},
    {16, "/whatsnew.html", false},
};

// A path as one argument of a batch line: always quoted, its "%" kept from
// being read as a variable.
std::string batch_arg(const std::string& path) {
    return platform::quote_arg(str::replace_all(path, "%", "%%"), true);
}

// mkgmap tells its version twice, "Mkgmap version 4905" on its error channel and
// "4905" on its output, and the runner merges the two: a line that another line
// of the answer already holds is left out.
std::string without_repeats(const std::string& answer) {
    std::vector<std::string> lines;
    for (const std::string& line : str::split_lines(answer)) {
        const std::string t = str::trim_ws(line);
        if (!t.empty()) lines.push_back(t);
    }
    std::vector<std::string> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool repeated = false;
        for (size_t j = 0; j < lines.size() && !repeated; ++j)
            repeated = j != i && str::contains(lines[j], lines[i]) && (lines[j] != lines[i] || j < i);
        if (!repeated) kept.push_back(lines[i]);
    }
    return str::join(kept, "\r\n");
}

}  // namespace

void f1::mopp_Click(int index) { createmap.mopp_Click(index); }

void f1::mtls_Click(int index) {
    switch (index) {
        case 2:
            show_fsearch();
            return;
        case 4:
            createtyp::open(this, stylepanel);
            return;
        case 14: {
            const std::string bat = g::system_dir + "/java.bat";
            Module1::save_textfile(bat, "java -version" + g::crlf + "pause");
            platform::shell_execute("", bat, "", g::app_dir, 1);
            return;
        }
        case 20: {
            const std::string program = helper_program("test-map", "  ");
            if (program.empty()) return;
            platform::shell_execute("", program, "", g::app_dir, 1);
            return;
        }
        case 31: {
            // The test title only marks this build; the user's own title comes back
            // once the build has read it.
            const QString title = Text12->text();
            Text12->setText("testing123");
            createmap.start_map();
            Text12->setText(title);
            return;
        }
        default:
            return;
    }
}

void f1::mdoctor_Click() {
    g::curstyle_path = stylepanel.style_folder();
    resizing = false;
    // The Style Doctor takes cur_typ, its labels and its place when it opens.
    doctorcalls->mdoctor_Click();
}

void f1::mhl_Click(int index) {
    for (const HelpPage& page : kHelpPages) {
        if (page.index != index) continue;
        const std::string address = page.address[0] == '/' ? Module1::maker_url() + page.address : page.address;
        if (page.style_a)
            platform::shell_execute("Open", address, "", "", 0);
        else
            platform::shell_execute("", address, "", g::app_dir, 1);
        return;
    }
    switch (index) {
        case 0:
            show_updat();
            return;
        case 14:
            toolwindows->downloads();
            return;
        case 18:
            if (g::language_file.empty() || Module1::dir_safe(g::language_file, 0).empty()) {
                platform::msgbox("No language file found");
                return;
            }
            // The file goes whole to the desktop's editor, blanks and all.
            platform::shell_execute("open", g::language_file, "", "", 1);
            return;
        case 9:
        case 10:
            break;
        default:
            return;
    }

    // The jar's version, through the command runner.
    if (index == 9) {
        if (!createmap.chkmkg()) return;
    } else if (g::splitter_jar.empty() || Module1::dir_safe(g::splitter_jar, 0).empty()) {
        platform::msgbox(Module1::msg(150));
        return;
    }
    const std::string jar = Module1::short_path(index == 9 ? g::mkgmap_jar : g::splitter_jar, 0);
    // Quoted: a blank or a shell's sign in the path stays part of the one argument.
    Module1::save_textfile(g::app_dir + "/rn.bat", "java -jar " + batch_arg(jar) + " --version");
    const bool was_running = createmap.mark_version_check(true);
    const std::string command = "cmd.exe /c " + batch_arg(Module1::short_path(g::app_dir, 16) + "/rn.bat");
    const qsizetype before = Text10dos->toPlainText().size();
    if (objDOS) {
        g::command_done = false;
        objDOS->CommandLine(command);
        objDOS->ExecuteCommand("");
        Module1::normal_cursor();
        while (!g::command_done) Module1::do_events();
    }
    createmap.mark_version_check(was_running);
    // The output lands in the hidden command-output box; the user sees it here.
    version_check_output = without_repeats(Text10dos->toPlainText().mid(before).toStdString());
    platform::msgbox(version_check_output.empty() ? "No answer from " + jar : version_check_output,
                     platform::vbInformation, Module1::path_part(jar, 0));
}

// ---- items whose windows come with other subsystems ----------------------------------

void f1::mau_Click(int index) { toolstarters.mau_Click(index); }

void f1::mconv_Click(int index) { toolstarters.mconv_Click(index); }
void f1::mcntn_Click(int index) { elevation.mcntn_Click(index); }
void f1::mcontrs_Click(int index) { elevation.mcontrs_Click(index); }
void f1::mprp_Click(int index) { elevation.mprp_Click(index); }
void f1::show_fsearch() { fsearch::show_modal(this, stylepanel); }
void f1::show_updat() { toolwindows->updat(); }

void f1::wire_menus() {
    auto each = [this](Items& items, void (f1::*handler)(int)) {
        for (auto& [i, a] : items) {
            const int index = i;
            if (a && !a->isSeparator() && !a->menu())
                connect(a, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
        }
    };
    each(mopp, &f1::mopp_Click);
    each(mtls, &f1::mtls_Click);
    each(mhl, &f1::mhl_Click);
    each(mau, &f1::mau_Click);
    each(mconv, &f1::mconv_Click);
    each(mcntn, &f1::mcntn_Click);
    each(mcontrs, &f1::mcontrs_Click);
    each(mprp, &f1::mprp_Click);
    each(mlan, &f1::mlan_Click);
    // The menu always opens the whole Style Doctor, also after the TYP
    // picker's "?" icon has opened its compact form.
    connect(mdoctor, &QAction::triggered, this, [this] {
        g::doctor_compact = false;
        mdoctor_Click();
    });
    connect(mlanguages, &QMenu::aboutToShow, this, [this] { mlanguages_Click(); });
}
