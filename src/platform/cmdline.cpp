/*
 * Splits and quotes command lines by Windows argument rules, and maps a Windows program name to an
 * executable. split_params and quote_arg build on split_args and agree with it; find_program tries
 * the named path, then that path without ".exe", then PATH by base name.
 */
#include "platform/cmdline.h"

#include "platform/paths.h"
#include "platform/strutil.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An executable regular file at `path` (found without regard to case), or "".
std::string executable_at(const std::string& path) {
    if (path.empty()) return {};
    std::string p = resolve(path);
    QFileInfo fi(QString::fromStdString(p));
    if (fi.isFile() && fi.isExecutable()) return fi.absoluteFilePath().toStdString();
    return {};
}

std::string on_path(const std::string& name) {
    if (name.empty()) return {};
    QString found = QStandardPaths::findExecutable(QString::fromStdString(name));
    return found.toStdString();
}

}  // namespace

std::vector<std::string> split_args(const std::string& line, const std::vector<char>* literal,
                                    std::vector<size_t>* ends) {
    // Indexes past the end of `literal` count as ordinary characters.
    auto lit = [&](size_t i) { return literal && i < literal->size() && (*literal)[i]; };
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && !lit(i) && is_blank(line[i])) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        // Only the program name skips the backslash and doubled-quote escapes.
        const bool first = args.empty();
        while (i < n) {
            char c = line[i];
            if (lit(i)) {
                arg += c;
                ++i;
                continue;
            }
            // A run of backslashes is halved before a quote: for a\\\"b the count is 3, one
            // backslash is kept and the odd one makes the quote literal, giving a\"b.
            if (c == '\\' && !first) {
                size_t j = i;
                while (j < n && line[j] == '\\' && !lit(j)) ++j;
                size_t count = j - i;
                if (j < n && line[j] == '"' && !lit(j)) {
                    arg.append(count / 2, '\\');
                    if (count % 2) {
                        arg += '"';
                        i = j + 1;
                    } else {
                        i = j;  // the quote groups
                    }
                } else {
                    arg.append(count, '\\');
                    i = j;
                }
                continue;
            }
            if (c == '"') {
                // Inside quotes, "" gives one quote and keeps the quoting open: "a""b" reads as
                // a"b.
                if (quoted && !first && i + 1 < n && line[i + 1] == '"' && !lit(i + 1)) {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && is_blank(c)) break;
            arg += c;
            ++i;
        }
        args.push_back(arg);
        // The offset is where scanning stopped: the separating blank or the end of the line.
        if (ends) ends->push_back(i);
    }
    return args;
}

std::vector<std::string> split_params(const std::string& params) {
    // A dummy first word takes the program-name rules, so every real parameter is read by the full
    // rules; it is then removed.
    std::vector<std::string> args = split_args("x " + params);
    args.erase(args.begin());
    return args;
}

std::string quote_arg(const std::string& arg, bool always) {
    // An empty argument still gets quotes, since it would otherwise vanish on splitting.
    if (!always && !arg.empty() && arg.find_first_of(" \t\n\r\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string absolute_path(const std::string& path, const std::string& cwd) {
    // Empty and absolute paths come back unchanged; a relative one without `cwd` uses the
    // process's current folder.
    if (path.empty() || path[0] == '/') return path;
    if (cwd.empty()) return QDir::current().absoluteFilePath(QString::fromStdString(path)).toStdString();
    return cwd.back() == '/' ? cwd + path : cwd + "/" + path;
}

std::string find_program(const std::string& name, const std::string& cwd) {
    if (name.empty()) return {};
    const bool exe = str::ends_with(str::lower(name), ".exe");
    const std::string bare = exe ? name.substr(0, name.size() - 4) : name;
    std::string found;
    if (name.find('/') != std::string::npos) {
        std::string full = absolute_path(name, cwd);
        found = executable_at(full);
        if (found.empty() && exe) found = executable_at(full.substr(0, full.size() - 4));
        // A missing .exe path goes on to the PATH search by base name below.
        if (!found.empty() || !exe) return found;
    } else {
        // Like cmd, the current folder comes before PATH.
        found = executable_at(absolute_path(name, cwd));
        if (found.empty() && exe) found = executable_at(absolute_path(bare, cwd));
        if (found.empty()) found = on_path(name);
        if (!found.empty()) return found;
    }
    // With no slash, rfind yields npos and npos + 1 wraps to 0, taking the whole name.
    std::string base = bare.substr(bare.rfind('/') + 1);
    if (found.empty()) found = on_path(base);
    if (found.empty()) found = on_path(str::lower(base));
    if (found.empty() && str::lower(base) == "7z") found = on_path("7zz");
    return found;
}

}  // namespace platform
