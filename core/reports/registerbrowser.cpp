#include "core/reports/registerbrowser.h"

#include <algorithm>
#include <cstdio>

#include "core/reports/register.h"
#include "platform/db/table.h"

namespace {

namespace db = kavro::db;

bool dateLess(const ReportRow& a, const ReportRow& b) {
    if (a.data.year != b.data.year) return a.data.year < b.data.year;
    if (a.data.month != b.data.month) return a.data.month < b.data.month;
    if (a.data.day != b.data.day) return a.data.day < b.data.day;
    return a.czas < b.czas;
}

}  // namespace

std::string ReportRowDate(const ReportRow& row) {
    if (!row.data.year) return {};
    return FormatReportDate(row.data);
}

ReportRegisterBrowser::ReportRegisterBrowser(std::string projectDir) : projectDir_(std::move(projectDir)) {
    EnsureReportRegistry(projectDir_);
    file_ = ReportRegistryFile(projectDir_);
}

void ReportRegisterBrowser::Refresh() {
    all_.clear();
    marks_.clear();
    db::Table t = db::Table::open(file_, db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next()) {
        ReportRow r;
        r.id = t["Id"].asInteger();
        r.grupa = static_cast<int>(t["grupa"].asInteger());
        r.nazwa = t["nazwa"].asString();
        const db::Date d = t["data"].asDate();
        r.data = {d.year, d.month, d.day};
        r.czas = t["czas"].asString();
        r.tabela = t["tabela"].asString();
        r.uklad = t.hasField("uklad") ? t["uklad"].asString() : std::string();
        r.userDef = t["user_def"].asFloat();
        r.zaz = t["zaz"].asBool();
        all_.push_back(std::move(r));
    }
    t.close();

    rows_.clear();
    for (const ReportRow& r : all_) {
        if (group_ > 0 && r.grupa != group_) continue;
        if (!table_.empty() && r.tabela != table_) continue;
        rows_.push_back(r);
    }
    auto byId = [](const ReportRow& a, const ReportRow& b) { return a.id < b.id; };
    std::sort(rows_.begin(), rows_.end(), byId);
    switch (sort_) {
        case ByName:
            std::stable_sort(rows_.begin(), rows_.end(), [](const ReportRow& a, const ReportRow& b) {
                return a.nazwa != b.nazwa ? a.nazwa < b.nazwa : dateLess(a, b);
            });
            break;
        case ByDate: std::stable_sort(rows_.begin(), rows_.end(), dateLess); break;
        case ByTable:
            std::stable_sort(rows_.begin(), rows_.end(), [](const ReportRow& a, const ReportRow& b) {
                return a.tabela != b.tabela ? a.tabela < b.tabela : dateLess(a, b);
            });
            break;
        default:
            std::stable_sort(rows_.begin(), rows_.end(),
                             [](const ReportRow& a, const ReportRow& b) { return a.userDef < b.userDef; });
    }
    for (const ReportRow& r : rows_)
        if (r.zaz) marks_.insert(r.id);
}

int ReportRegisterBrowser::IndexOf(std::int64_t id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return static_cast<int>(i);
    return -1;
}

void ReportRegisterBrowser::SetSort(int tag) { sort_ = tag >= ByName && tag <= UserOrder ? tag : UserOrder; }
void ReportRegisterBrowser::SetGroupFilter(int group) { group_ = group > 0 ? group : 0; }
void ReportRegisterBrowser::SetTableFilter(const std::string& table) { table_ = table; }

std::vector<std::string> ReportRegisterBrowser::GroupItems() const {
    std::set<int> groups;
    for (const ReportRow& r : all_) groups.insert(r.grupa);
    std::vector<std::string> titles;
    for (int g : groups) {
        const std::string t = ReportGroupOfTitle(g, "", false);
        titles.push_back(t.empty() ? "INNE" : t);
    }
    std::sort(titles.begin(), titles.end());
    titles.erase(std::unique(titles.begin(), titles.end()), titles.end());
    titles.insert(titles.begin(), "Wszystkie");
    return titles;
}

std::vector<std::string> ReportRegisterBrowser::TableItems() const {
    std::set<std::string> tables;
    for (const ReportRow& r : all_) tables.insert(r.tabela);
    std::vector<std::string> out{"Wszystkie"};
    out.insert(out.end(), tables.begin(), tables.end());
    return out;
}

