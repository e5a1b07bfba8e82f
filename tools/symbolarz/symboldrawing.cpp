/*
 * Converts symbols between stored elements in millimetres and editable figures, and moves them
 * between library files, stores and drawings. Load fills the stores, ReadSymbol builds the
 * drawings through ReadDrawing, StoreSymbol writes changed ones back through DrawingElements, and
 * Save writes the files. The Changed flag of a drawing steers this path: the add, delete and
 * SetInsertion methods leave it alone, so their caller must set it or the edit is not stored.
 * StoreSymbol does not look at ReadOnly, so a read-only drawing must not be marked changed.
 */
#include "tools/symbolarz/symboldrawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kavro::symbolarz {

namespace symboldrawing_detail {

bool usableMm(double v) { return std::isfinite(v) && std::fabs(v) <= MaxSymbolCoordinate; }

// Rounds up to an even number, 3 to 4 and 4 to 4. Polylines take their slots in such steps, which
// matches the two vertices held by one element.
int evenUp(int n) { return (n + 1) / 2 * 2; }

bool filledPolygon(char k) { return k == 'p' || k == 'q' || k == 'r'; }
bool filledCircle(char k) { return k == 'k' || k == 'm' || k == 'n'; }

}  // namespace symboldrawing_detail

using namespace symboldrawing_detail;

// Slots keep their old contents, and the defaulted comparison still sees them: a cleared drawing
// need not equal a new one. Changed is left as it was.
void SymbolDrawing::ClearFigures() {
    Polylines.clear();
    Circles.clear();
    Arcs.clear();
    SlotsUsed = 0;
    ReadOnly = false;
    Problem.clear();
}

int SymbolDrawing::ElementCount() const {
    int c = 0;
    // An odd vertex needs an element of its own, so 5 vertices make 3 elements; an arc takes two.
    // These counts must agree with what DrawingElements writes.
    for (const Polyline& p : Polylines) c += (p.Count + 1) / 2;
    return c + static_cast<int>(Circles.size()) + 2 * static_cast<int>(Arcs.size());
}

bool SymbolDrawing::AddPolyline(std::span<const Unit> points, char kind, std::uint8_t width) {
    const int n = static_cast<int>(points.size());
    // The limit is tested with the plain vertex count, without the padding slot, so an odd
    // polyline may still take the last free slots.
    if (static_cast<int>(Polylines.size()) >= MaxPolylines || n < 2 || n > MaxPolylineVertices ||
        SlotsUsed + n > MaxVertexSlots)
        return false;
    Polyline p;
    p.Kind = kind;
    p.FirstSlot = static_cast<std::uint8_t>(SlotsUsed);
    p.Count = static_cast<std::uint8_t>(n);
    p.Width = width;
    for (int i = 0; i < n; ++i) Slots[static_cast<std::size_t>(SlotsUsed + i)] = points[static_cast<std::size_t>(i)];
    // Capped because the padding slot of an odd polyline may lie beyond the array. Exact stays
    // false here, so the millimetres will be worked out from Slots.
    SlotsUsed = std::min(MaxVertexSlots, SlotsUsed + evenUp(n));
    Polylines.push_back(p);
    return true;
}

bool SymbolDrawing::AddCircle(Unit centre, double radius, char kind, std::uint8_t width) {
    if (static_cast<int>(Circles.size()) >= MaxCircles) return false;
    Circles.push_back(Circle {centre, radius, kind, width, std::nullopt});
    return true;
}

bool SymbolDrawing::AddArc(const Arc& arc) {
    if (static_cast<int>(Arcs.size()) >= MaxArcs) return false;
    Arcs.push_back(arc);
    return true;
}

void SymbolDrawing::DeletePolyline(int i) {
    if (i < 0 || i >= static_cast<int>(Polylines.size())) return;
    const Polyline gone = Polylines[static_cast<std::size_t>(i)];
    // The slots behind the polyline are moved down to close the gap. With polylines of 3 and 4
    // vertices at slots 0 and 4, deleting the first frees 4 slots: slots 4 to 7 move to 0 to 3,
    // and the other polyline then starts at 0.
    const int freed = evenUp(gone.Count);
    const int from = gone.FirstSlot + freed;
    const int end = std::min(SlotsUsed, MaxVertexSlots);
    if (from < end) {
        // The ranges may overlap; a forward copy is right because the target lies before the
        // source. Both arrays must move alike, or exact millimetres would belong to other
        // vertices.
        std::copy(Slots.begin() + from, Slots.begin() + end, Slots.begin() + gone.FirstSlot);
        std::copy(ExactSlots.begin() + from, ExactSlots.begin() + end, ExactSlots.begin() + gone.FirstSlot);
    }
    SlotsUsed = std::max(0, SlotsUsed - freed);
    Polylines.erase(Polylines.begin() + i);
    for (Polyline& p : Polylines)
        if (p.FirstSlot > gone.FirstSlot) p.FirstSlot = static_cast<std::uint8_t>(p.FirstSlot - freed);
}

