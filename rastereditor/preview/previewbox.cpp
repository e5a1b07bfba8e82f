/*
 * Lays a picture out on the printer's paper, draws it into a back buffer for the preview and sends
 * it in bands to a print job. UpdateLayout takes margins, paper size and picture size from the
 * printer page and the linked box; lengths on paper are inches. The picture goes either whole into
 * Placement or, in multi-page mode, as tiles of one printable area. ScreenPart and PrintedPart
 * turn that choice into a piece of the picture with its device rectangle, and RenderPart makes the
 * pixels for both. Changes of placement or zoom end in Repaint, which does nothing while Updating
 * is set.
 */
#include "rastereditor/preview/previewbox.h"

#include <QPainter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/elements.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::rpreview {

namespace previewbox_detail {

// Column or row of the picture under each device pixel of a band.
std::vector<int> SourceIndex(int bandStart, int bandLength, int deviceStart, double source1, double perDevice,
                             int limit) {
    // A negative length gives an empty list.
    std::vector<int> v(static_cast<std::size_t>(std::max(0, bandLength)));
    for (int i = 0; i < bandLength; ++i) {
        // The 0.5 samples at the centre of the device pixel. At double size, perDevice 0.5, the
        // first four pixels fall on 0.25, 0.75, 1.25 and 1.75, which gives columns 0, 0, 1, 1. The
        // position counts from deviceStart, not from the band, so neighbouring bands continue the
        // same pattern.
        const double s = source1 + (bandStart + i - deviceStart + 0.5) * perDevice;
        // Rounding at the edges could step one past the picture, and SampleRow does no check of
        // its own. The limit must be at least 1; RenderPart returns early for a null picture.
        v[static_cast<std::size_t>(i)] = std::clamp(static_cast<int>(std::floor(s)), 0, limit - 1);
    }
    return v;
}

// Writes one opaque pixel to out for each entry of cols; out needs room for them, and sy and the
// columns must lie inside the picture. The common formats are read straight from the scan line.
void SampleRow(const QImage& picture, int sy, const std::vector<int>& cols, QRgb* out) {
    const std::size_t n = cols.size();
    switch (picture.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32: {
            // constScanLine does not detach, so the pixels shared with the raster box are not
            // copied.
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(sy));
            // The target has no transparency, so the alpha byte is forced to 255 and translucent
            // pixels show their plain colour.
            for (std::size_t i = 0; i < n; ++i) out[i] = row[cols[i]] | 0xFF000000u;
            break;
        }
        case QImage::Format_RGB888: {
            const uchar* row = picture.constScanLine(sy);
            for (std::size_t i = 0; i < n; ++i) {
                const uchar* p = row + 3 * cols[i];
                out[i] = qRgb(p[0], p[1], p[2]);
            }
            break;
        }
        case QImage::Format_BGR888: {
            const uchar* row = picture.constScanLine(sy);
            for (std::size_t i = 0; i < n; ++i) {
                const uchar* p = row + 3 * cols[i];
                out[i] = qRgb(p[2], p[1], p[0]);
            }
            break;
        }
        case QImage::Format_Indexed8: {
            const uchar* row = picture.constScanLine(sy);
            const QList<QRgb> table = picture.colorTable();
            for (std::size_t i = 0; i < n; ++i) {
                const uchar k = row[cols[i]];
                // An index beyond the colour table becomes black instead of reading past its end.
                out[i] = k < table.size() ? (table[k] | 0xFF000000u) : qRgb(0, 0, 0);
            }
            break;
        }
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB: {
            const uchar* row = picture.constScanLine(sy);
            const QList<QRgb> table = picture.colorTable();
            // A table with missing entries falls back to black for 0 and white for 1.
            const QRgb zero = table.size() > 0 ? table[0] | 0xFF000000u : qRgb(0, 0, 0);
            const QRgb one = table.size() > 1 ? table[1] | 0xFF000000u : qRgb(255, 255, 255);
            const bool msb = picture.format() == QImage::Format_Mono;
            for (std::size_t i = 0; i < n; ++i) {
                const int x = cols[i];
                // Eight pixels share a byte, and the two formats count its bits from opposite
                // ends. Column 10 is in byte 1 at position 2: bit 5 for Format_Mono, bit 2 for
                // Format_MonoLSB.
                const int bit = msb ? (row[x >> 3] >> (7 - (x & 7))) & 1 : (row[x >> 3] >> (x & 7)) & 1;
                out[i] = bit ? one : zero;
            }
            break;
        }
        default:
            // QImage::pixel converts any other format, at the price of a call for each pixel.
            for (std::size_t i = 0; i < n; ++i) out[i] = picture.pixel(cols[i], sy) | 0xFF000000u;
            break;
    }
}

}  // namespace previewbox_detail

