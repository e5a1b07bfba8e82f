/*
 * Reads station files as INI text, with the station's fields in section "0" and its observation
 * rows in sections "1", "2" and so on up to kMaxRows. Every call opens the file anew, so nothing
 * is cached or shared between listing, notes and export. Listing and notes swallow read exceptions
 * and return what they have, while GeonetLines lets them through and ExportGeonet turns them into
 * false.
 */
#include "compute/tachymetry/window/tachbrowser.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "compute/tachymetry/tachtask.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"

namespace kavro::tachy {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// "*.tch", "*.*", "*": the extension part only.
bool matches(const std::string& name, const std::string& mask) {
    if (mask.empty() || mask == "*" || mask == "*.*") return true;
    // The extension keeps its dot: "*.tch" becomes ".tch", so "S.TCH" matches but "Stch" does not.
    // Any other mask is compared as a whole name, without wildcards.
    if (mask.rfind("*.", 0) == 0) {
        const std::string ext = lower(mask.substr(1));
        const std::string n = lower(name);
        return n.size() >= ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0;
    }
    return lower(name) == lower(mask);
}

std::string modifiedText(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return "";
    const std::time_t tt = st.st_mtime;
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y.%m.%d", &tm);
    return buf;
}

bool isOne(const std::string& v) { return TrimSpaces(v) == "1" || lower(TrimSpaces(v)) == "true"; }

}  // namespace

std::vector<StationFileInfo> ListStationFiles(const std::string& folder, const std::string& mask) {
    std::vector<StationFileInfo> out;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives an empty list instead of an exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (!matches(name, mask)) continue;
        StationFileInfo f;
        f.Name = name;
        f.Size = it->file_size(ec);
        f.Modified = modifiedText(it->path());
        // An exception keeps the fields set so far, and the file is still listed after the catch.
        try {
            TBigIniFile ini(it->path().string());
            f.Station = PadLeft(ini.ReadValue("0", "ST", ""), 12);
            f.Measured = ini.ReadValue("0", "Data", kEmptyDate) + " " + ini.ReadValue("0", "Godz", kEmptyTime);
            std::string first, last, before;
            bool firstFound = false, ended = false;
            for (int r = 1; r <= kMaxRows; ++r) {
                const std::string sec = std::to_string(r);
                // The "\x01" default tells a missing number, which ends the rows, from one that is
                // present but empty.
                const std::string number = ini.ReadValue(sec, "1", "\x01");
                if (number == "\x01") {
                    last = before;
                    ended = true;
                    break;
                }
                // Rows with key "7" set are passed over for the range start but still count for
                // its end: numbers A, 101, 102 with the flag on A give "101 do 102".
                if (!firstFound && !isOne(ini.ReadValue(sec, "7", "0"))) {
                    first = number;
                    firstFound = true;
                }
                before = number;
            }
            f.Range = first + " do " + (ended ? last : std::string());
        } catch (const std::exception&) {
        }
        out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end(), [](const StationFileInfo& a, const StationFileInfo& b) { return a.Name < b.Name; });
    return out;
}

std::string StationFileNotes(const std::string& path) {
    try {
        TBigIniFile ini(path);
        return DecodeRemarks(ini.ReadValue("0", "Uwagi", ""));
    } catch (const std::exception&) {
        return "";
    }
}

std::vector<std::string> GeonetLines(const std::string& path) {
    std::vector<std::string> out;
    TBigIniFile ini(path);
    const std::string iText = ini.ReadValue("0", "i", "0");
    char* end = nullptr;
    const double i = std::strtod(iText.c_str(), &end);
    // The whole text must parse as a number; 1e10 and above, such as the 1e20 marker, counts as
    // absent.
    const bool iPresent = !iText.empty() && end && *end == '\0' && i < 1e10;
    const bool reduced = isOne(ini.ReadValue("0", "D_zred", "1"));
    const bool heightDiff = isOne(ini.ReadValue("0", "DH", "0"));
    std::string mode;
    if (reduced && !heightDiff) mode = "41";
    else if (!reduced && !heightDiff) mode = "42";
    else if (reduced && heightDiff) mode = "43";
    out.push_back(ini.ReadValue("0", "ST", "") + "\t" + mode);
    for (int r = 1; r <= kMaxRows; ++r) {
        const std::string sec = std::to_string(r);
        std::string hz = ini.ReadValue(sec, "3", "1e20");
        std::string d = ini.ReadValue(sec, "4", "1e20");
        std::string v = ini.ReadValue(sec, "5", "1e20");
        // Rows end at the first section where all three readings are missing, even if it has a
        // number.
        if (hz == "1e20" && d == "1e20" && v == "1e20") break;
        const std::string hcText = ini.ReadValue(sec, "6", "1e20");
        const double hc = std::strtod(hcText.c_str(), nullptr);
        std::string last = "-1";
        // With i 1.5 and key "6" 1.7 the difference is 0.2; a missing value or 99 leaves "-1".
        if (iPresent && hc < 1e10 && hc != 99) last = FloatToText(6, hc - i);
        // "-1" stands for a missing reading in the export, so a real -1 is shifted slightly. This
        // must precede the replacement of "1e20" below.
        if (std::strtod(v.c_str(), nullptr) == -1 && v != "1e20") v = "-1.0001";
        for (std::string* t : {&hz, &d, &v})
            if (*t == "1e20") *t = "-1";
        out.push_back(ini.ReadValue(sec, "1", "") + "\t" + hz + "\t" + d + "\t" + v + "\t" + last);
    }
    return out;
}

bool ExportGeonet(const std::string& target, const std::vector<std::string>& tasks) {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const std::string& t : tasks) {
        try {
            for (const std::string& l : GeonetLines(t)) out << l << "\r\n";
        } catch (const std::exception&) {
            // Lines of earlier tasks stay in the target, without the closing line.
            return false;
        }
    }
    out << "0\t0\t0\t0\t0\r\n";
    // Closing first flushes the buffer, so a late write error still shows in the result.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace kavro::tachy
