/*
 * Stores a sketch of points and lines in fixed-size records and draws it on the screen, on a
 * printer and into a PNG picture for reports. Each of the three outputs builds its own
 * SketchMapping from the extents of the data and hands it to DrawSketch, which does all the
 * painting. Map Y runs to the right and map X upwards, so the axes swap on the way to pixels. One
 * picture is held at a time: DrawSketchMetafile makes it from the sketch files, so these must be
 * written first, and WriteSketchToReport then writes it out as RTF.
 */
#include "core/services/sketch/sketch.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/reports/markup.h"
#include "platform/binrec/binrec.h"
#include "platform/fs/fs.h"
#include "platform/gdi/fontmap.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

bool SketchWindowOpen = false;

namespace kavro::sketch {

namespace {

// Limits a pixel to 1073741823 either way, which keeps lround and the cast to int within range.
// The negated test also catches NaN, which ends at the positive limit.
int clampPixel(double v) {
    if (!(std::fabs(v) <= 1073741823.5)) return v < 0 ? -1073741823 : 1073741823;
    return static_cast<int>(std::lround(v));
}

std::optional<std::string> readBytes(const std::string& path) {
    try {
        return kavro::fs::readFile(path);
    } catch (...) {
        return std::nullopt;
    }
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    try {
        kavro::fs::writeFileAtomic(path, bytes);
        return true;
    } catch (...) {
        return false;
    }
}

// Negated so that NaN counts as absent, like 1e20 and anything above it.
bool absent(double v) { return !(v < 1e20); }

}  // namespace

// The offsets must match those in DecodePointRecord. The number is limited to 15 characters and
// the code to 10; the double at 32 is written as 1e20 and not read back.
std::string EncodePointRecord(const SketchPoint& p) {
    std::string out(kPointRecordSize, '\0');
    binrec::WriteShortString(out.data(), p.number, 15);
    binrec::WriteDouble(&out[16], p.X);
    binrec::WriteDouble(&out[24], p.Y);
    binrec::WriteDouble(&out[32], 1e20);
    binrec::WriteShortString(&out[40], p.code, 10);
    return out;
}

SketchPoint DecodePointRecord(const char* b) {
    SketchPoint p;
    p.number = binrec::ReadShortString(b, 15);
    p.X = binrec::ReadDouble(b + 16);
    p.Y = binrec::ReadDouble(b + 24);
    p.code = binrec::ReadShortString(b + 40, 10);
    return p;
}

// Both ends are stored as whole point records, of which DecodeLineRecord reads back only X and Y.
std::string EncodeLineRecord(const SketchLine& l) {
    std::string out(kLineRecordSize, '\0');
    SketchPoint a, b;
    a.X = l.X1;
    a.Y = l.Y1;
    b.X = l.X2;
    b.Y = l.Y2;
    out.replace(0, kPointRecordSize, EncodePointRecord(a));
    out.replace(kPointRecordSize, kPointRecordSize, EncodePointRecord(b));
    // Low byte first: style 2 becomes the bytes 2 and 0.
    const auto s = static_cast<std::uint16_t>(l.style);
    out[104] = static_cast<char>(s & 0xFF);
    out[105] = static_cast<char>(s >> 8);
    return out;
}

SketchLine DecodeLineRecord(const char* b) {
    SketchLine l;
    l.X1 = binrec::ReadDouble(b + 16);
    l.Y1 = binrec::ReadDouble(b + 24);
    l.X2 = binrec::ReadDouble(b + kPointRecordSize + 16);
    l.Y2 = binrec::ReadDouble(b + kPointRecordSize + 24);
    // Through unsigned char, as a low byte of 0x80 or more would otherwise be sign-extended and
    // spoil the high byte. The cast to 16 bits restores negative styles.
    l.style = static_cast<std::int16_t>(static_cast<unsigned char>(b[104]) |
                                        (static_cast<unsigned char>(b[105]) << 8));
    return l;
}

SketchData DecodeSketch(const std::string& pointBytes, const std::string& lineBytes) {
    SketchData d;
    // The division drops an incomplete record at the end of the file, and records beyond
    // kMaxSketchRecords are ignored.
    const std::size_t np = std::min(pointBytes.size() / kPointRecordSize, kMaxSketchRecords);
    const std::size_t nl = std::min(lineBytes.size() / kLineRecordSize, kMaxSketchRecords);
    d.points.reserve(np);
    d.lines.reserve(nl);
    for (std::size_t i = 0; i < np; ++i) {
        SketchPoint p = DecodePointRecord(pointBytes.data() + i * kPointRecordSize);
        // Points without coordinates (a damaged file) stay out of the drawing.
        if (!absent(p.X) && !absent(p.Y)) d.points.push_back(std::move(p));
    }
    for (std::size_t i = 0; i < nl; ++i) {
        const SketchLine l = DecodeLineRecord(lineBytes.data() + i * kLineRecordSize);
        // A line needs all four coordinates; with one end absent it is left out whole.
        if (!absent(l.X1) && !absent(l.Y1) && !absent(l.X2) && !absent(l.Y2))
            d.lines.push_back(l);
    }
    return d;
}

std::string SketchPointFile() { return ProgramBinFile("rys.pkt"); }
std::string SketchLineFile() { return ProgramBinFile("rys.lne"); }
std::string SketchPrintOptionsFile() { return ProgramBinFile("druk_rys.opc"); }

SketchData ReadSketchFiles() {
    // A file that cannot be read counts as empty, so the other one still gives its part of the
    // sketch.
    return DecodeSketch(readBytes(SketchPointFile()).value_or(""), readBytes(SketchLineFile()).value_or(""));
}

bool WriteSketchFiles(const SketchData& data) {
    std::string pts, lns;
    for (const SketchPoint& p : data.points)
        if (!absent(p.X) && !absent(p.Y)) pts += EncodePointRecord(p);
    for (const SketchLine& l : data.lines) lns += EncodeLineRecord(l);
    // Both writes are done before the results are joined, so a failed point file does not keep the
    // line file from being written. False can therefore mean that one of the two is new.
    const bool a = writeBytes(SketchPointFile(), pts);
    const bool b = writeBytes(SketchLineFile(), lns);
    return a && b;
}

// Follows the point file alone; 0 means that its time could not be read. The count is in the file
// clock's own units and epoch, so it serves for comparing stamps, not as a calendar time.
std::int64_t SketchFileStamp() {
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(SketchPointFile(), ec);
    if (ec) return 0;
    return static_cast<std::int64_t>(t.time_since_epoch().count());
}

std::string EncodePrintOptions(const SketchPrintOptions& o) {
    std::string out(kPrintOptionsSize, '\0');
    binrec::WriteDouble(out.data(), o.leftMargin);
    binrec::WriteDouble(&out[8], o.scale);
    out[16] = static_cast<char>(o.sketchMode);
    out[17] = static_cast<char>(o.confirmed);
    out[18] = static_cast<char>(o.centreX);
    out[19] = static_cast<char>(o.centreY);
    return out;
}

SketchPrintOptions DecodePrintOptions(const std::string& bytes) {
    SketchPrintOptions o;
    // Any other length gives the defaults as a whole, while below a margin or scale that
    // ReadFinite refuses falls back by itself.
    if (bytes.size() != kPrintOptionsSize) return o;
    o.leftMargin = binrec::ReadFinite(bytes.data()).value_or(o.leftMargin);
    o.scale = binrec::ReadFinite(bytes.data() + 8).value_or(o.scale);
    o.sketchMode = static_cast<std::uint8_t>(bytes[16]);
    o.confirmed = static_cast<std::uint8_t>(bytes[17]);
    o.centreX = static_cast<std::uint8_t>(bytes[18]);
    o.centreY = static_cast<std::uint8_t>(bytes[19]);
    // A scale no printer can use falls back to the default.
    if (o.scale <= 0) o.scale = 1000.0;
    return o;
}

SketchPrintOptions ReadPrintOptions() { return DecodePrintOptions(readBytes(SketchPrintOptionsFile()).value_or("")); }
bool WritePrintOptions(const SketchPrintOptions& o) { return writeBytes(SketchPrintOptionsFile(), EncodePrintOptions(o)); }

Extents SketchExtents(const SketchData& d) {
    Extents e;
    bool first = true;
    auto add = [&](double X, double Y) {
        if (first) {
            e.minX = e.maxX = X;
            e.minY = e.maxY = Y;
            first = false;
            return;
        }
        e.minX = std::min(e.minX, X);
        e.maxX = std::max(e.maxX, X);
        e.minY = std::min(e.minY, Y);
        e.maxY = std::max(e.maxY, Y);
    };
    for (const SketchPoint& p : d.points) add(p.X, p.Y);
    for (const SketchLine& l : d.lines) {
        add(l.X1, l.Y1);
        add(l.X2, l.Y2);
    }
    // Gives a flat extent some width to divide by: a single point at X 5, Y 7 gets a span of
    // 0.0001 each way.
    if (e.maxY == e.minY) e.maxY += 0.0001;
    if (e.maxX == e.minX) e.maxX += 0.0001;
    return e;
}

// The smaller ratio wins, so that both directions fit: spans of 200 in Y and 100 in X in a box of
// 500 by 200 give min(2.5, 2) = 2.
double FitScale(const Extents& e, double width, double height) {
    return std::min(width / (e.maxY - e.minY), height / (e.maxX - e.minX));
}

int SketchMapping::x(double Y) const { return clampPixel((Y - e.minY) * scale + hOffset); }
// Measures up from the bottom edge, then flips by subtracting from base. With minX 100, scale 2,
// vOffset 10 and base 600, X 150 gives 110 and so pixel 490. The inner clamp rounds before the
// subtraction.
int SketchMapping::y(double X) const {
    const double v = (X - e.minX) * scale + vOffset;
    return clampPixel(base - static_cast<double>(clampPixel(v)));
}

// Numbers come first, then lines, then markers: the markers are filled white and so cover the line
// ends beneath them. The painter's own state is saved and put back.
void DrawSketch(QPainter& painter, const SketchData& data, const SketchMapping& m, const DrawStyle& st) {
    painter.save();
    QFont font(QString::fromStdString(kavro::gdi::drawingFamily(st.fontFace)));
    font.setPointSizeF(st.fontPoints);
    painter.setFont(font);
    // drawText places the baseline, so adding the ascent puts the top of the number level with the
    // point.
    const int ascent = QFontMetrics(font, painter.device()).ascent();
    QPen pen(Qt::black);
    pen.setWidth(st.penWidth);
    painter.setPen(pen);
    if (st.numbers)
        for (const SketchPoint& p : data.points)
            painter.drawText(QPoint(m.x(p.Y) + 5, m.y(p.X) + ascent), QString::fromStdString(p.number));
    if (st.lines) {
        for (const SketchLine& l : data.lines) {
            if (l.style == 1) pen.setStyle(Qt::SolidLine);
            else if (l.style == 2) pen.setStyle(Qt::DashLine);
            else if (l.style == 3 && !st.paper) pen.setStyle(Qt::DotLine);
            painter.setPen(pen);
            painter.drawLine(m.x(l.Y1), m.y(l.X1), m.x(l.Y2), m.y(l.X2));
        }
    }
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::white);
    if (st.points) {
        const int r = st.markerSize;
        for (const SketchPoint& p : data.points) {
            const int x = m.x(p.Y), y = m.y(p.X);
            // Tests the marker's centre, so one centred just outside is dropped whole. Numbers and
            // lines have no such test.
            if (st.clipMarkers && (x < 0 || x > st.width || y < 0 || y > st.height)) continue;
            if (p.code == "2") {
                painter.drawRect(x - r, y - r, 2 * r, 2 * r);
            } else if (p.code == "1") {
                painter.drawEllipse(x - r, y - r, 2 * r, 2 * r);
            } else if (st.paper) {
                // On paper every code other than 1 and 2 gets this small circle; on the screen 0
                // gets a small cross and the others no marker.
                painter.drawEllipse(x - 2, y - 2, 4, 4);
            } else if (p.code == "0") {
                painter.drawLine(x, y - 1, x, y + 1);
                painter.drawLine(x + 1, y, x - 1, y);
            }
        }
    }
    painter.restore();
}

