#include "rastereditor/transform/rastertransform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/coords/coordtypes.h"
#include "compute/coords/globalcorrections.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "rastereditor/surface/rasterbox.h"
#include "rastereditor/transform/turns.h"

namespace kavro::rastereditor {

namespace rastertransform_detail {

constexpr double kPi = 3.14159265358979323846;

const char* const kNoRaster = "Brak rastra do przekształcenia.";
const char* const kNoGeoref =
    "Raster nie ma georeferencji (rozmiar piksela równy zero). Transformacja wymaga rastra wpasowanego we "
    "współrzędne.";
const char* const kBadZone = "Niepoprawny numer strefy lub południka.";
const char* const kCornerFailed = "Nie udało się przeliczyć narożnika rastra";
const char* const kBadFit = "Nie udało się wyznaczyć kąta obrotu rastra z przeliczonych narożników.";
const char* const kBadAngle = "Niepoprawny kąt obrotu.";
const char* const kNoMemory = "Za mało pamięci, aby obrócić raster.";
const char* const kGeorefDropped =
    "Raster obrócony o kąt inny niż 180° nie jest już wpasowany w układ współrzędnych: jego georeferencja "
    "została usunięta.";

bool Georeferenced(const EditorGeoref& g) {
    return std::isfinite(g.PixelSizeX) && std::isfinite(g.PixelSizeY) && std::isfinite(g.InsertX) &&
           std::isfinite(g.InsertY) && g.PixelSizeX != 0 && g.PixelSizeY != 0;
}

int ValidIndex(int i) { return i >= 0 && i <= 4 ? i : 0; }

// `name` in `dir`, its case aside; the name as given when none matches.
std::string FindFile(const std::string& dir, const std::string& name) {
    namespace fs = std::filesystem;
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string n = entry.path().filename().string();
        if (lower(n) == lower(name)) return entry.path().string();
    }
    return dir + "/" + name;
}

std::string Coordinate(double v) {
    if (!std::isfinite(v)) return "?";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}

// What a turn or transformation replaced, found again by the raster's key.
struct Replaced {
    const rsurface::TSGDrawBox* box = nullptr;
    qint64 key = 0;
    EditorGeoref georef;
    std::string system;
    bool setsSystem = false;
};

std::deque<Replaced>& ReplacedSteps() {
    static std::deque<Replaced> steps;
    return steps;
}

void Remember(const rsurface::TSGDrawBox& box, const EditorGeoref& g, const std::string* system) {
    auto& steps = ReplacedSteps();
    steps.push_back(Replaced{&box, box.Raster.cacheKey(), g, system ? *system : std::string(), system != nullptr});
    while (steps.size() > 64) steps.pop_front();
}

// The raster and the elements take the turn, each with its undo step.
void Commit(rsurface::TSGDrawBox& box, QImage turned, const rdraw::TSGMatrix& pointMap) {
    // The raster's step first: the first "Cofnij" gives the elements back, the next the raster.
    box.PushRasterUndo();
    if (box.Elements.Count() > 0) {
        std::vector<std::int32_t> all(static_cast<std::size_t>(box.Elements.Count()));
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::int32_t>(i);
        box.RedoPool.Clear(true);
        box.UndoPool.Record(2, box.Elements, all);
    }
    box.Raster = std::move(turned);
    for (int i = 0; i < box.Elements.Count(); ++i) {
        rdraw::TSGElement* e = box.Elements.Get(i);
        e->SetTransform(rdraw::MultiplyMatrix(pointMap, e->GetTransform()));
        e->ApplyTransform();
    }
    if (box.Elements.Count() > 0) box.Elements.Modified = true;
    box.Selection.Clear();
    box.ZoomAll();
    box.Repaint();
}

void Prepare(rsurface::TSGDrawBox& box) {
    box.CancelActions();
    box.CommitSelection();
}

}  // namespace rastertransform_detail

using namespace rastertransform_detail;

TransSettings ReadTransSettings(TBigIniFile& ini) {
    TransSettings s;
    s.Korekty = ini.ReadBool("Trans", "korekty", true);
    s.P65 = ini.ReadBool("Trans", "p65", true);
    s.Kolor = ini.ReadInteger("Trans", "kolor", 0xFFFFFF);
    s.PStrefa = ValidIndex(ini.ReadInteger("Trans", "p_strefa", 0));
    s.PPol = ValidIndex(ini.ReadInteger("Trans", "p_pol", 0));
    s.WStrefa = ValidIndex(ini.ReadInteger("Trans", "w_strefa", 0));
    s.WPol = ValidIndex(ini.ReadInteger("Trans", "w_pol", 0));
    return s;
}

