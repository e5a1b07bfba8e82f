#pragma once
// The raster draw box without its widget: the raster with its undo list,
// the floating selection, the layers and the clipboard blocks.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rastereditor/drawing/styles.h"
#include "rastereditor/surface/bitmappts.h"
#include "rastereditor/surface/drawbox.h"
#include "rastereditor/surface/tiles.h"

class QWidget;

namespace kavro::rsurface {

class TfrmTextEditor;

struct TSGLayer {
    QImage Bitmap;
    std::uint8_t Transparency = 0;
    bool Visible = true;
};

class TSGLayers {
public:
    std::vector<TSGLayer> Items;
    int Current = -1;
    int Add(TSGLayer layer);
    void Delete(int index);
    // The layer's new index, or -1 when it cannot move.
    int MoveLayerUp(int index);
    int MoveLayerDown(int index);
};

struct TSGSelection {
    QImage Bitmap;
    QPoint Position;
    QRect OriginRect;  // null for selections with no origin
    bool Lifted = false;
    bool Edited = false;
    std::vector<rdraw::TSGPoint> Outline;
    TSGUndoImageList UndoList;
    QRect Bounds() const { return QRect(Position, Bitmap.size()); }
    bool Moved() const { return Bounds() != OriginRect; }
};

class TSGDrawBox : public TSGBaseDrawBox {
public:
    TSGDrawBox();
    // The tools go first, while the raster box is still whole; they see Destroying().
    ~TSGDrawBox() override;
    bool Destroying() const { return destroying_; }

    QImage Raster;
    TSGUndoImageList RasterUndo{5};
    std::unique_ptr<TSGSelection> FloatSel;
    bool SelectionTransparent = false;
    std::uint8_t SelectionAlphaChannel = 0;
    TSGLayers Layers;
    rdraw::TSGAirBrush AirBrush;
    QRgb BackgroundColor = qRgb(255, 255, 255);
    std::function<void()> OnSelectionChange;
    // A selection is being dragged out, moved or resized: its raster origin and size.
    std::function<void(QPoint origin, int width, int height)> OnSelectionChanging;
    // The vector elements are not drawn over the raster.
    bool HideElements = false;
    // Zoomed in, the shown picture is softened by AntialiasBitmap at this level.
    bool UseAntiAlias = false;
    int AntialiasLevel = 50;
    // The raster file last loaded through SetFileName.
    std::string FileName;

    // Takes the raster and shows it 1:1, centred.
    void SetBitmap(QImage image);
    // Nothing when the file does not exist or holds no picture (false);
    // else loads it as SetBitmap does and remembers its name.
    bool SetFileName(const std::string& path);
    // The whole raster with 1 % margins, whatever its size.
    void ZoomToImage();
    bool HasSelectionOutline() const { return FloatSel && !FloatSel->Outline.empty(); }
    static rdraw::TSGRect RasterExtent(const QImage& graphic) {
        return rdraw::TSGRect{0, 0, static_cast<double>(graphic.width()), static_cast<double>(graphic.height())};
    }
    // The device square of resize handle k (1 .. 8) of a device rectangle at
    // the given screen dots per inch; empty for any other k.
    static QRect HandleRect(const QRect& device, int k, int screenDpiX);
    // One raster step, remembered in the common history.
    void PushRasterUndo();
    // A step that keeps only the tiles painted after it began (PaintPixel).
    void BeginTileStep();
    // Raster steps of both kinds.
    int RasterStepCount() const { return RasterUndo.Count() + static_cast<int>(tileSteps_.size()); }
    // Steps of both kinds share RasterUndo's Capacity and MemoryBudget; a
    // whole-raster step that changed few tiles keeps only those once the
    // next step begins.
    void SetUndoBudget(std::int64_t bytes);
    std::int64_t UndoBytes() const;
    // Whole-raster steps (RasterUndo) and tile steps held now.
    int WholeStepCount() const { return RasterUndo.Count(); }
    int TileStepCount() const { return static_cast<int>(tileSteps_.size()); }
    // Takes back the newest step, raster or vector; false when there is none.
    bool Undo();

