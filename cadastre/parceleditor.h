#pragma once
// What the parcel window does without its widgets: the boundary list of one
// parcel or land use, loaded from and stored into the map, its areas and its
// reports. The window shows the list and calls these operations.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cadastre/boundary.h"
#include "cadastre/layerparcels.h"
#include "cadastre/parceloptions.h"
#include "cadastre/reportlines.h"
#include "cadastre/renumber.h"
#include "core/pointstore/pointstore.h"

class Ttabele;

namespace kavro::cadastre {

struct ParcelEditorSettings {
    char Kind = 'd';  // 'd' parcels, 'u' land use
    int XYDecimals = 2;
    int AreaDecimals = 4;
    std::string AreaUnit = "ha";
    FrontOptions Fronts;
    RealAreaOptions Real;
    ParcelOptions Options;
    std::string TitleHeight = "4.0", BodyHeight = "3.0";
    int GridFontSize = 8;  // the grid's font size in points
    // The ring's drawing for the reports (ParcelSketchPicture in the program).
    std::function<std::vector<std::string>(const std::vector<BoundaryRow>&)> Drawing;
};

struct ParcelAreas {
    double Area = 0;  // area unit
    double Real = 0;  // area unit
    bool NoData = false;  // fewer than two points: "Brak danych"
};

struct ParcelStoreOutcome {
    bool Stored = false;
    std::int32_t IdO = -1;
    double Area = 0;  // m2
    // The crossings of the closing side (the store goes on), then the
    // message that ended it, if any.
    std::vector<std::string> Notes;
    std::string Error;
};

class ParcelEditor {
public:
    ParcelEditor(Ttabele* table, ParcelEditorSettings settings);

    Ttabele* Table() const { return table_; }
    ParcelEditorSettings Settings;
    BoundaryList List;
    std::int32_t CurrentObject = -1;  // -1: a new parcel
    std::string ParcelNumber;         // at most 20 characters
    double RegisteredArea = NoValue;  // area unit
    bool HasRegisteredField = true;   // the layer's set has Pow_ew

    // Empties the list and makes the parcel a new one.
    void Clear();

    // The row's point by its number: X, Y (rounded) and id; false when the
    // table has no such point (the row keeps X and Y) or the number is empty.
    bool LookUpRowPoint(int r);
    // The measured front of row r - 1 from the segment of rows r - 1 and r
    // (or row 1 when row r has no point).
    void ReadMeasuredFront(int r);

    // The layer of the window's kind and its check ("" when it can be used).
    ParcelLayer Layer() const;
    std::string CheckLayer() const;

    // Loads object `idO` of layer `layerNr` (-1: the object's own): the number and registered area
    // of its data-set row (when the layer has an object set with a number
    // field) and its ring.
    void LoadParcel(std::int32_t idO, std::int32_t layerNr);

    // Stores the ring with the number (points through the point store of
    // `session`, the map through core/edits). Afterwards the editor holds
    // the stored object, so that storing again rewrites it.
    ParcelStoreOutcome StoreParcel(const std::string& number, PointStoreSession& session);

    ParcelAreas ComputeArea() const;

    // The report of the options' kind (Typ 1 to 4; other kinds: none).
    std::vector<ReportLine> Report() const;

    // Renumbers the rows from row 1 up to the first without a number.
    void Renumber(const RenumberParams& params);

private:
    Ttabele* table_ = nullptr;
};

}  // namespace kavro::cadastre
