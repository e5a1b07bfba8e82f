/*
 * Moves a list of RCF rasters into another coordinate system, one file at a time, and handles the
 * settings, file list and system choice that go with it. RunBatch drives the work: the map corners
 * of the unpacked raster go through HelmertCorners or SystemCorners, and FitSimilarity turns the
 * result into the coefficients that ResampleBitmapToRcf gets. The corner functions share one
 * corner order, so index k means the same corner in pixels and on the map. Failures travel as
 * exceptions to the loop in RunBatch, which reports them and goes on with the next file.
 */
#include "raster/rasterbatch.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/coords/globalcorrections.h"
#include "compute/coords/nationalsystems.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "raster/rcf.h"
#include "raster/rcfbmp.h"

namespace fs = std::filesystem;

namespace kavro::rasterbatch {
namespace {
constexpr const char* kSection = "opcje";

int kindOf(System s) {
    switch (s) {
    case System::S1965: return kavro::coords::System1965;
    case System::S2000: return kavro::coords::System2000;
    default: return kavro::coords::System1992;
    }
}

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, and bytes above 127 are
    // negative where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A scratch folder of its own, removed when the object goes.
class ScratchDir {
public:
    ScratchDir() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string t = (base / "kavro-trf-ras-XXXXXX").string();
        // mkdtemp replaces the six X in place, so from here on t holds the name of the folder it
        // created.
        if (!::mkdtemp(t.data())) throw kavro::RasterError("Nie można utworzyć katalogu tymczasowego " + t);
        dir_ = t;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing, which in a destructor
        // would end the program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string file(const std::string& name) const { return (fs::path(dir_) / name).string(); }

private:
    std::string dir_;
};
}  // namespace

// A missing string key keeps what s already holds, while a missing number becomes 0 whatever s
// held before. The keys a1 to b3 carry Xbp, Ybp, Xbw, Ybw, u, v in that order, and SaveSettings
// must keep the same pairing. The systems, zones and the corrections switch are not part of the
// stored set.
void LoadSettings(const std::string& iniFile, Settings& s) {
    TBigIniFile ini(iniFile);
    s.sourceDir = ini.ReadString(kSection, "trf_ras_dir1", s.sourceDir);
    s.targetDir = ini.ReadString(kSection, "trf_ras_dir2", s.targetDir);
    s.prefix = ini.ReadString(kSection, "trf_ras_przed", s.prefix);
    s.Xbp = ini.ReadFloat(kSection, "trf_ras_a1", 0);
    s.Ybp = ini.ReadFloat(kSection, "trf_ras_a2", 0);
    s.Xbw = ini.ReadFloat(kSection, "trf_ras_a3", 0);
    s.Ybw = ini.ReadFloat(kSection, "trf_ras_b1", 0);
    s.u = ini.ReadFloat(kSection, "trf_ras_b2", 0);
    s.v = ini.ReadFloat(kSection, "trf_ras_b3", 0);
}

void SaveSettings(const std::string& iniFile, const Settings& s) {
    TBigIniFile ini(iniFile);
    ini.WriteString(kSection, "trf_ras_dir1", s.sourceDir);
    ini.WriteString(kSection, "trf_ras_dir2", s.targetDir);
    ini.WriteString(kSection, "trf_ras_przed", s.prefix);
    ini.WriteString(kSection, "trf_ras_a1", FloatToText(14, s.Xbp));
    ini.WriteString(kSection, "trf_ras_a2", FloatToText(14, s.Ybp));
    ini.WriteString(kSection, "trf_ras_a3", FloatToText(14, s.Xbw));
    ini.WriteString(kSection, "trf_ras_b1", FloatToText(14, s.Ybw));
    ini.WriteString(kSection, "trf_ras_b2", FloatToText(14, s.u));
    ini.WriteString(kSection, "trf_ras_b3", FloatToText(14, s.v));
    ini.UpdateFile();
}

// A parameter absent from the task becomes 0 and replaces the one in s. With u and v both 0,
// HelmertCorners sends all four corners to the single point (Xbw, Ybw).
void ReadHelmertFromTask(const std::string& trfFile, Settings& s) {
    TBigIniFile ini(trfFile);
    s.u = ini.ReadFloat("T", "u_obl", 0);
    s.v = ini.ReadFloat("T", "v_obl", 0);
    s.Xbp = ini.ReadFloat("T", "xbp_obl", 0);
    s.Ybp = ini.ReadFloat("T", "ybp_obl", 0);
    s.Xbw = ini.ReadFloat("T", "xbw_obl", 0);
    s.Ybw = ini.ReadFloat("T", "ybw_obl", 0);
}

// X counts rows and Y counts columns, as map X runs north and map Y east. The arguments are
// counts, so 200 columns give 200 here and not 199.
Corners PixelCorners(int rows, int cols) {
    return {Point{0, 0}, Point{0, double(cols)}, Point{double(rows), double(cols)}, Point{double(rows), 0}};
}

// The order must match PixelCorners, since FitSimilarity pairs the two sets by index.
Corners MapCorners(const RcfBmpInfo& i) {
    return {Point{i.lowerLeftX, i.lowerLeftY}, Point{i.lowerRightX, i.lowerRightY},
            Point{i.upperRightX, i.upperRightY}, Point{i.upperLeftX, i.upperLeftY}};
}

// Example: with Xbp = Ybp = 0, Xbw = 10, Ybw = 20, u = 1 and v = 0, the corner (3, 5) gives (10 -
// 5, 20 + 3) = (5, 23), a quarter turn plus a shift.
Corners HelmertCorners(const Settings& s, const Corners& c) {
    Corners out;
    for (std::size_t k = 0; k < 4; ++k) {
        const double dx = c[k].X - s.Xbp, dy = c[k].Y - s.Ybp;
        out[k] = {s.Xbw + s.v * dx - s.u * dy, s.Ybw + s.u * dx + s.v * dy};
    }
    return out;
}

// Sets up one transformer for the pair of systems and sends the four corners through it. Zones are
// list indexes from 0, and 1992 has no list, so its zone is passed as 0 whatever the settings
// hold.
Corners SystemCorners(const Settings& s, const Corners& c) {
    if (s.source == s.target) throw kavro::RasterError("Układ wtórny jest taki sam jak pierwotny");
    Ttransf_m_ukladami t;
    t.SetSystem(true, kindOf(s.source), s.source == System::S1992 ? 0 : s.sourceZone);
    t.SetSystem(false, kindOf(s.target), s.target == System::S1992 ? 0 : s.targetZone);
    if (!t.Primary || !t.Secondary) throw kavro::RasterError("Nieprawidłowa strefa lub południk układu");
    // The 1965 corrections are applied by hand in the loop below, so the transformer's own are
    // switched off on both sides.
    t.SetGlobalCorrections(true, false);
    t.SetGlobalCorrections(false, false);
    // The correction belongs to the 1965 coordinates: it comes before the conversion when 1965 is
    // the source and after it when 1965 is the target. Pairs with 1992 get none.
    const bool before = s.corrections && s.source == System::S1965 && s.target == System::S2000;
    const bool after = s.corrections && s.source == System::S2000 && s.target == System::S1965;
    Corners out;
    for (std::size_t k = 0; k < 4; ++k) {
        TPunkt3 in, res;
        in.X = c[k].X;
        in.Y = c[k].Y;
        if (before) {
            long double x, y;
            // The correction counts zones from 1 and the list from 0, hence the + 1: index 0 is
            // zone 1.
            Apply1965GlobalCorrections(in.X, in.Y, x, y, s.sourceZone + 1, 2);
            in.X = double(x);
            in.Y = double(y);
        }
        if (!t.TransformPoint(in, res))
            throw kavro::RasterError("Nie można przeliczyć narożnika rastra" +
                                     (t.LastError().empty() ? std::string() : ": " + t.LastError()));
        if (after) {
            long double x, y;
            Apply1965GlobalCorrections(res.X, res.Y, x, y, s.targetZone + 1, 1);
            res.X = double(x);
            res.Y = double(y);
        }
        out[k] = {res.X, res.Y};
    }
    return out;
}

// Both corner sets are reduced to their centres, which splits the shift from the turn and scale.
// Example: 100 rows by 200 columns onto X 1000 to 1050 and Y 2000 to 2100 gives q = 50000, so =
// 25000 and st = 0, hence o = 0.5, t = 0 and the shift (1000, 2000).
ResampleCoefficients FitSimilarity(const Corners& p, const Corners& m) {
    double mi = 0, mj = 0, mX = 0, mY = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        mi += p[k].X / 4;
        mj += p[k].Y / 4;
        mX += m[k].X / 4;
        mY += m[k].Y / 4;
    }
    double q = 0, so = 0, st = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const double di = p[k].X - mi, dj = p[k].Y - mj, dX = m[k].X - mX, dY = m[k].Y - mY;
        q += di * di + dj * dj;
        so += di * dX + dj * dY;
        st += di * dY - dj * dX;
    }
    // q is the squared spread of the pixel corners and the divisor below; it is 0 when rows and
    // columns are both 0.
    if (!(q > 0)) throw kavro::RasterError("Raster nie ma rozmiaru");
    const double o = so / q, t = st / q;
    // Shift first, then the factors of the row, then those of the column: X = c0 + o row - t col,
    // Y = c1 + t row + o col.
    return {{mX - mi * o + mj * t, mY - mi * t - mj * o, o, t, -t, o}};
}

