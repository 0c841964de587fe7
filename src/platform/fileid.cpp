/*
 * Identifies files and folders by device and inode number rather than by their names, and uses
 * those identities to test containment and to delete only an entry that still matches a recorded
 * stamp. Stamps add size and modification time to the identity and round-trip through a text form.
 * id_chain walks the real parents through open descriptors and "..", and within, strictly_within
 * and holds_home compare identities along that chain, never path strings. HeldFolder keeps one
 * open descriptor to a folder and works on entries only through *at calls relative to it, so a
 * later rename of the folder's path does not redirect them. remove_planned moves an entry to a
 * private name, rechecks it, and only then unlinks it.
 */
#include "platform/fileid.h"

#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

// Only a successful stat yields a known id; an unknown FileId compares unequal to everything,
// itself included.
FileId id_of(const struct stat& st) {
    FileId id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.known = true;
    return id;
}

// Nanoseconds are kept so that a same-size rewrite within one second still changes the stamp where
// the file system records sub-second times.
FileStamp stamp_of(const struct stat& st) {
    FileStamp s;
    s.id = id_of(st);
    s.size = static_cast<long long>(st.st_size);
    s.mtime_s = static_cast<long long>(st.st_mtim.tv_sec);
    s.mtime_ns = static_cast<long>(st.st_mtim.tv_nsec);
    return s;
}

FileId fd_id(int fd) {
    struct stat st {};
    // A negative descriptor or failing fstat gives an unknown id, which id_chain uses to end its
    // walk.
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return id_of(st);
}

// `path` made absolute against the working folder, without resolving
// anything: links and ".." are left for the file system to resolve.
std::string absolute_text(const std::string& path) {
    // Empty and absolute paths pass unchanged; if absolute() fails the relative text is returned,
    // and later opens resolve it against the working folder anyway.
    if (path.empty() || path[0] == '/') return path;
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(path, ec).string();
    return ec ? path : absolute;
}

