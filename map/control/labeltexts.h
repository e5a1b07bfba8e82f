#pragma once
// Point labels written as map texts: one text per value of a point (its
// number, X, Y, H) in consecutive lines beside it, linked to the point by
// typ_o 'p', 'x', 'y', 'h' and its Id_p, so that a later run can update
// them in their old places, move them back to the computed places or delete
// them. Also the construction labels (a value beside a point, the value of
// an angle at its apex) written with the text tool's settings. Each run
// writes in one transaction.
#include <array>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/control/labelsettings.h"
#include "settings/optiondefaults.h"

namespace kavro::edits {
class TextBatch;
}

namespace kavro::mapwindow {

class MapController;
struct ConstructionLabel;

// The part of a point number a label shows: mode 3 drops the first `drop`
// characters; with a separator, mode 1 the part before its first
// occurrence, mode 2 the part after it; otherwise the whole number.
std::string NumberPart(const std::string& numer, int mode, char separator, int drop);

struct LabelTextOptions {
    std::string Font = "@KAVROn";  // the face with its style letter
    double Height = 2.5;           // millimetres on the sheet
    double WidthFactor = kavro::options::defaults::TextWidthFactor;  // character width / height
    int NumberMode = 0;
    char Separator = 0;
    int DropChars = 0;
    int XYDecimals = kavro::options::defaults::XYDecimals, HDecimals = kavro::options::defaults::HDecimals;
    std::int32_t Layer = 0;        // the editable layer: where the labels go
    bool Beside = true;            // kLabelsAppend: after a space, else on a new line
};

// The run modes: 1 "Stara" (labels keep their places), 2 "Automatyczna"
// (every label to its computed place), 3 "Kasuj" (delete), 4 Dodaj "obok" /
// "pod" (an existing label keeps its place and angle and gets the value
// appended; a missing one is placed as by 2).
inline constexpr int kLabelsKeep = 1, kLabelsPlace = 2, kLabelsDelete = 3, kLabelsAppend = 4;

struct LabelTextCount {
    int Written = 0, Deleted = 0;
};

// An angle label: the apex, the directions of the two arms (radians from
// the Y axis towards X) and the height of the label on the ground.
struct AngleLabelResult {
    std::int32_t IdN = 0;
    double ApexX = 0, ApexY = 0;
    double Q = 0, R = 0;
    double TextHeight = 0;
};

class LabelTextWriter {
public:
    LabelTextWriter(MapController& map, LabelTextOptions options) : map_(map), options_(std::move(options)) {}

    // The labels of every point of the layer (helper points aside), the
    // first line 0.3 text heights below the point; `angle` for new labels.
    LabelTextCount WriteLayerPointLabels(std::int32_t layer, int mode, std::int32_t angle, int flags);
    // The labels of the points, the first line just above each point.
    LabelTextCount WritePointLabels(const std::vector<std::int32_t>& points, int mode, int flags);
    // A free text at (x, y): side 0 ends half a text height before the
    // point, 1 starts half a text height after it, 2 centred above, 3
    // centred below, other centred on it. Returns its Id_n.
    std::int32_t WriteConstructionLabel(const std::string& text, std::int32_t angle, int side, double x, double y);
    // The angle at vertex 1 from the arm to vertex 2 round to the arm to
    // vertex 0, written at the apex along the bisector in grads or degrees.
    AngleLabelResult WriteAngleLabel(const std::array<double, 3>& x, const std::array<double, 3>& y, bool grads,
                                     int decimals);

private:
    void pointLabels(kavro::edits::TextBatch& batch, std::int32_t idP, double startLine, std::int32_t angle, int mode, int flags, bool keepAngle,
                     LabelTextCount& count);

    MapController& map_;
    LabelTextOptions options_;
};

// The commands that write point labels as texts, with the dialogs they
// ask as hooks: "wstaw opis dla punktów" (chosen layers), "Wstaw opis" (the
// highlighted and marked points), the write choice of "Opis punktów", the
// constructions' point labels and their value and angle labels. The text
// settings are the text tool's.
class LabelTextCommands {
public:
    explicit LabelTextCommands(MapController& map);

    // "Czcionka" on the label settings: true on OK with them written.
    std::function<bool(LabelTextParameters& values)> ShowFontDialog;
    // The layer choice; none when cancelled.
    std::function<std::optional<std::vector<std::int32_t>>()> ChooseLayers;
    // "Wstaw...": the value flags (0 when cancelled), with the decimals too
    // where `decimals` is given.
    std::function<int(int flags, int* xyDecimals, int* hDecimals)> ChooseFlags;
    // The options' decimals, angle unit and character width factor.
    int XYDecimals = kavro::options::defaults::XYDecimals, HDecimals = kavro::options::defaults::HDecimals;
    int AngleDecimals = kavro::options::defaults::AngleDecimals;
    bool AnglesInGrads = kavro::options::defaults::AnglesInGrads;
    double WidthFactor = kavro::options::defaults::TextWidthFactor;

    void InsertPointLabelsAsTexts();
    void InsertPointLabelsOfSelection();
    // The write choice of "Opis punktów" with its settings, flags and decimals.
    void InsertPointLabelsByLayers(const PointLabelValues& values);
    // The constructions' page: the labels of the highlighted and marked points.
    void WriteSelectionPointLabels(int flags);
    void WriteConstructionLabel(const ConstructionLabel& label);
    // The three vertices of an angle label in the order left arm, apex,
    // right arm.
    AngleLabelResult WriteAngleLabel(const std::array<double, 3>& x, const std::array<double, 3>& y);

    // A pick of an angle label in the order of `order` (1 "L C P", 2 "L P
    // C", 3 "C L P"), snapped onto map content: true when it counted.
    bool PickAngleLabelPoint(int order, double x, double y);
    // The label of the three counted picks, and with `withArc` an arc
    // across the angle 1.5 text heights from the apex; the picks are then
    // forgotten. Nothing before the third pick.
    void WriteCollectedAngleLabel(bool withArc);
    int AnglePicks() const { return static_cast<int>(picks_.size()); }

    // The writer's options from the text settings.
    LabelTextOptions Options() const;

private:
    LabelTextParameters parametersFromTextSettings() const;
    void storeIntoTextSettings(const LabelTextParameters& p);
    bool warnWithoutLayer();
    std::vector<std::int32_t> selectedPoints() const;

    MapController& map_;
    std::vector<std::array<double, 2>> picks_;
    int pickOrder_ = 1;
};

}  // namespace kavro::mapwindow
