/*
 * Keeps a Windows-style registry in memory as a tree of nodes under five fixed roots, and reads
 * and writes it as REGEDIT4 text. Path strings go through split_path(), which gives the root its
 * canonical name and applies the SID and 32-bit view rewrites, before find() or make() walk the
 * children, matched by folded name. Tree::import() parses into a clone and keeps it only when no
 * line faults, so an import either applies whole or not at all. The free functions load the store
 * file, change the tree and save it back while a StoreLock keeps other writers out between the
 * load and the save.
 */
#include "platform/registry.h"
#include "platform/strutil.h"

#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/sysinfo.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

namespace fs = std::filesystem;

namespace platform::registry {

namespace {

// Names compare as Windows compares them: without regard to case, also beyond
// ASCII. Bytes that are not UTF-8 fold as ASCII.
std::string fold(const std::string& s) { return str::fold_case(s); }

// A key's values in the order they were first set, found by folded name in
// constant time. A removed value leaves a hole until holes are the most.
class Values {
public:
    // Returns a pointer into slots_, which a later put() or drop() may move, so it must not be
    // kept across changes.
    const Value* find(const std::string& name) const {
        auto it = index_.find(fold(name));
        return it == index_.end() ? nullptr : &slots_[it->second];
    }
    // A value set again keeps its place and spelling.
    void put(const Value& v) {
        // The new value's index is slots_.size(), which is where push_back below puts it. For a
        // name already present only type and data change, so "Foo" set again as "FOO" keeps the
        // name "Foo".
        auto [it, fresh] = index_.try_emplace(fold(v.name), slots_.size());
        if (!fresh) {
            slots_[it->second].type = v.type;
            slots_[it->second].data = v.data;
            return;
        }
        slots_.push_back(v);
        live_.push_back(true);
    }
    // The slot is only marked dead. Compaction happens past 64 slots when fewer than half are
    // live: for example, with 100 slots and 49 names left, 51 dead slots are removed. A name
    // dropped and then set again goes to the end of the order.
    void drop(const std::string& name) {
        auto it = index_.find(fold(name));
        if (it == index_.end()) return;
        live_[it->second] = false;
        index_.erase(it);
        if (slots_.size() > 64 && index_.size() * 2 < slots_.size()) compact();
    }
    bool empty() const { return index_.empty(); }
    std::vector<Value> list() const {
        std::vector<Value> out;
        out.reserve(index_.size());
        for (size_t i = 0; i < slots_.size(); ++i)
            if (live_[i]) out.push_back(slots_[i]);
        return out;
    }
    template <class Fn>
    void each(Fn fn) const {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (live_[i]) fn(slots_[i]);
    }

private:
    // Live slots slide down in order, and moved[] records each old index's new one so that every
    // index_ entry can be remapped afterwards. Entries for dead slots in moved[] are never read,
    // since index_ holds only live ones.
    void compact() {
        std::vector<size_t> moved(slots_.size());
        size_t n = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!live_[i]) continue;
            moved[i] = n;
            if (n != i) slots_[n] = std::move(slots_[i]);
            ++n;
        }
        slots_.resize(n);
        live_.assign(n, true);
        for (auto& entry : index_) entry.second = moved[entry.second];
    }

    std::vector<Value> slots_;
    std::vector<bool> live_;
    std::unordered_map<std::string, size_t> index_;  // folded name -> slot
};

}  // namespace

// The tree's top node has no name and no values; its children are the five roots.
struct Tree::Node {
    std::string name;
    Values values;
    // Keyed by the folded name, so subkeys come sorted as they enumerate.
    std::map<std::string, std::unique_ptr<Node>> children;

    std::unique_ptr<Node> clone() const {
        auto n = std::make_unique<Node>();
        n->name = name;
        n->values = values;
        // The source map is already sorted, so each insertion hinted at the end costs constant
        // time.
        for (const auto& [key, c] : children) n->children.emplace_hint(n->children.end(), key, c->clone());
        return n;
    }
};

