/*
 * Hosts the table editor Tfrmbaza in a document window and turns commands of the main window into
 * work on its table. Most commands go on to content_->RunCommand, while imports, exports and the
 * 3D dialog are run here directly on content_->Table(). After an import the grid is refreshed
 * first and then the map windows of the same table are redrawn, since both show the same points.
 * Everything hangs on content_, which stays null when the table could not be opened, so the
 * methods test it before use. RegisterPointTableWindow has to run before a table window can be
 * opened through the registered opener.
 */
#include "shell/mainwindow/pointtableform.h"

#include "exchange/dgn/ExportDgnFile.h"
#include "exchange/dgn/ImportDgnFile.h"
#include "exchange/swing/window/Tfrmswing.h"
#include "exchange/shp/window/shpdialogs.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>

#include "compute/terrain/window/Trys3d_dlg2.h"
#include "core/edits/pointhooks.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/pointtable/window/toolcommands.h"
#include "core/store/Ttabele.h"
#include "devices/window/Tfrmpsion.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "exchange/handheld/window/handhelddialogs.h"
#include "exchange/points/pointexchangecommands.h"
#include "map/window/rasterexportwindow.h"
#include "map/render/trysujoptions.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/drawingimports.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

// Builds a fresh snapshot of the program's options for a table. Without GlobalOptions the
// decimals, numbering and delete confirmation keep the defaults of PointTableOptions, while the
// last three fields are filled in either case.
kavro::pointtable::PointTableOptions optionsNow() {
    kavro::pointtable::PointTableOptions o;
    if (GlobalOptions) {
        o.XYDecimals = GlobalOptions->XYDecimals;
        o.HDecimals = GlobalOptions->HDecimals;
        o.AutoNumbering = GlobalOptions->AutoNumbering;
        o.ConfirmObjectDelete = GlobalOptions->ConfirmObjectDelete;
    }
    o.CharacterCodes = UseCharacterCodes;
    // A plain pointer taken from PointClipboard: the table options do not own the clipboard, so it
    // has to outlive the tables that use it.
    o.Clipboard = PointClipboard.get();
    o.MapHooks = kavro::edits::MapPointHooks();
    return o;
}

}  // namespace

// The content received its options as a snapshot when it was built, so a later change in
// GlobalOptions reaches an open table through this call. The options are set before the refresh,
// because the refresh has to draw with the new decimals and codes.
void TPointTableForm::ApplyOptions() {
    if (!content_ || !content_->Valid()) return;
    content_->Controller().SetOptions(optionsNow());
    content_->RefreshView();
}

// Builds the content first and gives up early if it is not valid. The form then exists without
// layout, title or content, and the caller must check Content() and delete the form, as the opener
// in RegisterPointTableWindow does.
TPointTableForm::TPointTableForm(const std::string& folder, const std::string& name, QWidget* parent)
    : TFormKavroMDI(parent), folder_(folder), name_(name) {
    ModuleKind = PointTableWindowKind;
    setObjectName("frmbaza");
    auto* content = new Tfrmbaza(ProjectTableList.get(), name, folder, optionsNow(), this);
    if (!content->Valid()) {
        // Deleting the content also takes it off this form's list of children, so the form's
        // destructor does not meet it again. content_ is still null here and is assigned only
        // after the check.
        delete content;
        return;
    }
    content_ = content;
    if (GlobalOptions) content_->SetPreviewRendererOptions(TrysujOptionsFrom(*GlobalOptions, UseCharacterCodes));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content_);
    setWindowTitle(content_->windowTitle());
    resize(720, 420);
    // "automatyczne otwieranie mapy": the map follows the table once this
    // window stands in the main window.
    if (GlobalOptions && GlobalOptions->AutoOpenMap)
        QTimer::singleShot(0, content_, [content = content_] { content->SwitchToMap(); });
}

TPointTableForm::~TPointTableForm() = default;

std::string TPointTableForm::GetSortField() const { return content_ ? content_->GetSortField() : std::string(); }

void TPointTableForm::changeEvent(QEvent* e) {
    // Coming back to the window shows what other windows changed.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && content_) content_->RefreshView();
    TFormKavroMDI::changeEvent(e);
}

