/*
 * Keeps line types as rows of on/off run lengths and paints them along device polylines. A picture
 * can be read into rows at signed offsets from its centre row, and rows can be rendered back into
 * a picture one period wide; printing enlarges a line type by that round trip. Drawing makes sure
 * Period is known, then takes the rows one by one, with a cursor that tells for a broken row
 * whether the current pixel is on. Period is a cached value with 0 for "not computed", so code
 * that changes rows has to put it back to 0.
 */
#include "rastereditor/drawing/linetypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/fs/fs.h"
#include "rastereditor/drawing/geometry.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/transformer.h"
#include "settings/paths.h"

namespace kavro::rdraw {

namespace linetypes_detail {

[[noreturn]] void WordListError() { RaiseSGError("Word List error"); }

// Rendered pictures beyond this many pixels are refused: a file can make a
// line type's period and offsets as large as it likes.
constexpr std::int64_t kMaxRenderPixels = std::int64_t{1} << 24;

// The alpha byte is masked off, so a transparent white pixel is white too, while 0xFFFFFE already
// counts as set.
bool IsWhite(QRgb c) { return (c & 0xFFFFFFu) == 0xFFFFFFu; }

// Walks the on/off runs of a row over a period without spelling out a mask.
class MaskCursor {
public:
    MaskCursor(const TSGWordList& runs, int period) : runs_(runs), period_(std::max(period, 1)) { Reset(); }
    void Reset() {
        pos_ = 0;
        run_ = 0;
        used_ = 0;
        Skip();
    }
    // Runs at even indexes are on. Past the last run the row stays off until the period wraps,
    // which gives a row shorter than the period its trailing gap.
    bool On() const { return run_ < runs_.Count() && run_ % 2 == 0; }
    void Advance() {
        if (++pos_ >= period_) {
            Reset();
            return;
        }
        ++used_;
        Skip();
    }
    // Moves on by n pixels at once.
    void Advance(std::int64_t n) {
        // Lands where n single steps would end, at a cost that depends on the number of runs and
        // not on n. With runs 4, 2, period 6 and pos_ 5, moving by 9 gives 14 % 6 = 2; that is
        // below 5, so the walk restarts and stops 2 pixels into the first run.
        const int target = static_cast<int>((pos_ + n) % period_);
        if (target < pos_) Reset();
        while (pos_ < target) {
            // Skip has left used_ below the current run's length, so a step is at least one pixel
            // and the loop ends. Past the last run, the rest of the period is one gap.
            const int inRun = run_ < runs_.Count() ? runs_.Get(run_) - used_ : period_ - pos_;
            const int step = std::min(inRun, target - pos_);
            pos_ += step;
            used_ += step;
            Skip();
        }
    }

private:
    void Skip() {
        // A loop and not a single test, because runs of 0 have to be passed as well: a row that
        // starts with a gap has 0 as its first run and must begin off.
        while (run_ < runs_.Count() && used_ >= runs_.Get(run_)) {
            ++run_;
            used_ = 0;
        }
    }
    // Borrowed from the row being drawn, which has to outlive the cursor and keep its runs
    // unchanged meanwhile.
    const TSGWordList& runs_;
    int period_;
    int pos_ = 0;
    int run_ = 0;
    int used_ = 0;
};

// A round dot of the pen's width, as a zero-length line of a wide pen.
class Dot {
public:
    // Collects the offsets of the pixels whose centres lie within the radius, once for all later
    // Put calls. With an even width the middle falls between pixels: width 4 covers -2..1, the
    // centres sit at -1.5 to 1.5, and the four corners (4.5 against a squared radius of 4) drop
    // out, leaving 12 pixels.
    Dot(int width, gdi::Colour colour) : colour_(colour) {
        const int w = std::max(width, 1);
        const double r = w / 2.0;
        const int lo = -(w / 2), hi = lo + w - 1;
        for (int dy = lo; dy <= hi; ++dy)
            for (int dx = lo; dx <= hi; ++dx) {
                const double cx = dx + 0.5 - (w % 2 ? 0.5 : 0.0), cy = dy + 0.5 - (w % 2 ? 0.5 : 0.0);
                if (cx * cx + cy * cy <= r * r) offsets_.push_back(gdi::Point{dx, dy});
            }
    }
    void Put(gdi::Canvas& canvas, int x, int y) const {
        for (const gdi::Point& o : offsets_) canvas.setPixel(x + o.x, y + o.y, colour_);
    }

private:
    gdi::Colour colour_;
    std::vector<gdi::Point> offsets_;
};

// Every pixel of a..b, both ends included, through the cursor.
void WalkSegment(gdi::Canvas& canvas, gdi::Point a, gdi::Point b, MaskCursor& mask, int width, const Dot& dot) {
    const std::int64_t dx = std::llabs(std::int64_t{b.x} - a.x), dy = std::llabs(std::int64_t{b.y} - a.y);
    const int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
    const std::int64_t major = std::max(dx, dy), minor = std::min(dx, dy);
    // Far outside the canvas only the pattern moves on.
    const std::int64_t margin = width + 2;
    if (std::max<std::int64_t>(a.x, b.x) < -margin || std::min<std::int64_t>(a.x, b.x) >= canvas.width() + margin ||
        std::max<std::int64_t>(a.y, b.y) < -margin || std::min<std::int64_t>(a.y, b.y) >= canvas.height() + margin) {
        // major + 1 is the number of pixels the loop below would have stepped over, so a
        // continuous pattern returns to the canvas in the right phase.
        mask.Advance(major + 1);
        return;
    }
    std::int64_t x = a.x, y = a.y;
    // Integer stepping: the longer axis moves each time, the shorter one when e has reached 0.
    // From (0,0) to (5,2) e starts at -1 and the walk visits (0,0), (1,0), (2,1), (3,1), (4,2),
    // (5,2). With a == b the loop runs once, for that one point.
    std::int64_t e = 2 * minor - major;
    const bool xMajor = dx >= dy;
    for (std::int64_t i = 0; i <= major; ++i) {
        if (mask.On()) dot.Put(canvas, static_cast<int>(x), static_cast<int>(y));
        mask.Advance();
        if (e >= 0) {
            if (xMajor) y += sy;
            else x += sx;
            e -= 2 * major;
        }
        e += 2 * minor;
        if (xMajor) x += sx;
        else y += sy;
    }
}

// Rounds toward zero and limits the result to half the 32-bit range. Converting a double that does
// not fit an int is undefined, and the spare half leaves room to add dot offsets without overflow.
gdi::Point Truncated(double x, double y) {
    auto clampInt = [](double v) {
        return static_cast<std::int32_t>(
            std::clamp(std::trunc(v), static_cast<double>(std::numeric_limits<std::int32_t>::min() / 2),
                       static_cast<double>(std::numeric_limits<std::int32_t>::max() / 2)));
    };
    return gdi::Point{clampInt(x), clampInt(y)};
}

// The segment moved `offset` pixels to the left of its direction of travel
// on the canvas; nothing for a segment of no length.
std::optional<std::pair<gdi::Point, gdi::Point>> OffsetSegment(gdi::Point a, gdi::Point b, std::int32_t offset) {
    if (a == b) return std::nullopt;
    const double o = offset;
    if (a.x == b.x) {
        // Canvas y grows downwards, so left of a downward segment means larger x: (10,0) to
        // (10,20) with offset 3 moves to x = 13. A rightward segment moves up instead.
        const double d = b.y > a.y ? o : -o;
        return std::pair{Truncated(a.x + d, a.y), Truncated(b.x + d, b.y)};
    }
    if (a.y == b.y) {
        const double d = b.x > a.x ? -o : o;
        return std::pair{Truncated(a.x, a.y + d), Truncated(b.x, b.y + d)};
    }
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double len = std::hypot(dx, dy);
    // The direction turned by a quarter and scaled to the offset. From (0,0) to (30,40) with
    // offset 5 the length is 50 and the shift (4,-3), giving (4,-3) to (34,37).
    const double ox = o * dy / len, oy = -o * dx / len;
    return std::pair{Truncated(a.x + ox, a.y + oy), Truncated(b.x + ox, b.y + oy)};
}

bool Plain(const TSGDashPattern& p) { return p.Solid || p.Runs.Count() == 1; }

// Needs lt.Period computed beforehand, since the cursor wraps by it. Each row gets a cursor of its
// own, which either carries its position across vertices or starts afresh at each segment. The
// caller's pen is put back at the end.
void DrawRows(TSGRasterLineType& lt, std::span<const gdi::Point> pts, bool continuous, int width, gdi::Colour colour,
              gdi::Canvas& canvas) {
    const gdi::Pen saved = canvas.pen();
    gdi::Pen pen{colour, std::max(width, 1), gdi::PenStyle::Solid, saved.mode};
    canvas.setPen(pen);
    const Dot dot(width, colour);
    for (const auto& row : lt.Patterns) {
        const TSGDashPattern& p = *row;
        if (row->Offset == 0 && Plain(p)) {
            canvas.polyline(pts);
            continue;
        }
        if (!p.Solid && p.Runs.Count() < 2) continue;
        MaskCursor mask(p.Runs, lt.Period);
        for (std::size_t k = 1; k < pts.size(); ++k) {
            if (!continuous) mask.Reset();
            if (p.Offset == 0) {
                WalkSegment(canvas, pts[k - 1], pts[k], mask, width, dot);
                continue;
            }
            const auto seg = OffsetSegment(pts[k - 1], pts[k], p.Offset);
            if (!seg) continue;
            if (p.Solid) {
                canvas.moveTo(seg->first.x, seg->first.y);
                canvas.lineTo(seg->second.x, seg->second.y);
            } else {
                WalkSegment(canvas, seg->first, seg->second, mask, width, dot);
            }
        }
    }
    canvas.setPen(saved);
}

}  // namespace linetypes_detail

using namespace linetypes_detail;

// ---------------------------------------------------------------- word list

std::uint16_t TSGWordList::Get(int index) const {
    if (index < 0 || index >= count_) WordListError();
    return items_[static_cast<std::size_t>(index)];
}

int TSGWordList::Add(std::uint16_t value) {
    if (count_ == Capacity()) {
        const int c = Capacity();
        // Capacity goes 0, 4, 8, 12, 28, 44, 60, 76, 95: by 4 at first, then by 16, then by a
        // quarter. SetCapacity raises when this passes kMaxListCount.
        SetCapacity(c + (c > 64 ? c / 4 : c > 8 ? 16 : 4));
    }
    items_[static_cast<std::size_t>(count_)] = value;
    return count_++;
}

void TSGWordList::SetCount(int n) {
    if (n < 0 || n > kMaxListCount) WordListError();
    if (n > Capacity()) SetCapacity(n);
    // Slots above the count can hold values from before a shrink, so those coming into use are
    // zeroed.
    for (int i = count_; i < n; ++i) items_[static_cast<std::size_t>(i)] = 0;
    count_ = n;
}

void TSGWordList::SetCapacity(int n) {
    if (n < count_ || n > kMaxListCount) WordListError();
    items_.resize(static_cast<std::size_t>(n));
}

void TSGWordList::Delete(int index) {
    if (index < 0 || index >= count_) WordListError();
    items_.erase(items_.begin() + index);
    // Puts back the slot that erase took away, so the capacity stays the same.
    items_.push_back(0);
    --count_;
}

void TSGWordList::Clear() {
    items_.clear();
    items_.shrink_to_fit();
    count_ = 0;
}

void TSGWordList::LoadFromStream(ByteReader& r) {
    Clear();
    const std::int32_t n = r.Count(2);
    SetCapacity(n);
    for (std::int32_t i = 0; i < n; ++i) Add(r.U16());
}

void TSGWordList::SaveToStream(ByteWriter& w) const {
    w.I32(count_);
    for (int i = 0; i < count_; ++i) w.U16(items_[static_cast<std::size_t>(i)]);
}

// ---------------------------------------------------------------- dash pattern

void TSGDashPattern::LoadFromStream(ByteReader& r) {
    Solid = r.U8() != 0;
    Offset = r.I32();
    Runs.LoadFromStream(r);
}

void TSGDashPattern::SaveToStream(ByteWriter& w) const {
    w.U8(Solid ? 1 : 0);
    w.I32(Offset);
    Runs.SaveToStream(w);
}

// ---------------------------------------------------------------- line type

TSGDashPattern& TSGRasterLineType::AddPattern(std::int32_t offset) {
    // Rows are held by pointer, so the returned reference stays valid while more rows are added.
    // Code that edits the row through it after a draw has to zero Period itself, or the old period
    // stays in use.
    auto p = std::make_unique<TSGDashPattern>();
    p->Offset = offset;
    Patterns.push_back(std::move(p));
    Period = 0;
    return *Patterns.back();
}

void TSGRasterLineType::Clear() {
    Patterns.clear();
    Period = 0;
}

void TSGRasterLineType::LoadFromStream(ByteReader& r) {
    Clear();
    Name = r.SGString();
    // A row takes at least its flag, offset and run count.
    const std::int32_t rows = r.Count(9);
    for (std::int32_t i = 0; i < rows; ++i) {
        auto p = std::make_unique<TSGDashPattern>();
        p->LoadFromStream(r);
        Patterns.push_back(std::move(p));
    }
    Period = 0;
}

void TSGRasterLineType::SaveToStream(ByteWriter& w) const {
    w.SGString(Name);
    w.I32(static_cast<std::int32_t>(Patterns.size()));
    for (const auto& p : Patterns) p->SaveToStream(w);
}

int LineTypeCentreRow(int height) {
    const int c = height / 2;
    return height % 2 == 0 ? c - 1 : c;
}

// A row with at least one set pixel becomes a pattern; blank rows are dropped and show only as a
// gap in the offsets. The row just above the centre gets offset 1, the one below it -1. Pixels
// white, black, black, white become the runs 0, 1, 2, 1, which add up to the picture's width.
void TSGRasterLineType::LoadFromBitmap(const QImage& bitmap) {
    Clear();
    const int w = bitmap.width(), h = bitmap.height();
    const int c = LineTypeCentreRow(h);
    for (int i = 0; i < h; ++i) {
        int set = 0;
        for (int x = 0; x < w; ++x) set += IsWhite(bitmap.pixel(x, i)) ? 0 : 1;
        if (set == 0) continue;
        TSGDashPattern& row = AddPattern(c - i);
        if (set == w) {
            row.Solid = true;
            continue;
        }
        bool on = true;
        int count = 0;
        for (int x = 0; x < w; ++x) {
            const bool pixelOn = !IsWhite(bitmap.pixel(x, i));
            if (pixelOn == on) {
                // Runs are 16-bit: a longer one is split by an empty opposite run.
                if (count == 0xFFFF) {
                    row.Runs.Add(0xFFFF);
                    row.Runs.Add(0);
                    count = 0;
                }
                ++count;
            } else {
                row.Runs.Add(static_cast<std::uint16_t>(count));
                on = pixelOn;
                count = 1;
            }
        }
        if (count > 0) row.Runs.Add(static_cast<std::uint16_t>(count));
    }
    Period = 0;
}

// The longest broken row sets the period. If all rows are plain, or there are none, it is 1. If
// the broken rows add up to nothing it stays 0, which the drawing code takes as nothing to draw.
void TSGRasterLineType::CalcPeriod() {
    std::int64_t period = 0;
    bool allPlain = true;
    for (const auto& p : Patterns) {
        if (Plain(*p)) continue;
        allPlain = false;
        std::int64_t sum = 0;
        for (int i = 0; i < p->Runs.Count(); ++i) sum += p->Runs.Get(i);
        period = std::max(period, sum);
    }
    Period = allPlain ? 1 : static_cast<std::int32_t>(std::min<std::int64_t>(period, kMaxListCount));
}

QImage RenderLineTypeBitmap(TSGRasterLineType& lt) {
    if (lt.Period == 0) lt.CalcPeriod();
    if (lt.Period <= 0) return {};
    std::int64_t lo = 0, hi = 0;
    if (!lt.Patterns.empty()) {
        lo = hi = lt.Patterns.front()->Offset;
        for (const auto& p : lt.Patterns) {
            lo = std::min<std::int64_t>(lo, p->Offset);
            hi = std::max<std::int64_t>(hi, p->Offset);
        }
    }
    const std::int64_t width = lt.Period;
    std::int64_t height = hi - lo + 1;
    // Rows spread unevenly about the centre get a picture that holds them
    // all, so that reading it back keeps every row.
    const std::int64_t c0 = height % 2 == 0 ? height / 2 - 1 : height / 2;
    // Offsets 0 and 3 span 4 rows with the centre at row 1, which would put offset 3 at row -2.
    // The height becomes 2 * 3 + 1 = 7, the centre row 3, and the two rows lie at 3 and 0.
    if (c0 - hi < 0 || c0 - lo >= height) height = 2 * std::max(hi, -lo) + 1;
    if (width * height > kMaxRenderPixels) return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    const int c = LineTypeCentreRow(static_cast<int>(height));
    for (const auto& p : lt.Patterns) {
        const std::int64_t y = c - std::int64_t{p->Offset};
        if (y < 0 || y >= height) continue;
        const int yi = static_cast<int>(y);
        if (p->Solid) {
            for (int x = 0; x < width; ++x) image.setPixel(x, yi, 1);
        } else if (width < 2) {
            image.setPixel(0, yi, 1);
        } else {
            std::int64_t x = 0;
            for (int i = 0; i < p->Runs.Count() && x < width; ++i) {
                const int run = p->Runs.Get(i);
                if (i % 2 == 0)
                    for (std::int64_t k = x; k < std::min<std::int64_t>(x + run, width); ++k)
                        image.setPixel(static_cast<int>(k), yi, 1);
                x += run;
            }
        }
    }
    return image;
}

// Renders one period, turns each pixel into a block of factor by factor, and reads the result back
// as rows. At factor 3 a single row with runs 4, 2 at offset 0 becomes three rows with runs 12, 6
// at offsets 1, 0 and -1. Rendering may fill in this object's own Period, so the method is not
// const.
std::unique_ptr<TSGRasterLineType> TSGRasterLineType::ScaledCopy(int factor) {
    const QImage src = RenderLineTypeBitmap(*this);
    if (src.isNull() || factor < 1) return nullptr;
    const std::int64_t w = std::int64_t{src.width()} * factor, h = std::int64_t{src.height()} * factor;
    if (w * h > kMaxRenderPixels) return nullptr;
    QImage big(static_cast<int>(w), static_cast<int>(h), QImage::Format_Mono);
    big.setColor(0, qRgb(255, 255, 255));
    big.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) big.setPixel(x, y, src.pixelIndex(x / factor, y / factor));
    auto copy = std::make_unique<TSGRasterLineType>();
    copy->LoadFromBitmap(big);
    return copy;
}

