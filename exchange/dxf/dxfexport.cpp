/*
 * Turns the selected layers of a map project into a DXF drawing in one forward pass and puts it in
 * place of the target once it is complete. ExportDxf owns the temporary file, the output stream
 * and the symbol libraries. Exporter reads the tables through its own read-only cursors and sends
 * each item to the DxfWrite functions. Layers are collected first, because the layer table, the
 * points, the objects and the texts all loop over that list. Blocks come before the entities that
 * insert them. One attribute record, a_, carries the current layer, colour and line type between
 * the steps.
 */
#include "exchange/dxf/dxfexport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "core/codes/codelookups.h"
#include "core/store/Ttabele.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/linestyles.h"
#include "map/symbols/symbollibrary.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::dxf {

using kavro::db::Table;
using kavro::db::Value;
using kavro::exchange::ExportDialogState;
using kavro::exchange::ExportLayerRow;

namespace {

// Indices run one below the style number, so style 27 finds the row with index 26. Four block
// names serve all the rows; rows of one name differ in whether the far end of a segment gets a
// symbol and in the insert scale. A new block name needs a symbol number here and is then defined
// by blocks() without further change.
constexpr LinearSymbol kLinearSymbols[] = {
    {26, 150, "PLT", false, 0},    {27, 150, "PLT", true, 0},    {28, 147, "PNN", false, 0},
    {29, 147, "PNN", true, 0},     {30, 148, "PSN", false, 0},   {31, 148, "PSN", true, 0},
    {32, 149, "PWN", false, 0},    {33, 149, "PWN", true, 0},    {45, 150, "PLT", false, 2000},
    {46, 150, "PLT", true, 2000},  {47, 147, "PNN", false, 2000}, {48, 147, "PNN", true, 2000},
    {49, 148, "PSN", false, 2000}, {50, 148, "PSN", true, 2000}, {51, 149, "PWN", false, 2000},
    {52, 149, "PWN", true, 2000},  {53, 150, "PLT", false, 5000}, {54, 150, "PLT", true, 5000},
    {55, 147, "PNN", false, 5000}, {56, 147, "PNN", true, 5000}, {57, 148, "PSN", false, 5000},
    {58, 148, "PSN", true, 5000},  {59, 149, "PWN", false, 5000}, {60, 149, "PWN", true, 5000},
};

// A selected grid row with its map layer.
struct LayerRow {
    // Points into the dialog state's Rows, so that vector must not change while the export runs.
    const ExportLayerRow* row;
    // The layer's Nr in the map tables; it is the key the points, objects and texts are ranged by.
    std::int64_t nr;
    std::uint16_t lineType;
    std::string kind;  // Typ_w
    std::string name;  // DXF layer
    std::string colour;
};

// Written as a negated comparison so that NaN counts as bad too, along with NoHeight and anything
// above it.
bool isBad(double v) { return !(v < NoHeight); }

// Used for one run: layers_, blocks_ and a_ fill up or change as the sections are written and are
// not reset at the start of run().
class Exporter {
public:
    // points_ and byId_ are two cursors on the same table: one walks a layer's range while the
    // other looks points up by id, and neither moves the other. Without map tables opis_ and owik_
    // stay closed, which leaves layers_ empty.
    Exporter(const ExportDialogState& s, Ttabele& t, DxfFile& f, const DxfExportEnvironment& env)
        : s_(s), o_(s.Options), t_(t), f_(f), env_(env) {
        // A missing or negative map scale falls back to 500, so scale_ is positive for the grid
        // step and the text sizes.
        scale_ = t.MapScale > 0 ? t.MapScale : 500;
        row_ = DxfScaleRow(scale_);
        points_ = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        byId_ = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        byId_.setIndex("id_p");
        if (t.HasMapTables()) {
            opis_ = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
            owik_ = t.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
        }
    }

    // The order follows the DXF file: header, tables, blocks, entities. collectLayers() must come
    // before tables(), which writes the list, and blocks() must come before the entities, whose
    // inserts name the blocks.
    void run() {
        // Map Y is east and map X is north, so the Y limits go out as DXF x and the X limits as
        // DXF y. The header function leaves its section open, hence the separate call that ends
        // it.
        DxfWriteHeader(f_, o_.MinY, o_.MaxY, o_.MinX, o_.MaxX);
        DxfEndSection(f_);
        collectLayers();
        tables();
        blocks();
        DxfBeginEntities(f_);
        if (o_.SquareGrid) squareGrid();
        points();
        if (t_.HasMapTables()) {
            objects();
            texts();
            fronts();
        }
        DxfEndSection(f_);
        DxfWriteEof(f_);
    }

private:
    // A library handed in for the current scale row takes precedence over the program's own, which
    // must be loaded by then.
    const SymbolLibrary& library() const {
        if (env_.Libraries[static_cast<std::size_t>(row_)]) return *env_.Libraries[static_cast<std::size_t>(row_)];
        return SymbolLibraryOf(row_);
    }
    void pump() {
        if (env_.Pump) env_.Pump();
    }

