#pragma once
// One open form sheet as its window keeps it, without the window: the item
// chain and its file, whether it changed, the printer page it is laid on,
// the screen view over it, and which item a click picks.
#include <cstdint>
#include <set>
#include <string>

#include "map/forms/formchain.h"
#include "map/forms/formgeometry.h"
#include "map/forms/sheetdraw.h"

namespace kavro::forms {

// The printable page: millimetres and printer dots.
struct PrinterPage {
    double WidthMm = 210, HeightMm = 297;
    int WidthDots = 4960, HeightDots = 7016;
    bool Landscape = false;
};
// A whole A4 page at `dpi` (what the window lays a sheet on without a printer).
PrinterPage A4Page(int dpi = 600);

enum FileStates : std::uint8_t { NoFile = 0, FileLoaded = 1, FileChanged = 2 };

// The name without folders and without everything from its first ".".
std::string SheetNameOf(const std::string& fileName);

class FormSheetDocument {
public:
    FormChain Chain;
    std::string FileName, SheetName;
    std::uint8_t FileState = NoFile;
    bool PageDivision = false, MirrorPrint = false;
    PrinterPage Page;
    SheetView View;
    // Work fields whose map could not be drawn, said once each.
    std::set<std::string> Reported;

    // Reads a file into the chain. A missing or faulty file leaves the chain
    // as it was; the file becomes the sheet's all the same (Message says why).
    LoadResult Open(const std::string& fileName);
    // Writes the chain as a .fr file; FileState 1 and the new names on success.
    LoadResult Save(const std::string& fileName);

    PageGrid Pages() const;
    // Fits the view to the page grid (image w x h, client area cw x ch).
    void Fit(int imageW, int imageH, int clientW, int clientH);
    // "Całość": the fitted view afresh.
    void FitWhole(int imageW, int imageH, int clientW, int clientH);
    void UpdateFrame();

    // The item a click at image pixel (x, y) edits: the last work field, text
    // of kind 4 or group in chain order whose box holds the point; -1 none.
    std::int32_t HitAt(int x, int y) const;

    // The screen drawing of the view.
    SheetPass ScreenPass(bool drawMapContent) const;
    // Takes new print options (the options dialog), also into the settings record.
    void SetOptions(bool pageDivision, bool mirrorPrint, const Offset& base);
};

}  // namespace kavro::forms
