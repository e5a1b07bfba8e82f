/*
 * Runs one raster's row in the legend: its menu, check box, drag and drop, removal, description
 * and placement. The table's chain owns the raster and the row only points at it, so Raster
 * becomes null once the entry is removed. One raster can have a row in the raster folders, with
 * LayerNr 0, and another under a layer. Changes of visibility, layer or folder are written with
 * SaveRasterList. Some actions delete the row and this object with it, so they copy what they
 * still need beforehand.
 */
#include "map/legend/rasternode.h"

#include <algorithm>
#include <cstring>
#include <charconv>
#include <filesystem>
#include <optional>

#include "core/store/Ttabele.h"
#include "map/legend/layernode.h"
#include "map/legend/nodesupport.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "raster/rasterchain.h"
#include "raster/rcf.h"
#include "settings/options.h"

namespace kavro::legend {

// The raster must not be null here: its file name is read at once, while later methods test the
// pointer first.
TRasterNodeClass::TRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t layerNr, TLRaster* raster)
    : TRootRasterNodeClass(tree, row, layerNr), Raster(raster), FileName(raster->FullFileName) {
    SetLevel(2);
    BuildActions();
    RefreshRow();
}

void TRasterNodeClass::UpdateImage() {
    if (!Raster) return;
    ImageIndex = Raster && Raster->Visible ? 20 : 21;
    if (Node) Node->ImageIndex = ImageIndex;
}

void TRasterNodeClass::RefreshRow() {
    if (!Raster) return;
    // The file may have been chosen again: removing the raster looks for it by this name.
    FileName = Raster->FullFileName;
    SetCaption(Raster->FullFileName);
    if (Node) Node->Text = Caption;
    std::error_code ec;
    Found = std::filesystem::exists(Raster->FullFileName, ec);
    UpdateImage();
}

void TRasterNodeClass::BuildActions() {
    using kavro::project::Separator;
    Actions = {
        nodes::entry("Ustaw raster widoczny", [this] { ShowRaster(); }),
        nodes::entry("Ustaw raster nie widoczny", [this] { HideRaster(); }),
        Separator(),
        nodes::entry("Usuń raster z mapy", [this] { RemoveFromMap(); }),
        nodes::entry("Usuń raster z warstwy", [this] { UnbindFromLayer(); }),
        nodes::entry("Przesunięcie rastra", [this] { ShiftRaster(); }),
        Separator(),
        nodes::entry("Aktualizuj scieżke rastra", [this] { ChooseFile(); }),
        Separator(),
        nodes::entry("Właściwości", [this] { ShowDescription(); }),
    };
}

// Entries are filtered by their exact caption, so a text changed in BuildActions must be changed
// here too. With LayerNr 0 the unbinding entry is left out, because it would delete the raster's
// row in its folder.
ActionList TRasterNodeClass::GetActions() {
    ActionList out;
    if (!Raster) return out;
    for (const TMyAction& a : Actions) {
        if (a.Caption == "Ustaw raster widoczny" && Raster->Visible) continue;
        if (a.Caption == "Ustaw raster nie widoczny" && !Raster->Visible) continue;
        if (a.Caption == "Usuń raster z warstwy" && LayerNr == 0) continue;
        out.push_back(a);
    }
    return out;
}

// The target is the focused row. A raster node is itself a TRootRasterNodeClass, so it has to be
// refused before the last cast, which would accept it.
bool TRasterNodeClass::CanDrop() {
    if (!Raster) return false;
    TreeRow* focused = tree_.Model().Focused();
    TNodeClass* n = focused ? focused->Node() : nullptr;
    if (!n || dynamic_cast<TRasterNodeClass*>(n)) return false;
    return dynamic_cast<TLayerNodeClass*>(n) || dynamic_cast<TRootRasterNodeClass*>(n);
}