// The commands of the main window that RunMainCommand below runs.
constexpr CommandId kTableRoutedCommands[] = {
    CommandId::mnu_exp_shp,
    CommandId::brak, CommandId::numer, CommandId::kod, CommandId::x, CommandId::y, CommandId::h,
    CommandId::po_zaz, CommandId::itm_zaz, CommandId::itm_odz, CommandId::itm_zaz_odw,
    CommandId::Najblisze1, CommandId::Odszukaniepunktu1, CommandId::Usunieciepunkty1,
    CommandId::Statystyka1, CommandId::Starynumer1, CommandId::Pokapunktyswobodneniewidoczne1,
    CommandId::Przeniezaznaczonepunktydoswobodnych1, CommandId::TBItem2, CommandId::itm_cut,
    CommandId::itm_t_copy, CommandId::itm_t_past, CommandId::Wybieraniepunktw1,
    CommandId::WybieraniepuktwodNumerudoNumeru1, CommandId::Numerwzorzec1, CommandId::Obszar1,
    CommandId::itm_zaz_sql, CommandId::Przenumerwaniepunktw1, CommandId::Zmianakodupunktow1,
    CommandId::Translacja1, CommandId::Przesiewanieprostoktem1, CommandId::Coedytowa1,
    CommandId::otakimsamymnumerze1, CommandId::pooonebliskosiebie1, CommandId::itm_struk,
    CommandId::itm_t_druk, CommandId::itm_t_3d, CommandId::KAVROdlaDOS1, CommandId::P892, CommandId::KAVROdlaDos2,
    CommandId::P891, CommandId::XY1, CommandId::XYH1, CommandId::itm_mapa_tab, CommandId::temptworz1,
    CommandId::itm_podglad_mapy, CommandId::Pliktextowy2, CommandId::Pliktextowy1, CommandId::Leica1,
    CommandId::N8znakw1, CommandId::N16znakw1, CommandId::TopconGTS1, CommandId::TopconSSS1,
    CommandId::GRF1, CommandId::GeoInfo1, CommandId::GeoInfo261, CommandId::GeoInfo20001, CommandId::MetafileWMF1,
    CommandId::TransmisjawWorkAbout1, CommandId::itm_transm, CommandId::GeoInfo2, CommandId::Tango1, CommandId::Tango2,
    CommandId::TBItem15, CommandId::Microstationdgn1, CommandId::Microstationv21, CommandId::Microstation1, CommandId::EWMapa1,
    CommandId::EWMapa2, CommandId::InRoads1, CommandId::Nobel1, CommandId::TBItem19,
    CommandId::tb_imp_pocket_kavro, CommandId::SWING1};

// Tells the main window whether this form takes the command, without running it. A form without
// content takes none, in line with RunMainCommand, which returns false in that case.
bool TPointTableForm::RoutesMainCommand(CommandId id) const {
    if (!content_) return false;
    // The list and the switch in RunMainCommand are kept by hand and must agree: an id added to
    // the switch alone is not reported here, and an id in the list alone ends in the default
    // branch and returns false.
    for (CommandId routed : kTableRoutedCommands)
        if (routed == id) return true;
    return false;
}

