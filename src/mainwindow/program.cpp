#include "mainwindow/program.h"

#include "contours/elevation.h"
#include "garmin/installedmaps.h"
#include "mainwindow/f1.h"
#include "mainwindow/interfaces.h"
#include "shared/upcoming.h"
#include "styles/stylepanel.h"

namespace mainwindow {

std::unique_ptr<f1> make_program() {
    contours::install();
    upcoming::set<upcoming::Languages>(std::make_unique<Languages>());
    upcoming::set<upcoming::PanelCommands>(std::make_unique<PanelCommands>());
    auto w = std::make_unique<f1>();
    upcoming::set<upcoming::MapRemoval>(std::make_unique<garmin::MapRemovalCommands>(*w));
    upcoming::set<upcoming::StyleBackups>(std::make_unique<styles::StyleBackupCommands>(*w));
    return w;
}

}  // namespace mainwindow