void SymbolDrawing::DeleteCircle(int i) {
    if (i >= 0 && i < static_cast<int>(Circles.size())) Circles.erase(Circles.begin() + i);
}

void SymbolDrawing::DeleteArc(int i) {
    if (i >= 0 && i < static_cast<int>(Arcs.size())) Arcs.erase(Arcs.begin() + i);
}

// Figures stay where they are in the editor, but their millimetres are measured from the new
// point: unit 70 is 2 mm from an insertion at 50 and 1 mm from one at 60.
void SymbolDrawing::SetInsertion(Unit u) {
    Insertion = u;
    // Exact millimetres are relative to the old insertion point.
    for (Polyline& p : Polylines) p.Exact = false;
    for (Circle& c : Circles) c.Exact.reset();
    for (Arc& a : Arcs) a.Exact.reset();
}

std::int32_t ToUnit(double mm) {
    const double u = std::nearbyint(10.0 * mm + 50.0);
    constexpr double lim = 1e9;
    // Written as a negated comparison so that NaN is caught too and gives the lower limit.
    // Converting a double outside the integer's range would be undefined.
    if (!(u > -lim)) return static_cast<std::int32_t>(-lim);
    if (!(u < lim)) return static_cast<std::int32_t>(lim);
    return static_cast<std::int32_t>(u);
}

SymbolDrawing ReadDrawing(std::span<const SymbolElement> elements, std::optional<FigureOrder>& order) {
    SymbolDrawing d;
    // Vertices wait here until an element closes the figure. A '1' adds one and a '2' two, and an
    // 'l', 'p', 'q' or 'r' adds its own two: '1', '2', 'l' make a polyline of 5 vertices.
    std::vector<Millimetres> pending;
    auto readOnly = [&](const std::string& why) {
        // The first reason is kept; reading goes on, so the figures that fit can still be shown.
        if (!d.ReadOnly) d.Problem = why;
        d.ReadOnly = true;
    };
    auto unit = [](Millimetres m) { return Unit {ToUnit(m.X), ToUnit(m.Y)}; };
    for (const SymbolElement& el : elements) {
        const char k = el.Kind;
        const bool polyline = k == 'l' || filledPolygon(k);
        const bool circle = k == 'e' || filledCircle(k);
        const bool used = k == '1' || k == '2' || polyline || circle || k == 'a';
        // Other kinds are passed over without disturbing the vertices gathered so far.
        if (!used) continue;
        // Only the fields a kind uses are tested: a '1' has no second point, and for circles and
        // arcs X2 is the radius while Y2 is unused.
        if (!usableMm(el.X1) || !usableMm(el.Y1) || ((k == '2' || polyline || circle || k == 'a') && !usableMm(el.X2)) ||
            ((k == '2' || polyline) && !usableMm(el.Y2))) {
            readOnly("współrzędna elementu poza zakresem");
            // Without this the vertices gathered before the bad element would join the next
            // figure.
            pending.clear();
            continue;
        }
        if (k == '1') {
            pending.push_back({el.X1, el.Y1});
            continue;
        }
        if (k == '2') {
            pending.push_back({el.X1, el.Y1});
            pending.push_back({el.X2, el.Y2});
            continue;
        }
        // The first filled figure settles the order, even if it is then left out for exceeding a
        // limit. A symbol without filled figures leaves `order` empty.
        if (!order && filledPolygon(k)) order = FigureOrder::LinesCircles;
        if (!order && filledCircle(k)) order = FigureOrder::CirclesLines;
        if (polyline) {
            pending.push_back({el.X1, el.Y1});
            pending.push_back({el.X2, el.Y2});
            const int n = static_cast<int>(pending.size());
            if (static_cast<int>(d.Polylines.size()) >= MaxPolylines)
                readOnly("więcej niż " + std::to_string(MaxPolylines) + " linii");
            else if (n > MaxPolylineVertices)
                readOnly("linia o więcej niż " + std::to_string(MaxPolylineVertices) + " wierzchołkach");
            else if (d.SlotsUsed + n > MaxVertexSlots)
                readOnly("więcej niż " + std::to_string(MaxVertexSlots) + " wierzchołków");
            else {
                // Taken before AddPolyline moves SlotsUsed on, so the exact millimetres land
                // beside their rounded positions.
                const int first = d.SlotsUsed;
                std::vector<Unit> units;
                for (const Millimetres& m : pending) units.push_back(unit(m));
                // The result can go unread: the tests above cover AddPolyline's limits, and the
                // closing element guarantees two vertices.
                d.AddPolyline(units, k, el.Width);
                for (int i = 0; i < n; ++i) d.ExactSlots[static_cast<std::size_t>(first + i)] = pending[static_cast<std::size_t>(i)];
                d.Polylines.back().Exact = true;
            }
        } else if (circle) {
            if (static_cast<int>(d.Circles.size()) >= MaxCircles)
                readOnly("więcej niż " + std::to_string(MaxCircles) + " okręgów");
            else
                d.Circles.push_back(Circle {unit({el.X1, el.Y1}), 10.0 * el.X2, k, el.Width, el});
        } else if (pending.size() == 2) {
            if (static_cast<int>(d.Arcs.size()) >= MaxArcs)
                readOnly("więcej niż " + std::to_string(MaxArcs) + " łuków");
            else {
                // The ends are kept as one '2' element even if they were read as two '1' elements.
                SymbolElement ends {pending[0].X, pending[0].Y, pending[1].X, pending[1].Y, '2', 0};
                d.Arcs.push_back(Arc {unit({el.X1, el.Y1}), 10.0 * el.X2, unit(pending[0]), unit(pending[1]), el.Width,
                                      std::array<SymbolElement, 2> {ends, el}});
            }
        }
        pending.clear();
    }
    return d;
}

