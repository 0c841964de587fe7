/*
 * Turns a path into an absolute one with links resolved and no trailing slash.
 */
#include "platform/canonical.h"

#include "platform/paths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

std::string canonical_path(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    // On error, only lexical normalisation of the absolute path remains.
    if (ec) p = fs::absolute(fs::path(path), ec).lexically_normal();
    return without_slash(p.string());
}

}  // namespace platform
