/*
 * Maps a triangle model to a window and turns clicks and keys into view changes or edits of that
 * model. Model X grows up the screen and model Y to the right, so the axes swap in both
 * conversions. Scale feeds the conversions and the pick reach, which therefore stays the same in
 * pixels at every zoom. A click passes through ToModel to a pick and then to the builder, and
 * callbacks report breakline changes. PendingStart carries the line tool from its first click to
 * its second.
 */
#include "compute/terrain/tindrawing.h"

#include <algorithm>
#include <cmath>

namespace kavro::terrain {

namespace {
constexpr double kPickPixels = 4;
}

TinDrawing::TinDrawing(TinBuilder& model) : Model(model) {
    Xmin = Ymin = 1e20;
    Xmax = Ymax = -1e20;
    for (const TinVertex& v : Model.Vertices) {
        Xmin = std::min(Xmin, v.X);
        Xmax = std::max(Xmax, v.X);
        Ymin = std::min(Ymin, v.Y);
        Ymax = std::max(Ymax, v.Y);
    }
    if (Model.Vertices.empty()) Xmin = Xmax = Ymin = Ymax = 0;
    // A single point, a straight row along an axis or an empty model has no extent in some
    // direction; the widening gives Scale a nonzero divisor.
    if (Xmax - Xmin <= 0) Xmax += 1e-4;
    if (Ymax - Ymin <= 0) Ymax += 1e-4;
    ShowAll();
}

void TinDrawing::ShowAll() {
    Xc = (Xmin + Xmax) / 2;
    Yc = (Ymin + Ymax) / 2;
    Zoom = 1.0;
}

double TinDrawing::Scale(const ScreenRect& r) const {
    // The smaller ratio fits both directions. A window 200 wide and 100 high over a 50 by 50 model
    // gives min(2, 4) = 2 pixels per unit at zoom 1.
    return std::min((r.Bottom - r.Top) / (Xmax - Xmin), (r.Right - r.Left) / (Ymax - Ymin)) * Zoom;
}

std::pair<int, int> TinDrawing::ToScreen(const ScreenRect& r, double x, double y) const {
    const double s = Scale(r);
    return {static_cast<int>(std::lround((y - Yc) * s)) + (r.Left + r.Right) / 2,
            static_cast<int>(std::lround((Xc - x) * s)) + (r.Top + r.Bottom) / 2};
}

std::pair<double, double> TinDrawing::ToModel(const ScreenRect& r, int sx, int sy) const {
    const double s = Scale(r);
    // Inverts ToScreen around the same integer window centre, so a round trip differs only by the
    // pixel rounding.
    return {((r.Top + r.Bottom) / 2 - sy) / s + Xc, (sx - (r.Left + r.Right) / 2) / s + Yc};
}

int TinDrawing::PickEdge(const ScreenRect& r, int sx, int sy) const {
    const double s = Scale(r);
    if (!(s > 0)) return -1;
    const auto [x, y] = ToModel(r, sx, sy);
    int best = -1;
    // The reach in model units: at scale 2 it is 4 / 2 = 2. The strict comparison below keeps the
    // lowest index on a tie.
    double bestDistance = kPickPixels / s;
    for (std::size_t k = 0; k < Model.Edges.size(); ++k) {
        // The mask keeps the breakline and outer bits, so 0 and 1 pass while 2 and 3 are skipped.
        // An edge without a flag word counts as plain.
        const std::uint32_t kind = k < Model.Flags.size() ? Model.Flags[k] & 3u : 0u;
        if (kind != 0 && kind != FlagBreakline) continue;
        const TinVertex& a = Model.Vertices[static_cast<std::size_t>(Model.Edges[k].V1)];
        const TinVertex& b = Model.Vertices[static_cast<std::size_t>(Model.Edges[k].V2)];
        const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
        if (!(len2 > 0)) continue;
        const double t = ((x - a.X) * dx + (y - a.Y) * dy) / len2;
        if (!(t > 0 && t < 1)) continue;
        const double d = std::fabs((x - a.X) * dy - (y - a.Y) * dx) / std::sqrt(len2);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

int TinDrawing::PickVertex(const ScreenRect& r, int sx, int sy) const {
    const double s = Scale(r);
    if (!(s > 0)) return -1;
    const auto [x, y] = ToModel(r, sx, sy);
    int best = -1;
    double bestDistance = kPickPixels / s;
    for (std::size_t i = 0; i < Model.Vertices.size(); ++i) {
        const double d = std::hypot(Model.Vertices[i].X - x, Model.Vertices[i].Y - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::string TinDrawing::number(int v) const {
    return v >= 0 && v < static_cast<int>(Model.Numbers.size()) ? Model.Numbers[static_cast<std::size_t>(v)] : std::string();
}

bool TinDrawing::Click(const ScreenRect& r, int sx, int sy) {
    switch (Current) {
        case Tool::ZoomIn:
        case Tool::ZoomOut: {
            // Must come before Zoom changes, because ToModel depends on it. The limits are tested
            // before the step, so Zoom can pass them once: from 1.0, six steps out end near 0.088.
            const auto [x, y] = ToModel(r, sx, sy);
            if (Current == Tool::ZoomIn && Zoom < 10000) Zoom *= 1.5;
            if (Current == Tool::ZoomOut && Zoom > 0.1) Zoom /= 1.5;
            Xc = x;
            Yc = y;
            return true;
        }
        case Tool::Select: {
            const int e = PickEdge(r, sx, sy);
            if (e < 0) return false;
            // The flag and end numbers are taken before LegaliseEdge, so the callback names the
            // edge as it was picked, whatever the call does to it.
            const bool breakline = Model.Flags[static_cast<std::size_t>(e)] & FlagBreakline;
            const std::string a = number(Model.Edges[static_cast<std::size_t>(e)].V1);
            const std::string b = number(Model.Edges[static_cast<std::size_t>(e)].V2);
            const bool changed = Model.LegaliseEdge(e, true);
            if (changed && breakline && BreaklineReleased) BreaklineReleased(a, b);
            return changed;
        }
        case Tool::Line: {
            const int v = PickVertex(r, sx, sy);
            if (v < 0) return false;
            if (PendingStart < 0) {
                PendingStart = v;
                FarX = Model.Vertices[static_cast<std::size_t>(v)].X;
                FarY = Model.Vertices[static_cast<std::size_t>(v)].Y;
                return true;
            }
            // The start is cleared first, so the next click begins a new line. Clicking the start
            // vertex again just cancels; a click that misses every vertex keeps the start.
            const int start = PendingStart;
            PendingStart = -1;
            if (v != start) {
                Model.InsertBreakline(v, start);
                if (BreaklineAdded) BreaklineAdded(number(v), number(start));
            }
            return true;
        }
    }
    return false;
}

void TinDrawing::SetTool(Tool t) {
    Current = t;
    PendingStart = -1;
}

void TinDrawing::Key(Arrow a) {
    // A third of the larger extent at zoom 1, less when zoomed in: extent 300 at zoom 2 moves the
    // centre by 50.
    const double step = std::max(Xmax - Xmin, Ymax - Ymin) / (Zoom * 3);
    switch (a) {
        case Arrow::Left: Yc -= step; break;
        case Arrow::Up: Xc += step; break;
        case Arrow::Right: Yc += step; break;
        case Arrow::Down: Xc -= step; break;
    }
}

void TinDrawing::Refresh() {
    PendingStart = -1;
    Model.FlipPass();
}

}  // namespace kavro::terrain
