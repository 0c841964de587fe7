/*
 * Renders the map family keys of HKEY_LOCAL_MACHINE as an indented text dump in the 32-bit view
 * and reads a family ID from a settings value. dump walks a key recursively, appending value lines
 * and subkey captions to the last of a vector of pieces, and starts a new piece at each subkey
 * found at depth 4. registry_dump runs this over three family keys in turn, splicing their pieces
 * and recording each new piece's key path, then dumps the Installed key apart; RegistryDump::text
 * joins it all. The two registry_dump overloads differ only in who loads the tree.
 */
#include "garmin/regdump.h"

#include "garmin/helpers.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "shared/globals.h"
#include "shared/module1.h"

#include <cstdio>

namespace reg = platform::registry;

namespace garmin {

namespace {

// Limits on a value's name and data; a longer one ends the value lines of its key.
constexpr size_t kMaxValueName = 1024;
constexpr size_t kMaxValueData = 1024;
// A longer subkey name ends the subkey listing of its key.
constexpr size_t kMaxKeyName = 255;
// A default value with more data than this reads as "Error" in a caption.
constexpr size_t kDefaultBuffer = 256;

// Bytes past the end read as 0, so short values are never indexed out of range.
unsigned byte_at(const std::string& data, size_t i) { return i < data.size() ? static_cast<unsigned char>(data[i]) : 0u; }

// The line of one value, "" for a type that gives none.
std::string value_line(const reg::Value& v, const std::string& blanks) {
    // Captions by registry type number; the null entries are REG_SZ, REG_BINARY and REG_DWORD,
    // which the switch handles.
    static const char* const kMarks[] = {"[none]", nullptr, "[expand sz]", nullptr, nullptr, "[dword big endian]",
                                         "[link]", "[multi sz]", "[resource list]", "[full resource descriptor]",
                                         "[resource requirements list]"};
    const std::string head = blanks + "> " + v.name + " = ";
    switch (v.type) {
        case reg::REG_SZ:
            return head + "\"" + v.text() + "\"" + g::crlf;
        case reg::REG_BINARY:
            // A value of fewer than two bytes counts the missing ones as 0.
            return "# " + std::to_string(byte_at(v.data, 0) + 256 * byte_at(v.data, 1)) + "$" + g::crlf;
        case reg::REG_DWORD: {
            char buf[16];
            // Bytes from last to first, so data 01 00 B4 18 prints "&H18B40001".
            std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte_at(v.data, 3), byte_at(v.data, 2), byte_at(v.data, 1),
                          byte_at(v.data, 0));
            return head + "&H" + buf + g::crlf;
        }
        default:
            // Types past the table, such as REG_QWORD, give no line.
            if (v.type < sizeof kMarks / sizeof kMarks[0] && kMarks[v.type]) return head + kMarks[v.type] + g::crlf;
            return {};
    }
}

// The subkey's default value as RegQueryValue gives it into a 256-byte buffer.
std::string default_text(const reg::Tree& tree, const std::string& key) {
    auto v = tree.value(key, "", reg::View::Wow32);
    if (!v) return {};
    // A non-text default or one larger than the buffer shows as "Error"; a missing one as "",
    // leaving the caption ending in a blank.
    if ((v->type != reg::REG_SZ && v->type != reg::REG_EXPAND_SZ) || v->data.size() > kDefaultBuffer) return "Error";
    return v->text();
}

}  // namespace

std::string subkey_caption(const reg::Tree& tree, const std::string& key, const std::string& name) {
    return name + " " + default_text(tree, key);
}

