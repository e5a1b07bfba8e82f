/*
 * Holds the state behind the raster fitting window and carries out its commands: tasks, rasters,
 * imports, the point table, the view, the fit, reports and the grid of crosses. Clicks on the
 * picture become raster coordinates in Rows, Compute turns Rows into LastFit, and FitRasterCommand
 * passes that fit with the displayed bitmap to the conversion hook in Env. File dialogs and
 * conversions are reached through such hooks, which may be empty and are tested before use. The
 * picture has to be loaded before points are taken, because height_ links pixel rows, counted
 * downwards, to raster x, counted upwards. Drawing and hit testing share the FitView that View
 * computes, so it must match the current zoom and image size.
 */
#include "raster/rasterfitcontroller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/pointstore/pointstore.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "core/services/taskfolder.h"
#include "core/services/textformat.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointsources.h"
#include "map/graphics/graphics.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "raster/citreader.h"
#include "raster/fitreport.h"
#include "raster/rasterfitpicture.h"
#include "raster/rasterwarp.h"
#include "settings/reportoutput.h"

namespace kavro::raster {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTaskFilter = "Kalibracja (*.kal)";
constexpr const char* kCitReadError = "Błąd w czasie odczytu";

// Works byte by byte; the cast to unsigned char is needed because toupper is undefined for
// negative values other than EOF.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A typed number: '.' or ',' as decimal separator; anything else is absent.
double parseNumber(const std::string& text) {
    std::string t = TrimSpaces(text);
    // Turns 12,5 into 12.5, so that either separator reaches strtod as a point.
    std::replace(t.begin(), t.end(), ',', '.');
    if (t.empty()) return FitNoValue;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The whole text has to be a number: 12a is absent, not 12. FitHasValue also turns away
    // infinities, NaN and anything from 1e19 upwards, which would clash with the marker for an
    // absent value.
    if (end == t.c_str() || *end != '\0' || !FitHasValue(v)) return FitNoValue;
    return v;
}

// Drops a CR only when an LF follows it; a CR standing alone is kept.
std::string crlfToLf(std::string s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return out;
}

// Each zoom step is a factor of two: 100 source pixels at zoom 2 give 400 on screen, and 101 at
// zoom -1 give 50, the remainder being dropped.
int scaleToScreen(int v, int zoom) { return zoom >= 0 ? v << zoom : v >> -zoom; }

}  // namespace

// Replaces the entry at the first "mt=" of the description, or appends one on a new line. The
// value is cut, not rounded, to 10 characters: 0.0123456789 is written as 0.01234567.
std::string UpdateMeanErrorLine(const std::string& description, double meanError) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10f", meanError);
    std::string value = std::string(buf).substr(0, 10);
    std::replace(value.begin(), value.end(), ',', '.');
    std::string text = description;
    const std::size_t at = text.find("mt=");
    if (at == std::string::npos) {
        if (!text.empty()) text += "\n";
        return text + "mt=" + value;
    }
    // 13 is the length of "mt=" plus the 10 characters of the value, so an entry written by an
    // earlier call is replaced exactly and the text behind it survives.
    text.erase(at, std::min<std::size_t>(13, text.size() - at));
    text.insert(at, "mt=" + value);
    return text;
}

// Cuts at the first dot of the file name, not the last: map.v2.tif gives map. A name without a dot
// is taken whole, then limited to 20 characters.
std::string RasterNameOfFile(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return kavro::text::leftChars(name.substr(0, name.find('.')), 20);
}

// Fills the two conversion hooks. While they are empty, FitRasterCommand and Import tell the user
// that the conversion is unavailable and return false. The lambdas capture nothing, so they stay
// valid when the environment is moved or copied.
void FitEnvironment::UseRasterConversions() {
    Rotate = [](const FitRotationRequest& q) {
        RotationJob job;
        job.bitmapFile = q.bitmapFile;
        job.a1 = q.fit.a1;
        job.a2 = q.fit.a2;
        job.a3 = q.fit.a3;
        job.b1 = q.fit.b1;
        job.b2 = q.fit.b2;
        job.b3 = q.fit.b3;
        job.colours = q.colourDepth;
        job.description = q.description;
        job.rasterFolder = q.rasterFolder;
        job.rasterName = q.rasterName;
        return RotateRasterToRcfWithProgress(job);
    };
    ConvertToRcf = [](const std::string& bmp, const std::string& geo, const std::string& rcf,
                      const std::string& caption, int colours) {
        return ConvertBitmapToRcf(bmp, geo, rcf, "", caption, colours);
    };
}

