// The whole-map drawing pass: which rows of the map tables are drawn, in
// which order, and with what each primitive is called.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/spatialindex.h"
#include "core/store/tablefiles.h"
#include "map/render/trysuj.h"
#include "map/render/pixelround.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

using kavro::db::Field;
using kavro::db::Table;
using kavro::db::Value;
using kavro::gdi::Point;
using kavro::gdi::Rect;
using kavro::store::IntegerOr;
using kavro::store::MapIndexEntry;
using kavro::store::MapIndexKind;

namespace {

constexpr int kBufferSize = Ttabele::MaxVertices;  // 5117
constexpr int kChainLimit = 5115;
// Chain starts at most this many rows ahead of the row just read are reached
// by reading on rather than by a search.
constexpr std::int64_t kReadOnGap = 512;
constexpr double kNone = 1e20;

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

struct LayerRow {
    std::int32_t Nr = 0;
    std::int32_t Kolej = 0;
    bool Visible = false;
    bool LeftOutOfPrint = false;
    std::int32_t Colour = 0;
    std::int32_t LineType = 0;
    std::int32_t Pattern = 0;
    char Kind = 0;  // first letter of Typ_w, lower case; 0 when none
};

// Layers in drawing order: ascending Kolej, equal ones by Nr (the order of the
// Kolej index); the passes walk it from the end.
std::vector<LayerRow> readLayers(const Table& shared) {
    Table t = shared.openAnother();
    t.setIndex("");
    const int nr = t.fieldIndex("Nr"), kolej = t.fieldIndex("Kolej"), visible = t.fieldIndex("Widoczna"),
              print = t.fieldIndex("print"), colour = t.fieldIndex("Kolor"), lineType = t.fieldIndex("Typ_lini"),
              pattern = t.fieldIndex("wzor"), kind = t.fieldIndex("Typ_w");
    std::vector<LayerRow> out;
    for (t.first(); !t.eof(); t.next()) {
        LayerRow l;
        l.Nr = IntegerOr(t, nr);
        l.Kolej = IntegerOr(t, kolej);
        l.Visible = visible >= 0 && t.field(visible).asBool();
        l.LeftOutOfPrint = print >= 0 && t.field(print).asBool();
        l.Colour = IntegerOr(t, colour);
        l.LineType = IntegerOr(t, lineType);
        l.Pattern = IntegerOr(t, pattern) & 0xFF;
        if (kind >= 0) {
            const std::string k = t.field(kind).asString();
            l.Kind = k.empty() ? 0 : lower(k[0]);
        }
        out.push_back(l);
    }
    std::stable_sort(out.begin(), out.end(), [](const LayerRow& a, const LayerRow& b) {
        return a.Kolej != b.Kolej ? a.Kolej < b.Kolej : a.Nr < b.Nr;
    });
    return out;
}

// The order of the box indexes: (Max_x, Max_y, Min_x, Min_y), then the row.
bool boxOrder(const MapIndexEntry* a, const MapIndexEntry* b) {
    if (a->MaxX != b->MaxX) return a->MaxX < b->MaxX;
    if (a->MaxY != b->MaxY) return a->MaxY < b->MaxY;
    if (a->MinX != b->MinX) return a->MinX < b->MinX;
    if (a->MinY != b->MinY) return a->MinY < b->MinY;
    return a->RowId < b->RowId;
}

// The order of the point index: (x, y), then the row.
bool pointOrder(const MapIndexEntry* a, const MapIndexEntry* b) {
    if (a->MinX != b->MinX) return a->MinX < b->MinX;
    if (a->MinY != b->MinY) return a->MinY < b->MinY;
    return a->RowId < b->RowId;
}

}  // namespace

// ==================================================================== lists kept between drawings

// The rows of an index that meet the view, grouped and sorted as the passes
// take them, kept from one drawing to the next while the index (the same
// object: the store hands out a new one whenever the rows change) and the
// box searched stay the same. Each holds its index, so the entries it points
// to live as long as it does.
template <class K>
struct KeptLists {
    std::shared_ptr<const kavro::store::MapIndex> index;
    double box[5] = {};
    std::unordered_map<K, std::vector<const MapIndexEntry*>> lists;

    // Whether the lists are those of `i` searched with the box; if not,
    // they are emptied and keyed so.
    bool current(const std::shared_ptr<const kavro::store::MapIndex>& i, double x0, double y0, double x1, double y1,
                 double margin) {
        const double b[5] = {x0, y0, x1, y1, margin};
        if (index && index == i && std::equal(b, b + 5, box)) return true;
        index = i;
        std::copy(b, b + 5, box);
        lists.clear();
        return false;
    }
};