    // Layer number 1 always becomes DXF layer "0", whatever its target name; tables() relies on
    // this when it skips that number.
    std::string layerName(const ExportLayerRow& r, std::int64_t nr) const {
        if (nr == 1) return "0";
        return DxfLayerName(r.Target, o_.NoPolishLetters);
    }

    // The low byte of the code is the style, counted from 1, so code 3 picks the third name of
    // DxfLineTypes. With bit 0x80 set the style is first resolved for the current scale row. Style
    // 0, a number past the list and an empty name all give CONTINUOUS.
    std::string lineTypeName(std::uint16_t code) const {
        if (o_.AllLinesContinuous) return "CONTINUOUS";
        int style = code & 0xFF;
        if (style & 0x80) style = ResolveLineType(code, row_).Style;
        const int index = style - 1;
        if (index < 0 || index >= static_cast<int>(s_.DxfLineTypes.size())) return "CONTINUOUS";
        const std::string& name = s_.DxfLineTypes[static_cast<std::size_t>(index)];
        return name.empty() ? "CONTINUOUS" : name;
    }
    // Decodes the style as lineTypeName() does, but returns the bare index for
    // DxfFindLinearSymbol(). Style 0 gives -1, which matches no row there.
    int lineStyleIndex(std::uint16_t code) const {
        int style = code & 0xFF;
        if (style & 0x80) style = ResolveLineType(code, row_).Style;
        return style - 1;
    }

    // Builds layers_ in the order of the dialog rows. Rows that are not selected, the points row
    // and rows whose name is not found in the layer table are left out.
    void collectLayers() {
        if (!opis_.isOpen()) return;
        opis_.setIndex("");
        opis_.first();
        // The first record supplies the line type of layer "0", which is written even when that
        // layer is not selected.
        if (opis_.hasCurrent() && !opis_.eof()) firstLayerLineType_ = lineTypeName(static_cast<std::uint16_t>(opis_["Typ_lini"].asInteger()));
        opis_.setIndex("nazwai");
        for (const ExportLayerRow& r : s_.Rows) {
            if (!r.Selected || r.IsPointsRow) continue;
            if (!opis_.findKey({Value(r.Name)})) continue;
            LayerRow l;
            l.row = &r;
            l.nr = opis_["Nr"].asInteger();
            l.lineType = static_cast<std::uint16_t>(opis_["Typ_lini"].asInteger());
            // The field may be absent from a project's table; the kind is then empty and objects()
            // writes no free segments for the layer.
            l.kind = opis_.hasField("Typ_w") ? opis_["Typ_w"].asString() : std::string();
            l.name = layerName(r, l.nr);
            l.colour = std::to_string(r.Colour);
            layers_.push_back(std::move(l));
        }
    }

    // Sets layer and colour but leaves a_.lineType alone; code that draws lines with a type of its
    // own sets that separately.
    void use(const LayerRow& l) {
        a_.layer = l.name;
        a_.colour = l.colour;
    }

    // The line types are copied in ahead of the layer table, whose entries refer to them by name.
    // Layer "0" goes first because its call also writes the table's header pairs.
    void tables() {
        DxfBeginTables(f_);
        if (!o_.LineTypeFile.empty()) DxfCopyLineTypeFile(f_, o_.LineTypeFile);
        DxfBeginTable(f_);
        DxfWriteLayer(f_, "0", "1", true, firstLayerLineType_);
        std::set<std::string> written{"0"};
        for (const LayerRow& l : layers_) {
            // Number 1 is layer "0", which already has its entry.
            if (l.nr == 1) continue;
            const std::string lineType = lineTypeName(l.lineType);
            a_.lineType = lineType;
            // One entry per name: rows that share a DXF layer name share its entry.
            if (!written.insert(kavro::text::foldCase(l.name)).second) continue;
            DxfWriteLayer(f_, l.name, l.colour, false, lineType);
        }
        DxfEndTable(f_);
        DxfEndSection(f_);
    }

    // Records the name and tells whether it was there before. The key is the name as
    // DxfWriteBlock() puts it out, with case folded, so names that differ only in case count as
    // one block.
    bool blockWritten(const std::string& name) {
        return !blocks_.insert(kavro::text::foldCase(ToFileNameChars(name))).second;
    }