void DrawRasterLine(TSGRasterLineType& lt, std::span<const gdi::Point> points, bool continuous, int pixelWidth,
                    gdi::Colour colour, const TSGGraphicsTransformer& t, gdi::Canvas& canvas) {
    int factor = 1;
    // Whole-number division: 600 over 96 gives 6, while 144 over 96 gives 1 and leaves the pattern
    // at its own size.
    if (t.Printing && t.ScreenDpiY > 0) factor = t.PrinterDpiY / t.ScreenDpiY;
    if (lt.Period == 0) lt.CalcPeriod();
    if (lt.Period == 0) return;
    if (factor >= 2) {
        const std::unique_ptr<TSGRasterLineType> big = lt.ScaledCopy(factor);
        if (!big) return;
        // LoadFromBitmap left the copy's period at 0, and DrawRows does not compute it.
        big->CalcPeriod();
        DrawRows(*big, points, continuous, pixelWidth, colour, canvas);
        return;
    }
    DrawRows(lt, points, continuous, pixelWidth, colour, canvas);
}

// ---------------------------------------------------------------- the list

TSGRasterLineType& TSGRasterLineTypes::Add(const std::string& name) {
    items_.push_back(std::make_unique<TSGRasterLineType>(
        name.empty() ? "Dash Pattern " + std::to_string(items_.size()) : name));
    return *items_.back();
}