struct Trysuj::DrawnLists {
    KeptLists<std::int64_t> objects;  // by layer and lower-case letter
    KeptLists<std::int32_t> texts, points;
    KeptLists<char> segments;
    // The vertex rows of the objects' chains were read into this cache, at
    // this version of it, for these layers drawn: nothing to read again.
    std::weak_ptr<kavro::store::VertexRowCache> rowCache;
    std::uint64_t rowVersion = 0;
    std::vector<std::pair<std::int32_t, bool>> chainLayers;
    // Per list of closed or open objects, what the pass draws of each
    // element, in the list's order: the fields it takes from the entry and
    // its vertices as read from the chain, those of all elements one after
    // another. Built once while the row cache stays as it is, so that a
    // drawing walks two arrays instead of the entries and the cache.
    struct Element {
        std::int32_t Colour = -1;
        std::int32_t LineType = 0;
        std::int32_t Pattern = 0;
        std::int32_t PatternColour = -1;
        bool HasPatternColour = false;
        std::uint32_t First = 0;  // in vertices
        std::int32_t Count = -1;  // -1: nothing to draw
    };
    struct Chains {
        std::uint64_t version = 0, objects = 0;
        std::vector<Element> elements;
        std::vector<MapPoint> vertices;
    };
    std::weak_ptr<kavro::store::VertexRowCache> chainsCache;
    std::unordered_map<std::int64_t, Chains> chains;
    std::uint64_t objectLists = 0;  // counts the searches of the objects' index (their arrays are kept for reuse)
    // The lists of points again, with what a dot or symbol takes from each
    // entry side by side.
    struct PointItem {
        double X = 0, Y = 0, Angle = 0;
        std::int32_t Code = -1, Colour = -1;
        bool Helper = false;
        const MapIndexEntry* Entry = nullptr;
    };
    std::unordered_map<std::int32_t, std::vector<PointItem>> pointItems;
};

void Trysuj::DrawnListsDeleter::operator()(DrawnLists* l) const { delete l; }

// ==================================================================== the running drawing

struct Trysuj::MapPass {
    MapPass(Trysuj& renderer, DrawnLists& kept) : r(renderer), lists(kept) {}

    Trysuj& r;
    DrawnLists& lists;
    Rect rect;
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    std::vector<MapPoint> vertices = std::vector<MapPoint>(kBufferSize);
    std::vector<Point> pixels = std::vector<Point>(kBufferSize);
    bool maskRequest = false;
    std::vector<LayerRow> layers;

    // Shared boundaries of parcels and land use.
    std::int32_t boundaryKolej = -1;
    Colour boundaryColour = 0;
    std::int32_t boundaryLineType = 1;
    bool taken = false;

    // The layer being drawn.
    std::int32_t layerNr = 0;
    Colour layerColour = 0;
    std::int32_t layerLineType = 0;
    std::int32_t layerPattern = 0;
    char layerKind = 0;

    // Cursors of the drawing's own, so that the table's keep their index,
    // range and current row.
    kavro::db::Table L, DP, CZ, N;
    int lNext = -1, lX = -1, lY = -1;

    // The rows whose box meets the view, per layer (objects per layer and
    // letter), sorted when first asked for (in lists).
    bool textsRead = false, pointsRead = false, segmentsRead = false;

    static std::int64_t key(std::int32_t layer, char letter) {
        return (static_cast<std::int64_t>(layer) << 8) | static_cast<unsigned char>(letter);
    }

    bool progress() {
        if (r.OnProgress) r.OnProgress(r.OnProgressObject, r, 0);
        return r.Cancelled;
    }

    void setUp(Ttabele& table);
    const std::vector<const MapIndexEntry*>& elements(char letter);
    // Of an entry or of an element of the kept chains.
    template <class E>
    Colour elementColour(const E& e) const {
        const Colour c = r.DrawColour(e.Colour);
        return c < 0 ? layerColour : c;
    }
    template <class E>
    std::uint16_t elementLineType(const E& e) const {
        return static_cast<std::uint16_t>((e.LineType & 0xFF) == 0 ? layerLineType : e.LineType);
    }
    bool used(const LayerRow& l) const { return l.Visible && !(r.Printing && l.LeftOutOfPrint); }

    // Vertex rows, in Id order from a chain's first row: served from the
    // rows earlier drawings read while l has not changed, else read from l
    // and kept for the next drawing.
    std::shared_ptr<kavro::store::VertexRowCache> rowCache;
    const std::vector<kavro::store::VertexRow>* cached = nullptr;
    std::vector<kavro::store::VertexRow> reading;
    std::int64_t chainFirst = 0;
    std::size_t position = 0;
    kavro::store::VertexRow row;