RasterFitController::RasterFitController(FitEnvironment env) : Env(std::move(env)) {
    // A report output given by the caller stays the caller's; otherwise the controller owns one.
    // Either way Env.Output is non-null afterwards, and writeReport dereferences it without a
    // test.
    if (!Env.Output) {
        ownOutput_ = std::make_unique<TReportOutput>();
        Env.Output = ownOutput_.get();
    }
    attachTables();
}

RasterFitController::~RasterFitController() {
    dropScratch();
    workTable_.reset();
    baseTable_.reset();
}

std::string RasterFitController::projectDir() const { return ProjectDirOf(Env.Options, Env.ProjectsDir); }

std::string RasterFitController::TaskFolder() const { return projectDir(); }

void RasterFitController::attachTables() {
    const Topcja& o = Env.Options;
    PointSources sources = OpenPointSources(Env.Tables, o.WorkTableName, o.BaseTableFolder, o.BaseTableName);
    workTable_ = std::move(sources.Work);
    baseTable_ = std::move(sources.Base);
}

// Null when no work table is attached; NumberEditEnded then does no lookup.
Ttabele* RasterFitController::WorkTable() const { return workTable_ ? &**workTable_ : nullptr; }
kavro::db::Table* RasterFitController::BaseTable() const { return baseTable_.get(); }

// A missing dialog hook, a cancelled dialog and an empty path all come back as no value, so the
// commands have a single case to test.
std::optional<std::string> RasterFitController::dialog(const FitFileRequest& r) const {
    if (!Env.FileDialog) return std::nullopt;
    std::optional<std::string> s = Env.FileDialog(r);
    if (s && s->empty()) return std::nullopt;
    return s;
}

// ---- task ----

void RasterFitController::NewTask() { Rows = EmptyFitRows(); }

bool RasterFitController::OpenTaskCommand() {
    FitFileRequest r;
    r.caption = "Wczytaj zadanie";
    r.folder = TaskFolder();
    r.filter = kTaskFilter;
    r.defaultExt = "kal";
    const auto path = dialog(r);
    return path && OpenTask(*path);
}

bool RasterFitController::OpenTask(const std::string& path) {
    // Read into a local task first: a file that cannot be read leaves the current rows and the
    // kind of fit as they were.
    FitTask t;
    if (!ReadFitTask(path, t)) return false;
    taskDefaultName_ = fs::path(path).stem().string();
    Rows = std::move(t.rows);
    Kind = t.kind;
    return true;
}

bool RasterFitController::SaveTaskCommand() {
    FitFileRequest r;
    r.save = true;
    r.caption = "Zapisz zadanie";
    r.folder = TaskFolder();
    r.fileName = taskDefaultName_;
    r.filter = kTaskFilter;
    r.defaultExt = "kal";
    auto path = dialog(r);
    if (!path) return false;
    // Done before SaveTaskTo, so that the question about replacing names the file that is really
    // written. An extension the user typed is kept.
    if (fs::path(*path).extension().empty()) *path += ".kal";
    return SaveTaskTo(*path);
}

bool RasterFitController::SaveTaskTo(const std::string& path) {
    std::error_code ec;
    // If the existence check itself fails, the file counts as new and the write below decides.
    if (fs::exists(path, ec) && !kavro::ui::askYesNo("Plik " + path + " istnieje. Zastąpić ?")) return false;
    FitTask t;
    t.kind = Kind;
    t.rows = Rows;
    if (!WriteFitTask(path, t, Env.Options.XYDecimals)) {
        kavro::ui::showError("Nie można zapisać pliku " + path);
        return false;
    }
    return true;
}

// ---- raster ----

std::string RasterFitController::newScratch(const std::string& suffix) {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    // mkstemps replaces the six X in place and creates the file, which makes the name unique. It
    // has to be told the length of the suffix, because the X must stand directly before it.
    std::string tmpl = (dir / ("kavro-fit-XXXXXX" + suffix)).string();
    const int fd = ::mkstemps(tmpl.data(), static_cast<int>(suffix.size()));
    // Empty means that no file was made. Otherwise an empty file exists under the returned name,
    // and the caller has to remove it.
    if (fd < 0) return {};
    ::close(fd);
    return tmpl;
}

