/*
 * Runs the raster export dialog, the window that shows where a raster lies, and the metafile save
 * command. A RasterExportForm carries data between the controls and the export functions: showForm
 * fills the controls from one, Form reads them into a new one, and the button handlers work on
 * such a snapshot. Settings are read last in the constructor, once the controls exist, and written
 * in done. Export and the metafile command work synchronously on the GUI thread, so cursor changes
 * and animation frames are driven by hand around the call.
 */
#include "map/window/rasterexportwindow.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

// The position in this list is the number the form carries as TiffCompression, so LZW is 5.
// Inserting an entry shifts the later numbers, and the upper bound 7 in showForm has to follow the
// length.
const char* const kTiffCompressions[] = {"Bez kompresji", "CCITT1D", "G3Fax1D", "G3Fax2D",
                                         "G4Fax",         "LZW",     "Jpeg",    "PackBits"};
// Numbered apart from the tiff list: G4 is 2 here but 4 there, so an index must not be passed from
// one to the other. The last index, 5, is the bound in showForm.
const char* const kPdfCompressions[] = {"Bez kompresji",       "RLE", "G4FAX (tylko cz-b)", "G3FAX2D (tylko cz-b)",
                                        "JPEG (tylko kolor)", "LZW"};

// A coordinate typed with a point or a comma; `fallback` when it is none.
double numberOf(const QString& text, double fallback) {
    // from_chars reads only a point as the decimal mark, whatever the locale, hence the
    // replacement below: "12,5" becomes "12.5".
    std::string s = text.trimmed().toStdString();
    for (char& c : s)
        if (c == ',') c = '.';
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number has to reach the end of the text. "12.5 m" parses as 12.5 but stops at the space,
    // so the fallback is returned; empty text gives it too.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() ? v : fallback;
}

// A whole number typed in a field, when it is one.
std::optional<int> wholeOf(const QString& text) {
    // toInt clears ok for empty text, for a fraction such as "300,5" and for a value too large for
    // int; all of these give nullopt.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

// The field is a separate widget that this one refers to but does not own, so it must live as long
// as the arrows can be clicked. The position starts at the minimum until SetPosition or a number
// in the field moves it.
UpDownArrows::UpDownArrows(QLineEdit* field, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), field_(field), minimum_(minimum), maximum_(maximum), position_(minimum) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        box->addWidget(b);
    }
    // The position is moved and clamped before the text is written, and stepped comes last, so a
    // listener that reads the field finds the new number. At a limit the same number is written
    // again and stepped is still emitted.
    const auto step = [this](int by) {
        SetPosition(position_ + by);
        field_->setText(QString::number(position_));
        emit stepped();
    };
    // The lambda takes a copy of step, because the local one is gone once the constructor returns.
    connect(up_, &QToolButton::clicked, this, [step] { step(1); });
    connect(down_, &QToolButton::clicked, this, [step] { step(-1); });
    // A number typed within the limits moves the position there.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Text outside the limits stays in the field but leaves the position where it was. With
        // limits 1 to 100, typing 500 digit by digit passes 5 and 50 and is ignored at 500, so the
        // up arrow then gives 51. textChanged also fires for setText, so text set by the program
        // counts as well.
        if (const std::optional<int> v = wholeOf(t); v && *v >= minimum_ && *v <= maximum_) position_ = *v;
    });
}

// Leaves the field's text alone. std::clamp requires the minimum not to exceed the maximum.
void UpDownArrows::SetPosition(int p) { position_ = std::clamp(p, minimum_, maximum_); }

