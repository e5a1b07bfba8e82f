/*
 * Runs the dialog that lists a font's characters with check boxes, previews the current one and
 * imports the ticked ones. The selection is held twice, in the boxes and in the importer's ticks:
 * a change by hand goes through itemChanged to SyncTicks, while FillList and TickAll block the
 * list's signals and set both sides themselves. Execute calls Prepare, which stores the
 * destination and refills the list, and then enters the modal loop. The font and message dialogs
 * sit behind replaceable callbacks, so the window can be driven without them.
 */
#include "rastereditor/glyphs/importwindow.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/blocks.h"

namespace kavro::glyphs {

namespace importwindow_detail {

// The selected character's outline, stroked black on white.
class PreviewBox : public QWidget {
public:
    // Borrows the dialog's importer and list without owning them. Both are read afresh at each
    // paint, so an update() is enough to show another character or font.
    PreviewBox(QWidget* parent, TGlyphImporter& importer, QListWidget* list)
        : QWidget(parent), importer_(importer), list_(list) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        const QListWidgetItem* item = list_->currentItem();
        if (item) {
            auto canvas = gdi::Canvas::forImage(&image);
            // A separate converter leaves the importer's own untouched while painting. It takes
            // the same font and kImportPoints, so the outline is drawn at the scale of the import.
            TTTFToVectorConverter conv;
            conv.SetFont(importer_.Font());
            conv.FSize = kImportPoints;
            const auto code = static_cast<std::uint8_t>(item->data(Qt::UserRole).toInt());
            canvas->setPen(gdi::Pen{gdi::kBlack, 1, gdi::PenStyle::Solid});
            for (const auto& e : CharacterPolygons(conv, code, ImportAscent(importer_.Font()))) {
                std::vector<gdi::Point> pts;
                // Coordinates are cut to whole pixels for drawing, 12.7 to 12; the imported
                // polygons keep their fractions.
                for (int i = 0; i < e->Points.Count(); ++i)
                    pts.push_back(gdi::Point{static_cast<int>(e->Points[i].X), static_cast<int>(e->Points[i].Y)});
                // CharacterPolygons drops the repeated end point, so the start is added again to
                // draw the closing edge.
                if (!pts.empty()) pts.push_back(pts.front());
                canvas->polyline(pts);
            }
        }
        // The canvas ended with the block above, so the image is finished before it is copied to
        // the widget.
        QPainter p(this);
        p.drawImage(0, 0, image);
    }

private:
    TGlyphImporter& importer_;
    QListWidget* list_;
};

}  // namespace importwindow_detail

gdi::Font GdiFontOf(const QFont& font) {
    gdi::Font f;
    f.family = font.family().toStdString();
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    // A QFont holds its size in pixels or in points and gives -1 for the other. One set to 35
    // pixels gives height 35 and leaves pointSize at its default; one of 12 points gives height 0
    // and pointSize 12.
    f.height = font.pixelSize() > 0 ? font.pixelSize() : 0;
    if (font.pointSizeF() > 0) f.pointSize = font.pointSizeF();
    return f;
}

