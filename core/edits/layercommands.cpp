/*
 * Reads and changes the layer table Opis and moves or copies map elements between layers. The read
 * functions open a handle of their own and return LayerState snapshots, while the writing ones
 * work on the shared tables of Ttabele inside an EditContext and reach commit() only after their
 * last change. A refusal shows up as false or -1, and a DbError raised while writing is shown to
 * the user and gives the same result. The single-layer edits go through onLayers; RunLayerCommand,
 * MoveElementsToLayer and CopyLayerContent open their own context.
 */
#include "core/edits/layercommands.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::edits::detail::EditContext;

namespace kavro::layers {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// A missing column, a null and a stored false all read as false, so callers need no check for
// columns that a table may lack.
bool flag(Table& t, std::string_view name) {
    const int f = t.fieldIndex(name);
    return f >= 0 && !t.field(f).isNull() && t.field(f).asBool();
}
// `otherwise` stands in both for a missing column and for a null; a stored 0 is returned as 0.
std::int64_t integer(Table& t, std::string_view name, std::int64_t otherwise = 0) {
    const int f = t.fieldIndex(name);
    return f >= 0 && !t.field(f).isNull() ? t.field(f).asInteger() : otherwise;
}

// Reads the row the cursor stands on, so the caller must have positioned `opis` first. Flags and
// numbers fall back to a default when absent, a line type to 257.
LayerState readState(Table& opis) {
    LayerState s;
    s.Nr = static_cast<std::int32_t>(integer(opis, "Nr"));
    s.Name = opis.field("Nazwa").asString();
    s.Visible = flag(opis, "Widoczna");
    s.Selectable = flag(opis, "Wybieralna");
    s.Editable = flag(opis, "Edytowalna");
    s.Colour = static_cast<std::int32_t>(integer(opis, "Kolor"));
    s.LineType = static_cast<std::int32_t>(integer(opis, "Typ_lini", 257));
    s.Pattern = static_cast<std::int32_t>(integer(opis, "wzor"));
    s.Order = static_cast<std::int32_t>(integer(opis, "Kolej"));
    s.FolderId = static_cast<std::int32_t>(integer(opis, "IdFolder"));
    s.NotPrinted = flag(opis, "print");
    s.DataSet = flag(opis, "Zbior");
    s.PointDataSet = flag(opis, "Typ_z");
    const std::string kind = opis.field("Typ_w").asString();
    // Lower case here lets later code compare Kind directly with 'd' and 'u'; 0 means the layer
    // has no kind.
    s.Kind = kind.empty() ? 0 : lower(kind[0]);
    return s;
}

// Swallows whatever the message box throws: most callers are inside a catch block and still have
// to return their failure value.
void report(const std::string& text) {
    try {
        kavro::ui::showError(text);
    } catch (...) {
    }
}

// Changes the current row only; an argument of nullopt leaves its column as it was. The cursor
// must already be on the layer meant.
void setFlags(Table& opis, std::optional<bool> visible, std::optional<bool> selectable, std::optional<bool> editable) {
    opis.edit();
    if (visible) opis.field("Widoczna").setBool(*visible);
    if (selectable) opis.field("Wybieralna").setBool(*selectable);
    if (editable) opis.field("Edytowalna").setBool(*editable);
    opis.post();
}

// Expects a lower-case letter. Parcels and land uses form one group, and the move and copy rules
// below treat every other kind as the second group.
bool isParcelOrLandUse(char kind) { return kind == 'd' || kind == 'u'; }

// Only text can be empty without being null. A stored 0 or false counts as a value, so losing one
// also leads to the question in MoveElementsToLayer.
bool emptyValue(const kavro::db::Field& f) {
    if (f.isNull()) return true;
    if (f.type() == kavro::db::FieldType::Text || f.type() == kavro::db::FieldType::Memo) return f.asString().empty();
    return false;
}

// The object data set of a layer, opened when it has one.
struct ObjectSet {
    // Null when the layer has no data set or its file does not exist; test the ObjectSet before
    // using it.
    std::unique_ptr<Table> table;
    explicit operator bool() const { return table != nullptr; }
};

// Why a field of a data-set row is not one of its values.
bool bookkeepingField(std::string_view name) {
    // Id_o is the key that ties the row to its object, and Ozn is the mark CopyLayerContent looks
    // at; neither counts as lost data.
    return kavro::text::equalsNoCase(name, "Id_o") || kavro::text::equalsNoCase(name, "Ozn");
}

// A planned move of one element.
struct Step {
    // Its Kind is the caller's letter in lower case, whereas objectKind comes from the stored row
    // and decides how the element is moved.
    LayerMoveElement element;
    std::int32_t from = 0;
    char objectKind = 0;  // Typ of the object row; 'n' for a text
};

}  // namespace

