#pragma once
// The select tool's release (a click or a rubber box: more than 5 pixels
// either way makes a box) and the deletion of the selection: only the
// highlighted and marked elements the user sees are deleted, and the user
// is told when marked elements were left out because they are not seen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "map/control/maptool.h"
#include "map/interact/selection.h"
#include "map/render/trysuj.h"

class Ttabele;

namespace kavro::mapwindow {

class MapController;

// What a box or polygon collects: the first element and the further ones.
struct AreaSelection {
    kavro::interact::MarkedEntry First;
    std::int32_t FirstLayer = 0;
    std::vector<kavro::interact::MarkedEntry> Further;
};

// Whether (x, y) lies inside the polygon closed from its last corner back
// to the first (crossings of the ray towards growing X and Y).
bool PointInPolygon(const std::vector<MapPoint>& polygon, double x, double y);

// Marks (Ozn true) every point of the table inside the polygon whose layer
// is selectable, in one transaction; returns how many points lie inside on
// such layers.
std::size_t MarkPointsInPolygon(Ttabele& table, const std::vector<MapPoint>& polygon);

// Where a selection is told about: the windows linked to the map. Unset
// receivers are left out.
struct SelectionReceivers {
    // The documents panel: whether it is shown, and its thumbnails of an
    // element (document type 0 a point, 1 an object, 2 a text).
    std::function<bool()> DocumentsShown;
    std::function<void(std::int32_t id, int documentType)> LoadDocuments;
    // The point-table window of the map's table goes to the point.
    std::function<void(const std::string& tableName, std::int32_t idP)> GotoPoint;
    // The descriptive-data frame shows the element's row of its layer's set.
    std::function<void(std::int32_t id, const std::string& tableName, std::int32_t layer)> ShowDataSet;
    // The measuring window "Pomiary i obliczenia na mapie" (one for the
    // program, made when first needed) takes a point of the table.
    std::function<void(const std::string& tableName, const std::string& tableFolder, std::int32_t idP)> MeasurePoint;
};

class SelectInput : public MapTool {
public:
    static constexpr std::size_t kMaxCollected = 4000;

    explicit SelectInput(MapController& map);
    SelectInput(const SelectInput&) = delete;
    SelectInput& operator=(const SelectInput&) = delete;

    // The measuring tool's press, the lasso's corners, feedback and keys
    // (another tool drops the polygon), the rubber box's release.
    void Press(int tool, const MouseEvent& e, MapPoint at) override;
    void Move(int tool, const MouseEvent& e, MapPoint at) override;
    void Release(int tool, const MouseEvent& e, MapPoint at) override;
    void Key(int tool, MapKey key) override;
    void Cancel(int tool, int subMode) override;
    void Redrawn() override;

    // The release of the rubber box from (startX, startY).
    void SelectMouseUp(int startX, int startY, int endX, int endY, int shift);
    // Points, objects and texts of the selectable, visible layers lying
    // wholly inside the box.
    AreaSelection SelectInRectangle(double minX, double minY, double maxX, double maxY);

    // Points, objects and texts of the selectable, visible layers lying
    // wholly inside the polygon (an object or text: all four corners of its
    // box); nothing for an empty polygon.
    AreaSelection SelectInPolygon(const std::vector<MapPoint>& polygon);

    // The select press on the highlighted element's body, where no drag
    // began: a closed object or an area pressed inside or on its outline, a
    // curve or line on its outline, a point at the point.
    bool OnHighlightedBody(const MouseEvent& e, MapPoint at);

    // Polygon input of the select tool (tool 31, a selection: started by
    // Alt with the select tool; each click adds a corner, the first one
    // without Alt adds the last corner and selects). Corners are collected
    // only while an editable layer is set.
    void AddPolygonCorner(double x, double y);
    // The select tool's press with Alt: the lasso begins at `at`.
    bool StartLasso(MapPoint at);
    void FinishLassoSelection();
    void CancelPolygon();
    const std::vector<MapPoint>& Polygon() const { return polygon_; }

    // A double click on the select button: the element whose kind letter
    // and id the user types ("o12" object 12) is highlighted; an answer
    // whose rest is no whole number does nothing. True when it was.
    bool SelectByTypedId();
    // The measuring tool's press: the point the press snaps onto goes to
    // the measuring window; beside every point nothing happens.
    void MeasureMouseDown(double x, double y);

    // The element becomes known to the linked windows.
    void ReportSelection(std::int32_t id, char kind, std::int32_t layer);
    SelectionReceivers Receivers;

    // "Numer [X:x  Y:y  H:h  Kod:code]" of a point; empty when it is missing.
    std::string PointReadout(std::int32_t idP);

    // Deletes the highlighted and marked elements that are seen; returns
    // how many were deleted. A layer that is not editable, or
    // WarnBeforeDelete, asks first: Yes or No for the highlighted element;
    // Yes, No, Abort (keeps this and the rest) or All (no more questions)
    // for a marked one. The selection is empty afterwards.
    int DeleteSelection();
    // The highlighted element alone, asked as above; the highlight goes.
    // True when it was deleted.
    bool DeleteHighlighted();
    // One element from the tables: an object with everything that hangs on
    // it, a boundary segment from the boundaries DeleteKind names, a text,
    // or a point (a point with a symbol asks whether the point goes or only
    // its symbol). Removed from its element group. True when it went (or
    // only its symbol did).
    bool DeleteElement(std::int32_t id, char kind, std::int32_t layer);
    // The popup's "Usuń" and its "Punkt" and "Z wszystkich" (the highlighted
    // element), "Usuń wszystkie" (the selection), "Z warstwy działek" and
    // "Z warstwy użytków" (the selection's segments from that boundary only).
    void DeleteCommand(char segmentKind, bool wholeSelection);
    // The popup's "Symbol" of a highlighted point: the point stays with code
    // -1 and the layer the code table gives for it.
    void RemoveHighlightedSymbol();
    // Which users of a boundary segment its deletion takes: 'w' all, 'd' the
    // parcels, 'u' the land use.
    char DeleteKind = 'w';
    // "ostrzegaj przed usunięciem obiektu": every deletion asks.
    bool WarnBeforeDelete = false;

private:
    enum class Asked { Highlighted, Marked };
    bool deleteAsked(const kavro::interact::MarkedEntry& e, Asked asked);
    std::int32_t layerOf(const kavro::interact::MarkedEntry& e);
    void tellNotShown(int deleted, std::size_t notShown);
    void polygonFeedback();
    void takeOffPolygon();
    void setSelection(const AreaSelection& found, std::vector<kavro::interact::MarkedEntry> marked);

    MapController& map_;
    std::vector<MapPoint> polygon_;
    double bandX_ = 0, bandY_ = 0;
    bool deleteYesToAll_ = false, deleteAbort_ = false;
};

// The layer whose colours draw a boundary segment of kind `typ` and whose
// editability guards its deletion: for 'd' the first layer of kind 'd', for
// 'u' the first of kind 'u', for 'w' the 'd' layer or else the 'u' one; 0
// for other letters or when there is none.
std::int32_t SegmentKindLayer(Ttabele& table, char typ);

}  // namespace kavro::mapwindow
