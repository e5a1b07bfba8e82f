/*
 * Decides what kind of raster a name in the chain stands for and fills in where it lies on the
 * map. CreateRaster is the entry, reached through the ProbeRaster hook: it settles the kind, sets
 * the data file and a default placement, then calls ReadGeoreference, which replaces the default
 * when the files can be read. Paths go through RasterFilePath, so names match without regard to
 * case. The georeference dialog is one shared function object, set from outside and called for a
 * TIFF that has no placement of its own.
 */
#include "raster/rasterchain.h"

#include <cmath>
#include <utility>

#include "core/store/neighbours.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "raster/bmpreader.h"
#include "raster/georef.h"
#include "raster/rcf.h"
#include "raster/tiffreader.h"

namespace kavro::raster {

namespace {

// A static inside a function is built at first use, so setting the dialog does not depend on the
// order in which global objects are built.
TiffGeorefDialog& dialog() {
    static TiffGeorefDialog d;
    return d;
}

// Only s is folded, so tail must be given in lower case. Only A to Z are folded; other bytes must
// match exactly.
bool endsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char a = s[s.size() - tail.size() + i], b = tail[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// A folder that bears the name of a data file does not count.
bool has(const std::string& folder, const std::string& base, const char* ext) {
    const std::string p = RasterFilePath(folder, base, ext);
    return kavro::fs::exists(p) && !kavro::fs::isDirectory(p);
}

const char* dataExtension(int kind) {
    switch (kind) {
    case 1: return ".rcf";
    case 2: return ".bmp";
    default: return ".tif";
    }
}

// Keeps NaN and infinity from a damaged file out of the chain, where they would spoil later sums.
bool finite(const RasterPlacement& p) {
    return std::isfinite(p.XTop) && std::isfinite(p.YLeft) && std::isfinite(p.Height) && std::isfinite(p.Width);
}

// Stores the edges as vectors. Without rotation the height edge is (Height, 0) and the width edge
// (0, Width), so drawing can treat both cases alike. PixelWidth and PixelHeight are counts of
// pixels, not the size of one.
void store(TLRaster& r, const RasterGeoref& g, int columns, int rows) {
    r.CornerX = g.placement.XTop;
    r.CornerY = g.placement.YLeft;
    r.ExtentX = g.placement.Height;
    r.ExtentY = g.placement.Width;
    r.GeneralPlacement = g.Rotated;
    if (g.Rotated) {
        r.HeightEdgeX = g.LeftEdgeSouth, r.HeightEdgeY = g.LeftEdgeEast;
        r.WidthEdgeX = g.TopEdgeSouth, r.WidthEdgeY = g.TopEdgeEast;
    } else {
        r.HeightEdgeX = g.placement.Height, r.HeightEdgeY = 0;
        r.WidthEdgeX = 0, r.WidthEdgeY = g.placement.Width;
    }
    r.PixelWidth = columns;
    r.PixelHeight = rows;
}

// Each case calls store last, so a raster whose files fail keeps the placement it had. Exceptions
// from the readers pass through to ReadGeoreference.
bool readKind(TLRaster& r, const std::string& base) {
    const std::string& file = r.FullFileName;
    if (!kavro::fs::exists(file) || kavro::fs::isDirectory(file)) return false;
    switch (GetRasterKind(r)) {
    case 1: {
        RcfReader rcf(file);
        if (!rcf.valid() || !finite(rcf.placement())) return false;
        store(r, AxisParallel(rcf.placement()), rcf.width(), rcf.rows());
        return true;
    }
    case 2: {
        RasterPlacement p;
        if (!ReadRasFile(RasterFilePath(r.FolderPath, base, ".ras"), p)) return false;
        BmpReader bmp(file);
        if (!bmp.valid()) return false;
        store(r, AxisParallel(p), bmp.width(), bmp.height());
        return true;
    }
    case 3: {
        RasterGeoref g;
        if (!ReadGeoFile(RasterFilePath(r.FolderPath, base, ".geo"), g)) return false;
        int w, h;
        ReadTiffSize(file, w, h);
        store(r, g, w, h);
        return true;
    }
    case 4: {
        WorldFile wf;
        if (!ReadWorldFile(RasterFilePath(r.FolderPath, base, ".tfw"), wf)) return false;
        int w, h;
        ReadTiffSize(file, w, h);
        // A world file describes one pixel and a corner, so the size in pixels is needed to get
        // the extent.
        RasterGeoref g = GeorefFromWorldFile(wf, w, h);
        if (!finite(g.placement)) return false;
        store(r, g, w, h);
        return true;
    }
    case 5: {
        GeoTiffTags t;
        if (!ReadGeoTiffTags(file, t)) return false;
        int w, h;
        ReadTiffSize(file, w, h);
        RasterPlacement p;
        // Without a tie point and a scale the raster has no usable corner.
        if (!PlacementFromGeoTiff(t, w, h, p) || !finite(p)) return false;
        store(r, AxisParallel(p), w, h);
        return true;
    }
    default: return false;
    }
}

}  // namespace

// Strips one extension at most: "a.tif.bmp" gives "a.tif". A name that is nothing but an
// extension, such as ".tif", stays whole, so the base is not emptied.
std::string RasterBaseName(const std::string& fileName) {
    for (const char* ext : {".rcf", ".bmp", ".tif", ".tiff"})
        if (endsWithNoCase(fileName, ext) && fileName.size() > std::char_traits<char>::length(ext))
            return fileName.substr(0, fileName.size() - std::char_traits<char>::length(ext));
    return fileName;
}

std::string RasterFilePath(const std::string& folder, const std::string& baseName, const std::string& ext) {
    std::size_t n = folder.size();
    while (n > 1 && folder[n - 1] == '/') --n;
    // "/maps//" becomes "/maps", "/" stays the root, and an empty folder means the current one.
    const std::string f = n == 0 ? std::string(".") : folder.substr(0, n);
    return kavro::fs::resolveNoCase(f, baseName + ext);
}

// The order is the priority: an .rcf wins over any other file, and a .bmp without its .ras is
// passed over in favour of a .tif. Side files beat the tags inside the TIFF, which are read last
// because that means opening the file.
int DetectRasterKind(const std::string& folder, const std::string& base) {
    if (has(folder, base, ".rcf")) return 1;
    if (has(folder, base, ".ras") && has(folder, base, ".bmp")) return 2;
    if (!has(folder, base, ".tif")) return 0;
    if (has(folder, base, ".geo")) return 3;
    if (has(folder, base, ".tfw")) return 4;
    GeoTiffTags t;
    if (ReadGeoTiffTags(RasterFilePath(folder, base, ".tif"), t)) return 5;
    return 0;
}

bool RemoveRasterFromChain(TRasterChain& chain, const std::string& fileName) {
    const auto before = chain.size();
    // Erasing destroys the raster, so pointers to it held elsewhere become invalid. Empty entries
    // are kept.
    std::erase_if(chain, [&](const std::unique_ptr<TLRaster>& r) {
        return r && kavro::text::equalsNoCase(r->FullFileName, fileName);
    });
    return chain.size() != before;
}

void SetTiffGeorefDialog(TiffGeorefDialog d) { dialog() = std::move(d); }

// Needs FullFileName, FolderPath and FileName set. An exception from a reader counts as a raster
// without georeference; the old placement is then left as it was.
bool ReadGeoreference(TLRaster& r) {
    r.Georeferenced = false;
    try {
        r.Georeferenced = readKind(r, RasterBaseName(r.FileName));
    } catch (const std::exception&) {
        r.Georeferenced = false;
    }
    return r.Georeferenced;
}

// On false the raster is unchanged, since nothing is written to it before a kind is settled.
bool CreateRaster(TLRaster& r) {
    const std::string base = RasterBaseName(r.FileName);
    int kind = GetRasterKind(r);
    if (kind == 0) {
        kind = DetectRasterKind(r.FolderPath, base);
        if (kind == 0 && has(r.FolderPath, base, ".tif") && dialog()) {
            kind = dialog()(base, r.FolderPath);
            // Any answer but .geo (3) or .tfw (4) counts as cancelled.
            if (kind != 3 && kind != 4) kind = 0;
        }
        if (kind == 0) return false;
    }
    r.Kind = std::uint8_t(kind);
    r.FullFileName = RasterFilePath(r.FolderPath, base, dataExtension(kind));
    r.Visible = true;
    // A 1000 by 1000 square at the origin stands in until ReadGeoreference succeeds, so a raster
    // with missing files still has edges that are not zero. It must be set before that call, which
    // would otherwise be undone.
    r.CornerX = r.CornerY = 0;
    r.ExtentX = r.ExtentY = 1000;
    r.HeightEdgeX = 1000, r.HeightEdgeY = 0, r.WidthEdgeX = 0, r.WidthEdgeY = 1000;
    r.GeneralPlacement = false;
    ReadGeoreference(r);
    return true;
}

void InstallRasterHooks() { kavro::store::Hooks().ProbeRaster = [](TLRaster& r) { return CreateRaster(r); }; }

}  // namespace kavro::raster
