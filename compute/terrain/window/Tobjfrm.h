#pragma once
// The volume and terrain-model window "Obliczenie objętości": the terrain,
// outline and section grids, the fixed connections, the mode buttons of the
// four computations, the model kind, the result panels and the stop button,
// on the computation window frame. The logic is VolumeFrame's.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "compute/terrain/volumeframe.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class Tlisttabele;
class Tobliczfrm;

class Tobjfrm : public QWidget {
    Q_OBJECT
public:
    explicit Tobjfrm(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tobjfrm() override;

    kavro::terrain::VolumeFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    void OpenTask(const std::string& path);
    void AttachPointTables(Tlisttabele* list);
    // Grids, panels and caption from the controller.
    void Refresh();
    bool CanClose();

    QTableView* tabela0 = nullptr;  // terrain
    QTableView* tabela1 = nullptr;  // outline
    QTableView* tabela2 = nullptr;  // section
    QTableView* tabela3 = nullptr;  // fixed connections
    QAction* b1 = nullptr;          // "Numeryczny model terenu"
    QAction* b2 = nullptr;          // "Obliczenie objętości"
    QAction* b3 = nullptr;          // "Warstwice"
    QAction* b4 = nullptr;          // "Przekrój pionowy przez model"
    QAction* sb_pr_tr = nullptr;    // model kind: checked = triangles
    QAction* stop_btn = nullptr;    // "Przerwij"
    QAction* SpeedButton2 = nullptr;  // "Zapisz model do pliku tekstowego"
    QAction* SpeedButton4 = nullptr;  // "Przenieś siatkę trójkątów na mapę"
    // The column beside the pages: the buttons above and the results.
    QWidget* Panel2 = nullptr;
    // "Wybierz kolor" for the height classes: the colour chosen anew (-1:
    // none), nullopt when cancelled. Set by the shell.
    std::function<std::optional<std::int32_t>(QWidget* owner, std::int32_t colour)> ChooseColour;
    QLabel* vplus = nullptr;
    QLabel* vminus = nullptr;
    QLabel* P3d = nullptr;
    QLabel* P2d = nullptr;
    QLabel* OutlineMean = nullptr;
    QMenu* PopupMenu2 = nullptr;     // "Rysunek": the sketch and the model views
    QAction* Pikiety1 = nullptr;     // "&Pikiety"
    QAction* Model1 = nullptr;       // "&Model"
    QAction* Model21 = nullptr;      // "Model (OpenGL)"
    QAction* Wczytaj1 = nullptr;     // "Wczytaj &H ze zbioru danych"

    // The data window's set for "Wczytaj &H ze zbioru danych"; nullopt (or
    // unset): no data window is open. Set by the shell.
    std::function<std::optional<kavro::terrain::DataSetHeights>()> DataSetSource;

    // Shows a window opened from here (the software 3-D view) as a document
    // window of the given kind; unset: a top-level window.
    std::function<void(QWidget*, std::uint8_t)> OpenChild;
    // The model file of a model view: the chosen name's path; empty when
    // cancelled or not a model of the project.
    std::string ChooseModelFile();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Model1Click();
    void Model21Click();
    static std::string settingsFile();
    void afterCommand();

    std::unique_ptr<kavro::terrain::VolumeFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
    bool stop_ = false;
};