std::optional<LayerState> ReadLayerState(Ttabele& table, std::int32_t nr) {
    // A separate handle keeps the row and index of the shared t.Opis undisturbed for whoever is
    // using it.
    Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    if (!opis.findKey({Value(nr)})) return std::nullopt;
    return readState(opis);
}

std::vector<LayerState> ReadLayerStates(Ttabele& table) {
    std::vector<LayerState> out;
    Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) out.push_back(readState(opis));
    return out;
}

// Hide needs an existing highlighted layer. The other commands treat 0 as no highlighted layer and
// still succeed: SelectionMode then only makes the visible layers selectable. The shared t.Opis is
// left on another row afterwards.
bool RunLayerCommand(Ttabele& t, LayerCommand command, std::int32_t highlighted) {
    if (!t.IsOpen() || !t.HasMapTables() || t.Opis.isReadOnly()) return false;
    try {
        EditContext ctx(t, EditContext::Scopes::OnWrite);
        ctx.join(t.Opis);
        Table& opis = t.Opis;
        opis.setIndex("");
        if (command == LayerCommand::Hide) {
            if (highlighted == 0 || !opis.findKey({Value(highlighted)})) return false;
            setFlags(opis, false, std::nullopt, std::nullopt);
            ctx.commit();
            return true;
        }
        if (command == LayerCommand::SelectionMode) {
            for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
                if (flag(opis, "Widoczna") && !flag(opis, "Wybieralna")) setFlags(opis, std::nullopt, true, std::nullopt);
        }
        if (highlighted != 0) {
            const bool exclusive = command == LayerCommand::Exclusive;
            // Every layer loses its editable flag here, and with Exclusive its selectable flag
            // too. Rows with nothing to clear are not written.
            for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
                const bool unselect = exclusive && flag(opis, "Wybieralna");
                const bool uneditable = flag(opis, "Edytowalna");
                if (unselect || uneditable)
                    setFlags(opis, std::nullopt, unselect ? std::optional<bool>(false) : std::nullopt,
                             uneditable ? std::optional<bool>(false) : std::nullopt);
            }
            // Layer 1 stays visible and selectable even in Exclusive mode. This must come before
            // the highlighted layer is set: when layer 1 is itself the highlighted one, the next
            // line makes it editable again.
            if (exclusive && opis.findKey({Value(1)})) setFlags(opis, true, true, false);
            if (opis.findKey({Value(highlighted)})) setFlags(opis, true, true, true);
        }
        ctx.commit();
        return true;
    } catch (const DbError& e) {
        report(e.message());
        return false;
    }
}

bool IsMovableKind(char kind) {
    // Upper-case letters are accepted as well. A kind of 0 is not movable, because the string_view
    // does not include the terminating zero.
    return std::string_view("abdehlnouwz").find(lower(kind)) != std::string_view::npos;
}

// Texts (kind 'n') are looked up in N, all other kinds in O. The result is 0 both for an unknown
// id and for a row without a layer.
std::int32_t ElementLayer(Ttabele& t, std::int32_t id, char kind) {
    Table rows = (lower(kind) == 'n' ? t.N : t.O).openAnother(OpenMode::ReadOnly);
    rows.setIndex("");
    if (!rows.findKey({Value(id)})) return 0;
    return static_cast<std::int32_t>(integer(rows, "Warstwa"));
}

