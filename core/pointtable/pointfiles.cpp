#include "core/pointtable/pointfiles.h"

#include <cmath>
#include <cstring>

#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/binrec/binrec.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::pointtable {

namespace {

using kavro::store::NoValue;
using kavro::text::CodePage;

// At most this many refused points or records are named in one message.
constexpr std::size_t kListedProblems = 30;

// The field's text, or nullopt when its length byte exceeds the capacity.
std::optional<std::string> getString(const unsigned char* p, std::size_t capacity) {
    const auto bytes = kavro::binrec::ShortBytesWithin(p, capacity);
    if (!bytes) return std::nullopt;
    return kavro::text::toUtf8(*bytes, CodePage::Cp1250);
}

std::string trimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

// The text in code page 1250, or false when a character has no byte there.
bool toCp1250(std::string_view utf8, std::string& out) {
    bool lossless = true;
    out = kavro::text::fromUtf8(utf8, CodePage::Cp1250, '?', &lossless);
    return lossless;
}

double halfUnit(int decimals) { return 0.5 * std::pow(10.0, -std::clamp(decimals, 0, 12)); }

// The 6-byte real of `v` when it stands for v within half a unit of the
// last decimal.
bool putReal48(std::string& out, double v, int decimals) {
    const auto r = ToReal48(v);
    if (!r || !(std::fabs(FromReal48(r->data()) - v) < halfUnit(decimals))) return false;
    out.append(reinterpret_cast<const char*>(r->data()), r->size());
    return true;
}

bool absent(double v) { return !(v < NoValue); }

std::string problemList(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < kListedProblems; ++i) text += "\n" + lines[i];
    if (lines.size() > kListedProblems)
        text += "\n... i " + std::to_string(lines.size() - kListedProblems) + " innych";
    return text;
}

}  // namespace

std::size_t RecordSize(PointFileFormat format) {
    switch (format) {
    case PointFileFormat::P89: return P89RecordSize;
    case PointFileFormat::Dos: return DosRecordSize;
    case PointFileFormat::KartometrXY: return KartometrXYRecordSize;
    case PointFileFormat::KartometrXYH: return KartometrXYHRecordSize;
    }
    return P89RecordSize;
}

std::optional<Real48> ToReal48(double value) {
    Real48 r{};
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return r;
    const bool negative = value < 0;
    int exponent = 0;
    const double m = std::frexp(std::fabs(value), &exponent);  // m in [0.5, 1)
    // 40 mantissa bits, the leading one implicit in the file.
    auto mantissa = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(m, 40)));
    if (mantissa >> 40) {
        mantissa >>= 1;
        ++exponent;
    }
    const int biased = exponent + 128;
    if (biased < 1) return r;  // below the smallest 6-byte real
    if (biased > 255) return std::nullopt;
    const std::uint64_t fraction = mantissa & ((std::uint64_t{1} << 39) - 1);
    r[0] = static_cast<std::uint8_t>(biased);
    for (int i = 0; i < 5; ++i) r[1 + i] = static_cast<std::uint8_t>((fraction >> (8 * i)) & 0xff);
    if (negative) r[5] |= 0x80;
    return r;
}

double FromReal48(const std::uint8_t* b) {
    if (b[0] == 0) return 0;
    std::uint64_t fraction = 0;
    for (int i = 0; i < 5; ++i) fraction |= static_cast<std::uint64_t>(b[1 + i]) << (8 * i);
    fraction &= (std::uint64_t{1} << 39) - 1;
    const double m = std::ldexp(static_cast<double>(fraction | (std::uint64_t{1} << 39)), -39);
    const double v = std::ldexp(m, static_cast<int>(b[0]) - 129);
    return (b[5] & 0x80) ? -v : v;
}

KartometrNumber SplitKartometrNumber(std::string_view utf8Number) {
    std::string bytes;
    toCp1250(trimBlanks(utf8Number), bytes);
    KartometrNumber k;
    std::size_t i = 0;
    while (i < bytes.size() && i < 5 && bytes[i] >= '0' && bytes[i] <= '9') {
        k.Numeric = k.Numeric * 10 + static_cast<std::uint32_t>(bytes[i] - '0');
        ++i;
    }
    k.Rest = bytes.substr(i);
    return k;
}

std::string JoinKartometrNumber(std::uint16_t numeric, std::string_view cp1250Rest) {
    const std::string rest = kavro::text::toUtf8(cp1250Rest, CodePage::Cp1250);
    if (numeric == 0 && !rest.empty()) return rest;
    return std::to_string(numeric) + rest;
}

