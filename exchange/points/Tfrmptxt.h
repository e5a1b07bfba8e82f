#pragma once
// "Typ pliku tekstowego": the point text import. The file is shown in the
// editable view `ed`; the checked items of `lista`, in their order, are the
// file's columns. OK imports the lines of the view as they stand (the file
// itself is never written). Settings: [import_txt] of the given INI file.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "exchange/points/pointtext.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class Ttabele;

class Tfrmptxt : public QDialog {
    Q_OBJECT
public:
    struct Inputs {
        std::string IniPath;  // <ProgramDir>/bin/init.INI
        std::function<std::string(const std::string&)> Caption;  // FieldCaption of a field name
        PointStoreHooks Hooks;
    };
    Tfrmptxt(Ttabele& table, Inputs inputs, QWidget* parent = nullptr);

    // Loads the file into the view; false (and a message) when it cannot be read.
    bool LoadFile(const QString& path);
    // The field names of the checked items, in list order.
    std::vector<std::string> CheckedColumns() const;
    kavro::exchange::TextImportSettings Settings() const;
    // The file's lines as the view holds them now.
    std::vector<std::string> ViewLines() const;
    void SaveSettings();

    QPlainTextEdit* ed = nullptr;
    QListWidget* lista = nullptr;
    QToolButton* spinUp = nullptr;
    QToolButton* spinDown = nullptr;
    QRadioButton* rt = nullptr;  // "&Tabulator"
    QRadioButton* rs = nullptr;  // "Spacja"
    QRadioButton* ri = nullptr;  // "&Inny"
    QLineEdit* eznak = nullptr;
    QCheckBox* kol = nullptr;  // "&W pierwszym wierszu tytuły kolumn"
    QCheckBox* sep = nullptr;  // "Kolejne separatory traktuj jako jeden"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // The last import's result (none before OK).
    const kavro::exchange::TextImportResult& Result() const { return result_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void readSettings();
    void readSettingsFile();
    void writeSettings();
    void detectTabSeparator();
    void move(int by);
    void okClick();

    Ttabele& table_;
    Inputs inputs_;
    QString path_;
    std::array<int, 6> k_{0, 1, 2, 3, 4, 5};
    bool saved_ = false;
    kavro::exchange::TextImportResult result_;
};
