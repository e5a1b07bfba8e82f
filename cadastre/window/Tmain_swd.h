#pragma once
// "Centroidy": the centroid module's tool window: the task list, the task's
// metryka and its SWDE, GEO and CTD files. One instance; it stays on top and
// is freed when closed.
#include <QWidget>
#include <functional>
#include <string>

#include "cadastre/swdefiles.h"

class QToolButton;
class Tlisttabele;

struct SwdModuleEnv {
    std::string ProjectDir;
    std::string BinDir;  // <program>/bin
    // Closes the document windows of the module (kind 24).
    std::function<void()> CloseModuleWindows;
    std::function<kavro::swde::Timestamp()> Now;
    // The project's tables, and the opener of a table's map window (fronts an
    // open one), for "Mapa - centroidy".
    std::function<Tlisttabele*()> Tables;
    std::function<void(const std::string& table)> OpenMap;
    // Opens a map-sheet fitting window for the task ("Raster").
    std::function<void(const std::string& task)> OpenSheetFit;
};

class Tmain_swd : public QWidget {
    Q_OBJECT
public:
    // Brings the open module window to the front, else creates and shows it.
    static Tmain_swd* ShowModule(QWidget* owner, SwdModuleEnv env);
    static Tmain_swd* Current();
    ~Tmain_swd() override;

    // The current task, chosen anew each time the window opens.
    const std::string& CurrentSwdTask() const { return task_; }
    int CurrentSwdTaskIndex() const { return taskIndex_; }

    QToolButton* btZadania = nullptr;  // "Lista zadań"
    QToolButton* btMetryka = nullptr;  // "Metryka"
    QToolButton* btRaster = nullptr;   // "Raster"
    QToolButton* btMapa = nullptr;     // "Mapa - centroidy"
    QToolButton* btSwde = nullptr;     // "SWDE"

private:
    Tmain_swd(QWidget* owner, SwdModuleEnv env);
    void ZadaniaClick();
    bool haveTask();
    void MetrykaClick();
    void SwdeClick();
    void MapaClick();
    void RasterClick();

    SwdModuleEnv env_;
    std::string task_;
    int taskIndex_ = 0;
};