    // Follows a point code to its layer number in owik_, to that layer's name in opis_ and on to
    // the exported row of that name. When a step finds nothing, a_ keeps the values it had.
    void codeLayerAttributes(std::int64_t code) {
        if (!owik_.isOpen() || !opis_.isOpen()) return;
        owik_.setIndex("");
        if (!owik_.findKey({Value(code)})) return;
        const std::int64_t layer = owik_["Id_w"].asInteger();
        opis_.setIndex("");
        if (!opis_.findKey({Value(layer)})) return;
        const std::string name = opis_["Nazwa"].asString();
        for (const LayerRow& l : layers_)
            if (l.row->Name == name) use(l);
    }

    // True when the code has a symbol in range that has elements in the current library. blocks()
    // and points() share this test, so a point gets a symbol insert under the same condition that
    // made its block.
    bool symbolOf(std::int64_t code, int& symbol) const {
        symbol = SymbolOfCode(t_.Options.Codes, static_cast<std::int32_t>(code));
        return symbol >= 1 && symbol <= SymbolCount && !library().IsEmpty(symbol);
    }

    // Defines one block for each code text in use that has a symbol, then the optional point
    // block, then the blocks of the line symbols.
    void blocks() {
        DxfBeginBlocks(f_);
        a_.layer = "0";
        a_.colour = "1";
        kavro::db::Query q(t_.ProjectFolder());
        q.exec("SELECT DISTINCT Kod FROM " + kavro::db::quoteTableName(kavro::fs::fileName(t_.PointTablePath())) +
               " ORDER BY Kod;");
        std::vector<std::int64_t> codes;
        // Points without a code give a null row, which names no block.
        while (q.next())
            if (!q.isNull(0)) codes.push_back(q.asInteger(0));
        q.close();
        for (std::int64_t code : codes) {
            const std::string text = t_.GetCodeText(static_cast<std::int32_t>(code));
            int symbol = 0;
            // Two codes can share a text, or have texts that differ only in case; the first one
            // defines the block and the later ones are skipped.
            if (text.empty() || !symbolOf(code, symbol) || blocks_.count(kavro::text::foldCase(ToFileNameChars(text))))
                continue;
            codeLayerAttributes(code);
            DxfWriteBlock(f_, text, a_);
            DxfWriteSymbol(f_, a_, symbol, library());
            DxfEndBlock(f_);
            blockWritten(text);
        }
        // The block holds a single point at the origin without a height; each insert in points()
        // brings the position and the height.
        if (o_.PointsAsHeightBlocks) {
            DxfWriteBlock(f_, "pikieta", a_);
            DxfWritePoint(f_, "", "", 0, 0, 0, a_, false);
            DxfEndBlock(f_);
            blockWritten("pikieta");
        }
        // The table has six rows for each block name, so the first defines the block and the other
        // five are skipped. A code text with the same name, written above, also takes precedence.
        for (const LinearSymbol& ls : kLinearSymbols) {
            if (blocks_.count(kavro::text::foldCase(ToFileNameChars(ls.Block)))) continue;
            DxfWriteBlock(f_, ls.Block, a_);
            DxfWriteSymbol(f_, a_, ls.Symbol, library());
            DxfEndBlock(f_);
            blockWritten(ls.Block);
        }
        DxfEndSection(f_);
    }

    // Draws a cross at each grid node, spaced a tenth of the scale number with arms a hundredth of
    // it long. At scale 500 that is a cross every 50 units, 5 units across, reaching 2.5 to each
    // side.
    void squareGrid() {
        const double step = 0.1 * scale_, arm = 0.01 * scale_;
        // A step that is not positive would keep the loops below from ending.
        if (!(step > 0)) return;
        a_ = {"0", "2", "CONTINUOUS"};
        // Starts at the multiple of the step nearest to the limit, so the first row can lie up to
        // half a step outside. With step 50, a minimum of 1020 starts at 1000 and a minimum of
        // 1030 at 1050.
        for (double x = std::round(o_.MinX / step) * step; x <= o_.MaxX; x += step) {
            for (double y = std::round(o_.MinY / step) * step; y <= o_.MaxY; y += step) {
                DxfWritePolyline(f_, a_, false, false);
                DxfWriteVertex(f_, a_, false, y - arm / 2, x, NoHeight);
                DxfWriteVertex(f_, a_, false, y + arm / 2, x, NoHeight);
                DxfWriteSeqend(f_, a_);
                DxfWritePolyline(f_, a_, false, false);
                DxfWriteVertex(f_, a_, false, y, x - arm / 2, NoHeight);
                DxfWriteVertex(f_, a_, false, y, x + arm / 2, NoHeight);
                DxfWriteSeqend(f_, a_);
            }
        }
    }