double TruncTo2Decimals(double x) {
    // The nudge keeps 2.15 (stored as 2.1499999...) at 2.15.
    return std::trunc(x * 100 + (x < 0 ? -1e-7 : 1e-7)) / 100;
}

// Accepts a comma or a point as the decimal sign and needs the whole trimmed text to be one
// number: " 1,5 " gives 1.5, while "1,234.5" turns into "1.234.5" and fails. On failure value is
// not touched, so callers can preset a default.
bool ParseNumber(const std::string& text, double& value) {
    std::size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    std::string s = text.substr(a, b - a);
    std::replace(s.begin(), s.end(), ',', '.');
    // std::from_chars does not accept a leading plus, so one is skipped here.
    const char* first = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    if (first == s.data() + s.size() || *first == '+') return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), v, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which the last test refuses; a number too large for a
    // double comes back as an error code.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Returns an image of the size of band, white where the picture does not reach. Both band and
// part.Device are in device pixels of the same surface. A null image means it could not be
// created, and SendPart relies on that.
QImage RenderPart(const QImage& picture, const rdraw::TSGElementList* elements, const PicturePart& part,
                  const QRect& band, bool printing, const rdraw::Resolutions& res) {
    using namespace previewbox_detail;
    QImage out(band.size(), QImage::Format_RGB32);
    if (out.isNull()) return out;
    out.fill(qRgb(255, 255, 255));
    const double sw = part.SourceX2 - part.SourceX1, sh = part.SourceY2 - part.SourceY1;
    // Written as !(x > 0) so that a NaN size is refused along with zero and negative ones.
    if (picture.isNull() || part.Device.isEmpty() || !(sw > 0) || !(sh > 0)) return out;
    // Device pixels per picture pixel: 200 columns drawn 400 pixels wide give kx = 2, and
    // SourceIndex gets the inverse, 0.5.
    const double kx = part.Device.width() / sw, ky = part.Device.height() / sh;
    const QRect drawn = band.intersected(part.Device);
    if (!drawn.isEmpty()) {
        const std::vector<int> cols =
            SourceIndex(drawn.left(), drawn.width(), part.Device.left(), part.SourceX1, 1 / kx, picture.width());
        const std::vector<int> rows =
            SourceIndex(drawn.top(), drawn.height(), part.Device.top(), part.SourceY1, 1 / ky, picture.height());
        const int dx = drawn.left() - band.left();
        int lastRow = -1;
        QRgb* last = nullptr;
        for (int i = 0; i < drawn.height(); ++i) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(drawn.top() - band.top() + i)) + dx;
            const int sy = rows[static_cast<std::size_t>(i)];
            // In an enlarged picture several device rows fall on the same picture row, so the
            // finished line above is copied instead of sampled again. lastRow starts at -1, which
            // makes the first row go through SampleRow.
            if (sy == lastRow && last) std::memcpy(line, last, cols.size() * sizeof(QRgb));
            else SampleRow(picture, sy, cols, line);
            lastRow = sy;
            last = line;
        }
    }
    if (elements && elements->Count() > 0) {
        auto canvas = gdi::Canvas::forImage(&out);
        canvas->setLogicalDpi(printing ? res.printerDpiX : res.screenDpiX, printing ? res.printerDpiY : res.screenDpiY);
        rdraw::TSGStylishGraphicsTransformer t(printing, res);
        t.SetDeviceRect(0, 0, band.width(), band.height());
        // The part of the picture under the band, in picture pixels, so that elements land on the
        // same spots as the raster. With SourceX1 0, kx 2, the device rectangle at 100 and the
        // band at 150, the window starts at column 25.
        const double wx = part.SourceX1 + (band.left() - part.Device.left()) / kx;
        const double wy = part.SourceY1 + (band.top() - part.Device.top()) / ky;
        t.SetWorldWindow(wx, wx + band.width() / kx, wy, wy + band.height() / ky);
        // Keeps elements from spilling outside the picture. QRect::right and bottom name the last
        // pixel inside, hence the + 1.
        canvas->setClipRect(gdi::Rect{drawn.left() - band.left(), drawn.top() - band.top(),
                                      drawn.right() + 1 - band.left(), drawn.bottom() + 1 - band.top()});
        const rdraw::DrawTarget target{t, *canvas, &out, t.World()};
        // Drawn in list order, so later elements cover earlier ones.
        for (int i = 0; i < elements->Count(); ++i) elements->Get(i)->Draw(target, 0);
    }
    return out;
}

