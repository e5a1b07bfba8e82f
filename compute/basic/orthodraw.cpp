/*
 * Plans the field sketch of a computed survey as plain lines and texts, then writes the plan to
 * the map tables. PlanOrthoDrawing first sets the azimuth of the measuring line, then passes that
 * line and the drawable rows to Planner::element, which adds to the OrthoDrawing; OrtoTextAnchor
 * gives the text positions. Paper sizes are multiplied by the scale denominator to give ground
 * units, so 0.001 at 1:500 is 0.5. The database is not touched until StoreOrthoDrawing gets the
 * finished plan.
 */
#include "compute/basic/orthodraw.h"

#include <cmath>
#include <vector>

#include "core/edits/computationdrawing.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::ortho {

namespace g = kavro::geometry;

namespace {

constexpr double kPi = 3.14159265358979323846;

PointRecord pointAt(const std::string& number, double X, double Y) {
    PointRecord p;
    p.number = number;
    p.X = X;
    p.Y = Y;
    return p;
}

double planeDistance(const PointRecord& a, const PointRecord& b) {
    return g::Distance(true, a.X, a.Y, b.X, b.Y, NoValue, NoValue);
}

// A is the azimuth of the measuring line in grads, 400 to the full circle. It and towardsLargerY
// must be set before element() runs, since the angles and sides of the texts depend on them.
struct Planner {
    const OrthoTask& task;
    const OrthoDrawOptions& o;
    OrthoDrawing& out;
    double A = 0;
    bool towardsLargerY = false;

    void text(const std::string& s, const PointRecord& p1, const PointRecord& p2, double along, double across,
              bool offsetText, std::int32_t angle) {
        OrthoMapText t;
        t.text = s;
        OrtoTextAnchor(p1, p2, along, across, offsetText, A, t.X, t.Y);
        // Coincident points give no anchor, and their text is left out of the plan.
        if (!present(t.X) || !present(t.Y)) return;
        t.angle = angle;
        t.centre = offsetText;
        out.texts.push_back(std::move(t));
    }

    // The slope against the Y axis gives the angle. For a measuring line at 50 grads it is 450,
    // and the turn by -900 makes -450. An offset line square to it has the slope -450 already, so
    // both kinds of text run the same way.
    std::int32_t angleOf(const PointRecord& p1, const PointRecord& p2, bool measuringLine) const {
        double angle;
        // Equal Y would mean a division by zero, so the direction of the measuring line decides
        // instead.
        if (p1.Y == p2.Y) angle = towardsLargerY ? 2700 : 900;
        else angle = std::round(std::atan((p2.X - p1.X) / (p2.Y - p1.Y)) * 1800 / kPi);
        if (!measuringLine && A > 100 && A < 300) angle += 1800;
        if (measuringLine) angle += A > 200 ? 900 : -900;
        // At exactly 0 and 300 grads fixed angles replace the result of the turns above, for both
        // kinds of line.
        if (A == 0) angle = 0;
        if (A == 300) angle = 900;
        return static_cast<std::int32_t>(angle);
    }

