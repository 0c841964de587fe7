#pragma once
// The working folders of a program started in a test's program folder, each
// below it and created, so that real splits and builds stay inside the test.
#include <QDir>
#include <string>

#include "shared/globals.h"

namespace testutil {

inline void make_program_folders() {
    g::split_dir = g::app_dir + "/args";
    g::output_dir = g::app_dir + "/output";
    g::styles_dir = g::app_dir + "/styles";
    g::scripts_dir = g::app_dir + "/scripts";
    g::map_target_dir = g::app_dir + "/maps";
    g::backup_args_dir = g::app_dir + "/backup/args";
    for (const std::string& f :
         {g::split_dir, g::output_dir, g::scripts_dir, g::system_dir, g::map_target_dir, g::app_dir + "/plugs"})
        QDir().mkpath(QString::fromStdString(f));
}

}  // namespace testutil