namespace {

// `names` receives the name of each subkey that starts a block.
void dump(const reg::Tree& tree, const std::string& key, int depth, std::vector<std::string>& pieces,
          std::vector<std::string>* names = nullptr) {
    // A missing key adds nothing.
    if (!tree.key_exists(key, reg::View::Wow32)) return;
    // depth is both the indent and the level: each recursion adds four blanks.
    const std::string blanks(static_cast<size_t>(depth), ' ');
    for (const reg::Value& v : tree.values(key, reg::View::Wow32)) {
        Module1::do_events();
        // A value that does not fit the buffers ends the value lines of its key.
        if (v.name.size() > kMaxValueName || v.data.size() > kMaxValueData) break;
        // Value lines go into the newest piece.
        pieces.back() += value_line(v, blanks);
    }
    for (const std::string& name : tree.subkeys(key, reg::View::Wow32)) {
        if (name.size() > kMaxKeyName) break;
        const std::string sub = key + "\\" + name;
        // Only subkeys reached at indent 4 open a piece and are reported; names is not passed
        // down, so deeper levels never report.
        if (depth == 4) {
            pieces.emplace_back();
            if (names) names->push_back(name);
        }
        pieces.back() += blanks + subkey_caption(tree, sub, name) + g::crlf;
        dump(tree, sub, depth + 4, pieces);
    }
}

std::string join(const std::vector<std::string>& pieces) {
    std::string out;
    // The marker stands between pieces, none before the first.
    for (size_t i = 0; i < pieces.size(); ++i) out += (i ? std::string(1, kBlockMarker) : std::string()) + pieces[i];
    return out;
}

}  // namespace

// The registry part and the Installed dump are separated by CR, "xyz,,," and CR.
std::string RegistryDump::text() const { return join(pieces) + "\r" + "xyz,,," + "\r" + installed; }

std::vector<std::string> key_dump(const reg::Tree& tree, const std::string& root, const std::string& path, int depth,
                                  std::vector<std::string>* names) {
    // One empty piece first, so pieces.back() always exists.
    std::vector<std::string> pieces{std::string()};
    dump(tree, root + "\\" + path, depth, pieces, names);
    return pieces;
}

std::string key_dump_text(const reg::Tree& tree, const std::string& root, const std::string& path, int depth) {
    return join(key_dump(tree, root, path, depth));
}

RegistryDump registry_dump(const reg::Tree& tree) {
    static const char* const kFamilyKeys[] = {"SOFTWARE\\Garmin\\mapsource\\families\\",
                                              "SOFTWARE\\Garmin\\mapsource\\familiesnt\\",
                                              "SOFTWARE\\Garmin\\mapsource\\product\\"};
    RegistryDump d;
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string> names;
        const std::vector<std::string> part = key_dump(tree, "HKEY_LOCAL_MACHINE", kFamilyKeys[i], 4, &names);
        // Dumps follow each other with nothing between them.
        d.pieces.back() += part[0];
        d.pieces.insert(d.pieces.end(), part.begin() + 1, part.end());
        // One key per new piece, in the same order, so keys stays aligned with pieces.
        for (const std::string& name : names) d.keys.push_back(kFamilyKeys[i] + name);
        if (i < 2) Module1::do_events();
    }
    // Installed is dumped at depth 3, so levels run 3, 7, 11 and never hit 4: it stays one piece.
    d.installed = key_dump_text(tree, "HKEY_LOCAL_MACHINE", "SOFTWARE\\Garmin\\Installed\\", 3);
    Module1::do_events();
    return d;
}

RegistryDump registry_dump(std::string* store_error) {
    reg::Tree tree;
    std::string error;
    // On a load failure the dump is empty and the error goes to the caller when asked for.
    if (!reg::load(tree, &error)) {
        if (store_error) *store_error = error;
        return RegistryDump{};
    }
    if (store_error) store_error->clear();
    return registry_dump(tree);
}

std::string mru_settings_key(int upload_target) {
    // Any target other than 0 gives the second key.
    return upload_target == 0 ? "SOFTWARE\\Garmin\\Basecamp\\Settings\\" : "SOFTWARE\\Garmin\\Mapsource\\Settings\\";
}

std::string go_mapsource(const std::string& root, const std::string& path, const std::string& name) {
    reg::Tree tree;
    std::string error;
    if (!reg::load(tree, &error)) {
        platform::msgbox(adminmsg(Module1::msg(98) + g::crlf + g::crlf + error));
        return {};
    }
    auto v = tree.value(root + "\\" + path, name);
    // Fewer than four bytes: no family ID.
    if (!v || v->data.size() < 4) return {};
    // Bytes 2 and 3 as a little-endian number: data 01 00 B4 18 gives 0x18B4, "6324".
    return std::to_string(byte_at(v->data, 3) * 256 + byte_at(v->data, 2));
}

}  // namespace garmin
