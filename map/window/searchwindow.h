#pragma once
// Wyszukiwanie: the map window's search with its four pages (point, circle,
// rectangle or map sheet, text) and the button "Szukaj".
#include <QWidget>

#include "map/control/search.h"

class QLineEdit;
class QTabWidget;

namespace kavro::mapwindow {

class MapController;

class SearchWindow : public QWidget {
    Q_OBJECT
public:
    SearchWindow(MapController& map, int xyDecimals, QWidget* parent);
    MapSearch& Logic() { return search_; }
    QTabWidget* Pages() const { return pages_; }
    QLineEdit* Field(SearchField f) const;
    // Shown with the fields from the view, the point page and its number focused.
    void ShowForPoint();
    // sbSzukajClick
    void Search();

signals:
    void searched();

protected:
    void changeEvent(QEvent*) override;

private:
    void toLogic();
    void fromLogic();
    void sheetToExtent();

    MapSearch search_;
    QTabWidget* pages_ = nullptr;
    QLineEdit* fields_[13] = {};
};

}  // namespace kavro::mapwindow
