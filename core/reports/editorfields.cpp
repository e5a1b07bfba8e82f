#include "core/reports/editorfields.h"

#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "settings/paths.h"

namespace {

std::string iniValue(const std::string& file, const std::string& key) {
    if (!kavro::fs::exists(file)) return {};
    try {
        return TIniFile(file).ReadString("main", key, "");
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::string MergeFieldText(const std::string& name, const MergeFieldContext& ctx) {
    if (name.rfind("init_", 0) == 0) {
        if (ctx.projectDir.empty() || ctx.workTable.empty()) return {};
        return iniValue(kavro::fs::resolveNoCase(ctx.projectDir, ctx.workTable + ".ini"), name.substr(5, 50));
    }
    if (name.rfind("ini_", 0) == 0) {
        if (ctx.projectDir.empty()) return {};
        const std::string key = name == "ini_id_obreb" ? "idobreb" : name.substr(4, 50);
        return iniValue(kavro::fs::resolveNoCase(ctx.projectDir, "projekt.ini"), key);
    }
    if (name == "opis") return ctx.projectDescription;
    if (name == "opist") return ctx.tableDescription;
    if (name == "firma") return ctx.firm;
    if (name == "data") return ctx.params.miejsc_ok && !ctx.params.miejsc.empty() ? ctx.params.miejsc + ", " + ctx.today
                                                                                  : ctx.today;
    return {};
}

std::string DescriptionText(const std::string& path) {
    const auto bytes = kavro::fs::readFile(path);
    if (!bytes) return {};
    std::string out, line;
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        const char c = (*bytes)[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes->size() && (*bytes)[i + 1] == '\n') ++i;
            out += line + "\r\n";
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) out += line + "\r\n";
    return out;
}

std::string FirmText() {
    const std::string ini = ProgramBinFile("init.INI");
    if (!kavro::fs::exists(ini)) return "\r\n";
    try {
        TIniFile f(ini);
        return f.ReadString("Firma", "nazwa", "") + "\r\n" + f.ReadString("Firma", "adres", "");
    } catch (const std::exception&) {
        return "\r\n";
    }
}

MergeFieldContext LoadMergeFieldContext(const std::string& projectDir, const std::string& workTable) {
    MergeFieldContext ctx;
    ctx.projectDir = projectDir;
    ctx.workTable = workTable;
    if (!projectDir.empty()) {
        ctx.projectDescription = DescriptionText(kavro::fs::resolveNoCase(projectDir, "opis.txt"));
        if (!workTable.empty())
            ctx.tableDescription = DescriptionText(kavro::fs::resolveNoCase(projectDir, workTable + ".txt"));
    }
    ctx.firm = FirmText();
    return ctx;
}

bool PrintedOnPage(int mode, int page) {
    switch (mode) {
        case 1: return true;
        case 2: return page != 1;
        case 3: return page == 1;
        default: return false;
    }
}

std::vector<int> PagesToPrint(int count, PageSet set) {
    std::vector<int> pages;
    for (int p = 1; p <= count; ++p)
        if (set == PageSet::All || (set == PageSet::Even) == (p % 2 == 0)) pages.push_back(p);
    return pages;
}