    // X, Y, H of a point (each 1e20 when the point is missing).
    VertexEntry lookupPoint(std::int64_t idP) {
        // PointId stays -1 unless the point is found, which lets callers tell a missing point from
        // a found one.
        VertexEntry v{-1, NoHeight, NoHeight, NoHeight};
        if (idP <= 0 || !byId_.findKey({Value(idP)})) return v;
        v.PointId = static_cast<std::int32_t>(idP);
        v.X = byId_["x"].asFloat();
        v.Y = byId_["y"].asFloat();
        v.Z = byId_["h"].isNull() ? NoHeight : byId_["h"].asFloat();
        return v;
    }
    double heightOf(std::int32_t idP) { return idP > 0 ? lookupPoint(idP).Z : NoHeight; }

    // Walks the points layer by layer through an index range whose two ends are the same layer
    // number.
    void points() {
        points_.setIndex("war");
        for (const LayerRow& l : layers_) {
            points_.setRange({Value(l.nr)}, {Value(l.nr)});
            for (points_.first(); points_.hasCurrent() && !points_.eof(); points_.next()) {
                const double x = points_["x"].asFloat(), y = points_["y"].asFloat();
                // A point is passed as a rectangle of no size, so it goes through the same range
                // test as objects and texts.
                if (!s_.InExportRange(o_.WhollyInside, x, y, x, y)) continue;
                use(l);
                const double h = points_["h"].isNull() ? NoHeight : points_["h"].asFloat();
                const double kat = points_["kat"].isNull() ? 0 : points_["kat"].asFloat();
                const std::int64_t code = points_["Kod"].isNull() ? -1 : points_["Kod"].asInteger();
                // Without usable coordinates nothing is written for the point, though pump() still
                // runs for it.
                const bool placed = !isBad(x) && !isBad(y);
                if (placed) {
                    const std::string text = t_.GetCodeText(static_cast<std::int32_t>(code));
                    // The code goes out as its text, which the import looks up
                    // (the id is the project's own): empty for none.
                    if (o_.PointsAsHeightBlocks)
                        DxfWriteInsert(f_, "pikieta", a_, y, x, kat, scale_, h, true);
                    else
                        DxfWritePoint(f_, points_["Numer"].asString(), text, y, x, h, a_, o_.PointsWithNumbers);
                    int symbol = 0;
                    // The symbol is inserted in addition to the point itself, under the code text
                    // that blocks() used as the block name. Without Blocks3D the height is
                    // withheld, which also drops the height attribute.
                    if (!text.empty() && symbolOf(code, symbol))
                        DxfWriteInsert(f_, text, a_, y, x, kat, scale_, o_.Blocks3D ? h : NoHeight,
                                       o_.PointsAsHeightBlocks);
                }
                pump();
            }
            points_.cancelRange();
        }
    }

    // Writes the vertices from `from` up to but not including `to`, so 0 and 2 give one segment;
    // `to` must not exceed VertexCount. Heights come from the buffer's Z or from a lookup of each
    // vertex's point by id, where an id of 0 or less means no height.
    void polylineOfBuffer(int from, int to, bool closed, bool useBufferHeights) {
        DxfWritePolyline(f_, a_, closed, true);
        for (int i = from; i < to; ++i) {
            const VertexEntry& v = t_.Vertices[static_cast<std::size_t>(i)];
            const double h = useBufferHeights ? v.Z : heightOf(v.PointId);
            DxfWriteVertex(f_, a_, true, v.Y, v.X, h);
        }
        DxfWriteSeqend(f_, a_);
    }

    // Fills the table's shared vertex buffer, overwriting the previous object. A database error
    // counts as an object that cannot be loaded, so the export goes on with the next one.
    bool load(std::int64_t idO, std::int64_t id, char typ) {
        try {
            return t_.LoadObject(static_cast<std::int32_t>(idO), static_cast<std::int32_t>(id), typ);
        } catch (const kavro::db::DbError&) {
            // Emptied so that vertices left from an earlier object or a partial load are not
            // drawn.
            t_.VertexCount = 0;
            return false;
        }
    }