void TRasterNodeClass::DropOn(TreeRow* target) {
    TNodeClass* n = target ? target->Node() : nullptr;
    if (!n || !Raster) return;
    Ttabele& t = tree_.Table();
    // Kept in locals because deleting the own row destroys this node; after own->Delete() no
    // member may be used.
    TTreeViewLayer& tree = tree_;
    TreeRow* own = Node;
    if (auto* layer = dynamic_cast<TLayerNodeClass*>(n)) {
        // A row dragged from a folder stays there, so the raster's earlier row under another layer
        // has to be removed separately. A row dragged from a layer is deleted further down.
        if (Raster->Layer != 0 && LayerNr == 0) tree.RemoveLayerRasterRow(Raster);
        Raster->Layer = layer->Nr;
        if (layer->RastersNode) static_cast<TRootRasterNodeClass*>(layer->RastersNode->Node())->AddRasterRow(Raster);
        t.SaveRasterList();
        tree.NotifyMapWindow();
        if (LayerNr != 0) own->Delete();  // this node goes with its row
        tree.Model().Changed();
        return;
    }
    auto* root = dynamic_cast<TRootRasterNodeClass*>(n);
    if (!root || dynamic_cast<TRasterNodeClass*>(n)) return;
    if (root->LayerNr != 0) {
        if (LayerNr != 0 || Raster->Layer != 0) tree.RemoveLayerRasterRow(Raster);
        Raster->Layer = root->LayerNr;
        root->AddRasterRow(Raster);
        t.SaveRasterList();
        tree.NotifyMapWindow();
        tree.Model().Changed();
        return;
    }
    if (LayerNr != 0) {
        Raster->Layer = 0;
        t.SaveRasterList();
        tree.NotifyMapWindow();
        own->Delete();
        tree.Model().Changed();
        return;
    }
    FolderId = root->FolderId;
    // The list remembers the folder by its caption, not by FolderId; the head "RASTRY" is stored
    // as no folder name.
    Raster->LegendFolder = kavro::text::equalsNoCase(root->Caption, "RASTRY") ? std::string() : root->Caption;
    own->MoveTo(target, 0);
    t.SaveRasterList();
    tree.Model().Changed();
}

void TRasterNodeClass::DoubleClickAt(int x) {
    // Both bounds are exclusive: 11 to 29 toggles the raster, 10 and 30 do nothing.
    if (Raster && x > 10 && x < 30) Raster->Visible ? HideRaster() : ShowRaster();
}

// Saves the list and updates the raster's other rows, but leaves telling the map window to
// ShowRaster and HideRaster.
void TRasterNodeClass::SetVisible(bool visible) {
    if (!Raster) return;
    Raster->Visible = visible;
    tree_.Table().SaveRasterList();
    UpdateImage();
    tree_.RefreshRasterRows(Raster);
}

void TRasterNodeClass::ShowRaster() {
    SetVisible(true);
    tree_.NotifyMapWindow();
}

void TRasterNodeClass::HideRaster() {
    SetVisible(false);
    tree_.NotifyMapWindow();
}

bool TRasterNodeClass::RemoveFromList() {
    TRasterChain& chain = tree_.Table().RasterChain;
    // Every entry of the file goes; the rows of the raster must not keep any.
    std::vector<const TLRaster*> gone;
    for (const std::unique_ptr<TLRaster>& r : chain)
        if (kavro::text::equalsNoCase(r->FullFileName, FileName)) gone.push_back(r.get());
    if (gone.empty()) return false;
    // Rows are matched by the raster's address, so this walk must come before the chain releases
    // the entries. Otherwise rows under layers would be left with dangling pointers.
    for (TreeRow* r = tree_.Model().Top().Count() ? tree_.Model().Top().Child(0) : nullptr; r; r = r->NextInTree())
        if (auto* n = dynamic_cast<TRasterNodeClass*>(r->Node());
            n && std::find(gone.begin(), gone.end(), n->Raster) != gone.end())
            n->Raster = nullptr;
    kavro::raster::RemoveRasterFromChain(chain, FileName);
    tree_.Table().SaveRasterList();
    return true;
}

void TRasterNodeClass::RemoveFromMap() {
    if (!nodes::confirm("Czy napewno chcesz usunąć raster z mapy?")) return;
    // A copy, not a reference to the member: RemoveRasterRows deletes this node while it still
    // works with the name.
    const std::string file = FileName;
    TTreeViewLayer& tree = tree_;
    RemoveFromList();
    tree.NotifyMapWindow();
    tree.RemoveRasterRows(file);  // this node goes with its row
}

void TRasterNodeClass::UnbindFromLayer() {
    if (!Raster) return;
    Raster->Layer = 0;
    tree_.Table().SaveRasterList();
    TTreeViewLayer& tree = tree_;
    Node->Delete();  // this node goes with its row
    tree.Model().Changed();
}