// Names and Numbers run in parallel, so a position chosen in the list gives the layer number
// directly. Hidden layers and the source layer are left out.
MoveTargetList MoveTargets(Ttabele& t, std::int32_t fromLayer, char elementKind, std::int32_t last) {
    MoveTargetList out;
    const char kind = lower(elementKind);
    for (const LayerState& s : ReadLayerStates(t)) {
        if (!s.Visible || s.Nr == fromLayer) continue;
        // Texts may go to any visible layer. Other elements stay within their group: a 'd' is
        // offered layers of kind 'd' or 'u', an 'l' only layers of neither kind.
        if (kind != 'n' && isParcelOrLandUse(kind) != isParcelOrLandUse(s.Kind)) continue;
        // Taken before the push, so the size is the position this layer is about to get: with two
        // names already listed, it is 2.
        if (s.Nr == last) out.Preselected = static_cast<int>(out.Names.size());
        out.Names.push_back(s.Name);
        out.Numbers.push_back(s.Nr);
    }
    return out;
}

// Works in four stages: plan the steps read-only, open the data sets, ask about values that would
// be lost, then write everything in one transaction. `result` is reset at once and filled only
// after the commit, so after a failure it holds the defaults.
bool MoveElementsToLayer(Ttabele& t, const std::vector<LayerMoveElement>& elements, std::int32_t target,
                         LayerMoveResult* result) {
    if (result) *result = {};
    if (!t.IsOpen() || !t.HasMapTables()) return false;
    const std::optional<LayerState> to = ReadLayerState(t, target);
    if (!to) return false;
    try {
        // What moves and which layers' sets take part.
        std::vector<Step> steps;
        std::set<std::int32_t> setLayers;
        {
            Table o = t.O.openAnother(OpenMode::ReadOnly), n = t.N.openAnother(OpenMode::ReadOnly);
            o.setIndex("");
            n.setIndex("");
            for (const LayerMoveElement& e : elements) {
                const char kind = lower(e.Kind);
                if (!IsMovableKind(kind)) continue;
                Step s{{e.Id, kind}, 0, 0};
                if (kind == 'n') {
                    if (!n.findKey({Value(e.Id)})) continue;
                    s.from = static_cast<std::int32_t>(integer(n, "Warstwa"));
                    s.objectKind = 'n';
                } else {
                    if (!o.findKey({Value(e.Id)})) continue;
                    s.from = static_cast<std::int32_t>(integer(o, "Warstwa"));
                    const std::string typ = o.field("Typ").asString();
                    s.objectKind = typ.empty() ? 0 : lower(typ[0]);
                    // Decided from the stored Typ, not the caller's letter. An ordinary object
                    // goes to an ordinary layer; a 'd' goes to a 'u' layer or the reverse,
                    // changing its kind. Other pairs, such as 'z' to 'd', are passed over without
                    // a message.
                    const bool ordinary = !isParcelOrLandUse(s.objectKind) && !isParcelOrLandUse(to->Kind);
                    const bool swap = isParcelOrLandUse(s.objectKind) && isParcelOrLandUse(to->Kind) &&
                                      s.objectKind != to->Kind;
                    if (!ordinary && !swap) continue;
                    setLayers.insert(s.from);
                }
                // Dropping these also guarantees that the source and target data sets of a step
                // differ; otherwise the row deleted from one would be the row being written in the
                // other.
                if (s.from == target) continue;
                steps.push_back(s);
            }
        }
        if (steps.empty()) return false;

        // The object data sets of the layers concerned.
        t.Spare.close();
        std::map<std::int32_t, ObjectSet> sets;
        // The target's entry has to exist even when only texts move, since `into` is bound to it
        // below. The source layers of texts are not added, as texts have no data-set row here.
        setLayers.insert(target);
        for (std::int32_t nr : setLayers) {
            const std::optional<LayerState> s = ReadLayerState(t, nr);
            ObjectSet set;
            // A point data set is not opened, so its rows neither move nor raise the question. The
            // table file is named after the layer number.
            if (s && s->DataSet && !s->PointDataSet) {
                const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(nr));
                if (kavro::db::tableExists(path)) set.table = std::make_unique<Table>(Table::open(path));
            }
            sets.emplace(nr, std::move(set));
        }

        // Values that the target's set cannot take: ask before writing.
        ObjectSet& into = sets[target];
        // Names of the fields that hold a value in some moving row but have no column in the
        // target's set. Each name is listed once, ignoring case, however many objects use it.
        std::vector<std::string> lost;
        for (const Step& s : steps) {
            if (s.objectKind == 'n') continue;
            ObjectSet& from = sets[s.from];
            if (!from) continue;
            from.table->setIndex("");
            if (!from.table->findKey({Value(s.element.Id)})) continue;
            for (int f = 0; f < from.table->fieldCount(); ++f) {
                kavro::db::Field field = from.table->field(f);
                if (bookkeepingField(field.name()) || emptyValue(field)) continue;
                // Without a target set every filled field is lost, so the check for the column
                // applies only when there is one.
                if (into && into.table->hasField(field.name())) continue;
                if (std::none_of(lost.begin(), lost.end(),
                                 [&](const std::string& l) { return kavro::text::equalsNoCase(l, field.name()); }))
                    lost.push_back(field.name());
            }
        }
        if (!lost.empty()) {
            std::string names;
            for (const std::string& l : lost) names += (names.empty() ? "" : ", ") + l;
            const std::string text =
                (into ? "Zbiór danych warstwy " + to->Name + " nie ma pól: " + names
                      : "Warstwa " + to->Name + " nie ma zbioru danych dla obiektów; wartości pól " + names) +
                " zostaną utracone. Czy przenieść obiekty ?";
            // Asked before the EditContext exists, so no transaction waits on the user, and a "no"
            // returns with nothing written.
            if (!kavro::ui::askYesNo(text, "Potwierdzenie")) return false;
        }

        // The data sets join the same context as the map tables, so that the rows leaving one set
        // and entering another are committed together with the change of layer.
        EditContext ctx(t);
        for (auto& [nr, set] : sets)
            if (set) ctx.join(*set.table);

        LayerMoveResult done;
        for (const Step& s : steps) {
            if (s.objectKind == 'n') {
                t.N.setIndex("");
                if (!t.N.findKey({Value(s.element.Id)})) continue;
                t.N.edit();
                t.N.field("Warstwa").setInteger(target);
                t.N.post();
                done.Last = s.element;
            } else {
                // The data-set row first: read, carried, deleted.
                ObjectSet& from = sets[s.from];
                // Holds the values by field name while the row passes from one set to the other.
                // Nulls are left out, so they do not overwrite anything in a row the target
                // already has; Ozn does travel if the target has that column.
                std::map<std::string, Value> carried;
                if (from) {
                    from.table->setIndex("");
                    if (from.table->findKey({Value(s.element.Id)})) {
                        for (int f = 0; f < from.table->fieldCount(); ++f) {
                            kavro::db::Field field = from.table->field(f);
                            if (!kavro::text::equalsNoCase(field.name(), "Id_o") && !field.isNull())
                                carried.emplace(field.name(), field.value());
                        }
                        from.table->deleteRow();
                    }
                }
                if (into) {
                    Table& set = *into.table;
                    set.setIndex("");
                    // A row may already exist for this object. It is then reused, and its fields
                    // that are not among the carried ones keep their values.
                    if (set.findKey({Value(s.element.Id)}))
                        set.edit();
                    else {
                        set.append();
                        set.field("Id_o").setInteger(s.element.Id);
                    }
                    for (const auto& [name, value] : carried)
                        if (set.hasField(name)) {
                            kavro::db::Field field = set.field(name);
                            try {
                                field.setValue(value);
                            } catch (const DbError&) {
                                // A value the column's type does not take stays empty.
                                field.clear();
                            }
                        }
                    set.post();
                }
                t.O.setIndex("");
                if (!t.O.findKey({Value(s.element.Id)})) continue;
                // Number of the first dp row of the ring, read before the edit and needed below
                // when the kind changes.
                const std::int64_t chain = integer(t.O, "Id");
                t.O.edit();
                t.O.field("Warstwa").setInteger(target);
                // Planning let a 'd' or 'u' through only towards the opposite kind, so testing the
                // object's kind is enough here.
                const bool swap = isParcelOrLandUse(s.objectKind);
                if (swap) t.O.field("Typ").setString(std::string(1, to->Kind));
                t.O.post();
                if (swap) {
                    // Segments of the old kind along the ring become shared.
                    Table dp = t.DP.openAnother();
                    dp.setIndex("");
                    std::vector<std::int64_t> segments;
                    if (chain > 0 && dp.findKey({Value(chain)})) {
                        // Reads consecutive dp rows from the start of the ring, up to and
                        // including the one whose Next is 0. The ids are gathered first and the
                        // segments edited afterwards.
                        for (; dp.hasCurrent() && !dp.eof(); dp.next()) {
                            segments.push_back(integer(dp, "Id_cz"));
                            if (integer(dp, "Next") == 0) break;
                        }
                    }
                    t.CZ.setIndex("");
                    for (std::int64_t id : segments) {
                        if (!t.CZ.findKey({Value(id)})) continue;
                        const std::string typ = t.CZ.field("Typ").asString();
                        // For a parcel moved to a 'u' layer, segments of type 'd' turn into 'w',
                        // while those already 'w' or of another type stay as they are.
                        if (typ.size() == 1 && lower(typ[0]) == s.objectKind) {
                            t.CZ.edit();
                            t.CZ.field("Typ").setString("w");
                            t.CZ.post();
                        }
                    }
                }
                // Reports the kind the element has now, so that a swapped parcel can be found
                // again as a land use.
                done.Last = {s.element.Id, swap ? to->Kind : s.element.Kind};
            }
            done.LastLayer = target;
            ++done.Moved;
        }
        ctx.commit();
        if (result) *result = done;
        return done.Moved > 0;
    } catch (const DbError& e) {
        report(e.message());
        return false;
    }
}

