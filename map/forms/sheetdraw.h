#pragma once
// Draws a form sheet onto a canvas: the window's image, a printer page or
// the bitmap of a raster export. Lines, texts and groups are drawn directly;
// a work field is a clipped window onto a map of the project, drawn by the
// map renderer at the field's scale, position and rotation. Without a
// project, or for a table that is missing or has no map, a work field shows
// a cross on screen and stays blank on paper; its table name is kept.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "map/forms/formchain.h"
#include "map/forms/formgeometry.h"
#include "map/render/trysujoptions.h"
#include "map/sheets/sheets.h"
#include "settings/optiondefaults.h"

class Tlisttabele;
namespace kavro::gdi {
class Canvas;
}

namespace kavro::forms {

// What the options record gives the drawing.
struct SheetDrawOptions {
    std::string FontName = kavro::options::defaults::FormFontName;  // the form-sheet font
    double TextWidthRatio = kavro::options::defaults::TextWidthFactor;  // em width / height
    int XYDecimals = kavro::options::defaults::XYDecimals;
    TrysujOptions Renderer;
    bool BlackWhitePrint = kavro::options::defaults::BlackAndWhitePrint;  // printouts only
    bool ThinLines = kavro::options::defaults::LineWidthByColour;  // printouts: line width by colour
    kavro::map::SheetScheme Scheme = kavro::map::SheetScheme::Zones1965;
    std::string Date;  // what "$D" shows
};

// One drawing: where the sheet lands and what is drawn.
struct SheetPass {
    SheetMapping Mapping;
    bool Printing = false;        // printer rules: blank fields, no hatched empty texts
    bool Mirrored = false;
    bool DrawMapContent = true;   // screen only; printing always draws maps
    bool ShowDecorations = false; // the tinted outside of the page frame, division lines
    bool MonoExport = false;
    // The canvas drawn is the picture's rows from PictureTop down, of
    // PictureHeight rows (0: the canvas's own): its outline goes round the
    // whole picture, so bands of one picture join without seams.
    int PictureTop = 0, PictureHeight = 0;
    PixelBox PageFrame;
    PageGrid Pages;
    std::uint32_t FaceColour = 0xF0F0F0;  // the tint of decorations
};

// A line or text of the sheet as the insertion into a map takes it (stored
// sheet coordinates; texts after placeholders, UTF-8).
struct SheetLineOut {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct SheetTextOut {
    std::string Text;
    double X = 0, Y = 0;  // the reference point
    std::int32_t Angle = 0;
    double Height = 0;
    std::uint8_t Flags = 0;
};

class SheetPainter {
public:
    SheetPainter(const FormChain& chain, Tlisttabele* project, const SheetDrawOptions& options);

    // The whole sheet (Algorithm of the window, printer or export).
    void Draw(kavro::gdi::Canvas& canvas, const SheetPass& pass);
    // One work field alone (after its dialog).
    void DrawWorkFieldAt(kavro::gdi::Canvas& canvas, const SheetPass& pass, std::int32_t index);
    // One text, in white when `erase`.
    void DrawTextAt(kavro::gdi::Canvas& canvas, const SheetPass& pass, std::int32_t index, bool erase);

    LastWorkField Last;
    // Messages for the user ("Brak tabeli :..."); none shown when unset.
    std::function<void(const std::string&)> OnMessage;
    // Table names already reported: a name in it is not reported again and
    // each failure is added. Null: every failure is reported.
    std::set<std::string>* Reported = nullptr;
    // Where the lines and texts go while inserting; null when not inserting.
    std::vector<SheetLineOut>* Lines = nullptr;
    std::vector<SheetTextOut>* Texts = nullptr;
    // Asked before each record and at the renderer's ticks; true stops.
    std::function<bool()> Cancelled;
    // Names of fields whose map could not be drawn in the last pass.
    std::set<std::string> Failed;

private:
    void workField(kavro::gdi::Canvas& c, const SheetPass& p, std::int32_t index, const Offset& o);
    void line(kavro::gdi::Canvas& c, const SheetPass& p, std::int32_t index, const Offset& o);
    void text(kavro::gdi::Canvas& c, const SheetPass& p, std::int32_t index, const Offset& o, bool erase);
    void group(kavro::gdi::Canvas& c, const SheetPass& p, std::int32_t index, const Offset& o);
    void report(const std::string& name, const std::string& message);
    Offset offsetAt(std::int32_t index) const;

    const FormChain& chain_;
    Tlisttabele* project_;
    SheetDrawOptions options_;
};

}  // namespace kavro::forms
