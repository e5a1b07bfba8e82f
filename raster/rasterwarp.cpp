/*
 * Turns BMP pictures into RCF rasters in two ways. The resampler sends the picture through an
 * affine transformation: it computes an upright output grid, then looks up the source pixel for
 * each output pixel. The plain conversion copies rows as they are and takes the placement from a
 * world file or a .GEO file. Both write through Trcf in the order size, BeginWrite, rows,
 * placement, Finish. Failures travel as RasterError up to the two functions with a progress gauge,
 * which turn them into messages.
 */
#include "raster/rasterwarp.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/ui/ui.h"
#include "raster/bmpreader.h"

const char* const kSwapXYQuestion = "Zamienić współrzędną X ze współrzędną Y?";

namespace {
// The colour of output pixels that fall outside the source picture.
constexpr TColor kWhite = 0xFFFFFF;
// Source rows kept by the resampler, in bytes of colour values.
constexpr std::size_t kRowCacheBytes = std::size_t(64) << 20;
constexpr int kMaxRcfWidth = 65535;
// Taller bitmaps are thinned to this many rows by the plain conversion.
constexpr int kMaxConvertedRows = 16368;

bool supportedDepth(const BmpReader& bmp) {
    const int b = bmp.bitsPerPixel();
    return bmp.valid() && (b == 1 || b == 4 || b == 8 || b == 24);
}

// Throws when the file cannot be opened at all (a missing file is an error,
// not "not a bitmap").
void requireReadable(const std::string& fileName) {
    std::error_code ec;
    std::ifstream in(fileName, std::ios::binary);
    // Opening a directory as a stream succeeds on some platforms, so it is tested separately.
    if (!in || std::filesystem::is_directory(fileName, ec))
        throw kavro::RasterError("Nie można otworzyć pliku " + fileName);
}

std::string readText(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(fileName, ec))
        throw kavro::RasterError("Nie można otworzyć pliku " + fileName);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) throw kavro::RasterError("Nie można odczytać pliku " + fileName);
    return s;
}

// std::from_chars ignores the locale but takes neither leading blanks nor a plus sign, so these
// are removed first. The whole text must be a finite number: "+0.50" gives 0.5, while "0,5" and
// "1.5x" fail. After a failure `v` must not be used.
bool parseNumber(std::string_view t, double& v) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// Raw rows of the bitmap, the most recently used kept within a budget; the
// file is one that BmpReader has checked. Colours come from the file's own
// palette (two equal entries stay equal).
class RowCache {
public:
    RowCache(const std::string& fileName, const BmpReader& bmp)
        : in_(fileName, std::ios::binary), width_(bmp.width()), height_(bmp.height()), bits_(bmp.bitsPerPixel()),
          palette_(bmp.filePalette()) {
        std::uint8_t h[30];
        if (!in_.read(reinterpret_cast<char*>(h), 30)) throw kavro::RasterError("Nie można odczytać pliku " + fileName);
        // The offset of the pixel data, assembled from little-endian bytes whatever the byte order
        // of the machine.
        dataOffset_ = std::uint64_t(h[10]) | std::uint64_t(h[11]) << 8 | std::uint64_t(h[12]) << 16 |
                      std::uint64_t(h[13]) << 24;
        // Byte 25 is the top byte of the signed height; its sign bit marks a negative height,
        // which means that rows are stored from the top down.
        topDown_ = (h[25] & 0x80) != 0;
        // BMP rows are padded to whole 32-bit words. At 24 bits and a width of 5, (120 + 31) / 32
        // * 4 gives 16 bytes for 15 bytes of pixels.
        stride_ = (std::uint64_t(bits_) * std::uint64_t(width_) + 31) / 32 * 4;
        // The number of rows that fit the budget: at 30000 bytes a row it is 2236. At least two
        // are kept, however wide the picture.
        capacity_ = std::max<std::size_t>(2, kRowCacheBytes / std::size_t(std::max<std::uint64_t>(1, stride_)));
    }

