/*
 * Converts between a projection plane and a local plane through complex polynomials, and builds
 * such systems from text. On the way down the overrides carry Gauss or StereoPlane through
 * projectionToPlane and ToLocalMapping into Plane; on the way back FromLocalMapping runs first and
 * planeToProjection second. The height correction is evaluated at the point held in Plane, so
 * Plane has to be set before GetH or SetH is called. ParseLocalSystem turns checked lines into a
 * new object, LoadLocalSystem turns a failed read into null, and the folder loader gathers the
 * results in LocalSystemList.
 */
#include "compute/coords/Ttransf_uklad_l.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

using kavro::coords::NoValue;
using kavro::coords::present;

// Owns the systems through its entries, so a plain pointer taken from an entry dangles once the
// list is cleared or reloaded.
std::vector<LocalSystemEntry> LocalSystemList;

// Sums the series in one pass while (pr, pi) carries the current power of w, starting at w^0 = 1.
// With the default mapping, z = (3, 4) gives w = (3, 4), the a0 term adds nothing and the a1 term
// adds (3, 4), so the point comes back unchanged. An empty coefficient list yields Offset alone.
TComplex ApplyComplexPolynomial(const TComplex& z, const Ttransf_uklad_l_param& m) {
    const double dr = z.Re - m.C.Re, di = z.Im - m.C.Im;
    const double wr = dr * m.S.Re - di * m.S.Im, wi = dr * m.S.Im + di * m.S.Re;
    double sr = 0, si = 0, pr = 1, pi = 0;
    for (const TComplex& a : m.Coefficients) {
        sr += pr * a.Re - pi * a.Im;
        si += pr * a.Im + pi * a.Re;
        // The new real part waits in nr because the imaginary part on the next line still needs
        // the old pr.
        const double nr = pr * wr - pi * wi;
        pi = pr * wi + pi * wr;
        pr = nr;
    }
    return {sr + m.Offset.Re, si + m.Offset.Im};
}

Ttransf_uklad_l::Ttransf_uklad_l(bool grs80, double X0, double Y0, double phi0, double lambda0, double m0,
                                 int correctionType)
    : TPrzeliczenia(grs80, X0, Y0, phi0, lambda0, m0, false, 0) {
    SystemType = 5;
    // Turns the file's 1-based zone into a 0-based index: type 3 gives 2. Type 0 gives -1, which
    // goes together with UseGlobalCorrections being false.
    ZoneIndex = correctionType - 1;
    UseGlobalCorrections = correctionType != 0;
}

double Ttransf_uklad_l::HeightCorrection() const {
    const Ttransf_uklad_l_param_h& h = HeightParameters;
    // An absent plane point gives 0 rather than a polynomial evaluated at the 1e20 marker.
    if (h.Degree <= 0 || !present(Plane[0]) || !present(Plane[1])) return 0;
    const double U = (Plane[0] - h.HeightCentreX) * h.HeightScale;
    const double V = (Plane[1] - h.HeightCentreY) * h.HeightScale;
    double dh = 0;
    std::size_t k = 0;
    // Degree counts the orders including the constant, so the highest power is Degree - 1. Degree
    // 3 takes six coefficients in the order 1, U, V, U², UV, V².
    for (int q = 0; q < h.Degree; ++q) {
        for (int j = 0; j <= q; ++j) {
            if (k >= h.HeightCoefficients.size()) return dh;
            dh += h.HeightCoefficients[k++] * std::pow(U, q - j) * std::pow(V, j);
        }
    }
    return dh;
}

// Adds the correction to the height stored by the base class, so the result changes when Plane
// moves even though the stored height does not. An absent height is returned untouched.
double Ttransf_uklad_l::GetH() const {
    const double h = TPrzeliczenia::GetH();
    return present(h) ? h + HeightCorrection() : h;
}

// Mirror of GetH: it subtracts the correction at the current Plane, so that GetH returns the same
// value as long as Plane stays the same. Setting Plane afterwards would pair the height with the
// wrong correction.
void Ttransf_uklad_l::SetH(double value) {
    TPrzeliczenia::SetH(present(value) ? value - HeightCorrection() : value);
}

void Ttransf_uklad_l::toLocal(double x, double y) {
    double X, Y;
    projectionToPlane(x, y, X, Y);
    const TComplex l = MapToLocal({X, Y});
    Plane[0] = l.Re;
    Plane[1] = l.Im;
}

// Undoes toLocal in reverse order. The way back has its own polynomial rather than a computed
// inverse, so a round trip closes only as closely as the two coefficient sets match.
void Ttransf_uklad_l::fromLocal(double& x, double& y) const {
    const TComplex p = MapFromLocal({Plane[0], Plane[1]});
    planeToProjection(p.Re, p.Im, x, y);
}

