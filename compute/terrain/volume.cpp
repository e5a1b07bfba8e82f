/*
 * Computes the volumes above and below a reference plane together with the plan and surface areas
 * of a model. GridVolume books a whole cell on one side of the plane by the sign of its mean
 * height difference, while TinVolume lets SplitPrism divide a triangle that the plane cuts. Both
 * report V1 and V2 as positive amounts and take the plane's height from Plane::HeightAt.
 */
#include "compute/terrain/volume.h"

#include <cmath>

namespace kavro::terrain {

Plane HorizontalPlane(double level) {
    Plane p;
    p.Horizontal = true;
    p.Level = level;
    return p;
}

std::optional<Plane> PlaneThrough(const PointRecord& p1, const PointRecord& p2, const PointRecord& p3) {
    for (const PointRecord* p : {&p1, &p2, &p3})
        if (!(p->X < 1e19) || !(p->Y < 1e19) || !(p->H < 1e19)) return std::nullopt;
    Plane p;
    p.Horizontal = false;
    // A, B and C are the cross product of the two edges leaving p1. C is twice the signed plan
    // area, so it is 0 for points in line on the plan, where HeightAt could not divide by it.
    p.A = (p2.Y - p1.Y) * (p3.H - p1.H) - (p2.H - p1.H) * (p3.Y - p1.Y);
    p.B = (p2.H - p1.H) * (p3.X - p1.X) - (p2.X - p1.X) * (p3.H - p1.H);
    p.C = (p2.X - p1.X) * (p3.Y - p1.Y) - (p2.Y - p1.Y) * (p3.X - p1.X);
    p.D = -p1.X * p.A - p1.Y * p.B - p1.H * p.C;
    if (p.C == 0) return std::nullopt;
    return p;
}

PrismParts SplitPrism(double a, double b, double c) {
    const double S = a + b + c;
    PrismParts r;
    const bool pa = a >= 0, pb = b >= 0, pc = c >= 0;
    if (pa && pb && pc) {
        r.Upper = S;
        return r;
    }
    if (!pa && !pb && !pc) {
        r.Lower = S;
        return r;
    }
    double h, g1, g2;
    if (pa != pb && pa != pc) {
        h = a, g1 = b, g2 = c;
    } else if (pb != pa && pb != pc) {
        h = b, g1 = a, g2 = c;
    } else {
        h = c, g1 = a, g2 = b;
    }
    // h is the corner alone on its side of the plane, g1 and g2 the other two; the signs differ,
    // so neither factor is 0. For 3, -1, -1 the part is 27 / (4 * 4) = 1.6875, and as the sum is
    // 1, the remainder below is -0.6875.
    const double part = h * h * h / ((h - g1) * (h - g2));
    if (h >= 0) {
        r.Upper = part;
        r.Lower = S - part;
    } else {
        r.Lower = part;
        r.Upper = S - part;
    }
    return r;
}

VolumeResult GridVolume(const GridModel& m, const Plane& plane, const std::function<bool(int, int)>& progress) {
    VolumeResult r;
    const NmtHeader& h = m.Header;
    const double dx = m.Dx(), dy = m.Dy(), a = dx * dy;
    // Share of a cell that is counted, indexed by how many of its corners are marked Inside.
    static constexpr double factor[5] = {0, 0.3333333, 0.5, 0.6666666, 1};
    for (int i = 1; i <= h.Nx; ++i) {
        const double x = h.Xmin + (i - 1) * dx;
        for (int j = 1; j <= h.Ny; ++j) {
            const double y = h.Ymin + (j - 1) * dy;
            const GridNode& n00 = m.Node(i - 1, j - 1);
            const GridNode& n01 = m.Node(i - 1, j);
            const GridNode& n10 = m.Node(i, j - 1);
            const GridNode& n11 = m.Node(i, j);
            const double z00 = n00.H, z01 = n01.H, z10 = n10.H, z11 = n11.H;
            const double s = 0.25 *
                             (std::sqrt(1 + (z00 - z01) * (z00 - z01) / (dy * dy)) +
                              std::sqrt(1 + (z10 - z11) * (z10 - z11) / (dy * dy))) *
                             (std::sqrt(1 + (z00 - z10) * (z00 - z10) / (dx * dx)) +
                              std::sqrt(1 + (z01 - z11) * (z01 - z11) / (dx * dx)));
            const double r00 = z00 - plane.HeightAt(x, y), r01 = z01 - plane.HeightAt(x, y + dy);
            const double r10 = z10 - plane.HeightAt(x + dx, y), r11 = z11 - plane.HeightAt(x + dx, y + dy);
            int k = 0;
            double sum = 0;
            if (n00.Inside) ++k, sum += r00;
            if (n01.Inside) ++k, sum += r01;
            if (n10.Inside) ++k, sum += r10;
            if (n11.Inside) ++k, sum += r11;
            if (k == 0) continue;
            const double f = factor[k];
            // With dx = dy = 10 and three inside corners 1, 2 and 3 above the plane, the mean 2
            // times 100 times 0.6666666 gives about 133.3.
            const double v = sum / k * a * f;
            r.P2d += a * f;
            r.P3d += s * a * f;
            if (v > 0) r.V1 += v;
            else if (v < 0) r.V2 -= v;
        }
        if (progress && !progress(i, h.Nx)) {
            r.V1 = r.V2 = 0;
            r.Stopped = true;
            return r;
        }
    }
    return r;
}

VolumeResult TinVolume(const TinModel& m, const Plane& plane) {
    VolumeResult r;
    for (const TinTriangle& t : m.Triangles) {
        const TinVertex& p1 = m.Vertices[static_cast<std::size_t>(t.V[0])];
        const TinVertex& p2 = m.Vertices[static_cast<std::size_t>(t.V[1])];
        const TinVertex& p3 = m.Vertices[static_cast<std::size_t>(t.V[2])];
        const PrismParts parts = SplitPrism(p1.H - plane.HeightAt(p1.X, p1.Y), p2.H - plane.HeightAt(p2.X, p2.Y),
                                            p3.H - plane.HeightAt(p3.X, p3.Y));
        // w is a third of the triangle's plan area, because SplitPrism returns a sum of three
        // heights, not a mean. Legs of 6 and 4 give w = 4; three corners 3 above the plane sum to
        // 9, so V1 grows by 36, which is 12 * 3.
        const double w = std::fabs((p2.X - p1.X) * (p3.Y - p1.Y) - (p2.Y - p1.Y) * (p3.X - p1.X)) / 6;
        r.V1 += w * parts.Upper;
        r.V2 -= w * parts.Lower;  // shown positive, as for grids
        r.P2d += std::fabs(3 * w);
        const double ux = p2.X - p1.X, uy = p2.Y - p1.Y, uh = p2.H - p1.H;
        const double vx = p3.X - p1.X, vy = p3.Y - p1.Y, vh = p3.H - p1.H;
        // Half the length of the edges' cross product is the sloping area.
        const double cx = uy * vh - uh * vy, cy = uh * vx - ux * vh, ch = ux * vy - uy * vx;
        r.P3d += 0.5 * std::sqrt(cx * cx + cy * cy + ch * ch);
    }
    return r;
}

}  // namespace kavro::terrain
