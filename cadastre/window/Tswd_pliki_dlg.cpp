/*
 * Shows which SWDE, GEO and CTD files belong to a task and writes them on request. The constructor
 * only reads: it fills the labels and notes whether the task lacks a coordinate system. The first
 * showing of the window warns about that, without preventing the save.
 */
#include "cadastre/window/Tswd_pliki_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "cadastre/swdetasks.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

Tswd_pliki_dlg::Tswd_pliki_dlg(QWidget* owner, std::string projectDir, std::string task, int taskIndex,
                               std::function<kavro::swde::Timestamp()> now)
    : QDialog(owner), projectDir_(std::move(projectDir)), task_(std::move(task)), taskIndex_(taskIndex),
      now_(std::move(now)) {
    setObjectName("swd_pliki_dlg");
    setWindowTitle(QStringLiteral("Tworzenie pliku SWDE i GEO"));
    kavro::swde::SwdTask t;
    {
        // The ini object ends with this block; only the task data and the noSystem_ flag are kept
        // from it.
        TBigIniFile ini(kavro::swde::SwdIniPath(projectDir_));
        t = kavro::swde::TaskAt(ini, taskIndex_);
        // A negative Cb means that no system is chosen, which is what the "Metryka" dialog saves
        // when its chooser has no selection.
        noSystem_ = kavro::swde::ReadMetryka(ini, task_).Cb < 0;
    }
    const kavro::swde::TaskFiles f = kavro::swde::TaskFilesOf(projectDir_, task_);
    auto* zad = new QGroupBox(QStringLiteral("Zadanie:"), this);
    auto* zl = new QVBoxLayout(zad);
    zl->addWidget(new QLabel(QString::fromStdString("woj.: " + t.Voivodeship + "; pow.: " + t.County), zad));
    zl->addWidget(new QLabel(
        QString::fromStdString("gmina: " + t.Municipality + "; obręb: " + t.District + "; am: " + t.Sheet), zad));
    auto* files = new QFormLayout;
    files->addRow(QStringLiteral("Plik SWDE:"), new QLabel(QString::fromStdString(f.Swde), this));
    files->addRow(QStringLiteral("Plik GEO:"), new QLabel(QString::fromStdString(f.Geo), this));
    files->addRow(QStringLiteral("Plik ctd:"), new QLabel(QString::fromStdString(f.Ctd), this));
    cbGeoInfo = new QCheckBox(QStringLiteral("wersja GeoInfo"), this);
    cbGeoInfo->setObjectName("cbGeoInfo");
    auto* save = new QPushButton(QStringLiteral("Zapisz pliki"), this);
    save->setObjectName("ZapiszBtn");
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName("CancelBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbGeoInfo);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(zad);
    v->addLayout(files);
    v->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { ZapiszClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A show event comes with each showing, so warned_ limits the message to one. The zero timer
// delays it until the event loop runs again; otherwise the modal message would hold up the showing
// itself. With this as context, the call is dropped if the dialog is destroyed first.
void Tswd_pliki_dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (noSystem_ && !warned_) {
        warned_ = true;
        QTimer::singleShot(0, this, [] {
            kavro::ui::showInformation("Nie określono układu odniesienia (opcja \"Metryka\")!");
        });
    }
}

void Tswd_pliki_dlg::ZapiszClick() {
    try {
        // now_ is called at this point and not at opening, so the timestamp is that of the click.
        const kavro::swde::WrittenFiles w =
            kavro::swde::WriteCentroidFiles(projectDir_, task_, taskIndex_, cbGeoInfo->isChecked(), now_());
        for (const std::string& m : w.Messages) kavro::ui::showError(m);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    // Reached after an error too, so an accepted dialog does not tell the caller that the files
    // were written.
    accept();
}
