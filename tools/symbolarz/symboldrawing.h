#pragma once
// The editable drawing of one symbol at one scale, in editor units of 0.1 mm
// with (50, 50) the centre of the editing area, and the editor's model: the
// four stores and drawings of a library folder and the moves between them.
//
// A figure read from the store keeps its exact millimetres besides its
// editor positions, so that storing a changed drawing writes the figures
// that were not touched as they were read.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/symbolarz/symbolstore.h"

namespace kavro::symbolarz {

struct Unit {
    std::int32_t X = 0, Y = 0;
    bool operator==(const Unit&) const = default;
};

struct Millimetres {
    double X = 0, Y = 0;
    bool operator==(const Millimetres&) const = default;
};

struct Polyline {
    char Kind = 'l';  // 'l', 'p', 'q', 'r'
    std::uint8_t FirstSlot = 0;
    std::uint8_t Count = 0;
    std::uint8_t Width = 0;
    bool Exact = false;  // Slots' exact millimetres hold
    bool operator==(const Polyline&) const = default;
};

struct Circle {
    Unit Centre;
    double Radius = 0;  // editor units
    char Kind = 'e';    // 'e', 'k', 'm', 'n'
    std::uint8_t Width = 0;
    std::optional<SymbolElement> Exact;  // as read
    bool operator==(const Circle&) const = default;
};

struct Arc {
    Unit Centre;
    double Radius = 0;
    Unit Start, End;
    std::uint8_t Width = 0;
    std::optional<std::array<SymbolElement, 2>> Exact;  // the '2' and 'a' elements read
    bool operator==(const Arc&) const = default;
};

enum class FigureOrder { LinesCircles = 0, CirclesLines = 1 };

struct SymbolDrawing {
    std::vector<Polyline> Polylines;
    std::array<Unit, MaxVertexSlots> Slots {};
    std::array<Millimetres, MaxVertexSlots> ExactSlots {};
    int SlotsUsed = 0;
    std::vector<Circle> Circles;
    std::vector<Arc> Arcs;
    Unit Insertion {50, 50};
    bool Changed = false;    // differs from the store
    bool ReadOnly = false;   // read past the editor's limits
    std::string Problem;     // why it is read-only

    bool Empty() const { return Polylines.empty() && Circles.empty() && Arcs.empty(); }
    // Drops the figures, keeps the insertion point.
    void ClearFigures();
    // Elements of the stored form.
    int ElementCount() const;
    // False when a limit is reached.
    bool AddPolyline(std::span<const Unit> points, char kind, std::uint8_t width);
    bool AddCircle(Unit centre, double radius, char kind, std::uint8_t width);
    bool AddArc(const Arc& arc);
    void DeletePolyline(int i);
    void DeleteCircle(int i);
    void DeleteArc(int i);
    void SetInsertion(Unit u);
    bool operator==(const SymbolDrawing&) const = default;
};

// Editor position of millimetres: 10 x + 50, to the nearest unit (ties to even).
std::int32_t ToUnit(double mm);

// The drawing of a symbol's elements. `order` gets the decision of the first
// filled figure, if any.
SymbolDrawing ReadDrawing(std::span<const SymbolElement> elements, std::optional<FigureOrder>& order);
// The elements of a drawing in the stored order.
std::vector<SymbolElement> DrawingElements(const SymbolDrawing& d, FigureOrder order);

// The arc from p0 to p1 through p2; nullopt for three points on a line.
std::optional<Arc> ArcThrough(Unit p0, Unit p1, Unit p2, std::uint8_t width);

// A text that is a whole number; nullopt otherwise.
std::optional<int> WholeNumber(const std::string& text);

class SymbolEditor {
public:
    // The four stores of `folder`; the error says what is wrong with it.
    // Throws kavro::fs::FsError for a file that cannot be read.
    static ReadResult<SymbolEditor> Load(const std::string& folder);

    const std::string& Folder() const { return folder_; }
    std::array<SymbolStore, ScaleCount> Stores;
    std::array<SymbolDrawing, ScaleCount> Drawings;
    FigureOrder Order = FigureOrder::LinesCircles;
    bool FrameFlag = true;  // "do ramki"
    // The frame flag or the order was set by the user since the last read.
    bool FlagChanged = false;
    // Stores changed since loading or the last save.
    bool StoresModified = false;

    // Fills the drawings from the symbol; a number outside 1..1024 only
    // clears the figures.
    void ReadSymbol(int symbol);
    // Puts the changed drawings into the stores; an error (nothing stored)
    // when a scale would hold more than MaxSymbolElements.
    std::string StoreSymbol(int symbol);
    bool DrawingsChanged() const;
    // A user change of the order: every drawing is written anew.
    void SetOrder(FigureOrder order);
    void SetFrameFlag(bool flag);
    // Next or previous number from `shown` (`step` +1 or -1); with
    // `existing` skips numbers without elements in every scale, wrapping.
    int NextNumber(int shown, int step, bool existing) const;
    bool HasElementsInAnyScale(int symbol) const;
    // The library files differ from those read at loading or the last save.
    bool FilesChangedSinceLoad() const;
    // Writes the four libraries. Throws kavro::fs::FsError.
    void Save();

private:
    std::string folder_;
    LibraryFiles loaded_;
};

}  // namespace kavro::symbolarz
