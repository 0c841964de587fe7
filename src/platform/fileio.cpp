#include "platform/fileio.h"

#include "platform/fileid.h"
#include "platform/paths.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <fcntl.h>

namespace platform {

bool read_file(const std::string& path, std::string& bytes, std::string* error) {
    bytes.clear();
    QFile f(QString::fromStdString(resolve(path)));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString().toStdString();
        return false;
    }
    QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString().toStdString();
        return false;
    }
    bytes.assign(all.constData(), static_cast<size_t>(all.size()));
    return true;
}

namespace {

// Removes `path` only while it is still the file `was`.
void remove_if_same(const std::string& path, const FileStamp& was) {
    if (was.known() && link_stamp(path) == was) ::unlink(path.c_str());
}

int write_all(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Everything `from` holds, appended to `to`.
int copy_all(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (int err = write_all(to, buffer.data(), static_cast<size_t>(n))) return err;
    }
}

// A new empty file beside `target` with the target's permissions (0644 for a
// new one): its descriptor, or -errno. Its name goes to `tmp`.
int open_temp(const std::string& target, std::string& tmp) {
    std::string tmpl = target + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -errno;
    tmp = name.data();
    struct stat st {};
    mode_t mode = 0644;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    fchmod(fd, mode);
    return fd;
}

// Ends the writing of a temporary file: after a failure `err` (or a failing
// flush to disk or close) it is removed and its name cleared. 0 when it is
// complete on disk, else errno.
int close_temp(int fd, int err, std::string& tmp, FileStamp& made) {
    if (!err && ::fsync(fd) != 0) err = errno;
    made = fd_stamp(fd);
    if (::close(fd) != 0 && !err) err = errno;
    if (err) {
        remove_if_same(tmp, made);
        tmp.clear();
    }
    return err;
}

// A new file beside `target` holding `bytes`, or what `source_fd` holds when it
// is not -1. Its name goes to `tmp`; 0 when it is complete on disk, else errno
// with nothing left.
int make_temp(const std::string& target, int source_fd, const std::string& bytes, std::string& tmp, FileStamp& made) {
    const int fd = open_temp(target, tmp);
    if (fd < 0) return -fd;
    const int err = source_fd >= 0 ? copy_all(source_fd, fd) : write_all(fd, bytes.data(), bytes.size());
    return close_temp(fd, err, tmp, made);
}

}  // namespace

bool write_file_atomic(const std::string& path, const std::string& bytes, std::string* error) {
    FileReplacement file(path);
    file.write(bytes);
    return file.commit(error);
}

FileReplacement::FileReplacement(const std::string& path) : target_(resolve(path)) {
    // An existing file keeps its spelling; a new one is created as named.
    fd_ = open_temp(target_, tmp_);
    if (fd_ < 0) {
        err_ = -fd_;
        fd_ = -1;
    }
}

FileReplacement::~FileReplacement() { discard(); }

bool FileReplacement::write(const char* data, size_t size) {
    if (!err_) err_ = write_all(fd_, data, size);
    return !err_;
}

bool FileReplacement::commit(std::string* error) {
    if (fd_ >= 0) {
        FileStamp made;
        err_ = close_temp(fd_, err_, tmp_, made);
        fd_ = -1;
        if (!err_ && ::rename(tmp_.c_str(), target_.c_str()) != 0) {
            err_ = errno;
            remove_if_same(tmp_, made);
        }
        tmp_.clear();
    } else if (!err_) {
        err_ = EBADF;  // committed before
    }
    if (err_ && error) *error = std::strerror(err_);
    return !err_;
}

void FileReplacement::discard() {
    if (fd_ < 0) return;
    FileStamp made;
    close_temp(fd_, err_ ? err_ : ECANCELED, tmp_, made);
    fd_ = -1;
}

struct StagedFiles::Entry {
    std::string target, tmp;
    FileStamp made;      // the new file
    std::string aside;   // where the target's old file waits while the set is put in place
    FileStamp old;       // the old file
    bool placed = false;
};

StagedFiles::StagedFiles() = default;
StagedFiles::~StagedFiles() { discard(); }

bool StagedFiles::add(const std::string& to, int source_fd, const std::string& bytes, std::string* error) {
    Entry e;
    e.target = to;
    const int err = make_temp(to, source_fd, bytes, e.tmp, e.made);
    if (err) {
        if (error) *error = std::strerror(err);
        return false;
    }
    entries_.push_back(std::move(e));
    return true;
}

bool StagedFiles::copy(const std::string& from, const std::string& to, std::string* error) {
    const int fd = ::open(resolve(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    const bool ok = add(to, fd, {}, error);
    ::close(fd);
    return ok;
}

bool StagedFiles::write(const std::string& to, const std::string& bytes, std::string* error) {
    return add(to, -1, bytes, error);
}

bool StagedFiles::commit(std::string* failed, std::string* error) {
    for (Entry& e : entries_) {
        int err = 0;
        // The old file moves aside to a name of this set's own, so that it can come back.
        e.old = link_stamp(e.target);
        if (e.old.known()) {
            FileStamp placeholder;
            err = make_temp(e.target, -1, {}, e.aside, placeholder);
            if (!err && ::rename(e.target.c_str(), e.aside.c_str()) != 0) {
                err = errno;
                remove_if_same(e.aside, placeholder);
                e.aside.clear();
            }
        }
        if (!err && ::rename(e.tmp.c_str(), e.target.c_str()) != 0) err = errno;
        if (!err) {
            e.placed = true;
            continue;
        }
        if (failed) *failed = e.target;
        if (error) *error = std::strerror(err);
        // Back as it was: each target gets its old file again, or loses the new one.
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->placed && link_stamp(it->target) != it->made) continue;  // not ours any more
            if (!it->aside.empty()) {
                if (::rename(it->aside.c_str(), it->target.c_str()) == 0) it->aside.clear();
            } else if (it->placed) {
                ::unlink(it->target.c_str());
            }
            it->placed = false;
        }
        discard();
        return false;
    }
    // Complete: the replaced files go.
    for (Entry& e : entries_)
        if (!e.aside.empty()) remove_if_same(e.aside, e.old);
    entries_.clear();
    return true;
}

void StagedFiles::discard() {
    for (Entry& e : entries_)
        if (!e.placed && !e.tmp.empty()) remove_if_same(e.tmp, e.made);
    entries_.clear();
}

bool append_file(const std::string& path, const std::string& bytes, std::string* error) {
    const std::string file = resolve(path);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    const off_t was = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    int err = write_all(fd, bytes.data(), bytes.size());
    // A block cut short would read as a damaged one: the file gets its old end back.
    if (err && was >= 0 && S_ISREG(st.st_mode)) {
        const int cut = ::ftruncate(fd, was);  // the write's error is the one told
        (void)cut;
    }
    if (::close(fd) != 0 && !err) err = errno;
    if (err && error) *error = std::strerror(err);
    return !err;
}

long long file_size(const std::string& path) {
    std::error_code ec;
    auto n = std::filesystem::file_size(std::filesystem::path(resolve(path)), ec);
    return ec ? 0 : static_cast<long long>(n);
}

}  // namespace platform
