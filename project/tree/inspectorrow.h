#pragma once
// The inspectors of the project frame as plain rows.
#include <string>
#include <vector>

namespace kavro::teryt {
struct TerytValues;
}

namespace kavro::project {

class TProjectNodeClass;
class TProjectTableNodeClass;

// A row of an inspector: caption, value, editable.
struct InspectorRow {
    std::string Caption;
    std::string Value;
    bool Editable = false;
};
// FillInspector of a project (16 rows) and of a table (8 rows). A base table
// whose file is gone is forgotten first.
std::vector<InspectorRow> ProjectInspectorRows(TProjectNodeClass& project);
std::vector<InspectorRow> TableInspectorRows(const TProjectTableNodeClass& table);
// ReadInspector: the editable values back into the node and its file. False
// (and nothing saved) when "Id. Obrębu" is not an integer or the project
// cannot be written; the reason has been shown.
bool StoreProjectInspector(TProjectNodeClass& project, const std::vector<std::string>& values);
bool StoreTableInspector(TProjectTableNodeClass& table, const std::vector<std::string>& values);
// The project's location from "Dane TERYT" (number, voivodeship, district,
// commune, precinct id and name, map sheet) into the node and projekt.ini,
// written once. False (nothing saved) when the project cannot be written.
bool StoreProjectLocation(TProjectNodeClass& project, const kavro::teryt::TerytValues& values);
// The project's location as "Dane TERYT" opens with it.
kavro::teryt::TerytValues ProjectLocation(const TProjectNodeClass& project);

}  // namespace kavro::project