void WriteTransSettings(TBigIniFile& ini, const TransSettings& s) {
    ini.WriteBool("Trans", "korekty", s.Korekty);
    ini.WriteBool("Trans", "p65", s.P65);
    ini.WriteInteger("Trans", "kolor", s.Kolor);
    ini.WriteInteger("Trans", "p_strefa", s.PStrefa);
    ini.WriteInteger("Trans", "p_pol", s.PPol);
    ini.WriteInteger("Trans", "w_strefa", s.WStrefa);
    ini.WriteInteger("Trans", "w_pol", s.WPol);
}

TransformChoice ChoiceFromSettings(const TransSettings& s) {
    TransformChoice c;
    c.From1965 = s.P65;
    c.Zone65 = ValidIndex(s.P65 ? s.PStrefa : s.WStrefa) + 1;
    c.Zone2000 = ValidIndex(s.P65 ? s.WPol : s.PPol) + 1;
    c.Corrections = s.Korekty;
    c.Background = qRgb(s.Kolor & 0xFF, (s.Kolor >> 8) & 0xFF, (s.Kolor >> 16) & 0xFF);
    return c;
}

std::string TargetSystemName(const TransformChoice& choice) {
    return choice.From1965 ? "PUWG2000S" + std::to_string(choice.Zone2000 + 4) : "1965S" + std::to_string(choice.Zone65);
}

Corners RasterCorners(const EditorGeoref& g, int w, int h) {
    auto at = [&](int c, int r) { return Corner{g.InsertY + r * g.PixelSizeY, g.InsertX + c * g.PixelSizeX}; };
    return Corners{at(0, h), at(w, h), at(w, 0), at(0, 0)};
}

CornersResult TransformCorners(const Corners& source, bool from1965, int zone65, int zone2000, bool corrections,
                               const std::string& programDir) {
    CornersResult out;
    if (zone65 < 1 || zone65 > 5 || zone2000 < 1 || zone2000 > 5) {
        out.Error = kBadZone;
        return out;
    }
    std::shared_ptr<const coords::GlobalCorrectionTable> table;
    if (corrections) {
        try {
            table = coords::GlobalCorrectionTable::Load(
                FindFile(FindFile(programDir, "bin"), coords::GlobalCorrectionsFileName));
        } catch (const std::exception& e) {
            out.Error = e.what();
            return out;
        }
    }
    Ttransf_m_ukladami conv;
    conv.SetSystem(true, from1965 ? 1 : 3, (from1965 ? zone65 : zone2000) - 1);
    conv.SetSystem(false, from1965 ? 3 : 1, (from1965 ? zone2000 : zone65) - 1);
    for (std::size_t i = 0; i < source.size(); ++i) {
        TPunkt3 p{source[i].N, source[i].E, coords::NoValue};
        if (from1965 && table) {
            long double x = 0, y = 0;
            table->Apply(p.X, p.Y, x, y, zone65, 1);
            p.X = static_cast<double>(x);
            p.Y = static_cast<double>(y);
        }
        TPunkt3 r;
        const bool ok = conv.TransformPoint(p, r);
        if (!ok || !coords::present(r.X) || !coords::present(r.Y) || !std::isfinite(r.X) || !std::isfinite(r.Y) ||
            std::fabs(r.X) > 1e15) {
            out.Error = std::string(kCornerFailed) + " (X = " + Coordinate(source[i].N) + ", Y = " +
                        Coordinate(source[i].E) + ")" + (conv.LastError().empty() ? "." : ": " + conv.LastError());
            return out;
        }
        if (!from1965 && table) {
            long double x = 0, y = 0;
            table->Apply(r.X, r.Y, x, y, zone65, 0);
            r.X = static_cast<double>(x);
            r.Y = static_cast<double>(y);
        }
        out.Converted[i] = Corner{r.X, r.Y};
    }
    return out;
}

double CornerRotation(const Corners& s, const Corners& t) {
    double n = 0, e = 0, N = 0, E = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        n += s[i].N, e += s[i].E, N += t[i].N, E += t[i].E;
    }
    n /= 4, e /= 4, N /= 4, E /= 4;
    double A = 0, B = 0, C = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const double dn = s[i].N - n, de = s[i].E - e, dN = t[i].N - N, dE = t[i].E - E;
        A += dn * dn + de * de;
        B += dn * dN + de * dE;
        C += dn * dE - dN * de;
    }
    if (!(A > 0) || !std::isfinite(B) || !std::isfinite(C) || (B == 0 && C == 0))
        return std::numeric_limits<double>::quiet_NaN();
    return std::atan2(C, B);
}

