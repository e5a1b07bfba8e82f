/*
 * Computes, without widgets, the map area a user picks by sheet, by rectangle on an overview
 * picture or by typed corners. The constructor obtains the preview, centres a point on the given
 * area and names a 3 by 5 block of sheets round it; SetScaleIndex and Scroll name the block again.
 * The preview is a bitmap plus an ini file with scale and centre, written by WriteSectionPreview
 * and read back by ReadSectionPreview, whose geometry converts between pixels and metres. The
 * successful ways of choosing end in result_ and chosen_, which the caller reads afterwards. X
 * grows to the north and Y to the east, so X goes with rows and Y with columns.
 */
#include "map/window/sectionchoice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "core/store/Ttabele.h"
#include "map/sheets/sheets.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"

namespace kavro::mapwindow {

// Each text must start with the two characters "1:", because the code skips them to get the
// number: "1:500" + 2 is "500". The position in the array is the scale index used by the form.
const std::array<const char*, kSectionScaleCount> kSectionScaleTexts = {"1:500",   "1:1000",  "1:2000", "1:5000",
                                                                        "1:10000", "1:25000", "1:50000"};

namespace {

constexpr double kPreviewLimit = 1e18;
// Stands for a missing value. It lies above kPreviewLimit, so PreviewBox drops it without a
// separate flag.
constexpr double kAbsent = 1e20;

// Rounds halves away from zero (1234.5 gives 1235, -2.5 gives -3) and clamps to the int32 range
// less a small margin. The first test is negated so that a NaN also takes the lower limit instead
// of reaching the cast.
std::int32_t wholeMetre(double v) {
    const double r = std::round(v);
    if (!(r > -2147483646.0)) return -2147483646;
    if (r > 2147483646.0) return 2147483646;
    return static_cast<std::int32_t>(r);
}

// to_chars writes the shortest text that reads back as the same double, with a point whatever the
// locale, so the geometry survives the trip through the ini file.
std::string previewNumber(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Accepts a decimal comma and leading blanks, and ignores what follows the number: " 1,5 m" gives
// 1.5. Blank, unreadable, out-of-range or non-finite text gives def.
double previewValue(std::string text, double def) {
    std::replace(text.begin(), text.end(), ',', '.');
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return def;
    double v = def;
    const auto r = std::from_chars(text.data() + b, text.data() + text.size(), v);
    return r.ec == std::errc() && std::isfinite(v) ? v : def;
}

struct PreviewBox {
    // The limits start inverted, so the first accepted value becomes both maximum and minimum of
    // its axis.
    double maxX = -kPreviewLimit, minX = kPreviewLimit, maxY = -kPreviewLimit, minY = kPreviewLimit;
    void addX(double x) {
        if (std::fabs(x) >= kPreviewLimit) return;
        maxX = std::max(maxX, x);
        minX = std::min(minX, x);
    }
    void addY(double y) {
        if (std::fabs(y) >= kPreviewLimit) return;
        maxY = std::max(maxY, y);
        minY = std::min(minY, y);
    }
    // Both axes need a value. They are collected separately, so a row with X but no Y still widens
    // the X range.
    bool found() const {
        return maxX > -kPreviewLimit && minX < kPreviewLimit && maxY > -kPreviewLimit && minY < kPreviewLimit;
    }
};

// A column the table does not have (negative index) and a null value come out alike, as kAbsent.
double fieldOr(kavro::db::Table& t, int field) {
    if (field < 0) return kAbsent;
    kavro::db::Field f = t.field(field);
    return f.isNull() ? kAbsent : f.asFloat();
}

template <class F>
void eachRow(const kavro::db::Table& of, F&& f) {
    if (!of.isOpen()) return;
    // The rows are walked on a second, read-only handle, so the position of the caller's own table
    // is not used for the walk. A table that is not open yields no rows.
    kavro::db::Table t = of.openAnother(kavro::db::OpenMode::ReadOnly);
    t.setIndex("");
    for (t.first(); t.hasCurrent();) {
        f(t);
        t.next();
        if (t.eof()) break;
    }
}

// One bit per pixel, row 0 the bottom row.
class PreviewBitmap {
public:
    // BMP rows are padded to whole 4-byte units: a width of 453 needs 15 units, hence 60 bytes a
    // row.
    PreviewBitmap(int w, int h) : w_(w), h_(h), rowBytes_(((w + 31) / 32) * 4), bits_(std::size_t(rowBytes_) * h, 0) {}
    void set(int col, int row) {
        if (col < 0 || row < 0 || col >= w_ || row >= h_) return;
        // The leftmost pixel is the highest bit of its byte: column 10 is byte 1, bit 5.
        bits_[std::size_t(row) * rowBytes_ + col / 8] |= std::uint8_t(1u << (7 - col % 8));
    }
    // Every pixel after the first up to and including the second.
    void line(int c0, int r0, int c1, int r1) {
        // Integer Bresenham, with err weighing the column step against the row step. From (0, 0)
        // to (3, 1) it sets (1, 0), (2, 1) and (3, 1). When both ends are the same pixel nothing
        // is set, so a caller that wants the start must set it itself.
        const int dc = std::abs(c1 - c0), dr = -std::abs(r1 - r0);
        const int sc = c0 < c1 ? 1 : -1, sr = r0 < r1 ? 1 : -1;
        int err = dc + dr;
        while (c0 != c1 || r0 != r1) {
            const int e2 = 2 * err;
            if (e2 >= dr) {
                err += dr;
                c0 += sc;
            }
            if (e2 <= dc) {
                err += dc;
                r0 += sr;
            }
            set(c0, r0);
        }
    }
    std::string file() const {
        std::string out;
        const std::uint32_t image = std::uint32_t(bits_.size());
        // Writes the low byte first by hand, as BMP requires, whatever the byte order of the
        // machine.
        const auto u16 = [&](std::uint32_t v) {
            out.push_back(char(v & 0xFF));
            out.push_back(char((v >> 8) & 0xFF));
        };
        const auto u32 = [&](std::uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        out += "BM";
        // The pixels begin at byte 62: a 14-byte file header, a 40-byte info header and two 4-byte
        // palette entries. A picture of 453 x 261 has 15660 bytes of pixels and makes a file of
        // 15722.
        u32(62 + image);
        u16(0);
        u16(0);
        u32(62);
        u32(40);
        u32(std::uint32_t(w_));
        // A positive height means the bottom row comes first, which is how bits_ is stored, so the
        // rows need no reversal.
        u32(std::uint32_t(h_));
        u16(1);
        u16(1);
        u32(0);
        u32(image);
        u32(11811);
        u32(11811);
        u32(0);
        u32(0);
        // Palette entry 0 is black and entry 1 white; this is what makes the set bits the white
        // drawing.
        u32(0x000000);
        u32(0xFFFFFF);
        out.append(reinterpret_cast<const char*>(bits_.data()), bits_.size());
        return out;
    }

private:
    int w_, h_, rowBytes_;
    std::vector<std::uint8_t> bits_;
};

}  // namespace

namespace {
// Pixels far off the picture stay far off, within an int.
int previewPixel(double v) {
    // The negated comparison sends a NaN to the lower limit too, before the cast to int.
    if (!(v > -1e9)) return -1000000000;
    return static_cast<int>(std::min(v, 1e9));
}
}  // namespace

// With Width 453 the centre is column 226; at S = 0.5 a point 10 m east of Y falls on column 231.
int SectionPreview::Column(double y) const {
    if (!Valid || std::fabs(S) < 1e-20) return 0;
    return previewPixel(std::round((y - Y) * S) + Width / 2);
}
// Rows count downwards while X grows to the north, hence the subtraction. With Height 261 and S =
// 0.5, a point 10 m north of the centre is on row 125, above the centre row 130.
int SectionPreview::Row(double x) const {
    if (!Valid || std::fabs(S) < 1e-20) return 0;
    return previewPixel(Height / 2 - std::round((x - X) * S));
}
// The inverse of Row, except for the rounding: row 125 in a picture 261 high gives (130 - 125) /
// 0.5, that is 10 m north of X.
double SectionPreview::MapX(int row) const {
    if (!Valid || std::fabs(S) < 1e-20) return 0;
    return (Height / 2 - row) / S + X;
}
double SectionPreview::MapY(int column) const {
    if (!Valid || std::fabs(S) < 1e-20) return 0;
    return (column - Width / 2) / S + Y;
}

std::string SectionPreviewBase(const std::string& mapFolder) { return mapFolder + "/sekcje"; }

std::string SectionPreviewFile(const std::string& baseName, const char* extension) {
    // The search without regard to case needs a folder and a file name, so the path is split at
    // the last slash; without a slash the extension is just appended.
    const std::size_t slash = baseName.rfind('/');
    if (slash == std::string::npos) return baseName + extension;
    return kavro::fs::resolveNoCase(baseName.substr(0, slash), baseName.substr(slash + 1) + extension);
}

bool WriteSectionPreview(Ttabele& table, int width, int height, const std::string& baseName) {
    if (width <= 0 || height <= 0 || !table.HasMapTables()) return false;
    // The tables are read twice: first for the extent, which fixes scale and centre, then for the
    // drawing.
    PreviewBox box;
    eachRow(table.Points, [&](kavro::db::Table& t) {
        box.addX(fieldOr(t, t.fieldIndex("x")));
        box.addY(fieldOr(t, t.fieldIndex("y")));
    });
    eachRow(table.L, [&](kavro::db::Table& t) {
        box.addX(fieldOr(t, t.fieldIndex("x")));
        box.addY(fieldOr(t, t.fieldIndex("y")));
    });
    eachRow(table.N, [&](kavro::db::Table& t) {
        box.addX(fieldOr(t, t.fieldIndex("X")));
        box.addY(fieldOr(t, t.fieldIndex("Y")));
    });
    eachRow(table.CZ, [&](kavro::db::Table& t) {
        box.addX(fieldOr(t, t.fieldIndex("x1")));
        box.addY(fieldOr(t, t.fieldIndex("y1")));
        box.addX(fieldOr(t, t.fieldIndex("x2")));
        box.addY(fieldOr(t, t.fieldIndex("y2")));
    });
    if (!box.found()) return false;
    const double cx = (box.maxX + box.minX) * 0.5, cy = (box.maxY + box.minY) * 0.5;
    const double dX = box.maxX - box.minX, dY = box.maxY - box.minY;
    // A zero extent would divide by zero in the scale below.
    if (dX == 0 || dY == 0) return false;
    // The tighter axis decides, and 0.9 leaves a margin. For 1000 m by Y and 400 m by X in 453 x
    // 261, the ratios are 0.453 and 0.6525, so s is 0.4077 and the drawing is about 408 pixels
    // wide.
    const double s = 0.9 * std::min(width / dY, height / dX);
    const auto pixel = [&](double v, double centre, int size) {
        // A missing coordinate becomes pixel 0; the others are clamped to the picture.
        if (std::fabs(v) >= kPreviewLimit) return 0;
        const double p = std::round((v - centre) * s) + size / 2;
        return static_cast<int>(std::clamp(p, 0.0, double(size - 1)));
    };
    PreviewBitmap bmp(width, height);
    eachRow(table.Points, [&](kavro::db::Table& t) {
        bmp.set(pixel(fieldOr(t, t.fieldIndex("y")), cy, width), pixel(fieldOr(t, t.fieldIndex("x")), cx, height));
    });
    {
        // State carried from row to row: the first vertex of the current chain, for closing it,
        // and the previous one, for the next line. It relies on the rows of a chain coming one
        // after another.
        bool inObject = false;
        int firstC = 0, firstR = 0, prevC = 0, prevR = 0;
        eachRow(table.L, [&](kavro::db::Table& t) {
            const int c = pixel(fieldOr(t, t.fieldIndex("y")), cy, width);
            const int r = pixel(fieldOr(t, t.fieldIndex("x")), cx, height);
            const std::int64_t id = t.field("Id").asInteger();
            kavro::db::Field nextField = t.field("Next");
            const std::int64_t next = nextField.isNull() ? 0 : nextField.asInteger();
            bmp.set(c, r);
            if (inObject) bmp.line(prevC, prevR, c, r);
            else firstC = c, firstR = r;
            // A Next above Id continues the chain and anything else ends it. Rows with Id 1, 2, 3
            // and Next 2, 3, 1 draw 1-2, 2-3 and the closing line back to the first vertex; with
            // Next 0 or null in the last row the chain stays open.
            if (next <= id) {
                if (next != 0) bmp.line(c, r, firstC, firstR);
                inObject = false;
            } else {
                inObject = true;
                prevC = c;
                prevR = r;
            }
        });
    }
    eachRow(table.N, [&](kavro::db::Table& t) {
        bmp.set(pixel(fieldOr(t, t.fieldIndex("Y")), cy, width), pixel(fieldOr(t, t.fieldIndex("X")), cx, height));
    });
    eachRow(table.CZ, [&](kavro::db::Table& t) {
        bmp.line(pixel(fieldOr(t, t.fieldIndex("y1")), cy, width), pixel(fieldOr(t, t.fieldIndex("x1")), cx, height),
                 pixel(fieldOr(t, t.fieldIndex("y2")), cy, width), pixel(fieldOr(t, t.fieldIndex("x2")), cx, height));
    });
    kavro::fs::writeFileAtomic(SectionPreviewFile(baseName, ".bmp"), bmp.file());
    TBigIniFile ini(SectionPreviewFile(baseName, ".ini"));
    ini.WriteString("sekcje", "s", previewNumber(s));
    ini.WriteString("sekcje", "x", previewNumber(cx));
    ini.WriteString("sekcje", "y", previewNumber(cy));
    ini.UpdateFile();
    ini.Modified = false;
    return true;
}

SectionPreview ReadSectionPreview(const std::string& baseName, int width, int height) {
    // The size comes from the caller and is not kept in the ini file, so it must be the size the
    // bitmap was written with, or the conversions will not fit the picture.
    SectionPreview p;
    p.Width = width;
    p.Height = height;
    const std::string ini = SectionPreviewFile(baseName, ".ini"), bmp = SectionPreviewFile(baseName, ".bmp");
    if (!kavro::fs::exists(ini) || !kavro::fs::exists(bmp) || kavro::fs::isDirectory(bmp)) return p;
    try {
        TBigIniFile f(ini);
        // The defaults are values the check below rejects, so a missing or unreadable key makes
        // the whole preview invalid.
        p.S = previewValue(f.ReadString("sekcje", "s", ""), -1);
        p.X = previewValue(f.ReadString("sekcje", "x", ""), kAbsent);
        p.Y = previewValue(f.ReadString("sekcje", "y", ""), kAbsent);
    } catch (const std::exception&) {
        return p;
    }
    p.Valid = p.S > 0 && p.X < kAbsent && p.Y < kAbsent && p.X > -kAbsent && p.Y > -kAbsent;
    if (!p.Valid) p.S = p.X = p.Y = 0;
    return p;
}

SectionChoiceForm::SectionChoiceForm(Ttabele& table, const AreaLimit& area, std::int32_t scale,
                                     SectionChoiceInputs inputs, int pictureWidth, int pictureHeight)
    : table_(table), given_(area), result_(area), inputs_(std::move(inputs)), width_(pictureWidth),
      height_(pictureHeight), base_(SectionPreviewBase(table.MapFolder())) {
    loadPreview();
    if (!inputs_.InitFile.empty()) {
        try {
            TBigIniFile ini(inputs_.InitFile);
            firstPage_ = ini.ReadInteger("Mapa", "sekc", 0);
        } catch (const std::exception&) {
            firstPage_ = 0;
        }
    }
    if (firstPage_ < 0 || firstPage_ > 2) firstPage_ = 0;
    // Widened to double before adding, since the sum of two int32 coordinates can overflow.
    centreX_ = (double(area.X1) + area.X2) / 2;
    centreY_ = (double(area.Y1) + area.Y2) / 2;
    pointX_ = centreX_;
    pointY_ = centreY_;
    scaleIndex_ = 0;
    // A scale that is not in the list leaves index 0, the 1:500 entry.
    for (int i = 0; i < kSectionScaleCount; ++i)
        if (std::to_string(scale) == kSectionScaleTexts[std::size_t(i)] + 2) scaleIndex_ = i;
    SetScaleIndex(scaleIndex_);
    // Index 7 is the middle of the 3 by 5 block, the sheet at the area's centre. It is taken once,
    // so later scrolling or a new scale does not change the active sheet.
    active_ = sheets_[7];
}

void SectionChoiceForm::KeepPage(int page) {
    if (inputs_.InitFile.empty()) return;
    try {
        TBigIniFile ini(inputs_.InitFile);
        ini.WriteInteger("Mapa", "sekc", page);
        ini.UpdateFile();
        ini.Modified = false;
    } catch (const std::exception&) {
        // The page is a convenience: a file that cannot be written keeps the old one.
    }
}

// Measures the sheet that holds the current point and uses its size as the spacing of the block.
// The point itself does not move; the new step takes effect at the next Scroll. An out-of-range
// index changes nothing.
void SectionChoiceForm::SetScaleIndex(int index) {
    if (index < 0 || index >= kSectionScaleCount) return;
    scaleIndex_ = index;
    const std::int32_t scale = std::stoi(kSectionScaleTexts[std::size_t(index)] + 2);
    const char zone = inputs_.Zone >= 1 && inputs_.Zone <= 5 ? char('0' + inputs_.Zone) : '0';
    const std::string name = kavro::map::SheetName1965(zone, wholeMetre(pointX_), wholeMetre(pointY_), scale);
    // Without a sheet name the sizes stay 0, so the whole block then asks about one and the same
    // point.
    sizeX_ = sizeY_ = 0;
    if (!name.empty()) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::int32_t s = 0;
        kavro::map::SheetExtent1965(name, x1, y1, x2, y2, s);
        sizeX_ = x2 - x1;
        sizeY_ = y2 - y1;
    }
    stepX_ = sizeX_;
    stepY_ = sizeY_;
    nameSheets();
}

void SectionChoiceForm::Scroll(int horizontal, int vertical) {
    // Counted from the area's centre and not from the last point, so repeated scrolling adds up no
    // error. One position is one sheet: horizontal 52 is two sheets east, vertical 49 one sheet
    // north.
    pointY_ = centreY_ + (horizontal - 50) * stepY_;
    pointX_ = centreX_ + (50 - vertical) * stepX_;
    nameSheets();
}

void SectionChoiceForm::nameSheets() {
    const std::int32_t scale = std::stoi(kSectionScaleTexts[std::size_t(scaleIndex_)] + 2);
    const char zone = inputs_.Zone >= 1 && inputs_.Zone <= 5 ? char('0' + inputs_.Zone) : '0';
    // Row i = 1 is the northern one and column j = 1 the western. Index 0 is therefore one sheet
    // north and two west of the point, and index 7 (i = 2, j = 3) the point itself.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 5; ++j)
            sheets_[std::size_t((i - 1) * 5 + j - 1)] = kavro::map::SheetName1965(
                zone, wholeMetre(pointX_ + (2 - i) * sizeX_), wholeMetre(pointY_ + (j - 3) * sizeY_), scale);
}

bool SectionChoiceForm::ChooseSheet(int panel) {
    // Refusing here leaves an earlier result and chosen_ untouched.
    if (panel < 0 || panel >= 15 || sheets_[std::size_t(panel)].empty()) return false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t s = 0;
    kavro::map::SheetExtent1965(sheets_[std::size_t(panel)], x1, y1, x2, y2, s);
    result_ = {true, wholeMetre(x1), wholeMetre(y1), wholeMetre(x2), wholeMetre(y2)};
    chosen_ = true;
    return true;
}

// An existing valid preview is used as it is, even if the map has changed since; only
// RedrawPreview renews it. After writing, the files are read back, so a map that cannot be drawn
// simply ends with an invalid preview.
void SectionChoiceForm::loadPreview() {
    preview_ = ReadSectionPreview(base_, width_, height_);
    if (preview_.Valid) return;
    WriteSectionPreview(table_, width_, height_, base_);
    preview_ = ReadSectionPreview(base_, width_, height_);
}

std::string SectionChoiceForm::PreviewBitmap() const { return SectionPreviewFile(base_, ".bmp"); }

void SectionChoiceForm::RedrawPreview() {
    // When nothing can be drawn the old files stay in place, and the next line reads them again.
    WriteSectionPreview(table_, width_, height_, base_);
    preview_ = ReadSectionPreview(base_, width_, height_);
}

std::array<int, 4> SectionChoiceForm::AreaRectangle() const {
    if (!preview_.Valid) return {0, 0, 0, 0};
    const AreaLimit& a = result_;
    // The northern edge X2 gives the top, because the larger X lies on the smaller row.
    return {preview_.Column(a.Y1), preview_.Row(a.X2), preview_.Column(a.Y2), preview_.Row(a.X1)};
}

bool SectionChoiceForm::ChooseRectangle(int left, int top, int right, int bottom) {
    // Without a preview every pixel is the point (0, 0): nothing to choose.
    if (!preview_.Valid || std::fabs(preview_.S) < 1e-20) return false;
    const double xa = preview_.MapX(top), xb = preview_.MapX(bottom);
    const double ya = preview_.MapY(left), yb = preview_.MapY(right);
    // The corners may come in any order. With S = 0.5, X = 1000 and Height 261, rows 120 and 140
    // give 1020 and 980, stored as X1 = 980 and X2 = 1020.
    result_ = {true, wholeMetre(std::min(xa, xb)), wholeMetre(std::min(ya, yb)), wholeMetre(std::max(xa, xb)),
               wholeMetre(std::max(ya, yb))};
    chosen_ = true;
    return true;
}

void SectionChoiceForm::ChooseCorners(double x1, double y1, double x2, double y2) {
    // One missing corner cancels the whole choice, leaving result_ and chosen_ as they were. The
    // negated comparison also catches a NaN.
    for (double v : {x1, y1, x2, y2})
        if (!(v < kAbsent) || !std::isfinite(v)) return;
    result_ = {true, wholeMetre(std::min(x1, x2)), wholeMetre(std::min(y1, y2)), wholeMetre(std::max(x1, x2)),
               wholeMetre(std::max(y1, y2))};
    chosen_ = true;
}

void SectionChoiceForm::ShowWholeMap() {
    // Only the flag is cleared; the coordinates remain in the result.
    result_.Limited = false;
    chosen_ = true;
}

}  // namespace kavro::mapwindow
