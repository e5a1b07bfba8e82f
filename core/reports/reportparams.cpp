#include "core/reports/reportparams.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

namespace {

const char* const kSection = "WP";

// An INI file read whole; a file that cannot be read gives no values.
class IniReader {
public:
    explicit IniReader(const std::string& path) {
        try {
            if (kavro::fs::exists(path)) ini_ = std::make_unique<TBigIniFile>(path);
        } catch (const std::exception&) {
            ini_.reset();
        }
    }
    std::string str(const char* key, const std::string& def) const {
        return ini_ ? ini_->ReadString(kSection, key, def) : def;
    }
    int integer(const char* key, int def) const { return ini_ ? ini_->ReadInteger(kSection, key, def) : def; }
    bool boolean(const char* key, bool def) const { return ini_ ? ini_->ReadBool(kSection, key, def) : def; }

private:
    std::unique_ptr<TBigIniFile> ini_;
};

// A margin text as a number; `def` when it is none.
double marginValue(const std::string& text, double def) {
    std::string t = text;
    for (char& c : t)
        if (c == ',') c = '.';
    double v = 0;
    const char* b = t.data();
    while (b < t.data() + t.size() && *b == ' ') ++b;
    const auto r = std::from_chars(b, t.data() + t.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v)) return def;
    return v;
}

std::int16_t height(int v, std::int16_t def) { return v > 0 && v <= 1638 ? static_cast<std::int16_t>(v) : def; }

}  // namespace

std::string ProjectReportIni(const std::string& projectDir) {
    return kavro::fs::resolveNoCase(projectDir, "raport.INI");
}
std::string InstallationIni() { return ProgramBinFile("init.INI"); }
std::string ReportHeaderFile() { return ProgramBinFile("a.rtf"); }
std::string ReportFooterFile() { return ProgramBinFile("b.rtf"); }

std::string MarginText(double cm) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", std::round(cm * 10) / 10);
    std::string s = buf;
    const std::size_t dot = s.find('.');
    if (dot != std::string::npos) {
        std::size_t end = s.find_last_not_of('0');
        if (end == dot) --end;
        s.resize(end + 1);
    }
    if (s == "-0") return std::string(1, '0');
    return s;
}

par_wptools_t LoadReportParameters(const std::string& projectDir) {
    par_wptools_t p;
    const IniReader project(ProjectReportIni(projectDir));
    const IniReader install(InstallationIni());

    p.font_nagl = project.str("font_nagl", "");
    p.font_rap = project.str("font_rap", "");
    p.nagl_path = project.str("nagl_path", "");
    p.stopka_path = project.str("stopka_path", "");
    int nagH = project.integer("font_nagl_h", 0);
    int rapH = project.integer("font_rap_h", 0);
    int naglTak = project.integer("nagl_tak", 2);
    int stopkaTak = project.integer("stopka_tak", 2);
    int grLinii = project.integer("gr_linii", 10);
    p.dr_uk = project.boolean("dr_uk", false);
    p.tab_rob = project.boolean("tab_rob", false);
    double margins[4];
    const char* marginKeys[4] = {"lewy", "prawy", "gorny", "dolny"};
    const double marginDefaults[4] = {2, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        margins[i] = marginValue(project.str(marginKeys[i], "-1"), -1);
        if (margins[i] == -1)
            margins[i] = marginValue(install.str(marginKeys[i], MarginText(marginDefaults[i])), marginDefaults[i]);
    }
    p.lewy = margins[0];
    p.prawy = margins[1];
    p.gorny = margins[2];
    p.dolny = margins[3];

    if (naglTak == 2) naglTak = install.integer("nagl_tak", 1);
    if (stopkaTak == 2) stopkaTak = install.integer("stopka_tak", 1);
    if (grLinii == 10) grLinii = install.integer("gr_linii", 10);
    if (p.font_nagl.empty()) p.font_nagl = install.str("font_nagl", "Arial");
    if (p.font_rap.empty()) p.font_rap = install.str("font_rap", "Times New Roman");
    if (p.nagl_path.empty()) p.nagl_path = install.str("nagl_path", ReportHeaderFile());
    if (p.stopka_path.empty()) p.stopka_path = install.str("stopka_path", ReportFooterFile());
    if (nagH == 0) nagH = install.integer("font_nagl_h", 14);
    if (rapH == 0) rapH = install.integer("font_rap_h", 10);
    p.font_nagl_h = height(nagH, 14);
    p.font_rap_h = height(rapH, 10);
    p.nagl_tak = static_cast<std::uint8_t>(naglTak);
    p.stopka_tak = static_cast<std::uint8_t>(stopkaTak);
    p.gr_linii = grLinii;

    p.nag_lewy = static_cast<std::uint8_t>(install.integer("nag_lewy", 2));
    p.nag_centr = static_cast<std::uint8_t>(install.integer("nag_centr", 1));
    p.nag_prawy = static_cast<std::uint8_t>(install.integer("nag_prawy", 3));
    p.podkreslenie = install.boolean("podkreslenie", true);
    p.stopka_nr_strony = static_cast<std::uint8_t>(install.integer("stopka_nr_strony", 1));
    p.stopka_data = install.boolean("stopka_data", false);
    p.stopka_justowanie = static_cast<std::uint8_t>(install.integer("stopka_justowanie", 2));
    p.nag_stopka = static_cast<std::uint8_t>(std::clamp(install.integer("nag_stopka", 1), 0, 3));
    p.nag_stopka2 = static_cast<std::uint8_t>(std::clamp(install.integer("nag_stopka2", 1), 0, 3));
    p.miejsc = kavro::text::leftChars(install.str("miejsc", ""), 50);
    p.miejsc_ok = install.boolean("miejsc_ok", false);
    p.marg_fiz = install.boolean("marg_fiz", false);
    p.ods = install.boolean("ods", false);
    return p;
}

