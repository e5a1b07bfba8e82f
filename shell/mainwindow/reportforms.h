#pragma once
// The report windows as document windows of the main window: the register
// browser "Raporty" (kind 7, one at a time, from the main menu's "&Raporty"),
// the report editor "Edytor raportów" (kind 16, a new one for each report)
// and the results window "WYNIKI" (kind 16, one at a time), and the report
// parameters dialog of "Parametry raportów".
#include "shell/mainwindow/TFormKavroMDI.h"

class TMainForm;
class Trap7_dlg;
class TWordPadForm;
class TEditForm;

namespace kavro::mainwindow {

class TReportBrowserForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TReportBrowserForm(const std::string& projectDir, QWidget* parent = nullptr);
    ~TReportBrowserForm() override;
    Trap7_dlg* Content() const { return content_; }

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Trap7_dlg* content_ = nullptr;
};

class TReportEditorForm : public TFormKavroMDI {
    Q_OBJECT
public:
    TReportEditorForm(const std::string& projectDir, const std::string& workTable, QWidget* parent = nullptr);
    ~TReportEditorForm() override;
    TWordPadForm* Content() const { return content_; }

private:
    TWordPadForm* content_ = nullptr;
};

class TResultsForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TResultsForm(QWidget* parent = nullptr);
    ~TResultsForm() override;
    TEditForm* Content() const { return content_; }

    bool QueryEnd() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    TEditForm* content_ = nullptr;
};

// The browser of the open project, made when there is none; nullptr without
// a project or when the register cannot be opened (the error is shown).
TReportBrowserForm* ShowReportBrowser(TMainForm& main);
// A new editor on rap.rtf; the program's reference moves to it.
TReportEditorForm* OpenReportEditor(TMainForm& main);
TReportEditorForm* CurrentReportEditor();
// The same in the program's main window; nullptr when there is none.
TReportEditorForm* OpenReportEditorInMainWindow();
// The results window on wyniki.tmp, or the open one brought up.
TResultsForm* ShowResultsForm(TMainForm& main);

// Connects "&Raporty" and "Parametry raportów" and installs the hooks through
// which the coordinate lists, the browser and the listing commands open the
// editor and the results window.
void RegisterReportWindows();
void UnregisterReportWindows();

}  // namespace kavro::mainwindow