// The map is held by reference and must outlive the dialog. The environment is moved into env_, so
// the body has to use env_ and not the emptied parameter.
Texp_raster_dlg::Texp_raster_dlg(MapController& map, RasterExportEnvironment env, QWidget* parent)
    : QDialog(parent), map_(map), env_(std::move(env)) {
    setObjectName("exp_raster_dlg");
    setWindowTitle(QStringLiteral("Eksport mapy do pliku rastrowego"));

    auto* range = new QGroupBox(QStringLiteral("Zakres eksportu:"), this);
    auto* rangeGrid = new QGridLayout(range);
    const char* captions[4] = {"X min:", "Y min:", "X max:", "Y max:"};
    for (int i = 0; i < 4; ++i) {
        extent_[i] = new QLineEdit(range);
        // Two pairs to a row: i / 2 is the row and (i % 2) * 2 the caption's column, with the
        // field to its right. Y max, i = 3, gets its caption in row 1, column 2 and its field in
        // column 3.
        rangeGrid->addWidget(new QLabel(QString::fromUtf8(captions[i]), range), i / 2, (i % 2) * 2);
        rangeGrid->addWidget(extent_[i], i / 2, (i % 2) * 2 + 1);
        // textEdited fires for typing but not for setText, so filling the four fields from a form
        // does not recompute the size four times; showExtent and showForm do it once at the end.
        connect(extent_[i], &QLineEdit::textEdited, this, [this] { showSize(); });
    }
    auto* view = new QPushButton(QStringLiteral("Widok"), range);
    view->setObjectName("SpeedButton2");
    view->setToolTip(QStringLiteral("Ustaw zakres równy aktualnemu widokowi w oknie mapy"));
    rangeGrid->addWidget(view, 2, 3);
    connect(view, &QPushButton::clicked, this, [this] {
        // The snapshot carries the other settings along, but showExtent writes back just the
        // rectangle, so they stay as typed.
        RasterExportForm f = Form();
        SetExtentToView(f, map_);
        showExtent(f);
    });
    sheet_ = new QLineEdit(range);
    sheet_->setObjectName("e_godlo");
    sheetButton_ = new QPushButton(QStringLiteral("Wyznacz z godła >>"), range);
    sheetButton_->setObjectName("SpeedButton1");
    rangeGrid->addWidget(new QLabel(QStringLiteral("Godło:"), range), 3, 0);
    rangeGrid->addWidget(sheet_, 3, 1, 1, 2);
    rangeGrid->addWidget(sheetButton_, 3, 3);
    connect(sheetButton_, &QPushButton::clicked, this, [this] {
        RasterExportForm f = Form();
        // The form goes in as a variable because the call works on its sheet text and rectangle.
        // The text is shown again whatever the result; the rectangle replaces the typed one only
        // on true.
        const bool named = SetExtentFromSheet(f);
        sheet_->setText(QString::fromStdString(f.SheetText));
        if (named) showExtent(f);
    });

    auto* size = new QGridLayout;
    dpi_ = new QLineEdit(this);
    width_ = new QLabel(this);
    height_ = new QLabel(this);
    dpi_->setObjectName("e_dpi");
    dpiArrows_ = new UpDownArrows(dpi_, kDpiArrowMin, kDpiArrowMax, this);
    dpiArrows_->setObjectName("u_dpi");
    // An arrow writes the field with setText, which does not emit textEdited, so the size needs
    // this signal of its own to follow.
    connect(dpiArrows_, &UpDownArrows::stepped, this, [this] { showSize(); });
    size->addWidget(new QLabel(QStringLiteral("DPI:"), this), 0, 0);
    size->addWidget(dpi_, 0, 1);
    size->addWidget(dpiArrows_, 0, 2);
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
        // Formats are numbered from 1 (tiff) to 5 (pdf). clicked is used rather than toggled so
        // that setChecked in showForm and fileNameEdited does not come back here and rewrite the
        // file name.
        connect(format_[i], &QRadioButton::clicked, this, [this, i] { formatChosen(i + 1); });
    }
    auto* colours = new QHBoxLayout;
    const char* colourCaptions[3] = {"kolor", "odcienie szarości", "czarno-biały"};
    for (int i = 0; i < 3; ++i) {
        colour_[i] = new QRadioButton(QString::fromUtf8(colourCaptions[i]), this);
        colours->addWidget(colour_[i]);
    }
    // Radio buttons exclude one another among siblings of the same parent. setLayout moves the
    // buttons from the dialog into these two widgets, which keeps format and colour independent;
    // left in the dialog, all eight would form one group.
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
    quality_->setObjectName("e_jpg");
    qualityArrows_ = new UpDownArrows(quality_, kQualityArrowMin, kQualityArrowMax, this);
    qualityArrows_->setObjectName("u_jpg");
    tiff_->setObjectName("cb_tif_compr");
    pdf_->setObjectName("cb_pdf_compr");
    options->addWidget(new QLabel(QStringLiteral("Kompresja tiff:"), this), 0, 0);
    options->addWidget(tiff_, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("Kompresja pdf:"), this), 1, 0);
    options->addWidget(pdf_, 1, 1);
    options->addWidget(new QLabel(QStringLiteral("Jakość jpg:"), this), 2, 0);
    options->addWidget(quality_, 2, 1);
    options->addWidget(qualityArrows_, 2, 2);

    world_ = new QCheckBox(QStringLiteral("twórz plik WorldFile"), this);
    wld_ = new QCheckBox(QStringLiteral("plik WorldFile o rozszerzeniu .wld"), this);
    fileName_ = new QLineEdit(this);
    // Fires on Return or when the field loses focus, not at each key, so a half-typed extension
    // does not switch the format.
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
    info_ = new QPushButton(QStringLiteral("Informacja o georeferencji"), this);
    info_->setObjectName("sb_info");
    connect(info_, &QPushButton::clicked, this, [this] {
        // Built from the controls as they stand now, so it reflects values that have not been
        // exported or saved.
        Texp_ras_ref form(RasterGeoreferenceOf(Form(), map_.Table().MapScale), this);
        form.exec();
    });
    report_ = new QPushButton(QStringLiteral("Raport"), this);
    report_->setObjectName("rap_btn");
    report_->setToolTip(QStringLiteral("Raport"));
    connect(report_, &QPushButton::clicked, this, [this] {
        setCursor(Qt::WaitCursor);
        WriteRasterReport(Form(), map_.Table().MapScale, env_.Report);
        unsetCursor();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(info_);
    buttons->addWidget(report_);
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

    working_ = new QGroupBox(QStringLiteral("Pracuję:"), this);
    working_->setObjectName("rxgif");
    auto* workingBox = new QVBoxLayout(working_);
    animationView_ = new QLabel(working_);
    workingBox->addWidget(animationView_);
    working_->hide();
    std::error_code ec;
    // The overload with an error code returns false for a path that cannot be examined, where the
    // other one would throw and keep the dialog from opening.
    if (!env_.AnimationFile.empty() && std::filesystem::is_regular_file(env_.AnimationFile, ec)) {
        movie_ = new QMovie(QString::fromStdString(env_.AnimationFile), QByteArray(), this);
        // Keeps the decoded frames in memory, since Export goes back to frame 0 at the start of
        // each run.
        movie_->setCacheMode(QMovie::CacheAll);
        if (movie_->isValid()) {
            animationView_->setMovie(movie_);
        } else {
            // A null movie_ is the sign for no animation: Export then leaves the group hidden and
            // nextFrame returns at once.
            delete movie_;
            movie_ = nullptr;
        }
    }
    layout->addWidget(working_);
    layout->addLayout(buttons);

    // The order sets the precedence: first the values that come from the map, then the stored
    // settings over them, then the controls. With an empty settings path the first values stand.
    RasterExportForm f = InitialRasterExportForm(map_);
    if (!env_.SettingsFile.empty()) ReadRasterExportSettings(env_.SettingsFile, f);
    showForm(f);
}

// QDialog sends accept, reject and closing the window through done, so the settings are kept
// however the dialog ends. The flag is set before writing, which limits this to one write per
// dialog object, and the controls are read before the base class closes it.
void Texp_raster_dlg::done(int r) {
    if (!saved_ && !env_.SettingsFile.empty()) {
        saved_ = true;
        WriteRasterExportSettings(env_.SettingsFile, Form());
    }
    QDialog::done(r);
}

// The fields are the only store of the rectangle afterwards: Form parses this text again, so
// digits that FloatToText drops are not carried into the export.
void Texp_raster_dlg::showExtent(const RasterExportForm& f) {
    const double v[4] = {f.XMin, f.YMin, f.XMax, f.YMax};
    for (int i = 0; i < 4; ++i) extent_[i]->setText(QString::fromStdString(FloatToText(3, v[i])));
    showSize();
}

void Texp_raster_dlg::nextFrame() {
    // repaint draws inside the call, whereas update would wait for an event loop that is not
    // running during an export.
    if (!movie_) return;
    movie_->jumpToNextFrame();
    animationView_->repaint();
}

void Texp_raster_dlg::showForm(const RasterExportForm& f) {
    const double v[4] = {f.XMin, f.YMin, f.XMax, f.YMax};
    for (int i = 0; i < 4; ++i) extent_[i]->setText(QString::fromStdString(FloatToText(3, v[i])));
    // The arrows first: a number in the text then moves them to itself.
    dpiArrows_->SetPosition(f.DpiPosition);
    qualityArrows_->SetPosition(f.JpegQualityPosition);
    // Text that is no number within the limits leaves the position just set. With position 300 in
    // the form, "abc" keeps 300, while "150", if within the limits, moves it to 150.
    dpi_->setText(QString::fromStdString(f.DpiText));
    quality_->setText(QString::fromStdString(f.JpegQualityText));
    sheet_->setText(QString::fromStdString(f.SheetText));
    // Stored numbers may be out of range and are brought to the nearest button: format 0 becomes 1
    // and checks index 0, format 9 becomes 5 and checks index 4.
    format_[std::clamp(f.Format, 1, 5) - 1]->setChecked(true);
    colour_[std::clamp(f.Colours, 1, 3) - 1]->setChecked(true);
    // 7 and 5 are the last indexes of the two caption lists.
    tiff_->setCurrentIndex(std::clamp(f.TiffCompression, 0, 7));
    pdf_->setCurrentIndex(std::clamp(f.PdfCompression, 0, 5));
    world_->setChecked(f.WorldFile);
    wld_->setChecked(f.WldExtension);
    fileName_->setText(QString::fromStdString(f.FileName));
    showSize();
}

// Resolution and quality are handed over as typed, next to the arrow positions, so judging that
// text is left to the functions that take the form. A coordinate that is no number becomes 0.
RasterExportForm Texp_raster_dlg::Form() const {
    RasterExportForm f;
    // The order X min, Y min, X max, Y max has to match the captions in the constructor and the
    // arrays in showExtent and showForm.
    double* v[4] = {&f.XMin, &f.YMin, &f.XMax, &f.YMax};
    for (int i = 0; i < 4; ++i) *v[i] = numberOf(extent_[i]->text(), 0);
    f.DpiText = dpi_->text().toStdString();
    f.JpegQualityText = quality_->text().toStdString();
    for (int i = 0; i < 5; ++i)
        if (format_[i]->isChecked()) f.Format = i + 1;
    for (int i = 0; i < 3; ++i)
        if (colour_[i]->isChecked()) f.Colours = i + 1;
    // A combo box with nothing selected reports -1, which becomes 0, the entry without
    // compression.
    f.TiffCompression = std::max(tiff_->currentIndex(), 0);
    f.PdfCompression = std::max(pdf_->currentIndex(), 0);
    f.WorldFile = world_->isChecked();
    f.WldExtension = wld_->isChecked();
    f.FileName = fileName_->text().toStdString();
    f.SheetText = sheet_->text().toStdString();
    f.DpiPosition = dpiArrows_->Position();
    f.JpegQualityPosition = qualityArrows_->Position();
    return f;
}

void Texp_raster_dlg::showSize() {
    // Runs during typing, so an unfinished coordinate such as "-" counts as 0 until a digit
    // follows.
    const RasterSize s = RasterSizeOf(Form(), map_.Table().MapScale);
    width_->setText(QString::number(s.Width));
    height_->setText(QString::number(s.Height));
}

void Texp_raster_dlg::fileNameEdited() {
    std::string name = fileName_->text().toStdString();
    const RasterExportForm f = Form();
    // The call may change name, and f still holds the text as typed, which is what the comparison
    // below relies on. The result is used as an index after subtracting 1, so it must lie between
    // 1 and 5.
    const int format = FormatOfFileName(name, f.Format);
    format_[format - 1]->setChecked(true);
    if (name != f.FileName) fileName_->setText(QString::fromStdString(name));
}

// The reverse of fileNameEdited: here the chosen format decides the name. setText does not emit
// editingFinished, so the two do not call each other.
void Texp_raster_dlg::formatChosen(int format) {
    fileName_->setText(QString::fromStdString(FileNameForFormat(fileName_->text().toStdString(), format)));
}

bool Texp_raster_dlg::Export() {
    // Export can be called without the name field having lost focus, so name and format are
    // matched here before Form is read below.
    fileNameEdited();
    setCursor(Qt::WaitCursor);
    // The animation runs while the raster is drawn: a frame for each band,
    // painted at once (the export holds the event loop). It stops before
    // the outcome is shown.
    std::function<void()> onBand;
    // Without a movie onBand stays an empty function, and the export receives it like that.
    if (movie_) {
        working_->show();
        movie_->jumpToFrame(0);
        animationView_->repaint();
        onBand = [this] { nextFrame(); };
    }
    // Handed to RunRasterExport, which has to call it on the normal path, as nothing after the
    // call resets the cursor. Running it twice does no harm.
    const auto stop = [this] {
        working_->hide();
        unsetCursor();
    };
    bool ok = false;
    try {
        ok = RunRasterExport(map_, Form(), onBand, stop);
    } catch (...) {
        // An exception may come before the export has called stop, so the group and the cursor are
        // restored here before it travels on.
        stop();
        throw;
    }
    return ok;
}

void ShowRasterExportDialog(QWidget* owner, MapController& map, const RasterExportEnvironment& env) {
    // The dialog gets its own copy of env. exec returns after done, so the settings are written by
    // the time this function ends.
    Texp_raster_dlg dialog(map, env, owner);
    dialog.exec();
}

Texp_ras_ref::Texp_ras_ref(const RasterGeoreference& g, QWidget* parent) : QDialog(parent) {
    setObjectName("exp_ras_ref");
    setWindowTitle(QStringLiteral("Informacja o położeniu rastra"));
    const auto field = [this](const char* name, const std::string& text) {
        auto* e = new QLineEdit(QString::fromStdString(text), this);
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    const auto coordinate = [](double v) { return FloatToText(3, v); };
    // Values from kNoPixel upwards mean that there is no pixel size and leave the field empty. NaN
    // fails the comparison and does the same.
    const auto pixel = [](double v) { return v < kNoPixel ? FloatToText(15, v) : std::string(); };
    auto* grid = new QGridLayout;
    // The corners around the rectangle that stands for the raster.
    const auto corner = [&](const char* prefix, double x, double y, int row, int column) {
        auto* box = new QGridLayout;
        box->addWidget(new QLabel(QStringLiteral("X:"), this), 0, 0);
        // The temporary string lives to the end of this statement, and setObjectName makes its own
        // QString from it, so the pointer is not kept.
        box->addWidget(field((std::string(prefix) + "x").c_str(), coordinate(x)), 0, 1);
        box->addWidget(new QLabel(QStringLiteral("Y:"), this), 1, 0);
        box->addWidget(field((std::string(prefix) + "y").c_str(), coordinate(y)), 1, 1);
        grid->addLayout(box, row, column);
    };
    // X runs up the picture and Y to the right, so the upper corners take XMax and the left ones
    // YMin. For X 100 to 200 and Y 10 to 50 the upper left is X 200, Y 10 and the lower right X
    // 100, Y 50.
    corner("ul_", g.XMax, g.YMin, 0, 0);
    corner("ur_", g.XMax, g.YMax, 0, 2);
    corner("ll_", g.XMin, g.YMin, 2, 0);
    corner("lr_", g.XMin, g.YMax, 2, 2);
    auto* raster = new QLabel(this);
    raster->setFrameShape(QFrame::Box);
    raster->setMinimumSize(120, 80);
    grid->addWidget(raster, 1, 1);

    auto* sizes = new QGridLayout;
    const auto row = [&](int r, const char* caption, const char* name, const std::string& text) {
        sizes->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        sizes->addWidget(field(name, text), r, 1);
    };
    row(0, "Rozmiar piksela  w osi X:", "pix_x", pixel(g.PixelX));
    row(1, "Rozmiar piksela  w osi Y:", "pix_y", pixel(g.PixelY));
    row(2, "Szerokość rastra (skala AutoCad):", "width", coordinate(g.Width));
    row(3, "Wysokość rastra:", "height", coordinate(g.Height));

    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName("BitBtn1");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(sizes);
    layout->addLayout(buttons);
}

// Searches the children by object name and returns null for a name that was not given to a field.
QLineEdit* Texp_ras_ref::Field(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

MetafileNameChooser& MetafileSaveDialog() {
    // One chooser for the whole process, made at the first call. It is returned by reference, so
    // assigning to it changes later calls too.
    static MetafileNameChooser chooser = [](QWidget* owner) -> std::optional<std::string> {
        QFileDialog d(owner, QString(), QString(), QStringLiteral("Metafile (*.WMF)"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        // Added when the typed name has no extension: "plan" becomes "plan.WMF".
        d.setDefaultSuffix(QStringLiteral("WMF"));
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
        return d.selectedFiles().front().toStdString();
    };
    return chooser;
}

void RunMetafileExport(QWidget* owner, MapController& map) {
    const std::optional<std::string> name = MetafileSaveDialog()(owner);
    // Cancelling and an empty name both end quietly, without a message.
    if (!name || name->empty()) return;
    if (owner) owner->setCursor(Qt::WaitCursor);
    const bool ok = ExportMetafile(map, *name);
    // The cursor is restored before the message opens, so the error does not appear under a wait
    // cursor. The owner may be null, hence the tests.
    if (owner) owner->unsetCursor();
    if (!ok) kavro::ui::showError("Nie można zapisać pliku " + *name, "ERROR");
}

}  // namespace kavro::mapwindow
