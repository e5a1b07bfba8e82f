#pragma once
// Key/value settings in place of the Windows registry: one INI-style file,
// "<config>/kavro/registry.ini" (<config> is $XDG_CONFIG_HOME or ~/.config).
// Key paths are written as on Windows ("Software\\Dravinel\\Kavro\\Login") and
// compared without regard to case; the hive (current user or local machine) is
// part of the path. An empty value name is the key's default value.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::registry {

enum class Hive { CurrentUser, LocalMachine };

class Registry {
public:
    // The user's registry file. `fileOverride` (tests) names another file.
    explicit Registry(std::string fileOverride = {});

    bool keyExists(Hive hive, const std::string& key) const;
    bool valueExists(Hive hive, const std::string& key, const std::string& name) const;
    std::string readString(Hive hive, const std::string& key, const std::string& name,
                           const std::string& def = {}) const;
    std::int64_t readInteger(Hive hive, const std::string& key, const std::string& name,
                             std::int64_t def = 0) const;
    bool readBool(Hive hive, const std::string& key, const std::string& name, bool def = false) const;
    std::vector<std::string> valueNames(Hive hive, const std::string& key) const;
    std::vector<std::string> subKeys(Hive hive, const std::string& key) const;

    // Writes go to disk at once (through a temporary file and a rename).
    // They return false when the file cannot be written.
    bool writeString(Hive hive, const std::string& key, const std::string& name, const std::string& value);
    bool writeInteger(Hive hive, const std::string& key, const std::string& name, std::int64_t value);
    bool writeBool(Hive hive, const std::string& key, const std::string& name, bool value);
    // Both return true also when there was nothing to delete; a hive itself
    // (an empty key) is never deleted.
    bool deleteValue(Hive hive, const std::string& key, const std::string& name);
    bool deleteKey(Hive hive, const std::string& key);  // with its subkeys

    const std::string& fileName() const { return file_; }

private:
    std::string file_;
};

}  // namespace kavro::registry
