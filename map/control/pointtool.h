#pragma once
// The tools that write points with a click: the point tool (a new point
// through the new-point dialog at the click), a point copied by number from
// the work table, and the height tool (a height interpolated from the three
// surrounding points with heights). Every write is one transaction.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/control/labelsettings.h"
#include "map/control/maptool.h"
#include "settings/optiondefaults.h"

class Ttabele;
class TPolStr;

namespace kavro::db {
class Table;
}

namespace kavro::mapwindow {

class MapController;

// What the point tools take of the program's options.
struct PointToolOptions {
    bool PointCodesToLayers = kavro::options::defaults::PointCodesToLayers;  // "kody_warstwy"
    int HeightDecimals = kavro::options::defaults::HDecimals;
    int XYDecimals = kavro::options::defaults::XYDecimals;
    std::string WorkTable;           // the work table's name; empty: none chosen
    bool UnnumberedPoints = false;   // "zapisuj punkty bez numeru"
    int CodeSet = kavro::options::defaults::CodeSet;  // the surveying instruction's code set
    std::string TextFont = kavro::options::defaults::MapFontName;  // the texts' font
    TPolStr* Clipboard = nullptr;    // the run's point clipboard: recent codes; none: not kept
};

// What the new-point dialog remembers per map between its calls.
struct NewPointDefaults {
    std::string LastNumber;
    std::string LastCode;
    double LastH = 1e20;
    bool InsertH = false;
    // The height label's face, height (mm) and style.
    std::string LabelFont = "Arial";
    double LabelHeight = 2;
    std::string LabelStyle;
};

// The new-point dialog's memory of a table object, the same for every map
// window of it while it stays open.
NewPointDefaults& NewPointDefaultsOf(const std::shared_ptr<Ttabele>& table);

// The fields of the new-point dialog "Dodaj punkt" as texts.
struct NewPointFields {
    std::string Number, Code, X, Y, H;
    bool InsertH = false;
};

// The dialog's logic without its widgets.
class NewPointForm {
public:
    NewPointForm(MapController& map, NewPointDefaults& defaults, const PointToolOptions& options, double x,
                 double y);
    // The fields as the dialog opens: the last number plus one when it was
    // an integer, the last code, X and Y of the click, the last height.
    NewPointFields Fields;
    // The code box's list: the texts of the recent codes, newest first.
    std::vector<std::string> RecentCodes;
    // The height label's face, height and style; "&Czcionka" changes them
    // and OK remembers them for the next label (the label written by this
    // OK takes those the dialog opened with).
    LabelTextParameters Label;
    // OK: checks the fields (a message and false when one is wrong, `Focus`
    // naming it), stores the point through the point store, writes its
    // height as a text when asked, remembers the values; true when stored.
    bool Accept();
    enum class Field { None, Number, X, Y } Focus = Field::None;

private:
    MapController& map_;
    NewPointDefaults& defaults_;
    PointToolOptions options_;
};

// What the centroid dialog keeps until the program ends.
struct CentroidMemory {
    bool HasPosition = false;
    int Left = 0, Top = 0;
    bool AutoNumber = false;  // "Autonumeracja działek"
    std::string LastParcel;
};
extern CentroidMemory KeptCentroidValues;

// The centroid code of a code set: 1 "SKMF", 2 and 4 "SPKMF", others "KMN".
std::string CentroidCodeOf(int codeSet);
// The parcel number after `last`: its trailing digits plus one, the text
// before them kept ("12/3" gives "12/4", "07" gives "8"); empty when it ends
// in no digit.
std::string NextParcelNumber(const std::string& last);

// The dialog "Dodaj centroid" without its widgets: a centroid point numbered
// in sequence from the map's last centroid number, with the centroid code,
// its parcel number written to the layer's point data set and shown as a
// text at the point.
class CentroidForm {
public:
    CentroidForm(MapController& map, NewPointDefaults& defaults, const PointToolOptions& options, double x,
                 double y);
    // "Nr. centr.", "Wsp. X", "Wsp. Y", "Nr. działki" as texts.
    std::string Number, X, Y, Parcel;
    bool AutoNumber = false;
    // Not offered to the user: the recent code and the last height.
    std::string Code, H;
    // The dialog shown: the kept switch and the next parcel number.
    void Activate();
    // OK: false (a message, `Focus` naming the field) keeps the dialog open;
    // true when the centroid and its parcel number were stored.
    bool Accept();
    // Every close: the switch and the parcel number are kept.
    void Close();
    enum class Field { None, Number, X, Y, Parcel } Focus = Field::None;
    // The point stored by the last OK (0 none).
    std::int32_t StoredPoint = 0;

private:
    bool parcelTaken(std::int32_t layer);
    void storeParcel(std::int32_t point, double x, double y);
    MapController& map_;
    NewPointDefaults& defaults_;
    PointToolOptions options_;
};

class PointInput : public MapTool {
public:
    explicit PointInput(MapController& map);
    PointInput(const PointInput&) = delete;
    PointInput& operator=(const PointInput&) = delete;

    // The point and height tools' clicks.
    void Press(int tool, const MouseEvent& e, MapPoint at) override;

    PointToolOptions Options;
    // The new-point dialog's memory: the table's (NewPointDefaultsOf).
    NewPointDefaults& Defaults;
    // The modal new-point dialog ("Dodaj punkt"; "Dodaj centroid" when
    // `centroid`): true when it stored a point (Ttabele::LastPointId names it).
    // Unset: the dialog cannot be shown and nothing is stored.
    std::function<bool(NewPointForm& form, bool centroid)> NewPointDialog;
    // The modal "Dodaj centroid", for maps whose settings say [SWDE] ON; true
    // when it stored a centroid. Unset: the new-point dialog is shown.
    std::function<bool(CentroidForm& form)> CentroidDialog;

    // The point tool's click at a map position.
    void InsertPointAt(double x, double y);
    // "Z tabeli roboczej": a point of the work table copied by number.
    void InsertPointFromWorkTable();
    // The height tool's press at a map point.
    void InsertHeightPoint(double x, double y);

    // The height interpolated at (x, y) and the three points it came from
    // (ids); false when the surrounding points give none.
    struct HeightResult {
        double H = 1e20;
        std::int32_t TargetId = 0;  // a point without height taken as the target; 0: a new point
        double X = 0, Y = 0;        // where the height goes
        std::int32_t Corners[3] = {0, 0, 0};
        double CornerX[3] = {0, 0, 0}, CornerY[3] = {0, 0, 0};
    };
    bool InterpolateHeight(double x, double y, HeightResult& out);
    // The id of the last point written by a tool here (0 none).
    std::int32_t LastWrittenPoint = 0;

private:
    void paintPoint(std::int32_t id);
    MapController& map_;
};

}  // namespace kavro::mapwindow
