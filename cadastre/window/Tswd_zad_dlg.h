#pragma once
// "Lista zadań": the project's centroid tasks. Mode 0 chooses the current
// task and adds or deletes tasks; mode 1 ("Wybierz zadania do kalibracji")
// chooses several.
#include <QDialog>
#include <string>
#include <vector>

#include "cadastre/swdetasks.h"

class QListWidget;
class QPushButton;

class Tswd_zad_dlg : public QDialog {
    Q_OBJECT
public:
    static Tswd_zad_dlg* CreateWithMode(QWidget* owner, int mode, const std::string& projectDir,
                                        const std::string& binDir, const std::string& currentTask);

    // Cleared by OK only.
    bool NotOk() const { return notOk_; }
    // The task chosen by OK (empty when none) and its 1-based number.
    const kavro::swde::TaskListEditor::Choice& Choice() const { return choice_; }
    // Mode 1: the identifiers of the selected lines.
    std::vector<std::string> SelectedTasks() const;

    QListWidget* lbZadania = nullptr;
    QPushButton* btDodaj = nullptr;
    QPushButton* btUsun = nullptr;

private:
    Tswd_zad_dlg(QWidget* owner, int mode, const std::string& projectDir, std::string binDir,
                 const std::string& currentTask);
    void refill();
    void DodajClick();
    void UsunClick();
    void OKBtnClick();
    void CancelBtnClick();

    kavro::swde::TaskListEditor editor_;
    std::string projectDir_, binDir_;
    bool notOk_ = true;
    kavro::swde::TaskListEditor::Choice choice_;
};