TSGPreviewDrawBox::TSGPreviewDrawBox(const rdraw::Resolutions& screen)
    : View(false, screen), screen_(screen) {
    View.SetDeviceRect(0, 0, clientW_ - 1, clientH_ - 1);
}

TSGPreviewDrawBox::~TSGPreviewDrawBox() = default;

void TSGPreviewDrawBox::SetClientSize(int width, int height) {
    // A widget can be squeezed to nothing; at least one pixel keeps the buffer and the view
    // usable.
    clientW_ = std::max(1, width);
    clientH_ = std::max(1, height);
    // The view keeps its centre and scale; only the device grows or shrinks.
    const double cx = View.CentreX, cy = View.CentreY, s = View.Scale;
    View.SetDeviceRect(0, 0, clientW_ - 1, clientH_ - 1);
    // Scale is device pixels per inch of paper. At 80, a device width of 800 shows 10 inches and
    // one of 1000 shows 12.5 about the same centre. A scale of 0 would divide by zero.
    if (s > 0) {
        View.X1 = cx - View.DeviceWidth() / s / 2;
        View.X2 = cx + View.DeviceWidth() / s / 2;
        View.Y1 = cy - View.DeviceHeight() / s / 2;
        View.Y2 = cy + View.DeviceHeight() / s / 2;
    }
}

void TSGPreviewDrawBox::SetDrawBox(rsurface::TSGDrawBox* box) {
    // The box is not owned; the caller must unlink it with nullptr before it goes away.
    box_ = box;
    UpdateLayout();
}