// ------------------------------------------------------------ layer manager

namespace {

// Runs `work` on t.Opis in one transaction; false on a refused table or an
// engine error (shown).
template <typename F>
bool onLayers(Ttabele& t, F&& work) {
    // A read-only layer table is refused quietly, without a message.
    if (!t.IsOpen() || !t.HasMapTables() || t.Opis.isReadOnly()) return false;
    try {
        EditContext ctx(t, EditContext::Scopes::OnWrite);
        ctx.join(t.Opis);
        t.Opis.setIndex("");
        // `work` returning false leaves before commit(), so it can give up at any point, for
        // example when a layer number is not found.
        if (!work(t.Opis)) return false;
        ctx.commit();
        return true;
    } catch (const DbError& e) {
        report(e.message());
        return false;
    }
}

}  // namespace

bool RenameLayer(Ttabele& t, std::int32_t nr, const std::string& name) {
    if (name.empty()) return false;
    // The layer itself is excluded, so a change of case alone, "Drogi" to "DROGI", is accepted. An
    // empty name is refused without a message, a duplicate with one.
    for (const LayerState& s : ReadLayerStates(t))
        if (s.Nr != nr && kavro::text::equalsNoCase(s.Name, name)) {
            report("Warstwa o podanej nazwie już istnieje");
            return false;
        }
    return onLayers(t, [&](Table& opis) {
        if (!opis.findKey({Value(nr)})) return false;
        opis.edit();
        opis.field("Nazwa").setString(name);
        opis.post();
        return true;
    });
}

