#include "mainwindow/f1.h"
#include "platform/paths.h"
#include "platform/sysinfo.h"

namespace {

// FindFirstFileA's test: any entry, file or folder, of that name.
bool file_exists_api(const std::string& path) { return !path.empty() && platform::exists(path); }

}  // namespace

int32_t f1::file_in_use(const std::string& path) {
    if (!file_exists_api(path)) return -999;
    // An exclusive open stands for Windows' open without sharing; a folder
    // cannot be opened as a file.
    return platform::sysinfo::file_in_use(path) ? -1 : 0;
}