std::vector<SymbolElement> DrawingElements(const SymbolDrawing& d, FigureOrder order) {
    std::vector<SymbolElement> out;
    auto mm = [&](Unit u) {
        return Millimetres {(u.X - d.Insertion.X) / 10.0, (u.Y - d.Insertion.Y) / 10.0};
    };
    auto polyline = [&](const Polyline& p) {
        std::vector<Millimetres> v;
        for (int i = 0; i < p.Count; ++i) {
            const std::size_t s = static_cast<std::size_t>(p.FirstSlot + i);
            // Untouched polylines give back the millimetres read; others are limited to steps of
            // 0.1 mm by their editor positions.
            v.push_back(p.Exact ? d.ExactSlots[s] : mm(d.Slots[s]));
        }
        std::size_t i = 0;
        // An odd first vertex goes out alone so that the rest pair up: 5 vertices become '1', '2'
        // and the closing kind.
        if (v.size() % 2 == 1) out.push_back({v[0].X, v[0].Y, 0, 0, '1', 0}), i = 1;
        for (; i + 1 < v.size(); i += 2) {
            const bool last = i + 2 >= v.size();
            // Only the closing element carries the polyline's kind and width; the ones before it
            // are '2' with width 0.
            out.push_back({v[i].X, v[i].Y, v[i + 1].X, v[i + 1].Y, last ? p.Kind : '2',
                           static_cast<std::uint8_t>(last ? p.Width : 0)});
        }
    };
    auto circle = [&](const Circle& c) {
        // Centre and radius come from the element read, kind and width from the circle. Code that
        // moves or resizes a circle must therefore reset Exact, or the old geometry is stored.
        if (c.Exact)
            out.push_back({c.Exact->X1, c.Exact->Y1, c.Exact->X2, 0, c.Kind, c.Width});
        else {
            const Millimetres m = mm(c.Centre);
            out.push_back({m.X, m.Y, c.Radius / 10.0, 0, c.Kind, c.Width});
        }
    };
    auto arc = [&](const Arc& a) {
        if (a.Exact) {
            const auto& [ends, el] = *a.Exact;
            out.push_back({ends.X1, ends.Y1, ends.X2, ends.Y2, '2', 0});
            out.push_back({el.X1, el.Y1, el.X2, 0, 'a', a.Width});
        } else {
            const Millimetres s = mm(a.Start), e = mm(a.End), c = mm(a.Centre);
            out.push_back({s.X, s.Y, e.X, e.Y, '2', 0});
            out.push_back({c.X, c.Y, a.Radius / 10.0, 0, 'a', a.Width});
        }
    };
    auto filledPolylines = [&] {
        for (const Polyline& p : d.Polylines)
            if (p.Kind != 'l') polyline(p);
    };
    // Filled polygons and filled circles change places according to `order`; plain lines, then 'e'
    // circles, then arcs follow in either case.
    if (order == FigureOrder::LinesCircles) filledPolylines();
    for (const Circle& c : d.Circles)
        if (c.Kind != 'e') circle(c);
    if (order == FigureOrder::CirclesLines) filledPolylines();
    for (const Polyline& p : d.Polylines)
        if (p.Kind == 'l') polyline(p);
    for (const Circle& c : d.Circles)
        if (c.Kind == 'e') circle(c);
    for (const Arc& a : d.Arcs) arc(a);
    return out;
}