    // The caller must keep `r` and `x` inside the picture; nothing is checked here. Row 0 is the
    // top one. At 1 bit the leftmost pixel is the highest bit, at 4 bits an even column is the
    // upper half of the byte. At 24 bits the file holds blue, green, red, and the result has red
    // in its lowest byte.
    TColor colour(int r, int x) {
        const std::uint8_t* row = get(r);
        const std::size_t i = std::size_t(x);
        switch (bits_) {
        case 1: return palette_[(row[i / 8] >> (7 - i % 8)) & 1];
        case 4: return palette_[i % 2 ? row[i / 2] & 0x0F : row[i / 2] >> 4];
        case 8: return palette_[row[i]];
        default: return TColor(row[3 * i + 2]) | (TColor(row[3 * i + 1]) << 8) | (TColor(row[3 * i]) << 16);
        }
    }

private:
    const std::uint8_t* get(int r) {
        // Neighbouring output pixels often fall in the same source row, which this answers without
        // a lookup.
        if (r == lastRow_) return last_;
        auto it = index_.find(r);
        if (it != index_.end()) {
            // Splicing moves the node to the front without invalidating the iterators held in
            // index_.
            lru_.splice(lru_.begin(), lru_, it->second);
        } else {
            std::vector<std::uint8_t> bytes;
            if (lru_.size() >= capacity_) {
                // The least recently used row gives up its buffer for the new one, which saves an
                // allocation for each row once the cache is full.
                bytes = std::move(lru_.back().second);
                index_.erase(lru_.back().first);
                lru_.pop_back();
            }
            bytes.resize(std::size_t(stride_));
            // Converts a row counted from the top into its position in the file. In a bottom-up
            // file of 100 rows, row 0 is stored as number 99.
            const std::uint64_t stored = topDown_ ? std::uint64_t(r) : std::uint64_t(height_ - 1 - r);
            // A failed earlier read would leave error flags set and make the next seek or read
            // fail as well.
            in_.clear();
            in_.seekg(std::streamoff(dataOffset_ + stored * stride_));
            if (!in_.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(stride_)))
                throw kavro::RasterError("Nie można odczytać wiersza mapy bitowej");
            lru_.emplace_front(r, std::move(bytes));
            index_[r] = lru_.begin();
        }
        lastRow_ = r;
        // The pointer stays good until the next change of row: list nodes do not move, and the
        // current row is at the front while eviction works at the back.
        last_ = lru_.front().second.data();
        return last_;
    }

    using Entry = std::pair<int, std::vector<std::uint8_t>>;
    std::ifstream in_;
    int width_, height_, bits_;
    std::vector<TColor> palette_;
    std::uint64_t dataOffset_ = 0, stride_ = 0;
    bool topDown_ = false;
    std::size_t capacity_ = 2;
    std::list<Entry> lru_;
    std::unordered_map<int, std::list<Entry>::iterator> index_;
    int lastRow_ = -1;
    const std::uint8_t* last_ = nullptr;
};

bool endsWithGeo(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext == ".geo";
}
}  // namespace

int RcfTypeForColours(int colours) {
    switch (colours) {
    case 16: return 2;
    case 256: return 3;
    case -16: return 4;
    case -256: return 5;
    default: return 1;
    }
}

// NaN becomes 0, and the clamp keeps the value inside the range of int, where the conversion is
// defined. In the default rounding mode halves go to the even neighbour, so 2.5 gives 2.
int RoundClamp(double v) {
    if (std::isnan(v)) return 0;
    v = std::nearbyint(std::clamp(v, -2147483646.0, 2147483646.0));
    return int(v);
}

