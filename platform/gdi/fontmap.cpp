// The face table, and the font files of its families through fontconfig.
#include "platform/gdi/fontmap.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/gdi/glyph.h"

namespace kavro::gdi {

namespace {

// These views point at string literals, which live as long as the process, so a lookup can hand
// them out by value without copying.
constexpr std::string_view kSans = "Liberation Sans";
constexpr std::string_view kSansNarrow = "Liberation Sans Narrow";
constexpr std::string_view kSerif = "Liberation Serif";
constexpr std::string_view kMono = "Liberation Mono";

// Searched from the top without regard to case, and the first match wins. The families that map to
// themselves let an already resolved name pass through unchanged instead of falling to the
// default.
constexpr std::array kStandIns{
    // Metric-compatible with the Windows faces and their usual aliases.
    FaceStandIn{"Arial", kSans},
    FaceStandIn{"Arial MT", kSans},
    FaceStandIn{"Helvetica", kSans},
    FaceStandIn{"Arimo", kSans},
    FaceStandIn{"Arial Narrow", kSansNarrow},
    FaceStandIn{"Helvetica Narrow", kSansNarrow},
    FaceStandIn{"Times New Roman", kSerif},
    FaceStandIn{"Times", kSerif},
    FaceStandIn{"Tinos", kSerif},
    FaceStandIn{"Courier New", kMono},
    FaceStandIn{"Courier", kMono},
    FaceStandIn{"Cousine", kMono},
    // Generic names.
    FaceStandIn{"sans-serif", kSans},
    FaceStandIn{"serif", kSerif},
    FaceStandIn{"monospace", kMono},
    // The installed families stand for themselves.
    FaceStandIn{kSans, kSans},
    FaceStandIn{kSansNarrow, kSansNarrow},
    FaceStandIn{kSerif, kSerif},
    FaceStandIn{kMono, kMono},
    FaceStandIn{"DejaVu Sans", "DejaVu Sans"},
    FaceStandIn{"DejaVu Serif", "DejaVu Serif"},
    FaceStandIn{"DejaVu Sans Mono", "DejaVu Sans Mono"},
};

// The leading space is part of each suffix: "Arial CE" loses its ending, while "ArialCE" keeps it.
constexpr std::array<std::string_view, 5> kCharsetSuffixes{" CE", " CYR", " Greek", " TUR", " Baltic"};

// Sizes are compared first because this form of std::equal reads as many characters from b as a
// has.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter for UTF-8 bytes above 127: where char is signed they are
               // negative, and std::tolower is undefined for such values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The strict > requires at least one character before the ending, so removing it never leaves an
// empty name.
bool endsWithNoCase(std::string_view s, std::string_view end) {
    return s.size() > end.size() && equalsNoCase(s.substr(s.size() - end.size()), end);
}

// The result is a view into the caller's characters and is valid only as long as they are; an
// all-blank name gives an empty view.
std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool fontconfigReady() {
    // Initialised once, even with several threads calling; a failure is remembered too and not
    // retried.
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

// One scalable face of a family, as fontconfig lists it.
struct Candidate {
    std::string path;
    int index = 0;
    // The defaults from here on stay in place when fontconfig has no plain number for a property,
    // since a failed FcPatternGetInteger leaves its output untouched.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
    int version = 0;
};

bool hasFamily(FcPattern* font, std::string_view family) {
    FcChar8* name = nullptr;
    // A font may carry several family names; the loop ends at the first index without one.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name && equalsNoCase(reinterpret_cast<const char*>(name), family)) return true;
    return false;
}

// The scalable faces whose family names include exactly this one.
std::vector<Candidate> facesOf(std::string_view family) {
    std::vector<Candidate> out;
    if (!fontconfigReady()) return out;
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    // Listed fonts carry only the properties named here, so any property read below must be in
    // this list. The typed null ends the variable arguments; a plain 0 could be passed as an int.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                                            FC_FONTVERSION, FC_SCALABLE, static_cast<char*>(nullptr));
    if (pattern && objects) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* font = set->fonts[i];
                FcChar8* file = nullptr;
                if (!hasFamily(font, family) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
                    continue;
                Candidate c;
                // The file name belongs to the font set, so it is copied before the set is
                // destroyed.
                c.path = reinterpret_cast<const char*>(file);
                FcPatternGetInteger(font, FC_INDEX, 0, &c.index);
                FcPatternGetInteger(font, FC_WEIGHT, 0, &c.weight);
                FcPatternGetInteger(font, FC_SLANT, 0, &c.slant);
                FcPatternGetInteger(font, FC_WIDTH, 0, &c.width);
                FcPatternGetInteger(font, FC_FONTVERSION, 0, &c.version);
                out.push_back(std::move(c));
            }
            FcFontSetDestroy(set);
        }
    }
    // Checked separately because either creation may have failed while the other succeeded.
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    return out;
}

// facesOf(), asked once a family for the process.
std::vector<Candidate> knownFacesOf(std::string_view family) {
    static std::mutex mutex;
    static std::map<std::string, std::vector<Candidate>, std::less<>> known;
    // Held during the fontconfig query as well, so two threads never list the same family twice.
    // An empty result is kept too: a family installed later stays unknown until the process
    // restarts.
    std::lock_guard lock(mutex);
    auto it = known.find(family);
    if (it == known.end()) it = known.emplace(std::string(family), facesOf(family)).first;
    // Returns a copy, made while the lock is still held.
    return it->second;
}

bool familyInstalled(std::string_view family) { return !knownFacesOf(family).empty(); }

}  // namespace

