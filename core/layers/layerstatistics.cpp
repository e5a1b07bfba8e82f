/*
 * Counts the rows of the point, object and text tables by layer, joins the three results to the
 * layer list and turns them into the report. The layer list leads: a layer without rows gets
 * zeros, and rows whose layer number is not in the list appear nowhere.
 */
#include "core/layers/layerstatistics.h"

#include <cstdio>
#include <map>

#include "core/edits/layercommands.h"
#include "core/store/Ttabele.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::layers {

std::map<std::int64_t, std::int64_t> RowsByLayer(const kavro::db::Table& file, const char* layerField) {
    std::map<std::int64_t, std::int64_t> out;
    if (!file.isOpen()) return out;
    // The query works in the table's own folder, so the table is named by its bare file name.
    kavro::db::Query q(kavro::fs::parentPath(file.path()));
    q.exec(std::string("SELECT ") + layerField + ", count(*) FROM " +
           kavro::db::quoteTableName(kavro::fs::fileName(file.path())) + " GROUP BY " + layerField);
    // Adding instead of assigning keeps the total right when two groups read as the same integer.
    while (q.next())
        if (!q.isNull(0)) out[q.asInteger(0)] += q.asInteger(1);
    return out;
}

namespace {

std::int64_t countOf(const std::map<std::int64_t, std::int64_t>& rows, std::int32_t layer) {
    const auto it = rows.find(layer);
    return it == rows.end() ? 0 : it->second;
}

}  // namespace

std::vector<LayerCount> CountLayerContents(Ttabele& table) {
    std::vector<LayerCount> out;
    if (!table.IsOpen() || !table.HasMapTables()) return out;
    const auto points = RowsByLayer(table.Points, "\"warstwa\"");
    const auto objects = RowsByLayer(table.O, "\"Warstwa\"");
    const auto texts = RowsByLayer(table.N, "\"Warstwa\"");
    for (const LayerState& s : ReadLayerStates(table))
        out.push_back({s.Nr, s.Name, countOf(points, s.Nr), countOf(objects, s.Nr), countOf(texts, s.Nr)});
    return out;
}

std::vector<std::string> LayerStatisticsLines(const std::vector<LayerCount>& counts) {
    std::vector<std::string> out{"Warstwy"};
    for (const LayerCount& c : counts) {
        out.push_back(c.Name);
        out.push_back("Punktów : " + std::to_string(c.Points));
        out.push_back("Obiektów : " + std::to_string(c.Objects));
        out.push_back("Napisów : " + std::to_string(c.Texts));
    }
    return out;
}

bool WriteLayerStatistics(const std::vector<LayerCount>& counts, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (const std::string& line : LayerStatisticsLines(counts)) {
        const std::string bytes = kavro::text::fromUtf8(line, kavro::text::CodePage::Cp1250) + "\r\n";
        // After the first short write ok stays false and && skips the remaining writes.
        ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    // fclose comes first in the condition so that the file is closed even after a failed write.
    // Buffered bytes may reach the disk only here, so its result counts too.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace kavro::layers