namespace {

using Node = Tree::Node;

// The roots in the order regedit shows them.
const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                              "HKEY_CURRENT_CONFIG"};

// A key tree is at most 512 levels deep (the root key counts), as in Windows.
// The tree's walks recurse once per level, so this also bounds their stack.
constexpr size_t kMaxDepth = 512;

// The fast path folds only ASCII letters byte by byte; any other byte sends both names through
// full case folding.
bool same(const std::string& a, const std::string& b) {
    // Two ASCII names compare without folding copies of them.
    if (str::is_ascii(a) && str::is_ascii(b))
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return str::ascii_lower(x) == str::ascii_lower(y); });
    return fold(a) == fold(b);
}

// The key's names from its root on, with the root's canonical name first, the
// user's SID and the 32-bit view applied; nullopt for an unknown root.
std::vector<std::string> names_of(const std::string& path) {
    // The path is split at each backslash. Empty parts from doubled, leading or trailing
    // backslashes are dropped, so "\\HKEY_USERS\\\\x\\" gives two names.
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('\\', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) parts.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// Only the full root names in kRoots are known, matched without regard to case, so an abbreviation
// such as "HKCU" gives nullopt. The depth limit is checked after the Wow6432Node insertion, so
// that extra level counts too.
std::optional<std::vector<std::string>> split_path(const std::string& path, View view) {
    std::vector<std::string> parts = names_of(path);
    if (parts.empty()) return std::nullopt;
    bool known = false;
    for (const char* r : kRoots)
        if (same(parts[0], r)) {
            parts[0] = r;
            known = true;
        }
    if (!known) return std::nullopt;
    // For example, "HKEY_USERS\\<this user's SID>\\Software" becomes
    // "HKEY_CURRENT_USER\\Software", so both spellings reach one node.
    if (parts[0] == std::string("HKEY_USERS") && parts.size() >= 2 && same(parts[1], sysinfo::user_sid())) {
        parts.erase(parts.begin() + 1);
        parts[0] = "HKEY_CURRENT_USER";
    }
    // With the 32-bit view on a 64-bit system, "HKEY_LOCAL_MACHINE\\SOFTWARE\\X" becomes
    // "...\\SOFTWARE\\Wow6432Node\\X". A path that already names Wow6432Node is left as it is.
    if (view == View::Wow32 && sysinfo::is64bit() && parts[0] == std::string("HKEY_LOCAL_MACHINE") &&
        parts.size() >= 2 && same(parts[1], "SOFTWARE") && (parts.size() == 2 || !same(parts[2], "Wow6432Node")))
        parts.insert(parts.begin() + 2, "Wow6432Node");
    if (parts.size() > kMaxDepth) return std::nullopt;
    return parts;
}

Node* child(const Node* n, const std::string& name) {
    auto it = n->children.find(fold(name));
    return it == n->children.end() ? nullptr : it->second.get();
}

const Node* find(const Node* root, const std::string& path, View view) {
    auto parts = split_path(path, view);
    if (!parts) return nullptr;
    const Node* n = root;
    for (const std::string& p : *parts) {
        n = child(n, p);
        if (!n) return nullptr;
    }
    return n;
}

// Creates any missing levels. A new node keeps the spelling it was first asked for, and an
// existing node keeps its own.
Node* make(Node* root, const std::vector<std::string>& parts) {
    Node* n = root;
    for (const std::string& p : parts) {
        auto [it, fresh] = n->children.try_emplace(fold(p));
        if (fresh) {
            it->second = std::make_unique<Node>();
            it->second->name = p;
        }
        n = it->second.get();
    }
    return n;
}

// Removes the key with everything below it; false when it is missing.
bool drop_tree(Node* root, const std::vector<std::string>& parts) {
    // Needs at least one name in parts, since parts.back() is used. Every caller shown passes at
    // least two, so a root is never removed and child() lookups of the roots stay valid.
    Node* parent = root;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        parent = child(parent, parts[i]);
        if (!parent) return false;
    }
    return parent->children.erase(fold(parts.back())) > 0;
}

