/*
 * Turns the map's selection into records of a point clipboard, and the map view into a metafile
 * and picture on the system clipboard. For the first, one Copier walks the highlighted element and
 * then the marked ones, picks a walk by element kind and sends every vertex through point() or
 * pointless(), which append the records. The Copier remembers the point ids met so far, so one
 * instance has to serve the whole command. The second path writes the metafile, reads it back and
 * renders it before the system clipboard is touched.
 */
#include "map/window/viewcopy.h"

#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/codes/codelookups.h"
#include "core/pointstore/TPolStr.h"
#include "core/store/Ttabele.h"
#include "map/interact/maprows.h"
#include "map/control/mapcontroller.h"
#include "map/window/viewexport.h"
#include "platform/metafile/metafile.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;

// A column that is not there (index below 0) and a null value both give the fallback. Callers pass
// -1 where 0 could be a real id.
std::int64_t integerOr(Table& t, int field, std::int64_t fallback = 0) {
    if (field < 0 || t.field(field).isNull()) return fallback;
    return t.field(field).asInteger();
}

class Copier {
public:
    Copier(MapController& map, TPolStr& clipboard)
        : map_(map), t_(map.Table()), clipboard_(clipboard),
          points_(t_.Points.openAnother(kavro::db::OpenMode::ReadOnly)) {}

    // The kind letter is matched without regard to case; a letter not listed adds no record.
    void element(char kind, std::int32_t id) {
        switch (std::tolower(static_cast<unsigned char>(kind))) {
        case 'b':
        case 'h':
        case 'o':
        case 'w':
        case 'z': chain(id); break;
        case 'c': segmentOf(id); break;
        case 'd':
        case 'u': ring(id); break;
        case 'l': box(id); break;
        case 'p': point(id, 0); break;
        default: break;
        }
    }

private:
    bool object(std::int32_t idO, kavro::interact::ObjectRow& row) {
        if (!t_.HasMapTables()) return false;
        Table o = t_.O.openAnother(kavro::db::OpenMode::ReadOnly);
        return kavro::interact::ReadObject(o, idO, row);
    }

    // Walks the vertex rows of an object, starting at the row whose id is the object's own. An
    // object that is not found, or whose Id is not positive, gives no records.
    void chain(std::int32_t idO) {
        kavro::interact::ObjectRow row;
        if (!object(idO, row) || row.Id <= 0) return;
        Table l = t_.L.openAnother(kavro::db::OpenMode::ReadOnly);
        l.setIndex("");
        if (!l.findRowId(row.Id)) return;
        const int idp = l.fieldIndex("Id_p"), x = l.fieldIndex("x"), y = l.fieldIndex("y"),
                  next = l.fieldIndex("Next");
        for (;;) {
            const std::int64_t n = integerOr(l, next);
            // Next tells where the chain ends: for an object with Id 40, a Next of 40 leads back
            // to the start (3, closed), 0 ends an open chain (2), and another value means more
            // vertices follow (1).
            const std::int32_t role = n == row.Id ? 3 : n == 0 ? 2 : 1;
            // With -1 as the fallback, a vertex that has no point stays distinct from one whose
            // point id is 0; its own coordinates are copied instead.
            const std::int64_t p = integerOr(l, idp, -1);
            if (p >= 0)
                point(static_cast<std::int32_t>(p), role);
            else
                pointless(l.field(x).asFloat(), l.field(y).asFloat(), role);
            if (role != 1) break;
            // The walk steps to the following row and does not look up Next, so it relies on a
            // chain's vertices lying one after another in the table.
            l.next();
            if (l.eof() || !l.hasCurrent()) break;
        }
    }

    bool segment(Table& cz, std::int64_t id, std::pair<std::int32_t, std::int32_t>& ends) {
        if (!cz.findRowId(id)) return false;
        ends = {static_cast<std::int32_t>(integerOr(cz, cz.fieldIndex("Id_p1"), -1)),
                static_cast<std::int32_t>(integerOr(cz, cz.fieldIndex("Id_p2"), -1))};
        return true;
    }

