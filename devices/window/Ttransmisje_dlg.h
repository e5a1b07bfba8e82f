#pragma once
// "Transmisja tachimetrii": the reception and conversion pages of the
// tachymetry transfer over TachyTransfer, with the lists remembered in
// transm.cfg. The tachymetry window opens it (ShowTachymetryTransfer).
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/pointstore/pointstore.h"
#include "settings/options.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class Tlisttabele;
class ScopedTable;
namespace kavro::db {
class Table;
}

namespace kavro::transfer {

class TachyTransfer;

struct TransferEnvironment {
    Topcja Options;
    std::string ProjectsDir;
    Tlisttabele* Tables = nullptr;  // the open project's point tables; none: no points are stored
    PointStoreHooks MapHooks;
};

class Ttransmisje_dlg : public QDialog {
    Q_OBJECT
public:
    explicit Ttransmisje_dlg(TransferEnvironment env, QWidget* parent = nullptr);
    ~Ttransmisje_dlg() override;

    TachyTransfer& Transfer() { return *transfer_; }
    // The serial terminal for a device code; unset: Tterminal_dlg on the
    // options' port. Tests and callers may set it.
    std::function<bool(int deviceCode)> RunTerminal;
    // Memo1's lines as they stand.
    std::string MemoText() const;

    QTabBar* TabSet = nullptr;
    QStackedWidget* Notebook = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* combo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&Start transmisji"
    QPushButton* BitBtn2 = nullptr;  // "&Przerwij transmisję"
    QGroupBox* GroupBox3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLabel* ss = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* combo2 = nullptr;
    QPushButton* BitBtn3 = nullptr;  // "&Start konwersji"
    QLabel* Memo3 = nullptr;
    QGroupBox* gb_elta = nullptr;
    QRadioButton* rb_tak = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* OKBtn = nullptr;    // "&Zamknij"

public slots:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void OKBtnClick();
    // The title bar's close and Escape: during a reception they stop it.
    void reject() override;

private:
    void combo1Change();
    void combo2Change();
    void setMemoLine(int line, const std::string& text);
    void clearMemo(int upTo);

    TransferEnvironment env_;
    std::unique_ptr<ScopedTable> work_;
    std::unique_ptr<kavro::db::Table> base_;
    std::unique_ptr<TachyTransfer> transfer_;
    bool running_ = false;
    bool ownPort_ = false;  // the last reception ran on the dialog's port
};

// Creates the dialog, shows it modally and frees it.
void ShowTachymetryTransfer(TransferEnvironment env, QWidget* owner = nullptr);

}  // namespace kavro::transfer
