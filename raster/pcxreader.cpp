/*
 * Decodes PCX bytes into a 24-bit RGB picture. Header fields are checked first, then the palette
 * is chosen, then the amount of data is compared with the rows it must fill, and only after that
 * is the picture allocated. Each row is expanded into a line buffer holding all its planes and
 * then converted pixel by pixel. The file reader applies the size limit before loading and hands
 * the bytes to the same decoder.
 */
#include "raster/pcxreader.h"

#include <QImage>

#include <algorithm>
#include <iterator>
#include <fstream>
#include <vector>

namespace kavro::raster {
namespace {

constexpr std::size_t kHeader = 128;

// Little-endian; the caller must make sure that at + 1 lies inside the string.
std::uint16_t get16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// The sixteen colours of files without a palette of their own.
constexpr QRgb kStandard16[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAAAA00, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace

// The output is reset first and assigned only at the very end, so every failure leaves a null
// image and a message in `error`.
bool DecodePcx(const std::string& b, QImage& image, std::string& error, const PcxLimits& limits) {
    image = QImage();
    if (b.size() > limits.MaxFileBytes) {
        error = "Plik PCX jest zbyt duży";
        return false;
    }
    // After this check all fixed header offsets used below are inside the string.
    if (b.size() < kHeader || static_cast<std::uint8_t>(b[0]) != 0x0A) {
        error = "To nie jest plik PCX";
        return false;
    }
    const int encoding = static_cast<std::uint8_t>(b[2]);
    const int bits = static_cast<std::uint8_t>(b[3]);
    const int xmin = get16(b, 4), ymin = get16(b, 6), xmax = get16(b, 8), ymax = get16(b, 10);
    const int planes = static_cast<std::uint8_t>(b[65]);
    const int bytesPerLine = get16(b, 66);
    if (xmax < xmin || ymax < ymin) {
        error = "Nieprawidłowy rozmiar obrazu PCX";
        return false;
    }
    // The window bounds are inclusive, so equal minimum and maximum mean one pixel.
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    // Three layouts are handled: packed indices in one plane, one index bit per plane, and whole
    // colour bytes per plane.
    const bool paletted = planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    const bool planar = bits == 1 && planes >= 2 && planes <= 4;
    const bool rgb = bits == 8 && (planes == 3 || planes == 4);
    if (encoding > 1 || !(paletted || planar || rgb)) {
        error = "Nieobsługiwany rodzaj pliku PCX: " + std::to_string(bits) + " bit, " + std::to_string(planes) +
                " płaszczyzn";
        return false;
    }
    // A plane's row must hold every pixel, or the conversion would read past it: 10 pixels of 4
    // bits need 40 bits, so 5 bytes pass and 4 fail.
    if (static_cast<std::uint64_t>(bytesPerLine) * 8 < static_cast<std::uint64_t>(width) * bits) {
        error = "Nieprawidłowa długość wiersza PCX";
        return false;
    }
    // Both sides can reach 65536, so the product is formed in 64 bits.
    if (static_cast<std::uint64_t>(width) * height > limits.MaxPixels) {
        error = "Obraz PCX jest zbyt duży";
        return false;
    }

    // The palette: 256 colours after the data, 16 in the header.
    std::vector<QRgb> palette(256, qRgb(0, 0, 0));
    std::size_t dataEnd = b.size();
    if (paletted && bits == 8) {
        // The trailing palette is a 0x0C marker and 256 * 3 bytes, 769 in all. The size test keeps
        // it from overlapping the header.
        if (b.size() >= kHeader + 769 && static_cast<std::uint8_t>(b[b.size() - 769]) == 0x0C) {
            // Pixel data end at the marker, so palette bytes are never decoded as runs.
            dataEnd = b.size() - 769;
            for (int i = 0; i < 256; ++i) {
                const std::size_t at = dataEnd + 1 + 3 * static_cast<std::size_t>(i);
                palette[static_cast<std::size_t>(i)] = qRgb(static_cast<std::uint8_t>(b[at]),
                                                            static_cast<std::uint8_t>(b[at + 1]),
                                                            static_cast<std::uint8_t>(b[at + 2]));
            }
        } else {
            // With no marker the index itself serves as a grey level.
            for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = qRgb(i, i, i);
        }
    } else if (!rgb) {
        for (int i = 0; i < 16; ++i)
            palette[static_cast<std::size_t>(i)] =
                qRgb(static_cast<std::uint8_t>(b[16 + 3 * i]), static_cast<std::uint8_t>(b[17 + 3 * i]),
                     static_cast<std::uint8_t>(b[18 + 3 * i]));
        // A palette whose first two colours are one is taken for none:
        // they become black and white, and an empty palette of more colours
        // takes the standard sixteen for the rest.
        const bool empty =
            std::all_of(palette.begin(), palette.begin() + 16, [](QRgb c) { return c == qRgb(0, 0, 0); });
        // Taken before the standard colours are copied in, since the copy changes the first two
        // entries. An all-black palette therefore ends with black, white and the standard colours
        // from the third entry on.
        const bool same = palette[0] == palette[1];
        if (bits * planes > 1 && empty) std::copy(std::begin(kStandard16), std::end(kStandard16), palette.begin());
        if (same) {
            palette[0] = qRgb(0, 0, 0);
            palette[1] = qRgb(255, 255, 255);
        }
    }

    // A run of two bytes fills at most 63: data that cannot hold the rows
    // are refused before the picture is allocated.
    const std::size_t lineBytes = static_cast<std::size_t>(planes) * static_cast<std::size_t>(bytesPerLine);
    const std::uint64_t dataBytes = dataEnd - kHeader;
    // Two bytes giving 63 is under 32 per byte, so 100 data bytes can fill at most 3200: ten rows
    // of 320 pass, eleven are refused. Passing is no proof of enough data, so the loop still
    // checks for the end.
    if (static_cast<std::uint64_t>(lineBytes) * static_cast<std::uint64_t>(height) >
        (encoding == 1 ? 32 * dataBytes : dataBytes)) {
        error = "Plik PCX kończy się przed ostatnim wierszem";
        return false;
    }
    QImage img(width, height, QImage::Format_RGB888);
    if (img.isNull()) {
        error = "Brak pamięci na obraz PCX";
        return false;
    }
    std::vector<std::uint8_t> line(lineBytes);
    std::size_t at = kHeader;
    // The run lives outside the row loop, so what is left of it at the end of one row starts the
    // next.
    int run = 0;
    std::uint8_t runValue = 0;
    for (int y = 0; y < height; ++y) {
        // Runs may go on from one row into the next.
        std::size_t i = 0;
        while (i < lineBytes) {
            if (run == 0) {
                if (at >= dataEnd) {
                    error = "Plik PCX kończy się przed ostatnim wierszem";
                    return false;
                }
                const auto c = static_cast<std::uint8_t>(b[at++]);
                // In encoded data the two high bits mark a run and the low six give its length:
                // 0xC5 0x07 yields five bytes of 7. With encoding 0 every byte is a literal.
                if (encoding == 1 && c >= 0xC0) {
                    if (at >= dataEnd) {
                        error = "Plik PCX kończy się przed ostatnim wierszem";
                        return false;
                    }
                    run = c & 0x3F;
                    runValue = static_cast<std::uint8_t>(b[at++]);
                    // Going back to the loop head also covers a length of zero, which consumes its
                    // value byte and yields nothing.
                    continue;
                }
                run = 1;
                runValue = c;
            }
            line[i++] = runValue;
            --run;
        }
        uchar* out = img.scanLine(y);
        // Only `width` pixels are taken; padding bytes at the end of each plane's row are decoded
        // but not shown.
        for (int x = 0; x < width; ++x) {
            QRgb c;
            if (rgb) {
                // The row holds all red bytes, then all green, then all blue; a fourth plane is
                // read past but not used.
                const std::size_t bpl = static_cast<std::size_t>(bytesPerLine);
                c = qRgb(line[static_cast<std::size_t>(x)], line[bpl + static_cast<std::size_t>(x)],
                         line[2 * bpl + static_cast<std::size_t>(x)]);
            } else if (planar) {
                // Plane p supplies bit p of the index, leftmost pixel in the high bit. For x = 10
                // that is byte 1 shifted by 5; bits set in planes 0 and 2 give index 5.
                int index = 0;
                for (int p = 0; p < planes; ++p) {
                    const std::uint8_t byte =
                        line[static_cast<std::size_t>(p) * static_cast<std::size_t>(bytesPerLine) +
                             static_cast<std::size_t>(x / 8)];
                    index |= ((byte >> (7 - x % 8)) & 1) << p;
                }
                c = palette[static_cast<std::size_t>(index)];
            } else {
                // Pixels are packed from the high bits down: with 2 bits and x = 5 the offset is
                // 10, so byte 1 is shifted by 4 and masked with 3.
                const int bit = x * bits;
                const int index = (line[static_cast<std::size_t>(bit / 8)] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                c = palette[static_cast<std::size_t>(index)];
            }
            // Only the three colour bytes are stored, so the missing alpha in the standard colours
            // has no effect.
            out[3 * x] = static_cast<uchar>(qRed(c));
            out[3 * x + 1] = static_cast<uchar>(qGreen(c));
            out[3 * x + 2] = static_cast<uchar>(qBlue(c));
        }
    }
    image = std::move(img);
    return true;
}

bool ReadPcxFile(const std::string& fileName, QImage& image, std::string& error, const PcxLimits& limits) {
    image = QImage();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        error = "Nie można otworzyć pliku " + fileName;
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1 and is refused here too, before the size is used for the allocation.
    if (size < 0 || static_cast<std::uint64_t>(size) > limits.MaxFileBytes) {
        error = "Plik PCX jest zbyt duży";
        return false;
    }
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) {
        error = "Błąd odczytu pliku " + fileName;
        return false;
    }
    // An empty file gets this far and is refused by the decoder's header check.
    return DecodePcx(bytes, image, error, limits);
}

}  // namespace kavro::raster