// ---- writing REGEDIT4 ------------------------------------------------------------

// A string that fits between quotes on one line.
bool plain_text(const std::string& data) {
    // The data must end in its terminating NUL. Any other control character apart from tab,
    // including a NUL inside the text, sends the value out as hex(1) instead.
    if (data.empty() || data.back() != '\0') return false;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 && c != '\t') return false;
    }
    return true;
}

std::string value_line(const Value& v) {
    std::string line = v.name.empty() ? "@=" : quoted(v.name) + "=";
    if (v.type == REG_SZ && plain_text(v.data))
        return line + quoted(v.data.substr(0, v.data.size() - 1)) + "\r\n";
    char buf[16];
    // DWORD bytes are little-endian: data 78 56 34 12 is written as "dword:12345678". A DWORD
    // whose data is not four bytes falls through to hex(4).
    if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(v.data[static_cast<size_t>(i)]);
        std::snprintf(buf, sizeof buf, "%08x", n);
        return line + "dword:" + buf + "\r\n";
    }
    if (v.type == REG_BINARY) {
        line += "hex:";
    } else {
        // The type number is written in lowercase hexadecimal, as in "hex(7):".
        std::snprintf(buf, sizeof buf, "%x", v.type);
        line += std::string("hex(") + buf + "):";
    }
    // Long data continues on further lines, as regedit writes it: a line is
    // broken after the comma that brings it to 77 characters or more.
    for (size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(v.data[i]));
        line += buf;
        if (i + 1 < v.data.size()) {
            line += ",";
            size_t last_break = line.rfind('\n');
            // The width is measured from the last line break, so the two-space indent of a
            // continued line counts toward the 77.
            size_t width = last_break == std::string::npos ? line.size() : line.size() - last_break - 1;
            if (width >= 77) line += "\\\r\n  ";
        }
    }
    return line + "\r\n";
}

// A root with no values writes no header of its own, but its subkeys still follow. Any other key
// always gets a header, even when it is empty. Keys follow in folded-name order, and recursion
// goes one level per key depth, which kMaxDepth bounds.
void export_key(const Node* n, const std::string& path, std::string& out, bool is_root) {
    if (!is_root || !n->values.empty()) {
        out += "[" + path + "]\r\n";
        n->values.each([&out](const Value& v) { out += value_line(v); });
        out += "\r\n";
    }
    for (const auto& [key, c] : n->children) export_key(c.get(), path + "\\" + c->name, out, false);
}

// ---- reading REGEDIT4 ------------------------------------------------------------

struct Fault {
    size_t line;
    std::string what;
};

bool is_ws(char c) { return c == ' ' || c == '\t'; }

std::string trim_ws(const std::string& s) { return str::trim_set(s, " \t"); }

bool only_ws_from(const std::string& s, size_t pos) {
    for (size_t i = pos; i < s.size(); ++i)
        if (!is_ws(s[i])) return false;
    return true;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
std::optional<std::string> read_quoted(const std::string& s, size_t& pos, std::string& why) {
    std::string out;
    for (size_t i = pos + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            pos = i + 1;
            return out;
        }
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
                why = "a backslash in a text must be written \\\\";
                return std::nullopt;
            }
            out += s[++i];
            continue;
        }
        out += c;
    }
    why = "a text without its closing quote";
    return std::nullopt;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// max_digits keeps the result in range: eight hex digits fill 32 bits exactly, and two give one
// byte.
std::optional<uint32_t> read_hex_number(const std::string& s, size_t max_digits) {
    if (s.empty() || s.size() > max_digits) return std::nullopt;
    uint32_t n = 0;
    for (char c : s) {
        int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        n = (n << 4) | static_cast<uint32_t>(d);
    }
    return n;
}

