// Every struct that code below the shell takes options in starts with the
// options record's defaults: a window or computation run without the shell
// filling it in behaves as one run with a fresh record.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "compute/basic/azimuths.h"
#include "compute/basic/lineintersect.h"
#include "compute/basic/orthodraw.h"
#include "compute/basic/orthoreport.h"
#include "compute/basic/orthotask.h"
#include "compute/basic/polardraw.h"
#include "compute/basic/polarreport.h"
#include "compute/basic/polartask.h"
#include "compute/transform/report.h"
#include "compute/transform/task.h"
#include "core/edits/landuse.h"
#include "core/pointstore/storedialogs.h"
#include "core/pointtable/nearpoints.h"
#include "core/pointtable/pointfiles.h"
#include "core/pointtable/pointtablecontroller.h"
#include "core/pointtable/window/Tfrmprzeprost.h"
#include "core/pointtable/window/toolcommands.h"
#include "core/services/coordlist/coordlist.h"
#include "core/services/coordlist/coordmerge.h"
#include "core/services/geometry/geometry.h"
#include "core/services/window/Twsp_co_druk.h"
#include "core/store/storeoptions.h"
#include "map/control/datasettexts.h"
#include "map/control/labelsettings.h"
#include "map/control/labeltexts.h"
#include "map/control/mapcontroller.h"
#include "map/control/mapsettings.h"
#include "map/control/pointpick.h"
#include "map/control/pointtool.h"
#include "map/control/sidelabels.h"
#include "map/forms/formgeometry.h"
#include "map/forms/sheetdraw.h"
#include "map/forms/window/TFormularz.h"
#include "map/forms/window/formdialogs.h"
#include "map/interact/hittest.h"
#include "map/legend/layerproperties.h"
#include "map/legend/legendtree.h"
#include "map/print/mapprintwindow.h"
#include "map/render/trysujoptions.h"
#include "map/window/digitisercalibrationdialog.h"
#include "raster/fitreport.h"
#include "settings/options.h"

