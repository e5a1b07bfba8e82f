/*
 * Carries the metadata of project and table nodes to inspector rows and back. Values return as a
 * plain list matched by position, so the row order built here and the indexes in the Store
 * functions must change together. Each Store function checks that the project can be written,
 * fills Meta and then saves it under nodes::guarded, which shows an error instead of passing it
 * on.
 */
#include "project/tree/inspectorrow.h"

#include "project/teryt/terytpicker.h"

#include "platform/ini/initext.h"
#include "platform/ui/ui.h"
#include "project/tree/nodesupport.h"
#include "project/tree/projectnode.h"
#include "project/tree/projecttablenode.h"
#include "project/tree/projecttree.h"

namespace kavro::project {

std::vector<InspectorRow> ProjectInspectorRows(TProjectNodeClass& p) {
    ProjectMeta& m = p.Meta;
    // Either part being set is enough for the check. Folder "/p/A" and name "t1" are looked up as
    // "/p/A/t1.db"; if that is no file, both parts are cleared together.
    if ((!m.BaseTableName.empty() || !m.BaseTableFolder.empty()) &&
        !nodes::isFile(m.BaseTableFolder + "/" + m.BaseTableName + ".db")) {
        m.BaseTableName.clear();
        m.BaseTableFolder.clear();
        // In a project that cannot be written the reference is cleared in memory alone.
        if (p.Writable()) nodes::guarded([&] { p.SaveMetadata(); });
    }
    // The first ten rows, "Nr Teryt" to "KERG", are values 0 to 9 of StoreProjectInspector. A date
    // that is not set shows as empty text.
    return {{"Nr Teryt", m.NrTeryt, true},
            {"Województwo", m.Wojewodztwo, true},
            {"Powiat", m.Powiat, true},
            {"Gmina", m.Gmina, true},
            {"Id. Obrębu", std::to_string(m.IdObreb), true},
            {"Nazwa Obrębu", m.NazwaObreb, true},
            {"Karta mapy", m.KartaMapy, true},
            {"Zleceniodawca", m.Zleceniodawca, true},
            {"Księga robót", m.KsiegaRobot, true},
            {"KERG", m.Kerg, true},
            {"Projekt założył", m.User, true},
            {"Tabela podst.", m.BaseTableName.empty() ? "" : m.BaseTableFolder + "/" + m.BaseTableName, false},
            {"Tabela robocza", m.WorkTableName, false},
            {"Data założenia", FormatDateTime(m.Data), false},
            {"Data modyfikacji", FormatDateTime(m.DataMod), false},
            {"Data ostat. arch.", FormatDateTime(m.DataArch), true}};
}

std::vector<InspectorRow> TableInspectorRows(const TProjectTableNodeClass& t) {
    std::vector<InspectorRow> rows{{"Tabele założył", t.Meta.User, false},
                                   {"Data założenia", FormatDateTime(t.Meta.Created), false},
                                   {"Data modyfikacji", FormatDateTime(t.Meta.Modified), false}};
    // The descriptions follow three fixed rows and so take positions 3 to 7, as
    // StoreTableInspector expects.
    for (int i = 0; i < 5; ++i) rows.push_back({"Opis" + std::to_string(i + 1), t.Meta.Opis[i], true});
    return rows;
}

bool StoreProjectInspector(TProjectNodeClass& p, const std::vector<std::string>& v) {
    if (v.size() < 10 || !p.RequireWritable()) return false;
    int id = 0;
    // Parsed before Meta is touched, so a bad number leaves the node unchanged. Blanks around the
    // number are allowed: " 12 " is read as 12.
    if (!kavro::ini::parseInteger(TrimSpaces(v[4]), id)) {
        kavro::ui::showError("'" + v[4] + "' nie jest poprawną liczbą całkowitą");
        return false;
    }
    ProjectMeta& m = p.Meta;
    m.NrTeryt = v[0];
    m.Wojewodztwo = v[1];
    m.Powiat = v[2];
    m.Gmina = v[3];
    m.IdObreb = id;
    m.NazwaObreb = v[5];
    m.KartaMapy = v[6];
    m.Zleceniodawca = v[7];
    m.KsiegaRobot = v[8];
    m.Kerg = v[9];
    bool ok = false;
    // guarded swallows the exception, so ok, set after the save has returned, is how a failure
    // becomes visible here.
    nodes::guarded([&] {
        p.SaveMetadata();
        ok = true;
    });
    return ok;
}

bool StoreTableInspector(TProjectTableNodeClass& t, const std::vector<std::string>& v) {
    auto* p = t.GetProject();
    // The last index read is 3 + 4 = 7, hence at least eight values. Whether writing is allowed is
    // a matter of the owning project, so a table without one is refused.
    if (v.size() < 8 || !p || !p->RequireWritable()) return false;
    for (int i = 0; i < 5; ++i) t.Meta.Opis[i] = v[static_cast<std::size_t>(3 + i)];
    bool ok = false;
    nodes::guarded([&] {
        t.SaveMetadata();
        ok = true;
    });
    return ok;
}

bool StoreProjectLocation(TProjectNodeClass& p, const kavro::teryt::TerytValues& v) {
    if (!p.RequireWritable()) return false;
    // Kept so that a failed save can put the old location back and the node does not show values
    // that were not written.
    const ProjectMeta before = p.Meta;
    ProjectMeta& m = p.Meta;
    m.NrTeryt = v.TerytNumber;
    m.Wojewodztwo = v.VoivodeshipName;
    m.Powiat = v.DistrictName;
    m.Gmina = v.CommuneName;
    m.IdObreb = v.PrecinctId;
    m.NazwaObreb = v.PrecinctName;
    m.KartaMapy = v.MapSheet;
    bool ok = false;
    nodes::guarded([&] {
        p.SaveMetadata();
        ok = true;
    });
    if (!ok) p.Meta = before;
    return ok;
}

// The reverse of StoreProjectLocation with the same seven fields; a field added to one belongs in
// the other too.
kavro::teryt::TerytValues ProjectLocation(const TProjectNodeClass& p) {
    kavro::teryt::TerytValues v;
    v.VoivodeshipName = p.Meta.Wojewodztwo;
    v.DistrictName = p.Meta.Powiat;
    v.CommuneName = p.Meta.Gmina;
    v.TerytNumber = p.Meta.NrTeryt;
    v.PrecinctId = p.Meta.IdObreb;
    v.PrecinctName = p.Meta.NazwaObreb;
    v.MapSheet = p.Meta.KartaMapy;
    return v;
}

}  // namespace kavro::project
