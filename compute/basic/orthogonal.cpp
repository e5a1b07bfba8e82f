/*
 * Computes an orthogonal survey either way: measures to coordinates when forward is set,
 * coordinates to measures otherwise. c3 and c4 hold the input and c5 and c6 the result in both
 * cases, so one loop serves both directions and SwitchDirection swaps the pairs. ComputedRowCount
 * sets the range for the computation and the sketch and the place where pasted points begin. The
 * geometry is left to OrthogonalOffsets, and inserting or deleting a row keeps the number of rows.
 */
#include "compute/basic/orthogonal.h"

#include <algorithm>
#include <utility>

#include "platform/text/codepage.h"

namespace kavro::ortho {

namespace g = kavro::geometry;

bool OrthoRow::empty() const {
    return number.empty() && code.empty() && !present(c3) && !present(c4) && !present(c5) && !present(c6) &&
           !present(H) && !present(dh) && !present(hTarget);
}

// Counting ends at the first gap: with c3 present in rows 0 to 4 and in row 6 the result is 5, and
// row 6 is not computed.
int ComputedRowCount(const OrthoTask& task) {
    int n = 0;
    const int rows = std::min<int>(kRows, static_cast<int>(task.rows.size()));
    while (n < rows && present(task.rows[n].c3)) ++n;
    return n;
}

namespace {

PointRecord referencePoint(const OrthoReference& r) {
    PointRecord p;
    p.number = r.number;
    p.code = r.code;
    p.X = r.X;
    p.Y = r.Y;
    // The height of a reference row is left out on purpose of this record, so a reference point
    // goes to the store without one.
    p.H = NoValue;
    return p;
}

OrthoLengths lengthsOf(const g::OrthogonalResult& r) {
    return {r.ReducedMeasured, r.Computed, r.Difference, r.Allowed};
}

}  // namespace

OrthoLengths LineLengths(const OrthoTask& task, const g::GeometryOptions& o) {
    const PointRecord a = referencePoint(task.start), b = referencePoint(task.end);
    PointRecord out;
    g::OrthogonalResult r;
    r.Allowed = NoValue;
    // Both measures are absent because the call is made for the lengths; the point in out is
    // dropped.
    g::OrthogonalOffsets(o, a, b, task.forward, task.end.length, NoValue, NoValue, task.start.length, out, r);
    return lengthsOf(r);
}

OrthoLengths ComputeOrtho(OrthoTask& task, const g::GeometryOptions& o, const StorePointFn& store) {
    PointRecord a = referencePoint(task.start), b = referencePoint(task.end);
    // The reference points go to the store before the rows. A number given back is put into the
    // task and into the local copy that the row computations use.
    if (store) {
        if (auto n = store(a)) task.start.number = a.number = *n;
        if (auto n = store(b)) task.end.number = b.number = *n;
    }
    OrthoLengths lengths = LineLengths(task, o);
    const int count = ComputedRowCount(task);
    for (int i = 0; i < count; ++i) {
        OrthoRow& row = task.rows[i];
        PointRecord out;
        g::OrthogonalResult r;
        // The allowed value goes into the call and is read back with the lengths, so a call that
        // does not set it keeps the one from before.
        r.Allowed = lengths.allowed;
        g::OrthogonalOffsets(o, a, b, task.forward, task.end.length, row.c3, row.c4, task.start.length, out, r);
        lengths = lengthsOf(r);
        PointRecord p;
        p.number = row.number;
        p.code = row.code;
        p.H = row.H;
        // The point to store is the computed one in the forward direction and the entered one
        // otherwise.
        if (task.forward) {
            p.X = out.X;
            p.Y = out.Y;
        } else {
            p.X = row.c3;
            p.Y = row.c4;
        }
        if (store)
            if (auto n = store(p)) row.number = *n;
        row.c5 = out.X;
        row.c6 = out.Y;
    }
    return lengths;
}

void SwitchDirection(OrthoTask& task, bool forward) {
    task.forward = forward;
    for (OrthoRow& r : task.rows) {
        std::swap(r.c3, r.c5);
        std::swap(r.c4, r.c6);
    }
}

// An absent start or target height counts as 0, but an absent dh clears H. With dh 2.5, a target
// height of 1.5 and no start height, H is 1.0.
void ApplyHeightDifference(const OrthoTask& task, OrthoRow& row) {
    auto term = [](double v) { return v >= 1e15 ? 0.0 : v; };
    if (row.dh >= 1e15) {
        row.H = NoValue;
        return;
    }
    row.H = term(task.start.H) + row.dh - term(row.hTarget);
}

void InsertRow(OrthoTask& task, int row) {
    if (row < 0 || row >= static_cast<int>(task.rows.size())) return;
    // Dropping the last row first keeps the count, and its contents are lost. For the last index,
    // begin() + row is then end(), which insert accepts.
    task.rows.pop_back();
    task.rows.insert(task.rows.begin() + row, OrthoRow{});
}

void DeleteRow(OrthoTask& task, int row) {
    if (row < 0 || row >= static_cast<int>(task.rows.size())) return;
    task.rows.erase(task.rows.begin() + row);
    task.rows.emplace_back();
}

// With 548 of the 550 rows in use, five points fill two rows and the result is 2. Columns not set
// here keep their values in a filled row.
int PastePoints(OrthoTask& task, const std::vector<PointRecord>& points) {
    int next = ComputedRowCount(task);
    int filled = 0;
    for (const PointRecord& p : points) {
        if (next >= kRows) break;
        OrthoRow& r = task.rows[next++];
        r.number = text::leftChars(p.number, kNumberLength);
        r.code = text::leftChars(p.code, kCodeLength);
        r.c3 = p.X;
        r.c4 = p.Y;
        ++filled;
    }
    return filled;
}

PointRecord FootOnLine(const OrthoTask& task, const g::GeometryOptions& o, double running, double offset) {
    PointRecord out;
    g::OrthogonalResult r;
    // Computed as forward whatever the direction of the task, because running and offset are
    // measures here.
    g::OrthogonalOffsets(o, referencePoint(task.start), referencePoint(task.end), true, task.end.length, running,
                         offset, task.start.length, out, r);
    return out;
}

sketch::SketchData OrthoSketch(const OrthoTask& task, const g::GeometryOptions& o) {
    sketch::SketchData s;
    const bool startXY = present(task.start.X) && present(task.start.Y);
    const bool endXY = present(task.end.X) && present(task.end.Y);
    if (startXY) s.points.push_back({task.start.number, task.start.X, task.start.Y, "2"});
    if (endXY) {
        s.points.push_back({task.end.number, task.end.X, task.end.Y, "2"});
        s.lines.push_back({task.start.X, task.start.Y, task.end.X, task.end.Y, 1});
    }
    const int count = ComputedRowCount(task);
    for (int i = 0; i < count; ++i) {
        const OrthoRow& r = task.rows[i];
        if (!present(r.c3) || !present(r.c4)) continue;
        const double X = task.forward ? r.c5 : r.c3, Y = task.forward ? r.c6 : r.c4;
        const double running = task.forward ? r.c3 : r.c5;
        if (!present(X) || !present(Y) || !present(running)) continue;
        s.points.push_back({r.number, X, Y, "1"});
        // The rows do not keep the foot, so it is computed again from the running measure.
        const PointRecord foot = FootOnLine(task, o, running);
        s.lines.push_back({foot.X, foot.Y, X, Y, 2});
    }
    return s;
}

}  // namespace kavro::ortho