namespace {

using Value = std::variant<double, std::string>;

template <class T>
Value value(const T& v) {
    if constexpr (std::is_arithmetic_v<T>) {
        return static_cast<double>(v);
    } else {
        return std::string(v);
    }
}

struct Row {
    std::string field;  // struct.field <- record field
    Value got, want;
};

Row row(std::string field, const auto& got, const auto& want) { return {std::move(field), value(got), value(want)}; }

std::vector<Row> optionStructRows() {
    const Topcja r;
    std::vector<Row> rows;
    auto add = [&rows](std::vector<Row> more) { rows.insert(rows.end(), more.begin(), more.end()); };

    {
        const TrysujOptions o;
        add({row("TrysujOptions.XYDecimals", o.XYDecimals, r.XYDecimals),
             row("TrysujOptions.HDecimals", o.HDecimals, r.HDecimals),
             row("TrysujOptions.SelectiveNumbers", o.SelectiveNumbers, r.SelectiveNumbers),
             row("TrysujOptions.GridLineWidth", o.GridLineWidth, r.GridLineWidth),
             row("TrysujOptions.ContourMarkers", o.ContourMarkers, r.ContourMarkers),
             row("TrysujOptions.RotateAllTexts", o.RotateAllTexts, r.RotateAllTexts),
             row("TrysujOptions.FillDensity", o.FillDensity, r.FillDensity),
             row("TrysujOptions.Zone1965", o.Zone1965, r.Zone1965),
             row("TrysujOptions.Projection", o.Projection, r.Projection),
             row("TrysujOptions.SectionLineColour", o.SectionLineColour, r.SectionLineColour),
             row("TrysujOptions.ScreenLabelSize", o.ScreenLabelSize, r.ScreenLabelSize),
             row("TrysujOptions.PrinterLabelSize", o.PrinterLabelSize, r.PrinterLabelSize),
             row("TrysujOptions.RasterPrintMethod", o.RasterPrintMethod, r.RasterPrintMethod),
             row("TrysujOptions.RasterColour", o.RasterColour, r.RasterColour),
             row("TrysujOptions.TextWidthFactor", o.TextWidthFactor, r.TextWidthFactor),
             row("TrysujOptions.LabelColourAsPoint", o.LabelColourAsPoint, r.LabelColourAsPoint),
             row("TrysujOptions.TextSlant", o.TextSlant, r.TextSlant)});
        for (std::size_t k = 0; k < r.LineWidthFactors.size(); ++k)
            add({row("TrysujOptions.LineWidthFactors[" + std::to_string(k) + "]", o.LineWidthFactors[k],
                     r.LineWidthFactors[k])});
    }
    {
        const kavro::store::StoreOptions o;
        add({row("StoreOptions.XYDecimals", o.XYDecimals, r.XYDecimals),
             row("StoreOptions.HDecimals", o.HDecimals, r.HDecimals),
             row("StoreOptions.MapFontName", o.MapFontName, r.MapFontName),
             row("StoreOptions.MapFontSize", o.MapFontSize, r.MapFontSize),
             row("StoreOptions.RoundCoordinates", o.RoundCoordinates, r.RoundCoordinates),
             row("StoreOptions.StorePointsWithoutNumber", o.StorePointsWithoutNumber, r.StorePointsWithoutNumber),
             row("StoreOptions.ConfirmObjectDelete", o.ConfirmObjectDelete, r.ConfirmObjectDelete),
             row("StoreOptions.TextWidthFactor", o.TextWidthFactor, r.TextWidthFactor)});
    }
    {
        const kavro::geometry::GeometryOptions o;
        add({row("GeometryOptions.Projection", o.Projection, r.Projection),
             row("GeometryOptions.ProjectionFactor", o.ProjectionFactor, r.ProjectionFactor),
             row("GeometryOptions.Zone1965", o.Zone1965, r.Zone1965),
             row("GeometryOptions.Zone2000", o.Zone2000, r.Zone2000),
             row("GeometryOptions.HeightAboveSeaLevel", o.HeightAboveSeaLevel, r.HeightAboveSeaLevel),
             row("GeometryOptions.AnglesInGrads", o.AnglesInGrads, r.AnglesInGrads),
             row("GeometryOptions.DecimalDegrees", o.DecimalDegrees, r.DecimalDegrees),
             row("GeometryOptions.MisclosureRule", o.MisclosureRule, r.MisclosureRule),
             row("GeometryOptions.ProjectionReductions", o.ProjectionReductions, r.ProjectionReductions)});
    }
    {
        const kavro::mapwindow::MapWindowOptions o;
        add({row("MapWindowOptions.BackgroundColour", o.BackgroundColour, r.BackgroundColour),
             row("MapWindowOptions.WheelFactor", o.WheelFactor, r.WheelZoomFactor),
             row("MapWindowOptions.ContourInterval", o.ContourInterval, r.ContourInterval),
             row("MapWindowOptions.HeightDecimals", o.HeightDecimals, r.HDecimals),
             row("MapWindowOptions.Sounds", o.Sounds, r.MapSounds),
             row("MapWindowOptions.WheelAtCentre", o.WheelAtCentre, r.WheelZoomCentred),
             row("MapWindowOptions.ZoomToElements", o.ZoomToElements, r.ChangeScale),
             row("MapWindowOptions.WhiteCursor", o.WhiteCursor, r.WhiteCursor),
             row("MapWindowOptions.SheetFrames", o.SheetFrames, r.ShowSectionDivision),
             row("MapWindowOptions.SheetDesignation", o.SheetDesignation, r.ShowSheetEmblem),
             row("MapWindowOptions.SlidingTopBar", o.SlidingTopBar, r.SlideMapMenuBar),
             row("MapWindowOptions.PointCodesToLayers", o.PointCodesToLayers, r.PointCodesToLayers),
             row("MapWindowOptions.ConfirmDelete", o.ConfirmDelete, r.ConfirmObjectDelete),
             row("MapWindowOptions.SelectOneElement", o.SelectOneElement, r.SelectOneElement),
             row("MapWindowOptions.AreaUnit", o.AreaUnit, r.AreaUnit),
             row("MapWindowOptions.AreaDecimals", o.AreaDecimals, r.AreaDecimals)});
    }
    {
        const kavro::mapwindow::MapSettingsDefaults o;
        add({row("MapSettingsDefaults.LabelFont", o.LabelFont, r.MapFontName),
             row("MapSettingsDefaults.TextHeight", o.TextHeight, r.ScreenLabelSize),
             row("MapSettingsDefaults.TextWidthFactor", o.TextWidthFactor, r.TextWidthFactor)});
    }
    {
        const kavro::mapwindow::PointToolOptions o;
        add({row("PointToolOptions.PointCodesToLayers", o.PointCodesToLayers, r.PointCodesToLayers),
             row("PointToolOptions.HeightDecimals", o.HeightDecimals, r.HDecimals),
             row("PointToolOptions.XYDecimals", o.XYDecimals, r.XYDecimals),
             row("PointToolOptions.CodeSet", o.CodeSet, r.CodeSet),
             row("PointToolOptions.TextFont", o.TextFont, r.MapFontName)});
    }
    {
        const kavro::mapwindow::PointLabelValues o;
        add({row("PointLabelValues.HDecimals", o.HDecimals, r.HDecimals),
             row("PointLabelValues.XYDecimals", o.XYDecimals, r.XYDecimals),
             row("PointLabelValues.LabelSize", o.LabelSize, r.ScreenLabelSize),
             row("PointLabelValues.SelectiveNumbers", o.SelectiveNumbers, r.SelectiveNumbers)});
    }
    {
        const kavro::mapwindow::LabelTextOptions o;
        add({row("LabelTextOptions.WidthFactor", o.WidthFactor, r.TextWidthFactor),
             row("LabelTextOptions.XYDecimals", o.XYDecimals, r.XYDecimals),
             row("LabelTextOptions.HDecimals", o.HDecimals, r.HDecimals)});
    }
    {
        const kavro::mapwindow::SideLabelOptions o;
        add({row("SideLabelOptions.WidthFactor", o.WidthFactor, r.TextWidthFactor),
             row("SideLabelOptions.Decimals", o.Decimals, r.XYDecimals)});
    }
    {
        const kavro::mapwindow::DataSetTextOptions o;
        add({row("DataSetTextOptions.WidthFactor", o.WidthFactor, r.TextWidthFactor),
             row("DataSetTextOptions.AreaUnit", o.AreaUnit, r.AreaUnit),
             row("DataSetTextOptions.AreaDecimals", o.AreaDecimals, r.AreaDecimals)});
    }
    add({row("MeasurePickContext.XYDecimals", kavro::mapwindow::MeasurePickContext{}.XYDecimals, r.XYDecimals),
         row("HitOptions.RotateAllTexts", kavro::interact::HitOptions{}.RotateAllTexts, r.RotateAllTexts),
         row("DigitiserCalibrationOptions.xyDecimals", kavro::mapwindow::DigitiserCalibrationOptions{}.xyDecimals,
             r.XYDecimals)});
    {
        const kavro::forms::SheetDrawOptions o;
        add({row("SheetDrawOptions.FontName", o.FontName, r.FormFontName),
             row("SheetDrawOptions.TextWidthRatio", o.TextWidthRatio, r.TextWidthFactor),
             row("SheetDrawOptions.XYDecimals", o.XYDecimals, r.XYDecimals),
             row("SheetDrawOptions.BlackWhitePrint", o.BlackWhitePrint, r.BlackAndWhitePrint),
             row("SheetDrawOptions.ThinLines", o.ThinLines, r.LineWidthByColour)});
    }
    {
        const kavro::forms::FormSheetEnvironment o;
        add({row("FormSheetEnvironment.FactorVertical", o.FactorVertical, r.PrinterFactorX),
             row("FormSheetEnvironment.FactorHorizontal", o.FactorHorizontal, r.PrinterFactorY),
             row("FormSheetEnvironment.BlackWhite", o.BlackWhite, r.BlackAndWhitePrint),
             row("FormSheetEnvironment.HDecimals", o.HDecimals, r.HDecimals)});
    }
    {
        const kavro::forms::TextDialogEnv o;
        add({row("TextDialogEnv.XYDecimals", o.XYDecimals, r.XYDecimals),
             row("TextDialogEnv.HDecimals", o.HDecimals, r.HDecimals),
             row("PlaceholderContext.XYDecimals", kavro::forms::PlaceholderContext{}.XYDecimals, r.XYDecimals)});
    }
    {
        const kavro::print::MapPrintEnvironment o;
        add({row("MapPrintEnvironment.CorrectionX", o.CorrectionX, r.PrinterFactorX),
             row("MapPrintEnvironment.CorrectionY", o.CorrectionY, r.PrinterFactorY),
             row("MapPrintEnvironment.XYDecimals", o.XYDecimals, r.XYDecimals)});
    }
    {
        const kavro::legend::LayerStatisticsOptions o;
        add({row("LayerStatisticsOptions.Decimals", o.Decimals, r.AreaDecimals),
             row("LayerStatisticsOptions.AreaUnit", o.AreaUnit, r.AreaUnit),
             row("LayerStatisticsOptions.XYDecimals", o.XYDecimals, r.XYDecimals),
             row("LegendHooks.XYDecimals", kavro::legend::LegendHooks{}.XYDecimals, r.XYDecimals)});
    }
    {
        const kavro::pointtable::PointTableOptions o;
        add({row("PointTableOptions.XYDecimals", o.XYDecimals, r.XYDecimals),
             row("PointTableOptions.HDecimals", o.HDecimals, r.HDecimals),
             row("PointTableOptions.AutoNumbering", o.AutoNumbering, r.AutoNumbering),
             row("PointTableOptions.ConfirmObjectDelete", o.ConfirmObjectDelete, r.ConfirmObjectDelete)});
    }
    add({row("pointtable::WriteOptions.XYDecimals", kavro::pointtable::WriteOptions{}.XYDecimals, r.XYDecimals),
         row("pointtable::WriteOptions.HDecimals", kavro::pointtable::WriteOptions{}.HDecimals, r.HDecimals),
         row("pointtable::ReportFormat.XYDecimals", kavro::pointtable::ReportFormat{}.XYDecimals, r.XYDecimals),
         row("pointtable::ReportFormat.HDecimals", kavro::pointtable::ReportFormat{}.HDecimals, r.HDecimals),
         row("PointToolInputs.Zone1965", kavro::pointtable::PointToolInputs{}.Zone1965, r.Zone1965),
         row("SieveDialogOptions.Zone1965", SieveDialogOptions{}.Zone1965, r.Zone1965),
         row("StoreDialogView.xyDecimals", StoreDialogView{}.xyDecimals, r.XYDecimals),
         row("StoreDialogView.hDecimals", StoreDialogView{}.hDecimals, r.HDecimals),
         row("LandUseOptions.XYDecimals", kavro::edits::LandUseOptions{}.XYDecimals, r.XYDecimals),
         row("LandUseOptions.AreaDecimals", kavro::edits::LandUseOptions{}.AreaDecimals, r.AreaDecimals)});
    add({row("coordlist::ListOptions.xyDecimals", kavro::coordlist::ListOptions{}.xyDecimals, r.XYDecimals),
         row("coordlist::ListOptions.hDecimals", kavro::coordlist::ListOptions{}.hDecimals, r.HDecimals),
         row("coordlist::MergeOptions.xyDecimals", kavro::coordlist::MergeOptions{}.xyDecimals, r.XYDecimals),
         row("coordlist::MergeOptions.hDecimals", kavro::coordlist::MergeOptions{}.hDecimals, r.HDecimals),
         row("CoordinateListInputs.xyDecimals", CoordinateListInputs{}.xyDecimals, r.XYDecimals),
         row("CoordinateListInputs.hDecimals", CoordinateListInputs{}.hDecimals, r.HDecimals)});
    {
        const kavro::calc::AzimuthSettings o;
        add({row("AzimuthSettings.xyDecimals", o.xyDecimals, r.XYDecimals),
             row("AzimuthSettings.hDecimals", o.hDecimals, r.HDecimals),
             row("AzimuthSettings.angleDecimals", o.angleDecimals, r.AngleDecimals),
             row("AzimuthSettings.roundCoordinates", o.roundCoordinates, r.RoundCoordinates),
             row("AzimuthSettings.titleHeight", o.titleHeight, r.ReportTitleHeight),
             row("AzimuthSettings.textHeight", o.textHeight, r.ReportFontHeight)});
    }
    {
        const kavro::calc::IntersectionSettings o;
        add({row("IntersectionSettings.xyDecimals", o.xyDecimals, r.XYDecimals),
             row("IntersectionSettings.titleHeight", o.titleHeight, r.ReportTitleHeight),
             row("IntersectionSettings.textHeight", o.textHeight, r.ReportFontHeight)});
    }
    add({row("OrthoDrawOptions.xyDecimals", kavro::ortho::OrthoDrawOptions{}.xyDecimals, r.XYDecimals),
         row("OrthoReportFormat.xyDecimals", kavro::ortho::OrthoReportFormat{}.xyDecimals, r.XYDecimals),
         row("OrthoReportFormat.hDecimals", kavro::ortho::OrthoReportFormat{}.hDecimals, r.HDecimals),
         row("ortho::TaskNumberFormat.xyDecimals", kavro::ortho::TaskNumberFormat{}.xyDecimals, r.XYDecimals),
         row("ortho::TaskNumberFormat.hDecimals", kavro::ortho::TaskNumberFormat{}.hDecimals, r.HDecimals),
         row("PolarTaskFormat.xyDecimals", kavro::polar::PolarTaskFormat{}.xyDecimals, r.XYDecimals),
         row("PolarDrawOptions.xyDecimals", kavro::polar::PolarDrawOptions{}.xyDecimals, r.XYDecimals),
         row("PolarDrawOptions.angleDecimals", kavro::polar::PolarDrawOptions{}.angleDecimals, r.AngleDecimals),
         row("PolarReportOptions.xyDecimals", kavro::polar::PolarReportOptions{}.xyDecimals, r.XYDecimals),
         row("PolarReportOptions.hDecimals", kavro::polar::PolarReportOptions{}.hDecimals, r.HDecimals),
         row("PolarReportOptions.angleDecimals", kavro::polar::PolarReportOptions{}.angleDecimals,
             r.AngleDecimals),
         row("TransformReportData.xyDecimals", kavro::transform::TransformReportData{}.xyDecimals, r.XYDecimals),
         row("transform::TaskFileFormat.xyDecimals", kavro::transform::TaskFileFormat{}.xyDecimals, r.XYDecimals),
         row("transform::TaskFileFormat.hDecimals", kavro::transform::TaskFileFormat{}.hDecimals, r.HDecimals),
         row("FitReportData.decimals", kavro::raster::FitReportData{}.decimals, r.XYDecimals)});
    return rows;
}

TEST(OptionDefaults, EveryOptionStructStartsWithTheRecordsDefaults) {
    const std::vector<Row> rows = optionStructRows();
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.field;
}

// Where a struct is filled by a function of its own, the record's defaults
// give the struct's defaults back whole, fields added later included.
TEST(OptionDefaults, FillingFromAFreshRecordChangesNothing) {
    const Topcja fresh;
    EXPECT_EQ(TrysujOptionsFrom(fresh, false), TrysujOptions{});
    EXPECT_EQ(kavro::store::StoreOptionsFrom(fresh, false), kavro::store::StoreOptions{});
}

}  // namespace