void TSGPreviewDrawBox::UpdateLayout() {
    // Cleared first, so that unlinking leaves neither a layout nor a hold on the old picture's
    // pixels.
    ready_ = false;
    picture_ = QImage();
    if (!box_) return;
    const PrinterPage& p = printer_;
    // Printer dots per screen pixel, which makes the picture as large on paper as its pixels are
    // at screen resolution. With 600 and 96 dpi the ratio is 6.25, so 960 pixels become 6000 dots
    // or 10 inches.
    ratioX_ = screen_.screenDpiX > 0 ? static_cast<double>(p.DpiX) / screen_.screenDpiX : 1;
    ratioY_ = screen_.screenDpiY > 0 ? static_cast<double>(p.DpiY) / screen_.screenDpiY : 1;
    // The widest printer margin is used on all four sides: 0.17, 0.12, 0.17 and 0.5 give 0.5
    // everywhere. The 0.0 keeps the result from going negative.
    const double m = std::max({p.Left, p.Top, p.Right, p.Bottom, 0.0});
    left_ = top_ = right_ = bottom_ = m;
    paperW_ = p.PaperWidth;
    paperH_ = p.PaperHeight;
    View.SetDeviceRect(0, 0, clientW_ - 1, clientH_ - 1);
    View.SetWorldWindow(-paperW_ / 40, paperW_ + paperW_ / 40, -paperW_ / 40, paperH_ + paperW_ / 40);
    // The selection's or the raster's pixels, shared, never copied.
    if (SelectionOnly && box_->FloatSel && !box_->FloatSel->Bitmap.isNull()) picture_ = box_->FloatSel->Bitmap;
    else picture_ = box_->Raster;
    pictureDotsX_ = picture_.width() * ratioX_;
    pictureDotsY_ = picture_.height() * ratioY_;
    ready_ = true;
}

// Starts again at the first page and does not repaint; callers do that when they have finished.
void TSGPreviewDrawBox::SetMultiPage(bool on) {
    multiPage_ = on;
    pageIndex_ = 0;
}

void TSGPreviewDrawBox::SetPageIndex(int n) {
    if (!multiPage_ || n < 0 || n >= PageCount()) return;
    pageIndex_ = n;
    Repaint();
}

// An unknown printer resolution gives size 0, which PagesAlong turns into no pages.
double TSGPreviewDrawBox::PictureWidthInches() const { return printer_.DpiX > 0 ? pictureDotsX_ / printer_.DpiX : 0; }
double TSGPreviewDrawBox::PictureHeightInches() const { return printer_.DpiY > 0 ? pictureDotsY_ / printer_.DpiY : 0; }

namespace previewbox_detail {
// Pages along one side; a picture that fills the last page exactly takes no more.
int PagesAlong(double picture, double printable) {
    if (!(printable > 0) || !(picture > 0)) return 0;
    // The small subtraction absorbs rounding in the quotient: 15 inches on 7.5 give 2 pages even
    // if the division comes out a hair above 2, while 15.1 inches give 3.
    return static_cast<int>(std::ceil(picture / printable - 1e-9));
}
}  // namespace previewbox_detail

int TSGPreviewDrawBox::PageColumns() const {
    return ready_ ? previewbox_detail::PagesAlong(PictureWidthInches(), PrintableWidth()) : 0;
}
int TSGPreviewDrawBox::PageRows() const {
    return ready_ ? previewbox_detail::PagesAlong(PictureHeightInches(), PrintableHeight()) : 0;
}

// The piece of the picture on page n, in inches from the picture's corner, counted row by row from
// 0. A picture of 18 by 10 inches on pages of 7.5 by 10 has three columns, and page 2 is 15 to 18
// across: the last page is cut at the picture's edge. An index out of range gives an empty
// rectangle.
rdraw::TSGRect TSGPreviewDrawBox::PageRect(int n) const {
    const int cols = PageColumns();
    if (n < 0 || n >= PageCount() || cols <= 0) return rdraw::TSGRect{0, 0, 0, 0};
    const int c = n % cols, r = n / cols;
    const double pw = PrintableWidth(), ph = PrintableHeight();
    return rdraw::TSGRect{c * pw, r * ph, std::min((c + 1) * pw, PictureWidthInches()),
                          std::min((r + 1) * ph, PictureHeightInches())};
}

void TSGPreviewDrawBox::SetPlacement(const rdraw::TSGRect& r) {
    Placement = r;
    Repaint();
}

