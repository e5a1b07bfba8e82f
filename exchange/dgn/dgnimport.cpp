/*
 * Reads a design file and stores its items in the map's tables. PrepareDgnImport() loads the file
 * and lets a chooser pick the options, ImportDgn() stores the items, and SayDgnTotals() reports;
 * RunDgnImport() chains the three. Each item is given a map layer by its level and checked against
 * the range before it is stored. Line strings and shapes are queued in an ImportBatch, while the
 * other kinds are stored by separate calls with the batch flushed first. An exception during
 * storing drops the batch and puts the totals back.
 */
#include "exchange/dgn/dgnimport.h"

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <memory>
#include <vector>

#include "core/edits/drawedits.h"
#include "core/edits/importedits.h"
#include "core/edits/layeredits.h"
#include "core/edits/maptexts.h"
#include "core/layers/layers.h"
#include "core/store/Ttabele.h"
#include "platform/ui/ui.h"

namespace kavro::dgn {

// Level 5 becomes a layer named "w5" in the level's colour; the other fields keep their defaults.
DgnLevelChoice DgnDefaultLevelChoice(const DgnLevel& level) {
    DgnLevelChoice c;
    c.name = "w" + std::to_string(level.level);
    c.colour = static_cast<std::int32_t>(level.rgb);
    return c;
}

namespace {

using kavro::edits::DrawnVertex;
using kavro::edits::ImportBatch;

// Runs one import over references held by the caller, so the design, options and totals must
// outlive it. The batch exists only while run() is working.
class Importer {
public:
    Importer(Ttabele& t, const DgnDesign& d, const DgnImportOptions& o, DgnImportTotals& totals)
        : t_(t), d_(d), o_(o), totals_(totals) {}

    void run(const std::function<bool(int)>& stop) {
        const DgnImportTotals before = totals_;
        try {
            batch_ = std::make_unique<ImportBatch>(t_);
            int done = 0;
            for (const DgnItem& it : d_.items) {
                // The callback gets the number of items already handled. Stopping only leaves the
                // loop, so the commit below still keeps what was stored so far.
                if (stop && stop(done)) break;
                ++done;
                item(it);
            }
            batch_->Commit();
            batch_.reset();
        } catch (...) {
            // The batch is destroyed without Commit, and the totals go back to their values at
            // entry, so the caller does not count items of a failed import.
            batch_.reset();
            totals_ = before;
            throw;
        }
        t_.FlushTables();
    }

private:
    // The user's choice comes first, then the default for a level of the design, and last a
    // default built from the number alone.
    DgnLevelChoice choice(int level) const {
        if (auto it = o_.levels.find(level); it != o_.levels.end()) return it->second;
        if (auto it = d_.levels.find(level); it != d_.levels.end()) return DgnDefaultLevelChoice(it->second);
        DgnLevel l;
        l.level = level;
        return DgnDefaultLevelChoice(l);
    }

    int mappedStyle(int style) const {
        if (auto it = o_.styles.find(style); it != o_.styles.end()) return it->second;
        for (int s : d_.styles)
            if (s == style) return style;
        return -1;
    }

    // The Nr of the level's layer, found or added once; 0 when not drawn.
    std::int32_t layer(int level) {
        // A result of 0 is remembered as well, so a hidden level or a layer that could not be
        // added is tried only once.
        if (auto it = layers_.find(level); it != layers_.end()) return it->second;
        const DgnLevelChoice c = choice(level);
        std::int32_t nr = 0;
        if (c.draw && !c.name.empty()) {
            // Looked up by name before adding, so levels given the same name share one layer.
            nr = kavro::layers::FindLayerNr(t_, c.name);
            if (nr == 0) {
                int weight = 0, style = 0;
                if (auto it = d_.levels.find(level); it != d_.levels.end()) {
                    weight = it->second.weight;
                    style = it->second.style;
                }
                batch_->Flush();
                if (!AddLayer(t_, c.name, c.colour, weight * 256 + style + 1, nr)) nr = 0;
                else ++totals_.layersAdded;
            }
        }
        layers_[level] = nr;
        return nr;
    }

