#include "compute/basic/azimuths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "compute/basic/oldtaskfile.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/binrec/binrec.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "settings/options.h"
#include "settings/reportoutput.h"

namespace kavro::calc {

namespace {

using kavro::geometry::NoValue;

constexpr std::size_t kOldRecordSize = 148;
constexpr std::size_t kScratchPointSize = 52;

bool present(double v) { return v < 1e20; }

std::string cut(const std::string& text, std::size_t n) { return kavro::text::leftChars(text, n); }

// Point records of the binary layouts: the old one (number of 10 in 12
// bytes, X, Y, H, code of 7 in 8 bytes: 44 bytes) and the scratch one
// (number of 15, X, Y, H, code of 10, one unused byte: 52 bytes).
struct PointLayout {
    std::size_t numberCapacity, x, code, codeCapacity;  // Y and H follow X
};
constexpr PointLayout kOldPoint{10, 12, 36, 7};
constexpr PointLayout kScratchPoint{15, 16, 40, 10};

PointRecord decodePoint(const char* b, const PointLayout& l) {
    PointRecord p;
    p.number = binrec::ReadShortString(b, l.numberCapacity);
    p.X = binrec::ReadDouble(b + l.x);
    p.Y = binrec::ReadDouble(b + l.x + 8);
    p.H = binrec::ReadDouble(b + l.x + 16);
    p.code = binrec::ReadShortString(b + l.code, l.codeCapacity);
    return p;
}

void encodeScratchPoint(std::string& out, std::size_t at, const PointRecord& p) {
    const PointLayout& l = kScratchPoint;
    binrec::WriteShortString(&out[at], p.number, l.numberCapacity);
    binrec::WriteDouble(&out[at + l.x], p.X);
    binrec::WriteDouble(&out[at + l.x + 8], p.Y);
    binrec::WriteDouble(&out[at + l.x + 16], p.H);
    binrec::WriteShortString(&out[at + l.code], p.code, l.codeCapacity);
}

double azimuthOrCoincident(const PointRecord& a, const PointRecord& b) {
    // Coincident points give 300, as ΔX = 0 with ΔY not above 0.
    if (a.X == b.X && a.Y == b.Y) return 300;
    return kavro::geometry::AzimuthBetween(a, b);
}

double terrain(const AzimuthSettings& s, const PointRecord& at, double planeDistance) {
    if (!s.geometry.ProjectionReductions) return planeDistance;
    return kavro::geometry::ReduceDistanceToTerrain(s.geometry, s.geometry.Zone1965, at.X, at.Y,
                                                    s.geometry.HeightAboveSeaLevel, planeDistance);
}

void writeValue(TBigIniFile& ini, const std::string& section, int key, int decimals, double v) {
    if (present(v)) ini.WriteString(section, std::to_string(key), FloatToReportText(decimals, v));
}

void writeText(TBigIniFile& ini, const std::string& section, int key, const std::string& text) {
    if (!text.empty()) ini.WriteString(section, std::to_string(key), text);
}

double readValue(TBigIniFile& ini, const std::string& section, int key) {
    const double v = ini.ReadFloat(section, std::to_string(key), NoValue);
    return std::isfinite(v) ? v : NoValue;
}

std::string readText(TBigIniFile& ini, const std::string& section, int key, std::size_t n) {
    return cut(ini.ReadString(section, std::to_string(key), ""), n);
}

}  // namespace

AzimuthSettings AzimuthSettings::From(const Topcja& o) {
    AzimuthSettings s;
    s.geometry = kavro::geometry::GeometryOptions::From(o);
    s.xyDecimals = o.XYDecimals;
    s.hDecimals = o.HDecimals;
    s.angleDecimals = o.AngleDecimals;
    s.roundCoordinates = o.RoundCoordinates;
    s.titleHeight = o.ReportTitleHeight;
    s.textHeight = o.ReportFontHeight;
    return s;
}

std::vector<AzimuthRecord> EmptyAzimuthRecords() { return std::vector<AzimuthRecord>(kAzimuthRecordCount); }

bool HasXY(const PointRecord& p) { return present(p.X) && present(p.Y); }

int FilledAzimuthRecords(const std::vector<AzimuthRecord>& records) {
    int n = 0;
    const int limit = std::min<int>(kAzimuthRecordCount, static_cast<int>(records.size()));
    while (n < limit && present(records[n].point1.X)) ++n;
    return n;
}

namespace {

// A record that lacks a point's coordinates is left out; the numbers of the
// points it names without coordinates go to `missing` (once each).
bool usable(AzimuthRecord& r, std::initializer_list<const PointRecord*> points, std::vector<std::string>* missing) {
    bool ok = true;
    for (const PointRecord* p : points) {
        if (HasXY(*p)) continue;
        ok = false;
        if (missing && !p->number.empty() &&
            std::find(missing->begin(), missing->end(), p->number) == missing->end())
            missing->push_back(p->number);
    }
    if (!ok) r.value = r.length = NoValue;
    return ok;
}

}  // namespace

int ComputeAzimuths(std::vector<AzimuthRecord>& records, bool spatial, const AzimuthSettings& s,
                    const StorePointFn& store, std::vector<std::string>* missing) {
    int n = 0;
    const std::size_t count = std::min<std::size_t>(records.size(), kAzimuthRecordCount);
    for (std::size_t i = 0; i < count; ++i) {
        AzimuthRecord& r = records[i];
        if (!usable(r, {&r.point1, &r.point2}, missing)) continue;
        r.value = kavro::geometry::GradsToAngle(s.geometry, s.geometry.AnglesInGrads,
                                                azimuthOrCoincident(r.point1, r.point2));
        const double d = kavro::geometry::Distance(!spatial, r.point1.X, r.point1.Y, r.point2.X, r.point2.Y,
                                                   r.point1.H, r.point2.H);
        r.length = terrain(s, r.point1, d);
        if (store) {
            store(r.point1, r.point1.number);
            store(r.point2, r.point2.number);
        }
        ++n;
    }
    return n;
}

int ComputeAngles(std::vector<AzimuthRecord>& records, const AzimuthSettings& s, std::vector<std::string>* missing) {
    int n = 0;
    const std::size_t count = std::min<std::size_t>(records.size(), kAzimuthRecordCount);
    for (std::size_t i = 0; i < count; ++i) {
        AzimuthRecord& r = records[i];
        if (!usable(r, {&r.point1, &r.point2, &r.point3}, missing)) {
            // The arm points' H hold the lengths on this page.
            r.point1.H = r.point2.H = NoValue;
            continue;
        }
        const double angle = kavro::geometry::AngleBetween(r.point1, r.point2, r.point3);
        r.value = kavro::geometry::GradsToAngle(s.geometry, s.geometry.AnglesInGrads, angle);
        r.point1.H = terrain(s, r.point1, kavro::geometry::PointDistance(r.point3, r.point1));
        r.point2.H = terrain(s, r.point2, kavro::geometry::PointDistance(r.point3, r.point2));
        ++n;
    }
    return n;
}

void WriteAzimuthTask(TBigIniFile& ini, const std::vector<AzimuthRecord>& records, const std::string& workTable,
                      const AzimuthSettings& s) {
    ini.WriteString("TAB", "R", workTable);
    const int xy = s.roundCoordinates ? s.xyDecimals : 10;
    const int n = FilledAzimuthRecords(records);
    for (int i = 0; i < n; ++i) {
        const AzimuthRecord& r = records[i];
        const std::string section = std::to_string(i + 1);
        const PointRecord* points[3] = {&r.point1, &r.point2, &r.point3};
        for (int k = 0; k < 3; ++k) {
            const int base = 5 * k;
            writeText(ini, section, base + 1, points[k]->number);
            writeText(ini, section, base + 2, points[k]->code);
            writeValue(ini, section, base + 3, xy, points[k]->X);
            writeValue(ini, section, base + 4, xy, points[k]->Y);
            writeValue(ini, section, base + 5, s.hDecimals, points[k]->H);
        }
    }
}

int ReadAzimuthTaskIni(TBigIniFile& ini, std::vector<AzimuthRecord>& records) {
    records = EmptyAzimuthRecords();
    int n = 0;
    for (int i = 0; i < kAzimuthRecordCount; ++i) {
        AzimuthRecord& r = records[i];
        const std::string section = std::to_string(i + 1);
        PointRecord* points[3] = {&r.point1, &r.point2, &r.point3};
        for (int k = 0; k < 3; ++k) {
            const int base = 5 * k;
            points[k]->number = readText(ini, section, base + 1, PointRecord::NumberLength);
            points[k]->code = readText(ini, section, base + 2, PointRecord::CodeLength);
            points[k]->X = readValue(ini, section, base + 3);
            points[k]->Y = readValue(ini, section, base + 4);
            points[k]->H = readValue(ini, section, base + 5);
            if (k == 0 && !present(r.point1.X)) {
                r = AzimuthRecord{};
                return n;
            }
        }
        ++n;
    }
    return n;
}

// A short string of the older layout: its length within the field and no
// control characters in it. Other bytes there mean the file is no such task.
bool oldTextOk(const char* b, std::size_t capacity) {
    const std::size_t n = static_cast<unsigned char>(b[0]);
    if (n > capacity) return false;
    for (std::size_t i = 1; i <= n; ++i)
        if (static_cast<unsigned char>(b[i]) < 0x20) return false;
    return true;
}

bool oldRecordOk(const char* b) {
    for (std::size_t at : {std::size_t{0}, std::size_t{44}, std::size_t{88}})
        if (!oldTextOk(b + at, kOldPoint.numberCapacity) || !oldTextOk(b + at + kOldPoint.code, kOldPoint.codeCapacity))
            return false;
    return true;
}

bool OldAzimuthRecordsOk(const std::string& bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size() / kOldRecordSize, kAzimuthRecordCount);
    for (std::size_t i = 0; i < n; ++i)
        if (!oldRecordOk(bytes.data() + i * kOldRecordSize)) return false;
    return true;
}

