/*
 * Lets the user export the open map to a SWING file and reports the outcome. ShowSwingExport
 * refuses a table without a map, then runs the dialog modally. Its export button asks for a path,
 * hands table and settings to ExportSwingFile and keeps the result in last_, from which the error
 * or the text of SwingEndMessage is shown. The dialog holds the table by reference, so the table
 * must outlive it.
 */
#include "exchange/swing/window/Tfrmswing.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "core/store/Ttabele.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::swing {

Tfrmswing::Tfrmswing(QWidget* parent, Ttabele& table, SwingFiles files)
    : QDialog(parent), table_(table), files_(std::move(files)) {
    setWindowTitle(QString::fromUtf8("Export do SWING"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QString::fromUtf8("Skala 1:") + QString::number(std::llround(table.MapScale)), this);
    layout->addWidget(Label1);
    auto* row = new QHBoxLayout;
    Button1 = new QPushButton(QString::fromUtf8("&Eksportuj"), this);
    BitBtn2 = new QPushButton(QString::fromUtf8("&Anuluj"), this);
    Button1->setDefault(true);
    row->addStretch();
    row->addWidget(Button1);
    row->addWidget(BitBtn2);
    layout->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Cancelling the file dialog returns before last_ is touched, so LastResult still describes the
// export before it.
void Tfrmswing::Button1Click() {
    QFileDialog d(this);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilter(QString::fromUtf8("Pliki SWING (*.SWG)"));
    d.setDefaultSuffix("SWG");
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
    const std::string path = d.selectedFiles().front().toStdString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    last_ = ExportSwingFile(table_, path, files_);
    // Qt stacks override cursors, so each one set needs its restore; it comes before the message
    // boxes so that they don't show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!last_.Error.empty()) {
        kavro::ui::showError(last_.Error);
        return;
    }
    kavro::ui::showInformation(SwingEndMessage(last_));
}

// A line is added only for a count above zero, so a complete export shows just the first sentence.
std::string SwingEndMessage(const SwingResult& r) {
    std::string s = "Eksport do formatu SWING zakończony !";
    if (r.SkippedGroups > 0)
        s += "\nGrupy bez kodu obiektu w słowniku (zapisane jako elementy wolne): " + std::to_string(r.SkippedGroups);
    if (r.SkippedObjects > 0) s += "\nPominięte obiekty bez rodzaju rekordu SWING: " + std::to_string(r.SkippedObjects);
    if (r.SkippedTexts > 0) s += "\nPominięte napisy z przecinkiem: " + std::to_string(r.SkippedTexts);
    return s;
}

void ShowSwingExport(QWidget* parent, Ttabele& table, const SwingFiles& files) {
    if (!table.IsOpen() || !table.HasMapTables()) {
        kavro::ui::showInformation("Brak mapy");
        return;
    }
    Tfrmswing d(parent, table, files);
    d.exec();
}

}  // namespace kavro::exchange::swing