void RasterFitController::dropScratch() {
    if (scratch_.empty()) return;
    std::error_code ec;
    fs::remove(scratch_, ec);
    // Clearing the name makes a second call do nothing, so loading and the destructor can both
    // call this.
    scratch_.clear();
}

// On success the new file passes to the caller, who must delete it: LoadRaster keeps it as
// scratch_, Import removes it after the conversion. On failure the file is already gone, the user
// has been told, and bmp is unchanged.
bool RasterFitController::convertPicture(const std::string& src, std::string& bmp) {
    const std::string scratch = newScratch(".bmp");
    if (scratch.empty()) {
        kavro::ui::showError("Nie można utworzyć pliku tymczasowego");
        return false;
    }
    std::string error;
    if (!ConvertPictureToBmp(src, scratch, error)) {
        std::error_code ec;
        fs::remove(scratch, ec);
        kavro::ui::showError(upper(fs::path(src).extension().string()) == ".CIT" ? "Błąd w czasie konwersji pliku CIT"
                                                                                 : error);
        return false;
    }
    bmp = scratch;
    return true;
}

// Zoom 0 shows one screen pixel for each source pixel. The centre is taken from width_ and
// height_, so these have to be up to date before the call.
void RasterFitController::resetView() {
    centreCol_ = width_ / 2;
    centreRow_ = height_ / 2;
    zoom_ = 0;
}

bool RasterFitController::LoadRasterCommand() {
    FitFileRequest r;
    r.caption = "Wczytaj raster";
    r.filter = "Pliki graficzne (bmp, jpg, tif, pcx, png, tga) (*.bmp *.jpg *.tif *.pcx *.png *.tga);;Wszystkie pliki (*)";
    const auto path = dialog(r);
    // Cancelling still has an effect: the current picture goes back to its centre and to zoom 0.
    if (!path) {
        resetView();
        return false;
    }
    return LoadRaster(*path);
}

bool RasterFitController::LoadRaster(const std::string& path) {
    taskDefaultName_ = fs::path(path).stem().string();
    std::string shown = path;
    if (upper(fs::path(path).extension().string()) != ".BMP") {
        // The caption serves as a progress message while the picture is converted and is put back
        // whether or not that succeeds; a successful load sets the new title further down.
        const std::string old = caption_;
        caption_ = "Konwertowanie: " + path;
        std::string bmp;
        const bool ok = convertPicture(path, bmp);
        caption_ = old;
        if (!ok) {
            resetView();
            return false;
        }
        // The previous scratch bitmap may be the one on display, so it is removed only once its
        // replacement exists. A failed conversion thus leaves the old picture usable.
        dropScratch();
        scratch_ = bmp;
        shown = bmp;
    }
    displayed_ = shown;
    ReadBmpSize(displayed_, width_, height_);
    // Taken from the path the user chose, not from the scratch bitmap, whose name is made up.
    rasterName_ = RasterNameOfFile(path);
    caption_ = "Wpasowanie rastra: " + rasterName_;
    resetView();
    return true;
}

bool RasterFitController::RenameCommand() {
    auto name = kavro::ui::current().inputText("Zmiana nazwy", "Podaj nazwe rastra :", rasterName_);
    if (!name || name->empty()) return false;
    // The name names a file in the raster folder.
    if (name->find_first_of("/\\") != std::string::npos || *name == "." || *name == "..") {
        kavro::ui::showError("Nazwa rastra nie może zawierać znaków / ani \\");
        return false;
    }
    // The same limit of 20 characters as for a name derived from a file.
    rasterName_ = kavro::text::leftChars(*name, 20);
    caption_ = "Wpasowanie rastra : " + rasterName_;
    return true;
}

// Any other value is ignored and the depth set before stays in force.
void RasterFitController::SetColourDepth(int depth) {
    if (depth == 2 || depth == 16 || depth == 256 || depth == -16 || depth == -256) ColourDepth = depth;
}

// True means go ahead: no such file, or the user agreed to replace it. An existence check that
// fails also counts as no file, and then nothing is asked.
bool RasterFitController::askReplace(const std::string& rcf) const {
    std::error_code ec;
    if (!fs::exists(rcf, ec)) return true;
    return kavro::ui::askYesNo("Raster " + rcf + " istnieje. Zastąpić ?");
}