void Ttransf_uklad_l::GaussToPlane() { toLocal(Gauss[0], Gauss[1]); }
void Ttransf_uklad_l::StereographicToPlane() { toLocal(StereoPlane[0], StereoPlane[1]); }
void Ttransf_uklad_l::PlaneToStereographic() { fromLocal(StereoPlane[0], StereoPlane[1]); }
void Ttransf_uklad_l::PlaneToGauss() { fromLocal(Gauss[0], Gauss[1]); }

// The mapping is a complex polynomial, so its scale at a point is the modulus of its derivative,
// the same in every direction. That derivative is S·sum k·a_k·w^(k-1), and its modulus multiplies
// the scale of the projection.
double Ttransf_uklad_l::PointScale(double phi, double lambda) const {
    // Copying into a plain TPrzeliczenia drops the overrides of this class, so CarryDown leaves
    // the polynomial mapping out of Plane. Working on a copy also keeps this object's own
    // coordinates unchanged.
    TPrzeliczenia projection(*this);
    projection.UseGlobalCorrections = false;
    projection.Geodetic[0] = phi;
    projection.Geodetic[1] = lambda;
    projection.CarryDown(5);
    const Ttransf_uklad_l_param& m = ToLocalMapping;
    const double dr = projection.Plane[0] - m.C.Re, di = projection.Plane[1] - m.C.Im;
    const double wr = dr * m.S.Re - di * m.S.Im, wi = dr * m.S.Im + di * m.S.Re;
    // sum k·a_k·w^(k-1)
    double sr = 0, si = 0, pr = 1, pi = 0;
    // Starts at 1 because the constant term has no derivative; the power still begins at w^0,
    // which belongs to a1.
    for (std::size_t k = 1; k < m.Coefficients.size(); ++k) {
        const TComplex& a = m.Coefficients[k];
        sr += static_cast<double>(k) * (pr * a.Re - pi * a.Im);
        si += static_cast<double>(k) * (pr * a.Im + pi * a.Re);
        const double nr = pr * wr - pi * wi;
        pi = pr * wi + pi * wr;
        pr = nr;
    }
    return projectionScale(phi, lambda) * std::hypot(sr, si) * std::hypot(m.S.Re, m.S.Im);
}

namespace {

std::optional<double> parseReal(const std::string& s) {
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be consumed, so "1.5m" is refused, and the finite check turns away
    // "inf" and "nan", which from_chars accepts.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Refuses "3.0" as well, since parsing stops at the point and leaves characters over.
std::optional<long> parseInteger(const std::string& s) {
    long v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::vector<std::string> significantLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // The <= lets the piece after the last newline through; pos then becomes size + 1 and ends the
    // loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        // The cut comes before the trimming, so "1.0  # note" leaves "1.0" without the blanks that
        // would make parseReal fail. It applies to the name line too, so a name cannot contain
        // '#'.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
        if (!line.empty()) lines.emplace_back(line);
    }
    return lines;
}

// Reads a mapping block at `at`; false when a number does not parse or the
// lines run out (`tail` lines must follow the pairs).
bool readBlock(const std::vector<std::string>& lines, std::size_t at, std::size_t tail, Ttransf_uklad_l_param& m,
               std::size_t& next) {
    double v[5];
    for (std::size_t i = 0; i < 5; ++i) {
        const auto r = parseReal(lines[at + i]);
        if (!r) return false;
        v[i] = *r;
    }
    const auto n = parseInteger(lines[at + 5]);
    if (!n || *n < 0) return false;
    const std::size_t count = static_cast<std::size_t>(*n);
    // The first test bounds count before it is doubled, so a huge number in the file can neither
    // wrap the sum in the second test nor cause a huge allocation.
    if (count > (lines.size() - at) / 2 || lines.size() < at + 6 + 2 * count + tail) return false;
    m.Factor = v[0];
    // The file gives a real scale, so w is not rotated; a rotation between the planes has to come
    // from the coefficients.
    m.S = {v[0], 0};
    m.C = {v[1], v[2]};
    m.Offset = {v[3], v[4]};
    m.Coefficients.assign(count, {});
    for (std::size_t k = 0; k < count; ++k) {
        const auto re = parseReal(lines[at + 6 + 2 * k]);
        const auto im = parseReal(lines[at + 7 + 2 * k]);
        // On this path m is already partly filled, so a caller must discard it when the result is
        // false.
        if (!re || !im) return false;
        m.Coefficients[k] = {*re, *im};
    }
    next = at + 6 + 2 * count;
    return true;
}

}  // namespace

