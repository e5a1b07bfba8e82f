#pragma once
// The map window as a document window of the main window: window kind 0,
// the content Tmapa, the map commands of the menus and toolbars routed to
// it. Registers the opener of the map windows that the reopening at start
// uses and the point-table window's map command.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/render/trysuj.h"

#include "shell/mainwindow/TFormKavroMDI.h"

class TMainForm;

namespace kavro::mapwindow {
class MapDigitiser;
class Tmapa;
}

namespace kavro::mainwindow {

class TMapForm : public TFormKavroMDI {
    Q_OBJECT
public:
    // The map window of table `name` in `folder`; Content() is null when the
    // table has no map or cannot be opened for changes.
    TMapForm(const std::string& folder, const std::string& name, QWidget* parent = nullptr);
    ~TMapForm() override;

    kavro::mapwindow::Tmapa* Content() const { return content_; }
    // The window's digitising tablet; null without a content.
    kavro::mapwindow::MapDigitiser* Digitiser() const { return digitiser_.get(); }
    bool RunMainCommand(CommandId id, int arg) override;
    bool RoutesMainCommand(CommandId id) const override;
    std::string TableFolder() const override { return folder_; }
    std::string TableName() const override { return name_; }
    // The size a new map window opens with.
    QSize sizeHint() const override { return {720, 480}; }

private:
    // The text dialog and the quick-text window with the main window's recent texts.
    void installTextDialogs();
    // The map print dialog over an area (none: the whole map) with the page's
    // corner (none: centred on the view).
    void showPrintDialog(const std::vector<MapPoint>& area, std::optional<MapPoint> corner);
    std::string folder_;
    std::string name_;
    kavro::mapwindow::Tmapa* content_ = nullptr;
    std::unique_ptr<kavro::mapwindow::MapDigitiser> digitiser_;
};

// Brings the map window of the table to the front, or opens one; null when
// none can be opened.
TMapForm* OpenMapWindow(TMainForm& form, const std::string& folder, const std::string& name);
// Brings the point-table windows of the table to the front, or opens one.
void ShowTableWindows(TMainForm& form, const std::string& folder, const std::string& name);

// Registers the opener of LayoutKind::Map and the point-table window's map
// commands "OpenMapWindow", "ShowPointOnMap" and "HighlightPointOnMap".
void RegisterMapWindow();

}  // namespace kavro::mainwindow
