// kavro_cgfconvert: converts a TrueType or OpenType font into a vector font
// file of the program's "font" folder, exactly as a map text in that face
// would convert it when it is used.
//
//   kavro_cgfconvert <font file | face name> <output .cgf>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "map/fonts/cgffile.h"
#include "map/fonts/vectorfont.h"
#include "platform/fs/fs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <font file | face name> <output .cgf>\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const std::string output = argv[2];
    try {
        const bool isFile = std::filesystem::is_regular_file(source);
        FontSlot slot;
        if (!ConvertTrueTypeFont(slot, isFile ? std::string() : source, isFile ? source : std::string())) {
            std::fprintf(stderr, "%s: no character has an outline\n", source.c_str());
            return 1;
        }
        kavro::fs::writeFileAtomic(output, EncodeVectorFont(slot.Metrics, slot.Glyphs));
        int count = 0;
        for (const auto& glyph : slot.Glyphs) count += glyph ? 1 : 0;
        std::printf("%s: %d glyphs, em %d x %d, letter gap %d\n", output.c_str(), count, slot.Metrics.EmWidth,
                    slot.Metrics.EmHeight, slot.Metrics.LetterGap);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