// The transformation is X = c[0] + c[2]*i + c[4]*j and Y = c[1] + c[3]*i + c[5]*j, with i counted
// from the bottom edge of the bitmap and j from the left. Coefficients that are not finite, or
// that cannot be inverted, are refused.
ResampleGrid ComputeResampleGrid(const ResampleCoefficients& k, int bmpRows, int bmpCols, int maxRows, int maxCols) {
    const double* c = k.c;
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(c[i])) throw kavro::RasterError("Współczynniki przekształcenia rastra nie są liczbami");
    const double det = c[2] * c[5] - c[4] * c[3];
    // The resampler divides by this determinant. Written as a negation, the test also catches NaN.
    if (!(std::fabs(det) > 0) || !std::isfinite(det))
        throw kavro::RasterError("Przekształcenie rastra jest osobliwe");
    ResampleGrid g;
    // The outer edges of the picture, not pixel centres. An affine image of a rectangle has its
    // extremes at the corners, so four points give the bounding box.
    const double is[2] = {0.0, double(bmpRows)}, js[2] = {0.0, double(bmpCols)};
    g.minX = g.minY = HUGE_VAL;
    g.maxX = g.maxY = -HUGE_VAL;
    for (double i : is)
        for (double j : js) {
            const double X = c[0] + c[2] * i + c[4] * j, Y = c[1] + c[3] * i + c[5] * j;
            g.minX = std::min(g.minX, X);
            g.maxX = std::max(g.maxX, X);
            g.minY = std::min(g.minY, Y);
            g.maxY = std::max(g.maxY, Y);
        }
    // Output pixels per ground unit, from the root mean square length of one source step along i
    // and j. With c[2] = c[5] = 0.5 and the others 0, the root is 0.5 and s is 2, so 100 bitmap
    // rows spanning 50 units give 100 output rows.
    const double s = 1.0 / std::sqrt(0.5 * (c[2] * c[2] + c[3] * c[3] + c[4] * c[4] + c[5] * c[5]));
    if (!std::isfinite(s) || !std::isfinite(g.maxX - g.minX) || !std::isfinite(g.maxY - g.minY))
        throw kavro::RasterError("Przekształcenie rastra jest osobliwe");
    g.rows = std::clamp(RoundClamp(s * (g.maxX - g.minX)), 1, std::max(1, maxRows));
    g.cols = std::clamp(RoundClamp(s * (g.maxY - g.minY)), 1, std::max(1, maxCols));
    // The pixel size is derived from the rounded and clamped counts, so the grid covers the box
    // exactly. If 50 units are held to 40 rows, a pixel becomes 1.25 units high.
    g.PX = (g.maxX - g.minX) / g.rows;
    g.PY = (g.maxY - g.minY) / g.cols;
    if (!(g.PX > 0) || !(g.PY > 0)) throw kavro::RasterError("Przekształcenie rastra jest osobliwe");
    return g;
}

