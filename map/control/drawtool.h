#pragma once
// The drawing tools' vertex input: clicks collected into the window's vertex
// buffer (snapped onto map content), edited from the keyboard, shown with a
// reversible rubber band, and stored as map rows when the input ends.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/edits/drawedits.h"
#include "map/control/maptool.h"
#include "map/render/trysuj.h"

class Ttabele;

namespace kavro::mapwindow {

class MapController;

// One entry of the vertex buffer.
using VertexRecord = kavro::edits::DrawnVertex;

// The next automatic number after `text`: its run of digits increased by one
// with the width it had (P009 -> P010, 12a -> 13a, 99 -> 100, "x" -> "x1").
std::string AdvanceNumber(const std::string& text);

// What the object palette arms the next drawing with: the line type and
// colour of the object, the element-group codes of what the tool then makes,
// and for texts the text record.
struct TemplateDrawing {
    enum class Kind { None, Text, Closed, Open, Symbol } What = Kind::None;
    std::int32_t LineType = 0;
    std::int32_t Colour = -1;  // -1: the default
    std::int32_t GroupCode = 0, MemberValue = 0, Group = -1;  // -1: keep the current group
    std::int32_t SymbolCode = 0;
    bool FreePlacement = false;
    std::string Text, Font;
    double Height = 0;  // mm
    bool Italic = false, Underline = false, KeepDirection = false;
    std::int32_t Angle = 0;  // -360: relative to the square grid
    std::int32_t Layer = 0;
};

// The contour levels k * interval strictly between two heights, rising
// (101.3 and 104 at 1: 102, 103); none for an interval not above 0.
std::vector<double> ContourLevels(double h1, double h2, double interval);

// The circle through three points; false when they are (nearly) collinear:
// twice the triangle's area at most 0.01 of |P0 - P2|^2 + |P1 - P2|^2.
bool CircleThrough(double x0, double y0, double x1, double y1, double x2, double y2, double& cx, double& cy,
                   double& r);

class DrawInput : public MapTool {
public:
    static constexpr int kSlots = 5117, kMaxVertices = 5115;
    // The input code of tool 26's click (the line to a construction's
    // graphic end point).
    static constexpr char kComputedLineInput = 26;

    explicit DrawInput(MapController& map);
    DrawInput(const DrawInput&) = delete;
    DrawInput& operator=(const DrawInput&) = delete;

    // The drawing tools' input: vertices, rubber bands, the keys of the
    // vertex input; a tool change cancels circles and arcs and stores polylines.
    void Press(int tool, const MouseEvent& e, MapPoint at) override;
    void Move(int tool, const MouseEvent& e, MapPoint at) override;
    void Key(int tool, MapKey key) override;
    void Cancel(int tool, int subMode) override;
    void Redrawn() override;

    // The main window's drawing items: the tool, or the warning of code 38
    // without an editable layer.
    void ChooseTool(int tool);

    // One click of a drawing tool in map coordinates.
    void AddVertex(char letter, double x, double y);
    // A click of the contour-links tool: the nearest point with the
    // contour's height joins the contour.
    void AddContourLinkVertex(double x, double y);
    // A click of the contour-points tool: the second of two points with
    // heights makes points at the contour levels between them.
    void AddContourPoints(double x, double y);
    // Keyboard editing of a polyline input.
    void DeleteVertexBeforeCursor();
    void VertexCursorForward();
    void VertexCursorBack();
    void VertexCursorToEnd();
    void CancelPolylineInput();
    void CancelCircleInput();
    void CancelCircle3Input();
    void CancelArcInput();
    // The free end of the rubber band follows the mouse.
    void RubberBandPolyline(double x, double y);
    void RubberBandFromFirst(double x, double y);
    void RubberBandCircle(double x, double y);
    void RubberBandCircle3(double x, double y);
    void RubberBandArc(double x, double y);
    // The pending input drawn again after the image was drawn anew.
    void RedrawPendingInput();
    // Turns the buffer into map content by the input's letter ('z', 'o',
    // 'b', 'B', 'h', 't', 'e', 'E', 'a', 'x', 'y'); `tool` is the tool whose input
    // it was. Every path empties the buffer.
    void StoreDrawnObject(char letter, int tool);
    // A computed vertex inserted at the cursor as a click would insert it,
    // without snapping: marked unless it is a point, the side to the vertex
    // before drawn and the rubber band moved to it. False (nothing changed)
    // without an editable layer or with a full buffer.
    bool InsertVertex(const VertexRecord& v);
    // Ends a polyline input: its feedback taken off, `last` (when given)
    // appended behind the last vertex, then stored by `letter` as
    // StoreDrawnObject does.
    void FinishInput(char letter, int tool, const VertexRecord* last);
    // The graphic end point of a construction: tool 26, the buffer holding
    // the start point, the end point's number and the direction; one click
    // along the direction gives the end point and stores the line.
    void StartGraphicEndPoint(std::int32_t startId, const std::string& startNumber, double x, double y,
                              const std::string& endNumber, double dx, double dy);
    // The status panel's text while the rubber band of a polyline runs
    // from its last vertex: "Długość : " and the distance to the mouse
    // (for tool 26 negative behind the start point); empty otherwise.
    std::string LengthStatus() const;
    // Even-odd test against the polygon of the buffer's vertices.
    bool PointInInputPolygon(double x, double y) const;
    // Arms the closed or open object tool with a line type and a group to
    // join (the object palette): `owner` of 0 or more is the group id.
    void StartObjectFromCode(char letter, std::int32_t lineType, std::int32_t group, std::int32_t groupAux,
                             std::int32_t owner);
    // Sound n (1 rejected, 2 on a point, 3 on a line, 4 free) when sounds
    // are on: the file <n>.wav of the sound folder through Player.
    void PlayToolSound(int n);
    // The player's errors that mean the sound device is missing or taken
    // for good; any other error is passed over.
    static constexpr int kSoundDeviceBusy = 296, kSoundDeviceMissing = 326;
    // The sound device failed: no more sounds, and OnSoundsOff tells the
    // program to switch its sound option off (nothing is shown).
    void SoundDeviceFailed();