    kavro::store::VertexRow tableRow() {
        return {L.rowId(), L.field(lX).asFloat(), L.field(lY).asFloat(), L.field(lNext).asInteger()};
    }
    void keepRows() {
        if (rowCache && !reading.empty()) rowCache->Keep(chainFirst, std::move(reading));
        reading.clear();
    }
    bool seek(std::int32_t id) {
        keepRows();
        chainFirst = id;
        position = 0;
        cached = rowCache ? rowCache->Find(id) : nullptr;
        if (cached && !cached->empty()) {
            row = (*cached)[0];
            return true;
        }
        cached = nullptr;
        if (!L.findRowId(id)) return false;
        row = tableRow();
        reading.push_back(row);
        return true;
    }
    bool forward() {
        if (cached) {
            if (position + 1 < cached->size()) {
                row = (*cached)[++position];
                return true;
            }
            // Beyond the rows kept: on in the table after the last of them.
            reading = *cached;
            cached = nullptr;
            if (!L.findRowId(row.RowId)) return false;
        }
        L.next();
        if (L.eof()) return false;
        row = tableRow();
        reading.push_back(row);
        ++position;
        return true;
    }
    // The entries of the next elements, their slots in the row cache and
    // their rows, brought toward the processor's cache while this one is
    // read: the lists are in box order, the entries and rows in no order
    // of it.
    void ahead(const std::vector<const MapIndexEntry*>& list, std::size_t i) const {
        if (i + 6 < list.size()) __builtin_prefetch(list[i + 6]);
        if (!rowCache) return;
        if (i + 4 < list.size()) rowCache->Prefetch(list[i + 4]->Id, false);
        if (i + 2 < list.size()) rowCache->Prefetch(list[i + 2]->Id, true);
    }
    MapPoint here() const { return {row.X, row.Y}; }
    std::int64_t nextOf() const { return row.Next; }
    int readChain(std::int32_t id, bool* closed);
    int readOpenChain(std::int32_t id);
    void readMissingChains();
    const DrawnLists::Chains* chainsOf(const std::vector<const MapIndexEntry*>& list, char letter);
    // As ScreenX and ScreenY, without a call for each coordinate.
    void toPixels(int count) { toPixels(vertices.data(), count); }
    void toPixels(const MapPoint* from, int count) {
        const double ox = r.OriginX, oy = r.OriginY, cx = r.cx_, cy = r.cy_, rx = r.rx_, ry = r.ry_;
        for (int i = 0; i < count; ++i) {
            const MapPoint& v = from[i];
            const double dx = v.X - ox, dy = v.Y - oy;
            pixels[static_cast<std::size_t>(i)] = {kavro::render::RoundPixel(dx * cx + dy * cy),
                                                   kavro::render::RoundPixel(dx * rx + dy * ry)};
        }
    }
    std::span<const Point> pixelSpan(int count) const { return {pixels.data(), static_cast<std::size_t>(count)}; }

    void areasAndLines();
    void ordinaryKinds(const LayerRow& layer);
    void closed();
    void open();
    static DrawnLists::Element elementOf(const MapIndexEntry& e);
    void drawClosed(const MapPoint* chain, int n, const DrawnLists::Element& e);
    void drawOpen(const MapPoint* chain, int n, const DrawnLists::Element& e);
    void curves(char letter);
    void singleLines();
    void segmentSets();
    void circles();
    void arcs();
    void parcels(const LayerRow& layer);
    int boundaryPolygon(std::int32_t id);
    void segmentsOfKind(char kind, Colour colour, std::int32_t lineType);

    void pointsAndTexts();
    void pointsOf(std::int32_t layer);
    void textsOf(std::int32_t layer);
    void uprightSymbols();

    void masks();
};

void Trysuj::MapPass::setUp(Ttabele& table) {
    L = table.L.openAnother();
    L.setIndex("");
    rowCache = kavro::store::GetVertexRowCache(table);
    lNext = L.fieldIndex("Next");
    lX = L.fieldIndex("x");
    lY = L.fieldIndex("y");
    layers = readLayers(table.Opis);
    // The boundary layer: the parcel layer, or without one the land-use
    // layer; the lowest Nr of several.
    for (char kind : {'u', 'd'}) {
        const LayerRow* found = nullptr;
        for (const LayerRow& l : layers)
            if (l.Kind == kind && (!found || l.Nr < found->Nr)) found = &l;
        if (found) boundaryKolej = found->Kolej;
    }
    const auto objects = kavro::store::GetMapIndex(table, MapIndexKind::Objects);
    if (!lists.objects.current(objects, Xmin, Ymin, Xmax, Ymax, 0)) {
        std::vector<const MapIndexEntry*> found;
        objects->Search(Xmin, Ymin, Xmax, Ymax, found);
        for (const MapIndexEntry* e : found)
            if (e->MaxX < kNone && e->MaxY < kNone) lists.objects.lists[key(e->Layer, lower(e->Letter))].push_back(e);
        for (auto& [k, list] : lists.objects.lists) std::sort(list.begin(), list.end(), boxOrder);
        lists.rowCache.reset();
        ++lists.objectLists;
    }
    readMissingChains();
}

// The vertex rows of the chains this drawing will read and l's rows kept so
// far lack, read in one walk through l in Id order: each chain as a drawing
// reads it (on from its first row until a row leads to 0 or back to the
// first), where they lie close together one read of many rows instead of a
// search and reads per chain. The drawing then takes them from the rows kept.
void Trysuj::MapPass::readMissingChains() {
    if (!rowCache) return;
    std::vector<std::pair<std::int32_t, bool>> layersRead;
    for (const LayerRow& l : layers) layersRead.emplace_back(l.Nr, used(l) && l.Kind != 'd' && l.Kind != 'u');
    // The same chains as for the drawing before, and the rows it left kept.
    if (lists.rowCache.lock() == rowCache && lists.rowVersion == rowCache->Version() && lists.chainLayers == layersRead)
        return;
    lists.rowCache.reset();
    std::unordered_map<std::int32_t, bool> drawn(layersRead.begin(), layersRead.end());  // layer -> its chains are read
    lists.chainLayers = std::move(layersRead);
    std::vector<std::int64_t> starts;
    for (const auto& [k, list] : lists.objects.lists) {
        const char letter = static_cast<char>(k & 0xFF);
        if (letter == 'l' || letter == 'e') continue;  // no vertex rows
        auto layer = drawn.find(static_cast<std::int32_t>(k >> 8));
        if (layer == drawn.end() || !layer->second) continue;
        for (const MapIndexEntry* e : list)
            if (!rowCache->Find(e->Id)) starts.push_back(e->Id);
    }
    if (starts.empty()) return;
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    bool placed = false;  // L is on the last row read
    for (const std::int64_t first : starts) {
        if (rowCache->Find(first)) continue;
        bool found = false;
        if (placed && L.rowId() < first && first - L.rowId() <= kReadOnGap) {
            while (!L.eof() && L.rowId() < first) L.next();
            found = !L.eof() && L.rowId() == first;
        }
        if (!found && !L.findRowId(first)) {
            placed = false;
            continue;
        }
        std::vector<kavro::store::VertexRow> rows{tableRow()};
        while (static_cast<int>(rows.size()) < kChainLimit && rows.back().Next != 0 && rows.back().Next != first) {
            L.next();
            if (L.eof()) break;
            rows.push_back(tableRow());
        }
        placed = !L.eof();
        rowCache->Keep(first, std::move(rows));
    }
}

