#include "core/pointtable/window/Tfrmtransl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <charconv>

#include "core/pointtable/renumber.h"
#include "core/pointtable/window/grdsettings.h"
#include "core/store/Ttabele.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"

namespace {

const char* const kSection = "translacja";

// The field's value; 1e20 (the axis is left alone) when it holds no number.
double valueOf(const QLineEdit* e) {
    std::string t = e->text().trimmed().toStdString();
    for (char& c : t) {
        if (c == ',') c = '.';
    }
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !(v < 1e20)) return 1e20;
    return v;
}

QString textOf(double v, int decimals) { return QString::number(v, 'f', decimals < 0 ? 2 : decimals); }

}  // namespace

Tfrmtransl::Tfrmtransl(QWidget* parent, Ttabele& table) : QDialog(parent), table_(table) {
    setWindowTitle(QStringLiteral("Translacja"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    EditX = new QLineEdit(this);
    EditY = new QLineEdit(this);
    EditH = new QLineEdit(this);
    form->addRow(QStringLiteral("po osi X"), EditX);
    form->addRow(QStringLiteral("po osi Y"), EditY);
    form->addRow(QStringLiteral("po osi H"), EditH);
    layout->addLayout(form);

    auto* ops = new QGroupBox(QStringLiteral("Działanie:"), this);
    auto* opsLayout = new QHBoxLayout(ops);
    OpAdd = new QRadioButton(QStringLiteral("+"), ops);
    OpMul = new QRadioButton(QStringLiteral("*"), ops);
    OpDiv = new QRadioButton(QStringLiteral("/"), ops);
    for (QRadioButton* b : {OpAdd, OpMul, OpDiv}) opsLayout->addWidget(b);
    OpAdd->setChecked(true);
    layout->addWidget(ops);

    auto* scope = new QGroupBox(QStringLiteral("Dotyczy"), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    Marked = new QRadioButton(QStringLiteral("Zaznaczonych punktów"), scope);
    WholeMap = new QRadioButton(QStringLiteral("Całej mapy"), scope);
    scopeLayout->addWidget(Marked);
    scopeLayout->addWidget(WholeMap);
    layout->addWidget(scope);

    cb_dod = new QCheckBox(QStringLiteral("dodawaj do \"pustych\" pól"), this);
    cb_clear = new QCheckBox(QStringLiteral("wyczyść pole \"H\""), this);
    cb_ins = new QCheckBox(QStringLiteral("do pola \"H\" wstaw:"), this);
    EditInsH = new QLineEdit(this);
    layout->addWidget(cb_dod);
    layout->addWidget(cb_clear);
    auto* ins = new QHBoxLayout();
    ins->addWidget(cb_ins);
    ins->addWidget(EditInsH);
    layout->addLayout(ins);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &Tfrmtransl::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const int xy = table_.Options.XYDecimals, h = table_.Options.HDecimals;
    double x = 0, y = 0, hv = 0;
    int fun = 1;
    try {
        const TIniFile ini(kavro::pointtable::GrdFilePath(table_));
        x = ini.ReadFloat(kSection, "x", 0);
        y = ini.ReadFloat(kSection, "y", 0);
        hv = ini.ReadFloat(kSection, "h", 0);
        fun = ini.ReadInteger(kSection, "fun", 1);
    } catch (const std::exception&) {
    }
    EditX->setText(textOf(x, xy));
    EditY->setText(textOf(y, xy));
    EditH->setText(textOf(hv, h));
    (fun == 0 ? Marked : WholeMap)->setChecked(true);
}

void Tfrmtransl::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    EditX->setFocus();
}

void Tfrmtransl::OKBtnClick() {
    kavro::pointtable::TranslateSettings s;
    s.X = valueOf(EditX);
    s.Y = valueOf(EditY);
    s.H = valueOf(EditH);
    s.Operation = OpMul->isChecked()   ? kavro::pointtable::TranslateOperation::Multiply
                  : OpDiv->isChecked() ? kavro::pointtable::TranslateOperation::Divide
                                       : kavro::pointtable::TranslateOperation::Add;
    s.FillEmpty = cb_dod->isChecked();
    s.ClearH = cb_clear->isChecked();
    s.InsertH = cb_ins->isChecked();
    if (s.InsertH) {
        s.InsertedH = valueOf(EditInsH);
        if (s.InsertedH >= 1e20) {
            kavro::ui::showError("Podaj wysokość wstawianą do pola \"H\".");
            return;
        }
    }
    try {
        if (Marked->isChecked()) {
            if (!kavro::pointtable::TranslateMarked(table_, s)) return;
        } else {
            kavro::pointtable::TranslateWholeMap(table_, s);
        }
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return;
    }
    accept();
}

void Tfrmtransl::done(int result) {
    try {
        TIniFile ini(kavro::pointtable::GrdFilePath(table_));
        auto put = [&](const char* key, const QLineEdit* e) {
            const double v = valueOf(e);
            ini.WriteFloat(kSection, key, v < 1e20 ? v : 0);
        };
        put("x", EditX);
        put("y", EditY);
        put("h", EditH);
        ini.WriteInteger(kSection, "fun", Marked->isChecked() ? 0 : 1);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    QDialog::done(result);
}