WarpStatus ResampleBitmapToRcf(const std::string& bmpFile, const ResampleJob& job, const std::string& rcfFile,
                               const RowProgress& progress, ResampleGrid* gridOut) {
    requireReadable(bmpFile);
    BmpReader bmp(bmpFile);
    if (!supportedDepth(bmp)) return WarpStatus::NotBitmap;
    const int H = bmp.height(), W = bmp.width();
    const ResampleGrid g = ComputeResampleGrid(job.coefficients, H, W, job.maxRows, job.maxCols);
    // Handed out before any pixel is written, so the caller has the grid even when the work is
    // cancelled later.
    if (gridOut) *gridOut = g;
    const double* c = job.coefficients.c;
    const double det = c[2] * c[5] - c[4] * c[3];

    Trcf out(rcfFile, job.text, job.rcfType, job.reducedSize);
    out.SetWidth(g.cols);
    out.SetRowCount(g.rows);
    // The sizes are read back, so a size that Trcf did not take as given ends in an error instead
    // of a raster that disagrees with its grid.
    if (out.PixelWidth() != g.cols || out.RowCount() != g.rows)
        throw kavro::RasterError("Raster wynikowy jest za duży na plik RCF: " + rcfFile);
    out.BeginWrite();
    RowCache cache(bmpFile, bmp);
    for (int R = 0; R < g.rows; ++R) {
        // Asked before each row. A cancelled run returns without Finish and without a placement.
        if (progress && !progress(R, g.rows)) return WarpStatus::Cancelled;
        // Centre of output pixel (R, C) and its position (i, j) in the bitmap.
        const double dX = g.maxX - (R + 0.5) * g.PX - c[0];
        for (int C = 0; C < g.cols; ++C) {
            const double dY = g.minY + (C + 0.5) * g.PY - c[1];
            // The inverse of the transformation. Working from the output back to the source gives
            // each output pixel exactly one value, so rotation leaves no holes.
            const double i = (c[5] * dX - c[4] * dY) / det;
            const double j = (c[2] * dY - c[3] * dX) / det;
            // i counts from the bottom but bitmap rows from the top: with H = 100, an i of 99.5
            // gives row 0. The range test is done on doubles, so a far-off position is not
            // converted to int.
            const double r = std::floor(H - i), k = std::floor(j);
            TColor colour = kWhite;
            if (r >= 0 && r < H && k >= 0 && k < W) colour = cache.colour(int(r), int(k));
            out.SetPixel(C, colour);
        }
        out.NextRow();
    }
    const RasterPlacement p = g.placement();
    out.XTop = p.XTop;
    out.YLeft = p.YLeft;
    out.Height = p.Height;
    out.Width = p.Width;
    out.Finish();
    return WarpStatus::Done;
}

RasterPlacement WorldTextIntoRcf(const std::string& text, int bmpColumns, int bmpRows) {
    std::istringstream in(text);
    double v[6];
    for (double& x : v) {
        std::string word;
        if (!(in >> word) || !parseNumber(word, x))
            throw kavro::RasterError("Nieprawidłowy plik współrzędnych rastra (world file)");
    }
    const double A = v[0], D = v[1], E = v[3], C = v[4], F = v[5];
    if (D == -1) return {F, C, F - E, A - C};
    // Lines 5 and 6 hold the centre of the upper-left pixel.
    return {F - E / 2, C - A / 2, -E * bmpRows, A * bmpColumns};
}

RasterPlacement ReadWorldFileIntoRcf(const std::string& fileName, int bmpColumns, int bmpRows) {
    try {
        return WorldTextIntoRcf(readText(fileName), bmpColumns, bmpRows);
    } catch (const kavro::RasterError& e) {
        throw kavro::RasterError(std::string(e.what()) + ": " + fileName);
    }
}

RasterPlacement GeoTextIntoRcf(const std::string& text, const std::function<bool()>& askSwap) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (lines.size() < 7 && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    auto bad = [] { return kavro::RasterError("Nieprawidłowy plik narożników rastra (.GEO)"); };
    if (lines.size() < 7) throw bad();
    auto trim = [](std::string s) {
        const std::size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) return std::string();
        const std::size_t b = s.find_last_not_of(' ');
        return s.substr(a, b - a + 1);
    };
    // The fifth line decides the separator for all three: a space if one stands inside it,
    // otherwise a tab.
    const char sep = trim(lines[4]).find(' ') != std::string::npos ? ' ' : '\t';
    auto pair = [&](const std::string& l, double& first, double& second) {
        const std::string t = trim(l);
        const std::size_t at = t.find(sep);
        // The line is split at the first separator; parseNumber strips further blanks, so columns
        // aligned with several spaces are accepted.
        if (at == std::string::npos || !parseNumber(t.substr(0, at), first) || !parseNumber(t.substr(at + 1), second))
            throw bad();
    };
    double y5, x5, y6, x6, y7, x7;
    pair(lines[4], y5, x5);
    pair(lines[5], y6, x6);
    pair(lines[6], y7, x7);
    // With "200 300", "200 500" and "600 500" this gives XTop 500, YLeft 200, Height 200 and Width
    // 400.
    RasterPlacement p{x6, y6, x7 - x5, y7 - y5};
    // The question comes after the numbers were read, so a bad file does not trigger it. Position
    // and size are swapped together, otherwise the extents would belong to the wrong axes.
    if (askSwap && askSwap()) {
        std::swap(p.XTop, p.YLeft);
        std::swap(p.Height, p.Width);
    }
    return p;
}

