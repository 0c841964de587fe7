#include "mainwindow/program.h"

#include "doctor/doctor_form.h"
#include "mainwindow/f1.h"
#include "mainwindow/interfaces.h"
#include "shared/upcoming.h"
#include "tools/starters.h"

namespace mainwindow {

std::unique_ptr<f1> make_program() {
    upcoming::set<upcoming::Tools>(std::make_unique<tools::ToolWindows>());
    upcoming::set<upcoming::Contours>(std::make_unique<Contours>());
    upcoming::set<upcoming::Languages>(std::make_unique<Languages>());
    upcoming::set<upcoming::PanelCommands>(std::make_unique<PanelCommands>());
    auto w = std::make_unique<f1>();
    upcoming::set<upcoming::Doctor>(std::make_unique<Doctor>(*w->doctorcalls));
    return w;
}

}  // namespace mainwindow