// ---- imports ----

bool RasterFitController::ImportCommand(FitImport which) {
    FitFileRequest r;
    r.caption = "Importuj";
    switch (which) {
        case FitImport::TfwTif: r.filter = "ArcView (*.tfw)"; r.defaultExt = "tfw"; break;
        case FitImport::Cit: r.filter = "Intergraph (*.cit)"; r.defaultExt = "cit"; break;
        case FitImport::GeoTif:
        case FitImport::GeoCit: r.filter = "SWDE (*.geo)"; r.defaultExt = "geo"; break;
    }
    const auto path = dialog(r);
    return path && Import(which, *path);
}

bool RasterFitController::Import(FitImport which, const std::string& path) {
    const fs::path p(path);
    const std::string folder = p.parent_path().string();
    const std::string file = p.filename().string();
    std::string name, picture, firstLine;
    std::string side = path;  // the placement: world file, .geo, or one made from the CIT header
    std::string citWorld;
    // Holds a reference, not a copy, so it sees the name that the CIT branch assigns later. Its
    // destructor removes the temporary world file on every way out of the function; for the other
    // imports the name stays empty and nothing is deleted.
    struct DropWorld {
        std::string& file;
        ~DropWorld() {
            std::error_code ec;
            if (!file.empty()) fs::remove(file, ec);
        }
    } dropWorld{citWorld};
    if (which == FitImport::Cit) {
        CitHeader header;
        std::string why;
        if (!ReadCitHeaderFile(path, header, why)) {
            kavro::ui::showError(kCitReadError);
            return false;
        }
        const CitImageInfo read = CitInfoFromHeader(header);
        FitCitOrigin o;
        o.X = read.UpperLeftEasting;
        o.Y = read.UpperLeftNorthing;
        o.PixelX = read.ColumnPixelSize;
        o.PixelY = read.RowPixelSize;
        // The hook may change the origin, shifts and pixel sizes in place; without it the values
        // from the header are used as read.
        if (Env.AskCitOrigin) Env.AskCitOrigin(o);
        // Pixel sizes in UOR, the insertion point moved by the shifts.
        const double uor = o.Uor == 0 ? 1 : o.Uor;
        CitImageInfo placed;
        placed.UpperLeftEasting = o.X + o.Xo;
        placed.UpperLeftNorthing = o.Y + o.Yo;
        placed.ColumnPixelSize = o.PixelX / uor;
        placed.RowPixelSize = o.PixelY / uor;
        citWorld = newScratch(".tfw");
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the converter opens it.
        std::ofstream(citWorld, std::ios::binary) << CitWorldFileText(placed, 0, 0);
        side = citWorld;
        name = p.stem().string();
        picture = path;
        firstLine = "Konwersja z formatu CIT.";
    } else if (which == FitImport::TfwTif) {
        // Searching the upper-case copy accepts the extension in any case. The position also fits
        // the original, since upper keeps the length, and the name keeps its own case.
        const std::size_t at = upper(file).find(".TFW");
        name = at == std::string::npos ? std::string() : file.substr(0, at);
        picture = (fs::path(folder) / (name + ".tif")).string();
        std::error_code ec;
        // The .tif name is tried first, then .tiff. If neither exists, picture keeps the .tif
        // name, and that is what the message below shows.
        if (!fs::exists(picture, ec)) {
            const std::string tiff = (fs::path(folder) / (name + ".tiff")).string();
            if (fs::exists(tiff, ec)) picture = tiff;
        }
        firstLine = "Konwersja z formatu ArcView.";
    } else {
        name = p.stem().string();
        picture = (fs::path(folder) / (name + (which == FitImport::GeoTif ? ".tif" : ".cit"))).string();
        firstLine = "Konwersja z formatu SWDE.";
    }
    std::error_code ec;
    if (!fs::exists(picture, ec)) {
        kavro::ui::showInformation("Brak pliku: " + picture);
        return false;
    }
    // The missing picture, the missing converter and a refusal to replace are all dealt with
    // before convertPicture, so none of them costs a conversion or leaves a bitmap behind.
    if (!Env.ConvertToRcf) {
        kavro::ui::showInformation("Konwersja bitmapy do formatu RCF nie jest jeszcze dostępna.");
        return false;
    }
    const std::string rcf = (fs::path(Env.RasterFolder) / (name + ".rcf")).string();
    if (!askReplace(rcf)) return false;
    std::string bmp;
    if (!convertPicture(picture, bmp)) return false;
    fs::create_directories(Env.RasterFolder, ec);
    // A CIT sheet is kept in 16 grey levels.
    const int colours = which == FitImport::Cit ? 16 : ColourDepth;
    const bool ok = Env.ConvertToRcf(bmp, side, rcf, firstLine + "\n\rProszę czekać!", colours);
    // The intermediate bitmap is removed whether or not the conversion succeeded.
    fs::remove(bmp, ec);
    return ok;
}