void TSGPreviewDrawBox::FitScaled() {
    const double w = PictureWidthInches(), h = PictureHeightInches();
    if (!(w > 0) || !(h > 0)) return;
    // The smaller ratio lets both sides fit, and a small picture is enlarged. A picture of 10 by 5
    // inches in 7.5 by 10 gets s = 0.75; with margins of 0.5 the placement ends at 8 and 4.25. The
    // proportions come from the size in dots, so after PlaceAtScale they follow the ground size of
    // the pixels.
    const double s = std::min(PrintableWidth() / w, PrintableHeight() / h);
    SetPlacement({left_, top_, TruncTo2Decimals(left_ + w * s), TruncTo2Decimals(top_ + h * s)});
}

// Stretches the picture over the printable area without keeping its proportions.
void TSGPreviewDrawBox::FitToPage() { SetPlacement({left_, top_, paperW_ - right_, paperH_ - bottom_}); }

void TSGPreviewDrawBox::ActualSize() {
    if (printer_.DpiX <= 0 || printer_.DpiY <= 0) return;
    // One picture pixel for one printer dot: 3000 pixels at 600 dpi take 5 inches.
    SetPlacement({left_, top_, TruncTo2Decimals(left_ + static_cast<double>(picture_.width()) / printer_.DpiX),
                  TruncTo2Decimals(top_ + static_cast<double>(picture_.height()) / printer_.DpiY)});
}

void TSGPreviewDrawBox::AlignLeft() {
    // The alignment methods move Placement along one axis and carry the size over, so it does not
    // change.
    const double w = Placement.X2 - Placement.X1;
    SetPlacement({left_, Placement.Y1, left_ + w, Placement.Y2});
}
void TSGPreviewDrawBox::AlignRight() {
    const double w = Placement.X2 - Placement.X1;
    SetPlacement({paperW_ - right_ - w, Placement.Y1, paperW_ - right_, Placement.Y2});
}
void TSGPreviewDrawBox::AlignTop() {
    const double h = Placement.Y2 - Placement.Y1;
    SetPlacement({Placement.X1, top_, Placement.X2, top_ + h});
}
void TSGPreviewDrawBox::AlignBottom() {
    const double h = Placement.Y2 - Placement.Y1;
    SetPlacement({Placement.X1, paperH_ - bottom_ - h, Placement.X2, paperH_ - bottom_});
}
void TSGPreviewDrawBox::CenterHorizontally() {
    const double w = Placement.X2 - Placement.X1;
    // With 7.5 printable inches and a width of 5 the offset is 1.25. A picture wider than the area
    // gets a negative offset and hangs over on both sides.
    const double x = left_ + TruncTo2Decimals((PrintableWidth() - w) / 2);
    SetPlacement({x, Placement.Y1, x + w, Placement.Y2});
}
void TSGPreviewDrawBox::CenterVertically() {
    const double h = Placement.Y2 - Placement.Y1;
    const double y = top_ + TruncTo2Decimals((PrintableHeight() - h) / 2);
    SetPlacement({Placement.X1, y, Placement.X2, y + h});
}

bool TSGPreviewDrawBox::PlaceAtScale(double left, double top, double sx, double sy, double denominator) {
    // The signs are dropped, so a negative pixel height gives the same print as a positive one.
    sx = std::fabs(sx);
    sy = std::fabs(sy);
    // Refusals come before the first change to the layout, so a false result leaves the preview as
    // it was.
    if (!(denominator != 0) || !std::isfinite(denominator) || !(sx > 0) || !(sy > 0) || !std::isfinite(sx) ||
        !std::isfinite(sy) || picture_.isNull())
        return false;
    denominator = std::fabs(denominator);
    // For example, pixels of 2.54 m at 1:1000 are 0.254 cm or 0.1 inch on paper, and 100 of them
    // take 10 inches.
    const int w = picture_.width(), h = picture_.height();
    // Ground centimetres a pixel, over the scale, in inches.
    const double wi = sx * 100 / denominator / 2.54 * w;
    const double hi = sy * 100 / denominator / 2.54 * h;
    Placement = {left, top, left + wi, top + hi};
    // Replaces the screen-based ratio from UpdateLayout. Ten inches at 600 dpi over 100 pixels are
    // 60 dots a pixel, and PictureWidthInches, and with it the page count, now follows the map
    // scale.
    ratioX_ = wi * printer_.DpiX / w;
    ratioY_ = hi * printer_.DpiY / h;
    pictureDotsX_ = w * ratioX_;
    pictureDotsY_ = h * ratioY_;
    SetMultiPage(true);
    Repaint();
    return true;
}

