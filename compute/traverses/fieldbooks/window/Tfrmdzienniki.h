#pragma once
// The field-book window "Dzienniki kątów i boków": the angle, side and
// direction books on three pages of the computation window frame, each in a
// grid that takes drops from a tachymetry window's observation grid. The
// logic is FieldBookFrame's; this class shows it.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "compute/traverses/fieldbooks/window/fieldbookframe.h"
#include "devices/window/Tfrmpsion.h"

class QAction;
class QTableView;
class Tobliczfrm;

namespace kavro::fieldbook {
class BookModel;
}

class Tfrmdzienniki : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmdzienniki(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tfrmdzienniki() override;

    kavro::fieldbook::FieldBookFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    // The project tree's entry: reads the task named.
    void OpenTask(const std::string& path);
    // Grids, status and caption from the controller.
    void Refresh();
    bool CanClose();
    void SetPage(kavro::fieldbook::BookPage page);

    QTableView* grd1 = nullptr;     // angle book
    QTableView* grd2 = nullptr;     // side book
    QTableView* tabela3 = nullptr;  // direction book
    QAction* SpeedButton1 = nullptr;  // "Stwórz dziennik z zadań tachimetrycznych"
    QAction* transm = nullptr;        // "Transmisja z Psion XP/LZ"
    QAction* koniecbtn = nullptr;     // "Zamknij moduł"

    // Runs the builder dialog; unset: Tszukajdfrm modal over this window.
    std::function<void()> RunBuilder;
    // The transfer window on its books page from "Transmisja z Psion XP/LZ":
    // the port of the options, the task folder, the received book opened here.
    kavro::transfer::CoordinateTransferEnvironment TransferEnvironment();

private:
    QTableView* addGrid(int page, kavro::fieldbook::BookPage book);
    void commandDone();
    int currentRow() const;

    std::unique_ptr<kavro::fieldbook::FieldBookFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
    std::array<kavro::fieldbook::BookModel*, 3> models_{};
};
