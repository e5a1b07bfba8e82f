#pragma once
// "Import": a text file of named columns merged into a layer's data set in
// three pages: the file and its preview, the key on each side, and the
// summary, where the import runs once.
#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

#include "core/edits/columnedits.h"
#include "exchange/points/tabletext.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class Ttabele;

namespace kavro::database {

class Tfrmimportdane : public QDialog {
    Q_OBJECT
public:
    Tfrmimportdane(Ttabele& table, std::int32_t layer, QWidget* parent = nullptr);

    int Page() const;
    void bnextClick();   // "Następny >>"
    void bprevClick();   // "<< Poprzedni"
    // Reads the named file into the preview.
    void ParseLines();

    QLineEdit* FileBox = nullptr;
    QComboBox* SeparatorBox = nullptr;  // "Tabulator", ";", ",", "Spacja"
    QCheckBox* MergeBox = nullptr;
    QTableWidget* Preview = nullptr;
    QListWidget* listapol = nullptr;      // "Pola w zbiorze importowanym"
    QListWidget* listapoldane = nullptr;  // "Pola w zbiorze danych"
    QPlainTextEdit* Report = nullptr;
    QLabel* RowsInFile = nullptr;
    QLabel* RowsImported = nullptr;
    QPushButton* bprev = nullptr;
    QPushButton* bnext = nullptr;
    QPushButton* bzamknij = nullptr;

private:
    void showPage(int p);
    void fillBinding();
    void runImport();
    kavro::exchange::TableTextSettings settings() const;

    Ttabele& table_;
    std::int32_t layer_;
    QStackedWidget* pages_ = nullptr;
    kavro::exchange::TableText text_;
    bool imported_ = false;
};

}  // namespace kavro::database
