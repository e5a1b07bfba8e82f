#pragma once
// The contour interpolation without its widgets: the settings dialog's
// values (four contour classes and the triangle layer) kept in init.INI and
// the map's MAPA.INI, and the command that runs the interpolation over a map
// window's table with its messages.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/edits/contours.h"

class Ttabele;

namespace kavro::mapwindow {

class MapController;

inline constexpr const char* kContourCaption = "Interpolacja warstwic";
inline constexpr std::array<const char*, 4> kContourClassCaptions{
    "Warstwica pogrubiona", "Warstwica ciągła", "Warstwica pomocnicza", "Warstwica uzupełniająca"};
inline constexpr const char* kContourSourceCaption = "Warstwa źródłowa (zawierająca siatkę trójkątów)";

struct ContourDialogClass {
    double Interval = 1;
    bool Drawn = true;
    bool Label = true;
    std::string LayerName;  // empty: none chosen
    bool operator==(const ContourDialogClass&) const = default;
};

struct ContourDialogValues {
    std::array<ContourDialogClass, 4> Classes{};
    std::string SourceLayer;
    bool operator==(const ContourDialogValues&) const = default;
};

// A layer of the map as the dialog's lookups list it.
struct ContourLayer {
    std::int32_t Nr = 0;
    std::string Name;
};

// The layers of opis in Nr order.
std::vector<ContourLayer> ContourLayersOf(Ttabele& table);

// The values the dialog opens with: intervals and flags from init.INI
// [Interpolacja] (5, 1, 0.5, 0.25; all drawn but the last; all labelled),
// layer names from MAPA.INI [Interpolacja]; a name that no layer has any
// more opens empty.
ContourDialogValues LoadContourDialog(const std::string& initIni, const std::string& mapaIni,
                                      const std::vector<ContourLayer>& layers);
// OK: intervals with three decimals and the eight flags into init.INI, the
// five layer names into MAPA.INI. False when a file could not be written.
bool SaveContourDialog(const std::string& initIni, const std::string& mapaIni, const ContourDialogValues& v);

// The run's settings: layers by number (a class without one on layer 1, no
// triangle layer 0), the classes' line types.
kavro::edits::ContourSettings ContourSettingsOf(const ContourDialogValues& v, const std::vector<ContourLayer>& layers,
                                                const std::string& textFont);

// An interval typed in the dialog: a number with '.' (or ','); false when
// the text is none.
bool ParseContourInterval(const std::string& text, double& value);

// The dialog: true on OK with the values written back.
using ContourDialogChooser = std::function<bool(ContourDialogValues& values, const std::vector<ContourLayer>& layers)>;

struct ContourCommandResult {
    enum class Status { Busy, Cancelled, Refused, Failed, Done };
    Status State = Status::Cancelled;
    kavro::edits::ContourRunResult Run;
};

// "Interpolacja warstwic" on the map: the dialog (its values saved on OK),
// then the run with its
// work file in a private temporary folder (removed afterwards), the
// warnings of the run, the map drawn again. A second call while one runs
// does nothing (Busy).
ContourCommandResult RunContourInterpolation(MapController& map, const std::string& initIni,
                                             const ContourDialogChooser& choose);

}  // namespace kavro::mapwindow
