/*
 * Shows the layer legend of one map at a time in a dock panel. The panel itself holds only an
 * empty widget; ShowLegendFor puts a legend into it and connects both directions, with hooks
 * through which the legend acts on the map and callbacks through which the map refreshes the
 * legend. The file-level legend and owner record which map is being served. The hooks hold plain
 * pointers to the map's content, so ReleaseLegendOf has to be called when that map goes away.
 */
#include "shell/mainwindow/legenddock.h"
#include "shell/mainwindow/datasetpanel.h"

#include "exchange/cad/ImportCadFile.h"
#include "exchange/ewmapa/window/Tfrmimport.h"
#include "exchange/gml/window/gmldialog.h"

#include <QDockWidget>
#include <QFileDialog>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "compute/basic/calcframe.h"
#include "core/edits/layercommands.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/store/Ttabele.h"
#include "map/legend/Tfrmlegendaf.h"
#include "map/legend/layerproperties.h"
#include "map/legend/legendwindows.h"
#include "map/window/Tmapa.h"
#include "map/window/layerdialog.h"
#include "map/window/layerdialogwindow.h"
#include "map/control/mapcontroller.h"
#include "map/window/styledialogwindow.h"
#include "map/control/views.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/rasterfitform.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

namespace {

constexpr const char* kPanel = "pnl_leg";

// Both pointers turn null by themselves when Qt destroys the object, so a legend can outlive its
// recorded owner; ReleaseLegendOf allows for that.
QPointer<kavro::legend::Tfrmlegendaf> legend;
QPointer<TMapForm> owner;

// "Właściwości" of layers: the statistics window; its report goes to the
// report editor.
void showLayerProperties(kavro::mapwindow::Tmapa* content, TMainForm* form, const std::vector<std::int32_t>& layers) {
    Ttabele& t = content->Controller().Table();
    kavro::legend::LayerStatisticsOptions o;
    if (GlobalOptions) {
        o.Decimals = GlobalOptions->AreaDecimals;
        o.AreaUnit = GlobalOptions->AreaUnit;
        o.XYDecimals = GlobalOptions->XYDecimals;
    }
    kavro::legend::TLayerProperties p(t, o);
    p.Fill(layers);
    // Guarded, because the main window could be gone by the time the report is asked for from the
    // open dialog.
    QPointer<TMainForm> main(form);
    // p is captured by reference, which holds only because exec() below blocks until the dialog is
    // finished. Making the dialog non-modal would need another owner for p.
    auto report = [&p, main] {
        const std::string title = GlobalOptions ? GlobalOptions->ReportTitleHeight : "3";
        const std::string text = GlobalOptions ? GlobalOptions->ReportFontHeight : "2.2";
        try {
            TReportFile file;
            file.Rewrite(ReportTempFile());
            BeginReportFile(file);
            for (const auto& [line, kind] : p.ReportLines(title, text)) WriteReportLineChecked(line, kind, file);
            // The text has to be complete and closed before the conversion reads the same file by
            // name.
            file.Close();
            ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), GlobalOptions ? GlobalOptions->ProjectFolder : "");
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
            // Returns so that the editor is not opened on a report that failed to be written or
            // converted.
            return;
        }
        if (main) OpenReportEditor(*main);
    };
    kavro::legend::Tfrmwlasciwosciwarstw w(p.Results(), report, content);
    w.exec();
}

void freeLegend() {
    // The map outlives its legend when another map takes the panel, so its callbacks are taken
    // back first.
    if (owner && owner->Content()) {
        kavro::mapwindow::MapLayerCommands& c = owner->Content()->LayerCommands();
        c.RefreshLegendLayer = nullptr;
        c.RepaintLegend = nullptr;
    }
    // Deleting also takes the widget out of the holder's layout and sets the QPointer to null;
    // with no legend it does nothing.
    delete legend.data();
    owner = nullptr;
}

}  // namespace

void RegisterLegendPanel() {
    DockPanel panel;
    panel.Name = kPanel;
    panel.Caption = "Legenda";
    panel.Left = false;
    // A legend needs a map's table, which does not exist yet when the panel is made, hence the
    // empty holder.
    panel.Make = [](TMainForm&, QDockWidget& dock) -> QWidget* {
        auto* holder = new QWidget(&dock);
        holder->setObjectName("legend_holder");
        auto* l = new QVBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        return holder;
    };
    RegisterDockPanel(std::move(panel));
}

void UnregisterLegendPanel() { UnregisterDockPanel(kPanel); }

kavro::legend::Tfrmlegendaf* CurrentLegend() { return legend.data(); }

