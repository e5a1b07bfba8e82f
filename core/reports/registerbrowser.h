#pragma once
// The register browser's logic without widgets: the filed reports of a
// project listed with the group and table filters and the chosen order, the
// marks (kept in the window until stored in zaz), deleting, moving in the
// user's own order, and the stored RTF of a report.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/reports/markup.h"

struct ReportRow {
    std::int64_t id = 0;
    int grupa = 0;
    std::string nazwa;
    ReportDate data;  // {0,0,0} when empty
    std::string czas, tabela, uklad;
    double userDef = 0;
    bool zaz = false;  // as stored
};

// "dd.mm.yyyy", empty for an empty date.
std::string ReportRowDate(const ReportRow& row);

class ReportRegisterBrowser {
public:
    // Sort tags of the sort menu.
    enum Sort { ByName = 1, ByDate = 2, ByTable = 3, UserOrder = 4 };

    // Creates or upgrades the project's register. Throws the table errors.
    explicit ReportRegisterBrowser(std::string projectDir);

    const std::string& ProjectDir() const { return projectDir_; }

    // The listing. Refresh reads the register again and marks the rows
    // whose zaz is stored.
    void Refresh();
    const std::vector<ReportRow>& Rows() const { return rows_; }
    // The row index of a report, -1 when it is not listed.
    int IndexOf(std::int64_t id) const;

    void SetSort(int tag);
    int SortTag() const { return sort_; }
    // Group 0 lists every group; an empty table name every table.
    void SetGroupFilter(int group);
    int GroupFilter() const { return group_; }
    void SetTableFilter(const std::string& table);
    const std::string& TableFilter() const { return table_; }

    // "Wszystkie", then the titles of the groups present, sorted.
    std::vector<std::string> GroupItems() const;
    // "Wszystkie", then the table names present, sorted.
    std::vector<std::string> TableItems() const;

    // Marks of the listed rows.
    bool Marked(std::int64_t id) const { return marks_.count(id) != 0; }
    void SetMarked(std::int64_t id, bool on);
    void Toggle(std::int64_t id) { SetMarked(id, !Marked(id)); }
    void MarkAll(bool on);
    void InvertMarks();
    // The marked reports in the listing's order.
    std::vector<std::int64_t> MarkedIds() const;
    // Stores the marks in zaz (every other row false); gives their count.
    int StoreMarks();

    // The report's RTF; empty for an empty record. Throws for a damaged one.
    std::string ReportRtf(std::int64_t id) const;
    void StoreReportRtf(std::int64_t id, const std::string& rtf);
    // Deletes reports; refreshes.
    void Delete(std::int64_t id);
    int DeleteMarked();

    // Moves a report one row up or down in the user order. False when the
    // listing is not in the user order (the caller tells the user) or the
    // report is not listed; a first row moved up or a last row moved down
    // stays where it is.
    bool MoveUp(std::int64_t id);
    bool MoveDown(std::int64_t id);

private:
    void setUserDef(std::int64_t id, double value);
    std::string projectDir_;
    std::string file_;
    int sort_ = UserOrder;
    int group_ = 0;
    std::string table_;
    std::vector<ReportRow> all_;
    std::vector<ReportRow> rows_;
    std::set<std::int64_t> marks_;
};
