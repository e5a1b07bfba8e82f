/*
 * Turns a pointer position into the point one snap mode offers. FindElementsAt collects the
 * elements within the aperture, from the top of the drawing order down, and FindSnapPoint makes
 * them candidates, with a shortened copy of the element under construction replacing or joining
 * them in some cases. The candidates are then tried in order until one yields a point for the
 * mode, and that point is hit-tested again to fill in the vertex and reference data. The segment a
 * hit test found travels through the shared preferences object, so it has to be read straight
 * after the test it belongs to. Geometry is compared in world coordinates, which is why point
 * lists pass through InWorld first.
 */
#include "rastereditor/aids/snapsearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"

namespace kavro::raids {

using rdraw::TSGElement;
using rdraw::TSGPoint;
using rdraw::TSGPointsList;

namespace snapsearch_detail {

// Opened and closed curved elements are separate template instances, so each needs its own cast.
// The result is null for other types and for curves without arcs; otherwise it points into the
// element and must not outlive it.
const rdraw::TSGIntegerList* ArcsOf(const TSGElement& e) {
    if (const auto* l = dynamic_cast<const rdraw::TSGCurvedElement<rdraw::TSGOpenedElement>*>(&e))
        return l->HasArcs() ? l->C.Arcs.get() : nullptr;
    if (const auto* g = dynamic_cast<const rdraw::TSGCurvedElement<rdraw::TSGClosedElement>*>(&e))
        return g->HasArcs() ? g->C.Arcs.get() : nullptr;
    return nullptr;
}

// A list's points through the element's matrix.
TSGPointsList InWorld(const TSGPointsList& pts, const TSGElement& e) {
    TSGPointsList out(pts.Count());
    const rdraw::TSGMatrix m = e.GetTransform();
    for (int i = 0; i < pts.Count(); ++i) out.Add(e.HasTransform() ? rdraw::TransformSGPoint(pts[i], m) : pts[i]);
    return out;
}

TSGPoint Mid(const TSGPoint& a, const TSGPoint& b) { return TSGPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

// The point of the list nearest to f; a later one wins only when strictly nearer.
bool Nearest(const TSGPointsList& k, const TSGPoint& f, TSGPoint& s) {
    // With an empty list the result is false and s keeps its old value, so callers have to check
    // the return before using s.
    double best = std::numeric_limits<double>::infinity();
    bool any = false;
    for (int i = 0; i < k.Count(); ++i) {
        const double d = rdraw::Distance(k[i], f);
        if (!any || d < best) {
            best = d;
            s = k[i];
            any = true;
        }
    }
    return any;
}

// HitSegment is shared state. Presetting it to a negative value keeps a segment index from an
// earlier test from being taken for this one, since the callers accept it from 0 up.
int HitAt(const TSGElement& e, const TSGPoint& p, double& d, bool drawPoints, bool inside, double tol) {
    rdraw::SGPreferences().HitSegment = -3;
    return e.HitTest(p, d, drawPoints, inside, tol);
}

// Key points of a line with arcs: arcs split into divisor + 1 segments,
// straight segments into divisor parts.
void CurvedKeyPoints(const TSGElement& e, const rdraw::TSGIntegerList& arcs, int divisor, TSGPointsList& k) {
    const TSGPointsList pts = InWorld(e.Points, e);
    const int n = pts.Count();
    // next moves through the arc start indices in step with r, which relies on those indices being
    // in ascending order. Entries below r, such as one inside an arc already consumed, are
    // skipped.
    int next = 0;
    for (int r = 0; r < n;) {
        while (next < arcs.Count() && arcs.Items(next) < r) ++next;
        // An arc uses the three points r, r + 1 and r + 2, so its start must leave two more behind
        // it: with n = 5 the last possible start is 2.
        if (next < arcs.Count() && arcs.Items(next) == r && r < n - 2) {
            ++next;
            rdraw::TSGArc arc(pts[r], pts[r + 1], pts[r + 2]);
            TSGPointsList a;
            // Three points on one line define no circle, so the two ends stand in for the arc.
            if (!arc.IsCollinear()) {
                arc.BuildArcPoints(a, divisor + 1);
            } else {
                a.Add(pts[r]);
                a.Add(pts[r + 2]);
            }
            for (int i = 0; i < a.Count(); ++i) k.Add(a[i]);
            // Advances by two, not three, because the arc's last point is also the start of the
            // next piece. It may be added twice, which Nearest tolerates.
            r += 2;
            continue;
        }
        k.Add(pts[r]);
        if (r + 1 < n)
            for (int i = 1; i < divisor; ++i) {
                // With divisor 4 this gives the fractions 0.25, 0.5 and 0.75; the segment's end is
                // added when r reaches it.
                const double f = static_cast<double>(i) / divisor;
                k.Add(TSGPoint{pts[r].X + f * (pts[r + 1].X - pts[r].X), pts[r].Y + f * (pts[r + 1].Y - pts[r].Y)});
            }
        ++r;
    }
}

// One element to try. The pointer is borrowed from the element list or from the local copy in
// FindSnapPoint, so both must outlive the candidates.
struct Candidate {
    int index;               // -1: the element under construction
    const TSGElement* element;
};

}  // namespace snapsearch_detail

double ApertureTolerance(const rdraw::TSGGraphicsTransformer& t, int aperturePixels) {
    // Integer division drops the odd pixel: an aperture of 11 gives 5. At one world unit per pixel
    // the tolerance is then 5 * 1.414, about 7.07, the distance from the centre to a corner of the
    // square.
    const int half = aperturePixels / 2;
    return std::max(t.PixelsToWorldX(half), t.PixelsToWorldY(half)) * std::sqrt(2.0);
}

int FindElementsAt(const rdraw::TSGElementList& elements, const rdraw::TSGGraphicsTransformer& t,
                   const TSGPoint& p, int aperturePixels, bool pickInside, std::vector<int>* list, int& hitCode) {
    const double tol = ApertureTolerance(t, aperturePixels);
    const rdraw::TSGRect view = t.World();
    int first = -1;
    hitCode = rdraw::kHitNothing;
    // Higher indices lie on top, so the walk runs backwards and the first hit is the topmost.
    for (int i = elements.Count() - 1; i >= 0; --i) {
        const TSGElement* e = elements.Get(i);
        if (!e->Visible || !e->IsVisibleIn(view)) continue;
        // Nothing farther than the tolerance from the extent can be hit.
        const rdraw::TSGRect& x = e->Extent;
        if (p.X < x.X1 - tol || p.X > x.X2 + tol || p.Y < x.Y1 - tol || p.Y > x.Y2 + tol) continue;
        double d = 0;
        const int h = e->HitTest(p, d, true, pickInside, tol);
        // Written as a negated comparison so that a distance that is not a number is rejected too.
        if (h < rdraw::kHitInside || !(d <= tol)) continue;
        if (first < 0) {
            first = i;
            hitCode = h;
        }
        // Without a list the topmost hit is enough. With one, indices are appended to whatever it
        // already holds, while hitCode stays that of the first hit.
        if (!list) break;
        list->push_back(i);
    }
    return first;
}

SnapResult FindSnapPoint(const SnapInput& in, int aperturePixels, TSGOsnapSetting mode) {
    using namespace snapsearch_detail;
    SnapResult res;
    const TSGPoint f = in.pointer;
    TSGOsnapSetting m = mode;
    // A divisor below 2 leaves nothing to divide, so key points fall back to end points.
    if (m == osKeyPoint && in.snapDivisor < 2) m = osEndPoint;
    // Parallel is searched like nearest. Later tests that must tell the two apart look at mode,
    // not m.
    if (m == osParallel) m = osNearest;
    const double tol = ApertureTolerance(in.transformer, aperturePixels);

    std::vector<int> hits;
    int r = rdraw::kHitNothing;
    FindElementsAt(in.elements, in.transformer, f, aperturePixels, in.pickInside, &hits, r);
    std::vector<Candidate> cands;
    for (int i : hits) cands.push_back(Candidate{i, in.elements.Get(i)});

    // The element under construction without the point that follows the pointer.
    std::unique_ptr<TSGElement> own;
    const bool hit = !hits.empty();
    // The element under construction stands in when nothing else is hit, but for intersections it
    // joins in when something is, as a crossing needs a partner. More than two points are required
    // so that at least two remain once the last is removed.
    if (in.construction && ((!hit && m != osIntersect) || (hit && m == osIntersect)) &&
        in.construction->Points.Count() > 2 && in.construction->ElementType() != rdraw::kTypeArc) {
        // The work is done on a copy because the point removal must not touch the tool's element.
        // The copy has to live until the end of the function: the candidates point at it and the
        // final hit test uses it again.
        own = rdraw::CloneElement(*in.construction);
        own->Points.Delete(own->Points.Count() - 1);
        own->PointsChanged(&in.transformer);
        double d = 0;
        const int h = HitAt(*own, f, d, true, in.pickInside, tol);
        if (h >= rdraw::kHitInside && d <= tol) {
            r = h;
            if (m == osIntersect) {
                cands.push_back(Candidate{-1, own.get()});
            } else {
                cands.assign(1, Candidate{-1, own.get()});
            }
        }
    }

    for (std::size_t ci = 0; ci < cands.size(); ++ci) {
        const Candidate& c = cands[ci];
        const TSGElement& e = *c.element;
        const int cp = e.Points.Count();
        const rdraw::TSGIntegerList* arcs = ArcsOf(e);
        double d = 0;
        // Tested anew for each candidate, since the hit code and segment must belong to this
        // element. HitSegment is read before another test can overwrite it.
        r = HitAt(e, f, d, true, in.pickInside, tol);
        const int hitSeg = rdraw::SGPreferences().HitSegment;
        const bool onePointMode = m == osEndPoint || m == osMidPoint || m == osCenter || m == osNearest ||
                                  m == osOrigin || m == osKeyPoint;
        // A single point can serve as end, middle, centre, nearest, origin or key point, but the
        // remaining modes need more than one point.
        if (!(cp > 1 || (cp == 1 && onePointMode))) continue;
        const TSGPointsList dp = InWorld(e.GetDrawPoints(), e);
        const TSGPoint p0 = cp > 0 ? InWorld(e.Points, e)[0] : TSGPoint{};
        const std::uint8_t type = e.ElementType();
        const bool round = type == rdraw::kTypeArc || type == rdraw::kTypeEllipse;
        bool ok = true;
        TSGPoint s;
        switch (m) {
            case osCenter:
                s = cp < 2 ? p0 : e.GetCentre();
                break;
            case osIntersect: {
                ok = false;
                if (cands.size() < 2) break;
                double best = std::numeric_limits<double>::infinity();
                // Crosses neighbours in candidate order: with A, B and C, that is A with B, then B
                // with C. The crossing nearest to the pointer wins across all these pairs.
                for (std::size_t k = 0; k + 1 < cands.size(); ++k) {
                    const TSGPointsList a = InWorld(cands[k].element->GetDrawPoints(), *cands[k].element);
                    const TSGPointsList b =
                        InWorld(cands[k + 1].element->GetDrawPoints(), *cands[k + 1].element);
                    TSGPointsList x;
                    a.Intersections(b, x, true, true);
                    for (int q = 0; q < x.Count(); ++q) {
                        const double dq = rdraw::Distance(x[q], f);
                        if (dq < best) {
                            best = dq;
                            s = x[q];
                            ok = true;
                        }
                    }
                }
                break;
            }
            case osTangent: {
                ok = false;
                if (!round || rdraw::IsUnsetPoint(in.downPoint)) break;
                TSGPointsList pts;
                if (type == rdraw::kTypeArc) {
                    const auto& arc = static_cast<const rdraw::TSGArc&>(e);
                    const TSGPoint ctr = arc.GetCentre();
                    if (arc.Radius == 0) break;
                    // The arc's full circle is expressed as an ellipse between two corners: centre
                    // (10, 10) with radius 5 gives (5, 5) and (15, 15). The contact point may
                    // therefore lie on the part of the circle the arc does not cover.
                    rdraw::TSGEllipse tmp(TSGPoint{ctr.X - arc.Radius, ctr.Y - arc.Radius},
                                          TSGPoint{ctr.X + arc.Radius, ctr.Y + arc.Radius});
                    tmp.BuildEllipsePoints(pts, 200);
                } else {
                    const auto& el = static_cast<const rdraw::TSGEllipse&>(e);
                    if (cp < 2 || e.Points[1].X == e.Points[0].X) break;
                    el.BuildEllipsePoints(pts, 200);
                    pts = InWorld(pts, e);
                }
                const TSGPoint dn = in.downPoint;
                // Finds the chord whose perpendicular foot lies closest to the press point,
                // meaning the chord that aims best at it, as a tangent would. On equal distances
                // the later chord wins; skip excludes one index, and -1 excludes none.
                auto best = [&](int skip) {
                    int l = -1;
                    double bd = 0;
                    for (int i = 0; i + 1 < pts.Count(); ++i) {
                        if (i == skip) continue;
                        const double dd = rdraw::Distance(rdraw::PerpendicularFoot(dn, pts[i], pts[i + 1]), dn);
                        if (l < 0 || dd <= bd) {
                            l = i;
                            bd = dd;
                        }
                    }
                    return l;
                };
                int l = best(-1);
                if (l < 0) break;
                // The second-best chord replaces the best when its start is at least as near to
                // the pointer, so the pointer's position decides between the two.
                const int j = best(l);
                if (j >= 0 && rdraw::Distance(pts[j], f) <= rdraw::Distance(pts[l], f)) l = j;
                s = Mid(pts[l], pts[l + 1]);
                ok = true;
                break;
            }
            case osOrigin:
                s = p0;
                ok = cp > 0;
                break;
            case osKeyPoint: {
                if (cp == 1) {
                    s = p0;
                    break;
                }
                TSGPointsList k;
                if (type == rdraw::kTypeArc) {
                    static_cast<const rdraw::TSGArc&>(e).BuildArcPoints(k, in.snapDivisor + 1);
                    k = InWorld(k, e);
                } else if (type == rdraw::kTypeEllipse) {
                    static_cast<const rdraw::TSGEllipse&>(e).BuildEllipsePoints(k, 4 * in.snapDivisor);
                    k = InWorld(k, e);
                } else if (arcs) {
                    // CurvedKeyPoints already delivers world coordinates, so unlike the two
                    // branches above this one must not transform the list again.
                    CurvedKeyPoints(e, *arcs, in.snapDivisor, k);
                }
                if (round || arcs) {
                    ok = Nearest(k, f, s);
                    break;
                }
                ok = false;
                if (r >= rdraw::kHitOutline && hitSeg >= 0 && dp.Count() >= 2) {
                    // A code from 0 up names the control point that was hit, and the segment
                    // starting there is used; otherwise the hit segment is.
                    const int a = r >= 0 ? r : hitSeg;
                    if (a >= dp.Count()) break;
                    // The segment after the last draw point closes the shape: with four points, a
                    // = 3 pairs with b = 0.
                    const int b = a + 1 == dp.Count() ? 0 : a + 1;
                    const double len = rdraw::Distance(dp[a], dp[b]);
                    k.Add(dp[a]);
                    // For a length of 100 and divisor 4, t takes 0.25, 0.5 and 0.75, and the end
                    // is then added exactly instead of being computed. A zero length uses t = 0 to
                    // avoid dividing by zero.
                    for (int i = 1; i <= in.snapDivisor; ++i) {
                        if (i == in.snapDivisor) {
                            k.Add(dp[b]);
                            break;
                        }
                        const double t = len == 0 ? 0 : i * (len / in.snapDivisor) / len;
                        k.Add(TSGPoint{dp[a].X + t * (dp[b].X - dp[a].X), dp[a].Y + t * (dp[b].Y - dp[a].Y)});
                    }
                    ok = Nearest(k, f, s);
                }
                break;
            }
            case osBisector: {
                if (cp > 1) {
                    int i0 = 0, i1 = 0;
                    // Measures half the length along the draw points, so on pieces of 30 and 70
                    // the result lies 20 into the second one.
                    ok = dp.PointAtDistance(s, i0, e.GetLength() / 2, i1);
                } else {
                    s = p0;
                }
                break;
            }
            default: {  // end point, midpoint, perpendicular, nearest (and parallel)
                if (r >= rdraw::kHitOutline && cp == 1 && hitSeg == 0) {
                    s = p0;
                    ok = m != osPerpend;
                } else if (r >= rdraw::kHitOutline && hitSeg >= 0 && dp.Count() >= 2) {
                    const int ka = r >= 0 ? r : hitSeg;
                    if (ka >= dp.Count()) {
                        ok = false;
                        break;
                    }
                    const int kb = ka + 1 == dp.Count() ? 0 : ka + 1;
                    const TSGPoint a = dp[ka], b = dp[kb];
                    if (m == osEndPoint) {
                        // The comparison is strict, so a pointer equally far from both ends gets
                        // b.
                        s = rdraw::Distance(a, f) < rdraw::Distance(b, f) ? a : b;
                    } else if (m == osMidPoint) {
                        s = round ? e.GetCentre() : Mid(a, b);
                    } else if (m == osPerpend) {
                        // The perpendicular is dropped from the tool's press point once there is
                        // one, and from the pointer before that. The segment is handed back as the
                        // reference.
                        s = rdraw::PerpendicularFoot(rdraw::IsUnsetPoint(in.downPoint) ? f : in.downPoint, a, b);
                        res.refStart = a;
                        res.refEnd = b;
                    } else {
                        s = rdraw::PerpendicularFoot(f, a, b);
                        // Checks mode because m already reads nearest here; a plain nearest snap
                        // reports no reference segment.
                        if (mode == osParallel) {
                            res.refStart = a;
                            res.refEnd = b;
                        }
                    }
                } else if ((r == rdraw::kHitOutline || r == rdraw::kHitInside) && cp == 1) {
                    s = p0;
                    ok = m != osPerpend && mode != osParallel;
                } else {
                    ok = false;
                }
                break;
            }
        }
        if (m == osIntersect) {
            if (ok) {
                res.snapped = true;
                res.point = s;
                res.element = c.index;
            }
            break;  // every candidate gives the same crossings
        }
        // A candidate that offers no point for this mode gives way to the next one below it.
        if (!ok) continue;
        res.snapped = true;
        res.point = s;
        res.element = c.index;
        break;
    }
    // Returning a fresh result keeps any reference data written along the way from reaching the
    // caller.
    if (!res.snapped) return SnapResult{};
    const TSGElement* e = res.element >= 0 ? in.elements.Get(res.element) : own.get();
    if (e) {
        double d = 0;
        // Tests the snapped point rather than the pointer, with inside hits switched off, so a
        // centre away from the outline need not count as being on the element.
        const int v = HitAt(*e, res.point, d, false, false, tol);
        res.onElement = v != rdraw::kHitNothing;
        res.vertex = v >= 0 ? v : -1;
        // When the snap lands on a control point, this replaces the reference start stored by the
        // perpendicular and parallel modes, while refEnd keeps its value.
        if (v >= 0) res.refStart = InWorld(e->Points, *e)[v];
    }
    return res;
}

}  // namespace kavro::raids