std::optional<Arc> ArcThrough(Unit p0, Unit p1, Unit p2, std::uint8_t width) {
    // Doubles are used because the squares and products below could overflow 32-bit integers.
    const double x0 = p0.X, y0 = p0.Y, x1 = p1.X, y1 = p1.Y, x2 = p2.X, y2 = p2.Y;
    // The sign of D tells on which side of the line from p0 to p1 the third point lies; it is 0
    // when the points are in line or two coincide.
    const double D = 2 * (y0 * (x1 - x2) + y1 * (x2 - x0) + y2 * (x0 - x1));
    if (D == 0) return std::nullopt;
    const double s0 = x0 * x0 + y0 * y0, s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2;
    const double cx = (s0 * (y2 - y1) + s1 * (y0 - y2) + s2 * (y1 - y0)) / D;
    const double cy = (s0 * (x1 - x2) + s1 * (x2 - x0) + s2 * (x0 - x1)) / D;
    Arc a;
    // Measured from the centre before rounding, so the radius keeps its fraction.
    a.Radius = std::hypot(x2 - cx, y2 - cy);
    a.Centre = {static_cast<std::int32_t>(std::nearbyint(cx)), static_cast<std::int32_t>(std::nearbyint(cy))};
    // Swapping p0 and p1 flips the sign of D, so either click order gives the same arc. For p0 (0,
    // 0), p1 (10, 0) and p2 (5, 5), D is -100 and the arc starts at p0; with p2 at (5, -5) it
    // starts at p1.
    a.Start = D > 0 ? p1 : p0;
    a.End = D > 0 ? p0 : p1;
    a.Width = width;
    return a;
}

std::optional<int> WholeNumber(const std::string& text) {
    int v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // The number must fill the text: "12a", "12 " and a lone "+" are refused, as is a value too
    // large for int.
    if (ec != std::errc() || p != e || b == e) return std::nullopt;
    return v;
}

ReadResult<SymbolEditor> SymbolEditor::Load(const std::string& folder) {
    SymbolEditor ed;
    ed.folder_ = folder;
    // The files are read once; the stores are built from the same contents that
    // FilesChangedSinceLoad later compares with.
    ed.loaded_ = ReadLibraryFiles(folder);
    for (int c = 0; c < ScaleCount; ++c) {
        ReadResult<SymbolStore> s = LoadSymbolStore(ed.loaded_, c);
        if (!s) return ReadResult<SymbolEditor>::Fail(s.error());
        ed.Stores[static_cast<std::size_t>(c)] = std::move(s).value();
    }
    return ReadResult<SymbolEditor>::Ok(std::move(ed));
}

// Drawings are replaced without asking, so changes not yet passed to StoreSymbol are lost.
void SymbolEditor::ReadSymbol(int symbol) {
    FlagChanged = false;
    if (symbol < 1 || symbol > SymbolCount) {
        for (SymbolDrawing& d : Drawings) {
            d.ClearFigures();
            d.Changed = false;
        }
        return;
    }
    for (int c = 0; c < ScaleCount; ++c) {
        const SymbolStore& s = Stores[static_cast<std::size_t>(c)];
        // Each scale with elements overwrites the flag, so the last one decides; a symbol empty in
        // every scale keeps the previous setting.
        if (s.HasElements(symbol)) FrameFlag = s.Index[static_cast<std::size_t>(symbol - 1)].Flag != 0;
        std::optional<FigureOrder> order;
        // A fresh drawing also puts the insertion point back to (50, 50) and clears Changed.
        Drawings[static_cast<std::size_t>(c)] = ReadDrawing(s.ElementsOf(symbol), order);
        if (order) Order = *order;
    }
}

