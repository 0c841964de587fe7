#include "platform/fileio.h"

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

bool write_file_atomic(const std::string& path, const std::string& bytes, std::string* error) {
    // An existing file keeps its spelling; a new one is created as named.
    const std::string target = resolve(path);
    auto fail = [&](int err) {
        if (error) *error = std::strerror(err);
        return false;
    };
    std::string tmpl = target + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return fail(errno);
    const std::string tmp(name.data());
    struct stat st {};
    mode_t mode = 0644;
    if (stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    fchmod(fd, mode);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(err);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail(err);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail(err);
    }
    return true;
}

bool append_file(const std::string& path, const std::string& bytes, std::string* error) {
    QFile f(QString::fromStdString(resolve(path)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error) *error = f.errorString().toStdString();
        return false;
    }
    if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        if (error) *error = f.errorString().toStdString();
        return false;
    }
    return true;
}

long long file_size(const std::string& path) {
    std::error_code ec;
    auto n = std::filesystem::file_size(std::filesystem::path(resolve(path)), ec);
    return ec ? 0 : static_cast<long long>(n);
}

}  // namespace platform
