#pragma once
// An object kept in a data set's BLOB field: a file's name and its bytes
// under a small header of ours ("KAVROOLE", the name's length as 4 bytes
// little-endian, the name in UTF-8, then the bytes).
#include <optional>
#include <string>
#include <string_view>

namespace kavro::datasets {

struct OleObject {
    std::string Name;   // the file's name, without a folder
    std::string Bytes;
    bool operator==(const OleObject&) const = default;
};

inline constexpr std::size_t OleNameMax = 255;
inline constexpr const char* ForeignOleText = "Pole nie zawiera obiektu zapisanego w tym programie.";

std::string PackOleObject(const OleObject& o);
// None for a BLOB in another form, cut short or naming a path.
std::optional<OleObject> UnpackOleObject(std::string_view blob);

// A file name fit for a scratch copy: the last part of `name` without
// control characters, "." or ".." ("obiekt" when nothing is left).
std::string SafeOleFileName(const std::string& name);

}  // namespace kavro::datasets