std::string TransformRaster(rsurface::TSGDrawBox& box, EditorGeoref& georef, std::string& rasterSystem,
                            const TransformChoice& choice, const std::string& programDir) {
    if (box.Raster.isNull()) return kNoRaster;
    if (!Georeferenced(georef)) return kNoGeoref;
    const int w = box.Raster.width(), h = box.Raster.height();
    const Corners source = RasterCorners(georef, w, h);
    const CornersResult conv =
        TransformCorners(source, choice.From1965, choice.Zone65, choice.Zone2000, choice.Corrections, programDir);
    if (!conv.Error.empty()) return conv.Error;
    const double theta = CornerRotation(source, conv.Converted);
    if (!std::isfinite(theta)) return kBadFit;
    // A clockwise turn of the map is clockwise on the screen unless the
    // raster is mirrored against the map (columns east and rows north, or
    // neither).
    const double mirror = georef.PixelSizeX * georef.PixelSizeY < 0 ? 1.0 : -1.0;
    const double degrees = -theta * 180.0 / rastertransform_detail::kPi * mirror;

    Prepare(box);
    const int w0 = box.Raster.width(), h0 = box.Raster.height();
    QImage turned;
    try {
        ui::ProgressScope progress(100);
        turned = RotateBilinear(box.Raster, degrees, choice.Background,
                                [&](int done, int total) { progress.set(total ? done * 100 / total : 100); });
    } catch (const std::bad_alloc&) {
        turned = QImage();
    }
    if (turned.isNull()) return kNoMemory;

    double nMin = 1e20, nMax = -1e20, eMin = 1e20, eMax = -1e20;
    for (const Corner& c : conv.Converted) {
        nMin = std::min(nMin, c.N), nMax = std::max(nMax, c.N);
        eMin = std::min(eMin, c.E), eMax = std::max(eMax, c.E);
    }
    EditorGeoref next;
    next.PixelSizeX = std::copysign((eMax - eMin) / turned.width(), georef.PixelSizeX);
    next.PixelSizeY = std::copysign((nMax - nMin) / turned.height(), georef.PixelSizeY);
    next.InsertX = georef.PixelSizeX > 0 ? eMin : eMax;
    next.InsertY = georef.PixelSizeY < 0 ? nMax : nMin;
    if (!Georeferenced(next)) return kBadFit;

    Remember(box, georef, &rasterSystem);
    Commit(box, std::move(turned), RotationPointMatrix(w0, h0, degrees));
    georef = next;
    rasterSystem = TargetSystemName(choice);
    return {};
}

std::string RotateRaster(rsurface::TSGDrawBox& box, EditorGeoref& georef, double degrees, QRgb background) {
    if (!std::isfinite(degrees)) return kBadAngle;
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    if (d >= 360.0) d = 0;
    if (d == 0) return {};
    if (box.Raster.isNull()) return kNoRaster;
    Prepare(box);
    const int w = box.Raster.width(), h = box.Raster.height();
    QImage turned;
    try {
        if (d == 90) turned = RotateBitmap90(box.Raster);
        else if (d == 180) turned = RotateBitmap180(box.Raster);
        else if (d == 270) turned = RotateBitmap270(box.Raster);
        else {
            ui::ProgressScope progress(100);
            turned = RotateBilinear(box.Raster, d, background,
                                    [&](int done, int total) { progress.set(total ? done * 100 / total : 100); });
        }
    } catch (const std::bad_alloc&) {
        turned = QImage();
    }
    if (turned.isNull()) return kNoMemory;

    const bool placed = Georeferenced(georef);
    EditorGeoref next;
    if (placed && d == 180) {
        next.PixelSizeX = -georef.PixelSizeX;
        next.PixelSizeY = -georef.PixelSizeY;
        next.InsertX = georef.InsertX + w * georef.PixelSizeX;
        next.InsertY = georef.InsertY + h * georef.PixelSizeY;
    }
    Remember(box, georef, nullptr);
    Commit(box, std::move(turned), RotationPointMatrix(w, h, d));
    const bool dropped = placed && d != 180;
    georef = next;
    if (dropped) ui::showInformation(kGeorefDropped);
    return {};
}

std::optional<double> ParseAngle(const std::string& text) {
    std::string t = text;
    if (const auto comma = t.find(','); comma != std::string::npos) t[comma] = '.';
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const auto last = t.find_last_not_of(" \t");
    t = t.substr(first, last - first + 1);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty() || t[0] == '+') return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool RestoreGeorefAfterUndo(const rsurface::TSGDrawBox& box, EditorGeoref& georef, std::string& rasterSystem) {
    auto& steps = ReplacedSteps();
    const qint64 key = box.Raster.cacheKey();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (it->box != &box || it->key != key) continue;
        georef = it->georef;
        if (it->setsSystem) rasterSystem = it->system;
        steps.erase(std::next(it).base());
        return true;
    }
    return false;
}

}  // namespace kavro::rastereditor