TSGRasterLineType& TSGRasterLineTypes::AddFromBitmap(const QImage& bitmap, const std::string& name) {
    TSGRasterLineType& lt = Add(name);
    lt.LoadFromBitmap(bitmap);
    return lt;
}

// The list keeps ownership; the pointer holds until the entry is deleted, the list is cleared or a
// stream replaces it.
TSGRasterLineType* TSGRasterLineTypes::GetItem(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

void TSGRasterLineTypes::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
}

void TSGRasterLineTypes::ReadFromStream(ByteReader& r) {
    if (r.I16() != kLineTypeFileMagic) RaiseSGError("Wrong file format for symbols");
    if (r.I16() != kLineTypeFileVersion) RaiseSGError("File version is wrong !");
    // A line type takes at least its name length and row count.
    const std::int32_t n = r.Count(8);
    std::vector<std::unique_ptr<TSGRasterLineType>> read;
    read.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        auto lt = std::make_unique<TSGRasterLineType>();
        lt->LoadFromStream(r);
        read.push_back(std::move(lt));
    }
    items_ = std::move(read);
}

void TSGRasterLineTypes::WriteToStream(ByteWriter& w) const {
    w.I16(kLineTypeFileMagic);
    w.I16(kLineTypeFileVersion);
    w.I32(Count());
    for (const auto& lt : items_) lt->SaveToStream(w);
}

