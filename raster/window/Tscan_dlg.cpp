/*
 * Lets the user pick a scanner, a resolution and a colour mode, runs the transfer as a ScanJob and
 * keeps the resulting picture in the image view. The first show leads through activate to
 * loadSettings and loadModes, which fill the lists. "Skanuj" creates job_ and starts a timer; poll
 * then copies progress and preview to the widgets until the job has ended and finish collects the
 * result. Closing during a transfer is put off: reject cancels the job and sets closing_, and
 * finish does the closing. The index in each combo box is also the index into sources_ or modes_,
 * so list and vector have to be filled together.
 */
#include "raster/window/Tscan_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "raster/window/imageview.h"

namespace {

constexpr const char* kSection = "Scan";
constexpr int kMaxResolution = 100000;

}  // namespace

// 0 can serve as the mark for bad input because no valid resolution is 0. " 300 " gives 300, while
// "", "-5", "300.5" and "100001" give 0.
int ParseScanResolution(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v > 0 && v <= kMaxResolution ? v : 0;
}

// Builds and connects the widgets without touching a scanner; the lists stay empty until activate
// runs.
Tscan_dlg::Tscan_dlg(std::string iniFile, Variant variant, QWidget* parent)
    : QDialog(parent), iniFile_(std::move(iniFile)), variant_(variant) {
    setObjectName("scan_dlg");
    setWindowTitle(QStringLiteral("Skanowanie dokumentu"));
    auto* top = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    top->addLayout(side);

    auto* group = new QGroupBox(QStringLiteral("Wybierz skaner:"), this);
    auto* gl = new QVBoxLayout(group);
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMinimumWidth(220);
    gl->addWidget(ComboBox1);
    side->addWidget(group);

    CheckBox3 = new QCheckBox(QStringLiteral("pokazuj skanowany fragment"), this);
    CheckBox3->setObjectName("CheckBox3");
    CheckBox3->setChecked(true);
    side->addWidget(CheckBox3);

    auto* grid = new QGridLayout;
    auto* l1 = new QLabel(QStringLiteral("DPI-Y:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    l1->setBuddy(Edit1);
    auto* l2 = new QLabel(QStringLiteral("DPI-X:"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    l2->setBuddy(Edit2);
    auto* l3 = new QLabel(QStringLiteral("Kolory:"), this);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    l3->setBuddy(ComboBox2);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(l3, 2, 0);
    grid->addWidget(ComboBox2, 2, 1);
    side->addLayout(grid);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    side->addWidget(ProgressBar1);
    side->addStretch(1);

    auto* buttons = new QHBoxLayout;
    button1 = new QPushButton(QStringLiteral("Skanuj"), this);
    button1->setObjectName("button1");
    button1->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Anuluj"), this);
    BitBtn1->setObjectName("BitBtn1");
    buttons->addWidget(button1);
    buttons->addWidget(BitBtn1);
    side->addLayout(buttons);

    ImageEnView1 = new TImageView(this);
    ImageEnView1->setObjectName("ImageEnView1");
    ImageEnView1->setMinimumSize(400, 400);
    top->addWidget(ImageEnView1, 1);
    resize(900, 560);

    connect(button1, &QPushButton::clicked, this, &Tscan_dlg::button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tscan_dlg::reject);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so filling the
    // lists in code does not read the modes a second time.
    connect(ComboBox1, &QComboBox::activated, this, &Tscan_dlg::ComboBox1Change);
    // Ticks every 40 ms, about 25 times a second, from button1Click until finish stops it.
    poll_ = new QTimer(this);
    poll_->setInterval(40);
    connect(poll_, &QTimer::timeout, this, &Tscan_dlg::poll);
}

Tscan_dlg::~Tscan_dlg() {
    job_.reset();  // cancels and waits for the transfer
}

// The view also holds previews while a transfer runs, so its content counts as the result only
// once scanned_ is set.
QImage Tscan_dlg::Image() const { return scanned_ ? ImageEnView1->Image() : QImage(); }

QString Tscan_dlg::ColourMode() const { return ComboBox2->currentText(); }

void Tscan_dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event comes again whenever the dialog is hidden and shown; the flag keeps the scanner
    // list from being filled twice.
    if (activated_) return;
    activated_ = true;
    // After the window is up, as the activation of a shown form.
    QTimer::singleShot(0, this, &Tscan_dlg::activate);
}

void Tscan_dlg::activate() {
    scanned_ = false;
    session_ = std::make_unique<kavro::scan::ScanSession>();
    sources_ = session_->Sources();
    // Without a scanner the settings are not loaded and the dialog closes itself 200 ms after the
    // warning is dismissed.
    if (sources_.empty()) {
        kavro::ui::showWarning("Brak zainstalowanego skanera!");
        button1->setEnabled(false);
        QTimer::singleShot(200, this, &Tscan_dlg::reject);
        return;
    }
    for (const kavro::scan::ScanSource& s : sources_) ComboBox1->addItem(QString::fromStdString(s.Label));
    ComboBox1->setCurrentIndex(0);
    loadSettings();
}

// Restores the stored choices for the documents variant; the other variant goes on with the first
// scanner and with -1, the scanner's own mode. If reading fails, the error is shown and the values
// read so far are used.
void Tscan_dlg::loadSettings() {
    int source = 0;
    int typ = -1;
    if (variant_ == Variant::Documents) {
        try {
            const TIniFile ini(iniFile_);
            // The field beside "DPI-Y:" keeps "dpix", the one beside "DPI-X:" "dpiy".
            Edit1->setText(QString::fromStdString(ini.ReadString(kSection, "dpix", "150")));
            Edit2->setText(QString::fromStdString(ini.ReadString(kSection, "dpiy", "150")));
            typ = ini.ReadInteger(kSection, "typ", -1);
            source = ini.ReadInteger(kSection, "scaner", 0);
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
        // The number of scanners may differ from when the index was stored: a stored 2 with two
        // scanners present falls back to 0.
        if (source < 0 || source >= static_cast<int>(sources_.size())) source = 0;
    }
    // The scanner is set first and its modes are loaded after it, since the stored mode index has
    // a meaning only within that scanner's list.
    ComboBox1->setCurrentIndex(source);
    loadModes(source, typ);
}

// The modes of the scanner shown; `stored` is the index to select (-1: the
// scanner's current mode). The raster editor's variant also takes the
// scanner's resolutions.
void Tscan_dlg::loadModes(int source, int stored) {
    // Both are emptied before the check below, so a bad index leaves no modes of another scanner
    // behind.
    ComboBox2->clear();
    modes_.clear();
    if (source < 0 || source >= static_cast<int>(sources_.size()) || !session_) return;
    const kavro::scan::SourceSettings s = session_->Settings(sources_[static_cast<std::size_t>(source)].Device);
    modes_ = s.Modes;
    for (const kavro::scan::ScanMode& m : modes_) ComboBox2->addItem(QString::fromStdString(m.Name));
    const int count = static_cast<int>(modes_.size());
    // With three modes a stored 2 selects the last one, while 3 or -1 gives way to the scanner's
    // current mode.
    ComboBox2->setCurrentIndex(stored >= 0 && stored < count ? stored : s.CurrentMode);
    if (variant_ == Variant::RasterEditor && s.HasResolution) {
        // Edit1 is the Y field and Edit2 the X field, the same pairing as in button1Click.
        Edit1->setText(QString::number(s.YResolution));
        Edit2->setText(QString::number(s.XResolution));
    }
}

void Tscan_dlg::ComboBox1Change(int index) {
    if (Scanning()) return;
    // The colour list follows the scanner chosen; the stored mode index holds
    // while that scanner has it.
    int typ = -1;
    if (variant_ == Variant::Documents) {
        try {
            // A failed read is not reported here; typ stays -1 and the scanner's current mode is
            // selected.
            typ = TIniFile(iniFile_).ReadInteger(kSection, "typ", -1);
        } catch (const std::exception&) {
        }
    }
    loadModes(index, typ);
}

// BitBtn1 is left out on purpose of the list's effect: it has to stay live, as it is the way to
// cancel a running transfer.
void Tscan_dlg::setBusy(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, Edit1, Edit2, ComboBox2, CheckBox3, button1})
        w->setEnabled(!busy);
}

void Tscan_dlg::button1Click() {
    if (Scanning() || sources_.empty()) return;
    const int y = ParseScanResolution(Edit1->text());
    const int x = ParseScanResolution(Edit2->text());
    // Checks Y before X and stops at the first bad field, with its text selected for retyping.
    // Nothing has been changed or started by then.
    for (auto [value, field, label] : {std::tuple{y, Edit1, "DPI-Y:"}, std::tuple{x, Edit2, "DPI-X:"}}) {
        if (value > 0) continue;
        kavro::ui::showError(std::string("Rozdzielczość w polu \"") + label + "\" musi być liczbą całkowitą od 1 do " +
                             std::to_string(kMaxResolution) + ", a jest \"" + field->text().toStdString() + "\".");
        field->setFocus();
        field->selectAll();
        return;
    }
    // currentIndex is -1 when nothing is selected; the bounds turn that into the first source. The
    // subtraction below relies on sources_ not being empty, which the check at the top ensures.
    const int source = std::max(0, ComboBox1->currentIndex());
    kavro::scan::ScanRequest r;
    r.Device = sources_[static_cast<std::size_t>(std::min<int>(source, static_cast<int>(sources_.size()) - 1))].Device;
    const int mode = ComboBox2->currentIndex();
    // Without a valid selection r.Mode keeps its default value.
    if (mode >= 0 && mode < static_cast<int>(modes_.size())) r.Mode = modes_[static_cast<std::size_t>(mode)];
    r.XResolution = x;
    r.YResolution = y;
    // Cleared before the new transfer, so a failed second scan cannot pass off the earlier picture
    // as its result.
    scanned_ = false;
    setBusy(true);
    ProgressBar1->setValue(0);
    job_ = std::make_unique<kavro::scan::ScanJob>();
    // The check box is disabled by setBusy during the transfer, so poll sees the same setting that
    // is passed to the job here.
    job_->Start(std::move(r), {}, CheckBox3->isChecked());
    poll_->start();
}

void Tscan_dlg::poll() {
    if (!job_) return;
    ProgressBar1->setValue(job_->Percent());
    if (CheckBox3->isChecked()) {
        const QImage part = job_->Preview();
        // The size stands for progress: a preview as large as the picture shown is not set again,
        // which spares a repaint on every tick.
        if (!part.isNull() && part.size() != ImageEnView1->Image().size()) ImageEnView1->SetImage(part);
    }
    // Tested last, so the progress is updated once more before the job is taken down.
    if (!job_->Running()) finish();
}

// The timer is stopped and job_ released before any message is shown, so Scanning() is already
// false if the user closes the dialog from then on.
void Tscan_dlg::finish() {
    poll_->stop();
    const kavro::scan::ScanResult r = job_->Wait();
    job_.reset();
    ProgressBar1->setValue(0);
    setBusy(false);
    // After a cancel the result is dropped, even if the transfer managed to complete, and the
    // settings are not stored.
    if (closing_) {
        QDialog::reject();
        return;
    }
    // Stored before the result is judged, so a failed scan keeps the choices too.
    if (variant_ == Variant::Documents) writeSettings();
    if (r.Status != kavro::scan::ScanStatus::Done || r.Image.isNull()) {
        // Removes a partial preview; the dialog stays open for another attempt.
        ImageEnView1->SetImage({});
        kavro::ui::showWarning(r.Message);
        return;
    }
    ImageEnView1->SetFit(true);
    ImageEnView1->SetImage(r.Image);
    // Picture and flag are both set before accept() ends the modal loop, because the caller reads
    // them right after it.
    scanned_ = true;
    accept();
}

// Mirrors loadSettings: Edit1 goes to "dpix" and Edit2 to "dpiy", and changing the pairing in one
// place alone would swap the stored values. A field without a valid resolution leaves its stored
// entry as it was.
void Tscan_dlg::writeSettings() {
    try {
        TIniFile ini(iniFile_);
        if (ParseScanResolution(Edit1->text()) > 0) ini.WriteString(kSection, "dpix", Edit1->text().trimmed().toStdString());
        if (ParseScanResolution(Edit2->text()) > 0) ini.WriteString(kSection, "dpiy", Edit2->text().trimmed().toStdString());
        ini.WriteInteger(kSection, "typ", ComboBox2->currentIndex());
        ini.WriteInteger(kSection, "scaner", ComboBox1->currentIndex());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

// "Anuluj" and the Escape key both arrive here. During a transfer it just asks the job to stop,
// and the window stays until poll notices the end; finish then calls QDialog::reject directly.
void Tscan_dlg::reject() {
    if (Scanning()) {
        // The transfer stops first; the dialog closes when it has.
        closing_ = true;
        job_->Cancel();
        return;
    }
    QDialog::reject();
}