// Runs one command on the table. For the branches that open dialogs here, true means the command
// was dealt with, even when the user cancelled; the branches that go through RunCommand or
// SwitchToMap pass on that call's own result. False comes back for an unknown id or when there is
// no content.
bool TPointTableForm::RunMainCommand(CommandId id, int arg) {
    if (!content_) return false;
    using K = PointTableCommandKind;
    namespace cmd = kavro::pointtable::cmd;
    // Runs a command that is looked up by name, such as the CoordinateTransfer command registered
    // further down. A string_view need not end in a zero character, so it is copied into a
    // std::string; that temporary lives until RunCommand has returned.
    auto registered = [this](std::string_view name) {
        return content_->RunCommand(K::Registered, 0, std::string(name).c_str());
    };
    switch (id) {
        case CommandId::brak:
        case CommandId::numer:
        case CommandId::kod:
        case CommandId::x:
        case CommandId::y:
        case CommandId::h:
        // The seven sort commands share one call, and arg alone tells them apart. The caller
        // therefore has to pass the right value with the id; the other branches do not read arg.
        case CommandId::po_zaz: return content_->RunCommand(K::Sort, arg);
        case CommandId::itm_zaz: return content_->RunCommand(K::MarkAll);
        case CommandId::itm_odz: return content_->RunCommand(K::UnmarkAll);
        case CommandId::itm_zaz_odw: return content_->RunCommand(K::InvertMarks);
        case CommandId::Najblisze1: return content_->RunCommand(K::SelectNearest);
        case CommandId::Odszukaniepunktu1: return content_->RunCommand(K::FindPoint);
        case CommandId::Usunieciepunkty1: return content_->RunCommand(K::DeletePoint);
        case CommandId::Statystyka1: return content_->RunCommand(K::Statistics);
        case CommandId::Starynumer1: return content_->RunCommand(K::RestoreOldNumbers);
        case CommandId::Pokapunktyswobodneniewidoczne1: return content_->RunCommand(K::ShowHidden);
        case CommandId::Przeniezaznaczonepunktydoswobodnych1: return content_->RunCommand(K::HideMarked);
        case CommandId::TBItem2: return content_->RunCommand(K::HideHelpers);
        case CommandId::itm_cut: return content_->RunCommand(K::Cut);
        case CommandId::itm_t_copy: return content_->RunCommand(K::Copy);
        case CommandId::itm_t_past: return content_->RunCommand(K::Paste);
        case CommandId::Wybieraniepunktw1: return registered(cmd::SelectByRowRange);
        case CommandId::WybieraniepuktwodNumerudoNumeru1: return registered(cmd::SelectByNumberRange);
        case CommandId::Numerwzorzec1: return registered(cmd::SelectByNumberMask);
        case CommandId::Obszar1: return registered(cmd::SelectByArea);
        case CommandId::itm_zaz_sql: return registered(cmd::SelectBySql);
        case CommandId::Przenumerwaniepunktw1: return registered(cmd::RenumberPoints);
        case CommandId::Zmianakodupunktow1: return registered(cmd::ChangeCodes);
        case CommandId::Translacja1: return registered(cmd::TranslatePoints);
        case CommandId::Przesiewanieprostoktem1: return registered(cmd::SievePoints);
        case CommandId::Coedytowa1: return registered(cmd::ChooseEditFields);
        case CommandId::TransmisjawWorkAbout1:
        case CommandId::itm_transm: return registered(cmd::CoordinateTransfer);
        case CommandId::otakimsamymnumerze1: return registered(cmd::CheckDuplicateNumbers);
        case CommandId::pooonebliskosiebie1: return registered(cmd::CheckNearPoints);
        case CommandId::itm_struk: return registered(cmd::EditStructure);
        case CommandId::itm_t_druk: return registered("SpeedButton4Click");
        case CommandId::itm_t_3d: {
            // Counts only marked points with full coordinates. With 2 such points the message is
            // shown, with 3 the dialog opens, which matches the minimum named in the message.
            if (CountFullMarkedPoints(content_->Table()) > 2) {
                Trys3d_dlg2 d(content_->Table(), this);
                d.exec();
            } else {
                kavro::ui::showInformation("Brak zaznaczonych punktów (min. 3 punkty o pełnych współrzędnych XYZ)");
            }
            return true;
        }
        case CommandId::KAVROdlaDOS1: return registered(cmd::ImportDosEdition);
        case CommandId::P892: return registered(cmd::ImportP89);
        case CommandId::KAVROdlaDos2: return registered(cmd::ExportDosEdition);
        case CommandId::P891: return registered(cmd::ExportP89);
        case CommandId::XY1: return registered(cmd::ExportKartometr);
        case CommandId::XYH1: return registered(cmd::ExportKartometrXYH);
        case CommandId::Pliktextowy2: return registered(cmd::ImportText);
        case CommandId::Pliktextowy1: return registered(cmd::ExportText);
        case CommandId::Leica1: return registered(cmd::ImportGsi);
        case CommandId::N8znakw1: return registered(cmd::ExportGsi8);
        case CommandId::N16znakw1: return registered(cmd::ExportGsi16);
        case CommandId::TopconGTS1: return registered(cmd::ImportTopconGts);
        case CommandId::TopconSSS1: return registered(cmd::ImportTopconSss);
        case CommandId::itm_mapa_tab: return content_->SwitchToMap();
        case CommandId::temptworz1: {
            // "Tworzenie mapy": the table window closes after the wizard.
            content_->CreateMapWizard(0);
            // Inside the main window the form sits in a QMdiSubWindow, and it is that frame which
            // has to close, or an empty one could stay behind. A form standing alone closes
            // itself. Nothing of the form is used after this, as closing may lead to its deletion.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
                sub->close();
            else
                close();
            return true;
        }
        case CommandId::itm_podglad_mapy: content_->ToggleMapPreview(); return true;
        case CommandId::GRF1:
            // The import reports whether it changed something to show; on false neither the grid
            // nor the maps are touched. The pocket, TBItem19 and Tango imports below follow the
            // same pattern.
            if (RunGrfImport(this, content_->Table())) {
                content_->RefreshView();
                // window() is a TMainForm only while this form stands in the main window.
                // Otherwise the cast gives null and only the grid is refreshed. The maps to redraw
                // are picked by the table name.
                if (auto* f = qobject_cast<TMainForm*>(window())) RedrawMapWindows(*f, name_);
            }
            return true;
        case CommandId::GeoInfo1:
        case CommandId::GeoInfo261:
        case CommandId::GeoInfo20001:
            // The three GeoInfo commands share one import, which gets the code set and the main
            // window, null if there is none. No result is looked at, so the grid is refreshed in
            // every case, and this method redraws no maps itself.
            RunGeoInfoImport(this, content_->Table(), GlobalOptions ? GlobalOptions->CodeSet : 0,
                             qobject_cast<TMainForm*>(window()));
            content_->RefreshView();
            return true;
        case CommandId::tb_imp_pocket_kavro:
            if (kavro::exchange::handheld::Timp_pocket_dlg::Run(content_->Table(), content_->Table().Options.MapFontName, this)) {
                content_->RefreshView();
                if (auto* f = qobject_cast<TMainForm*>(window())) RedrawMapWindows(*f, name_);
            }
            return true;
        case CommandId::TBItem19:
            if (RunEwmapaGwImport(this, content_->Table())) {
                content_->RefreshView();
                if (auto* f = qobject_cast<TMainForm*>(window())) RedrawMapWindows(*f, name_);
            }
            return true;
        case CommandId::Tango2:
        case CommandId::TBItem15:
            // Both commands run the same import; the last argument is true for TBItem15 and false
            // for Tango2.
            if (RunTangoImport(this, content_->Table(), id == CommandId::TBItem15)) {
                content_->RefreshView();
                if (auto* f = qobject_cast<TMainForm*>(window())) RedrawMapWindows(*f, name_);
            }
            return true;
        case CommandId::Microstationv21: {
            // Points as the main window shows those without a code.
            int points = 2;
            if (auto* f = qobject_cast<TMainForm*>(window()))
                if (MainCommands* c = MainCommandsOf(*f))
                    points = c->PointsWithoutCode() == PointsWithoutCodeMode::All          ? 1
                             : c->PointsWithoutCode() == PointsWithoutCodeMode::WithNumber ? 2
                                                                                          : 0;
            // Without GlobalOptions the export assumes a light background and 2 decimals for X and
            // Y.
            kavro::dgn::ExportDgnFile(this, content_->Table(), ProgramBinFile("wzor.dgn"), ProgramBinFile("color.tbl"),
                                      GlobalOptions && GlobalOptions->DarkBackground, ProgramBinFile("exp_ms.ini"),
                                      GlobalOptions ? GlobalOptions->XYDecimals : 2, points);
            return true;
        }
        case CommandId::SWING1:
            kavro::exchange::swing::ShowSwingExport(this, content_->Table(), {ProgramBinFile("mapa95.ini"), ProgramBinFile("k1swing.ini"), ProgramBinFile("kartk1.hdr")});
            return true;
        case CommandId::Microstationdgn1: {
            const std::vector<std::string> paths = kavro::dgn::ChooseDgnFiles(this);
            // The order of the two tests matters: with an empty choice the import is not started
            // at all. The views are refreshed only when the import returns more than 0.
            if (!paths.empty() &&
                kavro::dgn::ImportDgnFiles(this, paths, content_->Table(), ProgramBinFile("kolory")) > 0) {
                content_->RefreshView();
                if (auto* f = qobject_cast<TMainForm*>(window())) RedrawMapWindows(*f, name_);
            }
            return true;
        }
        case CommandId::GeoInfo2:
        case CommandId::Tango1:
        case CommandId::Microstation1:
        case CommandId::EWMapa1:
        case CommandId::EWMapa2:
        case CommandId::InRoads1:
        case CommandId::Nobel1: {
            // One dialog serves these seven exports. The environment collects the files and
            // options it may need, whichever format is chosen, and the mode string below selects
            // the format.
            kavro::exchange::ExportDialogEnvironment env{ProgramBinFile("export.ini"), ProgramBinFile("linieacad.dxf"),
                                                         ProgramFile("export"), ProgramBinFile("ems.ini"),
                                                         ProgramBinFile("celki.ems"), ProgramBinFile("uzytki.ini"),
                                                         ProgramBinFile("Kody-Ewmapa.txt")};
            // The options have fallbacks so that the dialog can also open without GlobalOptions: 0
            // for the zone and the area decimals, "m2" for the unit.
            env.Zone1965 = GlobalOptions ? GlobalOptions->Zone1965 : 0;
            env.NobelFile = ProgramBinFile("nobel.ini");
            env.AreaDecimals = GlobalOptions ? GlobalOptions->AreaDecimals : 0;
            env.AreaUnit = GlobalOptions ? GlobalOptions->AreaUnit : std::string("m2");
            env.ProgramDir = ProgramDir;
            env.DgnSeedFile = ProgramFile("dgn/szablon.dgn");
            const std::string geoInfo = GeoInfoExportMode(GlobalOptions ? GlobalOptions->CodeSet : 0);
            // The GeoInfo mode depends on the code set and can be empty. The command then ends
            // without a dialog but still counts as handled. The other six commands have fixed
            // modes and ignore this string.
            if (id == CommandId::GeoInfo2 && geoInfo.empty()) return true;
            // mode may point into geoInfo, so that string must stay alive and unchanged until
            // CreateForMode has returned. As an example, EWMapa2 gives "ewi", while InRoads1
            // matches none of the tests and gets the last value, "inroads".
            const char* mode = id == CommandId::GeoInfo2  ? geoInfo.c_str()
                               : id == CommandId::Tango1    ? "etango"
                               : id == CommandId::Microstation1 ? "ms"
                               : id == CommandId::EWMapa1 ? "ew"
                               : id == CommandId::EWMapa2 ? "ewi"
                               : id == CommandId::Nobel1  ? "nobel"
                                                          : "inroads";
            if (kavro::exchange::Tfrmexpms::CreateForMode(mode, content_->Table(), std::nullopt, env, this)) {
                // Points read in: the grid and the maps of the table anew.
                content_->RefreshView();
                if (auto* f = qobject_cast<TMainForm*>(window())) RedrawMapWindows(*f, name_);
            }
            return true;
        }
        case CommandId::MetafileWMF1:
            // The save dialog is shown here too; only a map window writes the file.
            kavro::mapwindow::MetafileSaveDialog()(this);
            return true;
        case CommandId::mnu_exp_shp:
            kavro::exchange::shp::ExportMarkedPointsToShp(this, content_->Table(), GlobalOptions ? GlobalOptions->XYDecimals : 2);
            return true;
        default: return false;
    }
}