// Keeps the three flags consistent for the layer: editable implies selectable, and selectable
// implies visible. Switching a flag off therefore clears those that depend on it, and switching
// one on sets those it needs.
bool ToggleLayerFlag(Ttabele& t, std::int32_t nr, LayerFlag which) {
    return onLayers(t, [&](Table& opis) {
        if (!opis.findKey({Value(nr)})) return false;
        switch (which) {
        case LayerFlag::Visible:
            if (flag(opis, "Widoczna"))
                setFlags(opis, false, false, false);
            else
                setFlags(opis, true, std::nullopt, std::nullopt);
            break;
        case LayerFlag::Selectable:
            if (flag(opis, "Wybieralna"))
                setFlags(opis, std::nullopt, false, false);
            else
                setFlags(opis, true, true, std::nullopt);
            break;
        case LayerFlag::Editable:
            if (flag(opis, "Edytowalna")) {
                setFlags(opis, std::nullopt, std::nullopt, false);
                break;
            }
            // At most one layer stays editable, so the flag is taken from all the others first.
            for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
                if (flag(opis, "Edytowalna")) setFlags(opis, std::nullopt, std::nullopt, false);
            // The loop has run the cursor past the last row; without a new lookup the flags would
            // not go to layer `nr`.
            if (!opis.findKey({Value(nr)})) return false;
            setFlags(opis, true, true, true);
            break;
        }
        return true;
    });
}

