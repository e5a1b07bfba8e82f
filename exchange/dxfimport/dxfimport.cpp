/*
 * Writes the entities of a parsed DXF drawing into the map tables of one Ttabele and counts what
 * was stored or left out. RunDxfImport checks the table, reads the file, has ReadDxf parse it,
 * lets the caller choose layers and calls ImportDxf, which runs one Importer. The Importer takes
 * the entities in drawing order; their handlers ask Layers for the target layer and store through
 * an ImportBatch or, after flushing it, through a direct edit. The handlers share the batch, the
 * totals and the number of the last stored point, so the order of entities matters.
 */
#include "exchange/dxfimport/dxfimport.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/edits/drawedits.h"
#include "core/edits/importedits.h"
#include "core/edits/layeredits.h"
#include "core/edits/maptexts.h"
#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "exchange/dxfimport/Tfrmmetdxf.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::dxf {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A coordinate is present only strictly between -Absent and Absent. The comparisons are negated so
// that a NaN, which fails both, counts as absent too.
bool absent(double v) { return !(v < Absent) || !(v > -Absent); }

std::string mapLayerName(const std::string& name) {
    return name == "0" ? std::string(kavro::layers::BaseLayerName) : name;
}

// The map layers of the drawing's layer names, found or made once each.
class Layers {
public:
    Layers(Ttabele& t, DxfImportTotals& totals) : t_(t), totals_(totals) {}

    // The Nr of the layer, made with `colour` when the map has none of the
    // name; 1 when it cannot be made.
    std::int32_t get(const std::string& dxfName, std::int32_t colour) {
        const std::string name = mapLayerName(dxfName);
        const std::string key = kavro::text::foldCase(name);
        if (auto it = nrs_.find(key); it != nrs_.end()) return it->second;
        std::int32_t nr = kavro::layers::FindLayerNr(t_, name);
        if (nr == 0) {
            // An empty name, or one that AddLayer refuses, falls back to layer 1. The fallback is
            // cached below like a real hit, so a failing name is tried once and is not counted as
            // added.
            if (name.empty() || !AddLayer(t_, name, colour, 257, nr)) nr = 1;
            else ++totals_.layersAdded;
        }
        nrs_[key] = nr;
        return nr;
    }
    char kind(std::int32_t nr) {
        if (auto it = kinds_.find(nr); it != kinds_.end()) return it->second;
        const char k = GetLayerKind(t_, nr);
        kinds_[nr] = k;
        return k;
    }

private:
    Ttabele& t_;
    DxfImportTotals& totals_;
    std::map<std::string, std::int32_t> nrs_;
    std::map<std::int32_t, char> kinds_;
};

class Importer {
public:
    Importer(Ttabele& t, const DxfLayerChoice& choice, const DxfImportOptions& options, Tfrmmetdxf* progress,
             DxfImportTotals& totals)
        : t_(t), choice_(choice), options_(options), progress_(progress), totals_(totals), layers_(t, totals) {}

    void run(const DxfDrawing& d) {
        // The whole drawing is one edit: an error keeps nothing of it.
        const DxfImportTotals before = totals_;
        for (const auto& [kind, count] : d.skippedKinds) totals_.skipped[kind] += count;
        totals_.cutPolylines += d.cutPolylines;
        try {
            batch_ = std::make_unique<kavro::edits::ImportBatch>(t_);
            // The layers the table declares and the user chose, as their
            // entries come: named in lower case, coloured as the drawing
            // colours them.
            for (const DxfLayer& l : d.layers) {
                const std::string name = kavro::text::toLower(l.name);
                // Declared layers come before the entities because accepted() asks with colour 0
                // and get() uses the colour only when it makes a layer. Without this pass the new
                // ones would lose the drawing's colour.
                if (DxfAcceptLayer(choice_, name)) layers_.get(name, DxfColourToRgb(l.colour));
            }
            for (const DxfEntity& e : d.entities) entity(e);
            batch_->Commit();
            batch_.reset();
        } catch (...) {
            batch_.reset();
            totals_ = before;
            throw;
        }
        t_.FlushTables();
    }

private:
    void skip(const std::string& why) { ++totals_.skipped[why]; }
    // Unless an exception ends it, an entity's handler reports exactly once: tick() for points,
    // texts and whatever is skipped, CountObject for objects, CountSymbol for symbols. A new early
    // return needs its own tick().
    void tick() {
        if (progress_) progress_->Tick();
    }
    void object() {
        ++totals_.objects;
        if (progress_) progress_->CountObject();
    }

    // The Nr of the layer when its entities are taken, else 0.
    std::int32_t accepted(const std::string& layer) {
        if (!DxfAcceptLayer(choice_, layer)) return 0;
        return layers_.get(layer, 0);
    }