const std::vector<const MapIndexEntry*>& Trysuj::MapPass::elements(char letter) {
    static const std::vector<const MapIndexEntry*> none;
    auto it = lists.objects.lists.find(key(layerNr, letter));
    return it == lists.objects.lists.end() ? none : it->second;
}

// The chain from the row `id` into `vertices`, at most 5115; -1 when its
// first row is missing. `closed`: the last row read leads back to the first.
int Trysuj::MapPass::readChain(std::int32_t id, bool* closed) {
    if (!seek(id)) return -1;
    int n = 0;
    vertices[static_cast<std::size_t>(n++)] = here();
    std::int64_t next = nextOf();
    while (next != 0 && next != id && n < kChainLimit && forward()) {
        vertices[static_cast<std::size_t>(n++)] = here();
        next = nextOf();
    }
    if (closed) *closed = next == id;
    return n;
}

// ---------------------------------------------------------------- pass 1

void Trysuj::MapPass::areasAndLines() {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const LayerRow& layer = *it;
        if (r.Cancelled || progress()) return;
        layerKind = layer.Kind;
        if (used(layer)) {
            layerNr = layer.Nr;
            layerPattern = layer.Pattern;
            layerColour = r.DrawColour(layer.Colour);
            layerLineType = layer.LineType;
            if (layerKind == 'd' || layerKind == 'u') parcels(layer);
            else ordinaryKinds(layer);
        }
        if (layer.Kolej == boundaryKolej && taken && !r.Cancelled) {
            if (!CZ.isOpen()) CZ = r.Table->CZ.openAnother();
            segmentsOfKind('w', boundaryColour, boundaryLineType);
        }
    }
}

void Trysuj::MapPass::ordinaryKinds(const LayerRow&) {
    if (!r.Cancelled) closed();
    if (!r.Cancelled) open();
    if (!r.Cancelled) curves('h');
    if (!r.Cancelled) curves('b');
    if (!r.Cancelled) singleLines();
    if (!r.Cancelled) segmentSets();
    if (!r.Cancelled) circles();
    if (!r.Cancelled) arcs();
}

Trysuj::DrawnLists::Element Trysuj::MapPass::elementOf(const MapIndexEntry& e) {
    DrawnLists::Element el;
    el.Colour = e.Colour;
    el.LineType = e.LineType;
    el.Pattern = e.Pattern;
    el.PatternColour = e.PatternColour;
    el.HasPatternColour = e.HasPatternColour;
    return el;
}

// The chains of a list of closed ('z') or open ('o') objects as the pass
// draws them, read once while the row cache stays as it is; null without a
// cache.
const Trysuj::DrawnLists::Chains* Trysuj::MapPass::chainsOf(const std::vector<const MapIndexEntry*>& list,
                                                            char letter) {
    if (!rowCache) return nullptr;
    if (lists.chainsCache.lock() != rowCache) {
        lists.chains.clear();
        lists.chainsCache = rowCache;
    }
    DrawnLists::Chains& c = lists.chains[key(layerNr, letter)];
    if (c.objects == lists.objectLists && c.elements.size() == list.size() && c.version == rowCache->Version())
        return &c;
    c.elements.clear();
    c.vertices.clear();
    c.elements.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MapIndexEntry* e = list[i];
        ahead(list, i);
        DrawnLists::Element el = elementOf(*e);
        const int n = letter == 'z' ? readChain(e->Id, nullptr) : readOpenChain(e->Id);
        if (n >= 0) {
            el.First = static_cast<std::uint32_t>(c.vertices.size());
            el.Count = n;
            c.vertices.insert(c.vertices.end(), vertices.begin(), vertices.begin() + n);
        }
        c.elements.push_back(el);
    }
    keepRows();
    c.version = rowCache->Version();
    c.objects = lists.objectLists;
    return &c;
}

void Trysuj::MapPass::closed() {
    const std::vector<const MapIndexEntry*>& list = elements('z');
    if (const DrawnLists::Chains* c = chainsOf(list, 'z')) {
        for (const DrawnLists::Element& el : c->elements) {
            if (progress()) return;
            if (el.Count >= 0) drawClosed(c->vertices.data() + el.First, el.Count, el);
        }
        return;
    }
    for (const MapIndexEntry* e : list) {
        if (progress()) return;
        const int n = readChain(e->Id, nullptr);
        if (n >= 0) drawClosed(vertices.data(), n, elementOf(*e));
    }
}