// ---- table ----

void RasterFitController::DeletePoint() {
    // Empties the numbers and coordinates but moves no rows. The Active flag and the residuals of
    // the row stay as they are.
    if (ActiveRow < 0 || ActiveRow >= kFitRowCount) return;
    TFitPoint& r = Rows[static_cast<std::size_t>(ActiveRow)];
    r.TerrainNumber.clear();
    r.RasterNumber.clear();
    r.TerrainX = r.TerrainY = r.RasterX = r.RasterY = FitNoValue;
}

void RasterFitController::InsertRow() {
    if (ActiveRow < 0 || ActiveRow >= kFitRowCount) return;
    const auto at = Rows.begin() + ActiveRow;
    // The table has a fixed size, so the last row drops out: with ActiveRow 2, rows 2 to 98 move
    // to 3 to 99 and the old row 99 is lost. The ranges overlap towards the end, hence the move
    // from the back.
    std::move_backward(at, Rows.end() - 1, Rows.end());
    *at = TFitPoint{};
}

void RasterFitController::DeleteRow() {
    if (ActiveRow < 0 || ActiveRow >= kFitRowCount) return;
    std::move(Rows.begin() + ActiveRow + 1, Rows.end(), Rows.begin() + ActiveRow);
    // The freed place at the end becomes an empty row, which keeps the row count at kFitRowCount.
    // When the last row is the active one, nothing moves and it is just emptied.
    Rows.back() = TFitPoint{};
}

// Column numbers mean the same here as in SetCell and have to be changed in both. Columns 8 and 9,
// the residuals, can be read but not set.
std::string RasterFitController::CellText(int row, int col) const {
    if (row < 0 || row >= kFitRowCount) return {};
    const TFitPoint& r = Rows[static_cast<std::size_t>(row)];
    const int d = Env.Options.XYDecimals;
    switch (col) {
        case 1: return r.TerrainNumber;
        case 2: return FloatToText(2, r.TerrainX);
        case 3: return FloatToText(2, r.TerrainY);
        case 4: return r.RasterNumber;
        case 5: return FitHasValue(r.RasterX) ? FloatToReportText(2, r.RasterX) : "";
        case 6: return FitHasValue(r.RasterY) ? FloatToReportText(2, r.RasterY) : "";
        case 7: return r.Active ? "1" : "0";
        case 8: return FloatToText(d, r.ResidualX);
        case 9: return FloatToText(d, r.ResidualY);
        default: return {};
    }
}

// Takes the text as typed: numbers are cut to their maximum length, and a coordinate that does not
// parse becomes absent instead of keeping its old value.
void RasterFitController::SetCell(int row, int col, const std::string& text) {
    if (row < 0 || row >= kFitRowCount) return;
    TFitPoint& r = Rows[static_cast<std::size_t>(row)];
    switch (col) {
        case 1: r.TerrainNumber = kavro::text::leftChars(text, kTerrainNumberMax); break;
        case 2: r.TerrainX = parseNumber(text); break;
        case 3: r.TerrainY = parseNumber(text); break;
        case 4: r.RasterNumber = kavro::text::leftChars(text, kRasterNumberMax); break;
        case 5: r.RasterX = parseNumber(text); break;
        case 6: r.RasterY = parseNumber(text); break;
        // Anything except "0" and empty text switches the row on.
        case 7: r.Active = !(text == "0" || text.empty()); break;
        default: break;
    }
}

