#include "core/pointtable/window/Tfrmwybieranie.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/pointtable/selection.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

Tfrmwybieranie::Tfrmwybieranie(QWidget* parent, Ttabele& table, char mode, MaskMatcherFactory masks)
    : QDialog(parent), table_(table), mode_(mode), masks_(std::move(masks)) {
    setWindowTitle(QStringLiteral("Wybieranie punktów"));
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    if (mode == 'l') {
        label_->setText(QStringLiteral("Od Lp do Lp (np:1,2,3-9)"));
        edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-]*")), edit_));
    } else if (mode == 'n') {
        label_->setText(QStringLiteral("Od Numeru do Numeru (np:1,2,3)"));
    } else {
        label_->setText(QStringLiteral("Podaj maske (np:**12*)"));
    }
    layout->addWidget(label_);
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &Tfrmwybieranie::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString Tfrmwybieranie::LabelText() const { return label_->text(); }

void Tfrmwybieranie::OKBtnClick() {
    const std::string text = edit_->text().toStdString();
    std::int64_t count = 0;
    try {
        if (mode_ == 'l') {
            count = kavro::pointtable::MarkRowList(table_, text);
        } else if (mode_ == 'n') {
            count = kavro::pointtable::MarkNumberList(table_, text);
        } else {
            if (!masks_) return;
            const auto matches = masks_(text);
            count = kavro::pointtable::MarkByNumberMatch(table_, matches);
        }
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return;
    }
    kavro::ui::showInformation(kavro::pointtable::MarkedCountText(count));
    accept();
}
