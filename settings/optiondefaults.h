#pragma once
// The defaults of the program's options: what the options record holds
// before any file is read and what its loaders give for a missing or
// unreadable key. The record (settings/options.h) takes its initialisers from
// here, and so does every smaller struct of options that code below the shell
// takes, so that a field has one default wherever it is copied to. A text
// field of the record not named here starts empty.
#include <array>
#include <cstdint>

namespace kavro::options {

// The tangent of 15 degrees, the slant of italic map texts unless init.INI
// gives another.
double DefaultTextSlant();

namespace defaults {

inline constexpr std::uint8_t XYDecimals = 2;
inline constexpr std::uint8_t HDecimals = 3;
inline constexpr std::uint8_t AreaDecimals = 0;
inline constexpr char AreaUnit[] = "m2";
inline constexpr char OriginX[] = "0";
inline constexpr char OriginY[] = "0";
inline constexpr char OriginH[] = "0";
inline constexpr std::int8_t Zone2000 = 0;
inline constexpr std::int8_t Zone1965 = 0;
inline constexpr bool AnglesInGrads = true;
inline constexpr bool DecimalDegrees = false;
inline constexpr char RecorderBaud[] = "9600";
inline constexpr std::uint8_t RecorderDataBits = 8;
inline constexpr std::uint8_t RecorderStopBits = 0;
inline constexpr char RecorderParity[] = "n";
inline constexpr char RecorderPort[] = "COM2";
inline constexpr char MapFontName[] = "@KAVRO";
inline constexpr double MapFontSize = 10;
inline constexpr std::uint8_t CodeSet = 0;
inline constexpr bool DarkBackground = false;
inline constexpr std::uint8_t MonitorSize = 0;
inline constexpr bool ShowSectionDivision = false;
inline constexpr bool SlideMapMenuBar = false;
inline constexpr double ScreenLabelSize = 2.2;
inline constexpr double PrinterLabelSize = 1.5;
inline constexpr bool AutoNumbering = false;
inline constexpr double PrinterFactorX = 1;
inline constexpr double PrinterFactorY = 1;
inline constexpr double HeightAboveSeaLevel = 0;
inline constexpr double TextWidthFactor = 0.5;
inline constexpr std::int32_t EditorFontHeight = 8;
inline constexpr bool ConfirmObjectDelete = false;
inline constexpr bool BlackAndWhitePrint = false;
inline constexpr std::int32_t ReportPageLength = 60;
inline constexpr bool NoLineScaling = false;
inline constexpr bool LineWidthByColour = false;
inline constexpr bool RotateAllTexts = false;
inline constexpr std::uint8_t AngleDecimals = 4;
inline constexpr std::uint8_t VerticalAngleDecimals = 4;
inline constexpr bool ConfirmReportSave = true;
inline constexpr char FormFontName[] = "@KAVRO";
inline constexpr double ContourInterval = 1;
inline constexpr bool StorePointsWithoutNumber = false;
inline constexpr bool RoundCoordinates = false;
inline constexpr std::int32_t RasterColour = 0;
inline constexpr bool SelectOneElement = true;
inline constexpr bool NoPageFeed = false;
inline constexpr std::int32_t DigitizerBaud = 9600;
inline constexpr std::uint8_t DigitizerStopBits = 1;
inline constexpr std::uint8_t DigitizerParity = 0;
inline constexpr std::uint8_t DigitizerPort = 2;
inline constexpr bool AutoOpenMap = true;
inline constexpr bool ChangeScale = true;
inline constexpr std::array<double, 7> LineWidthFactors{1, 1, 1, 1, 1, 1, 1};
inline constexpr bool SelectiveNumbers = true;
inline constexpr bool WarnExistingTask = false;
inline constexpr bool EnglishInterface = false;
inline constexpr bool ProjectionReductions = false;
inline constexpr std::uint8_t DigitizerMode = 0;
inline constexpr bool FastMode = false;
inline constexpr char ReportTitleHeight[] = "3";
inline constexpr char ReportFontHeight[] = "2.2";
inline constexpr char ReportFontName[] = "Arial";
inline constexpr std::uint8_t MisclosureRule = 1;
inline constexpr double GridLineWidth = 0.13;
inline constexpr double ReportLineSpacing = 0.5;
inline constexpr std::uint8_t ReferenceLineWidth = 0;
inline constexpr bool TransferThread = true;
inline constexpr bool Export3D = false;
inline constexpr bool MapSounds = false;
inline constexpr bool TransferMode40 = false;
inline constexpr std::int32_t SendDelay = 10;
inline constexpr bool WhiteCursor = false;
inline constexpr std::int32_t Projection = 0;
inline constexpr double ProjectionFactor = 1;
inline constexpr std::int32_t NewPointWindowLeft = -1;
inline constexpr std::int32_t NewPointWindowTop = 0;
inline constexpr bool NewPointAuto = false;
inline constexpr bool ShowSheetEmblem = false;
inline constexpr bool WheelZoomCentred = true;
inline constexpr double WheelZoomFactor = 2;
inline constexpr bool GlobalToolbars = false;
inline constexpr bool TaskFoldersPerTable = false;
inline constexpr std::int32_t RasterPrintMethod = 1;
inline constexpr std::int32_t SectionLineWidth = 3;
inline constexpr std::int32_t SectionLineColour = 8421504;
inline constexpr std::int32_t BackgroundColour = 16777215;
inline constexpr double FillDensity = -1;
inline constexpr bool PointCodesToLayers = true;
inline constexpr bool LabelColourAsPoint = false;
inline constexpr bool ContourMarkers = true;

}  // namespace defaults
}  // namespace kavro::options