std::vector<AzimuthRecord> DecodeOldAzimuthTask(const std::string& bytes) {
    std::vector<AzimuthRecord> records = EmptyAzimuthRecords();
    const std::size_t n = std::min<std::size_t>(bytes.size() / kOldRecordSize, kAzimuthRecordCount);
    for (std::size_t i = 0; i < n; ++i)
        if (!oldRecordOk(bytes.data() + i * kOldRecordSize)) return records;
    for (std::size_t i = 0; i < n; ++i) {
        const char* b = bytes.data() + i * kOldRecordSize;
        AzimuthRecord& r = records[i];
        r.point1 = decodePoint(b, kOldPoint);
        r.point2 = decodePoint(b + 44, kOldPoint);
        r.point3 = decodePoint(b + 88, kOldPoint);
        r.length = binrec::ReadDouble(b + 132);
        r.value = binrec::ReadDouble(b + 140);
    }
    return records;
}

std::vector<AzimuthRecord> ReadAzimuthTaskFile(const std::string& path) {
    std::vector<AzimuthRecord> records = EmptyAzimuthRecords();
    bool sectioned = false;  // the file has INI sections: a text task, maybe empty
    try {
        TBigIniFile ini(path);
        ReadAzimuthTaskIni(ini, records);
        TStrings sections;
        ini.ReadSections(sections);
        sectioned = !sections.empty();
        ini.Modified = false;
    } catch (...) {
        records = EmptyAzimuthRecords();
    }
    if (present(records[0].point1.X)) return records;
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(path);
    } catch (const std::exception& e) {
        // A folder or a device under the task's name.
        throw kavro::calc::TaskFileRefused(e.what());
    }
    if (!bytes) return records;
    if (!OldAzimuthRecordsOk(*bytes)) {
        if (sectioned) return records;
        throw kavro::calc::TaskFileRefused(kavro::calc::NotATaskText(path));
    }
    return DecodeOldAzimuthTask(*bytes);
    return records;
}

