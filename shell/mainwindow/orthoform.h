#pragma once
// The orthogonal survey window "Obliczenia ortogonalne" (kind 13) as a
// document window of the main window: a new one for each click on
// "Orto&gonalne, rzutowanie", recorded in the layout and made again, empty,
// at the next start. Its drawing into the map redraws the open map windows
// of the work table.
#include "shell/mainwindow/TFormKavroMDI.h"

class TMainForm;
class Tortofrm;

namespace kavro::mainwindow {

class TOrthoForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TOrthoForm(QWidget* parent = nullptr);
    ~TOrthoForm() override;
    Tortofrm* Content() const { return content_; }

    bool QueryEnd() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Tortofrm* content_ = nullptr;
};

TOrthoForm* OpenOrthoWindow(TMainForm& main);

// Connects the menu item and the reopening at start.
void RegisterOrthoWindow();
void UnregisterOrthoWindow();

}  // namespace kavro::mainwindow
