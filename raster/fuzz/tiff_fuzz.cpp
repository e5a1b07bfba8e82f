// Reads the GeoTIFF tags and every row and pixel of an arbitrary TIFF file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "raster/tiffreader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One scratch file for the run, removed at exit.
    static struct Scratch {
        std::string path;
        Scratch() {
            char name[] = "/tmp/kavro-tiff-fuzz-XXXXXX";
            int fd = ::mkstemp(name);
            if (fd >= 0) ::close(fd);
            path = name;
        }
        ~Scratch() { ::unlink(path.c_str()); }
    } scratch;
    const std::string& path = scratch.path;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    GeoTiffTags tags;
    RasterPlacement p;
    if (ReadGeoTiffTags(path, tags)) PlacementFromGeoTiff(tags, 10, 10, p);
    int w, h;
    ReadTiffSize(path, w, h);
    TiffReader r(path);
    if (!r.valid() || std::uint64_t(r.width()) * std::uint64_t(r.height()) > (1u << 20)) return 0;
    unsigned sum = 0;
    for (int y = r.height() - 1; y >= 0; --y)
        if (r.ReadRow(y))
            for (int x = 0; x < r.width(); ++x) sum += r.PixelColour(x);
    // Then a window of columns, as a zoomed drawing asks for it.
    r.SetColumns(r.width() / 3, r.width() / 2 + 1);
    for (int y = 0; y < r.height(); y += 3)
        if (r.ReadRow(y))
            for (int x = r.width() / 3; x <= r.width() / 2; ++x) sum += r.PixelColour(x);
    asm volatile("" : : "r"(sum));
    return 0;
}