void SaveAzimuthTaskFile(const std::string& path, const std::vector<AzimuthRecord>& records,
                         const std::string& workTable, const AzimuthSettings& settings) {
    TBigIniFile ini(path);
    ini.ClearSections();
    WriteAzimuthTask(ini, records, workTable, settings);
    ini.UpdateFile();
}

std::string EncodeAzimuthScratch(const std::vector<AzimuthRecord>& records) {
    const int n = FilledAzimuthRecords(records);
    std::string out(static_cast<std::size_t>(n) * kAzimuthScratchRecordSize, '\0');
    for (int i = 0; i < n; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kAzimuthScratchRecordSize;
        encodeScratchPoint(out, at, records[i].point1);
        encodeScratchPoint(out, at + kScratchPointSize, records[i].point2);
        encodeScratchPoint(out, at + 2 * kScratchPointSize, records[i].point3);
        binrec::WriteDouble(&out[at + 156], records[i].length);
        binrec::WriteDouble(&out[at + 164], records[i].value);
    }
    return out;
}

std::vector<AzimuthRecord> DecodeAzimuthScratch(const std::string& bytes) {
    std::vector<AzimuthRecord> records = EmptyAzimuthRecords();
    const std::size_t n = std::min<std::size_t>(bytes.size() / kAzimuthScratchRecordSize, kAzimuthRecordCount);
    for (std::size_t i = 0; i < n; ++i) {
        const char* b = bytes.data() + i * kAzimuthScratchRecordSize;
        records[i].point1 = decodePoint(b, kScratchPoint);
        records[i].point2 = decodePoint(b + kScratchPointSize, kScratchPoint);
        records[i].point3 = decodePoint(b + 2 * kScratchPointSize, kScratchPoint);
        records[i].length = binrec::ReadDouble(b + 156);
        records[i].value = binrec::ReadDouble(b + 164);
    }
    return records;
}