void TSGPreviewDrawBox::ZoomFitPaper() {
    View.SetDeviceRect(0, 0, clientW_ - 1, clientH_ - 1);
    const double W = paperW_, H = paperH_;
    if (!(View.HomeX1 == 0 && View.HomeY1 == 0 && View.HomeX2 == W && View.HomeY2 == H))
        View.SetWorldWindow(-W / 50, W + W / 50, -H / 50, H + H / 50);
    View.Zoom(1);
    Repaint();
}

void TSGPreviewDrawBox::ZoomPaperRect() {
    View.SetDeviceRect(0, 0, clientW_ - 1, clientH_ - 1);
    const double W = paperW_, H = paperH_;
    // The paper with a fiftieth of its size around it: 0.17 inch on each side for a width of 8.5.
    View.ZoomToRect(rdraw::TSGRect{-W / 50, -H / 50, W + W / 50, H + H / 50});
    Repaint();
}

void TSGPreviewDrawBox::ZoomBy(double factor) {
    // Zooming changes the view alone; Placement and the printed result stay the same.
    View.Zoom(factor);
    Repaint();
}

// The list still belongs to the box; nullptr tells RenderPart to draw the picture alone.
const rdraw::TSGElementList* TSGPreviewDrawBox::ShownElements() const {
    // The elements lie over the raster; a selection's pixels are shown without them.
    if (!box_ || (SelectionOnly && box_->FloatSel && !box_->FloatSel->Bitmap.isNull())) return nullptr;
    return box_->Elements.Count() > 0 ? &box_->Elements : nullptr;
}

PicturePart TSGPreviewDrawBox::ScreenPart() const {
    PicturePart p;
    // An empty part makes Repaint show the paper without a picture.
    if (!ready_ || picture_.isNull()) return p;
    rdraw::TSGRect on;
    if (multiPage_) {
        const rdraw::TSGRect r = PageRect(pageIndex_);
        if (!(r.X2 > r.X1) || !(r.Y2 > r.Y1)) return p;
        // Picture pixels per inch of the laid out picture. With 1800 pixels over 18 inches that is
        // 100, so a tile from 15 to 18 inches takes columns 1500 to 1800.
        const double px = picture_.width() / PictureWidthInches(), py = picture_.height() / PictureHeightInches();
        p.SourceX1 = r.X1 * px;
        p.SourceX2 = r.X2 * px;
        p.SourceY1 = r.Y1 * py;
        p.SourceY2 = r.Y2 * py;
        // A tile starts at the margin corner and keeps its own size; Placement plays no part in
        // multi-page mode.
        on = {left_, top_, left_ + (r.X2 - r.X1), top_ + (r.Y2 - r.Y1)};
    } else {
        if (!(Placement.X2 > Placement.X1) || !(Placement.Y2 > Placement.Y1)) return p;
        p.SourceX2 = picture_.width();
        p.SourceY2 = picture_.height();
        on = Placement;
    }
    const gdi::Rect d = View.WorldRectToDevice(on);
    // This QRect constructor takes the last pixel inside, hence the - 1: edges 100 and 300 give a
    // width of 200.
    p.Device = QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1));
    return p;
}

