/*
 * Edits a rich map text: RTF enters through the constructor, is changed in a QTextEdit and leaves
 * as RTF with a measured box. page_ feeds both the wrapping in fitEditor and the measuring in
 * OKBtnClick, which keeps the lines on screen in step with the measured ones. document_ and box_
 * are filled on OK alone, so ShowRtfTextDialog reads them after an accepted dialog.
 */
#include "map/window/richtextdialog.h"

#include <QFileDialog>
#include <algorithm>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/reports/window/editordialogs.h"
#include "core/reports/window/rtfdocument.h"
#include "map/control/texttool.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

Trtf_dlg::Trtf_dlg(const std::string& rtf, QWidget* parent) : QDialog(parent) {
    setObjectName("rtf_dlg");
    setWindowTitle("Tekst");
    page_.leftCm = page_.rightCm = page_.topCm = page_.bottomCm = 0;
    page_.landscape = false;
    auto* l = new QVBoxLayout(this);
    editor_ = new QTextEdit(this);
    editor_->setObjectName("WPRichText1");
    editor_->setAcceptRichText(true);
    // In this mode the wrap width is a number of pixels, which fitEditor supplies at the end of
    // the constructor and after a page change.
    editor_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    kavro::reports::LoadRtfDocument(rtf, editor_->document());
    // Loading counts as a change to the document, so the flag is cleared to let it stand for the
    // user's edits.
    editor_->document()->setModified(false);
    l->addWidget(editor_, 1);
    auto* row = new QHBoxLayout;
    menuButton_ = new QToolButton(this);
    menuButton_->setObjectName("MenuBtn");
    menuButton_->setText("Menu");
    menu_ = new QMenu(menuButton_);
    menu_->setObjectName("PopupMenu1");
    QAction* page = menu_->addAction("Rozmiar strony");
    page->setObjectName("Rozmiarstrony1");
    connect(page, &QAction::triggered, this, &Trtf_dlg::PageSize);
    QAction* symbol = menu_->addAction("Wstaw symbol");
    symbol->setObjectName("Wstawsymbol1");
    connect(symbol, &QAction::triggered, this, &Trtf_dlg::InsertSymbol);
    QAction* picture = menu_->addAction("Wstaw rysunek");
    picture->setObjectName("Wstawrysunek1");
    connect(picture, &QAction::triggered, this, &Trtf_dlg::InsertPicture);
    menuButton_->setMenu(menu_);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(menuButton_);
    row->addStretch(1);
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("OKBtn");
    ok_->setDefault(true);
    cancel_ = new QPushButton("&Anuluj", this);
    cancel_->setObjectName("CancelBtn");
    row->addWidget(ok_);
    row->addWidget(cancel_);
    l->addLayout(row);
    connect(ok_, &QPushButton::clicked, this, &Trtf_dlg::OKBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    fitEditor();
    resize(640, 480);
}

double Trtf_dlg::dpi() const {
    const int d = logicalDpiX();
    // Falls back to 96 when the device reports no resolution, so the wrap width does not collapse
    // to 0.
    return d > 0 ? d : 96;
}

double Trtf_dlg::PageWidthMm() const { return page_.landscape ? kRichPageHeightMm : kRichPageWidthMm; }

// The editor wraps its lines at the page's text width, as they are measured.
void Trtf_dlg::fitEditor() {
    // Margins are in centimetres, hence the factor 10. A text width of 200 mm at 96 dpi gives 200
    // * 96 / 25.4 = 755.9, cut to 755 pixels; margins wider than the page leave 1 mm.
    const double textMm = PageWidthMm() - 10 * (page_.leftCm + page_.rightCm);
    editor_->setLineWrapColumnOrWidth(static_cast<int>(std::max(1.0, textMm) * dpi() / 25.4));
}

void Trtf_dlg::PageSize() {
    // An empty result leaves page and wrapping as they were.
    if (const auto p = kavro::reports::ReportEditorDialogs().page(this, page_)) {
        page_ = *p;
        fitEditor();
    }
}

void Trtf_dlg::InsertSymbol() {
    if (const auto c = kavro::reports::ReportEditorDialogs().symbol(this)) {
        // textCursor returns a copy, so the editor's own cursor follows the insertion only after
        // setTextCursor.
        QTextCursor cur = editor_->textCursor();
        kavro::reports::InsertSymbol(cur, *c);
        editor_->setTextCursor(cur);
    }
}

void Trtf_dlg::InsertPicture() {
    // A ChoosePicture that is set replaces the file dialog; an empty name from either one ends the
    // command.
    const QString f =
        ChoosePicture ? ChoosePicture()
                      : QFileDialog::getOpenFileName(
                            this, "Wstaw rysunek", QString(),
                            "Rysunki (*.tif *.tiff *.gif *.jpg *.jpeg *.pcx *.bmp *.ico *.cur *.png *.wmf *.emf "
                            "*.tga *.pnm *.pbm *.pgm *.ppm *.wbmp *.jp2 *.dcx *.avi)");
    if (f.isEmpty()) return;
    QTextCursor cur = editor_->textCursor();
    if (!kavro::reports::InsertPictureFile(cur, f.toStdString())) {
        kavro::ui::showInformation("Brak grafiki w pliku \r" + f.toStdString());
        return;
    }
    editor_->setTextCursor(cur);
}

void Trtf_dlg::OKBtnClick() {
    // The same width as in fitEditor, with the same lower limit of 1 mm; changing one formula
    // without the other would measure lines that break elsewhere than on screen.
    const double textMm = std::max(1.0, PageWidthMm() - 10 * (page_.leftCm + page_.rightCm));
    box_ = MeasureRichText(*editor_->document(), PageWidthMm(), textMm, dpi());
    document_ = kavro::reports::DocumentToRtf(*editor_->document());
    // Comes last because it ends exec, after which the caller reads the box and the document.
    accept();
}

bool ShowRtfTextDialog(QWidget* owner, RichTextValues& values) {
    Trtf_dlg dialog(values.Document, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Assigned one by one so that the other values, such as the angle, stay untouched.
    values.Document = dialog.Document();
    values.Width = dialog.Box().Width;
    values.Height = dialog.Box().Height;
    return true;
}

}  // namespace kavro::mapwindow
