#pragma once
// Tfrmwarstwy "Warstwy": the layer manager's window over LayerManager. The
// list draws each layer's row (icon, name, kind, flags, line sample and fill
// swatch) in columns that follow the list's width; a double click acts on
// the column under the mouse.
#include <QDialog>
#include <memory>
#include <string>

class QListWidget;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QMenu;
class Ttabele;

namespace kavro::mapwindow {

class LayerManager;

class Tfrmwarstwy : public QDialog {
    Q_OBJECT
public:
    Tfrmwarstwy(Ttabele& table, const std::string& settingsPath, QWidget* parent = nullptr);
    ~Tfrmwarstwy() override;

    LayerManager& Manager() { return *manager_; }
    QListWidget* List() const { return list_; }
    QMenu* SortMenu() const { return sortMenu_; }
    // A double click at x of the selected row.
    void DoubleClickAt(int x);
    bool MapChanged() const;
    // Rebuilds the list and the controls from the manager.
    void ShowRows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelected();
    template <class F> void act(F&& f);

    std::unique_ptr<LayerManager> manager_;
    QListWidget* list_ = nullptr;
    QMenu* sortMenu_ = nullptr;
    QLabel* status_ = nullptr;
    QToolButton *up_ = nullptr, *down_ = nullptr;
    QRadioButton* kinds_[4] = {};
    QRadioButton *printYes_ = nullptr, *printNo_ = nullptr;
    QRadioButton *pointSet_ = nullptr, *objectSet_ = nullptr;
    bool settingControls_ = false;
};

}  // namespace kavro::mapwindow
