/*
 * Holds the raster and applies the tools' changes to it, with one undo order over three stores. A
 * change first opens a step, either a whole copy (PushRasterUndo) or tiles saved on first write
 * (BeginTileStep), and then writes through PaintPixel or StoreWork, which report the area to
 * Changed. The letters in history_, 'v' for vector, 'r' for whole and 't' for tile steps, give the
 * order across the stores and must stay in step with their contents. A floating selection lives
 * outside the raster, with its own undo list, until CommitSelection merges it.
 */
#include "rastereditor/surface/rasterbox.h"

#include <QFileInfo>
#include <QPainter>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/lists.h"
#include "rastereditor/drawing/preferences.h"
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace kavro::rsurface {

// The new layer goes to the end of the list and becomes the current one.
int TSGLayers::Add(TSGLayer layer) {
    Items.push_back(std::move(layer));
    Current = static_cast<int>(Items.size()) - 1;
    return Current;
}

void TSGLayers::Delete(int index) {
    if (index < 0 || index >= static_cast<int>(Items.size())) return;
    Items.erase(Items.begin() + index);
    // Deleting current layer 2 makes layer 1 current; deleting current layer 0 leaves 0, now the
    // layer that followed it. An empty list has -1.
    if (Items.empty()) Current = -1;
    else if (index == Current) Current = index > 0 ? index - 1 : 0;
    else if (Current >= static_cast<int>(Items.size())) Current = static_cast<int>(Items.size()) - 1;
}

// Up means towards index 0. Returns the layer's new index, or -1 when it is first already or the
// index is out of range; Current is not changed.
int TSGLayers::MoveLayerUp(int index) {
    if (index <= 0 || index >= static_cast<int>(Items.size())) return -1;
    std::swap(Items[static_cast<std::size_t>(index)], Items[static_cast<std::size_t>(index - 1)]);
    return index - 1;
}

int TSGLayers::MoveLayerDown(int index) {
    if (index < 0 || index + 1 >= static_cast<int>(Items.size())) return -1;
    std::swap(Items[static_cast<std::size_t>(index)], Items[static_cast<std::size_t>(index + 1)]);
    return index + 1;
}

// Moves s towards p by alpha / 256, channel by channel, so 0 gives s itself.
QRgb BlendPixel(QRgb s, QRgb p, int alpha) {
    auto ch = [alpha](int sv, int pv) {
        const int d = (pv - sv) * alpha;
        // C++ division cuts towards zero, so negative differences are rounded down by hand: s 100,
        // p 99, alpha 128 gives d = -128 and -(383 / 256) = -1, so 99, while p 101 gives 0 and
        // stays at 100.
        return sv + (d >= 0 ? d / 256 : -((-d + 255) / 256));  // floor
    };
    return qRgb(ch(qRed(s), qRed(p)), ch(qGreen(s), qGreen(p)), ch(qBlue(s), qBlue(p)));
}

TSGDrawBox::TSGDrawBox() : Raster(300, 300, QImage::Format_RGB888) { Raster.fill(Qt::white); }

// The callbacks go first, because the widget that owns the box is itself being destroyed and must
// not be called. The actions are cancelled here, while the raster and the selection they may use
// still exist.
TSGDrawBox::~TSGDrawBox() {
    destroying_ = true;
    OnRepaint = nullptr;
    OnSelectionChange = nullptr;
    OnError = nullptr;
    CancelActions();
}

// Replaces the picture and drops the raster steps, the history letters and the reduced copy, since
// they describe the old one. ClientWidth and ClientHeight should be set by then, as the view is
// laid out from them.
void TSGDrawBox::SetBitmap(QImage image) {
    Clear();
    Reset();
    Raster = std::move(image);
    RasterUndo.Clear();
    tileSteps_.clear();
    tileStepOpen_ = false;
    history_.clear();
    reduced_.Forget();
    wholeTracked_ = false;
    // 1:1, centred.
    const int cw = ClientWidth, ch = ClientHeight;
    // A client width of 800 and a raster of 300 give -250, so the view runs from -250 to 550 with
    // the raster in the middle.
    const int ox = -((cw - Raster.width()) / 2), oy = -((ch - Raster.height()) / 2);
    Transformer.SetDeviceRect(0, 0, cw - 1, ch - 1);
    Transformer.SetWorldWindow(ox, ox + cw, oy, oy + ch);
    Repaint();
}

// On a missing or unreadable file the current picture and FileName stay as they are.
bool TSGDrawBox::SetFileName(const std::string& path) {
    QImage img;
    if (!QFileInfo::exists(QString::fromStdString(path)) || !img.load(QString::fromStdString(path))) return false;
    SetBitmap(std::move(img));
    FileName = path;
    return true;
}

// Leaves a margin of one percent on each side: a raster 1000 wide is shown from -10 to 1010.
void TSGDrawBox::ZoomToImage() {
    if (Raster.isNull()) return;
    const double mx = Raster.width() * 0.01, my = Raster.height() * 0.01;
    Transformer.SetWorldWindow(-mx, Raster.width() + mx, -my, Raster.height() + my);
    Transformer.Zoom(1.0);
    Repaint();
}

// Handles are numbered 1 to 8, row by row from the top left, without the middle; other numbers
// give an empty rectangle. The size follows the screen: 96 dpi gives q 4 and s 2, a square of 5
// pixels; 120 dpi gives q 5, made 6, and s 3, a square of 7.
QRect TSGDrawBox::HandleRect(const QRect& r, int k, int dpi) {
    int q = dpi / 24;
    if (q % 2) ++q;
    const int s = std::max(1, q / 2);
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    const int mx = (l + rt) / 2, my = (t + b) / 2;
    const QPoint centres[8] = {{l, t}, {mx, t}, {rt, t}, {l, my}, {rt, my}, {l, b}, {mx, b}, {rt, b}};
    if (k < 1 || k > 8) return {};
    const QPoint c = centres[k - 1];
    return QRect(QPoint(c.x() - s, c.y() - s), QPoint(c.x() + s, c.y() + s));
}

// The base class records vector steps without telling the history, so this must run before a
// raster step is logged or undone; otherwise a vector step would land on the wrong side of it.
void TSGDrawBox::SyncVectorSteps() {
    // Vector steps recorded since the last look join the history in order.
    while (vectorSteps_ < static_cast<std::size_t>(UndoPool.StepCount())) {
        history_.push_back('v');
        ++vectorSteps_;
    }
    // The pool holds fewer steps than were counted: the oldest letters leave the history.
    while (vectorSteps_ > static_cast<std::size_t>(UndoPool.StepCount())) {
        auto it = std::find(history_.begin(), history_.end(), 'v');
        if (it == history_.end()) break;
        history_.erase(it);
        --vectorSteps_;
    }
}

// Call after a write, with the cache key taken before it. QImage changes the key when its pixels
// change, so a key that differs from wholeKey_ shows a write that did not pass here; the tile
// marks are then incomplete and tracking is given up until the next whole step.
void TSGDrawBox::Changed(qint64 before, const QRect& r) {
    reduced_.Mark(Raster, before, r);
    // Tiles the box itself wrote since the last whole step began.
    if (!wholeTracked_) return;
    if (before != wholeKey_ || stepDirty_.size() != static_cast<std::size_t>(TileGrid(Raster.size()).Count())) {
        wholeTracked_ = false;
        return;
    }
    wholeKey_ = Raster.cacheKey();
    // Clipped first, so the tile numbers below stay inside the grid.
    const QRect a = r.intersected(Raster.rect());
    if (a.isEmpty()) return;
    const TileGrid g(Raster.size());
    for (int ty = a.top() / kTileSize; ty <= a.bottom() / kTileSize; ++ty)
        for (int tx = a.left() / kTileSize; tx <= a.right() / kTileSize; ++tx)
            stepDirty_[static_cast<std::size_t>(ty * g.cols + tx)] = true;
}

// Runs when the next raster step begins, while the raster still shows the result of the last one.
// A whole copy is kept if more than a quarter of the tiles changed, as tiles would then save
// little.
void TSGDrawBox::CompactNewestStep() {
    // The newest raster step, when it is a whole one, keeps only the tiles
    // the raster changed in since.
    auto it = std::find_if(history_.rbegin(), history_.rend(), [](char c) { return c == 'r' || c == 't'; });
    // Vector steps are passed over in the search; a newest raster step that is already tiles needs
    // nothing.
    if (it == history_.rend() || *it != 'r' || !RasterUndo.CanUndo()) return;
    const QImage& old = RasterUndo.Newest();
    const TileGrid g(Raster.size());
    const int limit = g.Count() / 4;
    std::vector<int> keys;
    bool known = false;
    // The marks count only when nothing else wrote to the raster and size, format and colour table
    // still match the old copy; otherwise the two images are compared.
    if (wholeTracked_ && Raster.cacheKey() == wholeKey_ && old.size() == Raster.size() && old.format() == Raster.format() &&
        old.colorTable() == Raster.colorTable()) {
        // Only the box's own writes since: the tiles they marked, without a pass over the raster.
        for (int key = 0; key < g.Count(); ++key)
            if (stepDirty_[static_cast<std::size_t>(key)]) keys.push_back(key);
        known = static_cast<int>(keys.size()) <= limit;
    }
    if (!known && !ChangedTiles(old, Raster, limit, keys)) return;
    TileStep s;
    s.size = old.size();
    s.format = old.format();
    s.table = old.colorTable();
    for (int key : keys) {
        s.tiles.push_back(SaveTileBytes(old, key));
        s.bytes += s.tiles.back().rows.size();
    }
    // Handing a large picture back to the system takes long: a worker does it.
    QImage dropped = old;
    // old refers into the undo list and must not be used after this line. dropped shares its
    // pixels and keeps them alive until it goes itself.
    RasterUndo.TakeNewestQuietly();
    // From 64 MiB up the image moves into a detached thread and is released there; smaller ones
    // are released at the end of this method.
    if (dropped.sizeInBytes() >= (qsizetype{64} << 20)) std::thread([img = std::move(dropped)]() mutable { img = QImage(); }).detach();
    *it = 't';
    // As the newest raster step, it belongs at the end of tileSteps_, matching its letter, which
    // has just become 't' in the same place.
    tileSteps_.push_back(std::move(s));
}

// Call before the raster changes. It closes an open tile step, as the whole copy now covers later
// writes, shrinks the previous whole step, and then starts fresh tile marks from the current cache
// key.
void TSGDrawBox::PushRasterUndo() {
    tileStepOpen_ = false;
    SyncVectorSteps();
    CompactNewestStep();
    RasterUndo.Push(Raster);
    stepDirty_.assign(static_cast<std::size_t>(TileGrid(Raster.size()).Count()), false);
    wholeKey_ = Raster.cacheKey();
    wholeTracked_ = true;
    // Steps the list dropped leave the history too.
    while (std::count(history_.begin(), history_.end(), 'r') + 1 > RasterUndo.Count())
        history_.erase(std::find(history_.begin(), history_.end(), 'r'));
    history_.push_back('r');
    TrimSteps();
}

// Opens a step that is empty at first; SaveTile fills it as writes come in. It stays open until a
// whole step begins or a tile step is undone, so a small edit costs a few tiles instead of the
// raster.
void TSGDrawBox::BeginTileStep() {
    SyncVectorSteps();
    CompactNewestStep();
    TileStep s;
    s.size = Raster.size();
    s.format = Raster.format();
    s.table = Raster.colorTable();
    s.saved.assign(static_cast<std::size_t>(TileGrid(Raster.size()).Count()), false);
    tileSteps_.push_back(std::move(s));
    tileStepOpen_ = true;
    history_.push_back('t');
    TrimSteps();
}

void TSGDrawBox::SetUndoBudget(std::int64_t bytes) {
    RasterUndo.MemoryBudget = bytes;
    TrimSteps();
}

// Whole copies and saved tiles together; the selection's own undo list is not counted.
std::int64_t TSGDrawBox::UndoBytes() const {
    std::int64_t n = RasterUndo.Bytes();
    for (const auto& s : tileSteps_) n += s.bytes;
    return n;
}

void TSGDrawBox::TrimSteps() {
    // At most Capacity raster steps of both kinds and at most the budget;
    // the oldest go first, the newest stays.
    while (RasterStepCount() > RasterUndo.Capacity || (RasterStepCount() > 1 && UndoBytes() > RasterUndo.MemoryBudget)) {
        // The first raster letter names the store that holds the oldest step, and both stores keep
        // their oldest at the front, so letter and step leave together.
        auto it = std::find_if(history_.begin(), history_.end(), [](char c) { return c == 'r' || c == 't'; });
        if (it == history_.end()) break;
        if (*it == 'r') RasterUndo.DropOldest();
        else tileSteps_.erase(tileSteps_.begin());
        history_.erase(it);
    }
}

// Must run before the pixel is written and for a point inside the raster. A tile is saved once per
// step, on its first touch, so it keeps the state from before the step.
void TSGDrawBox::SaveTile(int x, int y) {
    TileStep& s = tileSteps_.back();
    if (s.size != Raster.size() || s.format != Raster.format()) return;
    const TileGrid g(Raster.size());
    // Tiles are numbered row by row: in a grid of 5 columns, tile column 3 in row 2 has key 13.
    const int key = (y / kTileSize) * g.cols + x / kTileSize;
    if (s.saved[static_cast<std::size_t>(key)]) return;
    s.saved[static_cast<std::size_t>(key)] = true;
    s.tiles.push_back(SaveTileBytes(Raster, key));
    s.bytes += s.tiles.back().rows.size();
    // TrimSteps may erase from tileSteps_, so s must not be used after this.
    if (UndoBytes() > RasterUndo.MemoryBudget) TrimSteps();
}

// Does nothing if the raster has another size or format than when the step began, since the saved
// bytes would not fit. Tiles go through Changed, so the reduced copy follows.
void TSGDrawBox::RestoreTiles(const TileStep& s) {
    if (s.size != Raster.size() || s.format != Raster.format()) return;
    if (Raster.colorTable() != s.table) Raster.setColorTable(s.table);
    const TileGrid g(Raster.size());
    for (const auto& t : s.tiles) {
        const qint64 before = Raster.cacheKey();
        RestoreTileBytes(Raster, t);
        Changed(before, g.Rect(t.key, Raster.size()));
    }
}

// A floating selection comes first: its own steps are undone before the history. With none left it
// is dropped without being merged, and the newest history step is undone in the same call.
bool TSGDrawBox::Undo() {
    if (FloatSel) {
        if (FloatSel->UndoList.CanUndo()) {
            FloatSel->Bitmap = FloatSel->UndoList.Pop();
            FloatSel->Edited = false;
            Repaint();
            return true;
        }
        ClearSelection();
    }
    SyncVectorSteps();
    while (!history_.empty()) {
        const char kind = history_.back();
        history_.pop_back();
        if (kind == 'v') {
            // Counted down before the pool gives up its step, so the next SyncVectorSteps finds
            // both numbers equal.
            --vectorSteps_;
            if (UndoVectorStep()) return true;
        } else if (kind == 't') {
            tileStepOpen_ = false;
            if (!tileSteps_.empty()) {
                RestoreTiles(tileSteps_.back());
                tileSteps_.pop_back();
                Repaint();
                return true;
            }
        } else if (RasterUndo.CanUndo()) {
            Raster = RasterUndo.Pop();
            Repaint();
            return true;
        }
    }
    return false;
}

void TSGDrawBox::SelectAll() {
    if (Raster.isNull()) return;
    CancelActions();
    ClearSelection();
    MakeSelection(Raster.rect(), {});
    // With an empty OriginRect the selection does not count as lying on its origin: deleting or
    // cutting it does not erase the raster, and resizing scales its pixels.
    FloatSel->OriginRect = QRect();
    SelectRectangle();
}

// A width or height of zero or less just removes the selection. The rest is clipped to the raster:
// x 280 and w 50 on a raster 300 wide select 20 columns.
void TSGDrawBox::DefineSelection(int x, int y, int w, int h) {
    CancelActions();
    ClearSelection();
    if (w <= 0 || h <= 0) return;
    const QRect r = QRect(x, y, w, h).intersected(Raster.rect());
    if (r.isEmpty()) return;
    MakeSelection(r, {});
    FloatSel->OriginRect = QRect();
    SelectRectangle();
}

// Copies the pixels and leaves the raster as it is. OriginRect remembers where they came from,
// which later tells a selection still in place from a moved one. Outside the raster no selection
// is made, so callers that use FloatSel afterwards check the area first.
void TSGDrawBox::MakeSelection(const QRect& r0, const std::vector<rdraw::TSGPoint>& outline) {
    const QRect r = r0.intersected(Raster.rect());
    if (r.isEmpty()) return;
    FloatSel = std::make_unique<TSGSelection>();
    FloatSel->Bitmap = Raster.copy(r);
    FloatSel->Position = r.topLeft();
    FloatSel->OriginRect = r;
    FloatSel->Outline = outline;
    FloatSel->UndoList.SetCapacity(RasterUndo.Capacity);
    if (OnSelectionChange) OnSelectionChange();
    Repaint();
}

// With ctrl, the first move off the origin also clears the place it came from; Lifted keeps that
// from happening twice.
void TSGDrawBox::SetSelectionPosition(const QPoint& p, bool ctrl) {
    if (!FloatSel) return;
    if (ctrl && !FloatSel->Lifted && !FloatSel->OriginRect.isNull() && FloatSel->Bounds() == FloatSel->OriginRect) {
        // The step is opened before the erase so that its tiles are saved, and the erase comes
        // before the move because it works on the selection's current bounds.
        BeginTileStep();
        EraseSelectionArea();
        FloatSel->Lifted = true;
    }
    const QPoint d = p - FloatSel->Position;
    for (auto& q : FloatSel->Outline) {
        q.X += d.x();
        q.Y += d.y();
    }
    FloatSel->Position = p;
    if (OnSelectionChange) OnSelectionChange();
    Repaint();
}

// On its origin and without stretch, the selection takes new pixels from the raster under the new
// rectangle; otherwise its own pixels are scaled and it loses its origin. Normalizing allows a
// handle dragged past the opposite side.
void TSGDrawBox::ResizeSelection(const QRect& r0, bool stretch) {
    if (!FloatSel) return;
    const QRect r = r0.normalized();
    if (r.isEmpty()) return;
    const bool onOrigin = !FloatSel->OriginRect.isNull() && FloatSel->Bounds() == FloatSel->OriginRect;
    if (!stretch && onOrigin) {
        const QRect c = r.intersected(Raster.rect());
        if (c.isEmpty()) return;
        FloatSel->Bitmap = Raster.copy(c);
        FloatSel->Position = c.topLeft();
        FloatSel->OriginRect = c;
    } else {
        FloatSel->Bitmap = FloatSel->Bitmap.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        FloatSel->Position = r.topLeft();
        FloatSel->OriginRect = QRect();
    }
    // The old shape does not fit the new size, so the selection becomes rectangular.
    FloatSel->Outline.clear();
    if (OnSelectionChange) OnSelectionChange();
    Repaint();
}

QImage TSGDrawBox::WorkCopy() const { return Raster.convertToFormat(QImage::Format_RGB32); }

void TSGDrawBox::StoreWork(const QImage& work) { StoreWork(work, QPoint(0, 0)); }

// The way back for a work image whose pixel 0, 0 lies at the raster point at; parts outside the
// raster are cut off.
void TSGDrawBox::StoreWork(const QImage& work, QPoint at) {
    // Indexed rasters take the nearest palette entry; the rest keep their format.
    const QRect r = QRect(at, work.size()).intersected(Raster.rect());
    // The loops start on tile borders, so each tile touched is saved once before the write: were
    // tiles 256 wide, columns 300 to 600 would visit 256 and 512. Without an open tile step the
    // whole copy serves for undo.
    if (tileStepOpen_ && !tileSteps_.empty() && !r.isEmpty())
        for (int y = (r.top() / kTileSize) * kTileSize; y <= r.bottom(); y += kTileSize)
            for (int x = (r.left() / kTileSize) * kTileSize; x <= r.right(); x += kTileSize) SaveTile(x, y);
    const qint64 before = Raster.cacheKey();
    WriteWorkTile(Raster, work, at);
    Changed(before, QRect(at, work.size()));
}

// An empty outline means a rectangle and changes nothing. A pixel counts as inside when its centre
// does, by the odd-even rule, so a loop that crosses itself leaves holes. work and before must
// have the same size.
void TSGDrawBox::ClipToOutline(QImage& work, const QImage& before, const std::vector<rdraw::TSGPoint>& outline,
                               const QPoint& origin) const {
    if (outline.empty()) return;
    QPolygonF poly;
    for (const auto& p : outline) poly << QPointF(std::nearbyint(p.X), std::nearbyint(p.Y));
    QPainterPath path;
    path.addPolygon(poly);
    path.setFillRule(Qt::OddEvenFill);
    // Outside the outline the raster keeps its pixels; work's pixel 0, 0 is origin.
    for (int y = 0; y < work.height(); ++y)
        for (int x = 0; x < work.width(); ++x)
            if (!path.contains(QPointF(origin.x() + x + 0.5, origin.y() + y + 0.5))) work.setPixel(x, y, before.pixel(x, y));
}

// Paints the selection's area in the background colour. It opens no undo step itself: callers call
// BeginTileStep first.
void TSGDrawBox::EraseSelectionArea() {
    if (!FloatSel) return;
    const QRect area = FloatSel->Bounds().intersected(Raster.rect());
    if (area.isEmpty()) return;
    QImage work = WorkCopy(area);
    const QImage before = work;
    work.fill(QColor(BackgroundColor));
    ClipToOutline(work, before, FloatSel->Outline, area.topLeft());
    StoreWork(work, area.topLeft());
}

void TSGDrawBox::MergeSelection() {
    if (!FloatSel) return;
    BeginTileStep();
    const QRect area = FloatSel->Bounds().intersected(Raster.rect());
    if (area.isEmpty()) return;
    QImage work = WorkCopy(area);
    const QImage before = work;
    const QImage sel = FloatSel->Bitmap.convertToFormat(QImage::Format_RGB32);
    // Where the selection starts within the clipped area: at Position x -5 the area begins at 0,
    // at.x is -5, and work column 0 reads selection column 5.
    const QPoint at = FloatSel->Position - area.topLeft();
    const QRgb transparent = sel.pixel(0, sel.height() - 1);
    // Leaving out the corner colour applies to a rectangular selection with no alpha; a shaped one
    // is cut by its outline instead.
    const bool leaveOut = SelectionTransparent && FloatSel->Outline.empty() && SelectionAlphaChannel == 0;
    for (int ty = 0; ty < work.height(); ++ty) {
        const int y = ty - at.y();
        for (int tx = 0; tx < work.width(); ++tx) {
            const int x = tx - at.x();
            const QRgb s = sel.pixel(x, y);
            if (leaveOut && s == transparent) continue;
            work.setPixel(tx, ty, SelectionAlphaChannel ? BlendPixel(s, work.pixel(tx, ty), SelectionAlphaChannel) : s);
        }
    }
    ClipToOutline(work, before, FloatSel->Outline, area.topLeft());
    StoreWork(work, area.topLeft());
}

// An untouched selection equals the raster beneath it, so it is dropped without an undo step; one
// that was moved, lifted or edited is merged first.
void TSGDrawBox::CommitSelection() {
    if (!FloatSel) return;
    if (FloatSel->Moved() || FloatSel->Lifted || FloatSel->Edited) MergeSelection();
    ClearSelection();
}

// Drops both the element selection and the floating one. The floating pixels are not written back:
// to keep them, use CommitSelection.
void TSGDrawBox::ClearSelection() {
    TSGBaseDrawBox::ClearSelection();
    if (FloatSel) {
        FloatSel.reset();
        if (OnSelectionChange) OnSelectionChange();
        Repaint();
    }
}

void TSGDrawBox::DeleteSelection() {
    TSGBaseDrawBox::DeleteSelection();
    if (FloatSel) {
        BeginTileStep();
        // Erases only while the pixels still lie in the raster under the selection: a lifted one
        // has cleared its place already, and a moved one was a copy.
        if (!FloatSel->Lifted && !FloatSel->OriginRect.isNull() && FloatSel->Bounds() == FloatSel->OriginRect)
            EraseSelectionArea();
        ClearSelection();
    }
    Repaint();
}

QImage TSGDrawBox::CutSelection() {
    if (!FloatSel) return {};
    // Taken before ClearSelection destroys the selection; the returned image stays valid on its
    // own.
    QImage out = FloatSel->Bitmap;
    BeginTileStep();
    if (!FloatSel->Lifted && !FloatSel->OriginRect.isNull() && FloatSel->Bounds() == FloatSel->OriginRect)
        EraseSelectionArea();
    ClearSelection();
    Repaint();
    return out;
}

void TSGDrawBox::Crop() {
    if (!FloatSel) return;
    // A whole step is needed because the raster changes size, and RestoreTiles puts nothing back
    // into a raster of another size.
    PushRasterUndo();
    Raster = FloatSel->Bitmap.copy();
    ClearSelection();
    CancelActions();
    Repaint();
}

// Works on the floating selection if there is one, with an undo step in its own list, otherwise on
// the whole raster. Edited makes CommitSelection merge the result.
void TSGDrawBox::ApplyPixelEffect(const std::function<void(QImage&)>& effect, bool parallel) {
    if (FloatSel) {
        FloatSel->UndoList.Push(FloatSel->Bitmap);
        FloatSel->Edited = true;
        // The qualified name picks the free function; the member of the same name would hide it.
        rsurface::ApplyPixelEffect(FloatSel->Bitmap, effect, parallel);
        if (OnSelectionChange) OnSelectionChange();
    } else {
        PushRasterUndo();
        rsurface::ApplyPixelEffect(Raster, effect, parallel);
    }
    Repaint();
}

// 0 turns to grey, 1 mirrors left to right, any other number top to bottom.
void TSGDrawBox::ApplyEffect(int which) {
    if (which == 0) {
        ApplyPixelEffect([](QImage& img) { rdraw::GrayscaleBitmap(img); }, true);
        return;
    }
    // Flips make no new colours: every format stays as it is.
    auto run = [which](QImage& img) {
        // mirrored takes the horizontal flag first, then the vertical one; 16-bit images go
        // through Qt, the other depths through FlipBitmap.
        if (rdraw::BitmapDepth(img) == 16) img = img.mirrored(which == 1, which != 1);
        else rdraw::FlipBitmap(img, which == 1);
    };
    if (FloatSel) {
        FloatSel->UndoList.Push(FloatSel->Bitmap);
        FloatSel->Edited = true;
        run(FloatSel->Bitmap);
    } else {
        PushRasterUndo();
        run(Raster);
    }
    Repaint();
}

void TSGDrawBox::ActualSize() {
    const int cw = ClientWidth, ch = ClientHeight;
    // When the raster is larger the offset is positive: client 800 and raster 1000 give 100, so
    // columns 100 to 900 are shown.
    const int ox = -((cw - Raster.width()) / 2), oy = -((ch - Raster.height()) / 2);
    Transformer.ZoomToRect(rdraw::TSGRect{static_cast<double>(ox), static_cast<double>(oy), static_cast<double>(ox + cw),
                                          static_cast<double>(oy + ch)});
    Repaint();
}

// A raster that fits is shown 1:1 instead of being enlarged; a larger one is shrunk to fit with a
// margin of one percent.
void TSGDrawBox::ZoomAll() {
    if (Raster.isNull()) return;
    if (ClientWidth >= Raster.width() && ClientHeight >= Raster.height()) {
        ActualSize();
        return;
    }
    const double mx = Raster.width() * 0.01, my = Raster.height() * 0.01;
    Transformer.SetWorldWindow(-mx, Raster.width() + mx, -my, Raster.height() + my);
    Transformer.Zoom(1.0);
    Repaint();
}

// Draws vector elements into the raster for good, the selected ones or the whole list, and removes
// them from the list unless keep is set. Running tools are cancelled even when there is nothing to
// draw.
void TSGDrawBox::Integrate(bool selectedOnly, bool keep) {
    CancelActions();
    if (Elements.Count() == 0 || (selectedOnly && Selection.Count() == 0)) return;
    PushRasterUndo();
    QImage work = WorkCopy();
    {
        auto canvas = gdi::Canvas::forImage(&work);
        // A transformer of its own, one world unit to a raster pixel, so the result does not
        // depend on the current zoom.
        rdraw::TSGImageGraphicsTransformer t(false, rdraw::Resolutions{});
        t.SetDeviceRect(0, 0, Raster.width(), Raster.height());
        t.SetWorldWindow(0, Raster.width(), 0, Raster.height());
        t.Zoom(1.0);
        const rdraw::DrawTarget target{t, *canvas, &work, t.World()};
        for (int i = 0; i < Elements.Count(); ++i)
            if (!selectedOnly || Selection.IndexOf(i) >= 0) Elements.Get(i)->Draw(target, 0);
    }
    StoreWork(work);
    if (!keep) {
        if (selectedOnly) {
            // Deleting from the highest index down keeps the remaining indexes right: with 1 and 3
            // selected, removing 1 first would turn 3 into 2.
            Selection.Sort();
            for (int i = Selection.Count() - 1; i >= 0; --i)
                if (Selection.Items(i) >= 0 && Selection.Items(i) < Elements.Count()) Elements.Delete(Selection.Items(i));
        } else {
            Elements.Clear();
        }
    }
    Selection.Clear();
    Repaint();
}

// Empty for a rectangular selection or none, which tells the caller to use a plain bitmap instead.
std::optional<std::string> TSGDrawBox::CopySpecialBlock() const {
    if (!FloatSel || FloatSel->Outline.empty()) return std::nullopt;
    BitmapPts b;
    b.outline = FloatSel->Outline;
    b.bitmap = FloatSel->Bitmap;
    return WriteBitmapPts(b);
}

bool TSGDrawBox::PasteSpecialBlock(std::string_view block) {
    // Read before anything changes, so a bad block leaves the current selection and tools alone.
    auto b = ReadBitmapPts(block);
    if (!b) return false;
    CancelActions();
    ClearSelection();
    double mx = 1e300, my = 1e300;
    for (const auto& p : b->outline) {
        mx = std::min(mx, p.X);
        my = std::min(my, p.Y);
    }
    FloatSel = std::make_unique<TSGSelection>();
    FloatSel->Bitmap = b->bitmap;
    FloatSel->Outline = b->outline;
    // At the outline's least corner, rounded, not left of or above the raster.
    if (!b->outline.empty() && std::fabs(mx) < 1e9 && std::fabs(my) < 1e9)
        FloatSel->Position = QPoint(std::max(0, static_cast<int>(std::nearbyint(mx))), std::max(0, static_cast<int>(std::nearbyint(my))));
    FloatSel->UndoList.SetCapacity(RasterUndo.Capacity);
    if (OnSelectionChange) OnSelectionChange();
    SelectPolygon();
    Repaint();
    return true;
}

void TSGDrawBox::PasteBitmap(const QImage& image) {
    if (image.isNull()) return;
    CancelActions();
    ClearSelection();
    FloatSel = std::make_unique<TSGSelection>();
    FloatSel->Bitmap = image.convertToFormat(QImage::Format_RGB888);
    // Under the client area's top-left corner, not left of or above the raster.
    const QPoint at = PixelAt(0, 0);
    // With the view scrolled to column 120 the image lands there; with a small centred raster,
    // where the corner maps to -250, it lands at 0.
    FloatSel->Position = QPoint(std::max(0, at.x()), std::max(0, at.y()));
    FloatSel->UndoList.SetCapacity(RasterUndo.Capacity);
    if (OnSelectionChange) OnSelectionChange();
    SelectRectangle();
    Repaint();
}

// Points outside the raster are ignored, so the line and spray code need not clip. The tile is
// saved and the key read before the write; indexed rasters take the nearest colour of their table.
void TSGDrawBox::PaintPixel(int x, int y, QRgb c) {
    if (!Raster.valid(x, y)) return;
    if (tileStepOpen_ && !tileSteps_.empty()) SaveTile(x, y);
    const qint64 before = Raster.cacheKey();
    if (Raster.colorCount() > 0) Raster.setPixel(x, y, static_cast<uint>(NearestIndex(Raster.colorTable(), c)));
    else Raster.setPixel(x, y, c);
    Changed(before, QRect(x, y, 1, 1));
}

// Bresenham's line, both ends included; equal ends paint one pixel. From 0, 0 to 3, 1 err starts
// at 2 and the pixels are 0, 0; 1, 0; 2, 1; 3, 1.
void TSGDrawBox::PaintLine(QPoint a, QPoint b, QRgb c) {
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        PaintPixel(x, y, c);
        if (x == b.x() && y == b.y()) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Joins neighbouring points and does not close the figure: a closed one repeats its first point at
// the end. A single point paints nothing.
void TSGDrawBox::PaintPolygonOutline(const std::vector<QPoint>& pts, QRgb c) {
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) PaintLine(pts[i], pts[i + 1], c);
}

// Widths below 1.5, infinite and not-a-number values give 1; wider ones are rounded and stop at
// 1000, so the conversion to int stays in range.
int TSGDrawBox::PenPixels() {
    const double w = rdraw::SGPreferences().DefaultPen.Width;
    return std::isfinite(w) && w >= 1.5 ? static_cast<int>(std::min(1000.0, std::nearbyint(w))) : 1;
}

void TSGDrawBox::PaintLine(QPoint a, QPoint b, QRgb c, int width) {
    if (width <= 1) {
        PaintLine(a, b, c);
        return;
    }
    // The pen's disc: pixel centres within half the width of its middle.
    std::vector<QPoint> disc;
    // Width 4 has its middle at 1.5 and r2 4: the corners, at 4.5, fall out and 12 pixels remain,
    // with offsets from -1 to 2. Width 3 keeps its full square, as corners at 2 lie within 2.25.
    const double mid = (width - 1) / 2.0, r2 = width * width / 4.0;
    for (int j = 0; j < width; ++j)
        for (int i = 0; i < width; ++i)
            if ((i - mid) * (i - mid) + (j - mid) * (j - mid) <= r2) disc.emplace_back(i - (width - 1) / 2, j - (width - 1) / 2);
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // Stamps overlap along the line, which does no harm since they write the same colour.
        for (const QPoint& o : disc) PaintPixel(x + o.x(), y + o.y(), c);
        if (x == b.x() && y == b.y()) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void TSGDrawBox::PaintPolygonOutline(const std::vector<QPoint>& pts, QRgb c, int width) {
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) PaintLine(pts[i], pts[i + 1], c, width);
}

void TSGDrawBox::FillPolygon(const std::vector<QPoint>& pts, QRgb c) {
    if (pts.size() < 3) return;
    QPolygon poly;
    rdraw::TSGPointsList list(static_cast<int>(pts.size()));
    for (const QPoint& p : pts) {
        poly << p;
        list.AddXY(p.x(), p.y());
    }
    const QRect area = poly.boundingRect().intersected(Raster.rect());
    if (area.isEmpty()) return;
    // The drawing preferences' brush in colour c, drawn one world unit a pixel
    // over the figure's part of the raster, its patterns running from the raster's corner.
    rdraw::TSGBrush brush;
    brush.Assign(rdraw::SGPreferences().DefaultBrush);
    brush.Style = brush.Style == 0 ? 1 : brush.Style;
    // The drawing code keeps red in the lowest byte, the reverse of QRgb: red 0x11, green 0x22,
    // blue 0x33 becomes 0x332211.
    brush.Color = static_cast<std::uint32_t>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
    rdraw::TSGPen none;
    none.Style = 0;
    QImage work = WorkCopy(area);
    {
        auto canvas = gdi::Canvas::forImage(&work);
        // The work image starts at the area's corner, so the origin moves back by that much;
        // patterns of neighbouring fills then meet without a seam.
        canvas->setBrushOrigin(gdi::Point{-area.left(), -area.top()});
        rdraw::TSGImageGraphicsTransformer t(false, rdraw::Resolutions{});
        t.SetDeviceRect(0, 0, area.width(), area.height());
        t.SetWorldWindow(area.left(), area.left() + area.width(), area.top(), area.top() + area.height());
        t.Zoom(1.0);
        const rdraw::TSGRect all = RasterExtent(Raster);
        list.Draw(*canvas, all, all, t, none, brush, rdraw::IdentityMatrix(), rdraw::kDrawNormal);
    }
    StoreWork(work, area.topLeft());
}

// Pen styles 2 to 5 go through the figure drawing; other visible styles are painted with the pen's
// disc in its set width.
void TSGDrawBox::StrokeFigure(const std::vector<QPoint>& pts, QRgb c) {
    const rdraw::TSGPen& pref = rdraw::SGPreferences().DefaultPen;
    if (pref.Style == 0 || pts.empty()) return;  // a clear pen draws no outline
    if (pref.Style < 2 || pref.Style > 5 || pts.size() < 2) {
        // A lone point is doubled, because the outline code paints segments and would otherwise
        // leave no dot.
        PaintPolygonOutline(pts.size() < 2 ? std::vector<QPoint>{pts[0], pts[0]} : pts, c, PenPixels());
        return;
    }
    // Dashes and dots, one pixel wide, through the figure drawing.
    QPolygon poly;
    rdraw::TSGPointsList list(static_cast<int>(pts.size()));
    for (const QPoint& p : pts) {
        poly << p;
        list.AddXY(p.x(), p.y());
    }
    // One pixel is added on each side so that the line on the figure's edge is not cut off, and a
    // flat figure still has an area.
    const QRect area = poly.boundingRect().adjusted(-1, -1, 1, 1).intersected(Raster.rect());
    if (area.isEmpty()) return;
    rdraw::TSGPen pen;
    pen.Assign(pref);
    pen.Color = static_cast<std::uint32_t>(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
    pen.Width = 0;
    QImage work = WorkCopy(area);
    {
        auto canvas = gdi::Canvas::forImage(&work);
        rdraw::TSGImageGraphicsTransformer t(false, rdraw::Resolutions{});
        t.SetDeviceRect(0, 0, area.width(), area.height());
        t.SetWorldWindow(area.left(), area.left() + area.width(), area.top(), area.top() + area.height());
        t.Zoom(1.0);
        const rdraw::TSGRect all = RasterExtent(Raster);
        list.DrawOutline(*canvas, all, all, t, pen, rdraw::IdentityMatrix(), rdraw::kDrawNormal);
    }
    StoreWork(work, area.topLeft());
}

// Mixes the spray picture, centred on x, y, into the raster; white in it means no paint. At
// intensity 25 a black spray pixel over 200 gives 0.75 * 200 = 150.
void TSGDrawBox::SprayAt(int x, int y) {
    gdi::Canvas& spray = AirBrush.GetSprayBitmap();
    const int size = AirBrush.Size();
    const double k = AirBrush.Intensity() / 100.0;
    const int x0 = x - size / 2, y0 = y - size / 2;
    for (int yy = 0; yy < size; ++yy)
        for (int xx = 0; xx < size; ++xx) {
            const gdi::Colour sp = spray.pixel(xx, yy);
            if (sp == gdi::kWhite || !Raster.valid(x0 + xx, y0 + yy)) continue;
            const QRgb under = Raster.pixel(x0 + xx, y0 + yy);
            auto ch = [k](int a, int b) { return static_cast<int>(std::nearbyint((1 - k) * a + k * b)); };
            const QRgb out = qRgb(ch(qRed(under), gdi::redOf(sp)), ch(qGreen(under), gdi::greenOf(sp)),
                                  ch(qBlue(under), gdi::blueOf(sp)));
            // A tint that lands on pure white stays transparent.
            if (out != qRgb(255, 255, 255)) PaintPixel(x0 + xx, y0 + yy, out);
        }
}

// Moves a device position up to the next grid line, or leaves it where it is when no raster is in
// view.
int TSGDrawBox::GridLineAtOrAfter(int v, bool horizontal) const {
    const int d = PixelSize();
    if (d < 1 || Raster.isNull()) return v;
    const rdraw::TSGRect w = Transformer.World();
    const double lo = horizontal ? std::max(0.0, w.X1) : std::max(0.0, w.Y1);
    const double hi = horizontal ? std::min<double>(Raster.width(), w.X2) : std::min<double>(Raster.height(), w.Y2);
    if (lo >= hi) return v;
    const gdi::Point e = Transformer.WorldToDevice(rdraw::TSGPoint{lo, lo});
    const int edge = horizontal ? e.x : e.y;
    // Edge 3 and spacing 8 put lines at 3, 11 and 19: v 12 gives ceil(9 / 8) = 2 and so 19, while
    // v 11 is on a line and stays.
    return edge + static_cast<int>(std::ceil(static_cast<double>(v - edge) / d)) * d;
}

// Rounds to the nearest whole world position, so 4.6 gives 5. The result may lie outside the
// raster; callers clip it or test it.
QPoint TSGDrawBox::PixelAt(int x, int y) const {
    const rdraw::TSGPoint w = Transformer.DeviceToWorld(gdi::Point{x, y});
    return QPoint(static_cast<int>(std::nearbyint(w.X)), static_cast<int>(std::nearbyint(w.Y)));
}

}  // namespace kavro::rsurface