    bool inRange(double north, double east) const {
        // The limits themselves are inside. Without useRange the test passes for all coordinates.
        return !o_.useRange || (north >= o_.minX && north <= o_.maxX && east >= o_.minY && east <= o_.maxY);
    }
    // An item is taken whole or not at all: one point outside rejects it, and nothing is clipped.
    bool allInRange(const DgnItem& it) const {
        for (const DgnPoint& p : it.points)
            if (!inRange(p.y, p.x)) return false;
        if (it.kind == DgnKind::Circle) {
            const DgnPoint& c = it.points[0];
            // The range is a rectangle along the axes, so two opposite corners of the circle's box
            // are enough to test it.
            return inRange(c.y - it.radius, c.x - it.radius) && inRange(c.y + it.radius, c.x + it.radius);
        }
        return true;
    }

    kavro::edits::DrawingStyle style(const DgnItem& it, std::int32_t nr) {
        kavro::edits::DrawingStyle s;
        s.LineType = it.weight * 256 + mappedStyle(it.style);
        s.LayerKind = GetLayerKind(t_, nr);
        return s;
    }

    // A height of 1e20 or more, and a NaN, which fails the comparison, all become exactly 1e20.
    static double height(double z) { return z < 1e20 ? z : 1e20; }

    // Circles and texts must carry at least one point and arcs three, as they are indexed without
    // a check. The layer test comes before the range test, so an item failing both counts as
    // hidden only.
    void item(const DgnItem& it) {
        const std::int32_t nr = layer(it.level);
        if (nr == 0) {
            ++totals_.hidden;
            return;
        }
        if (!allInRange(it)) {
            ++totals_.outOfRange;
            return;
        }
        switch (it.kind) {
            case DgnKind::LineString:
            case DgnKind::Shape: {
                // The vector is a member so that its memory is reused from one chain to the next.
                spots_.clear();
                for (const DgnPoint& p : it.points) spots_.push_back({p.y, p.x, height(p.z)});
                batch_->StoreDrawnChain(it.kind == DgnKind::Shape ? 'z' : 'o', nr, spots_);
                break;
            }
            case DgnKind::Line:
            case DgnKind::Curve: {
                std::vector<DrawnVertex> v(it.points.size());
                for (std::size_t i = 0; i < v.size(); ++i) {
                    v[i].X = it.points[i].y;
                    v[i].Y = it.points[i].x;
                    v[i].H = height(it.points[i].z);
                }
                // StorePolyline() is given the table and not the batch, so chains still queued go
                // out first and the items keep the design's order. The circle, arc and text cases
                // flush for the same reason.
                batch_->Flush();
                kavro::edits::StorePolyline(t_, it.kind == DgnKind::Curve ? 'b' : 'o', nr, v, style(it, nr));
                break;
            }
            case DgnKind::Circle: {
                batch_->Flush();
                DrawnVertex c;
                c.X = it.points[0].y;
                c.Y = it.points[0].x;
                kavro::edits::StoreCircle(t_, nr, &c, c.X, c.Y, it.radius, style(it, nr));
                break;
            }
            case DgnKind::Arc: {
                std::array<DrawnVertex, 3> v;
                for (std::size_t i = 0; i < 3; ++i) {
                    v[i].Id_p = -1;
                    v[i].X = it.points[i].y;
                    v[i].Y = it.points[i].x;
                }
                batch_->Flush();
                kavro::edits::StoreArc(t_, nr, v, style(it, nr));
                break;
            }
            case DgnKind::Text: {
                const double scale = t_.MapScale > 0 ? t_.MapScale : 500;
                // Tenths of a degree brought into 0 to 3599: -90 gives -900 and then 2700, and
                // 359.96 rounds to 3600 and gives 0.
                long kat = std::lround(it.angle * 10) % 3600;
                if (kat < 0) kat += 3600;
                batch_->Flush();
                // Millimetres on the sheet from master units (metres).
                kavro::edits::InsertText(t_, it.text, o_.textFont, it.points[0].y, it.points[0].x,
                                         it.height * 1000 / scale, static_cast<std::int32_t>(kat), nr, 0, 'd', false,
                                         "n");
                ++totals_.texts;
                // Leaves before the objects counter, so a text is counted only as a text.
                return;
            }
        }
        ++totals_.objects;
    }