void TSGRasterLineTypes::LoadFromFile() {
    if (FileName.empty()) return;
    const std::optional<std::string> bytes = fs::readFile(FileName);
    if (!bytes) return;
    ByteReader r(*bytes);
    ReadFromStream(r);
}

void TSGRasterLineTypes::SaveToFile() const {
    if (FileName.empty()) return;
    ByteWriter w;
    WriteToStream(w);
    fs::writeFileAtomic(FileName, w.Data());
}

// An index outside the list draws nothing. Although this is const, drawing can store a newly
// computed Period in the line type, because GetItem hands out a mutable pointer.
void TSGRasterLineTypes::Draw(int index, std::span<const gdi::Point> points, bool continuous, int pixelWidth,
                              gdi::Colour colour, const TSGGraphicsTransformer& t, gdi::Canvas& canvas) const {
    TSGRasterLineType* lt = GetItem(index);
    if (lt) DrawRasterLine(*lt, points, continuous, pixelWidth, colour, t, canvas);
}

TSGRasterLineTypes& SGRasterLineTypes() {
    static TSGRasterLineTypes list;
    return list;
}

void LoadProgramLineTypes() {
    TSGRasterLineTypes& list = SGRasterLineTypes();
    list.FileName = ProgramFile(kLineTypeFileName);
    list.LoadFromFile();
}

}  // namespace kavro::rdraw
