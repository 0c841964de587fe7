#include "platform/instance.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The lock file holds two one-byte ranges, locked per open file (so two holds
// in one process are apart as two programs are, and a lock ends with the
// program however it ends): byte 0 lets one start at a time look and take its
// hold; byte 1 is held shared by every running program.
constexpr off_t kGate = 0;
constexpr off_t kRunning = 1;

bool lock(int fd, short type, off_t at, bool wait) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &l) != 0)
        if (errno != EINTR) return false;
    return true;
}

// True when another open file holds a lock on byte `at`.
bool held_elsewhere(int fd, off_t at) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
}

}  // namespace

FolderHold::FolderHold(const std::string& folder) {
    // The file stays when the program ends: another may hold it then.
    fd_ = ::open((folder + "/cartoloom.lck").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    if (!lock(fd_, F_WRLCK, kGate, true)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    others_ = held_elsewhere(fd_, kRunning);
    lock(fd_, F_RDLCK, kRunning, false);
    lock(fd_, F_UNLCK, kGate, false);
}

FolderHold::~FolderHold() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
