/*
 * Works in two passes: the names are first compared with the set's fields and checked, then the
 * accepted ones are added one by one, so a refused name stops the import before the set changes.
 */
#include "core/datasets/datasetimport.h"

#include <set>

#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::datasets {

bool AddImportColumns(Ttabele& table, std::int32_t nr, const std::vector<std::string>& columns,
                      const std::string& fileKey) {
    std::vector<std::string> added;
    try {
        std::set<std::string> have;
        {
            // Lives only in this block, so no table of the set is held here when AddDataSetField
            // runs.
            kavro::db::Table set = OpenSetTable(table, nr);
            for (const kavro::db::FieldDef& f : set.fields()) have.insert(kavro::text::toUpper(f.name));
        }
        have.insert(kavro::text::toUpper(fileKey));
        for (const std::string& name : columns) {
            // With a field NR in the set, the columns nr, Ulica, ULICA add only Ulica.
            if (!have.insert(kavro::text::toUpper(name)).second) continue;
            if (!AcceptableFieldName(name)) {
                ReportError(RefusedFieldNameText(name));
                return false;
            }
            added.push_back(name);
        }
    } catch (const kavro::db::DbError& e) {
        ReportError(e.message());
        return false;
    }
    for (const std::string& name : added)
        if (!::AddDataSetField(table, nr, name, 1, 250)) return false;
    return true;
}

}  // namespace kavro::datasets
