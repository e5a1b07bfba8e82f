// Ttransf_m_ukladami::TransformTables: the map of a point table transformed in place.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "compute/coords/TPrzeliczenia.h"
#include "compute/coords/Ttransf_m_ukladami.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

using kavro::coords::NoValue;
using kavro::coords::present;
using kavro::db::Table;

namespace {

// Sets the systems' correction flags for one run and puts them back after.
class CorrectionFlags {
public:
    CorrectionFlags(TPrzeliczenia& p, TPrzeliczenia& s, bool useCorrections)
        : p_(p), s_(s), savedP_(p.UseGlobalCorrections), savedS_(s.UseGlobalCorrections) {
        set(p, useCorrections);
        set(s, useCorrections);
    }
    ~CorrectionFlags() {
        p_.UseGlobalCorrections = savedP_;
        s_.UseGlobalCorrections = savedS_;
    }
    CorrectionFlags(const CorrectionFlags&) = delete;
    CorrectionFlags& operator=(const CorrectionFlags&) = delete;

private:
    // A 1965 system as asked; a local system keeps what its file says.
    static void set(TPrzeliczenia& s, bool on) {
        if (s.SystemType == 5) return;
        s.UseGlobalCorrections = s.SystemType == 1 && on;
    }
    TPrzeliczenia& p_;
    TPrzeliczenia& s_;
    bool savedP_, savedS_;
};

class Cancelled {};

// Walks a table from its first row in the order of `index`, calling f on each.
template <class F>
void walk(Table& t, const char* index, F f) {
    t.setIndex(index);
    for (t.first(); t.hasCurrent();) {
        f();
        t.next();
        if (t.eof()) break;
    }
}

bool isFigureLetter(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'A': case 'B': case 'D': case 'E': case 'H': case 'L': case 'O': case 'S': case 'U': case 'W': case 'Z':
            return true;
        default:
            return false;
    }
}

}  // namespace

