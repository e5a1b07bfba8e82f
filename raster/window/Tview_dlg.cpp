#include "raster/window/Tview_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <utility>

#include "core/pointtable/pointdocuments.h"
#include "platform/ui/ui.h"
#include "raster/window/imageview.h"
#include "shell/dialogs/TFloatingWindow.h"

namespace {

constexpr int kPanelLeft = 3;

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, bool toggle) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setCheckable(toggle);
    b->setAutoRaise(false);
    return b;
}

}  // namespace

bool PrintDocumentImage(QPrinter& printer, const QImage& image) {
    if (image.isNull()) return false;
    QPainter p;
    if (!p.begin(&printer)) return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect area(0, 0, page.width(), page.height());
    QSize size = image.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                       size.width(), size.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    return p.end() && printer.printerState() != QPrinter::Error;
}

Tview_dlg::Tview_dlg(std::string tableFolder, std::string tableName, std::int32_t documentId, QWidget* parent)
    : QDialog(parent), folder_(std::move(tableFolder)), table_(std::move(tableName)), id_(documentId) {
    setObjectName("view_dlg");
    setWindowTitle(QStringLiteral("Podgląd"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    ImageEnView1 = new TImageView(this);
    ImageEnView1->setObjectName("ImageEnView1");
    l->addWidget(ImageEnView1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* pl = new QHBoxLayout(Panel1);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(2);
    sb_zoom = toolButton(Panel1, "sb_zoom", QStringLiteral("Powiększanie"), true);
    sb_print = toolButton(Panel1, "sb_print", QStringLiteral("Drukuj"), false);
    sb3 = toolButton(Panel1, "sb3", QStringLiteral("Maksymalizuj okno"), true);
    sb4 = toolButton(Panel1, "sb4", QStringLiteral("Zamknij okno"), false);
    for (QToolButton* b : {sb_zoom, sb_print, sb3, sb4}) pl->addWidget(b);
    Panel1->adjustSize();
    Panel1->move(kPanelLeft, kPanelLeft);

    fw_snape = new TFloatingWindow(this);
    fw_snape->setObjectName("fw_snape");
    fw_snape->SetHeaderCaption(QStringLiteral("Opis"));
    auto* fl = new QVBoxLayout(fw_snape->Client());
    fl->setContentsMargins(0, 0, 0, 0);
    DBMemo1 = new QPlainTextEdit(fw_snape->Client());
    DBMemo1->setObjectName("DBMemo1");
    fl->addWidget(DBMemo1);
    fw_snape->setGeometry(kPanelLeft, 40, 300, 180);

    connect(sb_zoom, &QToolButton::clicked, this, &Tview_dlg::sb_zoomClick);
    connect(sb_print, &QToolButton::clicked, this, &Tview_dlg::sb_printClick);
    connect(sb3, &QToolButton::clicked, this, &Tview_dlg::sb3Click);
    connect(sb4, &QToolButton::clicked, this, &Tview_dlg::close);
    resize(1000, 700);

    load();
    // The picture was fitted as it came in; from here the mouse zooms it.
    sb_zoom->setChecked(true);
    sb_zoomClick();
    Panel1->raise();
    fw_snape->raise();
    fw_snape->show();
}

Tview_dlg::~Tview_dlg() {
    if (!written_) writeDescription();
}

void Tview_dlg::load() {
    std::optional<kavro::pointtable::PointDocumentRecord> record;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        record = kavro::pointtable::ReadPointDocumentRecord(folder_, table_, id_);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        kavro::ui::showError(e.what());
        return;
    }
    if (!record) {
        QApplication::restoreOverrideCursor();
        kavro::ui::showWarning("Brak dokumentu nr " + std::to_string(id_) + ".");
        return;
    }
    read_ = true;
    DBMemo1->setPlainText(QString::fromStdString(record->Opis));
    QImage picture;
    if (kavro::pointtable::DocumentFileExtension(record->Big) == "tif") {
        picture = kavro::pointtable::DecodeDocumentPicture(record->Big);
    } else {
        // A photograph turned as its camera says.
        QByteArray bytes = QByteArray::fromStdString(record->Big);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        picture = reader.read();
    }
    ImageEnView1->SetFit(true);
    ImageEnView1->SetImage(picture);
    QApplication::restoreOverrideCursor();
    if (picture.isNull())
        kavro::ui::showWarning("Nie można odczytać obrazu dokumentu nr " + std::to_string(id_) +
                               (record->Big.empty() ? std::string(": dokument nie zawiera obrazu.")
                                                    : ": nieznany lub uszkodzony format obrazu."));
}

void Tview_dlg::sb_zoomClick() {
    const bool zoom = sb_zoom->isChecked();
    ImageEnView1->SetFit(!zoom);
    ImageEnView1->viewport()->setCursor(zoom ? Qt::CrossCursor : Qt::ArrowCursor);
}

QPrinter& Tview_dlg::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                            QPageLayout::Millimeter));
        printer_->setDocName(QStringLiteral("Dokument %1").arg(id_));
    }
    return *printer_;
}

void Tview_dlg::sb_printClick() {
    if (ImageEnView1->Image().isNull()) return;
    QPrintDialog dialog(&Printer(), this);
    dialog.setWindowTitle(QStringLiteral("Drukuj"));
    if (dialog.exec() != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PrintDocumentImage(Printer(), ImageEnView1->Image());
    QApplication::restoreOverrideCursor();
    if (!ok) kavro::ui::showError("Nie można wydrukować dokumentu.");
}

void Tview_dlg::sb3Click() {
    if (sb3->isChecked())
        showMaximized();
    else
        showNormal();
}

void Tview_dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // Fitted to the window as it is first shown, then zoomed by the mouse.
    ImageEnView1->SetFit(true);
    sb_zoomClick();
}

void Tview_dlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (Panel1) Panel1->move(kPanelLeft, Panel1->y());
}

void Tview_dlg::writeDescription() {
    written_ = true;
    // A record that could not be read keeps its description.
    if (!read_) return;
    try {
        kavro::pointtable::WritePointDocumentDescription(folder_, table_, id_, DBMemo1->toPlainText().toStdString());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

void Tview_dlg::done(int r) {
    if (!written_) writeDescription();
    QDialog::done(r);
}
