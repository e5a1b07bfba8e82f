#pragma once
// The files of the data sets beside a point table: the project's lists of
// maps, tables and sets, the data window's settings in <table>.grd [grop],
// and the Access link keys t<Nr> of <table>; the grid layout is gridlayout.h's.
#include <cstdint>
#include <string>
#include <vector>

#include "core/datasets/gridlayout.h"

class Ttabele;

namespace kavro::datasets {

// Tables of the project: every *.db file but idt.db (any case), without the
// extension, in the order the folder gives them; maps only those with a
// folder <name>.map.
std::vector<std::string> ListPointTables(const std::string& projectFolder);
std::vector<std::string> ListMaps(const std::string& projectFolder);
// The Nazwa of every layer with a data set, in Nr order.
std::vector<std::string> ListDataSets(const std::string& mapFolder);
// The Nr of the last layer in Nr order named `name`; -1 when none.
std::int32_t FindDataSetLayer(const std::string& mapFolder, const std::string& name);
// Unmarks every layer named `name` (Zbior false, N_n and N_p empty) and
// deletes the set file of the last. The frame showing one of them is freed
// first. False, with a message, when the engine refuses.
bool DeleteDataSet(Ttabele& table, const std::string& name);

std::string GrdFile(const std::string& projectFolder, const std::string& tableName);

struct GropSettings {
    int h = 160;
    int w = 310;
    int spliter = 200;
    bool oleb = false;
    bool operator==(const GropSettings&) const = default;
};
GropSettings ReadGrop(const std::string& grdFile);
// h, w and oleb always; spliter only while the viewer is on.
void WriteGrop(const std::string& grdFile, const GropSettings& s);

struct AccessLink {
    std::string File, Table, AccessField, DataField;
    int Panel = 180;
    bool Complete() const { return !File.empty() && !Table.empty() && !AccessField.empty() && !DataField.empty(); }
};
// Section t<Nr> of the INI file <project>/<table> (no extension).
AccessLink ReadAccessLink(const std::string& projectFolder, const std::string& tableName, std::int32_t nr);
void WriteAccessPanel(const std::string& projectFolder, const std::string& tableName, std::int32_t nr, int width);
// plikaccess, poleaccess, poledane, tabelaaccess and panel13 of the link.
void WriteAccessLink(const std::string& projectFolder, const std::string& tableName, std::int32_t nr,
                     const AccessLink& link);
// An empty plikaccess: the link is not reopened; the other keys stay.
void ClearAccessLinkFile(const std::string& projectFolder, const std::string& tableName, std::int32_t nr);

}  // namespace kavro::datasets