void SaveReportParameters(const par_wptools_t& in, const std::string& projectDir) {
    par_wptools_t p = in;
    // What the older header controls leave in the record.
    p.miejsc.clear();
    p.miejsc_ok = false;
    p.podkreslenie = false;
    p.stopka_data = false;
    p.stopka_justowanie = 3;
    p.nagl_tak = 1;
    p.stopka_tak = 1;

    {
        TBigIniFile project(ProjectReportIni(projectDir));
        project.WriteString(kSection, "font_nagl", p.font_nagl);
        project.WriteString(kSection, "font_rap", p.font_rap);
        project.WriteString(kSection, "nagl_path", p.nagl_path);
        project.WriteString(kSection, "stopka_path", p.stopka_path);
        project.WriteInteger(kSection, "nagl_tak", p.nagl_tak);
        project.WriteInteger(kSection, "stopka_tak", p.stopka_tak);
        project.WriteInteger(kSection, "gr_linii", p.gr_linii);
        project.WriteInteger(kSection, "font_nagl_h", p.font_nagl_h);
        project.WriteInteger(kSection, "font_rap_h", p.font_rap_h);
        project.WriteString(kSection, "lewy", MarginText(p.lewy));
        project.WriteString(kSection, "prawy", MarginText(p.prawy));
        project.WriteString(kSection, "gorny", MarginText(p.gorny));
        project.WriteString(kSection, "dolny", MarginText(p.dolny));
        project.WriteBool(kSection, "dr_uk", p.dr_uk);
        project.WriteBool(kSection, "tab_rob", p.tab_rob);
        project.UpdateFile();
    }
    TBigIniFile install(InstallationIni());
    install.WriteInteger(kSection, "nagl_tak", p.nagl_tak);
    install.WriteInteger(kSection, "stopka_tak", p.stopka_tak);
    install.WriteInteger(kSection, "gr_linii", p.gr_linii);
    install.WriteString(kSection, "font_nagl", p.font_nagl);
    install.WriteString(kSection, "font_rap", p.font_rap);
    install.WriteString(kSection, "nagl_path", p.nagl_path);
    install.WriteString(kSection, "stopka_path", p.stopka_path);
    install.WriteInteger(kSection, "font_nagl_h", p.font_nagl_h);
    install.WriteInteger(kSection, "font_rap_h", p.font_rap_h);
    install.WriteString(kSection, "lewy", MarginText(p.lewy));
    install.WriteString(kSection, "prawy", MarginText(p.prawy));
    install.WriteString(kSection, "gorny", MarginText(p.gorny));
    install.WriteString(kSection, "dolny", MarginText(p.dolny));
    install.WriteInteger(kSection, "nag_lewy", p.nag_lewy);
    install.WriteInteger(kSection, "nag_centr", p.nag_centr);
    install.WriteInteger(kSection, "nag_prawy", p.nag_prawy);
    install.WriteBool(kSection, "podkreslenie", p.podkreslenie);
    install.WriteInteger(kSection, "stopka_nr_strony", p.stopka_nr_strony);
    install.WriteBool(kSection, "stopka_data", p.stopka_data);
    install.WriteInteger(kSection, "stopka_justowanie", p.stopka_justowanie);
    install.WriteInteger(kSection, "nag_stopka", p.nag_stopka);
    install.WriteInteger(kSection, "nag_stopka2", p.nag_stopka2);
    install.WriteString(kSection, "miejsc", p.miejsc);
    install.WriteBool(kSection, "miejsc_ok", p.miejsc_ok);
    install.WriteBool(kSection, "marg_fiz", p.marg_fiz);
    install.WriteBool(kSection, "ods", p.ods);
    install.WriteBool(kSection, "dr_uk", p.dr_uk);
    install.WriteBool(kSection, "tab_rob", p.tab_rob);
    install.UpdateFile();
}