// Hooks the table window into the program: tool commands, exchange commands, the transfer command
// and the window opener. The lambdas read the global options and paths when they are called, not
// when they are registered, so later changes in the settings are picked up.
void RegisterPointTableWindow() {
    kavro::pointtable::InstallPointTableToolCommands([] {
        kavro::pointtable::PointToolInputs in;
        if (GlobalOptions) in.Zone1965 = GlobalOptions->Zone1965;
        in.CharacterCodes = UseCharacterCodes;
        return in;
    });
    kavro::exchange::InstallPointExchangeCommands([] {
        kavro::exchange::PointExchangeInputs in;
        in.InitIniPath = ProgramBinFile("init.INI");
        return in;
    });
    // This is the command that itm_transm and TransmisjawWorkAbout1 reach by name through
    // RunMainCommand. It works on the content widget it is given and so needs no TPointTableForm.
    kavro::pointtable::RegisterPointTableCommand(kavro::pointtable::cmd::CoordinateTransfer, [](Tfrmbaza& w) {
        kavro::transfer::CoordinateTransferEnvironment env;
        // Without GlobalOptions the port, speed, delay and decimals keep the defaults of the
        // environment; hooks and paths are set regardless.
        if (GlobalOptions) {
            env.Inputs.PortName = GlobalOptions->RecorderPort;
            env.Inputs.Baud = GlobalOptions->RecorderBaud;
            env.Inputs.DelayTenths = GlobalOptions->SendDelay;
            env.Inputs.Records.XYDecimals = GlobalOptions->XYDecimals;
            env.Inputs.Records.HDecimals = GlobalOptions->HDecimals;
        }
        env.Inputs.Hooks = kavro::edits::MapPointHooks();
        env.ChoicePath = ProgramBinFile("transm2.cfg");
        env.BinFolder = ProgramBinFile("");
        env.InitIniPath = ProgramBinFile("init.INI");
        env.ProjectFolder = w.Table().ProjectFolder();
        // env is moved into the call and must not be read afterwards. The refresh that follows
        // does not depend on a result, so it also runs when nothing was transferred.
        kavro::transfer::ShowCoordinateTransfer(0, &w.Table(), std::move(env), &w);
        w.RefreshView();
        // Received points show in the table's open map windows too.
        if (auto* f = qobject_cast<TMainForm*>(w.window())) RedrawMapWindows(*f, w.Table().TableName());
    });
    RegisterWindowOpener(LayoutKind::Table, [](const LayoutEntry& e) -> TFormKavroMDI* {
        // The form is created without a parent and handed to the caller, which adds it to the main
        // window. If the table did not open, the form is deleted here and null returned, so
        // callers have to test the result.
        auto* w = new TPointTableForm(e.TableFolder, e.TableName);
        if (!w->Content()) {
            delete w;
            return nullptr;
        }
        return w;
    });
}

}  // namespace kavro::mainwindow