bool Ttransf_m_ukladami::TransformTables(bool useCorrections) {
    if (!Primary || !Secondary || !Tables) return false;
    if (!Primary->IsPlane() || !Secondary->IsPlane())
        return refuse("Mapę można przeliczyć tylko między układami płaskimi.");
    TPrzeliczenia& P = *Primary;
    TPrzeliczenia& S = *Secondary;
    Ttabele& T = *Tables;
    CorrectionFlags flags(P, S, useCorrections);
    kavro::ui::UserInterface& ui = kavro::ui::current();

    // The new plane point of (x, y); false when a coordinate is absent.
    auto move = [&](double& x, double& y) {
        if (!present(x) || !present(y)) return false;
        P.SetX(x);
        P.StoreY(y);
        planeToPlane(NoValue);
        x = S.Plane[0];
        y = S.Plane[1];
        return true;
    };
    int done = 0;
    auto step = [&] {
        ui.progressStep();
        if ((++done & 255) == 0 && ui.progressCancelled()) throw Cancelled();
    };
    const bool map = T.HasMapTables() && T.O.isOpen() && T.L.isOpen() && T.CZ.isOpen() && T.N.isOpen();
    // The map cursors are shared with the map window: their index orders are put back.
    struct SavedIndex {
        Table* t;
        std::string name;
    };
    std::vector<SavedIndex> saved;
    if (map)
        for (Table* t : {&T.O, &T.L, &T.CZ, &T.N}) saved.push_back({t, t->indexName()});
    auto restoreIndexes = [&] {
        try {
            for (SavedIndex& s : saved) s.t->setIndex(s.name);
            T.Points.setIndex("moj");
        } catch (const std::exception&) {
        }
    };

    try {
        std::int64_t total = T.Points.recordCount();
        if (map) total += T.N.recordCount() + T.O.recordCount() + T.L.recordCount() + T.CZ.recordCount();
        // Hidden when the try block is left, before any handler below runs.
        kavro::ui::ProgressScope progress(static_cast<int>(std::min<std::int64_t>(total, 2000000000)));
        std::optional<kavro::db::Transaction> tx;
        if (map) tx.emplace(std::initializer_list<Table*>{&T.Points, &T.O, &T.L, &T.CZ, &T.N});
        else tx.emplace(T.Points);
        if (map) {
            walk(T.N, "Id_n", [&] {
                double x = T.TextFields.X->asFloat(), y = T.TextFields.Y->asFloat();
                const double x0 = x, y0 = y;
                if (move(x, y)) {
                    T.N.edit();
                    T.TextFields.X->setFloat(x);
                    T.TextFields.Y->setFloat(y);
                    for (auto [f, d] : {std::pair{&T.TextFields.Max_x, x - x0}, {&T.TextFields.Min_x, x - x0},
                                        {&T.TextFields.Max_y, y - y0}, {&T.TextFields.Min_y, y - y0}}) {
                        const double v = (*f)->asFloat();
                        if (!(*f)->isNull() && present(v)) (*f)->setFloat(v + d);
                    }
                    T.N.post();
                }
                step();
            });
        }
        walk(T.Points, "Id_p", [&] {
            double x = T.PointFields.X->asFloat(), y = T.PointFields.Y->asFloat();
            const double h = T.PointFields.H->isNull() ? NoValue : T.PointFields.H->asFloat();
            if (!T.PointFields.X->isNull() && !T.PointFields.Y->isNull()) {
                P.SetX(x);
                P.StoreY(y);
                const double dhP = present(x) && present(y) ? P.HeightCorrection() : 0;
                if (move(x, y)) {
                    T.Points.edit();
                    T.PointFields.X->setFloat(x);
                    T.PointFields.Y->setFloat(y);
                    const double dhS = S.HeightCorrection();
                    if (present(h) && (dhP != 0 || dhS != 0)) T.PointFields.H->setFloat(h - dhP + dhS);
                    T.Points.post();
                }
            }
            step();
        });
        if (map) {
            walk(T.O, "Id_o", [&] {
                const std::string typ = T.ObjectFields.Typ->asString();
                if (!typ.empty() && isFigureLetter(typ[0])) {
                    double x1 = T.ObjectFields.Min_x->asFloat(), y1 = T.ObjectFields.Min_y->asFloat();
                    double x2 = T.ObjectFields.Max_x->asFloat(), y2 = T.ObjectFields.Max_y->asFloat();
                    const bool low = move(x1, y1), high = move(x2, y2);
                    if (low && high && typ == "e") {
                        // A circle keeps a square extent about its centre.
                        const double dx = x2 - x1, dy = y2 - y1;
                        const double s = (dx > 0 ? dx : 0) + (dy > 0 ? dy : 0);
                        const double hx = dx / 2 - s / 4, hy = dy / 2 - s / 4;
                        x2 -= hx;
                        y2 -= hy;
                        x1 += hx;
                        y1 += hy;
                    }
                    if (low || high) {
                        T.O.edit();
                        if (low) {
                            T.ObjectFields.Min_x->setFloat(x1);
                            T.ObjectFields.Min_y->setFloat(y1);
                        }
                        if (high) {
                            T.ObjectFields.Max_x->setFloat(x2);
                            T.ObjectFields.Max_y->setFloat(y2);
                        }
                        T.O.post();
                    }
                }
                step();
            });
            walk(T.L, "Id", [&] {
                double x = T.VertexFields.X->asFloat(), y = T.VertexFields.Y->asFloat();
                if (!T.VertexFields.X->isNull() && !T.VertexFields.Y->isNull() && move(x, y)) {
                    T.L.edit();
                    T.VertexFields.X->setFloat(x);
                    T.VertexFields.Y->setFloat(y);
                    T.L.post();
                }
                step();
            });
            walk(T.CZ, "Id", [&] {
                double x1 = T.SegmentFields.x1->asFloat(), y1 = T.SegmentFields.y1->asFloat();
                double x2 = T.SegmentFields.x2->asFloat(), y2 = T.SegmentFields.y2->asFloat();
                const bool first = !T.SegmentFields.x1->isNull() && !T.SegmentFields.y1->isNull() && move(x1, y1);
                const bool second = !T.SegmentFields.x2->isNull() && !T.SegmentFields.y2->isNull() && move(x2, y2);
                if (first || second) {
                    T.CZ.edit();
                    if (first) {
                        T.SegmentFields.x1->setFloat(x1);
                        T.SegmentFields.y1->setFloat(y1);
                    }
                    if (second) {
                        T.SegmentFields.x2->setFloat(x2);
                        T.SegmentFields.y2->setFloat(y2);
                    }
                    T.CZ.post();
                }
                step();
            });
        }
        tx->commit();
    } catch (const Cancelled&) {
        restoreIndexes();
        lastError_ = "Przeliczanie mapy przerwane.";
        return false;
    } catch (const kavro::db::DbError& e) {
        restoreIndexes();
        return refuse(e.message());
    } catch (const std::exception& e) {
        restoreIndexes();
        return refuse(e.what());
    }
    restoreIndexes();
    return true;
}