// A folder that cannot be opened sets ec before the first pass and gives an empty list, not an
// exception.
std::vector<FileEntry> ListRcfFiles(const std::string& folder) {
    std::vector<FileEntry> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (name.size() < 4 || lower(name.substr(name.size() - 4)) != ".rcf") continue;
        FileEntry e;
        e.name = name;
        e.size = it->file_size(ec);
        std::string ext = it->path().extension().string().substr(1);
        for (char& ch : ext) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        e.type = ext;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) == 0) {
            std::tm tm{};
            if (::localtime_r(&st.st_mtime, &tm)) {
                char buf[16];
                // Ten characters and the end mark fit the buffer for years of four digits. The
                // date is local time.
                std::strftime(buf, sizeof buf, "%Y.%m.%d", &tm);
                e.modified = buf;
            }
        }
        // "R" marks a file this user may not write, "H" a name that starts with a dot; a file can
        // carry both.
        if (::access(it->path().c_str(), W_OK) != 0) e.attributes += "R";
        if (name.front() == '.') e.attributes += "H";
        out.push_back(e);
    }
    // Names compare byte by byte, so "B.rcf" comes before "a.rcf".
    std::sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return out;
}

// A RasterError while reading is swallowed: the caller still gets the line, with the type left
// empty.
std::string RasterInfoText(const std::string& file, int decimals) {
    RasterPlacement p;
    std::string type;
    try {
        RcfReader r(file);
        if (r.valid()) {
            p = r.placement();
            static const char* names[] = {"Dwa kolory (czarny/bialy)", "16 odcieni szarości", "256 odcieni szarości",
                                          "16 kolorów", "256 kolorów"};
            // RCF types count from 1 and the table from 0, so type 3 is the 256 greys.
            type = names[r.rcfType() - 1];
        }
    } catch (const kavro::RasterError&) {
    }
    auto f = [&](double v) { return FloatToText(decimals, v); };
    // The placement keeps the top edge, so the lower X is found by subtraction: XTop 5000 and
    // Height 400 give (4600, 5000).
    return "Zakres X: (" + f(p.XTop - p.Height) + ", " + f(p.XTop) + ") Y: (" + f(p.YLeft) + ", " +
           f(p.YLeft + p.Width) + ")\n\r" + type;
}

