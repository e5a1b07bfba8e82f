#pragma once
// "Zbiory opisów w projekcie : <project>": opens a layer's data set in the
// data window, a point table or a map, and on its data-set page creates,
// restructures and deletes data sets.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QListWidget;
class QPushButton;
class QTabWidget;
class Tlisttabele;

namespace kavro::database {

struct DataSetsWindowHooks {
    // The data window shows set `nr` of map `table` (made first when none).
    std::function<void(const std::string& table, std::int32_t nr)> OpenDataSet;
    std::function<void(const std::string& table)> OpenTable;
    std::function<void(const std::string& table)> OpenMap;
    // "Nowy zbiór": the user picks a layer of the map and the kind; false
    // when cancelled. Unset: "Zbiory" in data-set mode.
    std::function<bool(const std::string& table, std::int32_t& nr, int& kind)> ChooseNewSet;
};

class Tfrmzbop : public QDialog {
    Q_OBJECT
public:
    // `page`: 0 data sets, 1 tables, 2 maps; `activeMap`: the table of the
    // active map window, or empty.
    Tfrmzbop(Tlisttabele& list, const std::string& projectName, int page, const std::string& activeMap,
             DataSetsWindowHooks hooks, QWidget* parent = nullptr);

    void OKClick();       // "&Otwórz"
    void Button1Click();  // "&Struktura zbioru"
    void Button3Click();  // "&Nowy zbiór"
    void Button2Click();  // "&Usuń zbiór"

    QTabWidget* Pages() const { return pages_; }
    QListWidget* Maps() const { return maps_; }
    QListWidget* Sets() const { return sets_; }
    QListWidget* Tables() const { return tables_; }
    QListWidget* MapsPage() const { return mapsPage_; }
    QPushButton* OpenButton() const { return open_; }

private:
    void fillPage(int page);
    void fillSets();
    std::string selectedMap() const;

    Tlisttabele& list_;
    std::string folder_;
    std::string activeMap_;
    DataSetsWindowHooks hooks_;
    QTabWidget* pages_ = nullptr;
    QListWidget* maps_ = nullptr;
    QListWidget* sets_ = nullptr;
    QListWidget* tables_ = nullptr;
    QListWidget* mapsPage_ = nullptr;
    QPushButton* open_ = nullptr;
};

}  // namespace kavro::database
