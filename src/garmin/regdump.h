#pragma once
// The registry dump: Garmin's map keys as one text whose lines the installed-maps
// list parses, and the family ID of the product a Garmin program opened last.
#include <string>
#include <vector>

namespace platform::registry {
class Tree;
}

namespace garmin {

// The byte that starts every family block of the dump's text.
inline constexpr char kBlockMarker = '\xE9';

// The dump, kept cut at its block markers: the marker byte can occur inside a
// UTF-8 family name, so code that splits the dump uses `pieces`, never the text.
struct RegistryDump {
    // The registry part: pieces[0] is the text before the first marker, every
    // further piece the text after one marker.
    std::vector<std::string> pieces{std::string()};
    // The dump of Garmin's Installed key.
    std::string installed;
    // The key each piece after the first was read from, below HKEY_LOCAL_MACHINE
    // ("SOFTWARE\Garmin\mapsource\families\<name>"), exactly as the registry spells it.
    std::vector<std::string> keys{std::string()};

    // The dump as one text: the pieces joined by the marker, CR "xyz,,," CR, and
    // the Installed part.
    std::string text() const;
};

// The key dump of root\path at `depth` blanks (32-bit view), cut at its markers;
// an empty dump when the key does not exist. `names`, when given, receives the
// name of the subkey that starts each piece after the first.
std::vector<std::string> key_dump(const platform::registry::Tree& tree, const std::string& root, const std::string& path,
                                  int depth, std::vector<std::string>* names = nullptr);
std::string key_dump_text(const platform::registry::Tree& tree, const std::string& root, const std::string& path,
                          int depth);

// What a subkey's line of the dump shows after its blanks: the name, a blank and
// the key's default value ("Error" when it cannot be read as text). `key` is the
// subkey's full path.
std::string subkey_caption(const platform::registry::Tree& tree, const std::string& key, const std::string& name);

// The four Garmin keys of HKEY_LOCAL_MACHINE.
RegistryDump registry_dump(const platform::registry::Tree& tree);
// The same, read from the registry store; `store_error` says why the store
// could not be read (the dump is then empty).
RegistryDump registry_dump(std::string* store_error = nullptr);

// The settings key of the upload target's program: BaseCamp (0) or MapSource.
std::string mru_settings_key(int upload_target);

// The family ID (decimal) that the value `name` of root\path holds in its third
// and fourth byte, "" when there is none. A missing key or value is normal
// before the first registration and stays silent; a store that cannot be read
// is reported in a box.
std::string go_mapsource(const std::string& root, const std::string& path, const std::string& name);

}  // namespace garmin
