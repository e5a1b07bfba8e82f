#pragma once
// "Ustawienia pasków narzędzi" (Ttool_dlg): the toolbar customiser over
// ToolDialogModel. Modal; after it closes the caller reads ResetRequest().
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/mainwindow/tooldialogmodel.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace kavro::mainwindow {

class IconListWidget;

class Ttool_dlg : public QDialog {
    Q_OBJECT
public:
    // `opcjeIni`: <ProgramDir>/opcje.ini, read now for the two switches and
    // written when the dialog is destroyed.
    Ttool_dlg(ToolbarLayout& layout, std::vector<std::string> sourceBars, registry::Registry& reg,
              std::string windowKey, std::string opcjeIni, const std::function<bool(const std::string&)>& barShown,
              QWidget* owner);
    ~Ttool_dlg() override;

    ToolDialogModel& Model() { return *model_; }
    int ResetRequest() const { return model_->ResetRequest(); }

    void reject() override;
    // A row of `from` dropped on `to` at `atRow` (-1: below the rows).
    void IconDropped(QListWidget* from, int fromRow, QListWidget* to, int atRow);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void barClicked(int row);
    void fillBars();
    void fillIcons();
    void updateButtons();
    void markChanged();
    void addSelected();
    void removeSelected();
    void move(bool up);

    std::unique_ptr<ToolDialogModel> model_;
    std::string opcjeIni_;
    QListWidget* bars_ = nullptr;
    IconListWidget* selected_ = nullptr;
    IconListWidget* available_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* deselect_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* close_ = nullptr;
    QCheckBox* cbTab_ = nullptr;
    QCheckBox* cbMap_ = nullptr;
    bool filling_ = false;
};

}  // namespace kavro::mainwindow