    void SelectAll();
    // Pixels x .. x + w - 1, y .. y + h - 1, cut to the raster.
    void DefineSelection(int x, int y, int w, int h);
    // A rectangle (empty outline) or the bounds of a closed outline.
    void MakeSelection(const QRect& r, const std::vector<rdraw::TSGPoint>& outline);
    void SetSelectionPosition(const QPoint& p, bool ctrl);
    // New bounds l, t .. r, b: reselects the raster there when the selection
    // sits on its origin and stretch is false, else stretches its pixels.
    void ResizeSelection(const QRect& bounds, bool stretch);
    void EraseSelectionArea();
    void MergeSelection();
    void CommitSelection();
    void ClearSelection() override;
    // Deletes the selected elements; a floating selection goes with an
    // undo step, erasing its origin when it still sits there.
    void DeleteSelection() override;
    // The selection's pixels for the clipboard; its origin is erased as by DeleteSelection.
    QImage CutSelection();
    // The raster becomes the selection's pixels.
    void Crop();
    // 0 grey scale, 1 flip left to right, 2 upside down: on the selection when there is one.
    void ApplyEffect(int which);
    // A per-pixel effect with its undo step, on the selection when there is
    // one: 24/32-bit bitmaps in place, the others tile by tile on 32-bit
    // work tiles written back to their nearest palette entries. With
    // parallel, bands of rows run at once: the effect may touch only the
    // image it is given.
    void ApplyPixelEffect(const std::function<void(QImage&)>& effect, bool parallel = false);
    void GrayScale() { ApplyEffect(0); }
    void FlipHorizontal() { ApplyEffect(1); }
    void FlipVertical() { ApplyEffect(2); }
    // One raster pixel a screen pixel, centred.
    void ActualSize();
    // The whole raster with 1 % margins; 1:1 when it fits.
    void ZoomAll();

    // Painting into the raster: the nearest palette entry on indexed rasters.
    QRgb PenColor = qRgb(0, 0, 0);
    QRgb BrushColor = qRgb(255, 255, 255);
    int GridShowLimit = 4;
    bool ShowGrid = false;
    QRgb GridColor = qRgb(0xC0, 0xC0, 0xC0);
    int ClientWidth = 300;
    int ClientHeight = 300;
    void PaintPixel(int x, int y, QRgb c);
    // Every pixel of the line, both ends included.
    void PaintLine(QPoint a, QPoint b, QRgb c);
    void PaintPolygonOutline(const std::vector<QPoint>& pts, QRgb c);
    // The same with a round pen `width` pixels across (1 and below: one pixel).
    void PaintLine(QPoint a, QPoint b, QRgb c, int width);
    void PaintPolygonOutline(const std::vector<QPoint>& pts, QRgb c, int width);
    // The outline of a figure in the drawing preferences' pen: none for a
    // clear pen, dashes and dots one pixel wide, else PenPixels() wide.
    void StrokeFigure(const std::vector<QPoint>& pts, QRgb c);
    // The drawing preferences' pen width in whole pixels, at least 1.
    static int PenPixels();
    // The inside of the polygon in the drawing preferences' brush style (solid
    // when it is clear) and colour c, through a work tile.
    void FillPolygon(const std::vector<QPoint>& pts, QRgb c);
    // The air brush's picture mixed in at its intensity, centred on (x, y).
    void SprayAt(int x, int y);
    // The raster pixel under a device point.
    QPoint PixelAt(int x, int y) const;
    // At a pixel size of at least GridShowLimit: the smallest line of the
    // on-screen pixel grid at or after a device coordinate (x or y), the
    // grid running through the visible raster's device edge; the
    // coordinate itself when no raster is visible.
    int GridLineAtOrAfter(int v, bool horizontal) const;
    bool SnapsToPixelGrid() const { return PixelSize() >= GridShowLimit && PixelSize() > 0; }
    // The view a view tool shows while it drags: the raster alone is drawn through it.
    std::unique_ptr<rdraw::TSGImageGraphicsTransformer> DragView;