void TSGPreviewDrawBox::Repaint() {
    if (Updating) return;
    // The buffer is replaced just when the client size has changed and is reused otherwise.
    if (buffer_.width() != clientW_ || buffer_.height() != clientH_)
        buffer_ = QImage(clientW_, clientH_, QImage::Format_RGB32);
    buffer_.fill(BackgroundColor);
    shownRect_ = QRect();
    if (ready_) {
        QPainter g(&buffer_);
        const gdi::Rect pr = View.WorldRectToDevice({0, 0, paperW_, paperH_});
        const QRect paper(QPoint(pr.left, pr.top), QPoint(pr.right, pr.bottom));
        g.setPen(QPen(QColor(ShadowColor), 2));
        g.setBrush(QColor(ShadowColor));
        // The shadow goes first, 4 pixels down and right, so that the paper covers all but its
        // rim.
        g.drawRect(paper.translated(4, 4));
        g.setPen(QPen(QColor(PaperPenColor), PaperPenWidth));
        g.setBrush(QColor(PaperBrush));
        g.drawRect(paper);
        const gdi::Rect mr = View.WorldRectToDevice({left_, top_, paperW_ - right_, paperH_ - bottom_});
        g.setPen(QPen(QColor(MarginsPen), 1));
        g.setBrush(Qt::NoBrush);
        // Drawn one pixel further out, so a picture filling the printable area does not hide the
        // frame.
        g.drawRect(QRect(QPoint(mr.left, mr.top), QPoint(mr.right, mr.bottom)).adjusted(-1, -1, 1, 1));
        const PicturePart part = ScreenPart();
        // Rendering is limited to what the window shows, which bounds the work however far the
        // view is zoomed in.
        const QRect band = part.Device.intersected(buffer_.rect());
        if (!band.isEmpty()) {
            g.drawImage(band.topLeft(), RenderPart(picture_, ShownElements(), part, band, false, screen_));
            shownRect_ = part.Device;
        }
    }
    // Called without a layout too, so the widget then shows the bare background.
    if (OnRepaint) OnRepaint();
}

// A negative n stands for the whole picture at Placement, any other for that page tile. An empty
// part means there is nothing to print.
PicturePart TSGPreviewDrawBox::PrintedPart(int n) const {
    PicturePart p;
    if (!ready_ || picture_.isNull() || printer_.DpiX <= 0 || printer_.DpiY <= 0) return p;
    // Dot 0 of the printable page is the printer's own margin; one inch is
    // exactly its resolution in dots.
    const double dx = printer_.DpiX, dy = printer_.DpiY;
    // With a printer margin of 0.17 inch at 600 dpi, 0.5 inch is dot 198. A position inside the
    // printer's margin comes out negative, and SendPart cuts it off.
    auto dotX = [&](double inches) { return static_cast<int>(std::lround((inches - printer_.Left) * dx)); };
    auto dotY = [&](double inches) { return static_cast<int>(std::lround((inches - printer_.Top) * dy)); };
    if (n >= 0) {
        const rdraw::TSGRect r = PageRect(n);
        if (!(r.X2 > r.X1) || !(r.Y2 > r.Y1)) return p;
        const double px = picture_.width() / PictureWidthInches(), py = picture_.height() / PictureHeightInches();
        p.SourceX1 = r.X1 * px;
        p.SourceX2 = r.X2 * px;
        p.SourceY1 = r.Y1 * py;
        p.SourceY2 = r.Y2 * py;
        // Whole dots of the picture's own grid: neighbouring pages meet without gap or overlap.
        const int x1 = static_cast<int>(std::lround(r.X1 * dx)), x2 = static_cast<int>(std::lround(r.X2 * dx));
        // Edges are rounded, not widths. Pages of 4500.66 dots have edges at 0, 4501 and 9001, so
        // they are 4501 and 4500 dots wide and the error does not add up.
        const int y1 = static_cast<int>(std::lround(r.Y1 * dy)), y2 = static_cast<int>(std::lround(r.Y2 * dy));
        const int l = dotX(left_), t = dotY(top_);
        p.Device = QRect(l, t, x2 - x1, y2 - y1);
    } else {
        if (!(Placement.X2 > Placement.X1) || !(Placement.Y2 > Placement.Y1)) return p;
        p.SourceX2 = picture_.width();
        p.SourceY2 = picture_.height();
        const int l = dotX(Placement.X1), t = dotY(Placement.Y1);
        p.Device = QRect(l, t, dotX(Placement.X2) - l, dotY(Placement.Y2) - t);
    }
    return p;
}