// True for a name that stands for one entry directly in a folder.
bool plain_name(const std::string& name) {
    // Rejecting ".", ".." and any slash means an *at call with this name reaches only an entry
    // directly inside the given folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// O_DIRECTORY makes this fail on a file, which is how id_chain tells a file from a folder; links
// are followed.
int open_dir(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

std::string FileStamp::text() const {
    // Unknown stamps give "", which stamp_from_text refuses because sscanf converts fewer than
    // five fields.
    if (!id.known) return {};
    // Nanoseconds are written without zero padding: dev 2049, ino 12, size 300, 17 s and 5 ns give
    // "2049:12:300:17.5", and reading back parses ".5" as the integer 5, not a fraction.
    return std::to_string(static_cast<unsigned long long>(id.dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(id.ino)) + ":" + std::to_string(size) + ":" +
           std::to_string(mtime_s) + "." + std::to_string(mtime_ns);
}

FileStamp stamp_from_text(const std::string& text) {
    unsigned long long dev = 0, ino = 0;
    long long size = 0, sec = 0;
    long nsec = 0;
    int used = 0;
    // %n is not counted in the return value; comparing it with the full length refuses trailing
    // text such as "2049:12:300:17.5x".
    if (std::sscanf(text.c_str(), "%llu:%llu:%lld:%lld.%ld%n", &dev, &ino, &size, &sec, &nsec, &used) != 5 ||
        static_cast<size_t>(used) != text.size())
        return {};
    FileStamp s;
    s.id.dev = static_cast<dev_t>(dev);
    s.id.ino = static_cast<ino_t>(ino);
    s.id.known = true;
    s.size = size;
    s.mtime_s = sec;
    s.mtime_ns = nsec;
    return s;
}

FileStamp link_stamp(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return {};
    return stamp_of(st);
}

FileStamp fd_stamp(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return stamp_of(st);
}

FileId file_id(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return id_of(st);
}

FileId link_id(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return {};
    return id_of(st);
}

// Two missing paths are not the same file, since unknown ids never compare equal.
bool same_file(const std::string& a, const std::string& b) { return file_id(a) == file_id(b); }

std::vector<FileId> id_chain(const std::string& path) {
    std::vector<FileId> chain;
    if (path.empty()) return chain;
    std::string p = without_slash(absolute_text(path));
    int fd = open_dir(p.c_str());
    if (fd < 0) {
        // A file stands for itself; a missing tail for its nearest existing folder.
        if (FileId self = file_id(p); self.known) chain.push_back(self);
        while (fd < 0) {
            const auto cut = p.rfind('/');
            // Only a relative text left by a failed absolute() has no slash; nothing more can be
            // climbed.
            if (cut == std::string::npos) return chain;
            p = cut == 0 ? std::string("/") : p.substr(0, cut);
            fd = open_dir(p.c_str());
            // "/" itself failing to open ends the search with whatever was collected.
            if (fd < 0 && p == "/") return chain;
        }
    }
    // Walk the real parents: ".." as the file system resolves it, up to the root.
    for (int depth = 0; depth < 4096; ++depth) {
        const FileId here = fd_id(fd);
        if (!here.known) break;
        chain.push_back(here);
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (up < 0) break;
        // At the root ".." resolves to the root, so equal ids mark the top; every exit leaves
        // exactly one descriptor, closed after the loop.
        const bool root = fd_id(up) == here;
        ::close(fd);
        fd = up;
        if (root) break;
    }
    ::close(fd);
    return chain;
}

bool within(const std::string& path, const std::string& folder) {
    const FileId target = file_id(folder);
    if (!target.known) return false;
    const std::vector<FileId> chain = id_chain(path);
    // A missing path is judged by its nearest existing folder, so "/a/missing" counts as within
    // "/a".
    return std::find(chain.begin(), chain.end(), target) != chain.end();
}

bool strictly_within(const std::string& path, const std::string& folder) {
    // same_file is false for a missing path, so a missing path inside `folder` is strictly within
    // it.
    return within(path, folder) && !same_file(path, folder);
}

bool holds_home(const std::string& folder) {
    if (folder.empty()) return false;
    // Folder holds home when home_dir() lies at or below it.
    return same_file(folder, "/") || within(home_dir(), folder);
}

HeldFolder::HeldFolder(const std::string& folder) {
    if (folder.empty()) {
        error_ = "no folder named";
        return;
    }
    // A trailing "/" would make the system follow a link at the last part.
    const std::string path = without_slash(folder);
    path_ = path;
    // O_NOFOLLOW refuses only a link at the last part; links earlier in the path are followed.
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0) return;
    // errno is saved before lstat can overwrite it, and lstat is consulted first so a link is
    // named as such rather than by the open's errno.
    const int e = errno;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        error_ = "a link stands there, not a folder";
    else if (e == ENOENT)
        error_ = "does not exist";
    else if (e == ENOTDIR)
        error_ = "is not a folder";
    else
        error_ = std::strerror(e);
}

HeldFolder HeldFolder::below(const std::string& base_in, const std::string& folder) {
    HeldFolder held;
    const std::string base = without_slash(base_in), path = without_slash(folder);
    held.path_ = path;
    // The trailing slash keeps "/data2" from counting as below "/data"; the size test also refuses
    // `base` itself.
    const std::string prefix = base == "/" ? base : base + "/";
    if (base.empty() || path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
        held.error_ = "does not lie below " + base;
        return held;
    }
    int fd = open_dir(base.c_str());
    if (fd < 0) {
        held.error_ = base + ": " + std::strerror(errno);
        return held;
    }
    // Starting from "" for "/" keeps `reached` from beginning with a doubled slash.
    std::string reached = base == "/" ? std::string() : base;
    size_t at = prefix.size();
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        // Empty parts from "//" and "." parts do not move the walk.
        if (part.empty() || part == ".") continue;
        reached += "/" + part;
        struct stat st {};
        // The link test comes first so the error can name where the link stands; O_NOFOLLOW on
        // openat still refuses a link that appears after this check.
        const bool link = ::fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        // ".." is never opened, so the walk cannot climb back out of `base`.
        const int next = part == ".." || link ? -1 : ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int e = errno;
        ::close(fd);
        if (next < 0) {
            if (part == "..")
                held.error_ = "does not lie below " + base;
            else if (link || e == ELOOP)
                held.error_ = "a link stands on its way (" + reached + ")";
            else
                held.error_ = reached + ": " + std::strerror(e);
            return held;
        }
        fd = next;
    }
    // On every earlier return fd_ stays -1 and error_ says why.
    held.fd_ = fd;
    return held;
}

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(other.fd_), error_(std::move(other.error_)), path_(std::move(other.path_)) {
    // The source is left closed so its destructor closes nothing.
    other.fd_ = -1;
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
    // Without this check a self-move would close the descriptor it then keeps.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        error_ = std::move(other.error_);
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

FileId HeldFolder::id() const { return fd_id(fd_); }

namespace {

// Names directly in the folder behind `fd`, split by kind (links not followed).
void list_entries(int fd, std::vector<std::string>* files, std::vector<std::string>* folders) {
    if (fd < 0) return;
    // fdopendir takes ownership of the descriptor it gets and advances its position, so a fresh
    // descriptor for "." is used and fd_ stays open and unmoved.
    const int dup = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dup < 0) return;
    DIR* dir = ::fdopendir(dup);
    if (!dir) {
        ::close(dup);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // readdir also returns "." and "..", which are skipped here.
        if (!plain_name(name)) continue;
        struct stat st {};
        // Entries that vanish after readdir are skipped; a link to a folder is not followed and so
        // lands among files.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // A null list drops entries of that kind.
        std::vector<std::string>* to = S_ISDIR(st.st_mode) ? folders : files;
        if (to) to->push_back(name);
    }
    ::closedir(dir);
    if (files) std::sort(files->begin(), files->end());
    if (folders) std::sort(folders->begin(), folders->end());
}

}  // namespace

std::vector<std::string> HeldFolder::files() const {
    std::vector<std::string> out;
    list_entries(fd_, &out, nullptr);
    return out;
}

std::vector<std::string> HeldFolder::folders() const {
    std::vector<std::string> out;
    list_entries(fd_, nullptr, &out);
    return out;
}

FileId HeldFolder::entry_id(const std::string& name) const {
    struct stat st {};
    if (fd_ < 0 || !plain_name(name) || ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return id_of(st);
}

FileStamp HeldFolder::entry_stamp(const std::string& name) const {
    struct stat st {};
    if (fd_ < 0 || !plain_name(name) || ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return stamp_of(st);
}

std::string HeldFolder::Deletion::why() const {
    switch (outcome) {
        case deleted:
        case gone: return {};
        case replaced:
            return aside.empty() ? "is no longer the file that was checked"
                                 : "is no longer the file that was checked; what stands there now is kept as " + aside;
        case failed: break;
    }
    return "cannot be deleted: " + error.message();
}

namespace {

// A name no other program uses, for an entry on its way out.
std::string private_name() {
    // The pid separates processes, the counter separates calls within one process, and the seed is
    // fixed at the first call.
    static unsigned counter = 0;
    static const unsigned long long seed = [] {
        struct timespec t {};
        ::clock_gettime(CLOCK_REALTIME, &t);
        return static_cast<unsigned long long>(t.tv_nsec) ^ (static_cast<unsigned long long>(t.tv_sec) << 20);
    }();
    return ".cartoloom-deleting-" + std::to_string(::getpid()) + "-" + std::to_string(seed % 1000000007ULL) + "-" +
           std::to_string(++counter);
}

// Renames `from` to `to` in one folder, never over an existing entry.
int rename_no_replace(int fd, const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE fails with EEXIST instead of overwriting; EINVAL or ENOSYS mean the flag is
    // unsupported here.
    if (::renameat2(fd, from.c_str(), fd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: the private name is checked free first.
    struct stat st {};
    if (::fstatat(fd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(fd, from.c_str(), fd, to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

HeldFolder::Deletion HeldFolder::remove_planned(const std::string& name, const FileStamp& planned) const {
    Deletion d;
    if (fd_ < 0) {
        d.error = std::make_error_code(std::errc::bad_file_descriptor);
        return d;
    }
    if (!plain_name(name) || !planned.known()) {
        d.error = std::make_error_code(std::errc::invalid_argument);
        return d;
    }
    const FileStamp now = entry_stamp(name);
    // An entry that is already missing counts as gone, not as an error.
    if (!now.known()) {
        d.outcome = Deletion::gone;
        return d;
    }
    // Any difference in device, inode, size or modification time leaves the entry untouched.
    if (now != planned) {
        d.outcome = Deletion::replaced;
        return d;
    }
    if (refuse_deletion) {
        if (const std::error_code ec = refuse_deletion(path_ + "/" + name)) {
            d.error = ec;
            return d;
        }
    }
    const std::string aside = private_name();
    if (const int e = rename_no_replace(fd_, name, aside); e != 0) {
        // ENOENT means the entry vanished between the stamp and the rename.
        if (e == ENOENT) {
            d.outcome = Deletion::gone;
        } else {
            d.error = {e, std::generic_category()};
        }
        return d;
    }
    // What was moved is the planned file, or it goes back.
    struct stat st {};
    // The entry is checked again under its private name, since it could have been swapped between
    // entry_stamp and the rename.
    const bool moved = ::fstatat(fd_, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    // A folder is never unlinked here, even when its stamp matches.
    if (!moved || stamp_of(st) != planned || S_ISDIR(st.st_mode)) {
        d.outcome = Deletion::replaced;
        // Nothing is put back when the original name has been taken meanwhile; then the private
        // name is reported instead.
        if (moved && rename_no_replace(fd_, aside, name) != 0) d.aside = aside;
        return d;
    }
    if (::unlinkat(fd_, aside.c_str(), 0) != 0) {
        d.error = {errno, std::generic_category()};
        // The file is given back its name, and the unlink error is the one reported.
        rename_no_replace(fd_, aside, name);
        return d;
    }
    d.outcome = Deletion::deleted;
    return d;
}

std::error_code HeldFolder::remove_folder(const std::string& name) const {
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    if (!plain_name(name)) return std::make_error_code(std::errc::invalid_argument);
    // AT_REMOVEDIR fails on a folder that still has entries, and its errno is returned.
    if (::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) != 0) return {errno, std::generic_category()};
    return {};
}

std::string hold_planned(const std::string& path, const FileId& planned, HeldFolder& out) {
    // Move assignment closes whatever `out` held before.
    out = HeldFolder(path);
    if (!out.is_open()) return path + " " + out.error();
    if (out.id() != planned) {
        // `out` is left closed, so a caller never holds a folder other than the planned one.
        out = HeldFolder();
        return path + " is no longer the folder that was checked";
    }
    return {};
}

}  // namespace platform
