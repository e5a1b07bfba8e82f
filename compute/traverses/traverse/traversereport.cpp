/*
 * Formats a traverse and the result of its computation as marked-up report lines and as sketch
 * data, leaving both inputs unchanged. Rows of the body are put together from fixed-width fields,
 * so an empty value becomes blanks and the columns stay in line. TraverseSketch works from the
 * same stations and ties and draws a line only when the coordinates it tests are given.
 */
#include "compute/traverses/traverse/traversereport.h"

#include "core/reports/markup.h"
#include "core/services/textformat.h"

namespace kavro::traverse {

namespace {

// A number in a field; blanks of the width for an empty one.
std::string field(int width, int decimals, double v) {
    // The test is negated so that NaN, for which each comparison is false, gives blanks as well as
    // the large number that marks an empty value.
    if (!(v <= 1e19)) return std::string(static_cast<std::size_t>(width), ' ');
    return PadLeft(FloatToText(decimals, v), width);
}

std::string number(const std::string& n) {
    const std::string t = TrimSpaces(n);
    return t.empty() ? std::string(12, ' ') : PadLeft(t, 12);
}

}  // namespace

std::vector<ReportLine> TraverseReportTitle(const TraverseResult& r, const TraverseReportOptions& o) {
    return {{"^j\"0\"b\"1\"h\"" + o.TitleHeight + "\"t\"1\"^" + KindLabel(r.Kind), kReportTitle},
            {"^b\"0\"h\"" + o.TextHeight + "\"^", kReportBody}};
}

std::vector<ReportLine> TraverseReportBody(const TraverseData& d, const TraverseResult& r,
                                           const TraverseReportOptions& o) {
    std::vector<ReportLine> out;
    const std::string sep(1, o.Separator);
    const int xy = o.Traverse.XYDecimals, ad = o.Traverse.AngleDecimals;
    const auto& g = o.Traverse.Geometry;

    out.push_back({"Punkty nawiązania : ", kReportBody});
    // The rule is as long as a row: 12 for the number, 13 + 1 for X and for Y, 1 + 8 + 1 for the
    // azimuth and 5 separators make 55. A changed field width has to be carried over to the rules
    // and the heading.
    out.push_back({std::string(55, '-'), kReportHead});
    out.push_back({"^j\"1\"b\"1\"^|    Numer   |       X      |       Y      |  Azymut  |", kReportHead});
    out.push_back({"^j\"2\"b\"0\"^", kReportBody});
    out.push_back({std::string(55, '-'), kReportHead});
    for (const TraverseRow& t : d.Ties) {
        if (!Given(t.X) && !Given(t.Angle)) continue;
        out.push_back({sep + number(t.Number) + sep + field(13, xy, t.X) + " " + sep + field(13, xy, t.Y) + " " + sep +
                           " " + field(8, ad, t.Angle) + " " + sep,
                       kReportBody});
    }
    out.push_back({std::string(55, '-'), kReportEnd});

    out.push_back({"^j\"0\"^Dane ciągu", kReportBody});
    out.push_back({std::string(69, '-'), kReportHead});
    out.push_back({"^j\"1\"b\"1\"^" + sep + "    Numer   " + sep + "    Kąt    " + sep + "     Bok    " + sep +
                       "       X      " + sep + "       Y      " + sep,
                   kReportHead});
    out.push_back({std::string(69, '-'), kReportHead});
    out.push_back({"^j\"2\"b\"0\"^", kReportBody});
    // Stations count from 1. The second bound keeps an N larger than the table from reading past
    // its rows.
    for (int k = 1; k <= r.N && k <= kMaxRows; ++k) {
        const TraverseRow& s = d.Station(k);
        out.push_back({sep + number(s.Number) + sep + " " + field(9, ad, s.Angle) + " " + sep + " " +
                           field(10, xy, s.Side) + " " + sep + field(13, xy, s.X) + " " + sep + field(13, xy, s.Y) +
                           " " + sep,
                       kReportBody});
    }
    out.push_back({std::string(69, '-'), kReportEnd});

    // A hanging traverse has no second tie to close on, so its report ends with the station table,
    // as does one that was not computed.
    if (r.Kind == TraverseKind::Hanging || !r.Computed) return out;
    auto right9 = [](int decimals, double v) { return PadLeft(field(6, decimals, v), 9); };
    // The result holds fk in grads and the report shows it in the unit of the options. Without an
    // angular closure NoValue goes on to right9, which prints nine blanks.
    const double fk = r.AngularClosure ? kavro::geometry::GradsToAngle(g, g.AnglesInGrads, r.Fk) : NoValue;
    const double fkMax = r.AngularClosure ? kavro::geometry::GradsToAngle(g, g.AnglesInGrads, r.FkMax) : NoValue;
    const bool xyClosure = r.Kind != TraverseKind::Inserted;
    out.push_back({"^j\"0\"^", kReportBody});
    out.push_back({"Długość ciągu : " + FloatToText(xy, r.L), kReportBody});
    out.push_back({"Odchyłki ciągu:", kReportBody});
    out.push_back({"fk = " + right9(ad, fk) + ",    " + "fl = " + right9(xy + 1, r.Fl) + ",", kReportBody});
    out.push_back({"fk max = " + right9(ad, fkMax) + ",    " + "fl max = " + right9(xy + 1, r.FlMax) + ",",
                   kReportBody});
    out.push_back({"fx = " + right9(xy + 1, xyClosure ? r.Fx : NoValue) + ",        " + "fy = " +
                       right9(xy + 1, xyClosure ? r.Fy : NoValue) + ",        ",
                   kReportBody});
    return out;
}

kavro::sketch::SketchData TraverseSketch(const TraverseData& d, const TraverseResult& r) {
    kavro::sketch::SketchData s;
    const int n = std::min(r.N, kMaxRows);
    // Station 1 is the tie P2, which the loop over the ties adds, so the stations start at 2.
    for (int k = 2; k <= n; ++k) {
        const TraverseRow& p = d.Station(k);
        s.points.push_back({p.Number, p.X, p.Y, "1"});
    }
    for (const TraverseRow& t : d.Ties)
        if (Given(t.X) && Given(t.Y)) s.points.push_back({t.Number, t.X, t.Y, "2"});
    for (int k = 1; k < n; ++k) {
        const TraverseRow &a = d.Station(k), &b = d.Station(k + 1);
        if (Given(a.X) && Given(b.X)) s.lines.push_back({a.X, a.Y, b.X, b.Y, 1});
    }
    auto tieLine = [&](Tie a, Tie b) {
        const TraverseRow &p = d.Ties[a], &q = d.Ties[b];
        if (Given(p.X) && Given(p.Y) && Given(q.X) && Given(q.Y)) s.lines.push_back({p.X, p.Y, q.X, q.Y, 1});
    };
    tieLine(P1, P2);
    tieLine(K1, K2);
    return s;
}

}  // namespace kavro::traverse
