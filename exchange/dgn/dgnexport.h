#pragma once
// A whole map written as a V7 design after a seed: a level and a colour per
// layer, objects as lines, line strings, shapes (complex ones beyond 101
// vertices), circles and arcs, texts one element per line.
//
// The design's centre is the map extent's centre, so that 2000-system
// coordinates fit the 32-bit plane. Objects and texts that would still lie
// off the plane are found before anything is written and reported; the
// design is written under a temporary name and renamed when complete.
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/dgn/dgnsettings.h"

class Ttabele;

namespace kavro::dgn {

struct DgnExportOptions {
    std::string seed;      // the seed design's bytes
    // bin/color.tbl: the colour table's first 128 entries (R, G, B); missing
    // entries are black.
    std::string colours;
    // The map's background is black: white layers stay white, and entry 0
    // and the four exchanged pairs keep the file's colours.
    bool darkBackground = false;
    // bin/exp_ms.ini: [czcionki] a font code per normalised font name (bits
    // 0-7 the font number, 8-15 the width percentage - 35); empty: defaults.
    std::string fontSettings;
    // The fonts of the map's texts with their codes (the options form's
    // list); when set, fontSettings is not read and a font missing from it
    // is font 127 at 100 %.
    const DgnFontList* fonts = nullptr;
    // The origin offsets (offsetX added to map Y, offsetY to map X); by
    // default the map extent's centre.
    bool hasOffsets = false;
    // Points as zero-length lines: 0 none, 1 all, 2 all but helper points
    // (the main window's display of points without a code).
    int points = 0;
    double offsetX = 0, offsetY = 0;
    int uorPerSubUnit = 10;
    // Leave out what lies off the plane and write the rest; otherwise
    // write nothing when anything does.
    bool skipOffPlane = false;
};

struct DgnExportResult {
    bool written = false;
    std::string error;
    // "obiekt <Id_o>" / "napis <Id_n>" / "punkt <Id_p>" of what lies off the plane.
    std::vector<std::string> offPlane;
    int objects = 0, texts = 0, points = 0, skipped = 0;
};

// The font name with its style letter folded: N P T U to 'n', B D H J to
// 'b', K M Q S to 'k', A C G I to 'a' (either case).
std::string DgnNormaliseFont(std::string name);
// The code of a normalised font in [czcionki] (16767 when missing), 0x4100
// added when its width bits are 0.
int DgnFontCode(const std::string& settingsFile, const std::string& font);

DgnExportResult ExportDgnMap(Ttabele& table, const std::string& path, const DgnExportOptions& options);

}  // namespace kavro::dgn