void TSGPreviewDrawBox::SendPart(PagePrintJob& job, const PicturePart& part) const {
    const QRect page(0, 0, printer_.PageWidth, printer_.PageHeight);
    // Whatever lies outside the printable page is cut off before bands are made.
    const QRect shown = part.Device.intersected(page);
    if (shown.isEmpty()) return;
    // A copy, because the preview goes on using the screen values; the printer's resolution is
    // needed for drawing the elements.
    rdraw::Resolutions res = screen_;
    res.printerDpiX = printer_.DpiX;
    res.printerDpiY = printer_.DpiY;
    const int rows = print::BandRows(shown.width(), BandBytes);
    job.BandLeft = shown.left();
    // Rendering in bands keeps a whole page at printer resolution out of memory. The last band is
    // shorter: 1000 rows in bands of 300 make 300, 300, 300 and 100.
    for (int top = shown.top(); top <= shown.bottom(); top += rows) {
        const QRect band(shown.left(), top, shown.width(), std::min(rows, shown.bottom() + 1 - top));
        QImage image = RenderPart(picture_, ShownElements(), part, band, true, res);
        // RenderPart reports a failed image by returning a null one; the exception takes it to the
        // out of memory message in Print.
        if (image.isNull()) throw std::bad_alloc();
        auto canvas = gdi::Canvas::forImage(&image);
        canvas->setLogicalDpi(printer_.DpiX, printer_.DpiY);
        job.PutBand(*canvas, top);
    }
}

// Runs one job from Begin to End: the single placement when first is negative, otherwise pages
// first to last inclusive. Problems come back as text in Fault, and Printed is set just after End
// has succeeded.
print::PrintOutcome TSGPreviewDrawBox::Print(PagePrintJob& job, const std::string& title, int first, int last) {
    print::PrintOutcome out;
    job.AbortLeftover();
    if (printer_.PageWidth <= 0 || printer_.PageHeight <= 0) {
        out.Fault = "Drukarka nie podała rozmiaru strony.";
        return out;
    }
    if (!job.Begin(title)) {
        out.Fault = "Nie można rozpocząć wydruku.";
        return out;
    }
    try {
        if (first < 0) {
            SendPart(job, PrintedPart(-1));
        } else {
            for (int n = first; n <= last; ++n) {
                const PicturePart part = PrintedPart(n);
                if (part.Device.isEmpty()) break;
                // Begin has already opened the first page, so a new one is started before the
                // second and later tiles.
                if (n > first) job.NewPage();
                SendPart(job, part);
            }
        }
    } catch (const std::bad_alloc&) {
        out.Fault = "Za mało pamięci na wydruk.";
    } catch (const std::exception& e) {
        out.Fault = std::string("Błąd podczas drukowania: ") + e.what();
    }
    // After a fault the job is aborted and never reaches End.
    if (!out.Fault.empty()) {
        job.Abort();
        return out;
    }
    if (!job.End()) {
        out.Fault = "Nie można zakończyć wydruku.";
        return out;
    }
    out.Printed = true;
    return out;
}

print::PrintOutcome TSGPreviewDrawBox::PrintAll(PagePrintJob& job, const std::string& title) {
    return Print(job, title, 0, PageCount() - 1);
}

print::PrintOutcome TSGPreviewDrawBox::PrintCurrent(PagePrintJob& job, const std::string& title) {
    // Page -1 selects Placement; in multi-page mode the tile on show is printed alone.
    if (!multiPage_) return Print(job, title, -1, -1);
    return Print(job, title, pageIndex_, pageIndex_);
}

}  // namespace kavro::rpreview
