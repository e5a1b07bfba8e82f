/*
 * Turns a form sheet into items of a map. A work field of the sheet gives the transform, the sheet
 * is drawn once with collectors attached to the painter, and the collected lines and texts pass
 * through that transform into rows for a single edit. The target table is acquired twice, first
 * for its scale and again for the drawing and the edit.
 */
#include "map/forms/sheetinsertion.h"

#include <memory>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/fonts/vectorfont.h"

namespace kavro::forms {

namespace {

// Gives the table back when the scope ends, on early returns and exceptions too. A null table
// releases nothing. Don't copy a filled one: each copy would release the table again.
struct Held {
    Tlisttabele& list;
    std::shared_ptr<Ttabele> table;
    ~Held() {
        if (table) list.ReleaseTable(table.get());
    }
};

std::shared_ptr<Ttabele> acquire(Tlisttabele& list, const std::string& name) {
    try {
        return list.AcquireTable(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

std::optional<FieldPlacement> PlacementFor(const FormChain& chain, Tlisttabele& project, const std::string& name) {
    const std::vector<FormChain::ListedField> list = chain.WorkFieldList();
    if (list.empty()) return std::nullopt;
    // An unknown name falls back to the first listed field, so callers must go on with the
    // returned TableName, not the one they asked for.
    const FormChain::ListedField* entry = &list.front();
    for (const FormChain::ListedField& e : list)
        if (e.TableName == name) {
            entry = &e;
            break;
        }
    Held held{project, acquire(project, entry->TableName)};
    if (!held.table) return std::nullopt;
    // A field scale of 0 means the map's own scale, which is why the table is needed here.
    const double scale = entry->Field.Scale != 0 ? entry->Field.Scale : held.table->MapScale;
    const std::optional<SheetTransform> t = FitFieldTransform(entry->Field, scale);
    if (!t) return std::nullopt;
    return FieldPlacement{*t, entry->Field.Rotation, entry->TableName};
}

SheetRows SheetRowsFor(const FormChain& chain, Tlisttabele* project, const SheetDrawOptions& options,
                       const FieldPlacement& at, kavro::gdi::Canvas& canvas, const SheetPass& pass) {
    std::vector<SheetLineOut> lines;
    std::vector<SheetTextOut> texts;
    SheetPainter painter(chain, project, options);
    painter.Lines = &lines;
    painter.Texts = &texts;
    painter.Draw(canvas, pass);
    SheetRows rows;
    for (const SheetLineOut& l : lines) {
        const MapXY a = at.Transform.Apply(l.X1, l.Y1), b = at.Transform.Apply(l.X2, l.Y2);
        rows.Lines.push_back({a.X, a.Y, b.X, b.Y});
    }
    for (const SheetTextOut& t : texts) {
        // A text left empty after its placeholders makes no row.
        if (t.Text.empty()) continue;
        const MapXY p = at.Transform.Apply(t.X, t.Y);
        // Bold counts 1, italic 2 and underline 4, so bold italic gives 3 and underlined italic 6.
        const int style = ((t.Flags & TextItalic) ? 2 : 0) + ((t.Flags & TextBold) ? 1 : 0) +
                          ((t.Flags & TextUnderline) ? 4 : 0);
        rows.Texts.push_back({t.Text, p.X, p.Y, t.Height, InsertedTextAngle(t.Angle, at.Rotation),
                              std::string(1, FontStyleLetter(style))});
    }
    return rows;
}

std::optional<kavro::edits::SheetInsertResult> InsertSheetIntoMap(const FormChain& chain, Tlisttabele& project,
                                                                  const SheetDrawOptions& options,
                                                                  const std::string& tableName, std::int32_t layer,
                                                                  kavro::gdi::Canvas& canvas, const SheetPass& pass) {
    const std::optional<FieldPlacement> at = PlacementFor(chain, project, tableName);
    if (!at) return std::nullopt;
    Held held{project, acquire(project, at->TableName)};
    if (!held.table || !held.table->HasMap()) return std::nullopt;
    const SheetRows rows = SheetRowsFor(chain, &project, options, *at, canvas, pass);
    return kavro::edits::InsertSheetItems(*held.table, layer, rows.Lines, rows.Texts, options.FontName);
}

}  // namespace kavro::forms