bool RasterFitController::NumberEditEnded(int row) {
    if (!numberTyped_ || row < 0 || row >= kFitRowCount) return false;
    // Cleared before the lookup, so one typed number leads to one search at most, even when the
    // point is not found or the search throws.
    numberTyped_ = false;
    TFitPoint& r = Rows[static_cast<std::size_t>(row)];
    Ttabele* work = WorkTable();
    if (!work || r.TerrainNumber.empty()) return false;
    PointRecord rec;
    rec.number = r.TerrainNumber;
    PointStoreSession lookup;
    lookup.AskForTwinPoints = 1;  // a typed number: the user picks among twins
    bool found = false;
    try {
        found = FindPoint(lookup, rec, BaseTable(), work);
    } catch (const std::exception& e) {
        // After the message the point counts as not found, and the coordinates in the row are not
        // touched.
        kavro::ui::showError(e.what());
    }
    if (!found) return false;
    r.TerrainX = rec.X;
    r.TerrainY = rec.Y;
    return true;
}

bool RasterFitController::CentreOnRow(int row) {
    if (row < 0 || row >= kFitRowCount) return false;
    const TFitPoint& r = Rows[static_cast<std::size_t>(row)];
    // Without both raster coordinates there is no place to go to, and the view stays where it is.
    if (!r.HasRasterPoint()) return false;
    CentreOn(RoundToInt(r.RasterY), RoundToInt(height_ - 1 - r.RasterX));
    return true;
}

// ---- view ----

void RasterFitController::ZoomIn() {
    if (zoom_ < 4) ++zoom_;
}
void RasterFitController::ZoomOut() {
    // From -3 one more step is allowed, so the range ends at -4, a scale of 1/16, matching the
    // 16-fold limit of ZoomIn.
    if (zoom_ >= -3) --zoom_;
}

// Accepts any position, even outside the bitmap; View limits the first visible column and row when
// it lays out the picture.
void RasterFitController::CentreOn(int col, int row) {
    centreCol_ = col;
    centreRow_ = row;
}

FitView RasterFitController::View(int imageW, int imageH) {
    FitView v;
    // The number of source pixels that fit into the image: 800 screen pixels hold 400 at zoom 1
    // and 1600 at zoom -1.
    v.extentW = zoom_ >= 0 ? imageW >> zoom_ : imageW << -zoom_;
    v.extentH = zoom_ >= 0 ? imageH >> zoom_ : imageH << -zoom_;
    auto axis = [&](int bmp, int ext, int image, int& centre, int& first, int& offset, int& max, int& pos, int& step,
                    int& src) {
        // A bitmap smaller than the window is centred and cannot scroll. With 100 columns in an
        // 800 pixel image at zoom 1, the offset is 400 - 200 / 2 = 300. The stored centre is reset
        // too, so an earlier scroll position is forgotten.
        if (bmp < ext) {
            offset = image / 2 - scaleToScreen(bmp, zoom_) / 2;
            max = pos = step = 0;
            centre = bmp / 2;
            first = 0;
            src = bmp;
        } else {
            // max is at least 0 in this branch, as clamp requires. With 1000 columns and an extent
            // of 400, max is 600 and the step 150; a centre of 500 gives first column 300, and a
            // centre of 950 is held at 600.
            max = bmp - ext;
            step = max / 4;
            first = std::clamp(centre - ext / 2, 0, max);
            pos = first;
            offset = 0;
            src = ext;
        }
    };
    axis(width_, v.extentW, imageW, centreCol_, v.firstCol, v.offsetX, v.hMax, v.hPos, v.hLargeStep, v.srcW);
    axis(height_, v.extentH, imageH, centreRow_, v.firstRow, v.offsetY, v.vMax, v.vPos, v.vLargeStep, v.srcH);
    v.dstW = scaleToScreen(v.srcW, zoom_);
    v.dstH = scaleToScreen(v.srcH, zoom_);
    return v;
}

void RasterFitController::ScrollHorizontal(int pos, int imageW, int imageH) {
    const FitView v = View(imageW, imageH);
    // The inverse of View, which subtracts half the extent from the centre: a bar position within
    // range comes back as the first visible column.
    centreCol_ = pos + v.extentW / 2;
}

void RasterFitController::ScrollVertical(int pos, int imageW, int imageH) {
    const FitView v = View(imageW, imageH);
    centreRow_ = pos + v.extentH / 2;
}

