/*
 * Lets the user pick tachymetry stations and writes them as a new field-book file. The constructor
 * reads the stations once into stations_ and fills SrcList; the four arrow buttons all go through
 * move(), which shifts items between SrcList and DstList. Items carry their index into stations_,
 * so Build() can find the stations again in the order DstList shows. Build() asks for a path,
 * writes the file and returns the path or an empty string, and OK closes the dialog only on a
 * path.
 */
#include "compute/traverses/fieldbooks/window/Tszukajdfrm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/reports/markup.h"
#include "core/services/taskfolder.h"
#include "platform/ui/ui.h"

namespace {

// Holds an item's index into stations_. SrcList sorts its rows, so a row number would not do: with
// entries B, A in stations_, A stands on row 0 but carries 1.
constexpr int kStationRole = Qt::UserRole + 1;

}  // namespace

Tszukajdfrm::Tszukajdfrm(const kavro::calc::CalcEnvironment& env, QWidget* parent) : QDialog(parent), env_(env) {
    setWindowTitle(QString::fromUtf8("Tworzenie dziennika ze stanowisk tach."));
    std::string folder;
    // When the task folder can't be had, the project folder is searched for stations instead, so
    // the dialog still opens.
    try {
        folder = GetTaskFolder(env_.Options, env_.ProjectsDir);
    } catch (const std::exception&) {
        folder = ProjectDirOf(env_.Options, env_.ProjectsDir);
    }
    stations_ = kavro::fieldbook::ListTachStations(folder);

    auto* grid = new QGridLayout(this);
    SrcList = new QListWidget(this);
    SrcList->setObjectName("SrcList");
    // Also puts items that come back from DstList in their sorted place. DstList stays unsorted,
    // because its order is the order in which the stations go to the builder.
    SrcList->setSortingEnabled(true);
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DstList = new QListWidget(this);
    DstList->setObjectName("DstList");
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(new QLabel("St. tachimetryczne", this), 0, 0);
    grid->addWidget(new QLabel("St. do dziennika", this), 0, 2);
    grid->addWidget(SrcList, 1, 0);
    grid->addWidget(DstList, 1, 2);
    auto* buttons = new QVBoxLayout;
    IncludeBtn = new QPushButton(">", this);
    IncAllBtn = new QPushButton(">>", this);
    ExcludeBtn = new QPushButton("<", this);
    ExAllBtn = new QPushButton("<<", this);
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 1);

    auto* order = new QGroupBox(QString::fromUtf8("Kolejność kierunków"), this);
    auto* ol = new QVBoxLayout(order);
    Kolejnosc = new QButtonGroup(this);
    int id = 0;
    for (const char* text : {"L-P, P-L", "L-P, L-P", "L-L, P-P"}) {
        auto* r = new QRadioButton(text, order);
        Kolejnosc->addButton(r, id++);
        ol->addWidget(r);
    }
    Kolejnosc->button(0)->setChecked(true);
    grid->addWidget(order, 2, 0, 1, 3);
    auto* ok = new QHBoxLayout;
    BitBtn1 = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Anuluj", this);
    ok->addStretch(1);
    ok->addWidget(BitBtn1);
    ok->addWidget(cancel);
    grid->addLayout(ok, 3, 0, 1, 3);

    for (std::size_t i = 0; i < stations_.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(stations_[i].Entry()));
        item->setData(kStationRole, static_cast<int>(i));
        SrcList->addItem(item);
    }
    // Selects the first row, so that ">" has something to move at once.
    if (SrcList->count() > 0) SrcList->setCurrentRow(0);

    connect(IncludeBtn, &QPushButton::clicked, this, [this] { move(SrcList, DstList, false); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { move(SrcList, DstList, true); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { move(DstList, SrcList, false); });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] { move(DstList, SrcList, true); });
    // A cancelled save dialog or a failed write leaves this dialog open with the chosen list
    // intact.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (!Build().empty()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    enableButtons();
}

// takeItem releases an item from its list and addItem gives it to the other, so the same item
// moves on with its index.
void Tszukajdfrm::move(QListWidget* from, QListWidget* to, bool all) {
    int first = -1;
    if (all) {
        while (from->count() > 0) to->addItem(from->takeItem(0));
    } else {
        // From the last to the first: several chosen arrive in reverse order.
        for (int i = from->count() - 1; i >= 0; --i) {
            if (!from->item(i)->isSelected()) continue;
            first = i;
            to->addItem(from->takeItem(i));
        }
        if (from->count() > 0) {
            // With rows 1 and 3 of five moved, first ends as 1 and the old row 2 becomes current.
            // With rows 3 and 4 moved, first is 3 but three rows remain, so row 2 is taken. With
            // nothing selected it is row 0.
            const int at = first < 0 ? 0 : std::min(first, from->count() - 1);
            from->setCurrentRow(at);
        }
    }
    from->setFocus();
    enableButtons();
}

void Tszukajdfrm::enableButtons() {
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

std::string Tszukajdfrm::Build() {
    kavro::calc::FileDialogRequest r;
    r.save = true;
    r.caption = "Dzienniki";
    r.folder = ProjectDirOf(env_.Options, env_.ProjectsDir);
    r.filter = "Dzienniki|*.dzi";
    r.defaultExt = "dzi";
    const kavro::calc::FileDialogFunction& dialog = kavro::calc::TaskFileDialog();
    // With no dialog function set, the build ends as if the user had cancelled.
    const std::optional<std::string> path = dialog ? dialog(r) : std::nullopt;
    if (!path || path->empty()) return {};
    std::vector<kavro::fieldbook::TachStationFile> chosen;
    for (int i = 0; i < DstList->count(); ++i) {
        const int s = DstList->item(i)->data(kStationRole).toInt();
        if (s >= 0 && s < static_cast<int>(stations_.size())) chosen.push_back(stations_[static_cast<std::size_t>(s)]);
    }
    // The same options fill the same fields as in FieldBookFrame::Format, so the window reads the
    // file with the settings it was written with.
    kavro::fieldbook::DziFormat format;
    format.Angles = kavro::geometry::GeometryOptions::From(env_.Options);
    format.XYDecimals = env_.Options.XYDecimals;
    format.HeightDecimals = env_.Options.HDecimals;
    try {
        const kavro::fieldbook::BuildOutcome out = kavro::fieldbook::WriteBuiltFieldBook(*path, chosen, format);
        // Dropped observations only bring a warning: the file is written and its path is still
        // returned.
        if (out.DirectionRowsDropped > 0 || out.RecordsDropped > 0)
            kavro::ui::showWarning("Dziennik nie pomieścił wszystkich obserwacji: pominięto kierunków " +
                                   std::to_string(out.DirectionRowsDropped) + ", rekordów " +
                                   std::to_string(out.RecordsDropped) + ".");
    } catch (const std::exception& e) {
        kavro::ui::showError(std::string("Nie można zapisać dziennika ") + *path + ": " + e.what());
        return {};
    }
    return *path;
}