bool ToggleFlagForAll(Ttabele& t, std::int32_t nr, LayerFlag which) {
    // Editing has no form for all layers, as ToggleLayerFlag lets just one be editable.
    if (which == LayerFlag::Editable) return false;
    const char* column = which == LayerFlag::Visible ? "Widoczna" : "Wybieralna";
    return onLayers(t, [&](Table& opis) {
        if (!opis.findKey({Value(nr)})) return false;
        // The clicked layer decides for all: if it is visible, every layer is hidden, otherwise
        // every layer is shown. It must be read before the loop, which overwrites that same row.
        const bool value = !flag(opis, column);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
            opis.edit();
            opis.field(column).setBool(value);
            if (which == LayerFlag::Visible && !value) opis.field("Wybieralna").setBool(false);
            opis.post();
        }
        return true;
    });
}

// With order 3 on `a` and 5 on `b`, `b` is written 3 and then `a` 5. Both values are read first,
// and `b` goes first because the cursor already stands on it. A null order counts as 0.
bool SwapLayerOrder(Ttabele& t, std::int32_t a, std::int32_t b) {
    if (a == b) return false;
    return onLayers(t, [&](Table& opis) {
        if (!opis.hasField("Kolej") || !opis.findKey({Value(a)})) return false;
        const std::int64_t p = integer(opis, "Kolej");
        if (!opis.findKey({Value(b)})) return false;
        const std::int64_t q = integer(opis, "Kolej");
        opis.edit();
        opis.field("Kolej").setInteger(p);
        opis.post();
        opis.findKey({Value(a)});
        opis.edit();
        opis.field("Kolej").setInteger(q);
        opis.post();
        return true;
    });
}

bool SetLayerNotPrinted(Ttabele& t, std::int32_t nr, bool notPrinted) {
    return onLayers(t, [&](Table& opis) {
        // Unlike the line type and colour, this column may be absent from the table; the call then
        // fails instead of raising an error.
        if (!opis.hasField("print") || !opis.findKey({Value(nr)})) return false;
        opis.edit();
        opis.field("print").setBool(notPrinted);
        opis.post();
        return true;
    });
}

bool SetLayerStyle(Ttabele& t, std::int32_t nr, std::int32_t lineType, std::int32_t colour) {
    return onLayers(t, [&](Table& opis) {
        if (!opis.findKey({Value(nr)})) return false;
        opis.edit();
        opis.field("Typ_lini").setInteger(lineType);
        opis.field("Kolor").setInteger(colour);
        opis.post();
        return true;
    });
}

bool SetLayerPattern(Ttabele& t, std::int32_t nr, std::int32_t pattern) {
    return onLayers(t, [&](Table& opis) {
        if (!opis.hasField("wzor") || !opis.findKey({Value(nr)})) return false;
        opis.edit();
        opis.field("wzor").setInteger(pattern);
        opis.post();
        return true;
    });
}

// Pattern 8 sits at position 1, ahead of the rest, so patterns 1 to 7 follow at positions 2 to 8.
// Anything else maps to position 0.
int FillPositionOfPattern(std::int32_t pattern) {
    if (pattern == 8) return 1;
    if (pattern <= 0) return 0;
    return pattern > 7 ? 0 : pattern + 1;
}

// The inverse of FillPositionOfPattern: 1 gives 8, 2 gives 1, 8 gives 7. Positions outside 1 to 8
// give pattern 0.
std::int32_t PatternOfFillPosition(int position) {
    if (position == 1) return 8;
    if (position <= 0 || position > 8) return 0;
    return position - 1;
}