// An empty list gives empty data. A single trailing comma is accepted after at least one byte, but
// "," alone or "01,,02" fails on the empty byte.
std::optional<std::string> read_bytes(const std::string& list, std::string& why) {
    std::string out;
    std::string t = trim_ws(list);
    if (t.empty()) return out;
    size_t i = 0;
    while (i <= t.size()) {
        size_t j = t.find(',', i);
        if (j == std::string::npos) j = t.size();
        std::string b = trim_ws(t.substr(i, j - i));
        bool last = j == t.size();
        if (b.empty() && last && !out.empty()) break;  // "01,02," ends with its comma
        auto n = read_hex_number(b, 2);
        if (!n) {
            why = "\"" + b + "\" is not a hexadecimal byte";
            return std::nullopt;
        }
        out += static_cast<char>(*n);
        i = j + 1;
    }
    return out;
}

// Parses the data after "=": nullopt value with `remove` set for "-".
bool read_data(const std::string& text, Value& v, bool& remove, std::string& why) {
    remove = false;
    std::string t = trim_ws(text);
    if (t == "-") {
        remove = true;
        return true;
    }
    if (!t.empty() && t[0] == '"') {
        size_t pos = 0;
        auto s = read_quoted(t, pos, why);
        if (!s) return false;
        if (!only_ws_from(t, pos)) {
            why = "text after the closing quote";
            return false;
        }
        v.type = REG_SZ;
        v.data = *s + '\0';
        return true;
    }
    // Only the first six characters are lowercased, enough for "dword:", "hex:" and "hex(", so
    // these kinds are recognized in any case.
    const std::string head = str::lower(t.substr(0, std::min<size_t>(t.size(), 6)));
    if (head == "dword:") {
        auto n = read_hex_number(trim_ws(t.substr(6)), 8);
        if (!n) {
            why = "dword: needs one to eight hexadecimal digits";
            return false;
        }
        v.type = REG_DWORD;
        v.data.clear();
        for (int i = 0; i < 4; ++i) v.data += static_cast<char>((*n >> (8 * i)) & 0xff);
        return true;
    }
    if (head.rfind("hex:", 0) == 0) {
        auto b = read_bytes(t.substr(4), why);
        if (!b) return false;
        v.type = REG_BINARY;
        v.data = *b;
        return true;
    }
    if (head.rfind("hex(", 0) == 0) {
        // The search starts at 0, but ")" cannot appear within "hex(", so close is always at least
        // 4.
        size_t close = t.find("):");
        auto n = close == std::string::npos ? std::nullopt : read_hex_number(t.substr(4, close - 4), 8);
        if (!n) {
            why = "hex(n): needs a hexadecimal type number";
            return false;
        }
        auto b = read_bytes(t.substr(close + 2), why);
        if (!b) return false;
        v.type = *n;
        v.data = *b;
        return true;
    }
    why = "unknown kind of value";
    return false;
}

// Only hex data may continue over lines, so a quoted text that ends in a backslash is never joined
// with the next line.
bool starts_hex(const std::string& data) {
    std::string t = trim_ws(data);
    return t.size() >= 4 && (t[0] == 'h' || t[0] == 'H') && (t[1] == 'e' || t[1] == 'E') && (t[2] == 'x' || t[2] == 'X') &&
           (t[3] == ':' || t[3] == '(');
}