std::span<const FaceStandIn> faceStandIns() { return kStandIns; }

// At most one suffix is removed: " Arial CE " is trimmed to "Arial CE", cut to "Arial" and found
// as "Liberation Sans". An unknown or empty name gives the default family.
std::string_view standInFamily(std::string_view face) {
    face = trim(face);
    for (std::string_view suffix : kCharsetSuffixes)
        if (endsWithNoCase(face, suffix)) {
            face = trim(face.substr(0, face.size() - suffix.size()));
            break;
        }
    for (const FaceStandIn& s : kStandIns)
        if (equalsNoCase(s.face, face)) return s.family;
    return kDefaultFamily;
}

std::optional<std::string> installedFamily(std::string_view face) {
    const std::string_view family = standInFamily(face);
    if (familyInstalled(family)) return std::string(family);
    if (familyInstalled(kDefaultFamily)) return std::string(kDefaultFamily);
    return std::nullopt;
}

// Always gives a name, even when nothing is installed, so the result does not prove that the
// family exists.
std::string drawingFamily(std::string_view face) { return installedFamily(face).value_or(std::string(kDefaultFamily)); }

std::optional<FontFile> findFontFile(const Font& font) {
    const std::optional<std::string> family = installedFamily(font.family);
    if (!family) return std::nullopt;
    // This local copy must outlive `best`, which refers into it; the check for empty keeps
    // min_element from returning end().
    const std::vector<Candidate> faces = knownFacesOf(*family);
    if (faces.empty()) return std::nullopt;
    // The face nearest to what is asked for, chosen here rather than by the
    // configuration's rules: normal width first, then the slant, then the
    // weight; of equal ones the newest version, then the path.
    const int weight = font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    const auto rank = [&](const Candidate& c) {
        // Tuples compare from left to right, so an earlier criterion outweighs all later ones. For
        // an upright bold request, an upright regular face beats a bold italic one of the same
        // width, because slant comes before weight. The version is negated so that the newest
        // sorts first.
        return std::make_tuple(std::abs(c.width - FC_WIDTH_NORMAL), (c.slant != FC_SLANT_ROMAN) != font.italic,
                               std::abs(c.weight - weight), -c.version, std::string_view(c.path), c.index);
    };
    const Candidate& best =
        *std::min_element(faces.begin(), faces.end(), [&](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    FontFile f;
    f.path = best.path;
    f.faceIndex = best.index;
    // Describes the face found, not the one requested: a bold request met by a regular face gives
    // false here.
    f.isBold = best.weight >= FC_WEIGHT_DEMIBOLD;
    f.isItalic = best.slant != FC_SLANT_ROMAN;
    return f;
}

}  // namespace kavro::gdi
