#pragma once
// Read-only view of INI text as the profile functions read it: the first
// section of a name and the first key of a name in it count; names are
// compared without regard to case; values are trimmed of blanks and lose
// their enclosing quotes. Lines before the first section and lines starting
// with ';' are skipped. Internal to the symbol library.
#include <string>
#include <string_view>
#include <unordered_map>

class ProfileText {
public:
    // File bytes: UTF-8 (a byte-order mark dropped) or code page 1250.
    explicit ProfileText(std::string_view bytes);

    // def when the section or the key is absent.
    std::string Read(std::string_view section, std::string_view key, std::string_view def) const;

private:
    using Keys = std::unordered_map<std::string, std::string>;  // folded key -> value
    std::unordered_map<std::string, Keys> sections_;           // folded name -> keys
};
