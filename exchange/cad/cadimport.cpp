/*
 * Turns a drawing file of several formats into one DxfDrawing and runs the import into a table's
 * map. The extension alone picks the reader: kExtensions serves the kind lookup, the dialog filter
 * and the message for an unknown kind, so a new extension is one row there. RunCadImport first
 * checks the table, then reads the file, asks for layers and imports. A refused file or a failed
 * import ends in a message and false, a cancelled chooser in false alone.
 */
#include "exchange/cad/cadimport.h"

#include <array>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "core/store/Ttabele.h"
#include "exchange/cad/cgmdrawing.h"
#include "exchange/cad/cgmreader.h"
#include "exchange/cad/dwgreader.h"
#include "exchange/cad/hpgldrawing.h"
#include "exchange/cad/hpglreader.h"
#include "exchange/cad/svgdrawing.h"
#include "exchange/dxfimport/Tfrmmetdxf.h"
#include "platform/ui/ui.h"

namespace kavro::cad {

namespace {

struct Extension {
    const char* ext;
    CadKind kind;
};

// The size must equal the number of rows. With fewer rows the rest would hold a null ext, which
// the string comparison in CadKindOfPath cannot take. The order here is also the order of the HPGL
// list in the error message and of the patterns inside each group of the filter.
constexpr std::array<Extension, 18> kExtensions{{
    {".dxf", CadKind::Dxf},     {".dwg", CadKind::Dwg},    {".plt", CadKind::Hpgl},  {".hgl", CadKind::Hpgl},
    {".rtl", CadKind::Hpgl},    {".hg", CadKind::Hpgl},    {".plo", CadKind::Hpgl},  {".hp", CadKind::Hpgl},
    {".hp1", CadKind::Hpgl},    {".hp2", CadKind::Hpgl},   {".hpg", CadKind::Hpgl},  {".hpgl", CadKind::Hpgl},
    {".hpgl2", CadKind::Hpgl},  {".gl2", CadKind::Hpgl},   {".prn", CadKind::Hpgl},  {".spl", CadKind::Hpgl},
    {".svg", CadKind::Svg},     {".cgm", CadKind::Cgm},
}};

std::string lowerExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/maps.v2/plan" has no extension, while
    // "/maps/PLAN.DXF" gives ".dxf".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::string kindsRead() {
    std::string hpgl;
    for (const Extension& e : kExtensions)
        if (e.kind == CadKind::Hpgl) hpgl += (hpgl.empty() ? "" : ", ") + std::string(e.ext);
    return "Czytane są rysunki DXF (.dxf), DWG R2000 (.dwg), HPGL/2 (" + hpgl + "), SVG (.svg) i CGM (.cgm).";
}

}  // namespace

CadKind CadKindOfPath(std::string_view path) {
    const std::string ext = lowerExtension(path);
    for (const Extension& e : kExtensions)
        if (ext == e.ext) return e.kind;
    return CadKind::None;
}

std::string CadFileFilter() {
    // DXF and the plots first, then the other drawings.
    std::string patterns;
    const auto add = [&patterns](const Extension& e) {
        std::string upper = e.ext;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Gives both cases of each extension, "*.dxf *.DXF *.plt *.PLT" and so on. CadKindOfPath
        // takes mixed case as well.
        patterns += (patterns.empty() ? "*" : " *") + std::string(e.ext) + " *" + upper;
    };
    for (const Extension& e : kExtensions)
        if (e.kind == CadKind::Dxf || e.kind == CadKind::Hpgl) add(e);
    for (const Extension& e : kExtensions)
        if (e.kind != CadKind::Dxf && e.kind != CadKind::Hpgl) add(e);
    return "Rysunki CAD (" + patterns + ")";
}

bool ReadCadDrawing(const std::string& path, kavro::dxf::DxfDrawing& drawing, std::string& error,
                    const kavro::dxf::DxfExpandLimits& limits) {
    const CadKind kind = CadKindOfPath(path);
    if (kind == CadKind::None) {
        error = "Nieznany rodzaj rysunku: " + path + ". " + kindsRead();
        return false;
    }
    // ReadDwg takes the path itself, so this comes before the file is loaded into memory. The
    // limits apply to neither it nor the plots, pictures and metafiles, only to the block
    // expansion of a text DXF.
    if (kind == CadKind::Dwg) return ReadDwg(path, drawing, error);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "Nie można otworzyć pliku " + path;
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        if (in.bad()) {
            error = "Błąd odczytu pliku " + path;
            return false;
        }
        bytes = std::move(s).str();
    }
    if (kind == CadKind::Hpgl) {
        drawing = HpglAsDxf(ReadHpgl(bytes));
        return true;
    }
    if (kind == CadKind::Svg) {
        if (ReadSvg(bytes, drawing, error)) return true;
        error += ": " + path;
        return false;
    }
    if (kind == CadKind::Cgm) {
        const CgmDrawing metafile = ReadCgm(bytes);
        if (!metafile.error.empty()) {
            error = metafile.error + ": " + path;
            return false;
        }
        drawing = CgmAsDxf(metafile);
        return true;
    }
    // rfind with position 0 tests the start only, so a text DXF that holds this phrase further on
    // is still read.
    if (bytes.rfind("AutoCAD Binary DXF", 0) == 0) {
        error = "Plik " + path + " jest binarnym plikiem DXF: zapisz go jako DXF tekstowy (ASCII)";
        return false;
    }
    kavro::dxf::DxfExpandTotals totals;
    drawing = kavro::dxf::ExpandInserts(kavro::dxf::ReadDxf(bytes), totals, limits);
    return true;
}

bool RunCadImport(const std::string& path, Ttabele& table, const kavro::dxf::DxfLayerChooser& choose,
                  const kavro::dxf::DxfImportOptions& options) {
    // Checked before the file is read, so nobody waits for a drawing or picks layers for a table
    // that cannot take them.
    if (!table.IsOpen() || !table.HasMapTables()) {
        kavro::ui::showError("Tabela " + table.TableName() + " nie ma mapy");
        return false;
    }
    kavro::dxf::DxfDrawing drawing;
    std::string error;
    if (!ReadCadDrawing(path, drawing, error)) {
        kavro::ui::showError(error);
        return false;
    }
    kavro::dxf::DxfLayerChoice choice;
    choice.all = kavro::dxf::DxfChooserNames(drawing);
    std::optional<std::vector<std::string>> chosen = choose(choice.all);
    // No value means the chooser was cancelled. An empty list is a value and goes on to the
    // import.
    if (!chosen) return false;
    choice.selected = std::move(*chosen);
    kavro::dxf::DxfImportTotals totals;
    {
        // The block ends the life of the progress object before the error message below is shown.
        kavro::dxf::Tfrmmetdxf progress;
        try {
            kavro::dxf::ImportDxf(table, drawing, choice, options, &progress, totals);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // A failed import stored nothing: no totals then.
        if (error.empty()) progress.ShowTotals(totals);
    }
    if (!error.empty()) kavro::ui::showError(error + ". Import przerwany, nic nie zapisano.");
    return error.empty();
}

}  // namespace kavro::cad