    // Puts a block at the start of each segment of the loaded object and, unless the row is
    // StartOnly, a second one at its end turned to face back. The line itself is not drawn.
    void linearSymbols(const LinearSymbol& ls) {
        const double insertScale = ls.InsertScale != 0 ? ls.InsertScale : scale_;
        for (int k = 0; k + 1 < t_.VertexCount; ++k) {
            const VertexEntry& p = t_.Vertices[static_cast<std::size_t>(k)];
            const VertexEntry& q = t_.Vertices[static_cast<std::size_t>(k + 1)];
            // The angle is counted from east towards north in whole degrees. The arctangent covers
            // half a circle, so the sign of the east difference decides which end takes the half
            // turn. From (0, 0) to 10 east and 10 north it gives 45, with a = 45 and b = -135,
            // brought to 225. To 10 west and 10 north it gives -45, with a = -225, brought to 135,
            // and b = 315.
            double a = p.Y == q.Y ? 90 : std::round(std::atan((q.X - p.X) / (q.Y - p.Y)) * 180 / M_PI);
            double b = a;
            if (p.Y - q.Y > 0) a -= 180;
            else b -= 180;
            while (a < 0) a += 360;
            while (b < 0) b += 360;
            const double h = o_.Blocks3D ? heightOf(p.PointId) : NoHeight;
            DxfWriteInsert(f_, ls.Block, a_, p.Y, p.X, a, insertScale, h, o_.PointsAsHeightBlocks);
            if (!ls.StartOnly) DxfWriteInsert(f_, ls.Block, a_, q.Y, q.X, b, insertScale, h, o_.PointsAsHeightBlocks);
        }
    }

    // Takes each layer in turn: free segments first, for the kinds that have them, then the
    // layer's objects.
    void objects() {
        Table o = t_.O.openAnother(kavro::db::OpenMode::ReadOnly);
        o.setIndex("war");
        for (const LayerRow& l : layers_) {
            const char kind = l.kind.empty() ? ' ' : l.kind[0];
            // Free segments belong to no object record, so they take the layer's own line type and
            // do not pass through the filters in object().
            if (kind == 'd' || kind == 'u') {
                use(l);
                a_.lineType = lineTypeName(l.lineType);
                try {
                    t_.LoadFreeSegments(kind);
                } catch (const kavro::db::DbError&) {
                    t_.VertexCount = 0;
                }
                // Vertices come in pairs, one segment to a pair; an odd vertex at the end is left
                // out.
                for (int i = 0; i + 1 < t_.VertexCount; i += 2) polylineOfBuffer(i, i + 2, false, false);
            }
            o.setRange({Value(), Value(l.nr)}, {Value(), Value(l.nr)});
            for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
                object(o, l);
                pump();
            }
            o.cancelRange();
        }
    }

    // Applies the mark and range filters, sets the attributes and then draws by the object's type
    // letter. Each type reads the vertex buffer in its own way, so a new type needs its own case.
    void object(Table& o, const LayerRow& l) {
        // In marked-only mode a table without the mark field exports no objects.
        if (o_.MarkedOnly && !(o.hasField("ozn") && o["ozn"].asBool())) return;
        const double minX = o["Min_x"].asFloat(), minY = o["Min_y"].asFloat(), maxX = o["Max_x"].asFloat(),
                     maxY = o["Max_y"].asFloat();
        if (!s_.InExportRange(o_.WhollyInside, minX, minY, maxX, maxY)) return;
        use(l);
        const std::uint16_t own = static_cast<std::uint16_t>(o["Typ_l"].isNull() ? 0 : o["Typ_l"].asInteger());
        // The object's own line type counts when its low byte is not zero. A value of 0x0100 has a
        // zero low byte and so falls back to the layer's.
        const std::uint16_t code = (own & 0xFF) != 0 ? own : l.lineType;
        a_.lineType = lineTypeName(code);
        const std::string typText = o["Typ"].asString();
        const char typ = typText.empty() ? ' ' : typText[0];
        const std::int64_t idO = o["Id_o"].asInteger(), id = o["Id"].asInteger();
        switch (typ) {
            case 'w':
                if (!load(idO, id, typ)) return;
                for (int i = 0; i + 1 < t_.VertexCount; i += 2) polylineOfBuffer(i, i + 2, false, false);
                break;
            case 'l':
                // Draws the first two vertices and ignores any after them.
                if (load(idO, id, typ) && t_.VertexCount > 1) polylineOfBuffer(0, 2, false, false);
                break;
            case 'a':
                if (load(idO, id, typ) && t_.VertexCount >= 3) {
                    const auto& v = t_.Vertices;
                    // The buffer holds start, end and middle in that order, as DxfWriteArcObject()
                    // expects.
                    DxfWriteArcObject(f_, a_, v[0].X, v[0].Y, v[1].X, v[1].Y, v[2].X, v[2].Y);
                }
                break;
            case 'b':
            case 'h':
                if (!load(idO, id, typ)) return;
                // Expansion replaces the loaded vertices and can change their number, so
                // VertexCount is read after it; the heights are then taken from the buffer.
                t_.ExpandVertices3D();
                if (t_.VertexCount > 1) polylineOfBuffer(0, t_.VertexCount, false, true);
                break;
            case 'e': {
                // The radius is half the X extent: 100 to 120 gives 10. The centre is the point
                // whose id is the object's Id, or the middle of the bounding box when that point
                // is missing or has no usable coordinates.
                const double r = std::abs(maxX - minX) / 2;
                double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
                const VertexEntry c = lookupPoint(id);
                if (c.PointId > 0 && !isBad(c.X) && !isBad(c.Y)) cx = c.X, cy = c.Y;
                DxfWriteCircle(f_, a_, cy, cx, r);
                break;
            }
            case 'd':
            case 'u':
            case 'z':
            case 'o': {
                if (!load(idO, id, typ) || t_.VertexCount <= 1) return;
                // A style from the linear symbol table replaces the polyline by its blocks.
                // Otherwise the outline is closed for all of these types except 'o'.
                if (const LinearSymbol* ls = DxfFindLinearSymbol(lineStyleIndex(code))) linearSymbols(*ls);
                else polylineOfBuffer(0, t_.VertexCount, typ != 'o', false);
                break;
            }
            case 's':
            case 'S':
                // Starts at vertex 1; vertex 0 is not part of the drawn line.
                if (load(idO, id, typ) && t_.VertexCount > 1) polylineOfBuffer(1, t_.VertexCount, false, false);
                break;
            default: break;
        }
    }

