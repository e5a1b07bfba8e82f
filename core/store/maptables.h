#pragma once
// The map tables of a point table: the folder "<table>.map" beside it with the
// tables o (objects), l (vertices), dp (segment links), cz (segments),
// n (texts), opis (layers), owik (code to layer) and folder (legend folders).
#include <string>

#include "platform/db/table.h"

class Tlisttabele;

namespace kavro::store {

// Layouts as new maps get them; the fields that the first opening adds
// (o: kolor, id_old, ozn, t; n: kolor; opis: IdFolder, print, wzor) are not in
// them.
kavro::db::TableDef ObjectTableDef();     // o
kavro::db::TableDef VertexTableDef();     // l
kavro::db::TableDef LinkTableDef();       // dp
kavro::db::TableDef SegmentTableDef();    // cz
kavro::db::TableDef TextTableDef();       // n
kavro::db::TableDef LayerTableDef();      // opis
kavro::db::TableDef CodeLayerTableDef();  // owik
kavro::db::TableDef FolderTableDef();     // folder

// "<projectFolder>/<tableName>.map", an existing folder's own spelling winning.
std::string MapFolderPath(const std::string& projectFolder, const std::string& tableName);

}  // namespace kavro::store

// Creates the tables of the map folder "<table>.map" (which must exist) that
// are missing; existing tables and their rows are kept. The folder table is
// made by the first opening. Errors reach the caller. Returns true.
bool CreateMapTables(const std::string& projectFolder, const std::string& tableName);

// Makes sure the point table and its map exist; when it made the map, the
// layers are built from the point codes (through `list`, which opens it).
void EnsureTableAndMap(const std::string& projectFolder, const std::string& tableName, Tlisttabele* list);

// Empties a map: deletes the helper points of the point table and every row
// of opis, owik, o, l, n, cz and dp, all in one transaction. The layers' data
// sets and the points' layer numbers stay. Errors reach the caller.
void ClearMapTables(const std::string& projectFolder, const std::string& tableName);