// Sets the extents that mapping and mapAt work with; zooming and panning change only the scale and
// offsets. For w 800, h 600, panel 40 and spans of 100, the scale is min(6.8, 5.2) = 5.2, vOffset
// (600 - 520) / 2 + 20 = 60 and hOffset (800 - 520) / 2 - 10 = 130.
void SketchView::fit(int w, int h, int panel) {
    e_ = SketchExtents(data_);
    scale_ = FitScale(e_, w - panel - 80, h - 80);
    vOffset_ = (h - (e_.maxX - e_.minX) * scale_) / 2 + 20;
    hOffset_ = (w - (e_.maxY - e_.minY) * scale_) / 2 - 10;
}

void SketchView::zoomIn(int w, int h, int panel) {
    scale_ *= 1.5;
    // Keeps the place (h - 80) / 2 above the bottom edge where it is: for h 600 that is 260, and
    // 260 * 1.5 - 130 is 260 again. The horizontal offset works alike, with the panel taken off
    // the width.
    vOffset_ = vOffset_ * 1.5 - (h - 80) / 4;
    hOffset_ = hOffset_ * 1.5 - (w - panel - 80) / 4;
}

void SketchView::zoomOut(int w, int h, int panel) {
    // Below this scale zooming out does nothing, which keeps the scale from shrinking to zero.
    if (!(scale_ > 0.00001)) return;
    scale_ /= 1.5;
    // The reverse of zoomIn: the term is added before the division, so a step in and a step out at
    // the same window size cancel apart from rounding.
    vOffset_ = (vOffset_ + (h - 80) / 4) / 1.5;
    hOffset_ = (hOffset_ + (w - panel - 80) / 4) / 1.5;
}