    // Splits each text at its line breaks and writes one TEXT entity for each line, stepping down
    // from the stored position at right angles to the writing direction.
    void texts() {
        Table n = t_.N.openAnother(kavro::db::OpenMode::ReadOnly);
        n.setIndex("war");
        for (const LayerRow& l : layers_) {
            n.setRange({Value(), Value(l.nr)}, {Value(), Value(l.nr)});
            for (n.first(); n.hasCurrent() && !n.eof(); n.next()) {
                if (!s_.InExportRange(o_.WhollyInside, n["Min_x"].asFloat(), n["Min_y"].asFloat(),
                                      n["Max_x"].asFloat(), n["Max_y"].asFloat()))
                    continue;
                use(l);
                std::string font = n["Font"].asString();
                bool slanted = false;
                // A last character from this set marks the text as slanted.
                if (!font.empty() && std::string_view("aAcCkKmM").find(font.back()) != std::string_view::npos) {
                    slanted = true;
                    font.pop_back();
                }
                const double x = n["X"].asFloat(), y = n["Y"].asFloat();
                const double w = n["W"].asFloat(), d = n["D"].asFloat(), kat = n["Kat"].asFloat();
                if (!isBad(x) && !isBad(y)) {
                    std::stringstream lines(n["Napis"].asString());
                    std::string line;
                    for (int i = 0; std::getline(lines, line); ++i) {
                        if (!line.empty() && line.back() == '\r') line.pop_back();
                        const double dist = w * (1 + 1.5 * i), a = kat * M_PI / 1800;
                        DxfWriteText(f_, a_, line, y + std::sin(a) * dist * scale_ / 1000,
                                     x - std::cos(a) * dist * scale_ / 1000, w * scale_ / 1000, d * scale_ / 1000, kat,
                                     slanted);
                    }
                }
                pump();
            }
            n.cancelRange();
        }
    }

    // Needs a selected layer of type "d", whose layer and colour the segments take; with several,
    // the last one found counts. opis_ must be open, which run() ensures by calling this only when
    // there are map tables.
    void fronts() {
        bool any = false;
        opis_.setIndex("");
        for (opis_.first(); opis_.hasCurrent() && !opis_.eof(); opis_.next()) {
            if (!opis_.hasField("Typ_w") || opis_["Typ_w"].asString() != "d") continue;
            const std::int64_t nr = opis_["Nr"].asInteger();
            for (const LayerRow& l : layers_)
                if (l.nr == nr) {
                    use(l);
                    any = true;
                }
        }
        if (!any || !o_.Fronts) return;
        Table cz = t_.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        Table dp = t_.DP.openAnother(kavro::db::OpenMode::ReadOnly);
        cz.setIndex("");
        dp.setIndex("i");
        for (cz.first(); cz.hasCurrent() && !cz.eof(); cz.next()) {
            // A segment whose Id is found in the other table is not exported.
            if (dp.findKey({Value(cz["Id"].asInteger())})) continue;
            const double x1 = cz["x1"].asFloat(), y1 = cz["y1"].asFloat(), x2 = cz["x2"].asFloat(),
                         y2 = cz["y2"].asFloat();
            if (!s_.InExportRange(o_.WhollyInside, x1, y1, x2, y2)) continue;
            DxfWritePolyline(f_, a_, false, true);
            DxfWriteVertex(f_, a_, true, y1, x1, NoHeight);
            DxfWriteVertex(f_, a_, true, y2, x2, NoHeight);
            DxfWriteSeqend(f_, a_);
        }
    }

