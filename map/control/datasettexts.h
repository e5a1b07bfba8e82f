#pragma once
// Texts from the layers' data sets: the value of a field of each record (or
// of a field of an external table linked to the record) written beside the
// element the record describes, linked to it by the element's kind letter
// and id, so that a later run keeps it in place, moves it to the computed
// place, deletes it or appends a further value. Also the label position of
// an object that these texts and the contour height labels use.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "map/control/labelsettings.h"
#include "settings/optiondefaults.h"

class Ttabele;

namespace kavro::db {
class Table;
}

namespace kavro::mapwindow {

class MapController;

// Where the label of an object goes; X = Y = 1e20 when it has none. Kind is
// the object's Typ (0 when the object is missing), Angle the Kat in tenths
// of a degree.
struct ObjectLabelPlace {
    double X = 1e20, Y = 1e20;
    char Kind = 0;
    std::int32_t Angle = 0;
    bool Found() const { return X < 1e20 && Y < 1e20; }
};

using PlanePoint = std::array<double, 2>;  // X, Y

// Inside a closed outline: the centre of the vertices' box when it lies
// inside (even-odd rule), else on the line of constant X through the centre
// the middle between the two largest Y where it crosses the outline.
ObjectLabelPlace PositionInsideOutline(std::span<const PlanePoint> outline);
// At half the length of the line, with the Kat of the segment there made
// negative (it turns with the view); the first vertex and 0 for a line of
// no length.
ObjectLabelPlace PositionAtHalfLength(std::span<const PlanePoint> line);
// The label place of the object `idO`: inside the outline for d, u and z,
// at half length for h and o, none for other kinds, a missing object or one
// of fewer than two vertices. Uses the table's vertex buffer.
ObjectLabelPlace ObjectLabelPosition(Ttabele& table, std::int32_t idO);

// An area in square metres in the unit " a", "ha" (else square metres) with
// `decimals` decimal places.
std::string AreaText(double squareMetres, const std::string& unit, int decimals);

// The external table of an external-data frame: the records it is
// positioned on, and a field of the current one.
class ExternalDataset {
public:
    virtual ~ExternalDataset() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // The field of the current record as text; none when the table has no
    // such field.
    virtual std::optional<std::string> FieldText(const std::string& field) const = 0;
};

// The external-data frames of a layer's data set.
class TOutDane {
public:
    virtual ~TOutDane() = default;
    // Positions `external` on the records that belong to the current record
    // of `dataSet` (the set of layer `dataSetNumber`); true when one was found.
    virtual bool SyncFrameOf(std::int32_t dataSetNumber, kavro::db::Table& dataSet, ExternalDataset& external) = 0;
    // Brings every external frame back to the data set's current record.
    virtual void SyncFrames(std::int32_t dataSetNumber) = 0;
};

// The positions of a run: 0 "Stara" (an existing text keeps its anchor and
// angle, its value is replaced), 1 "Automatyczna" (to the computed place), 2
// "Kasuj", 3 Dodaj "obok" / "pod" (an existing text keeps its place and gets
// the value after a space or on a new line), 4 no choice (as 1).
inline constexpr int kTextKeep = 0, kTextPlace = 1, kTextDelete = 2, kTextAppend = 3, kTextNoChoice = 4;

struct DataSetTextCount {
    int Written = 0, Deleted = 0;
};

// What the texts take of the program's options.
struct DataSetTextOptions {
    double WidthFactor = kavro::options::defaults::TextWidthFactor;  // character width / height
    std::string AreaUnit = kavro::options::defaults::AreaUnit;  // "ha", " a" or "m2"
    int AreaDecimals = kavro::options::defaults::AreaDecimals;
};

class DataSetTextCommands {
public:
    explicit DataSetTextCommands(MapController& map);

    // "Czcionka" over the text settings: true on OK with them written.
    std::function<bool(LabelTextParameters& values)> ShowFontDialog;
    DataSetTextOptions Options;

    // The field `field` of data set `dataSet` (a layer number) for the record
    // `record` (Id_o), or for every record when it is below 0 or missing,
    // onto layer `targetLayer` (the set's own layer when 0). Mode 0 asks the
    // font dialog for the position; 1 to 4 give positions 0 to 3.
    DataSetTextCount WriteDataSetTexts(std::int32_t dataSet, std::int32_t targetLayer, std::int32_t record, int mode,
                                       const std::string& field);
    // The field `field` of the external records of each marked data-set
    // record: with `allRecords` every external record of the frame in turn,
    // else the one found.
    DataSetTextCount WriteExternalTexts(std::int32_t dataSet, std::int32_t targetLayer, bool allRecords,
                                        TOutDane& frames, ExternalDataset& external, std::int32_t record, int mode,
                                        const std::string& field);
    // The descriptive database window's entry points: the editable layer is
    // the target.
    DataSetTextCount InsertDatabaseText(std::int32_t dataSet, const std::string& field, std::int32_t record, int mode);
    DataSetTextCount InsertDatabaseTexts(std::int32_t dataSet, const std::string& field, bool allRecords,
                                         TOutDane& frames, ExternalDataset& external, std::int32_t record, int mode);

private:
    struct Run;
    bool begin(Run& run, std::int32_t dataSet, std::int32_t targetLayer, int mode);
    void deleteText(Run& run, std::int32_t id);
    void writeText(Run& run, std::int32_t id, const std::string& value);
    void finish(int mode);

    MapController& map_;
    bool beside_ = true;  // the dialog's last Dodaj "obok" / "pod"
};

}  // namespace kavro::mapwindow