    void entity(const DxfEntity& e) {
        switch (e.kind) {
            case DxfKind::Point: point(e); break;
            case DxfKind::Insert: insert(e); break;
            case DxfKind::Line: line(e); break;
            case DxfKind::Polyline: polyline(e); break;
            case DxfKind::Circle: circle(e); break;
            case DxfKind::Arc: arc(e); break;
            case DxfKind::Text: text(e); break;
        }
    }

    // x and y are in map axes here, swapped by the callers: a drawing point at 5500, 6000 arrives
    // as x 6000, y 5500. Code -1 means no code.
    std::int32_t appendPoint(double x, double y, double h, const std::string& snum, std::int32_t code,
                             std::int32_t layer, bool helper, double kat, bool codeToLayer) {
        kavro::edits::ImportedPoint p;
        p.Snum = snum;
        p.Helper = helper;
        p.Code = code;
        p.Layer = layer;
        p.X = x;
        p.Y = y;
        p.H = h;
        p.Angle = kat;
        p.CodeToLayer = codeToLayer;
        return batch_->StorePoint(p);
    }

    // POINT: a helper point on the layer keeping the number in Snum and the
    // code it names.
    void point(const DxfEntity& e) {
        const std::int32_t layer = accepted(e.layer);
        tick();
        if (layer == 0) return;
        if (absent(e.at.x) || absent(e.at.y)) return skip("POINT bez współrzędnych");
        const std::int32_t code = e.code.empty() ? -1 : t_.FindCodeId(e.code);
        appendPoint(e.at.y, e.at.x, absent(e.at.z) ? Absent : e.at.z, e.number, code, layer, true, 0, false);
        ++totals_.points;
        // Kept for the INSERT that may follow. insert() does not clear it, so several INSERTs in a
        // row carry the same number.
        lastNumber_ = e.number;
    }

    // INSERT of a code's block: a point of that code carrying the number of
    // the POINT before it, moved to the code's layer.
    void insert(const DxfEntity& e) {
        // The block's name alone decides. The INSERT's own layer is not checked against the user's
        // choice; the point is handed over with layer 1 and CodeToLayer set.
        const std::int32_t code = e.block.empty() ? -1 : t_.FindCodeId(e.block);
        if (code < 0) {
            tick();
            return skip("INSERT bloku, który nie jest kodem");
        }
        if (absent(e.at.x) || absent(e.at.y)) {
            tick();
            return skip("INSERT bez współrzędnych");
        }
        appendPoint(e.at.y, e.at.x, absent(e.at.z) ? Absent : e.at.z, lastNumber_, code, 1, false, e.angle1, true);
        ++totals_.symbols;
        if (progress_) progress_->CountSymbol();
    }

    kavro::edits::DrawingStyle style(std::int32_t layer) {
        kavro::edits::DrawingStyle s;
        s.LineType = 0;  // the layer's
        s.LayerKind = layers_.kind(layer);
        return s;
    }
    // Kinds 'd' and 'u' are the parcel and land-use layers named in the skip messages. There,
    // lines and closed polylines go through StorePolyline instead of the batch's chains, while
    // arcs and open polylines are refused.
    bool ringLayer(std::int32_t layer) {
        const char k = layers_.kind(layer);
        return k == 'd' || k == 'u';
    }

    void line(const DxfEntity& e) {
        const std::int32_t layer = accepted(e.layer);
        if (layer == 0) return tick();
        if (absent(e.at.x) || absent(e.at.y) || absent(e.to.x) || absent(e.to.y)) {
            tick();
            return skip("LINE bez współrzędnych");
        }
        if (!ringLayer(layer)) {
            const std::array<kavro::edits::ImportBatch::Spot, 2> spots{
                {{e.at.y, e.at.x, absent(e.at.z) ? Absent : e.at.z}, {e.to.y, e.to.x, absent(e.to.z) ? Absent : e.to.z}}};
            batch_->StoreDrawnChain('o', layer, spots);
            return object();
        }
        // StorePolyline works on the table directly, past the batch, so the batch is flushed first
        // to keep the drawing's order. polyline(), arc() and text() do the same before their
        // direct edits.
        batch_->Flush();
        std::array<kavro::edits::DrawnVertex, 2> v;
        v[0].X = e.at.y;
        v[0].Y = e.at.x;
        v[0].H = absent(e.at.z) ? Absent : e.at.z;
        v[1].X = e.to.y;
        v[1].Y = e.to.x;
        v[1].H = absent(e.to.z) ? Absent : e.to.z;
        kavro::edits::StorePolyline(t_, 'o', layer, v, style(layer));
        object();
    }

