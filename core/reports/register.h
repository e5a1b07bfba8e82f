#pragma once
// The project's report register pro/raporty.db: one row per filed report with
// its RTF stored as a raw Deflate stream, its group, name, date and time, the
// work table, the user and the coordinate system in force.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct Topcja;

// pro/raporty.db of a project folder.
std::string ReportRegistryFile(const std::string& projectDir);

// Creates the pro folder and the table with its indexes when missing, else
// adds the column uklad to an older table without it. Throws
// kavro::db::DbError or kavro::fs::FsError.
void EnsureReportRegistry(const std::string& projectDir);
void UpgradeReportRegistry(const std::string& registryFile);

// By title: the decimal text of the first group (1 to 49) whose title occurs
// in `title` after its first '&' is removed, "0" for none. Otherwise the
// title of group number `group`, empty outside 1 to 49.
std::string ReportGroupOfTitle(int group, const std::string& title, bool byTitle);

// "1965/5", "2000/21", "współcz.", "1992" or empty by the projection options.
std::string CoordinateSystemLabel(const Topcja& options);

// Raw Deflate (RFC 1951, no header) and its inverse. Inflate throws
// std::runtime_error for a damaged stream.
std::string DeflateRaw(std::string_view bytes);
std::string InflateRaw(std::string_view bytes);

struct ReportSaveContext {
    std::string projectDir;   // <ProjectsDir>/<ProjectFolder>
    const Topcja* options = nullptr;
    std::string user;         // the logged-in user
};

// Converts wyniki.tmp to rap.rtf and files exactly that RTF: group `group`
// when 1 or more, else the group of the name; the name, else the report's
// title; the table, else the work table. A missing or empty wyniki.tmp
// shows "Brak danych !" and files nothing. Gives the new row's Id, 0 when
// nothing was filed. Conversion and table errors are thrown; no row is left
// half-written.
std::int32_t SaveReportToRegistry(int group, const std::string& name, const std::string& table,
                                  const ReportSaveContext& ctx);

// Told of every report that SaveReportToRegistry filed, with the project
// folder and the new row's Id, so that an open register shows it at once.
// Listeners run after the row is committed; they must not file reports.
using ReportFiledListener = std::function<void(const std::string& projectDir, std::int32_t id)>;
// Returns a handle for RemoveReportFiledListener.
int AddReportFiledListener(ReportFiledListener listener);
void RemoveReportFiledListener(int handle);