void ShowLegendFor(TMapForm& map) {
    kavro::mapwindow::Tmapa* content = map.Content();
    // The cast fails while the map does not sit inside a main window, and there is then no dock to
    // use.
    auto* form = qobject_cast<TMainForm*>(map.window());
    if (!content || !form) return;
    QDockWidget* dock = DockPanelOf(*form, kPanel);
    QWidget* holder = DockPanelContent(*form, kPanel);
    if (!dock || !holder) return;
    dock->show();
    dock->raise();
    // The panel has already been brought to the front, so asking again for the same map keeps the
    // existing legend and what it shows.
    if (legend && owner == &map) return;
    freeLegend();

    kavro::mapwindow::MapController& c = content->Controller();
    kavro::legend::LegendHooks hooks;
    hooks.NotifyMapWindow = [content] {
        kavro::mapwindow::MapController& mc = content->Controller();
        mc.UpdateEditableLayerInfo();
        mc.Redraw();
        content->Im()->update();
    };
    hooks.EditLayerFillStyle = [content](std::int32_t& pattern) {
        // The dialog works with list positions, so the pattern is converted on the way in and back
        // on the way out. Cancelling returns false and leaves the caller's pattern as it was.
        kavro::mapwindow::Tfrmwypel d(kavro::layers::FillPositionOfPattern(pattern), content);
        if (d.exec() != QDialog::Accepted) return false;
        pattern = kavro::layers::PatternOfFillPosition(d.Position());
        return true;
    };
    hooks.EditLayerLineStyle = [content](std::int32_t& lineType, std::int32_t& colour) {
        return kavro::mapwindow::EditLayerLineStyle(content, lineType, colour);
    };
    hooks.ExportLayerGml = [content](std::int32_t nr) {
        kavro::exchange::gml::GmlSystem s;
        if (GlobalOptions) s = {GlobalOptions->Projection, GlobalOptions->Zone1965, GlobalOptions->Zone2000};
        kavro::exchange::gml::RunGmlExport(content, content->Controller().Table(), nr, s);
    };
    hooks.ImportLayerEwmapaParcels = [content](std::int32_t nr) {
        kavro::exchange::ewmapa::TEwMapaImportClass import(content->Controller().Table(), nr);
        // Without a positive result nothing is announced. Otherwise layersChanged leads, through
        // the connection made below, to RebuildLayers.
        if (import.Execute(content) > 0) {
            emit content->layersChanged();
            content->Im()->update();
        }
    };
    hooks.ImportCad = [content] {
        Ttabele& t = content->Controller().Table();
        if (!kavro::cad::ImportCadFile(content, t, t.Options.MapFontName)) return false;
        emit content->layersChanged();
        content->WholeMap();
        return true;
    };
    hooks.ZoomMapToLayers = [content](const std::vector<std::string>& names) {
        std::vector<std::string> upper;
        for (std::string n : names) {
            // Works byte by byte on a copy, so "road1" is looked up as "ROAD1". The unsigned char
            // parameter matters, since toupper is undefined for negative values other than EOF.
            std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::toupper(ch); });
            upper.push_back(n);
        }
        kavro::mapwindow::MapController& mc = content->Controller();
        mc.FitExtent(mc.Table().GetLayersExtent(upper));
        content->Im()->update();
    };
    hooks.SaveView = [content] { return kavro::mapwindow::SaveView(content->Controller()); };
    hooks.LoadView = [content](const std::string& fileName) {
        kavro::mapwindow::LoadView(content->Controller(), fileName);
        content->Im()->update();
    };
    hooks.ShowLayerProperties = [content, form](const std::vector<std::int32_t>& layers) {
        showLayerProperties(content, form, layers);
    };
    // The "Obliczenia" rows open their windows as the project tree's do.
    SetComputationTaskHooks(*form, hooks.Shell);
    hooks.FitRaster = [form] { OpenRasterFitWindow(*form); };
    // The table name is copied when the legend is made, while the number arrives with each call.
    hooks.OpenDataSet = [form, table = c.Table().TableName()](std::int32_t nr) { OpenDataSetPanel(*form, table, nr); };
    hooks.ChooseFiles = [content](const std::string& extension, const std::string& filter) {
        QFileDialog d(content);
        d.setFileMode(QFileDialog::ExistingFiles);
        d.setNameFilter(QString::fromStdString(kavro::calc::QtFilterOf(filter)));
        d.setDefaultSuffix(QString::fromStdString(extension));
        // Cancelling the dialog gives an empty list.
        std::vector<std::string> files;
        if (d.exec() == QDialog::Accepted)
            for (const QString& f : d.selectedFiles()) files.push_back(f.toStdString());
        return files;
    };
    if (GlobalOptions) hooks.XYDecimals = GlobalOptions->XYDecimals;
    // The hooks are moved away here, so each of them has to be set before this line. The holder
    // becomes the parent and deletes the legend with itself.
    legend = new kavro::legend::Tfrmlegendaf(c.Table(), std::move(hooks), holder);
    holder->layout()->addWidget(legend);
    owner = &map;
    kavro::mapwindow::MapLayerCommands& commands = content->LayerCommands();
    // These callbacks capture nothing and test the shared pointer on each call, so one that
    // arrives after the legend is gone does nothing.
    commands.RefreshLegendLayer = [](std::int32_t nr) {
        if (legend) legend->RefreshLayer(nr);
    };
    commands.RepaintLegend = [] {
        if (legend) legend->ReloadLayers();
    };
    // The legend is the context object, so the connection ends with it. Switching back and forth
    // between maps therefore does not pile up connections.
    QObject::connect(content, &kavro::mapwindow::Tmapa::layersChanged, legend.data(), [] {
        if (legend) legend->RebuildLayers();
    });
}

void ReleaseLegendOf(TMapForm& map) {
    // The second case covers a map already destroyed: owner is null by then but its legend
    // remains, and whichever map is released next clears it. A legend that serves another living
    // map is left alone.
    if (owner == &map || (!owner && legend)) freeLegend();
}

}  // namespace kavro::mainwindow