std::optional<Fault> parse(Node* root, const std::string& text) {
    std::vector<std::string> lines = str::split_lines(text);
    // A UTF-8 byte order mark before REGEDIT4 is dropped.
    if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
    if (lines.empty() || trim_ws(lines[0]) != "REGEDIT4") return Fault{1, "the first line is not REGEDIT4"};

    Node* cur = nullptr;
    bool deleted = false;  // values below a [-key] are ignored, as regedit does
    for (size_t n = 1; n < lines.size(); ++n) {
        // Faults report one-based line numbers, and a continued value reports the line it starts
        // on.
        const size_t lineno = n + 1;
        std::string t = trim_ws(lines[n]);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            size_t close = t.rfind(']');
            if (close == std::string::npos || close + 1 != t.size()) return Fault{lineno, "a key line must end with ]"};
            std::string path = t.substr(1, close - 1);
            bool remove = !path.empty() && path[0] == '-';
            if (remove) path.erase(0, 1);
            auto parts = split_path(path, View::Native);
            // A path with an unknown root and one that is too deep both give nullopt, so the depth
            // is counted again here to tell the two faults apart.
            if (!parts && names_of(path).size() > kMaxDepth)
                return Fault{lineno, "a key more than " + std::to_string(kMaxDepth) + " levels deep"};
            if (!parts) return Fault{lineno, "unknown root key in [" + path + "]"};
            if (remove) {
                if (parts->size() < 2) return Fault{lineno, "a root key cannot be deleted"};
                // Deleting a key that does not exist is not an error, and its result is ignored.
                drop_tree(root, *parts);
                cur = nullptr;
                deleted = true;
            } else {
                cur = make(root, *parts);
                deleted = false;
            }
            continue;
        }
        if (t[0] != '"' && t[0] != '@') return Fault{lineno, "neither a key nor a value"};
        std::string why;
        Value v;
        // For "@" (the default value), the name stays empty and the "=" is looked for right after
        // the "@".
        size_t pos = 1;
        if (t[0] == '"') {
            pos = 0;
            auto name = read_quoted(t, pos, why);
            if (!name) return Fault{lineno, why};
            v.name = *name;
        }
        while (pos < t.size() && is_ws(t[pos])) ++pos;
        if (pos >= t.size() || t[pos] != '=') return Fault{lineno, "= missing after the value name"};
        std::string data = t.substr(pos + 1);
        // hex data may go on over further lines, each but the last ending with "\".
        if (starts_hex(data)) {
            while (!data.empty() && data.back() == '\\') {
                data.pop_back();
                if (n + 1 >= lines.size()) return Fault{lineno, "a continued value without its next line"};
                // Advancing n here makes the main loop skip the lines that were joined in.
                data += trim_ws(lines[++n]);
            }
        }
        bool remove = false;
        if (!read_data(data, v, remove, why)) return Fault{lineno, why};
        // Values under a [-key] are still parsed, so a syntax error there still faults, but they
        // are not stored.
        if (deleted) continue;
        if (!cur) return Fault{lineno, "a value before the first key"};
        if (remove)
            cur->values.drop(v.name);
        else
            cur->values.put(v);
    }
    return std::nullopt;
}

}  // namespace

// ---- values and the tree ------------------------------------------------------------

