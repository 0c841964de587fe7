#include "platform/canonical.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

std::string canonical_path(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    if (ec) p = fs::absolute(fs::path(path), ec).lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool same_place(const std::string& path, const std::string& other) {
    const std::string a = canonical_path(path);
    return !a.empty() && a == canonical_path(other);
}

bool is_inside(const std::string& path, const std::string& folder) {
    const std::string p = canonical_path(path), f = canonical_path(folder);
    if (p.empty() || f.empty() || p == f) return false;
    const std::string head = f == "/" ? f : f + "/";
    return p.compare(0, head.size(), head) == 0;
}

}  // namespace platform
