#pragma once
// The "Import" wizard of a layer: a text file split into columns
// (Tframeimporttxt), its EWMAPA parcel blocks staged in an editable list
// (TFrameobiekty), then written to the layer (TEwMapaImportClass).
#include <QDialog>
#include <QWidget>

#include <memory>
#include <string>

#include "exchange/ewmapa/importwizard.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class Ttabele;

namespace kavro::exchange::ewmapa {

// A text file's lines split by a separator into a grid; its settings kept
// under SOFTWARE\Kavro\uframeimporttxt of the user's registry.
class Tframeimporttxt : public QWidget {
    Q_OBJECT
public:
    explicit Tframeimporttxt(QWidget* parent = nullptr);
    void LoadFile(const std::string& file);
    void ParseLines();
    void SaveSettings();
    const ParsedGrid& Grid() const { return grid_; }

    QLineEdit *Edit1 = nullptr, *eseparator = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QRadioButton *rTab = nullptr, *rSpacja = nullptr, *rInny = nullptr;
    QTableWidget* tree = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

private:
    ParsedGrid grid_;
};

// The staged objects in a grid: Numer and the label's X and Y edited in
// place (Enter and Tab store and move on).
class TFrameobiekty : public QWidget {
    Q_OBJECT
public:
    explicit TFrameobiekty(QWidget* parent = nullptr);
    void Bind(Ttabele& table);
    void Release();
    TObjectsImportClass* Staging() const { return staging_.get(); }
    void Show();

    QTableWidget* DBGrid1 = nullptr;

private:
    std::unique_ptr<TObjectsImportClass> staging_;
    bool filling_ = false;
};

class Tfrmimport : public QDialog {
    Q_OBJECT
public:
    Tfrmimport(Ttabele& table, std::int32_t layer, QWidget* parent = nullptr);
    ~Tfrmimport() override;
    void ShowPage(int page);
    int Page() const { return page_; }
    const StoreResult& Stored() const { return stored_; }

    Tframeimporttxt* frame = nullptr;
    TFrameobiekty* objects = nullptr;
    QStackedWidget* pg = nullptr;
    QPushButton *bprev = nullptr, *bnext = nullptr, *bzamknij = nullptr;

private:
    Ttabele& table_;
    std::int32_t layer_;
    int page_ = 0;
    StoreResult stored_;
};

// "Importuj z ... > Działki EwMapa" of a layer.
class TEwMapaImportClass : public TImportClass {
public:
    TEwMapaImportClass(Ttabele& table, std::int32_t layer) : table_(table), layer_(layer) {}
    // The wizard, modally; the objects stored.
    int Execute(QWidget* parent);

private:
    Ttabele& table_;
    std::int32_t layer_;
};

}  // namespace kavro::exchange::ewmapa