    // DrawOrtoElementOnMap. offsetInUse: the zero-offset marker for a point
    // on the line.
    void element(const PointRecord& p1, const PointRecord& p2, bool measuringLine, double offset, double offsetInUse) {
        // An exact comparison works because the caller passes the constant on unchanged.
        const bool onLine = offsetInUse == kZeroOffsetMarker;
        if (p1.X == p2.X && p1.Y == p2.Y && std::fabs(offsetInUse - kZeroOffsetMarker) > 1e-10) return;
        if (!onLine) out.lines.push_back({p1, p2, measuringLine ? 39 : 38});
        const double s = o.scale;
        const int dec = o.xyDecimals;
        const std::int32_t angle = angleOf(p1, p2, measuringLine);
        if (measuringLine) {
            const double d = planeDistance(p1, p2);
            text(FloatToText(dec, 0), p1, p2, 0.001 * s, 0.0007 * s, false, angle);
            text(FloatToText(dec, d), p1, p2, d + 0.0007 * s, 0.0007 * s, false, angle);
            return;
        }
        const g::GeometryOptions& go = o.geometry;
        // offset is the true value here and not the marker, so a point on the line gets a running
        // measure but no offset text.
        if (offset != 0) {
            const double L = g::ReduceDistanceToTerrain(go, go.Zone1965, p1.X, p1.Y, go.HeightAboveSeaLevel,
                                                        planeDistance(p1, p2));
            const PointRecord middle = pointAt("", (p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2);
            text(FloatToText(dec, L), middle, p2, 0, 0.0013 * s, true, angle);
        }
        const PointRecord start = pointAt("", task.start.X, task.start.Y);
        const PointRecord end = pointAt("", task.end.X, task.end.Y);
        const double running = g::ReduceDistanceToTerrain(go, go.Zone1965, start.X, start.Y, go.HeightAboveSeaLevel,
                                                          planeDistance(start, p1));
        const std::string r = FloatToText(dec, running);
        // For an offset of 0 or more the text goes left of the line, moved out by about its own
        // width: five characters at 1:500 give -5 * 0.00095 * 500 = -2.375. For a negative offset
        // it starts 0.25 to the right.
        const double across = offset >= 0 ? -static_cast<double>(r.size()) * 0.00095 * s : 0.0005 * s;
        text(r, start, end, running + 0.001 * s, across, false, angle);
    }
};

}  // namespace

void OrtoTextAnchor(const PointRecord& p1, const PointRecord& p2, double u, double v, bool offsetText, double A,
                    double& X, double& Y) {
    const double d = planeDistance(p1, p2);
    if (d == 0) {
        X = Y = NoValue;
        return;
    }
    const double cs = (p2.X - p1.X) / d, sn = (p2.Y - p1.Y) / d;
    X = p1.X + u * cs - v * sn;
    Y = p1.Y + u * sn + v * cs;
    if (!offsetText) return;
    // q is the mirror point across the line p1 -> p2. With p1 (0, 0), p2 (0, 10), u 0, v 0.65 and
    // A 0, X is -0.65 and qX is 0.65, so the mirror is taken. At 100 and 300 grads an offset line
    // runs along X and both points have the same X, which is why Y is compared there.
    const double qX = p1.X + u * cs + v * sn, qY = p1.Y + u * sn - v * cs;
    bool mirror;
    if ((A >= 0 && A < 100) || A > 300) mirror = qX > X;
    else if (A == 100) mirror = qY > Y;
    else if (A == 300) mirror = qY < Y;
    else mirror = qX < X;
    if (mirror) {
        X = qX;
        Y = qY;
    }
}

OrthoDrawing PlanOrthoDrawing(const OrthoTask& task, const OrthoDrawOptions& o) {
    OrthoDrawing out;
    Planner p{task, o, out};
    const bool startXY = present(task.start.X) && present(task.start.Y);
    if (!startXY) return out;
    if (present(task.end.X) && present(task.end.Y)) {
        p.A = g::AzimuthGrads(task.start.X, task.start.Y, task.end.X, task.end.Y);
        p.towardsLargerY = task.start.Y < task.end.Y;
        p.element(pointAt(task.start.number, task.start.X, task.start.Y),
                  pointAt(task.end.number, task.end.X, task.end.Y), true, 0, 0);
    } else {
        return out;
    }
    const int count = ComputedRowCount(task);
    for (int i = 0; i < count; ++i) {
        const OrthoRow& r = task.rows[i];
        if (!present(r.c3) || !present(r.c4)) continue;
        // In the forward direction the coordinates are results in columns 5 and 6. Otherwise they
        // were entered in columns 3 and 4, and the measures are the results.
        const double X = task.forward ? r.c5 : r.c3, Y = task.forward ? r.c6 : r.c4;
        const double running = task.forward ? r.c3 : r.c5, offset = task.forward ? r.c4 : r.c6;
        if (!present(X) || !present(Y) || !present(running) || !present(offset)) continue;
        const double inUse = offset == 0 ? kZeroOffsetMarker : 0;
        PointRecord foot = FootOnLine(task, o.geometry, running, inUse);
        foot.number.clear();
        // The true offset decides the texts, while the marker tells element() to draw no line.
        p.element(foot, pointAt(r.number, X, Y), false, offset, offset == 0 ? kZeroOffsetMarker : offset);
    }
    return out;
}

StoredDrawing StoreOrthoDrawing(Ttabele& table, const OrthoDrawing& d, const std::string& face) {
    std::vector<kavro::edits::ComputationLine> lines;
    std::vector<kavro::edits::ComputationText> texts;
    for (const OrthoMapLine& l : d.lines)
        lines.push_back({{l.p1.number, l.p1.X, l.p1.Y}, {l.p2.number, l.p2.X, l.p2.Y}, l.lineType});
    for (const OrthoMapText& t : d.texts) texts.push_back({t.text, t.X, t.Y, t.angle, 'l', t.centre});
    const kavro::edits::StoredComputationDrawing written =
        kavro::edits::StoreComputationDrawing(table, lines, texts, face);
    // Reached when the store has succeeded; an exception from it leaves the index as the store
    // left it.
    table.Points.setIndex("moj");
    return {written.Objects, written.Texts};
}

}  // namespace kavro::ortho