TFmImportTT::TFmImportTT(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Import groups from a True Type Font"));
    setFixedSize(382, 387);
    auto* listLabel = new QLabel(QStringLiteral("&Character list :"), this);
    listLabel->setGeometry(8, 6, 150, 16);
    list_ = new QListWidget(this);
    list_->setGeometry(8, 24, 150, 325);
    listLabel->setBuddy(list_);
    auto* previewLabel = new QLabel(QStringLiteral("Conversion &Preview :"), this);
    previewLabel->setGeometry(170, 6, 197, 16);
    // The list must exist by now, since the preview copies the pointer and reads through it at its
    // first paint.
    preview_ = new importwindow_detail::PreviewBox(this, importer_, list_);
    preview_->setGeometry(170, 24, 197, 201);
    previewLabel->setBuddy(list_);
    flattened_ = new QCheckBox(QStringLiteral("&Flattened pat (converted to line segments)"), this);
    flattened_->setChecked(true);
    flattened_->hide();
    selectFont_ = new QPushButton(QStringLiteral("&Select font..."), this);
    selectFont_->setGeometry(170, 230, 197, 25);
    auto* hint = new QLabel(QStringLiteral("Click from the list to the left, the character/symbol to add to the "
                                           "symbols file and then press this button to add all."),
                            this);
    hint->setWordWrap(true);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setGeometry(170, 258, 197, 58);
    import_ = new QPushButton(QStringLiteral("&Import All Selection"), this);
    import_->setGeometry(170, 320, 197, 25);
    selectAll_ = new QPushButton(QStringLiteral("Select &All"), this);
    selectAll_->setGeometry(170, 356, 96, 25);
    unselectAll_ = new QPushButton(QStringLiteral("&Unselect All"), this);
    unselectAll_->setGeometry(271, 356, 96, 25);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setGeometry(8, 356, 150, 25);

    QFont start(QStringLiteral("Arial"));
    start.setPixelSize(35);
    // The list and the importer get the same font, so the rows show the face that is imported;
    // SelectFont keeps the two in step.
    list_->setFont(start);
    importer_.SetFont(GdiFontOf(start));

    ChooseFont = [this](const QFont& current) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current, this, QString(), QFontDialog::ScalableFonts);
        if (!ok) return std::nullopt;
        return f;
    };
    ShowMessage = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };

    // The empty qOverload picks the update() without arguments, so the two items the signal
    // carries are dropped.
    connect(list_, &QListWidget::currentItemChanged, preview_, qOverload<>(&QWidget::update));
    connect(list_, &QListWidget::itemChanged, this, [this] { SyncTicks(); });
    connect(selectFont_, &QPushButton::clicked, this, &TFmImportTT::SelectFont);
    connect(import_, &QPushButton::clicked, this, &TFmImportTT::ImportAll);
    connect(selectAll_, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(unselectAll_, &QPushButton::clicked, this, [this] { TickAll(false); });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    FillList();
}

void TFmImportTT::FillList() {
    // Each item joins the list as it is constructed, so without the block its later changes would
    // fire itemChanged and run SyncTicks on a half-filled list.
    const QSignalBlocker block(list_);
    list_->clear();
    for (int code = kFirstCharacter; code <= kLastCharacter; ++code) {
        auto* item = new QListWidgetItem(QString::fromStdString(CharacterText(static_cast<std::uint8_t>(code))), list_);
        // The code travels with the item; the preview and SyncTicks read it from here, not from
        // the row number or the text.
        item->setData(Qt::UserRole, code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The rows were unchecked with signals blocked, so the importer has to be cleared separately
    // to match.
    importer_.SelectAll(false);
}

void TFmImportTT::SyncTicks() {
    for (int i = 0; i < list_->count(); ++i) {
        const QListWidgetItem* item = list_->item(i);
        importer_.SetTicked(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    }
}

void TFmImportTT::TickAll(bool ticked) {
    const QSignalBlocker block(list_);
    for (int i = 0; i < list_->count(); ++i) list_->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    importer_.SelectAll(ticked);
}

// A missing callback or a cancelled choice leaves everything as it was. Otherwise the selection is
// lost: SetFont clears the importer's ticks and FillList the boxes.
void TFmImportTT::SelectFont() {
    if (!ChooseFont) return;
    const std::optional<QFont> chosen = ChooseFont(list_->font());
    if (!chosen) return;
    list_->setFont(*chosen);
    importer_.SetFont(GdiFontOf(*chosen));
    FillList();
    // FillList emptied the list with its signals blocked, so currentItemChanged did not reach the
    // preview and it is repainted from here.
    preview_->update();
}

void TFmImportTT::ImportAll() {
    // Copies the boxes once more, so the import follows what the list shows even if ticks were set
    // directly through Importer().
    SyncTicks();
    importing_ = true;
    const std::string message = importer_.ImportAll(toBlocks_ ? &rdraw::SGBlocks() : nullptr, toBlocks_ ? nullptr : elements_);
    // Lowered before the message appears, so Importing() is already false while the user reads it.
    importing_ = false;
    preview_->update();
    if (!message.empty() && ShowMessage) ShowMessage(QString::fromStdString(message));
}

void TFmImportTT::Prepare(rdraw::TSGElementList* elements, bool toBlocks) {
    // The list is borrowed, so it must outlive every import made after this call.
    elements_ = elements;
    toBlocks_ = toBlocks;
    FillList();
    // Puts the window's middle on the middle of the usable screen. With 1366 by 768 available from
    // (0, 0), the 382 by 387 window moves to (682 - 190, 383 - 193) = (492, 190).
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

int TFmImportTT::Execute(rdraw::TSGElementList* elements, bool toBlocks) {
    Prepare(elements, toBlocks);
    return exec();
}

}  // namespace kavro::glyphs