bool EncodePointRecord(const PointRecord& point, PointFileFormat format, const WriteOptions& options,
                       std::string& out, std::string& reason) {
    std::string record;
    if (format == PointFileFormat::P89 || format == PointFileFormat::Dos) {
        std::string number;
        if (!toCp1250(point.number, number)) {
            reason = "numer zawiera znak spoza strony kodowej 1250";
            return false;
        }
        if (number.size() > PointNumberCapacity) {
            reason = "numer dłuższy niż 10 znaków";
            return false;
        }
        kavro::binrec::AppendShortBytes(record, number, PointNumberCapacity);
        kavro::binrec::AppendDouble(record, point.X);
        kavro::binrec::AppendDouble(record, point.Y);
        kavro::binrec::AppendDouble(record, point.H);
        if (format == PointFileFormat::Dos) {
            std::string code;
            if (!toCp1250(point.code, code)) {
                reason = "kod zawiera znak spoza strony kodowej 1250";
                return false;
            }
            if (code.size() > DosCodeCapacity) {
                reason = "kod dłuższy niż 5 znaków";
                return false;
            }
            kavro::binrec::AppendShortBytes(record, code, DosCodeCapacity);
        }
    } else {
        // The number as a reader of the file sees it again, blanks included.
        std::string dummy;
        const KartometrNumber k = SplitKartometrNumber(point.number);
        if (!toCp1250(point.number, dummy) || k.Numeric > 0xffff ||
            k.Rest.size() > KartometrRestCapacity ||
            JoinKartometrNumber(static_cast<std::uint16_t>(k.Numeric), k.Rest) != point.number) {
            reason = "numeru nie można zapisać w pliku kartometru (liczba do 65535 i najwyżej 3 znaki po niej)";
            return false;
        }
        record.push_back(static_cast<char>(k.Numeric & 0xff));
        record.push_back(static_cast<char>(k.Numeric >> 8));
        kavro::binrec::AppendShortBytes(record, k.Rest, KartometrRestCapacity);
        if (absent(point.X) || absent(point.Y)) {
            reason = "brak współrzędnych";
            return false;
        }
        if (!putReal48(record, point.X, options.XYDecimals) || !putReal48(record, point.Y, options.XYDecimals)) {
            reason = "współrzędnej nie można zapisać liczbą 6-bajtową z dokładnością do ostatniego miejsca";
            return false;
        }
        if (format == PointFileFormat::KartometrXYH) {
            if (!(point.H < KartometrNoHeight)) {
                record.append(6, '\0');
            } else if (!putReal48(record, point.H, options.HDecimals)) {
                reason = "wysokości nie można zapisać liczbą 6-bajtową z dokładnością do ostatniego miejsca";
                return false;
            }
        }
    }
    out += record;
    return true;
}

PointFileContents ParsePointFile(std::string_view bytes, PointFileFormat format) {
    PointFileContents c;
    const std::size_t size = RecordSize(format);
    const std::size_t count = bytes.size() / size;
    c.TrailingBytes = bytes.size() % size;
    c.Points.reserve(count);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * size;
        PointRecord r;
        bool ok = true;
        if (format == PointFileFormat::P89 || format == PointFileFormat::Dos) {
            const auto number = getString(p, PointNumberCapacity);
            const auto X = kavro::binrec::ReadFinite(p + 11);
            const auto Y = kavro::binrec::ReadFinite(p + 19);
            const auto H = kavro::binrec::ReadFinite(p + 27);
            // A coordinate that is no number makes the record damaged.
            ok = number && X && Y && H;
            if (ok) {
                r.number = *number;
                r.X = *X;
                r.Y = *Y;
                r.H = *H;
            }
            if (ok && format == PointFileFormat::Dos) {
                const auto code = getString(p + 35, DosCodeCapacity);
                ok = code.has_value();
                if (code) r.code = trimBlanks(*code);
            }
        } else {
            const auto numeric = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
            ok = p[2] <= KartometrRestCapacity;
            if (ok) {
                r.number = JoinKartometrNumber(numeric, std::string_view(reinterpret_cast<const char*>(p + 3), p[2]));
                r.X = FromReal48(p + 6);
                r.Y = FromReal48(p + 12);
                r.H = format == PointFileFormat::KartometrXYH ? FromReal48(p + 18) : NoValue;
            }
        }
        if (ok)
            c.Points.push_back(std::move(r));
        else
            c.BadRecords.push_back(i + 1);
    }
    return c;
}