RasterPlacement ReadGeoFileIntoRcf(const std::string& fileName, const std::function<bool()>& askSwap) {
    // Read outside the try block because its own messages already name the file.
    const std::string text = readText(fileName);
    try {
        return GeoTextIntoRcf(text, askSwap);
    } catch (const kavro::RasterError& e) {
        throw kavro::RasterError(std::string(e.what()) + ": " + fileName);
    }
}

WarpStatus BitmapToRcf(BmpReader& bmp, const std::string& geoFile, const std::string& rcfFile,
                       const std::string& text, int colours, const RowProgress& progress,
                       const std::function<bool()>& askSwap) {
    if (!supportedDepth(bmp)) return WarpStatus::NotBitmap;
    const int W = bmp.width(), H = bmp.height();
    if (W > kMaxRcfWidth)
        throw kavro::RasterError("Mapa bitowa ma " + std::to_string(W) +
                                 " kolumn, a plik RCF mieści najwyżej 65535: " + rcfFile);
    // The side file first, so that an unreadable one costs no conversion.
    const RasterPlacement p =
        endsWithGeo(geoFile) ? ReadGeoFileIntoRcf(geoFile, askSwap) : ReadWorldFileIntoRcf(geoFile, W, H);
    // The placement still comes from the full height H, since the thinned rows cover the same
    // ground.
    const int rows = std::min(H, kMaxConvertedRows);
    Trcf out(rcfFile, text, RcfTypeForColours(colours));
    out.SetWidth(W);
    out.SetRowCount(rows);
    out.BeginWrite();
    for (int y = 0; y < rows; ++y) {
        if (progress && !progress(y, rows)) return WarpStatus::Cancelled;
        // Spreads the kept rows evenly over the source. With H = 32736 and 16368 rows, y = 1 gives
        // row 2 and the last y gives 32734, so the index stays below H. The product can exceed 32
        // bits, hence the 64-bit arithmetic.
        const int source = rows == H ? y : int((std::int64_t(y) * H + rows / 2) / rows);
        if (!bmp.ReadRow(source)) throw kavro::RasterError("Nie można odczytać wiersza mapy bitowej: " + rcfFile);
        for (int x = 0; x < W; ++x) out.SetPixel(x, bmp.PixelColour(x));
        out.NextRow();
    }
    out.XTop = p.XTop;
    out.YLeft = p.YLeft;
    out.Height = p.Height;
    out.Width = p.Width;
    out.Finish();
    return WarpStatus::Done;
}

WarpStatus BitmapToRcf(const std::string& bmpFile, const std::string& geoFile, const std::string& rcfFile,
                       const std::string& text, int colours, const RowProgress& progress,
                       const std::function<bool()>& askSwap) {
    requireReadable(bmpFile);
    BmpReader bmp(bmpFile);
    return BitmapToRcf(bmp, geoFile, rcfFile, text, colours, progress, askSwap);
}

bool ConvertBitmapToRcf(const std::string& bmpFile, const std::string& geoFile, const std::string& rcfFile,
                        const std::string& rcfText, const std::string& caption, int colours) {
    namespace ui = kavro::ui;
    try {
        WarpStatus st;
        {
            // The gauge lives in its own block, so it is gone before a message appears. It opens
            // at the first step, when the row count is known, and thus after the question about
            // swapping the coordinates.
            std::optional<ui::ProgressScope> gauge;
            auto step = [&](int done, int total) {
                if (!gauge) gauge.emplace(std::max(0, total - 1));
                gauge->set(done);
                return !ui::current().progressCancelled();
            };
            st = BitmapToRcf(bmpFile, geoFile, rcfFile, rcfText, colours, step,
                             [] { return ui::askYesNo(kSwapXYQuestion); });
        }
        if (st == WarpStatus::NotBitmap)
            ui::showError("Plik " + bmpFile + " nie jest mapą bitową (BMP o 1, 4, 8 lub 24 bitach na piksel)",
                          caption.empty() ? "Błąd" : caption);
        return st == WarpStatus::Done;
    } catch (const kavro::RasterError& e) {
        ui::showError(e.what(), caption.empty() ? "Błąd" : caption);
        return false;
    }
}