namespace {

constexpr const char* kLineBreak = "\n\r";

std::string fixed(double v, int decimals) {
    // Large enough for any finite double in fixed notation: a sign, up to 309 digits, the point
    // and at most 15 decimals make 326 characters.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 15));
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

const char* colourKindText(int kind) {
    switch (kind) {
        case 0: return "Dwa kolory (czarny/bialy)";
        case 1: return "16 odcieni szarości";
        case 2: return "256 odcieni szarości";
        case 3: return "16 kolorów";
        default: return "256 kolorów";
    }
}

// A typed number; nullopt when cancelled or not a number.
std::optional<double> askNumber(const char* caption, const char* prompt, const char* initial) {
    const std::optional<std::string> s = nodes::ask(caption, prompt, initial);
    return s ? kavro::options::ParseDecimal(*s) : std::nullopt;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// XTop is the upper end of the X range and YLeft the lower end of the Y range. With XTop 500,
// Height 100, YLeft 20 and Width 50 the text gives X from 400 to 500 and Y from 20 to 70. Without
// a readable header the default placement is printed and the colour line is left out.
RasterDescriptionTexts DescribeRaster(const std::string& file, int xyDecimals) {
    RasterDescriptionTexts out;
    if (file.empty()) return out;
    RasterPlacement p;
    std::string colours;
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        if (const std::optional<RcfHeader> h = ReadRcfHeader(file)) {
            colours = std::string(kLineBreak) + colourKindText(h->ColourKind);
            p = h->Placement;
            out.Description = kavro::text::decodeLegacyText(h->TextBlock);
        }
    out.Parameters = "Raster : " + file + kLineBreak + "Zakres" + kLineBreak + "   X: (" +
                     fixed(p.XTop - p.Height, xyDecimals) + " , " + fixed(p.XTop, xyDecimals) + ")" + kLineBreak +
                     "   Y: (" + fixed(p.YLeft, xyDecimals) + " , " + fixed(p.YLeft + p.Width, xyDecimals) + ")" +
                     colours;
    return out;
}

void TRasterNodeClass::ShowDescription() {
    const RasterDescriptionTexts texts = DescribeRaster(Caption, tree_.Hooks.XYDecimals);
    if (tree_.Hooks.ShowRasterDescription) tree_.Hooks.ShowRasterDescription(texts.Parameters, texts.Description);
}

// Each question stands alone: a cancelled or unreadable answer leaves its own value as it was and
// the next question still follows. Only a file whose header has a placement is asked about, yet
// the georeferences are read again and the map window is told in either case.
void TRasterNodeClass::ShiftRaster() {
    const std::string file = Caption;
    if (file.empty()) return;
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        if (const std::optional<RcfHeader> h = ReadRcfHeader(file); h && h->HasPlacement) {
            RasterPlacement p = h->Placement;
            if (const auto dx = askNumber("Translacja po osi X", "Dx = ", "0.0")) p.XTop += *dx;
            if (const auto dy = askNumber("Translacja po osi Y", "Dy = ", "0.0")) p.YLeft += *dy;
            // Factors outside 0.1 to 10 are dropped, not clamped: 12 leaves the size unchanged.
            // XTop and YLeft stay fixed while scaling, so an X range of 400 to 500 with Rx 2
            // becomes 300 to 500, and a Y range of 20 to 70 with Ry 2 becomes 20 to 120.
            const auto scale = [](std::optional<double> f) { return f && *f >= 0.1 && *f <= 10 ? f : std::nullopt; };
            if (const auto rx = scale(askNumber("Translacja po osi X", "Rx (0.1-10) = ", "1.0"))) p.Height *= *rx;
            if (const auto ry = scale(askNumber("Translacja po osi Y", "Ry (0.1-10) = ", "1.0"))) p.Width *= *ry;
            const RasterPlacement& was = h->Placement;
            // The file is rewritten only when some value really differs; answering 0.0 and 1.0
            // throughout normally leaves it untouched.
            if (!sameBits(p.XTop, was.XTop) || !sameBits(p.YLeft, was.YLeft) || !sameBits(p.Height, was.Height) ||
                !sameBits(p.Width, was.Width)) {
                try {
                    RewriteRcfPlacement(file, p);
                } catch (const kavro::RasterError& e) {
                    kavro::ui::showError(e.what());
                }
            }
        }
    // The list reads its placements again, whatever the file was.
    for (const std::unique_ptr<TLRaster>& r : tree_.Table().RasterChain)
        if (r) kavro::raster::ReadGeoreference(*r);
    tree_.NotifyMapWindow();
}

void PointRasterAtFile(TLRaster& raster, const std::string& file) {
    const std::filesystem::path path(file);
    // Named as an added raster is, without its extension only: a sheet name
    // keeps its dots.
    std::string name = path.filename().string();
    // Cuts at the last dot only: "a.12.rcf" becomes "a.12". A name whose only dot comes first,
    // such as ".rcf", is kept whole.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    raster.FullFileName = file;
    raster.FileName = name;
    raster.FolderPath = path.parent_path().string() + "/";
    kavro::raster::ReadGeoreference(raster);
}

void TRasterNodeClass::ChooseFile() {
    if (!Raster || !tree_.Hooks.ChooseFile) return;
    const std::string file = tree_.Hooks.ChooseFile("rcf", "Pliki RCF|*.rcf");
    if (file.empty()) return;
    PointRasterAtFile(*Raster, file);
    tree_.RefreshRasterRows(Raster);
}

}  // namespace kavro::legend