// The fill and outline of a closed element of `n` vertices.
void Trysuj::MapPass::drawClosed(const MapPoint* chain, int n, const DrawnLists::Element& e) {
    const Colour colour = elementColour(e);
    const std::uint16_t lineType = elementLineType(e);
    toPixels(chain, n);
    ElementFill fill;
    fill.Pattern = e.Pattern;
    fill.PatternColour = e.PatternColour;
    fill.HasPatternColour = e.HasPatternColour;
    fill.LineType = e.LineType;
    fill.LayerPattern = layerPattern;
    fill.LayerColour = layerColour;
    fill.BuildingLayer = layerKind == 'b';
    if (r.FillClosedElement(pixelSpan(n), fill)) maskRequest = true;
    r.DashPhase = 0;
    if (r.drawSolidChain(colour, lineType, pixelSpan(n), true, rect)) return;
    if (chain != vertices.data()) std::copy(chain, chain + n, vertices.begin());
    r.JointMode = true;
    vertices[static_cast<std::size_t>(n)] = vertices[0];
    for (int i = 0; i < n; ++i) {
        const MapPoint& prev = vertices[static_cast<std::size_t>(i == 0 ? n - 1 : i - 1)];
        const MapPoint& next = vertices[static_cast<std::size_t>(i == n - 1 ? 1 % n : i + 2)];
        r.PrevVertexX = prev.X, r.PrevVertexY = prev.Y;
        r.NextVertexX = next.X, r.NextVertexY = next.Y;
        const MapPoint& a = vertices[static_cast<std::size_t>(i)];
        const MapPoint& b = vertices[static_cast<std::size_t>(i + 1)];
        r.DrawSegment(colour, lineType, a.X, a.Y, b.X, b.Y, rect);
    }
    r.JointMode = false;
    r.PrevVertexX = r.PrevVertexY = r.NextVertexX = r.NextVertexY = 1e20;
}

// An open chain into `vertices`: its vertex count, at least 2, or -1 when
// there is nothing to draw (no first row, a single row). A chain whose last
// row leads back to its first ends there with the closing segment (it never
// runs on into the rows of the next object).
int Trysuj::MapPass::readOpenChain(std::int32_t id) {
    if (!seek(id)) return -1;
    vertices[0] = here();
    std::int64_t next = nextOf();
    if (next == 0 || next == id) return -1;
    if (!forward()) return -1;
    vertices[1] = here();
    next = nextOf();
    int n = 2;
    while (next != 0 && n < kChainLimit) {
        if (next == id) {
            vertices[static_cast<std::size_t>(n++)] = vertices[0];
            break;
        }
        if (!forward()) break;
        vertices[static_cast<std::size_t>(n++)] = here();
        next = nextOf();
    }
    return n;
}

void Trysuj::MapPass::open() {
    const std::vector<const MapIndexEntry*>& list = elements('o');
    if (const DrawnLists::Chains* c = chainsOf(list, 'o')) {
        for (const DrawnLists::Element& el : c->elements) {
            if (progress()) break;
            r.DashPhase = 0;
            if (el.Count >= 0) drawOpen(c->vertices.data() + el.First, el.Count, el);
        }
    } else {
        for (const MapIndexEntry* e : list) {
            if (progress()) break;
            r.DashPhase = 0;
            const int n = readOpenChain(e->Id);
            if (n >= 0) drawOpen(vertices.data(), n, elementOf(*e));
        }
    }
    r.JointMode = false;
    r.PrevVertexX = r.PrevVertexY = r.NextVertexX = r.NextVertexY = 1e20;
}

void Trysuj::MapPass::drawOpen(const MapPoint* chain, int n, const DrawnLists::Element& e) {
    const Colour colour = elementColour(e);
    const std::uint16_t lineType = elementLineType(e);
    toPixels(chain, n);
    if (r.drawSolidChain(colour, lineType, pixelSpan(n), false, rect)) return;
    if (chain != vertices.data()) std::copy(chain, chain + n, vertices.begin());
    // Segment by segment, each knowing the vertices before and after it.
    r.JointMode = true;
    for (int k = 0; k + 1 < n; ++k) {
        const MapPoint& a = vertices[static_cast<std::size_t>(k)];
        const MapPoint& b = vertices[static_cast<std::size_t>(k + 1)];
        if (k > 0) r.PrevVertexX = vertices[static_cast<std::size_t>(k - 1)].X, r.PrevVertexY = vertices[static_cast<std::size_t>(k - 1)].Y;
        else r.PrevVertexX = r.PrevVertexY = 1e20;
        if (k + 2 < n) r.NextVertexX = vertices[static_cast<std::size_t>(k + 2)].X, r.NextVertexY = vertices[static_cast<std::size_t>(k + 2)].Y;
        else r.NextVertexX = r.NextVertexY = 1e20;
        r.DrawSegment(colour, lineType, a.X, a.Y, b.X, b.Y, rect);
    }
    r.JointMode = false;
    r.PrevVertexX = r.PrevVertexY = r.NextVertexX = r.NextVertexY = 1e20;
}

void Trysuj::MapPass::curves(char letter) {
    for (const MapIndexEntry* e : elements(letter)) {
        if (progress()) return;
        bool isClosed = false;
        const int n = readChain(e->Id, &isClosed);
        if (n < 0) continue;
        toPixels(n);
        r.DrawCurve(std::span<const Point>(pixels.data(), kBufferSize - 1), n, isClosed, elementLineType(*e),
                    elementColour(*e));
    }
}

