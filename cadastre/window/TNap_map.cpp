/*
 * Runs a consistency check over a map table from a modal dialog and shows its progress. The check
 * boxes become the steps of RunMapCheck, which works in the GUI thread and reports back through
 * hooks. The gauge hook lets Qt handle waiting events, and that is how a click on the stop button
 * can set stop_ while the check is still running.
 */
#include "cadastre/window/TNap_map.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/ui/ui.h"

TNap_map::TNap_map(QWidget* parent, Ttabele& table, int xyDecimals)
    : QDialog(parent), table_(table), xyDecimals_(xyDecimals) {
    setObjectName("TNap_map");
    setWindowTitle(QString::fromUtf8("Kontrola spójności mapy"));
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QString::fromUtf8("Zakres kontroli:"), this);
    GroupBox1->setObjectName("GroupBox1");
    auto* boxes = new QVBoxLayout(GroupBox1);
    // Every box starts checked, so pressing Start at once runs all six steps.
    const auto box = [&](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), GroupBox1);
        c->setObjectName(name);
        c->setChecked(true);
        boxes->addWidget(c);
        return c;
    };
    cb_zbiory = box("cb_zbiory", "kontrola zbiorów danych do obiektów na mapie");
    cb_dzialki = box("cb_dzialki", "dociąganie obiektów na wartswie działek i użytków");
    cb_inne = box("cb_inne", "dociąganie obiektów na pozostałych warstwach");
    cb_zakres = box("cb_zakres", "usuwanie obiektów z poza zakresu mapy");
    cb_napisy = box("cb_napisy", "kontrola tekstów (poprawianie zakresów)");
    cb_punkty = box("cb_punkty", "usuwanie zbędnych punktów \"w powietrzu\" (z \"@\")");
    layout->addWidget(GroupBox1);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1);
    gauge = new QProgressBar(this);
    gauge->setObjectName("gauge");
    gauge->setRange(0, 100);
    gauge->setValue(0);
    layout->addWidget(gauge);
    auto* buttons = new QHBoxLayout;
    btn_start = new QPushButton("Start", this);
    btn_start->setObjectName("btn_start");
    btn_anuluj = new QPushButton("Anuluj", this);
    btn_anuluj->setObjectName("btn_anuluj");
    BitBtn1 = new QPushButton("Przerwij", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->hide();
    buttons->addWidget(btn_start);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btn_anuluj);
    layout->addLayout(buttons);
    connect(btn_start, &QPushButton::clicked, this, &TNap_map::btn_startClick);
    connect(btn_anuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Sets a flag and interrupts nothing itself; the run ends when the check next asks the Stopped
    // hook.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { stop_ = true; });
}

// Events are handled during the run, so Start is hidden to keep a second run from starting inside
// the first. stop_ has to be cleared here, or an earlier stop would end this run too.
void TNap_map::btn_startClick() {
    btn_start->hide();
    btn_anuluj->hide();
    BitBtn1->show();
    stop_ = false;
    RunCheck();
    btn_start->show();
    btn_anuluj->show();
    BitBtn1->hide();
}

void TNap_map::RunCheck() {
    ++runs_;
    kavro::cadastre::MapCheckSteps steps;
    steps.PointDataSets = cb_zbiory->isChecked();
    steps.Boundaries = cb_dzialki->isChecked();
    steps.Chains = cb_inne->isChecked();
    steps.ObjectChains = cb_zakres->isChecked();
    steps.TextExtents = cb_napisy->isChecked();
    steps.HelperPoints = cb_punkty->isChecked();
    kavro::cadastre::MapCheckHooks hooks;
    hooks.Label = [this](const std::string& text) {
        Label1->setText(QString::fromStdString(text));
        gauge->setMinimum(0);
    };
    hooks.GaugeRange = [this](std::int64_t lo, std::int64_t hi) {
        // Keeps the lower end from going below 0 and the upper from falling under the lower: 5 and
        // 3 become the range 5 to 5.
        gauge->setRange(static_cast<int>(std::max<std::int64_t>(0, lo)), static_cast<int>(std::max(lo, hi)));
    };
    hooks.Gauge = [this](std::int64_t position) {
        gauge->setValue(static_cast<int>(position));
        // Repaints the gauge and delivers clicks; without it the window would look frozen and
        // stop_ could not change.
        QApplication::processEvents();
    };
    hooks.Stopped = [this] { return stop_; };
    // Drops the previous result first, so an exception cannot leave an old success standing.
    result_ = {};
    try {
        result_ = kavro::cadastre::RunMapCheck(table_, steps, xyDecimals_, hooks);
    } catch (const std::exception& e) {
        result_ = {};
        kavro::ui::showError(e.what());
    }
    // Shown after a finished, stopped or failed run alike; Result tells them apart.
    Label1->setText("Koniec");
    gauge->setMinimum(0);
}

void TNap_map::Run(QWidget* parent, Ttabele& table, int xyDecimals) {
    TNap_map dialog(parent, table, xyDecimals);
    dialog.exec();
}
