/*
 * Puts the two forms on screen as modal Qt dialogs. The widgets start from the form's fields; on
 * OK, Confirm copies them back as plain text and the form's Accept decides whether the dialog
 * closes or the focus returns to a field. The fronts dialog also recomputes and redraws both
 * previews at each text change. InstallFrontsDialogs hands the commands two callbacks, which build
 * a new form and dialog at each call and return true only when the dialog was accepted.
 */
#include "map/window/frontsdialogwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::mapwindow {

namespace {

// OK is wired to `confirm` and not to QDialog::accept, so the dialog can stay open on bad input;
// Cancel closes it directly. The layouts and buttons end up owned by the dialog.
template <class Dialog>
void placeFormAndButtons(Dialog* dialog, QFormLayout* fields, void (Dialog::*confirm)()) {
    auto* ok = new QPushButton(QString::fromUtf8("&OK"), dialog);
    ok->setObjectName("ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("&Anuluj"), dialog);
    cancel->setObjectName("cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(dialog);
    all->addLayout(fields);
    all->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, dialog, confirm);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

QLineEdit* edit(const std::string& text, const char* name, QWidget* parent) {
    auto* e = new QLineEdit(QString::fromStdString(text), parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

TNextPointDialog::TNextPointDialog(NextPointForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("NextPointDialog");
    setWindowTitle(QString::fromUtf8("Kolejny punkt"));
    length_ = edit(form.Length, "dlugosc", this);
    cumulative_ = new QCheckBox(QString::fromUtf8("narastająco od"), this);
    cumulative_->setObjectName("narastajaco");
    cumulative_->setChecked(form.Cumulative);
    start_ = edit(form.Start, "od", this);
    direction_ = new QComboBox(this);
    direction_->setObjectName("kierunek");
    // The order of the items is the meaning of Direction: the index goes to the record as it is,
    // and NextPointPosition turns right for 1 and left for 2.
    direction_->addItems({"prosto", "w prawo", "w lewo"});
    direction_->setCurrentIndex(form.Direction);
    rightAngle_ = new QCheckBox(QString::fromUtf8("prosty (90°)"), this);
    rightAngle_->setObjectName("prosty");
    rightAngle_->setChecked(form.RightAngle);
    angle_ = edit(form.Angle, "kat", this);
    // Set by hand because the box was ticked before the connection below exists, so no signal
    // reports its first state.
    angle_->setEnabled(!form.RightAngle);
    connect(rightAngle_, &QCheckBox::toggled, angle_, [this](bool on) { angle_->setEnabled(!on); });
    number_ = edit(form.Number, "numer", this);
    // The same limits of 15 and 5 at which NextPointForm::Accept cuts the number and the code.
    number_->setMaxLength(15);
    code_ = edit(form.Code, "kod", this);
    code_->setMaxLength(5);
    auto* fields = new QFormLayout;
    fields->addRow(QString::fromUtf8("Długość :"), length_);
    fields->addRow(cumulative_, start_);
    fields->addRow(QString::fromUtf8("Kierunek :"), direction_);
    fields->addRow(rightAngle_, angle_);
    fields->addRow("Numer :", number_);
    fields->addRow("Kod :", code_);
    placeFormAndButtons(this, fields, &TNextPointDialog::Confirm);
    length_->selectAll();
    length_->setFocus();
}

void TNextPointDialog::Confirm() {
    form_.Length = length_->text().toStdString();
    form_.Start = start_->text().toStdString();
    form_.Cumulative = cumulative_->isChecked();
    form_.Direction = direction_->currentIndex();
    form_.RightAngle = rightAngle_->isChecked();
    form_.Angle = angle_->text().toStdString();
    form_.Number = number_->text().toStdString();
    form_.Code = code_->text().toStdString();
    if (form_.Accept()) {
        accept();
        return;
    }
    // Accept refuses only because of the length, so the focus can go there without asking which
    // field failed.
    length_->setFocus();
    length_->selectAll();
}

namespace {

// One size for the image, the scaling in PreviewOf and the label, so that the picture fills its
// label exactly.
constexpr int kPreviewWidth = 139, kPreviewHeight = 109;

QPixmap previewPicture(const FrontsRecord& record, MapPoint corner) {
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the fill also makes the blank picture shown when there
    // is no corner.
    image.fill(Qt::white);
    const FrontsPreview p = PreviewOf(record, corner, kPreviewWidth, kPreviewHeight);
    if (!p.Empty) {
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(Qt::black);
        g.setBrush(Qt::black);
        const QPoint c(p.CornerCol, p.CornerRow);
        for (const QPoint at : {QPoint(p.FirstCol, p.FirstRow), QPoint(p.LastCol, p.LastRow)}) {
            g.drawEllipse(at, 3, 3);
            g.drawLine(at, c);
        }
        // The corner is drawn last so that its red dot covers the ends of both lines. The dots'
        // radius of 3 stays within the margin PreviewOf leaves.
        g.setPen(Qt::red);
        g.setBrush(Qt::red);
        g.drawEllipse(c, 3, 3);
    }
    return QPixmap::fromImage(image);
}

}  // namespace

TFrontsDialog::TFrontsDialog(FrontsForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("FrontsDialog");
    setWindowTitle(QString::fromUtf8("Zakończ do czołówek"));
    first_ = edit(form.First, "cz1", this);
    second_ = edit(form.Second, "cz2", this);
    first_->setMaxLength(14);
    second_->setMaxLength(14);
    auto* fields = new QFormLayout;
    fields->addRow(QString::fromUtf8("Długość pierwszej czołówki:"), first_);
    fields->addRow(QString::fromUtf8("Długość drugiej czołówki:"), second_);
    auto* pictures = new QGridLayout;
    for (int k = 0; k < 2; ++k) {
        previews_[k] = new QLabel(this);
        previews_[k]->setObjectName(k == 0 ? "im1" : "im2");
        previews_[k]->setFixedSize(kPreviewWidth, kPreviewHeight);
        oks_[k] = new QPushButton("OK", this);
        oks_[k]->setObjectName(k == 0 ? "BitBtn1" : "BitBtn2");
        // With autoDefault off on every button here, Enter in a field picks no solution and does
        // not cancel; the user has to choose a side.
        oks_[k]->setAutoDefault(false);
        pictures->addWidget(previews_[k], 0, k);
        pictures->addWidget(oks_[k], 1, k);
        connect(oks_[k], &QPushButton::clicked, this, [this, k] { Confirm(k); });
    }
    auto* cancel = new QPushButton(QString::fromUtf8("&Anuluj"), this);
    cancel->setObjectName("CancelBtn");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(fields);
    all->addLayout(pictures);
    all->addWidget(cancel);
    // Both previews start blank, until a field changes.
    for (QLabel* l : previews_) l->setPixmap(previewPicture(FrontsRecord{}, {1e20, 1e20}));
    // Connected only after the fields have their text, so opening the dialog computes nothing and
    // the blank pictures stay until the first edit.
    connect(first_, &QLineEdit::textChanged, this, &TFrontsDialog::compute);
    connect(second_, &QLineEdit::textChanged, this, &TFrontsDialog::compute);
    first_->setFocus();
}

void TFrontsDialog::compute() {
    // Both fields are read whichever one changed, since each corner depends on both fronts.
    form_.First = first_->text().toStdString();
    form_.Second = second_->text().toStdString();
    form_.Compute();
    for (int k = 0; k < 2; ++k) previews_[k]->setPixmap(previewPicture(form_.Record(), form_.Corners[k]));
}

void TFrontsDialog::Confirm(int solution) {
    form_.First = first_->text().toStdString();
    form_.Second = second_->text().toStdString();
    // A refusal over the triangle has already shown its message inside Accept; unreadable text
    // only moves the focus.
    if (form_.Accept(solution)) {
        accept();
        return;
    }
    (form_.Focus == FrontsForm::Field::Second ? second_ : first_)->setFocus();
}

void InstallFrontsDialogs(FrontsCommands& commands, QWidget* parent) {
    commands.ShowNextPointDialog = [parent](NextPointRecord& r) {
        NextPointForm form(r);
        TNextPointDialog dialog(form, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    // `commands` is captured by reference, so Decimals and ReduceToPlane are read when the dialog
    // opens, not at installation. The object must therefore stay alive and in place as long as the
    // callback can run, and so must `parent`.
    commands.ShowCloseToFrontsDialog = [parent, &commands](FrontsRecord& r) {
        // The form is declared before the dialog, which refers to it, so it is destroyed after it.
        FrontsForm form(r, commands.Decimals, commands.ReduceToPlane);
        TFrontsDialog dialog(form, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

}  // namespace kavro::mapwindow