std::vector<PointRecord> MarkedPoints(Ttabele& table) {
    using kavro::db::Value;
    std::vector<PointRecord> points;
    kavro::db::Table& t = table.Points;
    auto restore = [&] {
        t.setIndex("moj");
    };
    try {
        t.setIndex("oznn");
        t.setRange({Value(true)}, {Value(true)});
        for (t.first(); !t.eof() && t.hasCurrent(); t.next()) {
            PointRecord r;
            auto value = [&](const char* name) {
                const auto f = t.field(name);
                return f.isNull() ? NoValue : f.asFloat();
            };
            r.number = t.field("Numer").asString();
            r.X = value("x");
            r.Y = value("y");
            r.H = value("h");
            const auto kod = t.field("Kod");
            if (!kod.isNull()) r.code = table.GetCodeText(static_cast<std::int32_t>(kod.asInteger()));
            points.push_back(std::move(r));
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return points;
}

std::size_t ImportPointFiles(const std::vector<std::string>& paths, PointFileFormat format, Ttabele& table,
                             const PointStoreHooks& hooks) {
    std::size_t stored = 0;
    for (const std::string& path : paths) {
        std::optional<std::string> bytes;
        try {
            bytes = kavro::fs::readFile(path);
        } catch (const kavro::fs::FsError&) {
        }
        if (!bytes) {
            kavro::ui::showError("Błąd odczytu pliku " + path);
            continue;
        }
        const PointFileContents contents = ParsePointFile(*bytes, format);
        if (!contents.BadRecords.empty()) {
            std::vector<std::string> lines;
            for (std::size_t n : contents.BadRecords) lines.push_back("rekord " + std::to_string(n));
            kavro::ui::showWarning("Plik " + path + ": pominięto uszkodzone rekordy:" + problemList(lines));
        }
        std::optional<kavro::ui::ProgressScope> progress;
        if (contents.Points.size() > 10) progress.emplace(static_cast<int>(contents.Points.size()));
        PointStoreSession store;
        store.Hooks = hooks;
        BeginPointStore(store);
        try {
            for (const PointRecord& p : contents.Points) {
                StorePoint(store, p, nullptr, &table);
                ++stored;
                if (store.StoreAborted) break;
                if (progress) progress->step();
            }
            EndPointStore(store, &table);
        } catch (const kavro::db::DbError& e) {
            try {
                EndPointStore(store, &table);
            } catch (const kavro::db::DbError&) {
            }
            kavro::ui::showError("Błąd zapisu punktów z pliku " + path + ": " + e.message());
        }
        if (progress) progress->set(static_cast<int>(contents.Points.size()));
    }
    return stored;
}

std::optional<std::size_t> WritePointFile(const std::string& path, const std::vector<PointRecord>& points,
                                          PointFileFormat format, const WriteOptions& options, bool append) {
    std::string bytes;
    std::vector<std::string> refused;
    std::size_t written = 0;
    {
        kavro::ui::ProgressScope progress(static_cast<int>(points.size()));
        for (const PointRecord& p : points) {
            std::string reason;
            if (EncodePointRecord(p, format, options, bytes, reason))
                ++written;
            else
                refused.push_back((p.number.empty() ? std::string("(bez numeru)") : p.number) + ": " + reason);
            progress.step();
        }
    }
    if (!refused.empty())
        kavro::ui::showWarning("Tych punktów nie zapisano w pliku " + path + ":" + problemList(refused));
    if (written == 0) return 0;
    try {
        if (append) {
            const auto old = kavro::fs::readFile(path);
            if (old) {
                if (old->size() % RecordSize(format) != 0) {
                    kavro::ui::showError("Długość pliku " + path +
                                         " nie jest wielokrotnością długości rekordu; punkty nie zostały dopisane.");
                    return std::nullopt;
                }
                bytes.insert(0, *old);
            }
        }
        kavro::fs::writeFileAtomic(path, bytes);
    } catch (const kavro::fs::FsError& e) {
        kavro::ui::showError(std::string("Błąd wejścia/wyjścia: ") + e.what());
        return std::nullopt;
    }
    return written;
}

std::optional<std::size_t> ExportPointFile(Ttabele& table, const std::string& path, PointFileFormat format) {
    std::vector<PointRecord> points = MarkedPoints(table);
    if (points.empty()) {
        kavro::ui::showInformation("Brak zaznaczonych punktów");
        return std::nullopt;
    }
    bool append = false;
    if (kavro::fs::exists(path)) {
        if (format == PointFileFormat::P89 || format == PointFileFormat::Dos) {
            kavro::ui::Message m;
            m.caption = "Potwierdzenie";
            m.text = "Plik o takiej nazwie już istnieje. Czy chcesz dopisać do niego nowe punkty ?";
            m.icon = kavro::ui::Icon::Question;
            m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::Cancel};
            const auto answer = kavro::ui::current().message(m);
            if (answer == kavro::ui::Button::Cancel) return std::nullopt;
            append = answer == kavro::ui::Button::Yes;
        } else if (!kavro::ui::askYesNo("Plik o takiej nazwie już istnieje. Czy kontynuować ?", "Potwierdzenie")) {
            return std::nullopt;
        }
    }
    const WriteOptions options{table.Options.XYDecimals, table.Options.HDecimals};
    return WritePointFile(path, points, format, options, append);
}

}  // namespace kavro::pointtable