void Trysuj::MapPass::singleLines() {
    for (const MapIndexEntry* e : elements('l')) {
        if (progress()) return;
        if (e->Id != 0)
            r.DrawSegment(elementColour(*e), elementLineType(*e), e->MaxX, e->MaxY, e->MinX, e->MinY, rect);
        else
            r.DrawSegment(elementColour(*e), elementLineType(*e), e->MaxX, e->MinY, e->MinX, e->MaxY, rect);
    }
}

void Trysuj::MapPass::segmentSets() {
    for (const MapIndexEntry* e : elements('w')) {
        if (progress()) return;
        if (!seek(e->Id)) continue;
        while (true) {
            r.DashPhase = 0;
            const MapPoint p = here();
            if (nextOf() == 0 || !forward()) break;
            const MapPoint q = here();
            r.DrawSegment(elementColour(*e), elementLineType(*e), p.X, p.Y, q.X, q.Y, rect);
            if (nextOf() == 0 || !forward()) break;
        }
    }
}

void Trysuj::MapPass::circles() {
    for (const MapIndexEntry* e : elements('e')) {
        if (progress()) return;
        r.DrawEllipse(elementColour(*e), elementLineType(*e), rect, e->MinX, e->MinY, e->MaxX, e->MaxY);
    }
}

void Trysuj::MapPass::arcs() {
    for (const MapIndexEntry* e : elements('a')) {
        if (progress()) return;
        if (!seek(e->Id)) continue;
        const MapPoint a = here();
        if (!forward()) continue;
        const MapPoint b = here();
        if (!forward()) continue;
        const MapPoint c = here();
        r.DrawArc(elementColour(*e), elementLineType(*e), rect, a.X, a.Y, b.X, b.Y, c.X, c.Y);
    }
}

void Trysuj::MapPass::parcels(const LayerRow& layer) {
    if (!DP.isOpen()) DP = r.Table->DP.openAnother();
    if (!CZ.isOpen()) CZ = r.Table->CZ.openAnother();
    DP.setIndex("");
    CZ.setIndex("");
    for (const MapIndexEntry* e : elements(layer.Kind)) {
        if (e->Pattern < 1 || e->Pattern > 8) continue;
        if (progress()) return;
        const int n = boundaryPolygon(e->Id);
        toPixels(n);
        r.FillAreaElement(pixelSpan(n), e->Pattern, e->HasPatternColour ? e->PatternColour : layerColour);
    }
    if (layer.Kind == 'd' || !taken) {
        boundaryColour = layerColour;
        boundaryLineType = layerLineType;
        taken = true;
    }
    segmentsOfKind(layer.Kind, layerColour, layerLineType);
}

// The ring of a parcel or land-use element from its dp chain: each segment's
// end that differs from the end reached so far.
int Trysuj::MapPass::boundaryPolygon(std::int32_t id) {
    const int dpNext = DP.fieldIndex("Next"), dpSegment = DP.fieldIndex("Id_cz");
    const int p1 = CZ.fieldIndex("Id_p1"), p2 = CZ.fieldIndex("Id_p2"), x1 = CZ.fieldIndex("x1"),
              y1 = CZ.fieldIndex("y1"), x2 = CZ.fieldIndex("x2"), y2 = CZ.fieldIndex("y2");
    if (!DP.findRowId(id) || !CZ.findRowId(DP.field(dpSegment).asInteger())) return 0;
    auto at = [&](int x, int y) { return MapPoint{CZ.field(x).asFloat(), CZ.field(y).asFloat()}; };
    vertices[0] = at(x1, y1);
    std::int64_t current = CZ.field(p1).asInteger();
    vertices[1] = at(x2, y2);
    const std::int64_t secondEnd = CZ.field(p2).asInteger();
    int n = 1;
    while (DP.field(dpNext).asInteger() != 0 && n < kChainLimit) {
        DP.next();
        if (DP.eof() || !CZ.findRowId(DP.field(dpSegment).asInteger())) break;
        const std::int64_t a = CZ.field(p1).asInteger(), b = CZ.field(p2).asInteger();
        if (n == 1 && (a == secondEnd || b == secondEnd)) {
            vertices[0] = vertices[1];
            current = secondEnd;
        }
        if (a != current) {
            vertices[static_cast<std::size_t>(n)] = at(x1, y1);
            current = a;
        } else {
            vertices[static_cast<std::size_t>(n)] = at(x2, y2);
            current = b;
        }
        ++n;
    }
    return n;
}