// For 1992 the list is switched off and its label and contents stay as they were. The target is
// not compared with the source here; ChooseSource provides for that through targetEnabled.
void ChooseTarget(SystemChoice& c, System s) {
    c.target = s;
    c.targetListEnabled = s != System::S1992;
    if (s == System::S1965) {
        c.targetLabel = "strefa:";
        c.targetShowsZones = true;
    } else if (s == System::S2000) {
        c.targetLabel = "poludnik:";
        c.targetShowsZones = false;
    }
}

// Choosing 1965 or 2000 resets the target to the other of the two, even when it was 1992. Choosing
// 1992 keeps the current target unless that is 1992 too.
void ChooseSource(SystemChoice& c, System s) {
    c.source = s;
    c.sourceListEnabled = s != System::S1992;
    for (bool& e : c.targetEnabled) e = true;
    // The enum value is the index, so the values of System must stay 0 to 2.
    c.targetEnabled[int(s)] = false;
    switch (s) {
    case System::S1965:
        c.sourceLabel = "strefa:";
        c.sourceShowsZones = true;
        ChooseTarget(c, System::S2000);
        c.targetLabel = "południk:";
        break;
    case System::S2000:
        c.sourceLabel = "południk:";
        c.sourceShowsZones = false;
        ChooseTarget(c, System::S1965);
        break;
    case System::S1992:
        if (c.target == System::S1992) ChooseTarget(c, System::S2000);
        break;
    }
}