bool RasterFitController::ScreenToPixel(const FitView& v, int sx, int sy, int& col, int& row) const {
    // Without a loaded raster no click can hit a pixel.
    if (rasterName_.empty() || width_ <= 0 || height_ <= 0) return false;
    auto convert = [&](int p) {
        if (zoom_ > 0) {
            // Clicks left of or above the drawn bitmap are outside it.
            if (p < 0) return -1;
            // Halves zoom - 1 times with truncation and does the last halving with rounding up. At
            // zoom 2, screen position 5 goes to 2 and then to 1, while 6 goes to 3 and then to 2.
            for (int i = 0; i < zoom_ - 1; ++i) p /= 2;
            return (p + 1) / 2;
        }
        // When zoomed out, one screen pixel covers several source pixels and the first of them is
        // taken: position 10 at zoom -2 gives 40.
        return p * (1 << -zoom_);
    };
    const int x = sx - v.offsetX, y = sy - v.offsetY;
    if (x < 0 || y < 0) return false;
    col = convert(x) + v.firstCol;
    row = convert(y) + v.firstRow;
    // The click may lie beyond the right or bottom edge of the bitmap; col and row are then filled
    // in, but the result is false.
    return col >= 0 && col < width_ && row >= 0 && row < height_;
}

std::vector<FitMarker> RasterFitController::Markers(const FitView& v) const {
    std::vector<FitMarker> out;
    // Grows with the zoom but never falls below 10: 30 at zoom 2, 10 at zoom 0 and when zoomed
    // out.
    const int radius = std::max(10, 10 + 10 * zoom_);
    for (const TFitPoint& r : Rows) {
        // Marking ends at the first row without a raster point; rows after such a gap get no
        // marker.
        if (!r.HasRasterPoint()) break;
        const int col = RoundToInt(r.RasterY), row = RoundToInt(height_ - r.RasterX);
        FitMarker m;
        // Typed coordinates can lie far outside the bitmap, so the differences and their scaling
        // are done in 64 bits. They may also be negative, for points left of or above the view.
        const long long dx = static_cast<long long>(col) - v.firstCol, dy = static_cast<long long>(row) - v.firstRow;
        const long long sx = zoom_ >= 0 ? dx * (1LL << zoom_) : dx / (1LL << -zoom_);
        const long long sy = zoom_ >= 0 ? dy * (1LL << zoom_) : dy / (1LL << -zoom_);
        // Limited before the narrowing to int, so that a far point lands well off the screen
        // instead of wrapping round into it.
        m.x = static_cast<int>(std::clamp<long long>(sx + v.offsetX, -1000000, 1000000));
        m.y = static_cast<int>(std::clamp<long long>(sy + v.offsetY, -1000000, 1000000));
        m.radius = radius;
        m.label = r.RasterNumber;
        out.push_back(m);
    }
    return out;
}

int RasterFitController::PointAt(int col, int row) {
    // The first row with an empty raster number is taken. When the first 99 rows all have one, the
    // last row is used and whatever it held is overwritten.
    int target = kFitRowCount - 1;
    for (int i = 0; i < kFitRowCount - 1; ++i)
        if (Rows[static_cast<std::size_t>(i)].RasterNumber.empty()) {
            target = i;
            break;
        }
    TFitPoint& r = Rows[static_cast<std::size_t>(target)];
    r.RasterNumber = std::to_string(target + 1);
    // Turns a downward pixel row into an upward coordinate: with a height of 1000, row 250 gives
    // 750, which Markers converts back to row 250.
    r.RasterX = height_ - row;
    r.RasterY = col;
    ActiveRow = target;
    return target;
}

// ---- fit ----

bool RasterFitController::Compute(bool showMessage) {
    RasterFit f;
    const FitOutcome r = ComputeRasterFit(Rows, Kind, f);
    if (r == FitOutcome::Ok) {
        // The file is written from f, so this has to come before f is moved into LastFit.
        WriteFitResults(Env.ResultsFile, f);
        LastFit = std::move(f);
        if (showMessage) kavro::ui::showInformation(crlfToLf(LastFit->boxText));
    } else if (r == FitOutcome::Singular && showMessage) {
        kavro::ui::showWarning(Kind == FitKind::Helmert
                                   ? "Punkty dostosowania na rastrze pokrywają się: nie można obliczyć transformacji."
                                   : "Punkty dostosowania na rastrze leżą na jednej prostej: nie można obliczyć "
                                     "transformacji.");
    }
    // Also runs when the fit failed: the columns are then filled from the last successful fit, or
    // made absent if there has been none.
    RefillResiduals(Rows, LastFit ? LastFit->residuals : std::vector<FitResidual>{});
    return r == FitOutcome::Ok;
}

