#include "cadastre/window/Tmain_swd.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QRect>
#include <QToolButton>
#include <exception>
#include <memory>

#include "cadastre/window/dialogbuttons.h"
#include "cadastre/centroidmap.h"
#include "cadastre/swdetasks.h"
#include "cadastre/window/Tswd_metr_dlg.h"
#include "cadastre/window/Tswd_pliki_dlg.h"
#include "cadastre/window/Tswd_zad_dlg.h"
#include "platform/ui/ui.h"

namespace {

QPointer<Tmain_swd> CentroidModuleWindow;

QToolButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

Tmain_swd* Tmain_swd::ShowModule(QWidget* owner, SwdModuleEnv env) {
    return kavro::cadastre::ShowOnce(CentroidModuleWindow, owner, [&] { return new Tmain_swd(owner, std::move(env)); });
}

Tmain_swd* Tmain_swd::Current() { return CentroidModuleWindow; }

Tmain_swd::Tmain_swd(QWidget* owner, SwdModuleEnv env)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      env_(std::move(env)) {
    setObjectName("main_swd");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Centroidy"));
    btZadania = button(this, "btZadania", QStringLiteral("Lista zadań"));
    btMetryka = button(this, "btMetryka", QStringLiteral("Metryka"));
    btRaster = button(this, "btRaster", QStringLiteral("Raster"));
    btMapa = button(this, "btMapa", QStringLiteral("Mapa - centroidy"));
    btSwde = button(this, "btSwde", QStringLiteral("SWDE"));
    auto* h = new QHBoxLayout(this);
    for (QToolButton* b : {btZadania, btMetryka, btRaster, btMapa, btSwde}) h->addWidget(b);
    connect(btZadania, &QToolButton::clicked, this, [this] { ZadaniaClick(); });
    connect(btMetryka, &QToolButton::clicked, this, [this] { MetrykaClick(); });
    connect(btSwde, &QToolButton::clicked, this, [this] { SwdeClick(); });
    connect(btMapa, &QToolButton::clicked, this, [this] { MapaClick(); });
    connect(btRaster, &QToolButton::clicked, this, [this] { RasterClick(); });
}

Tmain_swd::~Tmain_swd() = default;

void Tmain_swd::ZadaniaClick() {
    if (env_.CloseModuleWindows) env_.CloseModuleWindows();
    std::unique_ptr<Tswd_zad_dlg> d(Tswd_zad_dlg::CreateWithMode(this, 0, env_.ProjectDir, env_.BinDir, task_));
    d->exec();
    if (!d->NotOk()) {
        task_ = d->Choice().Task;
        taskIndex_ = task_.empty() ? 0 : d->Choice().Index;
    }
    setWindowTitle(QString::fromStdString("[" + task_ + "]"));
}

bool Tmain_swd::haveTask() {
    if (!task_.empty()) return true;
    kavro::ui::showInformation("Nie wybrano zadania!");
    return false;
}

void Tmain_swd::MetrykaClick() {
    if (!haveTask()) return;
    Tswd_metr_dlg d(this, env_.ProjectDir, task_, taskIndex_);
    d.exec();
}

void Tmain_swd::SwdeClick() {
    if (!haveTask()) return;
    Tswd_pliki_dlg d(this, env_.ProjectDir, task_, taskIndex_, env_.Now);
    d.exec();
}

// Each press opens a window of its own, bound to the task current now.
void Tmain_swd::RasterClick() {
    if (!haveTask() || !env_.OpenSheetFit) return;
    env_.OpenSheetFit(task_);
}

void Tmain_swd::MapaClick() {
    Tlisttabele* tables = env_.Tables ? env_.Tables() : nullptr;
    if (!tables) return;
    const kavro::swde::Timestamp now = env_.Now ? env_.Now() : kavro::swde::Timestamp{};
    bool ready = false;
    {
        struct Hourglass {
            Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
            ~Hourglass() { QApplication::restoreOverrideCursor(); }
        } hourglass;
        try {
            ready = kavro::swde::PrepareCentroidMap(env_.ProjectDir, env_.BinDir, task_, *tables, now);
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
    }
    if (ready && env_.OpenMap) env_.OpenMap(kavro::swde::TaskTableName(task_));
}
