#pragma once
// A small invented K-1 code table for the sample project and for tests.
#include <string>
#include <vector>

#include "core/codes/tkodk.h"
#include "platform/db/table.h"

// The rows of the sample table in table order (symbol = id_k, as imported).
std::vector<CodeRecord> SampleK1Codes();

// The definition of a code table: id_k, kod_z (text of `codeWidth`), kod_l,
// grupa, n_obiektu (text of `nameWidth`), with a primary index on id_k when
// `primaryKey` (a table without it is read in the order its rows were added).
kavro::db::TableDef CodeTableDefinition(int codeWidth = 10, int nameWidth = 170, bool primaryKey = true);

// Writes <folder>/i_k1.db with the sample codes. The folder must exist and
// the table must not (kavro::db::DbError otherwise).
void WriteSampleK1CodeTable(const std::string& folder);