std::string quoted(const std::string& text) {
    // Escapes exactly the two characters that read_quoted() accepts after a backslash, so writing
    // and reading back gives the same text.
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Strips one trailing NUL, if there is one, from string data.
std::string Value::text() const {
    if (!data.empty() && data.back() == '\0') return data.substr(0, data.size() - 1);
    return data;
}

Value string_value(const std::string& name, const std::string& text) { return Value{name, REG_SZ, text + '\0'}; }

// Lays the number out in the same little-endian order that value_line() reads back.
Value dword_value(const std::string& name, uint32_t number) {
    std::string d;
    for (int i = 0; i < 4; ++i) d += static_cast<char>((number >> (8 * i)) & 0xff);
    return Value{name, REG_DWORD, d};
}

Tree::Tree() : root_(std::make_unique<Node>()) {
    // All five roots always exist: no path shown removes one, and export_text() and child() count
    // on finding them.
    for (const char* r : kRoots) make(root_.get(), {r});
}
Tree::Tree(const Tree& other) : root_(other.root_->clone()) {}
Tree& Tree::operator=(const Tree& other) {
    if (this != &other) root_ = other.root_->clone();
    return *this;
}
Tree::~Tree() = default;

// Parsing a clone means that a fault on any line leaves this tree exactly as it was, with no part
// of the text applied.
bool Tree::import(const std::string& text, std::string* error) {
    std::unique_ptr<Node> work = root_->clone();
    if (auto fault = parse(work.get(), text)) {
        if (error) *error = "line " + std::to_string(fault->line) + ": " + fault->what;
        return false;
    }
    root_ = std::move(work);
    return true;
}

std::string Tree::export_text() const {
    std::string out = "REGEDIT4\r\n\r\n";
    for (const char* r : kRoots) export_key(child(root_.get(), r), r, out, true);
    return out;
}

bool Tree::key_exists(const std::string& path, View view) const { return find(root_.get(), path, view) != nullptr; }

std::vector<std::string> Tree::subkeys(const std::string& path, View view) const {
    std::vector<std::string> out;
    const Node* n = find(root_.get(), path, view);
    if (!n) return out;
    for (const auto& [key, c] : n->children) out.push_back(c->name);
    return out;
}

std::vector<Value> Tree::values(const std::string& path, View view) const {
    const Node* n = find(root_.get(), path, view);
    return n ? n->values.list() : std::vector<Value>{};
}

std::optional<Value> Tree::value(const std::string& path, const std::string& name, View view) const {
    const Node* n = find(root_.get(), path, view);
    if (!n) return std::nullopt;
    const Value* v = n->values.find(name);
    return v ? std::optional<Value>(*v) : std::nullopt;
}

bool Tree::create_key(const std::string& path, View view) {
    auto parts = split_path(path, view);
    if (!parts) return false;
    make(root_.get(), *parts);
    return true;
}

bool Tree::set_value(const std::string& path, const Value& value, View view) {
    auto parts = split_path(path, view);
    if (!parts) return false;
    make(root_.get(), *parts)->values.put(value);
    return true;
}

// A root key, or a key that still has subkeys, is refused as access denied; only an empty leaf key
// is removed, and a missing key gives file not found.
long Tree::delete_key(const std::string& path, View view) {
    auto parts = split_path(path, view);
    if (!parts) return ERROR_FILE_NOT_FOUND;
    const Node* n = find(root_.get(), path, view);
    if (!n) return ERROR_FILE_NOT_FOUND;
    if (parts->size() < 2 || !n->children.empty()) return ERROR_ACCESS_DENIED;
    drop_tree(root_.get(), *parts);
    return ERROR_SUCCESS;
}

// ---- the store file -----------------------------------------------------------------

std::string store_path() {
    // $CARTOLOOM_REGISTRY overrides the store's place. Otherwise it is registry.reg under
    // $XDG_CONFIG_HOME/cartoloom or ~/.config/cartoloom.
    std::string p = env("CARTOLOOM_REGISTRY");
    if (!p.empty()) return p;
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty()) config = home_dir() + "/.config";
    return config + "/cartoloom/registry.reg";
}

bool load(Tree& tree, std::string* error) {
    // The tree is reset first, so after any failure the caller holds a tree with just the empty
    // roots, not its old contents.
    tree = Tree();
    const std::string path = store_path();
    std::error_code ec;
    fs::file_status st = fs::status(fs::path(path), ec);
    // A store file that does not exist yet, or an empty one, counts as an empty registry.
    if (st.type() == fs::file_type::not_found) return true;
    std::string bytes, why;
    if (fs::is_directory(st) || !read_file(path, bytes, &why)) {
        if (error) *error = "Cannot read the registry " + path + (why.empty() ? "" : ": " + why);
        return false;
    }
    if (bytes.empty()) return true;
    Tree read;
    if (!read.import(bytes, &why)) {
        if (error) *error = "The registry " + path + " is damaged or not a REGEDIT4 file (" + why + ").";
        return false;
    }
    tree = std::move(read);
    return true;
}

