#include "mainwindow/program.h"

#include "doctor/doctor_form.h"
#include "mainwindow/f1.h"
#include "mainwindow/interfaces.h"
#include "shared/upcoming.h"
#include "tools/starters.h"

namespace mainwindow {

std::unique_ptr<f1> make_program() {
    upcoming::set<upcoming::Contours>(std::make_unique<Contours>());
    upcoming::set<upcoming::Languages>(std::make_unique<Languages>());
    upcoming::set<upcoming::PanelCommands>(std::make_unique<PanelCommands>());
    auto w = std::make_unique<f1>();
    return w;
}

}  // namespace mainwindow
