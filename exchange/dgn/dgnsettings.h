#pragma once
// The export's settings in bin/exp_ms.ini, the font list of a map's texts and
// the numbers behind the options and font table forms, without widgets.
//
// [ostatnie] holds the last design's name, the origin mode, the UORs per
// millimetre and the origin offsets (x_s added to map Y, y_s to map X, as
// text with a decimal comma); [czcionki] a code per normalised font name:
// bits 0-7 the font number, bits 8-15 the width percentage - 35.
#include <string>
#include <vector>

class Ttabele;

namespace kavro::dgn {

struct DgnFont {
    std::string name;  // normalised: its style letter folded
    int code = 16767;
};
// Sorted by name.
using DgnFontList = std::vector<DgnFont>;

struct DgnExportSettings {
    std::string fileName;
    bool centre = true;      // the origin at the centre, else the lower-left corner
    int uorPerSubUnit = 10;  // UORs per millimetre
    double offsetX = 0;      // added to map Y
    double offsetY = 0;      // added to map X
};

// `defaultFile` names the design when the file has none.
DgnExportSettings ReadDgnExportSettings(const std::string& iniFile, const std::string& defaultFile);
// The offsets only when `offsetsEdited`; every font under [czcionki].
void WriteDgnExportSettings(const std::string& iniFile, const DgnExportSettings& s, bool offsetsEdited,
                            const DgnFontList& fonts);

// The normalised fonts of every text of the table with their codes from
// [czcionki] (16767 when missing, 0x4100 added when the width bits are 0).
DgnFontList DgnLoadFonts(Ttabele& table, const std::string& iniFile);
// The code of a normalised font in the list (16767 when absent).
int DgnFontListCode(const DgnFontList& fonts, const std::string& name);

// The map extent's centre as offsets and half the extent (x along map Y).
struct DgnMapFrame {
    double offsetX = 0, offsetY = 0, halfX = 0, halfY = 0;
};
DgnMapFrame DgnFrameOf(Ttabele& table);
// The settings' origin, or the map's centre when the map would not fit the
// plane around it.
void DgnFitOrigin(DgnExportSettings& s, const DgnMapFrame& frame);

// Half the design plane in metres for `uorPerSubUnit` UORs per millimetre.
double DgnHalfPlane(int uorPerSubUnit);
// The origin field shown for an offset, and back.
double DgnShownOrigin(double offset, bool centre, int uorPerSubUnit);
double DgnOffsetOfShown(double shown, bool centre, int uorPerSubUnit);

// A number with a decimal comma (a point is taken too); false when it is none.
bool DgnParseNumber(const std::string& text, double& value);
std::string DgnFormatNumber(double value, int decimals);

// One row of the font table.
struct DgnFontRow {
    std::string font;   // without its style letter, at most 30 characters
    std::string style;  // "Pogrubiona kursywa", "Pogrubiona", "Kursywa", "Normalny"
    int number = 127;   // 0-255
    int width = 100;    // per cent
};
DgnFontRow DgnFontRowOf(const DgnFont& f);
// The code of a row's number and width.
int DgnFontCodeOf(int number, int width);
// Widths the code can hold: 36 to 290 per cent.
inline constexpr int DgnMinFontWidth = 36;
inline constexpr int DgnMaxFontWidth = 290;

}  // namespace kavro::dgn