// One step is half a window. A positive dx moves the drawing left, a positive dy moves it up,
// since vOffset_ counts from the bottom.
void SketchView::pan(int dx, int dy, int w, int h) {
    hOffset_ -= dx * (w / 2);
    vOffset_ += dy * (h / 2);
}

// The inverse of SketchMapping::x and y with base h, exact to the pixel rounding. h must be the
// height given to mapping, and scale_ must not be zero.
void SketchView::mapAt(int px, int py, int h, double& X, double& Y) const {
    X = e_.minX - (py - h + vOffset_) / scale_;
    Y = (px - hOffset_) / scale_ + e_.minY;
}

SketchMapping SketchView::mapping(int h) const {
    SketchMapping m;
    m.e = e_;
    m.scale = scale_;
    m.hOffset = hOffset_;
    m.vOffset = vOffset_;
    m.base = h;
    return m;
}

void SketchView::paint(QPainter& painter, int w, int h) const {
    painter.fillRect(0, 0, w, h, Qt::white);
    DrawStyle st;
    st.numbers = showNumbers;
    st.lines = showLines;
    st.points = showPoints;
    st.clipMarkers = true;
    st.width = w;
    st.height = h;
    DrawSketch(painter, data_, mapping(h), st);
}

SketchMapping PrinterMapping(const SketchData& data, const SketchPrintOptions& o, int pw, int ph, int dpi,
                             bool portrait) {
    SketchMapping m;
    m.e = SketchExtents(data);
    const double w = m.e.maxY - m.e.minY, h = m.e.maxX - m.e.minX;
    const double P = dpi;
    const bool sketchPortrait = o.sketchMode == 1 && portrait;
    // Upright fitted sketches keep 0.9 inch of the width free, other sketches 80 dots. At 600 dpi
    // and pw 4960 that leaves 4420 dots for the drawing.
    const double l = sketchPortrait ? (pw - 0.9 * P) / w : (pw - 80) / w;
    const double mm = (ph - 80) / h;
    // Mode 1 fits the page; any other mode prints to scale, with coordinates taken as metres. 600
    // dpi is about 23622 dots per metre, so at 1:1000 one metre takes 23.6 dots.
    m.scale = o.sketchMode == 1 ? std::min(l, mm) : P / 0.0254 / o.scale;
    m.vOffset = (ph - 10 - h * m.scale) / 2;
    m.hOffset = sketchPortrait ? (pw - 0.8 * P - w * m.scale) / 2 + 0.7 * P : (pw - 10 - w * m.scale) / 2;
    // vOffset is the free space below the drawing. Doubled, it takes all of it and the drawing's
    // top lies 10 dots from the page's top; without centreY the drawing starts at the left edge.
    if (!o.centreX) m.vOffset *= 2;
    if (!o.centreY) m.hOffset = 0;
    m.base = ph;
    return m;
}