    // These references are borrowed from ExportDxf() and must outlive the exporter.
    const ExportDialogState& s_;
    const kavro::exchange::ExportOptions& o_;
    Ttabele& t_;
    DxfFile& f_;
    const DxfExportEnvironment& env_;
    double scale_ = 500;
    int row_ = 0;
    Table points_, byId_, opis_, owik_;
    std::vector<LayerRow> layers_;
    // Stays CONTINUOUS when the project has no map tables or no layer record.
    std::string firstLayerLineType_ = "CONTINUOUS";
    // Keys of the blocks defined so far, kept so that no name is defined twice.
    std::set<std::string> blocks_;
    // The attributes the next entity is written with. Steps change it in place, so a value set for
    // one item remains until another step replaces it.
    atrybuty a_{"0", "1", "CONTINUOUS"};
};

// Loads the drawing libraries for a run that uses the program's.
class LibraryUse {
public:
    // Tying the libraries to an object's lifetime releases them on an exception as well.
    explicit LibraryUse(bool needed) : needed_(needed) {
        if (needed_) LoadDrawingLibraries();
    }
    ~LibraryUse() {
        if (needed_) FreeDrawingLibraries();
    }
    // A copy would free the libraries a second time.
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;

private:
    bool needed_;
};

}  // namespace

// The limits themselves belong to the lower row: 700 gives 0, 1500 gives 1 and 3000 gives 2.
int DxfScaleRow(double s) { return s > 3000 ? 3 : s > 1500 ? 2 : s > 700 ? 1 : 0; }

// "A/B" becomes "A_B". Working byte by byte leaves UTF-8 letters whole, since their bytes are all
// 0x80 or above and match neither test.
std::string DxfLayerName(const std::string& name, bool noPolishLetters) {
    std::string out = noPolishLetters ? ToFileNameChars(name) : name;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || std::string_view("<>/\\\":;?*=|`").find(c) != std::string_view::npos) c = '_';
    }
    if (out.empty()) out = "_";
    return out;
}

// The arguments change places because DxfAngleDegrees() takes the east part first. A vector due
// north, dX = 1 and dY = 0, gives 90.
double DxfArcAngle(double dX, double dY) { return DxfAngleDegrees(dY, dX); }

const LinearSymbol* DxfFindLinearSymbol(int index) {
    for (const LinearSymbol& ls : kLinearSymbols)
        if (ls.LineStyleIndex == index) return &ls;
    return nullptr;
}

// Finds the centre of the circle through the three vertices, with cn its north and ce its east
// coordinate. The sign of d tells which way the vertices turn.
void DxfWriteArcObject(DxfFile& f, const atrybuty& a, double x0, double y0, double x1, double y1, double x2,
                       double y2) {
    const double d = 2 * (y0 * (x1 - x2) + y1 * (x2 - x0) + y2 * (x0 - x1));
    // With a zero determinant there is no circle and the centre formulas below would divide by
    // zero.
    if (std::abs(d) < 1e-20) {
        DxfWritePolyline(f, a, false, true);
        DxfWriteVertex(f, a, true, y0, x0, NoHeight);
        DxfWriteVertex(f, a, true, y1, x1, NoHeight);
        DxfWriteSeqend(f, a);
        return;
    }
    const double s0 = x0 * x0 + y0 * y0, s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2;
    const double ce = (s0 * (x1 - x2) + s1 * (x2 - x0) + s2 * (x0 - x1)) / d;
    const double cn = (s0 * (y2 - y1) + s1 * (y0 - y2) + s2 * (y1 - y0)) / d;
    const double r = std::hypot(x2 - cn, y2 - ce);
    const double a0 = DxfArcAngle(x0 - cn, y0 - ce), a1 = DxfArcAngle(x1 - cn, y1 - ce);
    // A DXF arc runs counterclockwise from its first angle, so the ends are swapped when needed to
    // pass through the middle vertex. Start 1 east, end 1 west and middle 1 north of the centre
    // give d = -4 and an arc from 0 to 180, which crosses 90. With the middle to the south d is 4
    // and the arc runs from 180 to 0.
    if (d < 0) DxfWriteArc(f, a, ce, cn, r, a0, a1);
    else DxfWriteArc(f, a, ce, cn, r, a1, a0);
}

