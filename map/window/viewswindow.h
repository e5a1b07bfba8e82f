#pragma once
// fw_widoki ("Widoki"): the list of the map's saved views with the buttons
// that save the present view, apply the selected one and delete it.
#include <QWidget>

class QListWidget;

namespace kavro::mapwindow {

class MapController;

class ViewsWindow : public QWidget {
    Q_OBJECT
public:
    ViewsWindow(MapController& map, QWidget* parent);
    QListWidget* List() const { return list_; }
    // wczytaj_widoki
    void Reload();
    void SaveCurrent();
    void ApplySelected();
    void DeleteSelected();

signals:
    void viewApplied();

private:
    MapController& map_;
    QListWidget* list_ = nullptr;
};

}  // namespace kavro::mapwindow
