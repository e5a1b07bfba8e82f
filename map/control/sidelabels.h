#pragma once
// Side-length labels: texts along each side of an object that give its
// length, linked to the side (typ_o 'L' and the side's first vertex row for
// o and z, 'c' and the segment for d and u, 'l' and the object for a line),
// so that later runs can write them all again, update, complete or delete
// them. One run writes in one transaction.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "map/control/maptool.h"
#include "settings/optiondefaults.h"

class Ttabele;

namespace kavro::edits {
class TextBatch;
}

namespace kavro::interact {
class Selection;
}

namespace kavro::mapwindow {

class MapController;
struct SideLabelSettings;
struct TextSettingsRecord;

struct SideLabelOptions {
    std::string Font = "@KAVROn";  // the face with its style letter
    double Height = 2.5;           // millimetres on the sheet
    double WidthFactor = kavro::options::defaults::TextWidthFactor;  // character width / height
    // 0 "wszystko", 1 "aktualizuj", 2 "uzupełnij", 3 "kasuj".
    int InsertMode = 0;
    // 0 "nad linią", 1 "na lini", 2 "pod linią", 3 "prostopadle".
    int Position = 0;
    bool Whiskers = false;
    std::int32_t Colour = -1;
    int Decimals = kavro::options::defaults::XYDecimals;
    std::int32_t Layer = 0;  // where new labels go
    // The plane length reduced to the terrain at the side's midpoint; none:
    // the plane length.
    std::function<double(double x, double y, double length)> Reduce;
};

// The reading angle of a side from (x1, y1) to (x2, y2): tenths of a degree
// in whole degrees, always negative (measured against the grid).
std::int32_t SideAngle(double x1, double y1, double x2, double y2);
// The angle turned across the side ("prostopadle").
std::int32_t PerpendicularAngle(std::int32_t angle);
// The length as the label writes it.
std::string SideLabelText(double length, int decimals, bool whiskers);

struct SideGeometry {
    double X = 0, Y = 0;  // midpoint
    double Length = 0;
    std::int32_t Angle = 0;
};
// The side of vertex row `id` ('L': to its Next), of segment `id` ('c') or
// of line object `id` ('l'); none when it is missing or has no end.
std::optional<SideGeometry> SideGeometryOf(Ttabele& t, std::int32_t id, char letter);

struct SideLabelCount {
    int Written = 0, Deleted = 0;
};

class SideLabeller {
public:
    SideLabeller(MapController& map, SideLabelOptions options) : map_(map), options_(std::move(options)) {}

    // The sides of the objects (o, z, d, u, l; others are passed over), one
    // transaction for all of them.
    SideLabelCount LabelObjects(const std::vector<std::int32_t>& objects);
    // Every object of the layers.
    SideLabelCount LabelLayers(const std::vector<std::int32_t>& layers);
    // One unlinked label of the side between two points (the tool).
    std::int32_t LabelPickedSide(double x1, double y1, double x2, double y2);

private:
    void labelObject(kavro::edits::TextBatch& batch, std::int32_t idO, SideLabelCount& count);
    void labelSide(kavro::edits::TextBatch& batch, std::int32_t id, char letter, SideLabelCount& count);
    std::int32_t write(kavro::edits::TextBatch& batch, std::int64_t existing, const SideGeometry& side, char letter,
                       std::int32_t id);

    MapController& map_;
    SideLabelOptions options_;
};

// The objects whose sides the selection labels: the highlighted element
// first when it is one of d, l, o, u, z (none otherwise), then every marked
// element of those kinds.
std::vector<std::int32_t> SideLabelObjectsOfSelection(const kavro::interact::Selection& selection);

// "Wstaw" of the side-label page: the font, height and style of the text
// settings, every side written ("wszystko"), the page's position and whiskers.
void SideLabelSettingsFromText(const TextSettingsRecord& text, int position, bool whiskers, SideLabelSettings& out);

// Tool 17 "Czołówki": each pair of clicks, each snapped onto map content,
// labels the side between them with a new unlinked label; a rubber line runs
// from the first click to the pointer until the second.
class SideLabelTool : public MapTool {
public:
    // Takes the tool's clicks and moves in the map's table of tools, up to
    // its end.
    explicit SideLabelTool(MapController& map);
    ~SideLabelTool() override;
    SideLabelTool(const SideLabelTool&) = delete;
    SideLabelTool& operator=(const SideLabelTool&) = delete;

    void Press(int tool, const MouseEvent& e, MapPoint at) override;
    void Move(int tool, const MouseEvent& e, MapPoint at) override;
    bool KeepsTextGhost(int tool) const override;
    void ToolLeft(int oldTool) override;
    void Redrawn() override;
    using MapTool::Cancel;

    // The labels' options at the second click (the window's settings).
    std::function<SideLabelOptions()> Options;

    void Click(double x, double y);
    void Move(double x, double y);
    // The first click forgotten, its rubber line taken off.
    void Cancel();
    bool Pending() const { return pending_; }
    // The label the last pair wrote (0 none).
    std::int32_t LastLabel() const { return lastLabel_; }

private:
    void rubber();

    MapController& map_;
    bool pending_ = false;
    double x1_ = 0, y1_ = 0, bandX_ = 0, bandY_ = 0;
    std::int32_t lastLabel_ = 0;
};

}  // namespace kavro::mapwindow

namespace kavro::mapwindow {

// What the dialog "Czcionka" of the side labels edits: the map's settings
// with the style as bits (1 bold, 2 italic, 4 underline, 8 double
// underline, 16 masking) and the colour.
struct SideLabelDialogValues {
    std::string Font;
    double Height = 2.5;
    int Style = 0;
    int InsertMode = 0, Position = 0;
    bool Whiskers = false;
    std::int32_t Colour = -1;
};
SideLabelDialogValues SideLabelValuesOf(const SideLabelSettings& s, std::int32_t colour);
// Back into the map's settings; the colour stays with the caller.
void StoreSideLabelValues(const SideLabelDialogValues& v, SideLabelSettings& s);
// The dialog's OK: the size text as a number (either decimal separator);
// none when it is no positive number.
std::optional<double> SideLabelSize(const std::string& text);
// The labeller's options from the dialog's values: the font with its style
// letter.
SideLabelOptions SideLabelOptionsOf(const SideLabelDialogValues& v);

}  // namespace kavro::mapwindow
