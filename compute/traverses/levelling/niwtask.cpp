#include "compute/traverses/levelling/niwtask.h"

#include <algorithm>
#include <cmath>

#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::levelling {

namespace {

constexpr const char* kSection = "Niwelacja";

double readNumber(TBigIniFile& ini, const std::string& section, const char* key) {
    const double v = ini.ReadFloat(section, key, NoValue);
    return std::isfinite(v) && std::fabs(v) < 1e19 ? v : NoValue;
}

void readRow(TBigIniFile& ini, const std::string& section, int version, bool second, LevellingRow& r) {
    r.Number = text::leftChars(ini.ReadString(section, "1", ""), kNumberLength);
    r.Code = text::leftChars(ini.ReadString(section, "2", ""), kCodeLength);
    r.Distance = readNumber(ini, section, "3");
    r.ReadingI = readNumber(ini, section, "4");
    r.ReadingII = readNumber(ini, section, "5");
    r.H = readNumber(ini, section, "7");
    const double six = readNumber(ini, section, "6");
    if (version != 0) {
        r.IntermediateI = six;
        r.IntermediateII = readNumber(ini, section, "8");
    } else if (second) {
        r.IntermediateII = six;
    } else {
        r.IntermediateI = six;
    }
}

}  // namespace

NiwReadResult ReadNiwTask(const std::string& path, Book& rows, bool append, bool second) {
    rows.resize(kRows);
    NiwReadResult res;
    const int base = append ? LastDataRow(rows) : 0;
    if (!append) std::fill(rows.begin(), rows.end(), LevellingRow{});
    res.FirstRow = base + 1;
    TBigIniFile ini(path);
    res.Second = ini.ReadBool(kSection, "Drugi", second);
    res.Version = ini.ReadInteger(kSection, "Ver", 0);
    res.Decimals = std::clamp(ini.ReadInteger(kSection, "jednostki", 0), 0, 2);
    if (ini.ReadBool(kSection, "Dziesiate_mm", false)) res.Decimals = 1;
    // The file's rows: sections "1" .. "3000", up to the last with data.
    Book file;
    for (int i = 1; i <= kRows; ++i) {
        const std::string section = std::to_string(i);
        if (!ini.HasSection(section)) {
            file.emplace_back();
            continue;
        }
        LevellingRow r;
        readRow(ini, section, res.Version, res.Second, r);
        file.push_back(std::move(r));
    }
    int last = LastDataRow(file);
    const int room = kRows - base;
    res.RowsRead = std::min(last, room);
    for (int i = res.RowsRead + 1; i <= last; ++i)
        if (file[static_cast<std::size_t>(i - 1)].HasData()) ++res.RowsDropped;
    for (int i = 1; i <= res.RowsRead; ++i)
        rows[static_cast<std::size_t>(base + i - 1)] = std::move(file[static_cast<std::size_t>(i - 1)]);
    ini.Modified = false;
    return res;
}

void WriteNiwTask(const std::string& path, const Book& rows, bool second, int decimals,
                  const NiwNumberFormat& format) {
    TBigIniFile ini(path);
    ini.ClearSections();
    ini.WriteInteger(kSection, "Ver", kTaskVersion);
    ini.WriteBool(kSection, "Drugi", second);
    ini.WriteInteger(kSection, "jednostki", decimals);
    const int last = std::min(LastDataRow(rows), kRows);
    auto put = [&](const std::string& section, const char* key, double v, int d) {
        if (Present(v)) ini.WriteString(section, key, FloatToReportText(d, v));
    };
    for (int i = 1; i <= last; ++i) {
        const LevellingRow& r = rows[static_cast<std::size_t>(i - 1)];
        const std::string section = std::to_string(i);
        ini.WriteString(section, "1", text::leftChars(r.Number, kNumberLength));
        if (!r.Code.empty()) ini.WriteString(section, "2", text::leftChars(r.Code, kCodeLength));
        put(section, "3", r.Distance, format.xyDecimals);
        put(section, "4", r.ReadingI, 2);
        put(section, "5", r.ReadingII, 2);
        put(section, "6", r.IntermediateI, 2);
        put(section, "7", r.H, format.hDecimals);
        put(section, "8", r.IntermediateII, 2);
    }
    ini.Modified = true;
    ini.UpdateFile();
}

}  // namespace kavro::levelling