// The live segments of the kind, in the order of their Ids. Those whose ends
// lie beyond the view (with a margin of pixels for the rounding of its
// bounds) are left out: the segment drawing would clip them away whole.
void Trysuj::MapPass::segmentsOfKind(char kind, Colour colour, std::int32_t lineType) {
    auto& segmentLists = lists.segments.lists;
    if (!segmentsRead) {
        segmentsRead = true;
        const auto segments = kavro::store::GetMapIndex(*r.Table, MapIndexKind::Segments);
        const double m = 2 * (std::fabs(r.MetresPerPixelX) + std::fabs(r.MetresPerPixelY));
        if (!lists.segments.current(segments, Xmin, Ymin, Xmax, Ymax, m)) {
            std::vector<const MapIndexEntry*> found;
            segments->Search(Xmin - m, Ymin - m, Xmax + m, Ymax + m, found);
            for (const MapIndexEntry* e : found) segmentLists[lower(e->Letter)].push_back(e);
            for (auto& [k, list] : segmentLists)
                std::sort(list.begin(), list.end(),
                          [](const MapIndexEntry* a, const MapIndexEntry* b) { return a->RowId < b->RowId; });
        }
    }
    auto it = segmentLists.find(kind);
    if (it == segmentLists.end()) return;
    const int x1 = CZ.fieldIndex("x1"), y1 = CZ.fieldIndex("y1"), x2 = CZ.fieldIndex("x2"), y2 = CZ.fieldIndex("y2");
    r.DashPhase = -1;
    for (const MapIndexEntry* e : it->second) {
        if (progress()) break;
        if (!CZ.findRowId(e->RowId)) continue;
        r.DrawSegment(colour, static_cast<std::uint16_t>(lineType), CZ.field(x1).asFloat(), CZ.field(y1).asFloat(),
                      CZ.field(x2).asFloat(), CZ.field(y2).asFloat(), rect);
    }
}

// ---------------------------------------------------------------- pass 2

void Trysuj::MapPass::pointsAndTexts() {
    boundaryColour = 0;
    boundaryLineType = 1;
    taken = false;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const LayerRow& layer = *it;
        if (r.Cancelled || progress()) return;
        layerKind = layer.Kind;
        if (!used(layer)) continue;
        layerNr = layer.Nr;
        layerColour = layer.Colour;
        if (r.Monochrome || layerColour == 0 || layerColour == 0xFFFFFF) layerColour = r.DrawColour(0);
        layerLineType = layer.LineType;
        if (r.LabelsOn) r.SetUpLabelFont();
        pointsOf(layer.Nr);
        if (progress()) return;
        textsOf(layer.Nr);
        if (r.Cancelled) return;
        uprightSymbols();
    }
}

void Trysuj::MapPass::pointsOf(std::int32_t layer) {
    Ttabele& table = *r.Table;
    auto& pointLists = lists.points.lists;
    if (!pointsRead) {
        pointsRead = true;
        const auto points = kavro::store::GetMapIndex(table, MapIndexKind::Points);
        // The symbol drawing rejects points whose pixel lies outside; a
        // margin of pixels in Y keeps every point that may round into view.
        const double m = 2 * (std::fabs(r.MetresPerPixelX) + std::fabs(r.MetresPerPixelY));
        if (!lists.points.current(points, Xmin, Ymin, Xmax, Ymax, m)) {
            std::vector<const MapIndexEntry*> found;
            points->Search(Xmin, Ymin - m, Xmax, Ymax + m, found);
            for (const MapIndexEntry* e : found) {
                if (e->MinX == Xmin && e->MinY < Ymin) continue;
                if (e->MinX == Xmax && e->MinY > Ymax) continue;
                pointLists[e->Layer].push_back(e);
            }
            lists.pointItems.clear();
            for (auto& [k, list] : pointLists) {
                std::sort(list.begin(), list.end(), pointOrder);
                std::vector<DrawnLists::PointItem>& items = lists.pointItems[k];
                items.reserve(list.size());
                for (const MapIndexEntry* e : list)
                    items.push_back({e->MinX, e->MinY, e->Angle, e->Code, e->Colour,
                                     e->Helper == kavro::store::HelperPointMark, e});
            }
        }
    }
    auto it = lists.pointItems.find(layer);
    if (it == lists.pointItems.end()) return;
    for (const DrawnLists::PointItem& p : it->second) {
        if (progress()) return;
        const bool helper = p.Helper && !r.HelperPointsOn;
        Colour colour = r.DrawColour(p.Colour);
        if (colour < 0) colour = layerColour;
        if (r.DrawSymbol(colour, p.Code, p.X, p.Y, p.Angle, rect, helper) && r.LabelsOn)
            r.DrawPointLabel(p.Entry->Number, p.Code, p.X, p.Y, p.Entry->Height, rect);
    }
}

void Trysuj::MapPass::textsOf(std::int32_t layer) {
    Ttabele& table = *r.Table;
    if (!table.N.isOpen()) return;
    auto& textLists = lists.texts.lists;
    if (!textsRead) {
        textsRead = true;
        N = table.N.openAnother();
        N.setIndex("");
        const auto texts = kavro::store::GetMapIndex(table, MapIndexKind::Texts);
        if (!lists.texts.current(texts, Xmin, Ymin, Xmax, Ymax, 0)) {
            std::vector<const MapIndexEntry*> found;
            texts->Search(Xmin, Ymin, Xmax, Ymax, found);
            for (const MapIndexEntry* e : found)
                if (e->MaxX < kNone && e->MaxY < kNone) textLists[e->Layer].push_back(e);
            for (auto& [k, list] : textLists) std::sort(list.begin(), list.end(), boxOrder);
        }
    }
    auto it = textLists.find(layer);
    if (it == textLists.end()) return;
    const int kat = N.fieldIndex("Kat"), napis = N.fieldIndex("Napis"), x = N.fieldIndex("X"), y = N.fieldIndex("Y"),
              w = N.fieldIndex("W"), d = N.fieldIndex("D"), font = N.fieldIndex("Font"), typO = N.fieldIndex("typ_o"),
              idO = N.fieldIndex("Id_o"), kolor = N.fieldIndex("kolor");
    for (const MapIndexEntry* e : it->second) {
        if (progress()) return;
        if (!N.findRowId(e->RowId)) continue;
        Colour colour = r.DrawColour(IntegerOr(N, kolor, -1));
        if (colour < 0) colour = layerColour;
        const std::string fontName = kavro::text::leftChars(N.field(font).asString(), 63);
        const std::string owner = typO >= 0 ? N.field(typO).asString() : std::string();
        r.DrawMapText(IntegerOr(N, kat), N.field(napis).asString(), N.field(x).asFloat(), N.field(y).asFloat(),
                      N.field(w).asFloat(), N.field(d).asFloat(), colour, kavro::gdi::PenMode::Copy, fontName,
                      owner.empty() ? '\0' : owner[0], IntegerOr(N, idO));
    }
}