void PrintSketch(QPainter& painter, const SketchData& data, const SketchPrintOptions& o, int pw, int ph, int dpi,
                 bool portrait) {
    DrawStyle st;
    st.paper = true;
    st.markerSize = 6;
    st.penWidth = 2;
    st.fontFace = "Arial CE";
    st.fontPoints = 8;
    DrawSketch(painter, data, PrinterMapping(data, o, pw, ph, dpi, portrait), st);
}

bool SketchForReport = false;
std::int32_t SketchWidth = 500;
std::int32_t SketchHeight = 200;

namespace {
// The one picture of the program, created empty on first use.
std::optional<SketchPicture>& picture() {
    static std::optional<SketchPicture> p;
    return p;
}
}  // namespace

std::function<void()>& SketchWindowHook() {
    static std::function<void()> hook;
    return hook;
}

bool RunSketchCommand(const SketchData& data) {
    // Written before the hook runs, so that a window reading the files finds the new sketch. The
    // hook runs even after a failed write; the result tells only about the files.
    const bool written = WriteSketchFiles(data);
    if (!SketchForReport && SketchWindowHook()) SketchWindowHook()();
    return written;
}

// Points into the store and is null when there is no picture. DeleteSketchPicture ends its life,
// and the next successful DrawSketchMetafile replaces what it points to.
const SketchPicture* CurrentSketchPicture() { return picture() ? &*picture() : nullptr; }
void DeleteSketchPicture() { picture().reset(); }

