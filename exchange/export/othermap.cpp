/*
 * Copies the checked layers of an open map table into the map of another table, after giving that
 * target the point columns and data sets it lacks. CopyToOtherMap runs in stages: the target is
 * chosen, opened and tested, its point table is widened, a plan is made per layer, and the rows
 * follow last. The plans carry the state between the stages: the layer loop records in them which
 * sets it has just created, and the row copy receives them in that form. The helpers translate
 * column types into two separate numberings, and a type without a number there is passed over.
 */
#include "exchange/export/othermap.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/datasets/layerdatasets.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "settings/options.h"

namespace kavro::exchange {

using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;

namespace othermap_detail {

// Both paths are resolved before the comparison, so "/p/a/../b" equals "/p/b" when nothing there
// is a link. weakly_canonical accepts a path whose last parts do not exist. If either path cannot
// be resolved, the plain strings decide.
bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::weakly_canonical(a, ec1), cb = std::filesystem::weakly_canonical(b, ec2);
    if (ec1 || ec2) return a == b;
    return ca == cb;
}

// The structure editor's numbering of a point column's type; -1: none.
int pointTypeIndex(FieldType t) {
    // The three integer kinds share number 1, so an auto-increment column of the source arrives as
    // a plain integer column. Memo and blob columns give -1, which AddMissingPointColumns skips.
    switch (t) {
        case FieldType::Text: return 0;
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::AutoInc: return 1;
        case FieldType::Float: return 2;
        case FieldType::Date: return 3;
        default: return -1;
    }
}

// The type code of a data-set column; 0: none.
std::uint8_t setTypeCode(FieldType t) {
    // This is not the numbering of pointTypeIndex: text is 1 here and 0 there, and 0 here means no
    // code. Memo and blob columns do have codes in this one.
    switch (t) {
        case FieldType::Text: return 1;
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::AutoInc: return 3;
        case FieldType::Float: return 6;
        case FieldType::Date: return 9;
        case FieldType::Memo: return 16;
        case FieldType::Blob: return 19;
        default: return 0;
    }
}

std::vector<kavro::db::FieldDef> setFields(Ttabele& t, std::int32_t nr) {
    // The set of a layer is the file named by its number, "12.db" for layer 12. An empty list
    // therefore also stands for "no set yet", which is how CopyToOtherMap uses it.
    const std::string path = t.MapFolder() + "/" + std::to_string(nr) + ".db";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    return Table::open(path, OpenMode::ReadOnly).fields();
}

// Every column of the source layer's set that the target layer's set lacks.
void addMissingSetColumns(Ttabele& source, Ttabele& target, const kavro::edits::CopyLayerPlan& p,
                          const OtherMapCopyEnvironment& env, bool& frameClosed) {
    // Read after a set may have been created for the layer, so the columns a new set starts with
    // count as present.
    const std::vector<kavro::db::FieldDef> have = setFields(target, p.Target);
    for (const kavro::db::FieldDef& f : setFields(source, p.Source)) {
        bool found = false;
        for (const kavro::db::FieldDef& g : have) found = found || kavro::text::equalsNoCase(f.name, g.name);
        const std::uint8_t code = setTypeCode(f.type);
        if (found || code == 0) continue;
        // The flag is shared by reference over the whole layer loop, so the data window is closed
        // once at most, and not at all when no structure changes.
        if (!frameClosed && env.CloseDataSetFrame) env.CloseDataSetFrame();
        frameClosed = true;
        // Text columns need a width of at least 1; the other types pass 0.
        AddDataSetField(target, p.Target, f.name, code, code == 1 ? std::max(1, f.size) : 0);
    }
}

}  // namespace othermap_detail

bool AddMissingPointColumns(Ttabele& source, Ttabele& target) {
    bool all = true;
    for (const kavro::db::FieldDef& f : kavro::edits::UserPointColumns(source)) {
        // A column of the same name counts as present whatever its type.
        if (target.Points.hasField(f.name)) continue;
        const int type = othermap_detail::pointTypeIndex(f.type);
        if (type < 0) continue;
        // The call stands to the left of "&& all" so that it still runs after an earlier refusal;
        // the other order would skip the remaining columns.
        all = AddPointTableField(target, {f.name, static_cast<std::uint8_t>(type), f.type == FieldType::Text ? f.size : 0}) &&
              all;
    }
    return all;
}