void Trysuj::MapPass::uprightSymbols() {
    const bool turn = !r.Options.RotateAllTexts && r.Rotation != 0;
    for (const MapIndexEntry* e : elements('s')) {
        if (progress()) return;
        const Colour colour = elementColour(*e);
        const std::uint16_t lineType = elementLineType(*e);
        if (!seek(e->Id)) continue;
        MapPoint p[4];
        p[0] = here();
        bool whole = true;
        for (int i = 1; i < 4 && whole; ++i) {
            whole = forward();
            if (whole) p[i] = here();
        }
        if (!whole) continue;
        r.DashPhase = 0;
        if (turn && e->Letter == 'S') {
            const double c = std::cos(r.Rotation), s = std::sin(r.Rotation);
            for (int i = 1; i <= 2; ++i) {
                const double dx = p[i].X - p[0].X, dy = p[i].Y - p[0].Y;
                p[i] = {p[0].X + c * dx - s * dy, p[0].Y + c * dy + s * dx};
            }
        }
        r.DrawSegment(colour, lineType, p[1].X, p[1].Y, p[2].X, p[2].Y, rect);
        r.DrawSegment(colour, lineType, p[2].X, p[2].Y, p[3].X, p[3].Y, rect);
    }
}

// ---------------------------------------------------------------- masks

void Trysuj::MapPass::masks() {
    for (auto it = layers.rbegin(); it != layers.rend() && !r.Cancelled; ++it) {
        const LayerRow& layer = *it;
        if (progress()) return;
        if (!used(layer)) continue;
        layerNr = layer.Nr;
        for (const MapIndexEntry* e : elements('z')) {
            if (!IsMask(e->Letter, e->LineType, e->Pattern)) continue;
            if (progress()) return;
            const int n = readChain(e->Id, nullptr);
            if (n < 0) continue;
            r.DashPhase = 0;
            toPixels(n);
            r.FillMask(pixelSpan(n));
        }
    }
}

// ==================================================================== entry points

void Trysuj::DrawMasks() {
    if (mapPass_) mapPass_->masks();
}

void Trysuj::DrawMap(const Rect& rect) {
    if (!Canvas || !Table || !Table->HasMapTables() || !Table->O.isOpen() || !Table->Opis.isOpen()) return;

    LabelRegister.reset();

    if (!drawnLists_) drawnLists_.reset(new DrawnLists);
    MapPass pass(*this, *drawnLists_);
    pass.rect = rect;
    const double xs[4] = {MapX(rect.left, rect.top), MapX(rect.right, rect.top), MapX(rect.left, rect.bottom),
                          MapX(rect.right, rect.bottom)};
    const double ys[4] = {MapY(rect.left, rect.top), MapY(rect.right, rect.top), MapY(rect.left, rect.bottom),
                          MapY(rect.right, rect.bottom)};
    pass.Xmin = *std::min_element(xs, xs + 4);
    pass.Xmax = *std::max_element(xs, xs + 4);
    pass.Ymin = *std::min_element(ys, ys + 4);
    pass.Ymax = *std::max_element(ys, ys + 4);
    Cancelled = false;

    // However the drawing ends (a table error included), the renderer's
    // state goes back.
    struct Closing {
        Trysuj& r;
        ~Closing() {
            r.JointMode = false;
            r.PrevVertexX = r.PrevVertexY = r.NextVertexX = r.NextVertexY = 1e20;
            r.DashPhase = -1.0;
            r.mapPass_ = nullptr;
            r.Canvas->setPenWidth(1);
        }
    };
    Closing closing{*this};
    mapPass_ = &pass;

    pass.setUp(*Table);
    DrawBackground(rect);
    pass.areasAndLines();
    if (!Cancelled) pass.pointsAndTexts();
    pass.keepRows();
    if (pass.rowCache && !Cancelled) {
        // Every chain of the lists was read (or is not in l): the next
        // drawing of the same lists finds them kept while the cache is as now.
        drawnLists_->rowCache = pass.rowCache;
        drawnLists_->rowVersion = pass.rowCache->Version();
    }

    if (pass.maskRequest) DrawMasks();
    if (LabelsOn) LabelRegister.reset();
    pass.progress();
    if (!Cancelled && SquareGridOn) DrawSquareGrid(rect);
    pass.progress();
    if (!Cancelled && SheetFramesOn) DrawSheetGrid(rect);
}