int ReportedAzimuthRecords(const std::vector<AzimuthRecord>& records, AzimuthPage page) {
    int n = FilledAzimuthRecords(records);
    if (n > 0) {
        const AzimuthRecord& last = records[n - 1];
        const PointRecord& completes = page == AzimuthPage::Azimuths ? last.point2 : last.point3;
        if (!present(completes.X)) --n;
    }
    return n;
}

void WriteAzimuthReportTitle(TReportFile& file, const TReportOutput& output, AzimuthPage page,
                             const AzimuthSettings& s) {
    const bool azimuths = page == AzimuthPage::Azimuths;
    WriteReportLine("^j\"0\"b\"1\"h\"" + s.titleHeight + "\"t\"1\"^" +
                        (azimuths ? "DŁUGOŚĆ I AZYMUT" : "OBLICZENIE KĄTA ZE WSPÓŁRZĘDNYCH"),
                    kReportTitle, file, output);
    WriteReportLine("^b\"0\"h\"" + s.textHeight + "\"^", kReportBody, file, output);
}

void WriteAzimuthReport(TReportFile& file, const TReportOutput& output, AzimuthPage page,
                        const std::vector<AzimuthRecord>& records, bool spatial, const AzimuthSettings& s,
                        const std::function<void(TReportFile&)>& sketch) {
    if (ReportedAzimuthRecords(records, page) == 0) return;
    WriteAzimuthReportTitle(file, output, page, s);
    if (sketch) sketch(file);
    WriteAzimuthReportBody(file, output, page, records, spatial, s);
}

