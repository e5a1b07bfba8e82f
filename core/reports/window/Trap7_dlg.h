#pragma once
// "Raporty": the project's report register in a grid with a rich-text
// preview of the current report; filters, sorting, marks, deleting, search,
// the user's own order and the joined print of the marked reports. Opening
// it files the reports of an older results journal.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/reports/registerbrowser.h"
#include "core/reports/reportparams.h"

class QComboBox;
class QMenu;
class QProgressBar;
class QTableWidget;
class QTextEdit;
class QToolButton;

namespace kavro::reports {

// The browser grid's column layout, kept in the registry under the program's
// key: each column's width and its place among the columns.
inline constexpr const char* kBrowserGridKey = "Software\\Dravinel\\Kavro\\grid1";
struct GridColumns {
    std::vector<int> widths;     // by column
    std::vector<int> positions;  // by column: where it is shown
    bool operator==(const GridColumns&) const = default;
};
// Empty when nothing usable is stored for `columns` columns; widths are kept
// to 10..2000 pixels, positions only when they place every column once.
GridColumns LoadGridColumns(const std::string& key, int columns);
void SaveGridColumns(const std::string& key, const GridColumns& g);

}  // namespace kavro::reports

class Trap7_dlg : public QWidget {
    Q_OBJECT
public:
    // Creates or upgrades the register and imports the journal. Throws the
    // register's errors.
    explicit Trap7_dlg(const std::string& projectDir, QWidget* parent = nullptr);
    ~Trap7_dlg() override;

    ReportRegisterBrowser& Browser() { return *browser_; }
    // The current report's Id, 0 for none.
    std::int64_t CurrentId() const;
    void SetCurrentRow(int row);

    // The handlers.
    void FormActivate();
    void refresh();
    void moveCurrent(bool up);
    void SpeedButton1Click();       // "Zapisz zmiany"
    void sortClick(int tag);
    void rx_save_zazClick();
    void RxSpeedButton5Click();     // delete the current report
    void RxSpeedButton6Click();     // delete the marked reports
    void RxSpeedButton4Click();     // the marked reports joined for the editor
    void spinUpClick();
    void spinDownClick();
    void cb_zadChange();
    void cb_tabChange();
    void rx_findClick();
    void rx_find2Click();
    // Double click on the tool panel: the current report's RTF to bin/wynik.rtf.
    void Panel1DblClick();

    QTableWidget* DBGrid1 = nullptr;
    QTextEdit* WPRichText1 = nullptr;
    QComboBox* cb_zad = nullptr;
    QComboBox* cb_tab = nullptr;
    QMenu* mnu_sort = nullptr;
    QMenu* mnu_zaz = nullptr;
    QToolButton* RxSpeedButton2 = nullptr;
    QToolButton* RxSpeedButton3 = nullptr;
    QToolButton* RxSpeedButton4 = nullptr;
    QToolButton* RxSpeedButton5 = nullptr;
    QToolButton* RxSpeedButton6 = nullptr;
    QToolButton* RxSpeedButton7 = nullptr;
    QToolButton* rx_save_zaz = nullptr;
    QToolButton* rx_find = nullptr;
    QToolButton* rx_find2 = nullptr;
    QToolButton* spinUp = nullptr;
    QToolButton* spinDown = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QProgressBar* pb1 = nullptr;

    // Opens the report editor on rap.rtf after the joined print.
    std::function<void()> OnOpenEditor;
    // Asked to close ("Zamknij").
    std::function<void()> OnCloseRequest;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid();
    void fillCombos();
    void loadPreview();
    void updateCaption();
    bool findFrom(int row, bool fromCursor);
    void syncMarks();
    // Widens "Data", "Godz." and "Układ odwz." to their texts and heads, in
    // the grid's font, unless the user has sized the column.
    void fitColumns();

    std::string projectDir_;
    std::unique_ptr<ReportRegisterBrowser> browser_;
    par_wptools_t params_;
    std::string lastSearch_;
    bool firstActivation_ = true;
    int filedListener_ = 0;
    bool refreshing_ = false;
    bool fitting_ = false;
    std::vector<bool> userSized_ = std::vector<bool>(5, false);
};
