#pragma once
// Running programs on one program folder. Every program that runs on a folder
// holds it while it lives, so any later start learns that one runs, also when
// the program that started first has ended before it.
#include <string>

namespace platform {

class FolderHold {
public:
    // Takes the hold on `folder`; a folder whose lock file cannot be made or
    // locked is held by nobody.
    explicit FolderHold(const std::string& folder);
    ~FolderHold();
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    // True when another running program held the folder as this one took it.
    bool others() const { return others_; }

private:
    int fd_ = -1;
    bool others_ = false;
};

}  // namespace platform
