#include "map/window/rasterexportwindow.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <charconv>

#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "map/window/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

const char* const kTiffCompressions[] = {"Bez kompresji", "CCITT1D", "G3Fax1D", "G3Fax2D",
                                         "G4Fax",         "LZW",     "Jpeg",    "PackBits"};
const char* const kPdfCompressions[] = {"Bez kompresji",       "RLE", "G4FAX (tylko cz-b)", "G3FAX2D (tylko cz-b)",
                                        "JPEG (tylko kolor)", "LZW"};

// A coordinate typed with a point or a comma; `fallback` when it is none.
double numberOf(const QString& text, double fallback) {
    std::string s = text.trimmed().toStdString();
    for (char& c : s)
        if (c == ',') c = '.';
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() ? v : fallback;
}

}  // namespace

Texp_raster_dlg::Texp_raster_dlg(MapController& map, QWidget* parent) : QDialog(parent), map_(map) {
    setObjectName("exp_raster_dlg");
    setWindowTitle(QStringLiteral("Eksport mapy do pliku rastrowego"));

    auto* range = new QGroupBox(QStringLiteral("Zakres eksportu:"), this);
    auto* rangeGrid = new QGridLayout(range);
    const char* captions[4] = {"X min:", "Y min:", "X max:", "Y max:"};
    for (int i = 0; i < 4; ++i) {
        extent_[i] = new QLineEdit(range);
        rangeGrid->addWidget(new QLabel(QString::fromUtf8(captions[i]), range), i / 2, (i % 2) * 2);
        rangeGrid->addWidget(extent_[i], i / 2, (i % 2) * 2 + 1);
        connect(extent_[i], &QLineEdit::textEdited, this, [this] { showSize(); });
    }
    auto* view = new QPushButton(QStringLiteral("Widok"), range);
    view->setObjectName("SpeedButton2");
    view->setToolTip(QStringLiteral("Ustaw zakres równy aktualnemu widokowi w oknie mapy"));
    rangeGrid->addWidget(view, 2, 3);
    connect(view, &QPushButton::clicked, this, [this] {
        RasterExportForm f = Form();
        SetExtentToView(f, map_);
        showForm(f);
    });

    auto* size = new QGridLayout;
    dpi_ = new QLineEdit(this);
    width_ = new QLabel(this);
    height_ = new QLabel(this);
    size->addWidget(new QLabel(QStringLiteral("DPI:"), this), 0, 0);
    size->addWidget(dpi_, 0, 1);
    size->addWidget(new QLabel(QStringLiteral("Szerokość:"), this), 1, 0);
    size->addWidget(width_, 1, 1);
    size->addWidget(new QLabel(QStringLiteral("Wysokość:"), this), 2, 0);
    size->addWidget(height_, 2, 1);
    connect(dpi_, &QLineEdit::textEdited, this, [this] { showSize(); });

    auto* formats = new QHBoxLayout;
    const char* formatCaptions[5] = {"tiff", "png", "jpg", "bmp", "pdf"};
    for (int i = 0; i < 5; ++i) {
        format_[i] = new QRadioButton(QString::fromUtf8(formatCaptions[i]), this);
        formats->addWidget(format_[i]);
        connect(format_[i], &QRadioButton::clicked, this, [this, i] { formatChosen(i + 1); });
    }
    auto* colours = new QHBoxLayout;
    const char* colourCaptions[3] = {"kolor", "odcienie szarości", "czarno-biały"};
    for (int i = 0; i < 3; ++i) {
        colour_[i] = new QRadioButton(QString::fromUtf8(colourCaptions[i]), this);
        colours->addWidget(colour_[i]);
    }
    auto* formatGroup = new QWidget(this);
    formatGroup->setLayout(formats);
    auto* colourGroup = new QWidget(this);
    colourGroup->setLayout(colours);

    auto* options = new QGridLayout;
    tiff_ = new QComboBox(this);
    for (const char* c : kTiffCompressions) tiff_->addItem(QString::fromUtf8(c));
    pdf_ = new QComboBox(this);
    for (const char* c : kPdfCompressions) pdf_->addItem(QString::fromUtf8(c));
    quality_ = new QLineEdit(this);
    options->addWidget(new QLabel(QStringLiteral("Kompresja tiff:"), this), 0, 0);
    options->addWidget(tiff_, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("Kompresja pdf:"), this), 1, 0);
    options->addWidget(pdf_, 1, 1);
    options->addWidget(new QLabel(QStringLiteral("Jakość jpg:"), this), 2, 0);
    options->addWidget(quality_, 2, 1);

    world_ = new QCheckBox(QStringLiteral("twórz plik WorldFile"), this);
    wld_ = new QCheckBox(QStringLiteral("plik WorldFile o rozszerzeniu .wld"), this);
    fileName_ = new QLineEdit(this);
    connect(fileName_, &QLineEdit::editingFinished, this, [this] { fileNameEdited(); });
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Nazwa pliku:"), this));
    nameRow->addWidget(fileName_);

    export_ = new QPushButton(QStringLiteral("Eksportuj"), this);
    export_->setObjectName("BitBtn1");
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName("BitBtn2");
    connect(export_, &QPushButton::clicked, this, [this] { Export(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(export_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addLayout(size);
    layout->addWidget(formatGroup);
    layout->addWidget(colourGroup);
    layout->addLayout(options);
    layout->addWidget(world_);
    layout->addWidget(wld_);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);

    showForm(InitialRasterExportForm(map_));
}

void Texp_raster_dlg::showForm(const RasterExportForm& f) {
    const double v[4] = {f.XMin, f.YMin, f.XMax, f.YMax};
    for (int i = 0; i < 4; ++i) extent_[i]->setText(QString::fromStdString(FloatToText(3, v[i])));
    dpi_->setText(QString::fromStdString(f.DpiText));
    quality_->setText(QString::fromStdString(f.JpegQualityText));
    format_[std::clamp(f.Format, 1, 5) - 1]->setChecked(true);
    colour_[std::clamp(f.Colours, 1, 3) - 1]->setChecked(true);
    tiff_->setCurrentIndex(std::clamp(f.TiffCompression, 0, 7));
    pdf_->setCurrentIndex(std::clamp(f.PdfCompression, 0, 5));
    world_->setChecked(f.WorldFile);
    wld_->setChecked(f.WldExtension);
    fileName_->setText(QString::fromStdString(f.FileName));
    showSize();
}

RasterExportForm Texp_raster_dlg::Form() const {
    RasterExportForm f;
    double* v[4] = {&f.XMin, &f.YMin, &f.XMax, &f.YMax};
    for (int i = 0; i < 4; ++i) *v[i] = numberOf(extent_[i]->text(), 0);
    f.DpiText = dpi_->text().toStdString();
    f.JpegQualityText = quality_->text().toStdString();
    for (int i = 0; i < 5; ++i)
        if (format_[i]->isChecked()) f.Format = i + 1;
    for (int i = 0; i < 3; ++i)
        if (colour_[i]->isChecked()) f.Colours = i + 1;
    f.TiffCompression = std::max(tiff_->currentIndex(), 0);
    f.PdfCompression = std::max(pdf_->currentIndex(), 0);
    f.WorldFile = world_->isChecked();
    f.WldExtension = wld_->isChecked();
    f.FileName = fileName_->text().toStdString();
    return f;
}

void Texp_raster_dlg::showSize() {
    const RasterSize s = RasterSizeOf(Form(), map_.Table().MapScale);
    width_->setText(QString::number(s.Width));
    height_->setText(QString::number(s.Height));
}

void Texp_raster_dlg::fileNameEdited() {
    std::string name = fileName_->text().toStdString();
    const RasterExportForm f = Form();
    const int format = FormatOfFileName(name, f.Format);
    format_[format - 1]->setChecked(true);
    if (name != f.FileName) fileName_->setText(QString::fromStdString(name));
}

void Texp_raster_dlg::formatChosen(int format) {
    fileName_->setText(QString::fromStdString(FileNameForFormat(fileName_->text().toStdString(), format)));
}

bool Texp_raster_dlg::Export() {
    fileNameEdited();
    setCursor(Qt::WaitCursor);
    const bool ok = RunRasterExport(map_, Form());
    unsetCursor();
    return ok;
}

void ShowRasterExportDialog(QWidget* owner, MapController& map) {
    Texp_raster_dlg dialog(map, owner);
    dialog.exec();
}

MetafileNameChooser& MetafileSaveDialog() {
    static MetafileNameChooser chooser = [](QWidget* owner) -> std::optional<std::string> {
        QFileDialog d(owner, QString(), QString(), QStringLiteral("Metafile (*.WMF)"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("WMF"));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
        return d.selectedFiles().front().toStdString();
    };
    return chooser;
}

void RunMetafileExport(QWidget* owner, MapController& map) {
    const std::optional<std::string> name = MetafileSaveDialog()(owner);
    if (!name || name->empty()) return;
    if (owner) owner->setCursor(Qt::WaitCursor);
    const bool ok = ExportMetafile(map, *name);
    if (owner) owner->unsetCursor();
    if (!ok) kavro::ui::showError("Nie można zapisać pliku " + *name, "ERROR");
}

}  // namespace kavro::mapwindow
