#pragma once
// "Dane TERYT": the voivodeship, district and commune from the register's
// cascading lists or by their six-digit number; the precinct and map sheet.
#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "project/teryt/terytpicker.h"

class QComboBox;
class QLineEdit;

class Tteryt_dlg : public QDialog {
    Q_OBJECT
public:
    // Reads the register table at `dbPath`: a missing or unreadable table
    // throws kavro::db::DbError.
    Tteryt_dlg(const kavro::teryt::TerytValues& initial, const std::string& dbPath, QWidget* parent = nullptr);
    ~Tteryt_dlg() override;

    bool Accepted = false;
    // Valid once Accepted.
    kavro::teryt::TerytValues Values;

private:
    void showLists();
    void ok();

    std::unique_ptr<kavro::teryt::TerytPicker> picker_;
    QLineEdit* number_ = nullptr;
    QComboBox* woj_ = nullptr;
    QComboBox* pow_ = nullptr;
    QComboBox* gmi_ = nullptr;
    QLineEdit* precinctId_ = nullptr;
    QLineEdit* precinctName_ = nullptr;
    QLineEdit* mapSheet_ = nullptr;
    bool filling_ = false;
};

// Shows the dialog modally over `parent`; the values on OK, nothing on
// "Anuluj". A register table that cannot be read is reported and gives
// nothing.
std::optional<kavro::teryt::TerytValues> RunTerytDialog(QWidget* parent, const std::string& binDir,
                                                        const kavro::teryt::TerytValues& initial);