// The extension is appended, not exchanged, so a dot in the name survives: "plan.1" gives
// "plan.1.rcf".
std::string RotatedRasterFile(const RotationJob& job) {
    return (std::filesystem::path(job.rasterFolder) / (job.rasterName + ".rcf")).string();
}

WarpStatus RotateRasterToRcf(const RotationJob& job, const RowProgress& progress, ResampleGrid* grid) {
    requireReadable(job.bitmapFile);
    // Tested before the folder is made, so an unsuitable file leaves no new folder behind.
    if (!supportedDepth(BmpReader(job.bitmapFile))) return WarpStatus::NotBitmap;
    std::error_code ec;
    std::filesystem::create_directories(job.rasterFolder, ec);
    if (ec) throw kavro::RasterError("Nie można utworzyć katalogu " + job.rasterFolder);
    ResampleJob r;
    // Interleaved order: X = a1 + a2*i + a3*j and Y = b1 + b2*i + b3*j, as ComputeResampleGrid
    // expects.
    r.coefficients = {{job.a1, job.b1, job.a2, job.b2, job.a3, job.b3}};
    r.rcfType = RcfTypeForColours(job.colours);
    r.text = job.description;
    r.reducedSize = false;
    r.maxRows = r.maxCols = kMaxRotatedSize;
    return ResampleBitmapToRcf(job.bitmapFile, r, RotatedRasterFile(job), progress, grid);
}

// 3725.9 seconds with 50 of 200 rows done reads "Czas : 01:02:05 - 25.00%". A negative or
// non-finite time counts as 0, and a total of 0 gives 0 percent instead of a division by zero.
std::string RotationCaption(double elapsedSeconds, int done, int total) {
    const long long t = std::isfinite(elapsedSeconds) && elapsedSeconds > 0 ? static_cast<long long>(elapsedSeconds) : 0;
    const double percent = total > 0 ? 100.0 * done / total : 0.0;
    char buf[80];
    std::snprintf(buf, sizeof buf, "Czas : %02lld:%02lld:%02lld - %5.2f%%", t / 3600, t / 60 % 60, t % 60, percent);
    return buf;
}

bool RotateRasterToRcfWithProgress(const RotationJob& job) {
    namespace ui = kavro::ui;
    try {
        WarpStatus st;
        {
            std::optional<ui::ProgressScope> gauge;
            const auto start = std::chrono::steady_clock::now();
            st = RotateRasterToRcf(job, [&](int done, int total) {
                // Steps run from 0 to total - 1, which is therefore the gauge's end value. The
                // percentage counts rows finished before the current one, so it stays below 100.
                if (!gauge) gauge.emplace(std::max(0, total - 1));
                gauge->set(done);
                const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
                gauge->caption(RotationCaption(elapsed.count(), done, total));
                return !ui::current().progressCancelled();
            });
            // The gauge is closed before the caption is emptied and before the message below can
            // appear.
            gauge.reset();
            ui::current().progressCaption("");
        }
        if (st == WarpStatus::NotBitmap)
            ui::showError("Plik " + job.bitmapFile + " nie jest mapą bitową (BMP o 1, 4, 8 lub 24 bitach na piksel)");
        return st == WarpStatus::Done;
    } catch (const kavro::RasterError& e) {
        ui::showError(e.what());
        return false;
    }
}
