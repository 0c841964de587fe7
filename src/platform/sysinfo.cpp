/*
 * Answers system questions in the program's Windows terms from POSIX sources: pointer size, the
 * user id, stat, flock and /proc/cpuinfo. No function keeps state between calls.
 */
#include "platform/sysinfo.h"

#include "platform/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sysinfo {

bool is64bit() { return sizeof(void*) == 8; }

// The same uid always gives the same text. For uid 0 the parts are 1000000000, 1000012345,
// 1000007777 and 1000, and each of the first three stays within 1000000000 to 1899999999 by the
// modulo.
std::string user_sid() {
    unsigned long uid = static_cast<unsigned long>(getuid());
    // Three sub-authorities derived from the uid, and the uid as the relative id.
    unsigned long a = 1000000000ul + (uid * 2654435761ul) % 900000000ul;
    unsigned long b = 1000000000ul + (uid * 40503ul + 12345ul) % 900000000ul;
    unsigned long c = 1000000000ul + (uid * 97ul + 7777ul) % 900000000ul;
    return "S-1-5-21-" + std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c) + "-" +
           std::to_string(1000 + uid);
}

int drive_type(const std::string& root) {
    if (root.empty()) return 0;
    return is_dir(root) ? 3 : 1;
}

bool file_in_use(const std::string& path) {
    if (path.empty()) return false;
    std::string p = resolve(path);
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that exists but may not be opened counts as in use; any other failure to open it does
    // not.
    if (fd < 0) return errno == EACCES ? true : false;
    // Only a lock that would block counts; a lock this test does get is given back at once.
    bool busy = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!busy) flock(fd, LOCK_UN);
    close(fd);
    return busy;
}

long cpu_mhz() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // Only the first "cpu MHz" line counts, rounded to the nearest MHz; a value that does not
        // parse gives 0.
        if (line.rfind("cpu MHz", 0) == 0) {
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            try {
                return static_cast<long>(std::stod(line.substr(colon + 1)) + 0.5);
            } catch (...) {
                return 0;
            }
        }
    }
    return 0;
}

}  // namespace platform::sysinfo
