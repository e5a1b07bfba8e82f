/*
 * Turns a picture file into an uncompressed 24-bit BMP and reads the size back out of a BMP
 * header. The extension picks the decoder: TIFF rows go straight from their reader to the output,
 * while CIT, PCX and everything else are first decoded into a QImage. Both routes end in one
 * writer, which pulls rows through a callback and builds the result in a ".part" file next to the
 * target. Failures are reported by a false result with a message in the error argument, or by a
 * zero size when only the header is read.
 */
#include "raster/rasterfitpicture.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "raster/citreader.h"
#include "raster/pcxreader.h"
#include "raster/tiffreader.h"

namespace kavro::raster {

namespace {

// The BMP header stores the file size in 32 bits, so a larger picture could not be described.
constexpr std::uint64_t kMaxBmpBytes = 0xFFFFFFFFull;

// BMP numbers are little-endian whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The result keeps the point, so "A.TIF" gives ".tif". The cast to unsigned char matters because
// tolower is undefined for negative char values, such as bytes of accented letters.
std::string lowerExt(const std::string& path) {
    std::string e = std::filesystem::path(path).extension().string();
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// Writes a 24-bit BMP; row(r, out) fills the BGR bytes of row r (0 = top).
template <class RowFn>
bool writeBmp(const std::string& path, int w, int h, RowFn row, std::string& error) {
    // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes, and (15 + 3) & ~3
    // gives 16. The 64-bit arithmetic keeps the size from wrapping before it is compared with the
    // limit.
    const std::uint64_t stride = (3ull * static_cast<std::uint64_t>(w) + 3) & ~3ull;
    const std::uint64_t size = 54 + stride * static_cast<std::uint64_t>(h);
    if (w <= 0 || h <= 0 || size > kMaxBmpBytes) {
        error = "Obraz jest zbyt duży";
        return false;
    }
    // Until the final rename an existing target keeps its old content, so a failed conversion
    // doesn't destroy it.
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "Nie można zapisać pliku " + path;
            return false;
        }
        std::uint8_t head[54] = {};
        head[0] = 'B';
        head[1] = 'M';
        put32(head + 2, static_cast<std::uint32_t>(size));
        // Pixels start after the 14-byte file header and the 40-byte info header.
        put32(head + 10, 54);
        put32(head + 14, 40);
        put32(head + 18, static_cast<std::uint32_t>(w));
        // A positive height declares the rows as stored bottom-up, which the seek below relies on.
        put32(head + 22, static_cast<std::uint32_t>(h));
        put16(head + 26, 1);
        put16(head + 28, 24);
        put32(head + 34, static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(h)));
        out.write(reinterpret_cast<const char*>(head), 54);
        std::vector<char> bytes(static_cast<std::size_t>(stride), 0);
        // Rows go to their places bottom-up, read in the picture's own order.
        for (int r = 0; r < h && out; ++r) {
            // Clears the padding too, which the callback doesn't fill.
            std::fill(bytes.begin(), bytes.end(), 0);
            if (!row(r, reinterpret_cast<std::uint8_t*>(bytes.data()))) {
                error = "Błąd odczytu obrazu";
                out.close();
                std::remove(tmp.c_str());
                return false;
            }
            // With 3 rows and a stride of 16, row 0 goes to offset 86 and row 2 to 54. The first
            // write therefore already extends the file to its full size.
            out.seekp(static_cast<std::streamoff>(54 + stride * static_cast<std::uint64_t>(h - 1 - r)));
            out.write(bytes.data(), static_cast<std::streamsize>(stride));
        }
        // Forces buffered data out so that a full disk shows up in the check; an error in the
        // destructor's close would go unnoticed.
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            error = "Nie można zapisać pliku " + path;
            return false;
        }
    }
    std::error_code ec;
    // Runs after the block above has closed the stream. The error_code overload reports failure
    // without throwing.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        error = "Nie można zapisać pliku " + path;
        return false;
    }
    return true;
}

}  // namespace

bool ConvertPictureToBmp(const std::string& picture, const std::string& bmpFile, std::string& error) {
    const std::string ext = lowerExt(picture);
    if (ext == ".tif" || ext == ".tiff") {
        TiffReader tif(picture);
        if (!tif.valid()) {
            error = tif.error();
            return false;
        }
        const int w = tif.width();
        return writeBmp(
            bmpFile, w, tif.height(),
            [&](int r, std::uint8_t* out) {
                // PixelColour takes only a column, so the row has to be loaded first.
                if (!tif.ReadRow(r)) return false;
                for (int x = 0; x < w; ++x) {
                    const TColor c = tif.PixelColour(x);
                    // TColor holds blue in bits 16 to 23 and red in the lowest byte: 0x00FF8000 is
                    // written as FF 80 00.
                    out[3 * x] = static_cast<std::uint8_t>(c >> 16);
                    out[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
                    out[3 * x + 2] = static_cast<std::uint8_t>(c);
                }
                return true;
            },
            error);
    }
    QImage img;
    if (ext == ".cit") {
        CitHeader header;
        if (!ReadCitFile(picture, img, header, error)) return false;
        img = img.convertToFormat(QImage::Format_RGB888);
    } else if (ext == ".pcx") {
        if (!ReadPcxFile(picture, img, error)) return false;
    } else {
        QImageReader reader(QString::fromStdString(picture));
        img = reader.read();
        if (img.isNull()) {
            error = "Nie można odczytać obrazu " + picture;
            return false;
        }
    }
    // The row callback indexes 3 bytes per pixel, so every decoded image must be in this format,
    // whatever depth it was read with.
    img = img.convertToFormat(QImage::Format_RGB888);
    const int w = img.width();
    return writeBmp(
        bmpFile, w, img.height(),
        [&](int r, std::uint8_t* out) {
            const uchar* in = img.constScanLine(r);
            for (int x = 0; x < w; ++x) {
                // RGB888 stores red first and BMP blue first, so the outer bytes swap.
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
            return true;
        },
        error);
}

void ReadBmpSize(const std::string& file, int& width, int& height) {
    // Set before any check, so every early return leaves 0 x 0 as the sign of failure.
    width = height = 0;
    std::ifstream in(file, std::ios::binary);
    // 26 bytes reach just past the height field at offsets 22 to 25; a shorter file is rejected.
    std::uint8_t h[26] = {};
    if (!in.read(reinterpret_cast<char*>(h), 26) || h[0] != 'B' || h[1] != 'M') return;
    auto get = [&](int at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(h[at]) | static_cast<std::uint32_t>(h[at + 1]) << 8 |
                                         static_cast<std::uint32_t>(h[at + 2]) << 16 |
                                         static_cast<std::uint32_t>(h[at + 3]) << 24);
    };
    const std::int32_t w = get(18), hh = get(22);
    // A top-down BMP, which has a negative height, also counts as unreadable here.
    if (w <= 0 || hh <= 0) return;
    width = w;
    height = hh;
}

}  // namespace kavro::raster