void WriteAzimuthReportBody(TReportFile& file, const TReportOutput& output, AzimuthPage page,
                            const std::vector<AzimuthRecord>& records, bool spatial, const AzimuthSettings& s) {
    const int n = ReportedAzimuthRecords(records, page);
    if (n == 0) return;
    const bool azimuths = page == AzimuthPage::Azimuths;
    const bool grads = s.geometry.AnglesInGrads;
    const std::string sep(1, output.CellSeparator);
    auto line = [&](const std::string& text, std::uint8_t kind) { WriteReportLine(text, kind, file, output); };
    if (azimuths && spatial) line("(odległości przestrzenne)", kReportBody);

    const std::vector<int> widths = azimuths ? std::vector<int>{12, 16, 16, 12, 10} : std::vector<int>{12, 16, 16, 10, 12};
    auto border = [&](const char* left, const char* cross, const char* right) {
        std::string b = left;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            for (int k = 0; k < widths[i]; ++k) b += "─";
            b += i + 1 < widths.size() ? cross : right;
        }
        return BoxCharsToAscii(b, output.CellSeparator);
    };
    line(border("┌", "┬", "┐"), kReportHead);
    std::string head = "^j\"1\"b\"1\"^" + sep;
    const std::vector<std::string> cells =
        azimuths ? std::vector<std::string>{"     Nr     ", "        X       ", "        Y       ", "  Długość   ",
                                            grads ? "Azymut (g)" : "Azymut (°)"}
                 : std::vector<std::string>{" Nr (L,P,C) ", "        X       ", "        Y       ",
                                            grads ? "  Kąt (g) " : "  Kąt (°) ", "  L-C, P-C  "};
    for (const std::string& c : cells) head += c + sep;
    line(head, kReportHead);
    line("^j\"2\"b\"0\"^", kReportBody);
    const std::string middle = border("├", "┼", "┤");
    line(middle, kReportHead);

    auto xy = [&](double v) { return PadLeft(FloatToText(s.xyDecimals, v), 14); };
    auto len = [&](double v) { return PadLeft(FloatToText(s.xyDecimals, v), 10); };
    auto ang = [&](double v) { return PadLeft(FloatToText(s.angleDecimals, v), 8); };
    auto pointCells = [&](const PointRecord& p) {
        return sep + PadLeft(p.number, 12) + sep + " " + xy(p.X) + " " + sep + " " + xy(p.Y) + " " + sep;
    };
    for (int i = 0; i < n; ++i) {
        const AzimuthRecord& r = records[i];
        if (azimuths) {
            line(pointCells(r.point1) + " " + len(r.length) + " " + sep + " " + ang(r.value) + " " + sep, kReportBody);
            line(pointCells(r.point2) + std::string(12, ' ') + sep + std::string(10, ' ') + sep, kReportBody);
        } else {
            line(pointCells(r.point1) + std::string(10, ' ') + sep + " " + len(r.point1.H) + " " + sep, kReportBody);
            line(pointCells(r.point2) + std::string(10, ' ') + sep + " " + len(r.point2.H) + " " + sep, kReportBody);
            line(pointCells(r.point3) + " " + ang(r.value) + " " + sep + std::string(12, ' ') + sep, kReportBody);
        }
        if (i + 1 < n) line(output.CellSeparator == '|' ? std::string(72, '-') : middle, kReportBody);
    }
    line(border("└", "┴", "┘"), kReportEnd);
}

kavro::sketch::SketchData AzimuthSketch(AzimuthPage page, const std::vector<AzimuthRecord>& records) {
    kavro::sketch::SketchData d;
    auto point = [&](const PointRecord& p, const char* mark) { d.points.push_back({p.number, p.X, p.Y, mark}); };
    auto lineTo = [&](const PointRecord& a, const PointRecord& b) { d.lines.push_back({a.X, a.Y, b.X, b.Y, 1}); };
    const int limit = std::min<int>(kAzimuthRecordCount, static_cast<int>(records.size()));
    for (int i = 0; i < limit; ++i) {
        const AzimuthRecord& r = records[i];
        if (page == AzimuthPage::Azimuths) {
            if (!HasXY(r.point1) || !HasXY(r.point2)) continue;
            point(r.point1, "1");
            point(r.point2, "1");
            lineTo(r.point1, r.point2);
        } else {
            if (!HasXY(r.point1) || !HasXY(r.point2) || !HasXY(r.point3)) continue;
            point(r.point1, "1");
            point(r.point2, "1");
            point(r.point3, "2");
            lineTo(r.point3, r.point1);
            lineTo(r.point3, r.point2);
        }
    }
    return d;
}

}  // namespace kavro::calc