// SketchWidth and SketchHeight are the box to fit on entry and the fitted size afterwards: spans
// of 100 by 100 turn 500 by 200 into 200 by 200. A caller that wants a certain box sets both
// before each call. When it returns false, an earlier picture stays in place.
bool DrawSketchMetafile() {
    const SketchData data = ReadSketchFiles();
    if (data.empty()) return false;
    SketchMapping m;
    m.e = SketchExtents(data);
    const double w = m.e.maxY - m.e.minY, h = m.e.maxX - m.e.minX;
    m.scale = FitScale(m.e, SketchWidth, SketchHeight);
    SketchWidth = static_cast<std::int32_t>(std::lround(w * m.scale));
    SketchHeight = static_cast<std::int32_t>(std::lround(h * m.scale));
    m.hOffset = (SketchWidth - w * m.scale) / 2 + 5;
    m.vOffset = -5;
    m.base = SketchHeight;
    // The drawing lies 5 pixels from the left and top; the rest of the extra space, about 55
    // pixels on the right and 15 below, leaves room for numbers and markers at the edge.
    QImage image(SketchWidth + 60, SketchHeight + 20, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 per inch
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        DrawSketch(painter, data, m, DrawStyle{});
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return false;
    SketchPicture p;
    p.png.assign(png.constData(), static_cast<std::size_t>(png.size()));
    p.width = image.width();
    p.height = image.height();
    p.unitsPerInch = 96;
    picture() = std::move(p);
    return true;
}

// The first line opens the RTF group and the second closes it, so both must be written, in this
// order. Sizes are given in hundredths of a millimetre and, as goals, in twips: 96 pixels at 96
// per inch make 2540 and 1440.
std::vector<std::string> SketchPictureLines(const SketchPicture& p) {
    const double i = p.unitsPerInch > 0 ? p.unitsPerInch : 96;
    auto r = [](double v) { return std::to_string(std::lround(v)); };
    std::string first = "{\\pict\\pngblip\\picw" + r(p.width * 2.54 * 1000 / i) + "\\pich" +
                        r(p.height * 2.54 * 1000 / i) + "\\picwgoal" + r(p.width * 20.0 * 72 / i) + "\\pichgoal" +
                        r(p.height * 20.0 * 72 / i);
    static const char hex[] = "0123456789ABCDEF";
    std::string second;
    second.reserve(p.png.size() * 2 + 6);
    // Unsigned, so that bytes of 0x80 and more do not give a negative index; 0x89 becomes 89.
    for (unsigned char c : p.png) {
        second += hex[c >> 4];
        second += hex[c & 15];
    }
    second += "}\\par";
    return {first, second};
}

void WriteSketchToReport(TReportFile& file) {
    const SketchPicture* p = CurrentSketchPicture();
    // Without a picture the report is left as it is.
    if (!p) return;
    for (const std::string& line : SketchPictureLines(*p)) WriteReportPictureLine(line, file);
}

}  // namespace kavro::sketch