    // Automatic numbering, code and height of new vertices (the status
    // bar's fields, kept in the map's settings).
    std::string TakeAutoNumber();
    std::string NextFreePointNumber();
    std::int32_t CurrentCode();
    double CurrentHeight() const;

    const VertexRecord& Vertex(int i) const { return vertices_[static_cast<std::size_t>(i)]; }
    // An inverting one-pixel line between two map points: drawn again, it
    // goes.
    void RubberSegment(double x1, double y1, double x2, double y2) { segment(x1, y1, x2, y2); }
    // The layer of a point code (a code without one gets layer 1).
    std::int32_t LayerForCode(std::int32_t code) { return layerForCode(code); }

    // The line type and colour new objects get.
    std::int32_t CurrentLineType = 257;
    std::int32_t CurrentColour = -1;
    // The palette's pick: sets the line type and colour and keeps the rest
    // for the tools that read it.
    void SetTemplateDrawing(const TemplateDrawing& d) {
        templateDrawing_ = d;
        if (d.What == TemplateDrawing::Kind::Closed || d.What == TemplateDrawing::Kind::Open)
            CurrentLineType = d.LineType;
        CurrentColour = d.Colour;
    }
    const TemplateDrawing& Template() const { return templateDrawing_; }
    // Sound of a click: 1 rejected, 2 on a point, 3 on a line, 4 free.
    std::function<void(int)> OnSound;
    int LastSound = 0;
    // Sounds of the clicks and the folder of their files; the player gets
    // a file that exists and gives back the device's error number (0 none).
    // Without a player nothing sounds.
    bool SoundsOn = false;
    std::string SoundFolder;
    std::function<int(const std::string& file)> Player;
    std::function<void()> OnSoundsOff;
    // The end of a print-area input (tool 28): PrintAreaMode is set and the
    // map print dialog of the window opens to print the area inside the
    // polygon (no position picked); it stays set for the dialog.
    std::function<void(const std::vector<MapPoint>& area)> ShowMapPrintDialog;
    bool PrintAreaMode = false;
    // The id of the object the last store wrote (0 none).
    std::int32_t LastStoredObject = 0;

private:
    void sound(int n);
    void segment(double x1, double y1, double x2, double y2);
    void mark(int i);
    void side(int i);          // the side from vertex i-1 to i
    void rubber();             // the two rubber segments at the cursor
    void removeFeedback();     // everything drawn for the input
    void empty();
    void changed();
    void store(char letter, int tool);
    void setBand(double x, double y);
    std::int32_t layerForCode(std::int32_t code);
    // The line type and colour of what the tool stores, on the editable layer.
    kavro::edits::DrawingStyle drawingStyle() const;
    std::int32_t storePolyline(char letter, int tool);
    void storeCircle(char letter);
    void storeArc();
    void markPointsInPolygon();
    void showPrintArea();
    void joinGroup(char letter, std::int32_t id);
    // A new point row for the vertex (its Id_p set); `helperForm`: a helper
    // point on layer 1 without code or height. `layer` below 0: the layer of
    // the vertex's code.
    void ellipse(double cx, double cy, double r);
    void arc3(double x0, double y0, double x1, double y1, double x2, double y2, bool whole);
    void rubberCurve();        // the rubber figure of a circle or arc input
    bool circleInput() const;
    void addCurveVertex(char letter, const VertexRecord& v);
    bool coincides(const VertexRecord& v) const;  // with the vertex before or at the cursor

    MapController& map_;
    TemplateDrawing templateDrawing_;
    std::array<VertexRecord, kSlots> vertices_{};
    bool acceptNextClick_ = false;
    // The free end of the rubber band as drawn now.
    double bandX_ = 0, bandY_ = 0;
};

}  // namespace kavro::mapwindow
