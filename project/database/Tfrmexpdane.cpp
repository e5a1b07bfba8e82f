/*
 * Lets the user move data-set fields between two lists and then writes the chosen ones to a DBF
 * file, to a delimited text file or, in print mode, to a report that is converted to RTF. The
 * order of the Chosen list is the order in which the fields are handed to the writers. For a
 * printout the caller runs SetPrinting between construction and exec; OKBtnClick then branches on
 * printing_ first and on the radio buttons after it. Writing happens inside the OK handler, before
 * the dialog closes.
 */
#include "project/database/Tfrmexpdane.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/store/Ttabele.h"
#include "exchange/shp/datasetexport.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "project/database/qtext.h"

namespace kavro::database {

// The table is held by reference and has to outlive the dialog.
Tfrmexpdane::Tfrmexpdane(Ttabele& table, std::int32_t layer, QWidget* parent)
    : QDialog(parent), table_(table), layer_(layer) {
    setObjectName("frmexpdane");
    setWindowTitle(q("Eksport danych"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(q("Dostępne pola"), this), 0, 0);
    chosenLabel_ = new QLabel(q("Pola do eksportu"), this);
    lists->addWidget(chosenLabel_, 0, 2);
    Available = new QListWidget(this);
    Available->setObjectName("SrcList");
    Chosen = new QListWidget(this);
    Chosen->setObjectName("DstList");
    lists->addWidget(Available, 1, 0);
    lists->addWidget(Chosen, 1, 2);
    auto* moves = new QVBoxLayout;
    include_ = new QPushButton(q(">"), this);
    includeAll_ = new QPushButton(q(">>"), this);
    exclude_ = new QPushButton(q("<"), this);
    excludeAll_ = new QPushButton(q("<<"), this);
    for (QPushButton* b : {include_, includeAll_, exclude_, excludeAll_}) {
        b->setFixedWidth(40);
        moves->addWidget(b);
    }
    moves->addStretch(1);
    lists->addLayout(moves, 1, 1);
    layout->addLayout(lists, 1);

    auto* target = target_ = new QGroupBox(q("Eksport do:"), this);
    auto* targetLayout = new QVBoxLayout(target);
    DbfFile = new QRadioButton(q("Plik DBF"), target);
    TextFile = new QRadioButton(q("Plik tekstowy"), target);
    DbfFile->setChecked(true);
    targetLayout->addWidget(DbfFile);
    targetLayout->addWidget(TextFile);
    SeparatorGroup = new QGroupBox(q("Separator:"), this);
    auto* sepLayout = new QGridLayout(SeparatorGroup);
    // Radio buttons exclude each other among those with the same parent, so giving these three to
    // SeparatorGroup keeps their choice apart from that between DBF and text.
    Tab = new QRadioButton(q("&Tabulator"), SeparatorGroup);
    Blank = new QRadioButton(q("Spacja"), SeparatorGroup);
    Other = new QRadioButton(q("&Inny"), SeparatorGroup);
    OtherBox = new QLineEdit(SeparatorGroup);
    OtherBox->setMaxLength(1);
    OtherBox->setFixedWidth(30);
    Tab->setChecked(true);
    sepLayout->addWidget(Tab, 0, 0);
    sepLayout->addWidget(Blank, 1, 0);
    sepLayout->addWidget(Other, 2, 0);
    sepLayout->addWidget(OtherBox, 2, 1);
    auto* choices = new QHBoxLayout;
    choices->addWidget(target);
    choices->addWidget(SeparatorGroup);
    layout->addLayout(choices);
    MarkedOnly = new QCheckBox(q("tylko zaznaczone"), this);
    Titles = new QCheckBox(q("W pierwszym wierszu tytuły kolumn"), this);
    layout->addWidget(MarkedOnly);
    layout->addWidget(Titles);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(q("OK"), this);
    OKBtn->setObjectName("OKBtn");
    CancelBtn = new QPushButton(q("Anuluj"), this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    // DBF is preselected, so the separator group starts hidden. TextFile also emits toggled when
    // it is switched off, which hides the group again on the way back to DBF.
    SeparatorGroup->setVisible(false);
    connect(TextFile, &QRadioButton::toggled, this, [this](bool on) { SeparatorGroup->setVisible(on); });
    connect(include_, &QPushButton::clicked, this, [this] { IncludeBtnClick(); });
    connect(includeAll_, &QPushButton::clicked, this, [this] { IncAllBtnClick(); });
    connect(exclude_, &QPushButton::clicked, this, [this] { ExcludeBtnClick(); });
    connect(excludeAll_, &QPushButton::clicked, this, [this] { ExcAllBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Available, &QListWidget::itemDoubleClicked, this, [this] { IncludeBtnClick(); });
    connect(Chosen, &QListWidget::itemDoubleClicked, this, [this] { ExcludeBtnClick(); });

    // AskFile is a public function object, so a caller can replace the modal file dialog with its
    // own source of paths. The default suffix completes a name typed without an extension: dane
    // becomes dane.DBF when ext is DBF.
    AskFile = [this](const std::string& filter, const std::string& ext) {
        QFileDialog d(this, q("Eksport danych"), {}, q(filter));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(q(ext));
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().front().toStdString()
                                                                             : std::string();
    };
    // A database error is reported and leaves Available empty; the dialog still opens, and OK then
    // closes it without writing.
    try {
        for (const std::string& f : kavro::exchange::shp::ExportableFields(table_, layer_)) Available->addItem(q(f));
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    if (Available->count() > 0) Available->setCurrentRow(0);
    setButtons();
}

// Has to run before exec. The export controls are hidden rather than removed, and their state no
// longer matters because OKBtnClick tests printing_ before it looks at them. MarkedOnly stays
// visible, as it also applies to a printout.
void Tfrmexpdane::SetPrinting(const kavro::datasets::PrintoutOptions& options, const std::string& reportFile,
                              const std::string& rtfFile) {
    printing_ = true;
    printout_ = options;
    reportFile_ = reportFile;
    rtfFile_ = rtfFile;
    setWindowTitle(q("Co drukować ?"));
    chosenLabel_->setText(q("Pola do wydruku"));
    target_->hide();
    SeparatorGroup->hide();
    Titles->hide();
}

// Items change lists without being copied: takeItem releases the item and addItem takes it over.
// They are appended at the end, so an excluded field returns to the bottom of Available and not to
// its former place.
void Tfrmexpdane::move(QListWidget* from, QListWidget* to, bool all) {
    // Read before anything moves, because taking items out changes the current row.
    const int first = from->currentRow();
    if (all) {
        while (from->count() > 0) to->addItem(from->takeItem(0));
    } else if (first >= 0) {
        to->addItem(from->takeItem(first));
    }
    from->setFocus();
    // Keeps the selection at the same height: after row 4 of five items is taken, four remain and
    // clamp(4, 0, 3) selects the new last row. The count test is needed because clamp requires its
    // lower bound not to exceed the upper one.
    if (from->count() > 0) from->setCurrentRow(std::clamp(first, 0, from->count() - 1));
    setButtons();
}

void Tfrmexpdane::setButtons() {
    include_->setEnabled(Available->count() > 0);
    includeAll_->setEnabled(Available->count() > 0);
    exclude_->setEnabled(Chosen->count() > 0);
    excludeAll_->setEnabled(Chosen->count() > 0);
}

void Tfrmexpdane::IncludeBtnClick() { move(Available, Chosen, false); }
void Tfrmexpdane::IncAllBtnClick() { move(Available, Chosen, true); }
void Tfrmexpdane::ExcludeBtnClick() { move(Chosen, Available, false); }
void Tfrmexpdane::ExcAllBtnClick() { move(Chosen, Available, true); }

// The paths that return all end in accept: an empty selection, a cancelled file dialog and a
// reported error included. The dialog's result code therefore does not tell whether a file was
// written; for a printout, Printed does.
void Tfrmexpdane::OKBtnClick() {
    std::vector<std::string> fields;
    for (int i = 0; i < Chosen->count(); ++i) fields.push_back(Chosen->item(i)->text().toStdString());
    if (fields.empty()) {
        accept();
        return;
    }
    if (printing_) {
        kavro::datasets::PrintoutOptions o = printout_;
        o.MarkedOnly = MarkedOnly->isChecked();
        try {
            // The markup has to be written to reportFile_ before it can be converted. printed_ is
            // set after both steps, so an exception from either one leaves Printed at false.
            kavro::datasets::WriteDataSetPrintout(table_, layer_, fields, o, reportFile_);
            ConvertReportToRtf(rtfFile_, reportFile_, table_.ProjectFolder());
            printed_ = true;
        } catch (const kavro::db::DbError& e) {
            kavro::ui::showError(e.message());
        } catch (const ReportIoError& e) {
            kavro::ui::showError(e.what());
        }
        accept();
        return;
    }
    if (DbfFile->isChecked()) {
        const std::string path = AskFile("Pliki DBF (*.DBF)", "DBF");
        if (!path.empty()) {
            const kavro::exchange::shp::DbfExport r = kavro::exchange::shp::WriteDataSetDbf(table_, layer_, fields, path);
            if (!r.Error.empty()) {
                kavro::ui::showError(r.Error);
            } else {
                // dBase column names are limited to ten characters, so a column can carry another
                // name than its field. The message lists the pairs so that the user can find the
                // data again.
                std::string names = "Nazwy pól w pliku DBF:";
                for (const auto& [field, column] : r.Columns) names += "\n" + field + " -> " + column;
                kavro::ui::showInformation(names);
            }
        }
        accept();
        return;
    }
    kavro::exchange::shp::TextExportChoice c;
    // Other with an empty box falls through to the tab, so the separator is set in every case.
    c.Separator = Blank->isChecked() ? ' '
                  : Other->isChecked() && !OtherBox->text().isEmpty() ? OtherBox->text().toStdString()[0]
                                                                       : '\t';
    c.MarkedOnly = MarkedOnly->isChecked();
    c.Titles = Titles->isChecked();
    const std::string path = AskFile("Pliki TXT (*.TXT)", "TXT");
    if (!path.empty()) {
        try {
            kavro::exchange::shp::WriteDataSetText(table_, layer_, fields, c, path);
        } catch (const kavro::db::DbError& e) {
            kavro::ui::showError(e.message());
        }
    }
    accept();
}

}  // namespace kavro::database
