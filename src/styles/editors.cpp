// The tool strip: the style editor, the TYP editor on the current TYP, the
// image-to-TYP tool, the TDB editor, the Style Doctor and the echo-tags program;
// and the start of an outside program with its arguments.
#include "styles/stylepanel.h"

#include <QFileInfo>
#include <QFrame>

#include "platform/cmdline.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"
#include "styles/stylerules.h"

namespace styles {

namespace {

struct Tool {
    const char* name;
    std::string* path;
};

}  // namespace

int StylePanel::start_tool(const std::string& verb, const std::string& program, const std::vector<std::string>& args,
                               const std::string& dir, int show) {
    const std::string path = platform::resolve(program);
    // The shell would open a file that is no program as a document, with none
    // of our arguments: here nothing is associated with it.
    if (platform::is_file(path) && !QFileInfo(QString::fromStdString(path)).isExecutable())
        return platform::SE_ERR_NOASSOC;
    std::vector<std::string> quoted;
    for (const std::string& a : args) quoted.push_back(platform::quote_arg(a));
    return platform::shell_execute(verb, program, str::join(quoted, " "), dir, show);
}

void StylePanel::Image3_MouseUp(int index) {
    Tool tool{};
    std::vector<std::string> args;
    switch (index) {
        case 0: tool = {"Editor", &g::styleeditor_path}; break;
        case 4: tool = {"Pelvrin", &g::pelvrin_exe}; break;
        case 6: tool = {"TDB Editor", &g::tdbeditor_exe}; break;
        case 1: {
            bool known = false;
            g::typeditor_path = repair_typeditor_path(g::typeditor_path, &known);
            if (!known) platform::msgbox("Please link to Wendral ('wdl[3/4/5/6]')");
            const std::string typ = get_typ();
            if (typ.empty() || Module1::dir_safe(typ, 0).empty())
                platform::msgbox(Module1::msg(89) + (typ.empty() ? std::string("current TYP file.") : typ));
            if (!typ.empty()) args.push_back(platform::resolve(typ));
            tool = {"Wendral", &g::typeditor_path};
            break;
        }
        case 8:
            if (w.doctorcalls.doctor_visible()) return;
            g::doctor_compact = false;
            w.doctorcalls.mdoctor_Click();
            return;
        case 9:
            w.main.echotagload();
            return;
        default:
            return;
    }
    const std::string program = *tool.path;
    if (program.empty() || Module1::dir_safe(program, 0).empty() || str::contains(program, "*")) {
        platform::msgbox(Module1::msg(105) + tool.name + ".");
        w.main.msl_Click(4);
        return;
    }
    if (QFrame* box = w.Picture5[index]) box->setFrameShape(QFrame::NoFrame);
    if (start_tool("Open", program, args, "", 0) == platform::SE_ERR_NOASSOC) Module1::no_association_msg("exe");
}

}  // namespace styles
