#pragma once
// The levelling window "Niwelacja": the field-book grid with its row heads
// coloured by role, the line's results under it and the commands of the
// book, on the computation window frame. The logic is LevellingFrame's.
#include <QWidget>
#include <memory>
#include <string>

#include "compute/traverses/levelling/window/levellingframe.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class Tlisttabele;
class Tobliczfrm;

class Tniw_frm : public QWidget {
    Q_OBJECT
public:
    explicit Tniw_frm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    // Writes the settings of init.INI [Niwelacja].
    ~Tniw_frm() override;

    kavro::levelling::LevellingFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    // The project tree's entry: reads the task named (empty: none).
    void OpenTask(const std::string& path);
    void AttachPointTables(Tlisttabele* list);
    // Grid, results and menus from the controller.
    void Refresh();
    bool CanClose();

    QTableView* tabela = nullptr;
    QLabel* pomierzone = nullptr;   // "Pomierzone:" value
    QLabel* teoretyczne = nullptr;  // "Teoretyczne:" value
    QLabel* podstawa = nullptr;     // "Długość ciągu:" / "Ilość stanowisk:"
    QLabel* podstawa_w = nullptr;   // its value

    QAction* doczytaj = nullptr;   // "Doczytaj zadanie"
    QAction* transm = nullptr;     // "Transmisje z rejestratorów"
    QAction* przenumeruj = nullptr;  // "Przenumeruj punkty pośrednie"
    QAction* drugi = nullptr;      // hidden: intermediates from the first (down) / second measurement
    QToolButton* opcje = nullptr;  // "Opcje": the report sections
    QAction* popm[kavro::levelling::kReportSections] = {};
    QToolButton* odchylka = nullptr;  // the tolerance basis
    QAction* dlugosc = nullptr;       // "Długość ciągu"
    QAction* stanowiska = nullptr;    // "Ilość stanowisk"
    QToolButton* dokladnosc = nullptr;  // "Dokładność obserwacji"
    QAction* jednostki[3] = {};         // "1 mm", "0.1 mm", "0.01 mm"
    QMenu* generatory = nullptr;        // the context menu of "Zamknij moduł"
    QAction* minOdczyt = nullptr;
    QAction* maxOdczyt = nullptr;
    QAction* stala = nullptr;
    QAction* blad = nullptr;
    QAction* stworzDziennik = nullptr;
    QAction* stworzPosrednie = nullptr;

private:
    void applyColumns();
    void afterCommand();
    int currentRow() const;

    std::unique_ptr<kavro::levelling::LevellingFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
};