int RunBatch(const Settings& s, const std::vector<std::string>& files, const Hooks& hooks) {
    auto report = [&](const std::string& line) {
        if (hooks.report) hooks.report(line);
    };
    const std::string count = std::to_string(files.size());
    int index = 0, written = 0;
    for (const std::string& name : files) {
        ++index;
        report("[" + std::to_string(index) + "/" + count + "] " + name);
        // A break inside the switch below leaves just the switch, so cancelling is carried out of
        // the try block in this flag.
        bool stop = false;
        try {
            // Lives inside the try block, so the unpacked bitmap is removed after each file, also
            // when a step throws.
            ScratchDir scratch;
            const std::string bmp = scratch.file("raster.bmp");
            RcfBmpInfo info;
            if (!ConvertRcfToBmp((fs::path(s.sourceDir) / name).string(), bmp, info))
                throw kavro::RasterError("To nie jest plik RCF");
            const Corners map = MapCorners(info);
            const Corners moved = s.betweenSystems ? SystemCorners(s, map) : HelmertCorners(s, map);
            ResampleJob job;
            job.coefficients = FitSimilarity(PixelCorners(info.bmpRows, info.bmpColumns), moved);
            job.rcfType = info.rcfType;
            const std::string target = (fs::path(s.targetDir) / (s.prefix + name)).string();
            std::error_code ec;
            bool go = true;
            if (fs::exists(target, ec)) {
                std::string dir = s.targetDir;
                if (!dir.empty() && dir.back() != '/') dir += '/';
                // Without an overwrite hook an existing target is replaced without asking. A
                // refusal skips the file: it is not counted, and the batch goes on.
                go = !hooks.overwrite ||
                     hooks.overwrite("Plik " + dir + s.prefix + name + " istnieje! Czy nadpisać ten plik?");
            }
            if (go) {
                switch (ResampleBitmapToRcf(bmp, job, target, hooks.progress)) {
                case WarpStatus::Done: ++written; break;
                case WarpStatus::Cancelled:
                    report("***Przerwano (plik: " + name + ")");
                    stop = true;
                    break;
                case WarpStatus::NotBitmap: throw kavro::RasterError("Nie można odczytać mapy bitowej rastra");
                }
            }
        } catch (const std::exception& e) {
            report("***Błąd (plik: " + name + ")");
            report(e.what());
        }
        // Reported for failed, skipped and cancelled files too, so that each block of the report
        // is closed before the loop ends.
        report("==Transformacja zakończona==");
        if (stop) break;
    }
    return written;
}

}  // namespace kavro::rasterbatch