OtherMapCopyResult CopyToOtherMap(Ttabele& source, const ExportDialogState& state, const OtherMapCopyEnvironment& env) {
    using namespace othermap_detail;
    OtherMapCopyResult r;
    const auto inform = [&](const std::string& text) {
        if (env.Inform) env.Inform(text);
    };
    // Without a chooser the command ends as if it had been cancelled: no message, Copied false and
    // no error.
    const std::optional<OtherMapTarget> chosen = env.Choose ? env.Choose() : std::nullopt;
    if (!chosen) return r;
    if (chosen->ProjectFolder.empty() || chosen->TableName.empty()) {
        inform("Nie wybrano właściwej tabeli");
        return r;
    }
    // A table of the open project is the session's own object; one of another
    // project comes from a list that reads that project's options into its own
    // record, not the session's.
    Tlisttabele* list = source.TableList();
    // Declared before the list that gets its address, so it is destroyed after that list.
    Topcja own = env.BaseOptions ? *env.BaseOptions : Topcja{};
    std::unique_ptr<Tlisttabele> foreign;
    if (!list || !sameFolder(list->ProjectFolder(), chosen->ProjectFolder)) {
        foreign = std::make_unique<Tlisttabele>(chosen->ProjectFolder, &own, source.Options.CharacterCodes);
        list = foreign.get();
    }
    ScopedTable target(*list, chosen->TableName);
    if (!target) {
        inform("Nie można otworzyć wybranej tabeli");
        return r;
    }
    // Comparing objects is enough because a table of the open project comes from the session's own
    // list.
    if (target.get().get() == &source) {
        inform("Mapy nie można kopiować do tej samej tabeli");
        return r;
    }
    if (!target->HasMapTables()) {
        inform("Wybrana tabela nie ma mapy");
        return r;
    }
    if (env.Started) env.Started();
    try {
        if (!AddMissingPointColumns(source, *target)) {
            // The early way out leaves the point table on the same index as the normal end and the
            // DbError path do.
            source.Points.setIndex("moj");
            return r;
        }
        std::vector<std::string> names;
        for (const ExportLayerRow& row : state.Rows)
            if (row.Selected && !row.IsPointsRow) names.push_back(row.Name);
        std::vector<kavro::edits::CopyLayerPlan> plans = kavro::edits::PrepareCopyLayers(source, *target, names);
        bool frameClosed = false;
        for (kavro::edits::CopyLayerPlan& p : plans) {
            // A layer with a data set keeps its rows: the target layer gets a
            // set of the same kind when it has none.
            if (p.State == kavro::edits::CopyLayerState::Ready && (p.SourcePointSet || p.SourceObjectSet) &&
                !p.TargetPointSet && !p.TargetObjectSet && setFields(*target, p.Target).empty()) {
                if (!frameClosed && env.CloseDataSetFrame) env.CloseDataSetFrame();
                frameClosed = true;
                // The layer's kind letter outranks the form of the source set: a "d" layer with a
                // point set still gets a parcel set.
                const int kind = p.Kind == "d"   ? kavro::datasets::ParcelSet
                                 : p.Kind == "u" ? kavro::datasets::LandUseSet
                                 : p.Kind == "b" ? kavro::datasets::BuildingSet
                                 : p.SourcePointSet ? kavro::datasets::PointSet
                                                    : kavro::datasets::ObjectSet;
                if (CreateLayerDataSet(*target, p.Target, kind)) {
                    // Setting the flags here lets the column step further down run for the new set
                    // in the same pass. If creation fails they stay false and that step is
                    // skipped.
                    p.TargetPointSet = p.SourcePointSet;
                    p.TargetObjectSet = p.SourceObjectSet;
                }
            }
            if (p.State == kavro::edits::CopyLayerState::KindsDiffer) inform("Rozne typy warstw : " + p.Name);
            if (p.State == kavro::edits::CopyLayerState::KindExists) inform("Warstwa o tym typie istnieje");
            if (p.State == kavro::edits::CopyLayerState::Ready &&
                ((p.SourcePointSet && p.TargetPointSet) || (p.SourceObjectSet && p.TargetObjectSet)))
                addMissingSetColumns(source, *target, p, env, frameClosed);
        }
        kavro::edits::MapCopyRequest request;
        const bool whollyInside = state.Options.WhollyInside;
        request.InRange = [&state, whollyInside](double minX, double minY, double maxX, double maxY) {
            return state.InExportRange(whollyInside, minX, minY, maxX, maxY);
        };
        request.MarkedOnly = state.Options.MarkedOnly;
        request.Stage = env.Stage;
        request.Tick = env.Tick;
        request.Stop = env.Stop;
        kavro::edits::Tid_2_id CopyIdMap;
        r.Counts = kavro::edits::CopyMapRows(source, *target, plans, request, CopyIdMap);
        // Reached only when the row copy returns, so a DbError thrown by it leaves Copied false
        // and its text in Error.
        r.Copied = true;
        for (const kavro::edits::CopyLayerPlan& p : plans) {
            if (p.State == kavro::edits::CopyLayerState::KindsDiffer) inform("Rozne typy warstw");
            if (p.State == kavro::edits::CopyLayerState::KindExists) inform("Warstwa o tym typie istnieje");
        }
    } catch (const kavro::db::DbError& e) {
        r.Error = e.message();
    }
    source.Points.setIndex("moj");
    return r;
}

}  // namespace kavro::exchange