    void polyline(const DxfEntity& e) {
        const std::int32_t layer = accepted(e.layer);
        if (layer == 0) return tick();
        std::vector<kavro::edits::ImportBatch::Spot>& v = spots_;
        v.clear();
        for (const DxfVertex& p : e.vertices) {
            if (absent(p.x) || absent(p.y)) continue;
            v.push_back({p.y, p.x, Absent});
        }
        bool closed = e.closed;
        // A closed line back on its first vertex keeps that vertex once.
        if (closed && v.size() > 1 && v.front().X == v.back().X && v.front().Y == v.back().Y) v.pop_back();
        if (v.size() < 2) {
            tick();
            return skip("POLYLINE bez wierzchołków");
        }
        // Two points make no ring. A closed A, B, A shrinks to A, B above and is stored as an open
        // line, or refused on a parcel or land-use layer.
        if (closed && v.size() < 3) closed = false;
        if (ringLayer(layer)) {
            if (!closed) {
                tick();
                return skip("otwarta polilinia na warstwie działek lub użytków");
            }
            batch_->Flush();
            std::vector<kavro::edits::DrawnVertex> ring(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                ring[i].X = v[i].X;
                ring[i].Y = v[i].Y;
            }
            kavro::edits::StorePolyline(t_, 'z', layer, ring, style(layer));
            return object();
        }
        batch_->StoreDrawnChain(closed ? 'z' : 'o', layer, v);
        object();
    }

    void circle(const DxfEntity& e) {
        const std::int32_t layer = accepted(e.layer);
        if (layer == 0) return tick();
        if (absent(e.at.x) || absent(e.at.y) || absent(e.size) || !(e.size > 0)) {
            tick();
            return skip("CIRCLE bez środka lub promienia");
        }
        batch_->StoreDrawnCircle(layer, e.at.y, e.at.x, e.size);
        object();
    }

    void arc(const DxfEntity& e) {
        const std::int32_t layer = accepted(e.layer);
        if (layer == 0) return tick();
        if (ringLayer(layer)) {
            tick();
            return skip("łuk na warstwie działek lub użytków");
        }
        if (absent(e.at.x) || absent(e.at.y) || absent(e.size) || !(e.size > 0)) {
            tick();
            return skip("ARC bez środka lub promienia");
        }
        const double r = e.size, north = e.at.y, east = e.at.x;
        // Gives the point of the circle at a drawing angle, counted from east towards north: the
        // sine goes to X, the cosine to Y. A sign of -1 gives the point diametrically opposite.
        const auto at = [&](double degrees, double sign) {
            const double a = degrees * kPi / 180.0;
            kavro::edits::DrawnVertex v;
            v.X = north + sign * std::sin(a) * r;
            v.Y = east + sign * std::cos(a) * r;
            return v;
        };
        // The third vertex lies halfway along the arc and tells which of the two possible arcs is
        // meant. From 30 to 90 degrees it stands at 60. From 350 to 10 the arc passes through 0,
        // but the plain mean is 180, so the opposite point is taken.
        const double mean = (e.angle1 + e.angle2) / 2;
        std::array<kavro::edits::DrawnVertex, 3> v{at(e.angle1, 1), at(e.angle2, 1),
                                                   e.angle1 < e.angle2 ? at(mean, 1) : at(mean, -1)};
        batch_->Flush();
        kavro::edits::StoreArc(t_, layer, v, style(layer));
        object();
    }

    void text(const DxfEntity& e) {
        const std::int32_t layer = accepted(e.layer);
        tick();
        if (layer == 0) return;
        if (e.text.empty()) return skip(e.fromMText ? "MTEXT pusty" : "TEXT pusty");
        if (absent(e.at.x) || absent(e.at.y)) return skip(e.fromMText ? "MTEXT bez położenia" : "TEXT bez położenia");
        const double h = absent(e.size) || !(e.size > 0) ? 2.5 : e.size;
        // The anchor is the top of the text: a TEXT stands on its base line,
        // an MTEXT hangs from its attachment point.
        double lift = h;
        // Attachments 1 to 3 are the top row, 4 to 6 the middle, 7 to 9 the bottom, hence a lift
        // of nothing, half or the full height.
        if (e.fromMText) lift = e.attachment <= 3 ? 0 : e.attachment <= 6 ? h / 2 : h;
        const double a = e.angle1 * kPi / 180.0;
        // The lift is at right angles to the writing direction. At angle 0 it only adds to X,
        // northwards; at 90 degrees it only takes from Y, westwards.
        const double x = e.at.y + std::cos(a) * lift;
        const double y = e.at.x - std::sin(a) * lift;
        // Tenths of a degree, kept from 0 to 3599: -15.5 becomes -155 and then 3445. Rounding
        // comes before the remainder because 359.97 rounds up to 3600, which must become 0.
        long kat = std::lround(e.angle1 * 10);
        kat %= 3600;
        if (kat < 0) kat += 3600;
        const double scale = t_.MapScale > 0 ? t_.MapScale : 500;
        batch_->Flush();
        // The height is scaled from the ground to the map sheet: 2.5 at a MapScale of 500 is
        // passed as 5.
        kavro::edits::InsertText(t_, e.text, options_.textFont, x, y, h * 1000 / scale, static_cast<std::int32_t>(kat),
                                 layer, 0, 'd', false, "n");
        ++totals_.texts;
    }