void ReportRegisterBrowser::SetMarked(std::int64_t id, bool on) {
    if (IndexOf(id) < 0) return;
    if (on) marks_.insert(id);
    else marks_.erase(id);
}

void ReportRegisterBrowser::MarkAll(bool on) {
    marks_.clear();
    if (on)
        for (const ReportRow& r : rows_) marks_.insert(r.id);
}

void ReportRegisterBrowser::InvertMarks() {
    for (const ReportRow& r : rows_) Toggle(r.id);
}

std::vector<std::int64_t> ReportRegisterBrowser::MarkedIds() const {
    std::vector<std::int64_t> out;
    for (const ReportRow& r : rows_)
        if (Marked(r.id)) out.push_back(r.id);
    return out;
}

int ReportRegisterBrowser::StoreMarks() {
    db::Table t = db::Table::open(file_, db::OpenMode::Shared);
    db::Transaction tx(t);
    int n = 0;
    for (t.first(); !t.eof(); t.next()) {
        const bool on = marks_.count(t["Id"].asInteger()) != 0;
        n += on ? 1 : 0;
        if (t["zaz"].asBool() == on) continue;
        t.edit();
        t["zaz"].setBool(on);
        t.post();
    }
    tx.commit();
    for (ReportRow& r : all_) r.zaz = marks_.count(r.id) != 0;
    for (ReportRow& r : rows_) r.zaz = marks_.count(r.id) != 0;
    return n;
}

std::string ReportRegisterBrowser::ReportRtf(std::int64_t id) const {
    db::Table t = db::Table::open(file_, db::OpenMode::ReadOnly);
    if (!t.findRowId(id)) return {};
    const std::string stored = t["tekst"].value().bytes();
    return stored.empty() ? std::string() : InflateRaw(stored);
}

void ReportRegisterBrowser::StoreReportRtf(std::int64_t id, const std::string& rtf) {
    const std::string compressed = DeflateRaw(rtf);
    db::Table t = db::Table::open(file_, db::OpenMode::Shared);
    if (!t.findRowId(id)) return;
    db::Transaction tx(t);
    t.edit();
    t["tekst"].setBlob(compressed);
    t.post();
    tx.commit();
}

void ReportRegisterBrowser::Delete(std::int64_t id) {
    {
        db::Table t = db::Table::open(file_, db::OpenMode::Shared);
        if (t.findRowId(id)) {
            db::Transaction tx(t);
            t.deleteRow();
            tx.commit();
        }
    }
    Refresh();
}

int ReportRegisterBrowser::DeleteMarked() {
    const std::vector<std::int64_t> ids = MarkedIds();
    {
        db::Table t = db::Table::open(file_, db::OpenMode::Shared);
        db::Transaction tx(t);
        for (std::int64_t id : ids)
            if (t.findRowId(id)) t.deleteRow();
        tx.commit();
    }
    Refresh();
    return static_cast<int>(ids.size());
}

void ReportRegisterBrowser::setUserDef(std::int64_t id, double value) {
    {
        db::Table t = db::Table::open(file_, db::OpenMode::Shared);
        if (!t.findRowId(id)) return;
        db::Transaction tx(t);
        t.edit();
        t["user_def"].setFloat(value);
        t.post();
        tx.commit();
    }
    const std::set<std::int64_t> kept = marks_;
    Refresh();
    marks_ = kept;
}

bool ReportRegisterBrowser::MoveUp(std::int64_t id) {
    if (sort_ != UserOrder) return false;
    const int i = IndexOf(id);
    if (i < 0) return false;
    if (i == 0) return true;
    const double b = rows_[i - 1].userDef;
    const double c = i >= 2 ? rows_[i - 2].userDef : 0;
    setUserDef(id, c + (b - c) / 2);
    return true;
}

bool ReportRegisterBrowser::MoveDown(std::int64_t id) {
    if (sort_ != UserOrder) return false;
    const int i = IndexOf(id);
    if (i < 0) return false;
    const int n = static_cast<int>(rows_.size());
    if (i == n - 1) return true;
    const double b = rows_[i + 1].userDef;
    const double c = i + 2 < n ? rows_[i + 2].userDef : b + 10;
    setUserDef(id, b + (c - b) / 2);
    return true;
}
