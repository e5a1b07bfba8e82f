#pragma once
// The one table from the face names that maps and reports use to the font
// families that scripts/install-deps installs. Everything that turns a face
// name into glyphs (glyph outlines, canvas text, rich text) asks it, so a text
// comes out the same on every machine that has those packages, whatever else
// the machine has installed.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavro::gdi {

// The family that draws every face the table does not name.
inline constexpr std::string_view kDefaultFamily = "Liberation Sans";

struct FaceStandIn {
    std::string_view face;    // as maps name it
    std::string_view family;  // the installed family that draws it
};

// The table itself: metric-compatible faces for the common Windows ones, and
// the installed families for themselves.
std::span<const FaceStandIn> faceStandIns();

// The family that stands in for a face: names are compared ignoring case and
// blanks at either end, and a Windows character-set suffix (" CE", " CYR",
// " Greek", " TUR", " Baltic") is dropped first; kDefaultFamily for a face
// the table does not name, the empty one included.
std::string_view standInFamily(std::string_view face);

// The family to draw a face with: its stand-in when a scalable font of exactly
// that family is installed, else kDefaultFamily when that is, else nullopt.
std::optional<std::string> installedFamily(std::string_view face);

// The same as installedFamily(), kDefaultFamily when nothing is installed:
// the family to hand to Qt, which then finds something to draw with.
std::string drawingFamily(std::string_view face);

}  // namespace kavro::gdi
