/*
 * Moves points between the Krasowski and GRS-80 ellipsoids. Geocentric points go straight through
 * a linear form; geodetic ones are turned into geocentric coordinates on the source ellipsoid,
 * shifted, and turned back on the target one. One direction uses constants and the other an
 * inverse computed from them, so a change to the constants carries over to both.
 */
#include "compute/coords/datumshift.h"

#include "compute/coords/ellipsoid.h"

namespace kavro::coords {
namespace {

constexpr detail::EllipsoidShape Krasowski{6378245.0, 6356863.018773047, 0.006693421622965943,
                                           0.9966476701307408};
constexpr detail::EllipsoidShape Grs80{6378137.0, 6356752.314140356, 0.006694380022900788,
                                       0.9966471893188177};

// m holds the matrix minus the identity, so a point v becomes v + m·v + t. The small terms keep
// their digits this way instead of being absorbed next to 1.
struct LinearForm {
    long double m[3][3];
    long double t[3];
};

constexpr LinearForm Grs80ToKrasowskiForm{
    {{8.407644e-7L, 4.08960694e-6L, 2.5613907e-7L},
     {-4.0896065e-6L, 8.4076292e-7L, -1.73888787e-6L},
     {-2.5614618e-7L, 1.73888682e-6L, 8.4077125e-7L}},
    {-33.4297L, 146.5746L, 76.2865L}};

// Krasowski to GRS-80: the exact inverse of the form above, so that a point
// shifted there and back returns to itself.
LinearForm inverseForm(const LinearForm& f) {
    // The identity is put back first, since it is the full matrix that has to be inverted.
    long double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = (i == j ? 1.0L : 0.0L) + f.m[i][j];
    const long double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                            a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                            a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    long double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cyclic indices give the cofactors their signs without a separate factor, and rows
            // taken from j with columns from i supply the transpose. For i = 0, j = 1 the result
            // is (a21·a02 - a22·a01) / det.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = (a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0]) / det;
        }
    LinearForm out{};
    for (int i = 0; i < 3; ++i) {
        out.t[i] = 0;
        for (int j = 0; j < 3; ++j) {
            out.m[i][j] = inv[i][j] - (i == j ? 1.0L : 0.0L);
            // Solving y = A·v + t for v gives inv·y - inv·t, so the new translation is the negated
            // product.
            out.t[i] -= inv[i][j] * f.t[j];
        }
    }
    return out;
}

const LinearForm& krasowskiToGrs80Form() {
    // Computed on the first call and shared from then on; the language makes this initialisation
    // happen once even with several threads.
    static const LinearForm form = inverseForm(Grs80ToKrasowskiForm);
    return form;
}

TGeocentric apply(const LinearForm& f, const TGeocentric& in) {
    const long double v[3] = {in.X, in.Y, in.Z};
    long double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] + (f.m[i][0] * v[0] + f.m[i][1] * v[1] + f.m[i][2] * v[2] + f.t[i]);
    return {static_cast<double>(out[0]), static_cast<double>(out[1]), static_cast<double>(out[2])};
}

TGeocentric toGeocentric(const detail::EllipsoidShape& e, const TGeodetic& g) {
    TGeocentric c;
    detail::GeodeticToGeocentric(e, g.Phi, g.Lambda, g.H, c.X, c.Y, c.Z);
    return c;
}

TGeodetic toGeodetic(const detail::EllipsoidShape& e, const TGeocentric& c) {
    TGeodetic g;
    detail::GeocentricToGeodetic(e, c.X, c.Y, c.Z, g.Phi, g.Lambda, g.H);
    return g;
}

TGeodetic shiftGeodetic(const detail::EllipsoidShape& from, const detail::EllipsoidShape& to,
                        const LinearForm& form, const TGeodetic& in) {
    // An absent height places the point on the source ellipsoid, but the way back computes a
    // height regardless. That number only reflects the gap between the two surfaces, so it is
    // replaced by NoValue.
    TGeodetic out = toGeodetic(to, apply(form, toGeocentric(from, in)));
    if (!present(in.H)) out.H = NoValue;
    return out;
}

}  // namespace

TGeocentric KrasowskiToGrs80Geocentric(const TGeocentric& in) { return apply(krasowskiToGrs80Form(), in); }
TGeocentric Grs80ToKrasowskiGeocentric(const TGeocentric& in) { return apply(Grs80ToKrasowskiForm, in); }

TGeodetic KrasowskiToGrs80Geodetic(const TGeodetic& in) {
    return shiftGeodetic(Krasowski, Grs80, krasowskiToGrs80Form(), in);
}
TGeodetic Grs80ToKrasowskiGeodetic(const TGeodetic& in) {
    return shiftGeodetic(Grs80, Krasowski, Grs80ToKrasowskiForm, in);
}

TGeocentric Grs80GeodeticToGeocentric(const TGeodetic& in) { return toGeocentric(Grs80, in); }
TGeodetic Grs80GeocentricToGeodetic(const TGeocentric& in) { return toGeodetic(Grs80, in); }
TGeocentric KrasowskiGeodeticToGeocentric(const TGeodetic& in) { return toGeocentric(Krasowski, in); }
TGeodetic KrasowskiGeocentricToGeodetic(const TGeocentric& in) { return toGeodetic(Krasowski, in); }

}  // namespace kavro::coords