    // Tool starters. The selection, painting and figure tools clear the
    // action stack; the view tools and the colour picker sit on top.
    void SelectRectangle();
    void SelectFreeHand();
    void SelectEllipse();
    void SelectPolygon();
    void StartZoomWindow();
    void StartScrolling();
    void StartRealTimeZoom();
    void StartPickColor();
    void StartFreeHand();
    void StartAirSpray();
    // 0 line, 1 rectangle, 2 ellipse, 3 rounded rectangle, 4 polyline, 5 polygon.
    void DrawShape(int kind);
    // The text tool with its text window, a tool window of owner; palIni
    // is the colour dialog's store. Nothing (null) without a raster.
    TfrmTextEditor* DrawBitmapText(const std::string& palIni, QWidget* owner = nullptr);
    // Screen pixels one raster pixel covers.
    int PixelSize() const { return Transformer.WorldLengthToPixelsY(1); }

    // The vector elements drawn into the raster one world unit a pixel,
    // with one undo step: all of them, or the selected ones; the elements
    // drawn are deleted unless copies are kept.
    void IntegrateElements() { Integrate(false, false); }
    void IntegrateElementsKeepCopies() { Integrate(false, true); }
    void IntegrateSelectedElements() { Integrate(true, false); }
    void IntegrateSelectedElementsKeepCopies() { Integrate(true, true); }

    // Clipboard blocks; the widget moves them through QClipboard.
    std::optional<std::string> CopySpecialBlock() const;
    bool PasteSpecialBlock(std::string_view block);
    void PasteBitmap(const QImage& image);

    // A 32-bit copy of the raster to paint on, and its way back into the
    // raster's own format.
    QImage WorkCopy() const;
    void StoreWork(const QImage& work);
    // The same for the part r of the raster.
    QImage WorkCopy(const QRect& r) const { return ReadWorkTile(Raster, r.intersected(Raster.rect())); }
    void StoreWork(const QImage& work, QPoint at);

    // The reduced copy a view of `scale` raster pixels a screen pixel is
    // drawn from, 2^level times smaller; null when the raster itself is.
    const QImage& ReducedRaster(double scale, int& level) const { return reduced_.For(Raster, scale, level); }
    // Raster pixels r were changed from outside the box's own operations
    // and before is Raster.cacheKey() from just before (0 when unknown).
    void RasterChanged(const QRect& r, qint64 before = 0) { Changed(before, r); }

private:
    void Integrate(bool selectedOnly, bool keep);
    struct TileStep {
        QSize size;
        QImage::Format format;
        QList<QRgb> table;
        std::vector<TileBytes> tiles;
        std::vector<bool> saved;
        std::int64_t bytes = 0;
    };
    void SaveTile(int x, int y);
    void RestoreTiles(const TileStep& s);
    void TrimSteps();
    void SyncVectorSteps();
    void CompactNewestStep();
    // A change of the pixels r; before is Raster.cacheKey() from just before it.
    void Changed(qint64 before, const QRect& r);
    std::vector<bool> stepDirty_;
    qint64 wholeKey_ = 0;
    bool wholeTracked_ = false;
    mutable ReducedCopies reduced_;
    std::vector<TileStep> tileSteps_;
    bool tileStepOpen_ = false;
    bool destroying_ = false;
    std::vector<char> history_;  // 'r' whole raster, 't' tiles, 'v' vector, oldest first
    std::size_t vectorSteps_ = 0;
    void ClipToOutline(QImage& work, const QImage& before, const std::vector<rdraw::TSGPoint>& outline,
                       const QPoint& at) const;
};

// Per channel s + floor((p - s) * alpha / 256).
QRgb BlendPixel(QRgb s, QRgb p, int alpha);

}  // namespace kavro::rsurface