    Ttabele& t_;
    const DxfLayerChoice& choice_;
    const DxfImportOptions& options_;
    Tfrmmetdxf* progress_;
    DxfImportTotals& totals_;
    Layers layers_;
    std::unique_ptr<kavro::edits::ImportBatch> batch_;
    std::string lastNumber_;
    std::vector<kavro::edits::ImportBatch::Spot> spots_;
};

bool containsNoCase(const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& s : list)
        if (kavro::text::equalsNoCase(s, name)) return true;
    return false;
}

}  // namespace

bool DxfAcceptLayer(const DxfLayerChoice& choice, const std::string& name) {
    // A name on both lists is taken. With a and b declared and only b selected, B is taken, a is
    // refused, and c, which is on neither list, is taken.
    if (containsNoCase(choice.selected, name)) return true;
    return !containsNoCase(choice.all, name);
}

std::vector<std::string> DxfTotalsLines(const DxfImportTotals& t) {
    std::vector<std::string> lines;
    lines.push_back("Ilość symboli : " + std::to_string(t.symbols));
    lines.push_back("Ilość obiektów : " + std::to_string(t.objects));
    lines.push_back("Ilość punktów : " + std::to_string(t.points));
    lines.push_back("Ilość napisów : " + std::to_string(t.texts));
    if (t.layersAdded > 0) lines.push_back("Nowe warstwy : " + std::to_string(t.layersAdded));
    if (t.cutPolylines > 0)
        lines.push_back("Polilinie obcięte do " + std::to_string(MaxPolylineVertices) +
                        " wierzchołków : " + std::to_string(t.cutPolylines));
    for (const auto& [kind, count] : t.skipped) lines.push_back("Pominięto " + kind + " : " + std::to_string(count));
    return lines;
}

void ImportDxf(Ttabele& table, const DxfDrawing& drawing, const DxfLayerChoice& choice,
               const DxfImportOptions& options, Tfrmmetdxf* progress, DxfImportTotals& totals) {
    Importer(table, choice, options, progress, totals).run(drawing);
}

std::vector<std::string> DxfChooserNames(const DxfDrawing& drawing) {
    std::vector<std::string> names;
    for (const DxfLayer& l : drawing.layers) {
        std::string n = kavro::text::toLower(l.name);
        // Names that differ only in case are offered once, which suits DxfAcceptLayer, as it
        // compares without case too.
        if (!containsNoCase(names, n)) names.push_back(std::move(n));
    }
    return names;
}

bool RunDxfImport(const std::string& path, Ttabele& table, const DxfLayerChooser& choose,
                  const DxfImportOptions& options) {
    if (!table.IsOpen() || !table.HasMapTables()) {
        kavro::ui::showError("Tabela " + table.TableName() + " nie ma mapy");
        return false;
    }
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            kavro::ui::showError("Nie można otworzyć pliku " + path);
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        // The file stream is tested, not s: an empty file only sets the fail bit of s and goes on
        // as a drawing with no entities.
        if (in.bad()) {
            kavro::ui::showError("Błąd odczytu pliku " + path);
            return false;
        }
        bytes = std::move(s).str();
    }
    if (bytes.rfind("AutoCAD Binary DXF", 0) == 0) {
        kavro::ui::showError("Plik " + path + " jest binarnym plikiem DXF: zapisz go jako DXF tekstowy (ASCII)");
        return false;
    }
    const DxfDrawing drawing = ReadDxf(bytes);
    // ReadDxf has copied what it keeps, so the file's text can be released before the chooser
    // waits for the user.
    bytes.clear();
    bytes.shrink_to_fit();
    DxfLayerChoice choice;
    choice.all = DxfChooserNames(drawing);
    std::optional<std::vector<std::string>> chosen = choose(choice.all);
    // No list means the chooser was cancelled. An empty list goes on: declared layers are left
    // out, but undeclared layers and INSERTs of codes are still imported.
    if (!chosen) return false;
    choice.selected = std::move(*chosen);
    DxfImportTotals totals;
    std::string error;
    {
        // The progress window lives only in this block, so it is destroyed before an error message
        // is shown below.
        Tfrmmetdxf progress;
        try {
            ImportDxf(table, drawing, choice, options, &progress, totals);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // A failed import stored nothing: no totals then.
        if (error.empty()) progress.ShowTotals(totals);
    }
    if (!error.empty()) kavro::ui::showError(error + ". Import przerwany, nic nie zapisano.");
    return true;
}

}  // namespace kavro::dxf
