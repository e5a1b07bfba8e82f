#pragma once
// "Połącz pola": pairs of a data-set field and a field of an external table
// for a link; and "Wybierz tablicę": one item of a list. Both only collect
// choices; their callers read them after OK.
#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace kavro::database {

class TfrmJoinFields : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJoinFields(QWidget* parent = nullptr);

    // Fills both field lists, each in field order; `pairs` (data-set field,
    // external field) are shown joined already.
    void Init(const std::vector<std::string>& dataFields, const std::vector<std::string>& externalFields,
              const std::vector<std::pair<std::string, std::string>>& pairs = {});
    std::vector<std::string> DataFieldNames() const;
    std::vector<std::string> ExternalFieldNames() const;

    void Button1Click();  // "Połącz"
    void Button2Click();  // "Usuń połączenie"

    QListWidget* srclist = nullptr;    // "Pola w zbiorze danych"
    QListWidget* outlist = nullptr;    // "Pola w zewnętrznej bazie"
    QListWidget* lpolaczen = nullptr;  // "Połączone pola :"
    QPushButton* OKBtn = nullptr;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

class TfrmSelectAccessTable : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectAccessTable(QWidget* parent = nullptr);
    // The selected item; empty when none.
    std::string Selected() const;

    QListWidget* list = nullptr;
    QPushButton* OKBtn = nullptr;
};

// "Wybierz tabele lub zapytanie": a table or query of an Access database,
// its join field and the data set's join field.
class Tfrmpolaaccess : public QDialog {
    Q_OBJECT
public:
    // Lists the database's tables, then its queries; `dataFields` go into
    // listapoldane.
    Tfrmpolaaccess(const std::string& mdb, const std::vector<std::string>& dataFields, QWidget* parent = nullptr);
    // Lists the fields of the table or query at `row` of lista.
    void listaClick(int row);

    std::string Table() const;
    std::string AccessField() const;
    std::string DataField() const;

    QListWidget* lista = nullptr;
    QListWidget* listapol = nullptr;
    QListWidget* listapoldane = nullptr;
    QPushButton* OKBtn = nullptr;

private:
    std::string mdb_;
};

}  // namespace kavro::database