void DxfCopyLineTypePairs(DxfFile& f, std::string_view bytes) {
    // Blank lines at the end are no pairs. The lines are read in place, two
    // at a time: nothing of the file is kept beyond the pair being written.
    std::size_t end = bytes.size();
    // Steps back one line at a time. For "0\nENDTAB\n\n" the two empty pieces at the end are cut
    // and the scan stops at ENDTAB.
    while (end > 0) {
        const std::size_t start = bytes.rfind('\n', end - 1);
        const std::size_t from = start == std::string_view::npos ? 0 : start + 1;
        std::string_view line = bytes.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") != std::string_view::npos) break;
        end = start == std::string_view::npos ? 0 : start;
    }
    bytes = bytes.substr(0, end);
    std::size_t at = 0;
    // Hands out the next line without its ending, for both LF and CRLF files, and returns false at
    // the end of the data.
    auto next = [&](std::string_view& line) {
        if (at >= bytes.size()) return false;
        std::size_t stop = bytes.find('\n', at);
        if (stop == std::string_view::npos) stop = bytes.size();
        line = bytes.substr(at, stop - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = stop + 1;
        return true;
    };
    std::string_view code, value;
    // A code line with no value line after it ends the loop and is not written.
    while (next(code) && next(value)) {
        while (!code.empty() && (code.front() == ' ' || code.front() == '\t')) code.remove_prefix(1);
        while (!code.empty() && (code.back() == ' ' || code.back() == '\t')) code.remove_suffix(1);
        // from_chars does not skip leading blanks, which is why the padding around the code is
        // removed first. The whole line must be a number: "0x" or an empty line ends the copy, and
        // pairs already written stay.
        int group = -1;
        const auto [p, ec] = std::from_chars(code.data(), code.data() + code.size(), group);
        // Group codes run from 0 to 1071.
        if (ec != std::errc() || p != code.data() + code.size() || group < 0 || group > 1071) break;
        // UTF-8 goes as it stands; only a legacy value is converted (copied).
        if (kavro::text::isValidUtf8(value))
            f.Pair(group, value);
        else
            f.Pair(group, kavro::text::toUtf8(value, kavro::text::CodePage::Cp1250));
    }
}

void DxfCopyLineTypeFile(DxfFile& f, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The temporary string lives until the call returns, so the view into it stays valid
    // throughout.
    DxfCopyLineTypePairs(f, bytes.str());
}

// The target is not touched until the final rename, so a failure before it leaves an existing
// drawing intact.
bool ExportDxf(const ExportDialogState& state, Ttabele& table, const DxfExportEnvironment& env) {
    const std::string& target = state.OutputFile;
    // The temporary name sits in the target's own directory, because a rename replaces a file in
    // one step only within one file system.
    std::string temp = target + ".XXXXXX";
    // mkstemp fills in the X characters in place and creates the file readable by its owner alone,
    // so the permissions are widened below before the stream reopens it by name.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        kavro::ui::showError("Blad pliku");
        return false;
    }
    // The permissions a file made by the stream would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    bool ok = false;
    try {
        // One missing row is enough to load the program's libraries, since the row to be used
        // depends on the map scale.
        const bool ownLibraries = !env.Libraries[0] || !env.Libraries[1] || !env.Libraries[2] || !env.Libraries[3];
        LibraryUse libraries(ownLibraries);
        // Declared before the stream, so it is destroyed after it and the stream can still flush
        // into the file.
        std::vector<char> buffer(1 << 20);
        std::ofstream out;
        // Set before the file is opened, because a file buffer may ignore one that is set later.
        out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.open(temp, std::ios::binary | std::ios::trunc);
        DxfFile f(out, table.Options.XYDecimals, table.Options.HDecimals, state.Options.Objects3D);
        if (out) {
            Exporter(state, table, f, env).run();
            // Flushing before the check brings out write errors, such as a full disk, that
            // buffered output would hide; closing is checked as well.
            out.flush();
            ok = static_cast<bool>(out);
            out.close();
            ok = ok && !out.fail();
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
    // One exit for failures in opening, exporting, writing and renaming: the temporary file is
    // removed and the message shown.
    if (!ok) {
        std::remove(temp.c_str());
        kavro::ui::showError("Blad pliku");
        return false;
    }
    return true;
}

}  // namespace kavro::dxf
