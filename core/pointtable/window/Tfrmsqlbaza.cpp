#include "core/pointtable/window/Tfrmsqlbaza.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/pointtable/window/grdsettings.h"
#include "core/store/Ttabele.h"
#include "platform/db/condition.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"

using kavro::pointtable::ConditionOperator;
using kavro::pointtable::ConditionRow;
using kavro::pointtable::TextMatch;

namespace {
constexpr std::size_t kPreviewRows = 1000;
const char* const kOperators[] = {"", "=", ">", "<", "<>"};
}  // namespace

bool Tfrmsqlbaza::HasExtraFields(Ttabele& table) {
    if (table.Points.fieldCount() >= 14) return true;
    kavro::ui::showInformation("Brak dodatkowych pól w bazie");
    return false;
}

Tfrmsqlbaza::Tfrmsqlbaza(QWidget* parent, Ttabele& table)
    : QDialog(parent), table_(table), fields_(table.Points.fields()) {
    setWindowTitle(QStringLiteral("Wybieranie punktów"));
    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(300);
    connect(previewTimer_, &QTimer::timeout, this, &Tfrmsqlbaza::RunPreview);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    layout->addWidget(pages_);

    auto* page = new QWidget(pages_);
    auto* pageLayout = new QVBoxLayout(page);
    conditions_ = new QTableWidget(0, 3, page);
    conditions_->setHorizontalHeaderLabels(
        {QStringLiteral("Nazwa pola"), QStringLiteral("Działanie"), QStringLiteral("Warunek")});
    conditions_->horizontalHeader()->setStretchLastSection(true);
    const auto rows = kavro::pointtable::InitialConditionRows(fields_);
    conditions_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        auto* name = new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(r)].Field));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        conditions_->setItem(r, 0, name);
        auto* op = new QComboBox(conditions_);
        for (const char* o : kOperators) op->addItem(QString::fromUtf8(o));
        op->setCurrentIndex(static_cast<int>(ConditionOperator::Equal));
        connect(op, &QComboBox::currentIndexChanged, this, &Tfrmsqlbaza::schedulePreview);
        conditions_->setCellWidget(r, 1, op);
        conditions_->setItem(r, 2, new QTableWidgetItem());
    }
    connect(conditions_, &QTableWidget::cellChanged, this, &Tfrmsqlbaza::schedulePreview);
    pageLayout->addWidget(conditions_);
    preview_ = new QTableWidget(page);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pageLayout->addWidget(preview_);
    previewError_ = new QLabel(page);
    pageLayout->addWidget(previewError_);
    pages_->addTab(page, QStringLiteral("Warunki"));

    auto* params = new QWidget(pages_);
    auto* paramsLayout = new QVBoxLayout(params);
    auto* group = new QGroupBox(QStringLiteral("Parametry porównywania pól tekstowych"), params);
    auto* groupLayout = new QVBoxLayout(group);
    match_ = new QButtonGroup(this);
    const char* items[] = {"Numer", "Num*", "*er", "*um*"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(items[i]), group);
        match_->addButton(b, i);
        groupLayout->addWidget(b);
    }
    paramsLayout->addWidget(group);
    paramsLayout->addStretch();
    pages_->addTab(params, QStringLiteral("Parametry"));
    connect(pages_, &QTabWidget::currentChanged, this, &Tfrmsqlbaza::schedulePreview);

    int mode = 0;
    try {
        mode = TIniFile(kavro::pointtable::GrdFilePath(table_)).ReadInteger("sql", "porownywanie_stringow", 0);
    } catch (const std::exception&) {
    }
    SetMatch(static_cast<TextMatch>(mode >= 0 && mode <= 3 ? mode : 0));
    connect(match_, &QButtonGroup::idClicked, this, &Tfrmsqlbaza::schedulePreview);

    auto* buttons = new QHBoxLayout();
    auto* mark = new QPushButton(QStringLiteral("&Zaznacz"), this);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    auto* show = new QPushButton(QStringLiteral("Podgląd"), this);
    buttons->addWidget(mark);
    buttons->addWidget(cancel);
    buttons->addWidget(show);
    layout->addLayout(buttons);
    connect(mark, &QPushButton::clicked, this, &Tfrmsqlbaza::MarkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(show, &QPushButton::clicked, this, &Tfrmsqlbaza::RunPreview);

    RunPreview();
}