namespace {

// Why the store file cannot be replaced, "" when it can.
std::string write_problem(const std::string& path) {
    std::error_code ec;
    fs::path p(path);
    // Creates a missing parent folder as it checks, so a later write finds it.
    if (p.has_parent_path() && !fs::is_directory(p.parent_path(), ec)) {
        fs::create_directories(p.parent_path(), ec);
        if (ec) return ec.message();
    }
    if (fs::is_directory(p, ec)) return "it is a folder";
    // A file without write permission is read-only for everyone, root included,
    // as the read-only attribute is on Windows.
    if (fs::exists(p, ec) && (::access(path.c_str(), W_OK) != 0 ||
                              (fs::status(p, ec).permissions() & fs::perms::owner_write) == fs::perms::none))
        return "the file is read-only";
    return {};
}

std::string denied(const std::string& path, const std::string& why) {
    return "Access to Registry denied: cannot write " + path + " (" + why + ").";
}

}  // namespace

bool save(const Tree& tree, std::string* error) {
    const std::string path = store_path();
    std::string why = write_problem(path);
    // The text is produced only when no problem was found, and either kind of failure is reported
    // as access denied.
    if (why.empty() && write_file_atomic(path, tree.export_text(), &why)) return true;
    if (error) *error = denied(path, why);
    return false;
}

// Reports the first problem found, reading before writing, or "" when the store can be both read
// and written.
std::string store_problem() {
    Tree tree;
    std::string error;
    if (!load(tree, &error)) return error;
    std::string why = write_problem(store_path());
    return why.empty() ? std::string() : denied(store_path(), why);
}

namespace {

// One thread's hold on the store: the open lock file and how deep it is nested.
thread_local int lock_fd = -1;
thread_local int lock_depth = 0;

}  // namespace

StoreLock::StoreLock() {
    // The depth is per thread, so nested locks in one thread do not block each other on their own
    // file. flock() locks belong to the open file, so another thread, with its own descriptor,
    // still waits.
    if (lock_depth++ > 0) return;
    const std::string path = store_path() + ".lock";
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    lock_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A store folder that cannot be written cannot be changed either: the
    // change then fails as access denied, with or without the lock.
    if (lock_fd < 0) return;
    // The lock is retried only when a signal interrupts it; any other failure leaves the thread
    // without the lock.
    while (::flock(lock_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

StoreLock::~StoreLock() {
    // The depth is counted down even when the file could not be opened, so the constructor and
    // destructor stay paired.
    if (--lock_depth > 0 || lock_fd < 0) return;
    ::flock(lock_fd, LOCK_UN);
    ::close(lock_fd);
    lock_fd = -1;
}

bool import_text(const std::string& text, std::string* error) {
    // Holding the lock from load through save keeps another writer from changing the store in
    // between, which would lose one of the two changes.
    StoreLock held;
    Tree tree;
    std::string why;
    if (!load(tree, &why)) {
        if (error) *error = why;
        return false;
    }
    if (!tree.import(text, &why)) {
        if (error) *error = "Not a valid REGEDIT4 text, nothing imported: " + why;
        return false;
    }
    return save(tree, error);
}

// The file is read before the lock is taken, so a slow read does not hold up other writers.
bool import_file(const std::string& path, std::string* error) {
    std::string bytes, why;
    if (!read_file(path, bytes, &why)) {
        if (error) *error = "Cannot import " + path + ": " + why;
        return false;
    }
    if (!import_text(bytes, &why)) {
        if (error) *error = "Cannot import " + path + ": " + why;
        return false;
    }
    return true;
}

long delete_key(const std::string& path, View view, std::string* error) {
    StoreLock held;
    Tree tree;
    // A store that cannot be loaded is reported as access denied, with the reason in error.
    if (!load(tree, error)) return ERROR_ACCESS_DENIED;
    long rc = tree.delete_key(path, view);
    if (rc != ERROR_SUCCESS) return rc;
    return save(tree, error) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace platform::registry