// Returns the number of objects and texts written. 0 means there was nothing to copy, -1 that the
// copy was refused or failed.
int CopyLayerContent(Ttabele& t, std::int32_t source, std::int32_t target, const LayerCopyChoice& choice) {
    if (!t.IsOpen() || !t.HasMapTables() || source == target) return -1;
    const std::optional<LayerState> from = ReadLayerState(t, source), to = ReadLayerState(t, target);
    if (!from || !to) return -1;
    // Marks live in the layer's object data set, so for a layer without one the wish is ignored
    // and all its objects are copied.
    const bool markedOnly = choice.MarkedOnly && from->DataSet && !from->PointDataSet;
    try {
        struct Kept {
            std::int32_t idO, id, lineType;
            char typ;
        };
        // The list is complete before the first write, so the scan of O never meets rows that the
        // copying adds.
        std::vector<Kept> objects;
        if (choice.Objects) {
            std::unique_ptr<Table> set;
            if (markedOnly) {
                const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(source));
                if (kavro::db::tableExists(path)) set = std::make_unique<Table>(Table::open(path, OpenMode::ReadOnly));
            }
            Table o = t.O.openAnother(OpenMode::ReadOnly);
            o.setIndex("");
            for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
                if (integer(o, "Warstwa") != source || flag(o, "wyb")) continue;
                const std::string typ = o.field("Typ").asString();
                Kept k{static_cast<std::int32_t>(integer(o, "Id_o")), static_cast<std::int32_t>(integer(o, "Id")),
                       static_cast<std::int32_t>(integer(o, "Typ_l")), typ.empty() ? '\0' : typ[0]};
                if (markedOnly) {
                    // With marks requested but no table file, no object can be marked, so none is
                    // copied. Texts are not affected by MarkedOnly.
                    if (!set) continue;
                    set->setIndex("");
                    if (!set->findKey({Value(k.idO)}) || !flag(*set, "ozn")) continue;
                }
                objects.push_back(k);
            }
        }
        EditContext ctx(t);
        int written = 0;
        const bool kindTarget = isParcelOrLandUse(to->Kind);
        for (const Kept& k : objects) {
            // A parcel or land-use layer takes only 'z' objects from the source.
            if (kindTarget && k.typ != 'z') continue;
            // Loads the object into `t`, from where StoreObject writes it, so each load must be
            // followed by its own store. Objects that fail to load or have no vertices are not
            // counted.
            if (!t.LoadObject(k.idO, k.id, k.typ) || t.VertexCount == 0) continue;
            char letter = k.typ;
            // A 'd' or 'u' copied to an ordinary layer becomes a 'z'; a 'z' copied to a 'u' layer
            // becomes a 'u'. Other letters are kept.
            if (letter == 'd' || letter == 'u') letter = 'z';
            if (kindTarget && letter == 'z') letter = to->Kind;
            double area = 0;
            t.StoreObject(-1, target, k.lineType, letter, true, area);
            ++written;
        }
        if (choice.Texts) {
            struct TextRow {
                std::vector<std::pair<std::string, Value>> values;
            };
            // All texts are read before any is appended, and the inner scope ends the reading
            // handle first.
            std::vector<TextRow> texts;
            {
                Table n = t.N.openAnother(OpenMode::ReadOnly);
                n.setIndex("");
                for (n.first(); n.hasCurrent() && !n.eof(); n.next()) {
                    if (integer(n, "Warstwa") != source || flag(n, "wyb")) continue;
                    TextRow row;
                    // Layer and Id_o are left out on purpose of this list, since the copy gets its
                    // own; a column the table lacks is skipped.
                    for (const char* f : {"X", "Y", "W", "D", "Kat", "Napis", "Font", "Max_x", "Max_y", "Min_x",
                                          "Min_y", "kolor"})
                        if (n.hasField(f)) row.values.emplace_back(f, n.field(f).value());
                    texts.push_back(std::move(row));
                }
            }
            t.N.setIndex("");
            for (const TextRow& row : texts) {
                t.N.append();
                t.N.field("Warstwa").setInteger(target);
                for (const auto& [f, v] : row.values) t.N.field(f).setValue(v);
                t.N.field("Id_o").setInteger(-1);
                t.N.post();
                ++written;
            }
        }
        ctx.commit();
        return written;
    } catch (const DbError& e) {
        report(e.message());
        return -1;
    }
}

}  // namespace kavro::layers