Tfrmsqlbaza::~Tfrmsqlbaza() = default;

void Tfrmsqlbaza::schedulePreview() { previewTimer_->start(); }

std::vector<ConditionRow> Tfrmsqlbaza::Rows() const {
    std::vector<ConditionRow> rows;
    for (int r = 0; r < conditions_->rowCount(); ++r) {
        ConditionRow row;
        row.Field = conditions_->item(r, 0) ? conditions_->item(r, 0)->text().toStdString() : std::string();
        const auto* op = qobject_cast<QComboBox*>(conditions_->cellWidget(r, 1));
        row.Operator = static_cast<ConditionOperator>(op ? op->currentIndex() : 0);
        row.Value = conditions_->item(r, 2) ? conditions_->item(r, 2)->text().toStdString() : std::string();
        rows.push_back(std::move(row));
    }
    return rows;
}

void Tfrmsqlbaza::SetRow(int row, ConditionOperator op, const QString& value) {
    if (auto* box = qobject_cast<QComboBox*>(conditions_->cellWidget(row, 1))) box->setCurrentIndex(static_cast<int>(op));
    conditions_->item(row, 2)->setText(value);
}

TextMatch Tfrmsqlbaza::Match() const {
    const int id = match_->checkedId();
    return static_cast<TextMatch>(id < 0 ? 0 : id);
}

void Tfrmsqlbaza::SetMatch(TextMatch m) {
    if (auto* b = match_->button(static_cast<int>(m))) b->setChecked(true);
}

QString Tfrmsqlbaza::PreviewError() const { return previewError_->text(); }

void Tfrmsqlbaza::RunPreview() {
    previewTimer_->stop();
    preview_->clear();
    preview_->setRowCount(0);
    previewError_->clear();
    try {
        const auto built = kavro::pointtable::BuildCondition(fields_, Rows(), Match());
        const kavro::db::ConditionRows result =
            kavro::db::selectRows(table_.PointTablePath(), built.Sql, built.Params, kPreviewRows);
        preview_->setColumnCount(static_cast<int>(result.columns.size()));
        QStringList headers;
        for (const std::string& c : result.columns) headers << QString::fromStdString(c);
        preview_->setHorizontalHeaderLabels(headers);
        preview_->setRowCount(static_cast<int>(result.rows.size()));
        for (int r = 0; r < static_cast<int>(result.rows.size()); ++r) {
            const auto& row = result.rows[static_cast<std::size_t>(r)];
            for (int c = 0; c < static_cast<int>(row.size()); ++c)
                preview_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(row[static_cast<std::size_t>(c)].asString())));
        }
        if (preview_->columnCount() > 0) preview_->setColumnHidden(0, true);
    } catch (const kavro::db::DbError& e) {
        previewError_->setText(QString::fromStdString(e.message()));
    }
}

void Tfrmsqlbaza::MarkClick() {
    if (auto* editor = QApplication::focusWidget(); editor && conditions_->isAncestorOf(editor))
        conditions_->setFocus();  // ends the cell edit
    const auto rows = Rows();
    if (!kavro::pointtable::ConditionRowsSelectAnything(rows)) return;
    try {
        const auto built = kavro::pointtable::BuildCondition(fields_, rows, Match());
        preview_->clear();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            kavro::pointtable::MarkByCondition(table_, built);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError("Błąd.\n" + e.message());
        return;
    }
    accept();
}

void Tfrmsqlbaza::done(int result) {
    try {
        TIniFile(kavro::pointtable::GrdFilePath(table_)).WriteInteger("sql", "porownywanie_stringow", static_cast<int>(Match()));
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    QDialog::done(result);
}
