#pragma once
// Our stand-in for the Windows registry: one key tree kept in a REGEDIT4 text
// file ($CARTOLOOM_REGISTRY, else $XDG_CONFIG_HOME/cartoloom/registry.reg).
//
// Key paths are written as Windows writes them: a root key and names joined by
// "\" ("HKEY_LOCAL_MACHINE\SOFTWARE\Garmin"). Key and value names match without
// regard to case and keep the spelling they were created with. In the 32-bit
// view HKEY_LOCAL_MACHINE\SOFTWARE\X is HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\X
// on a 64-bit build; HKEY_USERS\<the user's SID> is HKEY_CURRENT_USER.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::registry {

// Value types, numbered as Windows numbers them.
enum : uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_DWORD_BIG_ENDIAN = 5,
    REG_LINK = 6,
    REG_MULTI_SZ = 7,
    REG_RESOURCE_LIST = 8,
    REG_FULL_RESOURCE_DESCRIPTOR = 9,
    REG_RESOURCE_REQUIREMENTS_LIST = 10,
    REG_QWORD = 11,
};

// Result codes, as Windows gives them.
enum : long {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
};

enum class View { Native, Wow32 };

struct Value {
    std::string name;  // "" is the key's default value
    uint32_t type = REG_SZ;
    std::string data;  // the raw bytes; a REG_SZ text ends with its NUL
    // The data of a string value without its terminating NUL.
    std::string text() const;
};

Value string_value(const std::string& name, const std::string& text);
Value dword_value(const std::string& name, uint32_t number);

// A text between double quotes, "\" and the double quote escaped, as REGEDIT4 writes it.
std::string quoted(const std::string& text);

// A key tree in memory: the parser and writer of REGEDIT4 text.
class Tree {
public:
    Tree();
    Tree(const Tree& other);
    Tree& operator=(const Tree& other);
    ~Tree();

    // Imports REGEDIT4 text: all of it, or, on the first fault, nothing (the
    // error then says "line N: what"). Reads [key], [-key], "name"="text" with
    // \\ and \", @=, "name"=-, dword:, hex:, hex(n):, continued lines and ; comments.
    bool import(const std::string& text, std::string* error = nullptr);
    // The whole tree as REGEDIT4 text: every key, subkeys sorted without regard
    // to case, values in the order they were set.
    std::string export_text() const;

    bool key_exists(const std::string& path, View view = View::Native) const;
    // Subkey names sorted without regard to case, as first spelled.
    std::vector<std::string> subkeys(const std::string& path, View view = View::Native) const;
    // Values in the order they were first set.
    std::vector<Value> values(const std::string& path, View view = View::Native) const;
    std::optional<Value> value(const std::string& path, const std::string& name, View view = View::Native) const;

    // Creates the key and its missing parents. False for a path without a known root.
    bool create_key(const std::string& path, View view = View::Native);
    // Sets a value (an existing one keeps its place and spelling), creating the key.
    bool set_value(const std::string& path, const Value& value, View view = View::Native);
    // As RegDeleteKey: a key with subkeys, or a root key, is refused (access denied).
    long delete_key(const std::string& path, View view = View::Native);

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

// The store file's path.
std::string store_path();

// Reads the store. A missing or empty file is an empty registry; a file that
// cannot be read or is not REGEDIT4 gives false and says why.
bool load(Tree& tree, std::string* error = nullptr);
// Replaces the store atomically; false (access denied) when it cannot be written.
bool save(const Tree& tree, std::string* error = nullptr);
// Why the store cannot be read or written, "" when it can.
std::string store_problem();

// Holds the store for one read-change-write: another instance (or thread)
// that changes the store waits until it is let go. Nested locks of one thread
// share the first. The lock file lies beside the store ("registry.reg.lock").
class StoreLock {
public:
    StoreLock();
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
};

// Imports REGEDIT4 text or a .reg file into the store: all or nothing.
bool import_text(const std::string& text, std::string* error = nullptr);
bool import_file(const std::string& path, std::string* error = nullptr);
// These change the store under a StoreLock.
// Deletes a key of the store without subkeys (RegDeleteKey).
long delete_key(const std::string& path, View view = View::Native, std::string* error = nullptr);

}  // namespace platform::registry
