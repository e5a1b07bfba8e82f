/*
 * Turns a map sheet into the task's TIFF and sheet corners, along two paths. FittedSheetOutputs
 * starts from an RCF that already exists in the raster folder and converts it back to a bitmap;
 * ImportCitSheet decodes a CIT file to a bitmap and has the RCF made from it. Both keep the bitmap
 * in a ScratchDir and end in WriteSheetTiff. The corners come from the RCF conversion on the first
 * path and from CitSheetCorners on the second. Failures come back as a result with an error text;
 * no message is shown here.
 */
#include "cadastre/swdesheet.h"

#include <QImage>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cadastre/swdetasks.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "raster/bmpreader.h"
#include "raster/g4writer.h"
#include "raster/rcfbmp.h"

namespace kavro::swde {

namespace fs = std::filesystem;

const char* const kCitParametersError = "Błąd w czasie odczytu parametrów pliku CIT";
const char* const kCitConversionError = "Błąd w czasie konwersji pliku CIT";

namespace {

constexpr double kSheetDpi = 300;

// A private scratch folder, removed with what it holds.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        std::string base = fs::temp_directory_path(ec).string();
        if (ec || base.empty()) base = "/tmp";
        std::string name = base + "/kavro-sheet-XXXXXX";
        // mkdtemp fills in the X's within name itself and creates the folder. If it fails, path_
        // stays empty: ok() is then false and the destructor removes nothing.
        if (::mkdtemp(name.data())) path_ = name;
    }
    ~ScratchDir() {
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing, as a
        // destructor must not throw.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // With two objects on one folder, the first to go would delete the files of the other.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

bool blackPixel(TColor c) {
    // TColor has red in its lowest byte, then green, then blue.
    const int r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>((c >> 16) & 0xFF);
    // The weights add up to 1000, so whole numbers suffice: grey 127 gives 127000 and is black,
    // grey 128 gives 128000 and is white. Pure red (76245) turns black, pure green (149685) white.
    return 299 * r + 587 * g + 114 * b < 128 * 1000;
}

}  // namespace

std::string SheetRasterName(const std::string& task) {
    // SwdSheetFit::FitRaster names the RCF it orders with this function, and FittedSheetOutputs
    // looks for it under the same name, so the rule must stay one for both.
    std::string name = task;
    for (char& c : name)
        if (c == '.') c = '-';
    return name.substr(0, 20);
}

std::string SheetTiffPath(const std::string& projectDir, const std::string& task) {
    return (fs::path(projectDir) / "SWDE" / (task + ".TIF")).string();
}

SheetCorners CitSheetCorners(const kavro::raster::CitImageInfo& info, double shiftX, double shiftY, int width,
                             int height) {
    // X is the northing here, so shiftX moves the sheet north and shiftY east.
    const double n0 = info.UpperLeftNorthing + shiftX;
    const double e0 = info.UpperLeftEasting + shiftY;
    // Rows run down from the north edge. fabs makes the sign of the pixel size irrelevant: from
    // 1000 with 200 rows of 0.5 or -0.5 the south edge is 900.
    const double south = n0 - std::fabs(info.RowPixelSize) * height;
    const double east = e0 + std::fabs(info.ColumnPixelSize) * width;
    SheetCorners c;
    c.x[0] = c.x[1] = south;
    c.x[2] = c.x[3] = n0;
    c.y[0] = c.y[2] = e0;
    c.y[1] = c.y[3] = east;
    return c;
}

void WriteSheetCorners(const std::string& swdIni, const std::string& task, const SheetCorners& c) {
    TBigIniFile ini(swdIni);
    for (int k = 0; k < 4; ++k) {
        // Corner k is stored under k + 1, the numbering by which GeoDataOf reads these keys for
        // the GEO file.
        ini.WriteFloat(task, "x" + std::to_string(k + 1), c.x[k]);
        ini.WriteFloat(task, "y" + std::to_string(k + 1), c.y[k]);
    }
    ini.UpdateFile();
}

bool WriteSheetTiff(const std::string& bmpFile, const std::string& tiffFile, std::string& error) {
    BmpReader bmp(bmpFile);
    if (!bmp.valid()) {
        error = bmp.error().empty() ? "Nie można odczytać pliku " + bmpFile : bmp.error();
        return false;
    }
    const int w = bmp.width();
    // One bit per pixel, rounded up to whole bytes: 10 pixels take 2. The one buffer serves all
    // rows, so a returned pointer holds a row only until the next call.
    std::vector<std::uint8_t> row(static_cast<std::size_t>((w + 7) / 8));
    // WriteG4Tiff gives one result for either kind of failure; this flag tells a bad bitmap row
    // from a failed TIFF when the message is chosen.
    bool readFailed = false;
    kavro::ui::ProgressScope progress(bmp.height());
    progress.caption("Konwersja do formatu TIFF CITT G4");
    const bool ok = kavro::raster::WriteG4Tiff(
        tiffFile, w, bmp.height(),
        [&](int y) -> const std::uint8_t* {
            if (y % 256 == 0) progress.set(y);
            if (!bmp.ReadRow(y)) {
                readFailed = true;
                return nullptr;
            }
            // The loop below only sets bits, so black pixels of the row before must be cleared
            // first. The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < w; ++x)
                if (blackPixel(bmp.PixelColour(x))) row[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
            return row.data();
        },
        kSheetDpi);
    if (!ok) error = readFailed ? "Błąd odczytu pliku " + bmpFile : "Nie można zapisać pliku " + tiffFile;
    return ok;
}

bool FittedSheetOutputs(const SheetEnvironment& env, const std::string& task, std::string& error) {
    ScratchDir scratch;
    if (!scratch.ok()) {
        error = "Nie można utworzyć plików tymczasowych";
        return false;
    }
    const std::string rcf = (fs::path(env.RasterFolder) / (SheetRasterName(task) + ".rcf")).string();
    const std::string bmp = scratch.file("sheet.bmp");
    EnsureSwdeFolder(env.ProjectDir);
    try {
        kavro::ui::ProgressScope progress(1);
        progress.caption("Czytanie skalibrowanego rastra");
        // This step stores the corners in swd.INI too, so they are already replaced if the TIFF
        // fails afterwards.
        if (!ConvertRcfToBmpWithCorners(rcf, bmp, SwdIniPath(env.ProjectDir), task)) {
            error = "Nie można odczytać rastra " + rcf;
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return WriteSheetTiff(bmp, SheetTiffPath(env.ProjectDir, task), error);
}

CitSheetStatus ImportCitSheet(const SheetEnvironment& env, const std::string& task, const std::string& citFile,
                              double shiftX, double shiftY, std::string& error) {
    kavro::raster::CitHeader header;
    std::string why;
    // The header is read by itself first, so that a file of the wrong kind gets the message about
    // parameters and one with bad data the message about conversion.
    if (!kavro::raster::ReadCitHeaderFile(citFile, header, why)) {
        error = kCitParametersError;
        return CitSheetStatus::BadParameters;
    }
    QImage image;
    if (!kavro::raster::ReadCitFile(citFile, image, header, why)) {
        error = kCitConversionError;
        return CitSheetStatus::BadConversion;
    }
    const kavro::raster::CitImageInfo info = kavro::raster::CitInfoFromHeader(header);
    ScratchDir scratch;
    const std::string bmp = scratch.file("sheet.bmp"), world = scratch.file("sheet.tfw");
    bool written = scratch.ok() && image.save(QString::fromStdString(bmp), "BMP");
    if (written) {
        std::ofstream out(world, std::ios::binary | std::ios::trunc);
        out << kavro::raster::CitWorldFileText(info, shiftX, shiftY);
        // The flush brings out write errors before the result is tested, and the block closes the
        // file before ConvertToRcf reads it.
        written = static_cast<bool>(out.flush());
    }
    if (!written) {
        error = kCitConversionError;
        return CitSheetStatus::BadConversion;
    }
    std::error_code ec;
    // A failure is not reported on its own; it shows when the RCF cannot be written.
    fs::create_directories(env.RasterFolder, ec);
    const std::string rcf = (fs::path(env.RasterFolder) / (SheetRasterName(task) + ".rcf")).string();
    if (!env.ConvertToRcf || !env.ConvertToRcf(bmp, world, rcf, "Konwersja z formatu CIT.\n\rProszę czekać!")) {
        error = "Nie zapisano rastra " + rcf;
        return CitSheetStatus::RcfNotWritten;
    }
    EnsureSwdeFolder(env.ProjectDir);
    if (!WriteSheetTiff(bmp, SheetTiffPath(env.ProjectDir, task), error)) return CitSheetStatus::TiffNotWritten;
    // The corners come last, so an import that failed earlier leaves the task's old ones in
    // swd.INI. An RCF already written stays when only the TIFF fails.
    WriteSheetCorners(SwdIniPath(env.ProjectDir), task, CitSheetCorners(info, shiftX, shiftY, image.width(), image.height()));
    return CitSheetStatus::Done;
}

}  // namespace kavro::swde