    Ttabele& t_;
    const DgnDesign& d_;
    const DgnImportOptions& o_;
    DgnImportTotals& totals_;
    std::unique_ptr<ImportBatch> batch_;
    std::map<int, std::int32_t> layers_;
    std::vector<ImportBatch::Spot> spots_;
};

}  // namespace

void ImportDgn(Ttabele& table, const DgnDesign& design, const DgnImportOptions& options, DgnImportTotals& totals,
               const std::function<bool(int)>& stop) {
    Importer(table, design, options, totals).run(stop);
}

// Objects and texts have their lines even at zero; the other counts appear only when there is
// something to tell.
std::vector<std::string> DgnTotalsLines(const DgnDesign& design, const DgnImportTotals& totals) {
    std::vector<std::string> lines;
    lines.push_back("Ilość obiektów : " + std::to_string(totals.objects));
    lines.push_back("Ilość napisów : " + std::to_string(totals.texts));
    if (totals.layersAdded > 0) lines.push_back("Nowe warstwy : " + std::to_string(totals.layersAdded));
    if (totals.outOfRange > 0) lines.push_back("Poza zakresem importu : " + std::to_string(totals.outOfRange));
    if (totals.hidden > 0) lines.push_back("Na warstwach pominiętych : " + std::to_string(totals.hidden));
    for (const auto& [why, count] : design.skipped) lines.push_back("Pominięto (" + why + ") : " + std::to_string(count));
    return lines;
}

// An empty result means there is nothing to import. The user has then already been shown why,
// except when the chooser returned nothing, which passes silently.
std::optional<DgnImportPlan> PrepareDgnImport(const std::string& path, Ttabele& table,
                                              const std::array<std::uint32_t, 256>& colours, const DgnChooser& choose) {
    if (!table.IsOpen() || !table.HasMapTables()) {
        kavro::ui::showError("Tabela " + table.TableName() + " nie ma mapy");
        return std::nullopt;
    }
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            kavro::ui::showError("Nie można otworzyć pliku " + path);
            return std::nullopt;
        }
        std::ostringstream s;
        s << in.rdbuf();
        // Only the input stream is tested. Copying an empty file sets the fail bit of s, not of
        // in, so an empty file goes on to ReadDgn().
        if (in.bad()) {
            kavro::ui::showError("Błąd odczytu pliku " + path);
            return std::nullopt;
        }
        bytes = std::move(s).str();
    }
    DgnImportPlan plan{ReadDgn(bytes, colours), {}};
    // The file's bytes are freed before choose() runs, so they are not held while it waits for an
    // answer.
    bytes.clear();
    bytes.shrink_to_fit();
    if (!plan.design.error.empty()) {
        kavro::ui::showError(plan.design.error + ": " + path);
        return std::nullopt;
    }
    if (plan.design.elements == 0) {
        kavro::ui::showInformation("Projekt " + path + " nie zawiera elementów do importu");
        return std::nullopt;
    }
    std::optional<DgnImportOptions> options = choose(plan.design);
    if (!options) return std::nullopt;
    plan.options = std::move(*options);
    return plan;
}

void SayDgnTotals(const DgnDesign& design, const DgnImportTotals& totals, bool stopped) {
    std::string text;
    for (const std::string& l : DgnTotalsLines(design, totals)) text += (text.empty() ? "" : "\n") + l;
    if (stopped) text += "\nImport przerwany: zapisano to, co wczytano do chwili przerwania.";
    // Items on hidden levels do not turn this into a warning, since leaving them out was a choice;
    // skipped and out-of-range items do.
    if (design.skipped.empty() && totals.outOfRange == 0 && !stopped) kavro::ui::showInformation(text, "Import zakończono");
    else kavro::ui::showWarning(text, stopped ? "Import przerwany" : "Import zakończono z pominięciami");
}

bool RunDgnImport(const std::string& path, Ttabele& table, const std::array<std::uint32_t, 256>& colours,
                  const DgnChooser& choose) {
    // Outside the try block, so an exception while reading or choosing goes on to the caller.
    const std::optional<DgnImportPlan> plan = PrepareDgnImport(path, table, colours, choose);
    if (!plan) return false;
    DgnImportTotals totals;
    try {
        ImportDgn(table, plan->design, plan->options, totals);
    } catch (const std::exception& e) {
        kavro::ui::showError(std::string(e.what()) + ". Import przerwany, nic nie zapisano.");
        return false;
    }
    // No stop callback was passed to ImportDgn(), so the import cannot have been stopped here.
    SayDgnTotals(plan->design, totals, false);
    return true;
}

}  // namespace kavro::dgn