bool RasterFitController::FitRasterCommand() {
    // Computes afresh from the current rows, so an outdated LastFit is not used for the
    // conversion. Success guarantees that LastFit holds a value for the lines below.
    if (!Compute(false)) return false;
    // Repeated runs replace the mean error in the description instead of adding further lines.
    Description = UpdateMeanErrorLine(Description, LastFit->meanError);
    if (!Env.Rotate) {
        kavro::ui::showInformation("Przekształcenie rastra do formatu RCF nie jest jeszcze dostępne.");
        return false;
    }
    if (width_ <= 0 || height_ <= 0) return false;
    FitRotationRequest q;
    q.bitmapFile = displayed_;
    q.fit = *LastFit;
    q.colourDepth = ColourDepth;
    q.parameterText = LastFit->text;
    q.description = Description;
    q.rasterFolder = Env.RasterFolder;
    q.rasterName = rasterName_;
    q.outputFile = (fs::path(Env.RasterFolder) / (rasterName_ + ".rcf")).string();
    // Asked last, once everything else is in place, and before Rotate starts work.
    if (!askReplace(q.outputFile)) return false;
    return Env.Rotate(q);
}

// ---- report ----

bool RasterFitController::writeReport() {
    Env.Output->ResultsJournal = false;
    FitReportData d;
    // Rows and the fit are passed as pointers, not copies; both belong to the controller and
    // outlive the call. A null fit means that none has been computed yet.
    d.rows = &Rows;
    d.rasterName = rasterName_;
    d.decimals = Env.Options.XYDecimals;
    d.fit = LastFit ? &*LastFit : nullptr;
    try {
        WriteFitReport(d, *Env.Output, projectDir());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return true;
}

bool RasterFitController::PrintReportCommand() {
    // The report has to be written before it is converted to RTF; a failure in either step stops
    // the command, and the editor is not opened.
    if (!writeReport()) return false;
    try {
        ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    if (Env.OpenReportEditor) Env.OpenReportEditor();
    return true;
}

bool RasterFitController::ReportCommand() {
    if (!writeReport()) return false;
    ReportSaveContext ctx;
    ctx.projectDir = projectDir();
    ctx.options = &Env.Options;
    ctx.user = Env.User;
    try {
        // Zero from the registry means that nothing was saved and becomes false without a message
        // from here.
        return SaveReportToRegistry(0, "", "", ctx) != 0;
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
}

// ---- grid of crosses ----

bool RasterFitController::CrossGridCommand(const std::function<void(GridParameters&)>& ask) {
    // The first row ties the grid to the raster, so it needs both its terrain and its raster
    // coordinates.
    if (Rows.empty() || !Rows[0].HasTerrainPoint() || !Rows[0].HasRasterPoint()) {
        kavro::ui::showInformation(kCrossGridRow1Message);
        return false;
    }
    if (ask) ask(Grid);
    // Limits whatever the dialog returned before the grid is built. The limited values stay in
    // Grid and are offered the next time.
    Grid = LimitGridParameters(Grid);
    return BuildCrossGrid(Rows, width_, Grid, Crosses) == CrossGridOutcome::Ok;
}

// The first click on a cross marks it red and centres the view on it, so the user can check the
// place. A click on a cross already red enters it into the table.
void RasterFitController::CrossClicked(int i, int j) {
    if (!Crosses.buttonExists(i, j)) return;
    const TGridNode& n = Crosses.node(Crosses.nodeJ(i), j);
    if (Crosses.redAt(i, j)) {
        const int row = EnterCrossIntoRows(Rows, n);
        // A negative row means that the cross was not entered, and the active row then stays the
        // same.
        if (row >= 0) ActiveRow = row;
    }
    // Reached after either click, so a cross that has been entered stays red and the view is
    // centred on it again.
    Crosses.redAt(i, j) = true;
    CentreOn(n.RasterY, height_ - n.RasterX - 1);
}

}  // namespace kavro::raster
