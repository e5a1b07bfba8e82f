#pragma once
// The form-sheet window "Formularz" (kind 6) as a document window of the
// main window: a new empty one for each click on "&Formularz", one with its
// file for each sheet recorded in the layout at start, and one with a file
// that another part of the program hands over.
#include <string>

#include "shell/mainwindow/TFormKavroMDI.h"

class TMainForm;

namespace kavro::forms {
class TFormularz;
struct FormSheetEnvironment;
}

namespace kavro::mainwindow {

class TFormSheetForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TFormSheetForm(const std::string& fileName = {}, QWidget* parent = nullptr);
    ~TFormSheetForm() override;
    kavro::forms::TFormularz* Content() const { return content_; }
    std::string FormFileName() const override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    kavro::forms::TFormularz* content_ = nullptr;
};

// What the window gets of the program's options and project now.
kavro::forms::FormSheetEnvironment FormSheetEnvironmentNow();

// A form-sheet window added to the main window and shown; `fileName` may be empty.
TFormSheetForm* OpenFormSheetWindow(TMainForm& main, const std::string& fileName = {});

// Connects the menu item and the reopening at start.
void RegisterFormSheetWindow();
void UnregisterFormSheetWindow();

}  // namespace kavro::mainwindow