    void segmentOf(std::int32_t id) {
        if (!t_.HasMapTables()) return;
        Table cz = t_.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        cz.setIndex("");
        std::pair<std::int32_t, std::int32_t> ends;
        if (!segment(cz, id, ends)) return;
        point(ends.first, 1);
        point(ends.second, 2);
    }

    static bool isEnd(std::int32_t p, const std::pair<std::int32_t, std::int32_t>& s) {
        return p == s.first || p == s.second;
    }

    // Neighbouring segments share an end, so each one after the first adds just the end its
    // predecessor lacks. Segments (1,2), (2,3), (3,1) give point 3, then 1, both with role 1, and
    // at the end 2 with role 3. A ring of one segment gives nothing.
    void ring(std::int32_t idO) {
        kavro::interact::ObjectRow row;
        if (!object(idO, row) || row.Id <= 0) return;
        Table dp = t_.DP.openAnother(kavro::db::OpenMode::ReadOnly);
        Table cz = t_.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        dp.setIndex("");
        cz.setIndex("");
        if (!dp.findRowId(row.Id)) return;
        const int next = dp.fieldIndex("Next"), idCz = dp.fieldIndex("Id_cz");
        std::pair<std::int32_t, std::int32_t> first;
        if (!segment(cz, integerOr(dp, idCz), first)) return;
        std::pair<std::int32_t, std::int32_t> previous = first, last = first;
        // Next is read before the segment lookup, here and in the loop, so a row whose segment is
        // not found can be skipped while the walk still sees where the ring ends.
        std::int64_t n = integerOr(dp, next);
        while (n != 0 && n != row.Id) {
            dp.next();
            if (dp.eof() || !dp.hasCurrent()) break;
            n = integerOr(dp, next);
            std::pair<std::int32_t, std::int32_t> s;
            if (!segment(cz, integerOr(dp, idCz), s)) continue;
            for (std::int32_t p : {s.first, s.second})
                if (!isEnd(p, previous)) point(p, 1);
            previous = last = s;
        }
        // The first segment comes last: its end not shared with the last segment found closes the
        // ring.
        for (std::int32_t p : {first.first, first.second})
            if (!isEnd(p, last)) point(p, 3);
    }

    // Two opposite corners stand for the box, and the object's Id picks the diagonal: 0 takes
    // (MaxX, MinY) and (MinX, MaxY), another value (MaxX, MaxY) and (MinX, MinY).
    void box(std::int32_t idO) {
        kavro::interact::ObjectRow row;
        if (!object(idO, row)) return;
        if (row.Id == 0) {
            pointless(row.MaxX, row.MinY, -1);
            pointless(row.MinX, row.MaxY, -1);
        } else {
            pointless(row.MaxX, row.MaxY, -1);
            pointless(row.MinX, row.MinY, -1);
        }
    }

    // The first visit of a point keeps its role. A later one is dropped for role 0, else marked:
    // role 1 becomes 257. The id is noted before the row is looked up, so an id without a row
    // counts as visited too.
    void point(std::int32_t idP, std::int32_t role) {
        if (idP < 0) return;
        if (copied_.count(idP) != 0) {
            if (role == 0) return;
            role += kCopiedAgain;
        } else {
            copied_.insert(idP);
        }
        Table& p = points_;
        if (!p.isOpen() || !p.findRowId(idP)) return;
        const auto text = [&](const char* name) {
            const int f = p.fieldIndex(name);
            return f < 0 || p.field(f).isNull() ? std::string() : p.field(f).asString();
        };
        // A coordinate or height that is missing or null becomes 1e20, never 0, which could be a
        // real value.
        const auto number = [&](const char* name) {
            const int f = p.fieldIndex(name);
            return f < 0 || p.field(f).isNull() ? 1e20 : p.field(f).asFloat();
        };
        ClipboardPoint c;
        c.Numer = text("Numer").substr(0, 20);
        c.Snum = text("Snum").substr(0, 20);
        c.X = number("x");
        c.Y = number("y");
        c.H = number("h");
        const int kod = p.fieldIndex("Kod");
        const std::int64_t code = kod < 0 || p.field(kod).isNull() ? -1 : p.field(kod).asInteger();
        c.Code = GetCodeText(map_.Table().Options.Codes, static_cast<std::int32_t>(code),
                             map_.Options().Renderer.CharacterCodes)
                     .substr(0, 5);
        // Id_p carries the role here, not the id of the point.
        c.Id_p = role;
        clipboard_.AddPoint(c);
    }