std::unique_ptr<Ttransf_uklad_l> ParseLocalSystem(const std::string& text) {
    const std::vector<std::string> lines = significantLines(text);
    // Eight header lines plus two blocks of at least six lines each make 20, which lets the fixed
    // lines of the header and the first block be indexed without further checks.
    if (lines.size() < 20) return nullptr;
    bool grs80;
    if (lines[1] == "WGS-84") grs80 = true;
    else if (lines[1] == "KRASOW") grs80 = false;
    else return nullptr;
    double p[5];
    for (std::size_t i = 0; i < 5; ++i) {
        const auto r = parseReal(lines[2 + i]);
        if (!r) return nullptr;
        p[i] = *r;
    }
    const auto type = parseInteger(lines[7]);
    if (!type || *type < 0 || *type > 5) return nullptr;
    Ttransf_uklad_l_param from, to;
    std::size_t next = 0;
    // The tail of 6 guarantees the fixed lines of the second block, which the next call indexes
    // before it checks any length.
    if (!readBlock(lines, 8, 6, from, next)) return nullptr;
    if (!readBlock(lines, next, 0, to, next)) return nullptr;

    // The marker must stay unconverted: 1e20 times pi/180 is about 1.7e18, which would fall below
    // 1e19 and pass for a real latitude.
    const double phi0 = p[0] < 1e19 ? p[0] * M_PI / 180 : p[0];
    const double lambda0 = p[1] < 1e19 ? p[1] * M_PI / 180 : p[1];
    // The file lists m0 before X0 and Y0 while the constructor wants X0 and Y0 first, hence p[3],
    // p[4] ahead of p[2].
    auto system = std::make_unique<Ttransf_uklad_l>(grs80, p[3], p[4], phi0, lambda0, p[2], static_cast<int>(*type));
    system->FromLocalMapping = std::move(from);
    system->ToLocalMapping = std::move(to);
    system->Name = kavro::text::decodeLegacyText(lines[0]);

    // A height block that is short or does not parse is dropped, and the system is still returned,
    // with Degree left at 0 and so no height correction.
    if (lines.size() >= next + 4) {
        const auto s = parseReal(lines[next]);
        const auto cx = parseReal(lines[next + 1]);
        const auto cy = parseReal(lines[next + 2]);
        const auto d = parseInteger(lines[next + 3]);
        // The upper bound keeps the coefficient count at 999·1000/2 = 499500 or less, so the
        // product cannot overflow.
        if (s && cx && cy && d && *d > 0 && *d < 1000) {
            const std::size_t count = static_cast<std::size_t>(*d * (*d + 1) / 2);
            if (lines.size() >= next + 4 + count) {
                std::vector<double> h(count);
                bool ok = true;
                for (std::size_t k = 0; k < count && ok; ++k) {
                    const auto v = parseReal(lines[next + 4 + k]);
                    if (v) h[k] = *v;
                    else ok = false;
                }
                // Values reach HeightParameters only after the last one has parsed, so a half-read
                // polynomial is not used.
                if (ok) {
                    system->HeightParameters.Degree = static_cast<int>(*d);
                    system->HeightParameters.HeightCoefficients = std::move(h);
                    system->HeightParameters.HeightScale = *s;
                    system->HeightParameters.HeightCentreX = *cx;
                    system->HeightParameters.HeightCentreY = *cy;
                }
            }
        }
    }
    return system;
}

std::unique_ptr<Ttransf_uklad_l> LoadLocalSystem(const std::string& fileName) {
    try {
        const std::optional<std::string> bytes = kavro::fs::readFile(fileName);
        if (!bytes) return nullptr;
        return ParseLocalSystem(*bytes);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void FreeLocalSystemList() { LocalSystemList.clear(); }

void LoadLocalSystemListFrom(const std::string& folder) {
    // Clearing comes before the folder check, so a folder that does not exist leaves an empty
    // list, not the previous one.
    FreeLocalSystemList();
    if (!kavro::fs::isDirectory(folder)) return;
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The length test keeps the subtraction from wrapping on short names and leaves out a file
        // called just ".trf".
        if (name.size() > 4 && kavro::text::equalsNoCase(name.substr(name.size() - 4), ".trf") &&
            !entry.is_directory(ec))
            files.push_back(name);
    }
    // The order is by character code, so upper-case names come before lower-case ones.
    std::sort(files.begin(), files.end());
    for (const std::string& name : files) {
        std::unique_ptr<Ttransf_uklad_l> system = LoadLocalSystem(folder + "/" + name);
        if (!system) continue;
        std::string label = system->Name;
        LocalSystemList.push_back({std::move(label), std::move(system)});
    }
}

void LoadLocalSystemList() { LoadLocalSystemListFrom(ProgramBinFile("trf")); }
