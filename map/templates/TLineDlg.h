#pragma once
// "Styl linii": a line style from the loaded line-style sets, in the style
// grid ("Wersja 3.0") or the list of per-scale entries ("Wersja 4.0"); and
// TLineDialog, the component that a window configures and runs.
#include <QDialog>
#include <QObject>
#include <string>

#include "map/templates/linestyle.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QTableWidget;
class QTabWidget;
class QWidget;

class TLineDlg : public QDialog {
    Q_OBJECT
public:
    // `sciezka`: the folder of BIN/opis.lne.
    TLineDlg(QWidget* owner, LineStyle32 start, const std::string& sciezka);
    ~TLineDlg() override;

    // The current style before showing; its set is selected in the set list.
    void SetCurrentStyle(LineStyle32 style);
    LineStyle32 CurrentStyle() const { return model_.Current; }
    kavro::linepicker::LineStyleDlgModel& Model() { return model_; }

    QComboBox* ComboBox1 = nullptr;
    QWidget* SetPanel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QLabel* Grid = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QLabel* DashValue = nullptr;
    QLabel* GapValue = nullptr;
    QTableWidget* Values = nullptr;

    // The grid picture's events (also for tests).
    void GridMouseDown(int x, int y);
    void GridKey(kavro::linepicker::GridKey key);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void drawGrid();
    void fillList();
    void showInfo();
    void syncControls();

    kavro::linepicker::LineStyleDlgModel model_;
    bool syncing_ = false;
};

// The component: Style, StartStyle and Sciezka, run by Execute.
class TLineDialog : public QObject {
    Q_OBJECT
public:
    explicit TLineDialog(QObject* owner = nullptr) : QObject(owner) {}

    const std::string& Sciezka() const { return choice_.Sciezka; }
    void SetSciezka(const std::string& s) { choice_.Sciezka = s; }
    std::uint32_t GetStyle() const { return choice_.Style.Packed(); }
    void SetStyle(std::uint32_t v);
    std::uint32_t StartStyle() const { return choice_.StartStyle.Packed(); }
    void SetStartStyle(std::uint32_t v);
    // Shows "Styl linii" modally over `parent`; true on OK.
    bool Execute(QWidget* parent = nullptr);

private:
    kavro::linepicker::LineStyleChoice choice_;
};
