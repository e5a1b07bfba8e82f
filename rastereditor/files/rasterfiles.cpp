/*
 * Loads a raster file or its bytes into a QImage with its placement, and saves an image together
 * with its georeference files. The lower-cased extension alone picks the codec in both directions.
 * On loading from a path the pixels come first, because the placement needs the image size; a side
 * file that can be read then overrides the placement held in the raster itself. Load failures are
 * returned in RasterLoad::Error, while saving throws RasterError. Saving puts the image in place
 * before it writes side files, so an error in those leaves the new image on disk.
 */
#include "rastereditor/files/rasterfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImageWriter>
#include <cmath>
#include <filesystem>

#include "platform/fs/fs.h"
#include "platform/metafile/metafile.h"
#include "raster/citreader.h"
#include "raster/rcf.h"
#include "raster/tiffreader.h"
#include "rastereditor/files/rasterdecode.h"

namespace kavro::rastereditor {

namespace rasterfiles_detail {

namespace fsys = std::filesystem;

// Only ASCII letters are lowered, so the result does not depend on the locale: "a/Plan.TIF" gives
// "tif". A name without an extension gives an empty string, which no format matches.
std::string LowerExtension(const std::string& path) {
    std::string e = fsys::path(path).extension().string();
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    for (char& c : e)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return e;
}

// Expects an extension already in lower case. The null result does double duty: the loaders fall
// through to their unknown-format error on it, and IsWritableRasterExtension tests for it.
const char* QtFormat(const std::string& ext) {
    if (ext == "bmp") return "BMP";
    if (ext == "png") return "PNG";
    if (ext == "jpg" || ext == "jpeg") return "JPEG";
    if (ext == "ico") return "ICO";
    if (ext == "gif") return "GIF";
    return nullptr;
}

bool IsTiff(const std::string& ext) { return ext == "tif" || ext == "tiff"; }
bool IsMetafile(const std::string& ext) { return ext == "emf" || ext == "wmf"; }

// The RCF colour choice of the settings' rcf_kol.
int RcfColours(int rcfKol) {
    // The sign travels to WriteRcfImage together with the count, so 16 and -16 are different
    // choices. Setting 0 and any unlisted number give 2 colours.
    switch (rcfKol) {
    case 1: return 16;
    case 2: return 256;
    case 3: return -16;
    case 4: return -256;
    default: return 2;
    }
}

EditorGeoref FromCit(const kavro::raster::CitHeader& h) {
    return {h.ColumnPixelSize, -h.RowPixelSize, h.UpperLeftEasting, h.UpperLeftNorthing};
}

// The GeoTIFF placement of a raster of w x h pixels; a tie point without a
// scale places the corner with pixel sizes 0.
bool GeoTiffGeoref(const std::string& path, int w, int h, EditorGeoref& out) {
    GeoTiffTags tags;
    if (!ReadGeoTiffTags(path, tags)) return false;
    RasterPlacement p;
    // The placement gives the extent of the whole raster, so it is divided by the pixel counts: a
    // Width of 500 over 1000 columns gives 0.5, a Height of 250 over 500 rows gives -0.5. The
    // caller passes the size of an image that was read, so neither count is 0.
    if (PlacementFromGeoTiff(tags, w, h, p)) {
        out = {p.Width / w, -p.Height / h, p.YLeft, p.XTop};
        return std::isfinite(out.PixelSizeX) && std::isfinite(out.PixelSizeY) && std::isfinite(out.InsertX) &&
               std::isfinite(out.InsertY);
    }
    // Reached when the tags give no full placement. False makes the caller treat the raster as
    // having no placement of its own; its pixels still load.
    if (!tags.hasTiePoint || !std::isfinite(tags.X) || !std::isfinite(tags.Y)) return false;
    out = {0, 0, tags.X, tags.Y};
    return true;
}

// A file beside the target that is renamed over it once written whole.
class TempBeside {
public:
    // The temporary file lies in the target's own folder because rename works only within one file
    // system. For "plan.tif" the pattern is "./.plan.tif.XXXXXX".
    explicit TempBeside(const std::string& target) : target_(target) {
        const fsys::path t(target);
        const std::string folder = t.parent_path().empty() ? "." : t.parent_path().string();
        std::string pattern = folder + "/." + t.filename().string() + ".XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        // mkstemp overwrites the X's in place, so it needs a writable buffer ending in a zero
        // byte.
        buf.push_back('\0');
        const int fd = ::mkstemp(buf.data());
        if (fd < 0) throw kavro::RasterError("Nie można utworzyć pliku " + target);
        // The permissions of the file it replaces, or of a new file.
        struct stat st {};
        // mkstemp creates the file readable by its owner alone, and rename would carry that mode
        // to the target. A new file gets the usual mode instead: with a umask of 022, 0666 becomes
        // 0644.
        mode_t mode;
        if (::stat(target.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            // The umask can be read only by setting it, so it is put back at once. It belongs to
            // the whole process, not to this thread.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        ::close(fd);
        // Only the name is kept. The descriptor is closed because the image writers open the file
        // again by its path.
        name_ = buf.data();
    }
    // Runs with committed_ still false when an image writer or the rename threw, and then removes
    // the partial file. The error_code form keeps remove from throwing while that exception
    // unwinds.
    ~TempBeside() {
        if (!committed_) {
            std::error_code ec;
            fsys::remove(name_, ec);
        }
    }
    // A copy would own the same temporary file, and the first destructor would delete it under the
    // other.
    TempBeside(const TempBeside&) = delete;
    TempBeside& operator=(const TempBeside&) = delete;
    const std::string& name() const { return name_; }
    // Call this only after the writer has finished, since rename replaces the target in one step.
    // If it fails, the old target stays and the destructor clears the temporary file.
    void commit() {
        std::error_code ec;
        fsys::rename(name_, target_, ec);
        if (ec) throw kavro::RasterError("Nie można zapisać pliku " + target_ + ": " + ec.message());
        committed_ = true;
    }

private:
    std::string target_, name_;
    bool committed_ = false;
};

// Serves encoders that return the whole file in memory. Any exception becomes a RasterError, the
// one type SaveRasterFile promises its callers.
void WriteBytes(const std::string& file, const std::string& bytes) {
    try {
        kavro::fs::writeFileAtomic(file, bytes);
    } catch (const std::exception&) {
        throw kavro::RasterError("Nie można zapisać pliku " + file);
    }
}

// The format is given by name because the temporary file ends in random letters from which Qt
// could not tell it. A quality of -1 leaves Qt's default; others are clamped to 0..100.
void WriteQt(const QImage& image, const std::string& file, const char* format, int quality = -1) {
    QImageWriter writer(QString::fromStdString(file), format);
    if (quality >= 0) writer.setQuality(std::clamp(quality, 0, 100));
    if (!writer.write(image))
        throw kavro::RasterError("Nie można zapisać pliku " + file + ": " + writer.errorString().toStdString());
}

// An icon of at most 32 x 32 pixels when both sides exceed 32.
QImage IconImage(const QImage& image) {
    QImage icon = image.convertToFormat(QImage::Format_ARGB32);
    if (image.width() > 32 && image.height() > 32)
        icon = icon.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Still reachable after the scaling above, which needs both sides over 32. A 64 x 48 image
    // becomes 32 x 32 with its proportions lost, 200 x 20 passes unscaled, and 300 x 20 is refused
    // here.
    if (icon.width() > 256 || icon.height() > 256)
        throw kavro::RasterError("Ikona może mieć najwyżej 256 pikseli w boku; rysunek ma " +
                                 std::to_string(icon.width()) + " x " + std::to_string(icon.height()));
    return icon;
}

}  // namespace rasterfiles_detail

using namespace rasterfiles_detail;

RasterLoad LoadRasterData(const std::string& bytes, const std::string& extension, long long maxPixels) {
    RasterLoad r;
    // A stem is put in front because std::filesystem sees a bare ".tif" as a name without an
    // extension. Both "tif" and ".tif" end up as "tif".
    std::string ext = LowerExtension("x." + extension);
    if (!extension.empty() && extension[0] == '.') ext = LowerExtension("x" + extension);
    std::string error;
    EditorGeoref own;
    bool hasOwn = false;
    if (IsTiff(ext)) {
        r.Image = DecodeTiffImage(bytes, error, maxPixels);
    } else if (ext == "rcf") {
        r.Image = DecodeRcfImage(bytes, own, error, maxPixels);
        hasOwn = !r.Image.isNull();
    } else if (ext == "cit") {
        kavro::raster::CitHeader header;
        kavro::raster::CitLimits limits;
        // Raised to at least 1 before the cast, since a negative limit would turn into a huge
        // unsigned one.
        limits.MaxPixels = std::uint64_t(std::max(1LL, maxPixels));
        if (kavro::raster::DecodeCit(bytes, r.Image, header, error, limits)) {
            own = FromCit(header);
            hasOwn = true;
        } else {
            // Drops whatever the decoder may have left in the image, because the null test below
            // is what tells failure from success.
            r.Image = QImage();
        }
    } else if (IsMetafile(ext)) {
        r.Image = DecodeMetafileImage(bytes, error, maxPixels);
    } else if (const char* format = QtFormat(ext)) {
        r.Image = DecodeQtImage(bytes, format, error, maxPixels);
    } else {
        r.Error = "Nieznany format pliku ." + ext;
        return r;
    }
    // Common exit for all decoders: a null image means failure, and a general message stands in
    // when the decoder gave none.
    if (r.Image.isNull()) {
        r.Error = error.empty() ? "Nie można odczytać rastra" : error;
        return r;
    }
    r.HasGeoref = hasOwn;
    r.Georef = own;
    return r;
}

RasterLoad LoadRasterFile(const std::string& path) {
    RasterLoad r;
    std::error_code ec;
    if (!fsys::is_regular_file(path, ec)) {
        r.Error = "Brak pliku " + path;
        return r;
    }
    const std::string ext = LowerExtension(path);
    std::string error;
    EditorGeoref own;
    bool hasOwn = false;
    if (IsTiff(ext)) {
        r.Image = ReadTiffImage(path, error);
        // The tags are read after the pixels because the placement is divided by the image size. A
        // TIFF without usable tags still loads, only without a placement.
        if (!r.Image.isNull()) hasOwn = GeoTiffGeoref(path, r.Image.width(), r.Image.height(), own);
    } else if (ext == "rcf") {
        r.Image = ReadRcfImage(path, own, error);
        hasOwn = !r.Image.isNull();
    } else if (ext == "cit") {
        kavro::raster::CitHeader header;
        if (kavro::raster::ReadCitFile(path, r.Image, header, error)) {
            own = FromCit(header);
            hasOwn = true;
        } else {
            r.Image = QImage();
            error = "Błąd w czasie konwersji pliku CIT: " + error;
        }
    } else if (IsMetafile(ext)) {
        // Checked before the file is read into memory. If the size cannot be found, file_size
        // returns the largest value of its type, so the file is refused here too.
        if (fsys::file_size(path, ec) > kavro::metafile::kMaxBytes) {
            error = "Metaplik " + path + " jest za duży";
        } else {
            try {
                // Exceptions from reading or decoding become the error text, as this function
                // reports failure in its result. An unreadable file reaches the decoder as empty
                // bytes.
                r.Image = DecodeMetafileImage(kavro::fs::readFile(path).value_or(""), error);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
    } else if (const char* format = QtFormat(ext)) {
        r.Image = ReadQtImage(path, format, error);
    } else {
        r.Error = "Nieznany format pliku " + path;
        return r;
    }
    if (r.Image.isNull()) {
        r.Error = error.empty() ? "Nie można odczytać pliku " + path : error;
        return r;
    }
    // Needs the size of the image as read, before any turn, because some side files give only the
    // extent, from which the pixel size is worked out.
    const SideFileRead side = ReadRasterGeoreference(path, r.Image.width(), r.Image.height());
    if (side.Read) {
        // A .taf of orientation 5 and up: the raster is turned by 270 degrees.
        if (side.Orientation >= 5) {
            QImage turned = QuarterTurnClockwise(r.Image);
            // Without memory for the turned copy nothing is loaded: showing the unturned pixels
            // with this placement would put them in the wrong position.
            if (turned.isNull()) {
                r.Image = QImage();
                r.Error = "Za mało pamięci na obrót rastra";
                return r;
            }
            r.Image = std::move(turned);
        }
        r.HasGeoref = true;
        r.Georef = side.Georef;
        r.GeorefFile = side.File;
        return r;
    }
    // A refused side file does not undo the load. Error is then set beside a valid image, so
    // callers must test Loaded() rather than an empty Error. The raster's own placement, if any,
    // is still used.
    if (side.Found) r.Error = side.Error;
    if (hasOwn) {
        r.HasGeoref = true;
        r.Georef = own;
    }
    return r;
}

// CIT is left out: it can be loaded but SaveRasterFile has no branch for it. Keep this test in
// step with those branches, which rely on it to stop unknown extensions.
bool IsWritableRasterExtension(const std::string& path) {
    const std::string ext = LowerExtension(path);
    return QtFormat(ext) != nullptr || IsTiff(ext) || IsMetafile(ext) || ext == "rcf";
}

void SaveRasterFile(const QImage& image, const std::string& path, const EditorGeoref& georef,
                    const SaveSettings& settings, const GeoFileFields& geo) {
    const std::string ext = LowerExtension(path);
    // Both checks come before any file is created, so a refused call leaves an existing target as
    // it was.
    if (!IsWritableRasterExtension(path))
        throw kavro::RasterError("Nie można zapisać rastra w formacie ." + ext + ": " + path);
    if (image.isNull()) throw kavro::RasterError("Brak rysunku do zapisania");
    if (ext == "rcf") {
        WriteRcfImage(image, path, georef, RcfColours(settings.rcf_kol));
    } else if (ext == "emf") {
        WriteBytes(path, EncodeEmf(image));
    } else if (ext == "wmf") {
        WriteBytes(path, EncodeWmf(image));
    } else {
        // These writers work on a path and may fail halfway. Until commit the target keeps its old
        // content, and a throw removes the temporary file.
        TempBeside temp(path);
        if (IsTiff(ext)) WriteTiffImage(image, temp.name(), settings.tif_comp, settings.jpeg_q);
        else if (ext == "gif") WriteGifImage(image, temp.name());
        else if (ext == "ico") WriteQt(IconImage(image), temp.name(), "ICO");
        else if (ext == "jpg" || ext == "jpeg") WriteQt(image, temp.name(), "JPEG", settings.jpeg_q);
        else WriteQt(image, temp.name(), QtFormat(ext));
        // Must come before the side files, which describe the image found under this path.
        temp.commit();
    }
    // The side files once the image is in place.
    const int w = image.width(), h = image.height();
    // A RasterError passes unchanged and other standard exceptions are wrapped in one. The first
    // failure skips the remaining side files; those already written stay.
    try {
        if (settings.make_tfw) WriteWorldSideFile(path, georef);
        if (settings.make_tab) WriteTabFile(path, georef, w, h, TabClosingLines(settings.tab_desc));
        if (settings.make_rr) WriteRrFile(path, georef, w, h);
        if (settings.make_dan) WriteDanFile(path, georef, w, h);
        if (settings.make_taf) WriteTafFile(path, georef, w, h);
        if (settings.make_geo) WriteGeoSideFile(path, georef, w, h, geo.System, geo.Teryt, geo.Precinct);
    } catch (const kavro::RasterError&) {
        throw;
    } catch (const std::exception& e) {
        throw kavro::RasterError(std::string("Nie można zapisać pliku georeferencji: ") + e.what());
    }
}

// Must name the extensions LoadRasterFile accepts, once in the joint entry and once in the entry
// of their own format.
std::string RasterOpenFilter() {
    return "Wszystkie rastry (*.bmp *.ico *.gif *.png *.jpg *.jpeg *.emf *.wmf *.rcf *.tif *.tiff *.cit);;"
           "Bitmapy (*.bmp);;Ikony (*.ico);;GIF (*.gif);;PNG (*.png);;JPEG (*.jpg *.jpeg);;"
           "Metapliki (*.emf *.wmf);;RCF (*.rcf);;TIFF (*.tif *.tiff);;CIT (*.cit)";
}

// Lists the extensions IsWritableRasterExtension accepts, hence no CIT. A new writable format has
// to be added in both places.
std::string RasterSaveFilter() {
    return "TIFF (*.tif *.tiff);;Bitmapy (*.bmp);;Ikony (*.ico);;GIF (*.gif);;PNG (*.png);;JPEG (*.jpg *.jpeg);;"
           "Metapliki (*.emf *.wmf);;RCF (*.rcf)";
}

}  // namespace kavro::rastereditor