std::string SymbolEditor::StoreSymbol(int symbol) {
    if (symbol < 1 || symbol > SymbolCount) return {};
    std::array<std::vector<SymbolElement>, ScaleCount> elements;
    // Every changed scale is converted and counted before the second loop touches a store, so an
    // error leaves the stores as they were and the drawings still marked changed.
    for (int c = 0; c < ScaleCount; ++c) {
        const SymbolDrawing& d = Drawings[static_cast<std::size_t>(c)];
        if (!d.Changed) continue;
        const SymbolStore& s = Stores[static_cast<std::size_t>(c)];
        elements[static_cast<std::size_t>(c)] = DrawingElements(d, Order);
        const int total = s.Total() - static_cast<int>(s.ElementsOf(symbol).size()) +
                          static_cast<int>(elements[static_cast<std::size_t>(c)].size());
        if (total > MaxSymbolElements) {
            static const char* const scales[] = {"1:500", "1:1000", "1:2000", "1:5000"};
            return "Symbol nr " + std::to_string(symbol) + " nie został zapisany: biblioteka skali " + scales[c] +
                   " miałaby " + std::to_string(total) + " elementów, a może mieć najwyżej " +
                   std::to_string(MaxSymbolElements) + ".";
        }
    }
    const std::size_t k = static_cast<std::size_t>(symbol - 1);
    for (int c = 0; c < ScaleCount; ++c) {
        SymbolDrawing& d = Drawings[static_cast<std::size_t>(c)];
        SymbolStore& s = Stores[static_cast<std::size_t>(c)];
        if (!d.Changed) {
            // An unchanged drawing keeps its elements; only the flag may be new.
            if (FlagChanged && s.HasElements(symbol) && s.Index[k].Flag != (FrameFlag ? 1 : 0)) {
                s.Index[k].Flag = FrameFlag ? 1 : 0;
                StoresModified = true;
            }
            continue;
        }
        // Removal comes before the search for a place, because taking elements out can shift the
        // places of the others. An empty drawing ends here, with the symbol removed.
        s.Remove(symbol);
        const auto& el = elements[static_cast<std::size_t>(c)];
        if (!el.empty()) {
            const int h = s.InsertionPlace(symbol);
            s.Insert(symbol, h, el);
            s.Index[k].First = static_cast<std::int16_t>(h);
            s.Index[k].Last = static_cast<std::int16_t>(h + static_cast<int>(el.size()) - 1);
            s.Index[k].Flag = FrameFlag ? 1 : 0;
        }
        d.Changed = false;
        StoresModified = true;
    }
    FlagChanged = false;
    return {};
}

bool SymbolEditor::DrawingsChanged() const {
    if (FlagChanged) return true;
    for (const SymbolDrawing& d : Drawings)
        if (d.Changed) return true;
    return false;
}

void SymbolEditor::SetOrder(FigureOrder order) {
    if (order == Order) return;
    Order = order;
    // The order decides the sequence of stored elements, so drawings with figures must be written
    // again. Read-only ones are left out, as they may hold only part of their symbol.
    for (SymbolDrawing& d : Drawings)
        if (!d.ReadOnly && !d.Empty()) d.Changed = true;
}

void SymbolEditor::SetFrameFlag(bool flag) {
    if (flag == FrameFlag) return;
    FrameFlag = flag;
    // Kept apart from the drawings' Changed, so StoreSymbol can update the flag alone and leave
    // the elements as they are.
    FlagChanged = true;
}

bool SymbolEditor::HasElementsInAnyScale(int symbol) const {
    for (const SymbolStore& s : Stores)
        if (s.HasElements(symbol)) return true;
    return false;
}

int SymbolEditor::NextNumber(int shown, int step, bool existing) const {
    // Added in 64 bits, so a number near the limits of int cannot overflow before it is clamped.
    const long long plain = static_cast<long long>(shown) + step;
    if (!existing) return static_cast<int>(std::clamp<long long>(plain, std::numeric_limits<int>::min(),
                                                                 std::numeric_limits<int>::max()));
    // A number beyond the range enters at the end it comes from: from 1024 a step up gives 1,
    // while from 5000 a step down gives 1024.
    auto wrap = [step](long long n) -> int {
        if (n > SymbolCount) return step > 0 ? 1 : SymbolCount;
        if (n < 1) return step < 0 ? SymbolCount : 1;
        return static_cast<int>(n);
    };
    int n = wrap(plain);
    const int first = n;
    // Bounded by the number of symbols, so the search ends even when no symbol has elements; the
    // first candidate is returned then.
    for (int i = 0; i < SymbolCount; ++i) {
        if (HasElementsInAnyScale(n)) return n;
        n = wrap(static_cast<long long>(n) + step);
    }
    return first;
}

bool SymbolEditor::FilesChangedSinceLoad() const { return !(ReadLibraryFiles(folder_) == loaded_); }

void SymbolEditor::Save() {
    WriteSymbolStores(folder_, Stores);
    // Read back so that the editor's own write does not count as an outside change. StoresModified
    // is cleared last and stays set if one of the calls above throws.
    loaded_ = ReadLibraryFiles(folder_);
    StoresModified = false;
}

}  // namespace kavro::symbolarz
