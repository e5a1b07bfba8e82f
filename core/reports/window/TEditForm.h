#pragma once
// "WYNIKI": a plain-text report (wyniki.tmp) in a fixed-pitch editor with
// printing by lines per page, a left margin in characters and a top margin
// in lines; font size and margins kept in init.INI [Raporty].
#include <QWidget>

#include <QPageLayout>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/reports/resultstext.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

class TEditForm : public QWidget {
    Q_OBJECT
public:
    // Reads the settings and opens wyniki.tmp; lines per page from the options.
    TEditForm(int linesPerPage, bool noPageFeed, QWidget* parent = nullptr);
    ~TEditForm() override;

    // FormCloseQuery: asks about a changed text; false keeps the window open.
    bool CanClose();
    void New1Click();
    bool OpenFile(const std::string& path);
    bool SaveTo(const std::string& path);
    void Save1Click();
    // The lines one print sends, for the chosen range.
    std::vector<std::string> PrintLines(const ResultsPrintRange& range) const;
    // The pages the print dialog offers.
    int PageCount() const;
    // Print1Click: the print dialog, then the printer as a text stream.
    void Print1Click();
    // PrintSetup1Click: the page setup dialog; what it sets goes to every
    // later print.
    void PrintSetup1Click();
    // Font1Click: the font dialog on the editor's fixed-pitch font.
    void Font1Click();
    // The page of printing when "Ustawienia drukarki" set one.
    const std::optional<QPageLayout>& PrintPage() const { return printPage_; }
    // The value shown in w_str; also the options' page length through OnLinesPerPage.
    void SetLinesPerPage(int value);
    int LinesPerPage() const { return linesPerPage_; }
    const std::string& FileName() const { return fileName_; }
    std::vector<std::string> Lines() const;
    ResultsWindowSettings Settings() const;

    QPlainTextEdit* Editor1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* margines = nullptr;
    QComboBox* up_marg = nullptr;
    QSpinBox* w_str = nullptr;
    QLabel* status = nullptr;
    QToolButton* printsetup1 = nullptr;
    QToolButton* font1 = nullptr;

    std::function<void(int)> OnLinesPerPage;
    std::function<void()> OnCloseRequest;

private:
    void showStatus();
    void setFile(const std::string& name);
    int linesPerPage_ = 60;
    bool noPageFeed_ = false;
    std::string fileName_;
    std::optional<QPageLayout> printPage_;
};

// How the listing commands show a plain-text report: the shell installs
// the window's opener.
std::function<void()>& ResultsWindowHook();
// Shows the results window on wyniki.tmp, or brings it up when it is open.
void ShowResultsWindow();