    void pointless(double x, double y, std::int32_t role) {
        ClipboardPoint c;
        c.X = x;
        c.Y = y;
        c.Id_p = role;
        clipboard_.AddPoint(c);
    }

    MapController& map_;
    Ttabele& t_;
    TPolStr& clipboard_;
    Table points_;
    std::set<std::int32_t> copied_;
};

}  // namespace

std::size_t CopySelectionToPointClipboard(MapController& map, TPolStr& clipboard) {
    // The destructor does the reset, so it also runs when the copy leaves by an exception.
    struct GaugeReset {
        ~GaugeReset() {
            kavro::ui::UserInterface& ui = kavro::ui::current();
            ui.progressSet(0);
            ui.progressHide();
        }
    } gauge;
    clipboard.ClearPoints();
    Copier copier(map, clipboard);
    const kavro::interact::Selection& s = map.Selection();
    // An element both highlighted and in the marked list is walked twice; the second pass adds its
    // vertices again with the 256 mark.
    if (s.HasHighlight) copier.element(s.HighlightedKind, s.HighlightedId);
    for (const kavro::interact::MarkedEntry& e : s.Marked()) copier.element(e.Kind, e.Id);
    return clipboard.Count();
}

namespace {

// The picture of a Windows metafile at its own size on a 96 dpi screen; a
// null image for anything else.
QImage metafilePicture(const QByteArray& b) {
    const std::string_view bytes(b.constData(), static_cast<std::size_t>(b.size()));
    const std::optional<kavro::metafile::Format> format = kavro::metafile::detect(bytes);
    if (!format) return {};
    const std::optional<QSizeF> size = kavro::metafile::naturalSize(*format, bytes);
    if (!size) return {};
    // Sizes come in hundredths of a millimetre, 2540 to the inch: 2540 gives 96 pixels. The lower
    // bound of 1 keeps a tiny picture from rounding to an empty image.
    const auto pixels = [](double hundredthsOfMm) {
        return static_cast<int>(std::clamp<double>(std::round(hundredthsOfMm / 2540.0 * 96.0), 1, kavro::metafile::kMaxSide));
    };
    const QSize px(pixels(size->width()), pixels(size->height()));
    QImage picture = kavro::metafile::render(*format, bytes, px);
    if (picture.isNull()) return {};
    // On white, as the view shows it.
    QImage onWhite(picture.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter p(&onWhite);
    p.drawImage(0, 0, picture);
    p.end();
    return onWhite;
}

}  // namespace

bool CopyMapToClipboard(MapController* map, const std::string& clipFile) {
    // The export runs just when a map is given; the steps below read the file back the same way in
    // both cases.
    if (map && !ExportMetafile(*map, clipFile)) {
        kavro::ui::showError("Nie można zapisać pliku " + clipFile, "ERROR");
        return false;
    }
    QFile file(QString::fromStdString(clipFile));
    if (!file.open(QIODevice::ReadOnly)) {
        kavro::ui::showError("Nie można otworzyć pliku " + clipFile + ".\n" + file.errorString().toStdString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    const QImage picture = metafilePicture(bytes);
    if (picture.isNull()) {
        kavro::ui::showError("Plik " + clipFile + " nie jest metaplikiem.");
        return false;
    }
    if (!qGuiApp) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/x-wmf"), bytes);
    data->setImageData(picture);
    // The system clipboard takes ownership of the data, hence the release.
    clipboard->setMimeData(data.release());
    return true;
}

}  // namespace kavro::mapwindow
