#pragma once
// The tachymetry window "Tachimetria": the station fields, the observation
// grid with its mode buttons and the commands of one station, on the
// computation window frame. The logic is TachyFrame's; this class shows it
// and puts the misclosure window, the coordinate entry and the height
// question in front of the computation.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "compute/tachymetry/window/tachyframe.h"

class QAction;
class QDrag;
class QMimeData;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableView;
class Tlisttabele;
class Tobliczfrm;

class Ttachimetrfrm : public QWidget {
    Q_OBJECT
public:
    // characterCodes: how the recent codes are shown and put into rows.
    explicit Ttachimetrfrm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr, bool characterCodes = true);
    ~Ttachimetrfrm() override;

    kavro::tachy::TachyFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    // The project tree's entry: reads the task named (empty: none).
    void OpenTask(const std::string& path);
    void AttachPointTables(Tlisttabele* list);
    // Fields, grid, status and mode buttons from the controller.
    void Refresh();
    // FormCloseQuery; a window that may close writes its modes to init.INI.
    bool CanClose();

    QLineEdit* edit1 = nullptr;   // station number
    QLineEdit* edit2 = nullptr;   // instrument height
    QLineEdit* me_data = nullptr;
    QLineEdit* me_godz = nullptr;
    QPlainTextEdit* me_uwagi = nullptr;
    QTableView* tabela = nullptr;
    QLabel* pnl_m0 = nullptr;

    QAction* zredbtn = nullptr;      // "Odległości zredukowane"
    QAction* przestrzbtn = nullptr;  // "Odległości przestrzenne"
    QAction* katbtn = nullptr;       // "Kąt zenitalny"
    QAction* dhbtn = nullptr;        // "Przewyższenie"
    QAction* NawBtn = nullptr;       // "Nawiązanie" F5
    QAction* naw2 = nullptr;         // "Nawiązanie wysokościowe" F6
    QAction* SpeedButton3 = nullptr; // "Doczytaj zadanie"
    QAction* transm = nullptr;       // "Transmisje z rejestratorów"
    QAction* mnu_licz_h = nullptr;
    QAction* Ktyzenitalne1 = nullptr;  // "Kąty &zenitalne"
    QAction* Ktypionowe1 = nullptr;    // "Kąty &pionowe"
    QAction* m0_btn = nullptr;         // "Błąd indeksu"
    QAction* sortuj_btn = nullptr;     // "Posortuj pikiety"
    QAction* SpeedButton2 = nullptr;   // "Przenumerowanie pikiet"
    QAction* co_druk = nullptr;        // "Co do raportu ?"
    QMenu* PopupMenu2 = nullptr;       // the sketch menu of "Rysunek"
    QAction* mn_rysuj = nullptr;
    QAction* mn_pik = nullptr;
    QAction* mn_naw = nullptr;
    QAction* mn_st = nullptr;
    QAction* mn_kie = nullptr;

    QMenu* kl = nullptr;              // "&Ostatnie kody"
    QAction* Dziennikktw1 = nullptr;  // "Dz&iennik kątów"
    QAction* Domiar = nullptr;        // "Do&miar" F3
    QAction* przelicz = nullptr;
    QAction* Przelicz_dh = nullptr;
    // An input box (title, prompt, start text); unset: QInputDialog. Tests
    // answer it (nullopt: cancelled).
    std::function<std::optional<std::string>(const std::string& title, const std::string& prompt)> AskText;

    // The index error box; unset: an input box "Błąd indeksu [g]". Tests
    // answer it (nullopt: cancelled).
    std::function<std::optional<std::string>(const std::string& current)> AskIndexError;

    // tabelaMouseMove's data: the station field (at most 15 characters)
    // becomes the station number, then the station with the cursor row.
    QMimeData* MakeDragData();
    // Runs a drag started from the grid; unset: QDrag::exec. Tests look at
    // the drag instead.
    std::function<void(QDrag& drag)> RunDrag;
    // The logical column shown at each grid position ("Col0" to "Col10").
    std::array<int, 11> ColumnMap() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool stationFieldKey(QObject* field, int key, Qt::KeyboardModifiers modifiers);
    void startRowDrag();
    void applyModes();
    void fieldsToController();
    void afterCommand();
    int currentRow() const;
    std::optional<std::string> askText(const std::string& title, const std::string& prompt);

    std::unique_ptr<kavro::tachy::TachyFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
    bool loading_ = false;
    bool modesWritten_ = false;
    bool destroying_ = false;
};
