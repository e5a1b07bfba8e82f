/*
 * Two Qt dialogs for traverse tasks. The first is a three-page wizard that walks from station to
 * station through the measured targets, collects the chain in chain_, then asks for a tie point at
 * its first and last station, and writes the result as a plg task. Its mode_ decides what a click
 * on a target or on the next button means, while the combo box holds the station whose targets are
 * on offer. The second moves task file names between two lists and exports the chosen ones to a
 * directory.
 */
#include "compute/traverses/traverse/window/traversedialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "compute/traverses/traverse/plgtask.h"
#include "compute/traverses/traverse/traverseexport.h"
#include "compute/traverses/traverse/window/traverseframe.h"
#include "platform/ui/ui.h"

using namespace kavro::traverse;

namespace {

// The label is owned by the parent widget through Qt, so callers need not delete it.
QLabel* textLines(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// Stations are read once, here, and the later steps work on that copy. The frame is kept by
// reference, so it must outlive the dialog.
Tszukajfrm::Tszukajfrm(TraverseFrame& frame, QWidget* parent) : QDialog(parent), frame_(frame) {
    stations_ = ReadTachStations(frame_.TaskFolder(), kavro::geometry::GeometryOptions::From(frame_.Env.Options));
    setWindowTitle(QString("Budowanie ciągu - stanowisk: %1").arg(stations_.size()));
    auto* box = new QVBoxLayout(this);
    cb = new QComboBox(this);
    cb->setObjectName("cb");
    // Combo rows are added in the order of stations_, so a row number is also an index into
    // stations_. Sorting the combo would break cbChange, szukaj and next, which rely on this.
    for (const TachStation& s : stations_) cb->addItem(QString::fromStdString(s.Number));
    box->addWidget(cb);

    notebook = new QStackedWidget(this);
    notebook->addWidget(textLines(notebook, "Wybierz pierwszy punkt ciągu i \nnaciśnij przycisk Dalej >>>"));
    auto* chainPage = new QWidget(notebook);
    auto* cl = new QVBoxLayout(chainPage);
    tekst = textLines(chainPage, "Wybierz kolejne punkty ciągu. \nPo wybraniu ostatniego naciśnij \nprzycisk Dalej >>>.");
    cl->addWidget(tekst);
    auto* group = new QGroupBox("Punkty docelowe", chainPage);
    // next() finds the group box by this object name in order to retitle it, so the two strings
    // must stay the same.
    group->setObjectName("grupa");
    auto* gl = new QHBoxLayout(group);
    for (int i = 0; i < 5; ++i) {
        n[i] = new QPushButton(group);
        n[i]->setObjectName(QString("n%1").arg(i + 1));
        gl->addWidget(n[i]);
        connect(n[i], &QPushButton::clicked, this, [this, i] { targetClicked(i); });
    }
    cl->addWidget(group);
    auto* ties = new QFormLayout;
    p1Label = new QLabel("Nawiązanie P1:", chainPage);
    k2Label = new QLabel("Nawiązanie K2:", chainPage);
    p1 = new QLabel(chainPage);
    k2 = new QLabel(chainPage);
    for (QLabel* l : {p1, k2}) {
        l->setFrameShape(QFrame::Box);
        l->setMinimumWidth(100);
    }
    ties->addRow(p1Label, p1);
    ties->addRow(k2Label, k2);
    cl->addLayout(ties);
    // The tie fields stay hidden while the chain is being picked; next() shows them when the chain
    // is closed.
    for (QLabel* l : {p1Label, k2Label, p1, k2}) l->setVisible(false);
    notebook->addWidget(chainPage);
    auto* endPage = new QWidget(notebook);
    auto* el = new QVBoxLayout(endPage);
    el->addWidget(new QLabel("Koniec", endPage));
    zapisz = new QPushButton("&Zapisz ciąg", endPage);
    el->addWidget(zapisz);
    notebook->addWidget(endPage);
    box->addWidget(notebook);

    ciag = new QListWidget(this);
    box->addWidget(ciag);
    auto* buttons = new QHBoxLayout;
    bb1 = new QPushButton("&Dalej   >>>", this);
    BitBtn2 = new QPushButton("&Zamknij", this);
    buttons->addWidget(bb1);
    buttons->addWidget(BitBtn2);
    box->addLayout(buttons);

    connect(cb, &QComboBox::currentIndexChanged, this, [this] { cbChange(); });
    connect(bb1, &QPushButton::clicked, this, [this] { next(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(zapisz, &QPushButton::clicked, this, [this] { save(); });
    bb1->setEnabled(!stations_.empty());
    if (!stations_.empty()) cb->setCurrentIndex(0);
    // The combo was filled before its signal was connected, and setting row 0 again emits nothing
    // if it is already current, so the target buttons are filled by this direct call.
    cbChange();
    notebook->setCurrentIndex(0);
}

// Makes the station with this number current and loads its targets. The first match wins if a
// number occurs twice; with no match it returns false and leaves the current station as it was.
bool Tszukajfrm::szukaj(const std::string& number) {
    for (std::size_t i = 0; i < stations_.size(); ++i) {
        if (stations_[i].Number != number) continue;
        cb->setCurrentIndex(static_cast<int>(i));
        // The combo emits no signal when the index does not change, so the buttons are refreshed
        // explicitly.
        cbChange();
        return true;
    }
    return false;
}

// Shows the current station's targets on the five buttons. With three targets, n[0] to n[2] get
// numbers and n[3] and n[4] become blank, which targetClicked ignores. Targets past the fifth have
// no button. Without a valid row all five are blank.
void Tszukajfrm::cbChange() {
    const int i = cb->currentIndex();
    const TachStation* s = i >= 0 && i < static_cast<int>(stations_.size()) ? &stations_[static_cast<std::size_t>(i)] : nullptr;
    for (int k = 0; k < 5; ++k) {
        const bool has = s && k < static_cast<int>(s->Targets.size());
        n[k]->setText(has ? QString::fromStdString(s->Targets[static_cast<std::size_t>(k)].Number) : QString());
    }
}

void Tszukajfrm::markTie(QLabel* label) {
    for (QLabel* l : {p1, k2}) l->setStyleSheet(l == label ? "border: 2px solid red;" : "");
}

void Tszukajfrm::targetClicked(int i) {
    // The number is copied out first because szukaj rewrites the button texts.
    const std::string number = n[i]->text().toStdString();
    if (number.empty() || notebook->currentIndex() != 1) return;
    switch (mode_) {
        case Mode::Chain:
            // A target joins the chain only if it is itself a station, because the walk has to
            // continue from its own targets. The size limit is tested first, so a full chain does
            // not move the current station either.
            if (chain_.size() < static_cast<std::size_t>(kMaxBuildStations) && szukaj(number)) {
                chain_.push_back(number);
                ciag->addItem(QString::fromStdString(number));
            }
            break;
        case Mode::P1:
            p1->setText(QString::fromStdString(number));
            // Picking P1 moves on by itself to K2, without the next button, and jumps to the last
            // station so that its targets are the ones offered.
            mode_ = Mode::K2;
            tekst->setText(QString::fromStdString("Wybierz punkt nawiązania dla drugiego punktu ciągu: " + chain_.back()));
            szukaj(chain_.back());
            markTie(k2);
            break;
        // The mode stays the same, so another click simply replaces the K2 choice.
        case Mode::K2: k2->setText(QString::fromStdString(number)); break;
        default: break;
    }
}

// Advances the wizard: First to Chain, Chain to P1, and K2 to Done. The step from P1 to K2 happens
// in targetClicked.
void Tszukajfrm::next() {
    switch (mode_) {
        case Mode::First: {
            const int i = cb->currentIndex();
            if (i < 0) return;
            // The starting station is stored before Chain mode begins, so chain_ is never empty
            // when front() and back() are used later.
            chain_.push_back(stations_[static_cast<std::size_t>(i)].Number);
            ciag->addItem(QString::fromStdString(chain_.back()));
            mode_ = Mode::Chain;
            notebook->setCurrentIndex(1);
            break;
        }
        case Mode::Chain:
            mode_ = Mode::P1;
            tekst->setText(QString::fromStdString("Wybierz punkt nawiązania dla pierwszego punktu ciągu: " + chain_.front()));
            szukaj(chain_.front());
            for (QLabel* l : {p1Label, k2Label, p1, k2}) l->setVisible(true);
            findChild<QGroupBox*>("grupa")->setTitle("Nawiązanie");
            markTie(p1);
            break;
        case Mode::P1:
        case Mode::K2:
            // In P1 mode the P1 field is still empty, so the button does nothing until both ties
            // have been picked.
            if (p1->text().isEmpty() || k2->text().isEmpty()) return;
            mode_ = Mode::Done;
            notebook->setCurrentIndex(2);
            bb1->setEnabled(false);
            break;
        case Mode::Done: break;
    }
}

// Builds the traverse from the chain and both ties and writes it to a file the user picks. The
// dialog stays open afterwards, whether or not the write succeeded.
void Tszukajfrm::save() {
    // The chain length is checked only here, not while picking: two stations are refused, three
    // are accepted. The tie points do not count.
    if (chain_.size() <= 2) {
        kavro::ui::showInformation("Ciąg musi mieć co najmniej trzy punkty.");
        return;
    }
    kavro::calc::FileDialogRequest req;
    req.save = true;
    req.caption = "Zapisz ciąg";
    req.folder = frame_.TaskFolder();
    req.filter = kPlgFilter;
    req.defaultExt = "plg";
    // If no file dialog is installed, this ends like a cancelled one, with no path and nothing
    // written.
    const auto path = kavro::calc::TaskFileDialog() ? kavro::calc::TaskFileDialog()(req) : std::nullopt;
    if (!path) return;
    const auto g = kavro::geometry::GeometryOptions::From(frame_.Env.Options);
    const TraverseData d = BuildChainTraverse(stations_, chain_, p1->text().toStdString(), k2->text().toStdString(), g,
                                              [this](const std::string& number, double& X, double& Y) {
                                                  PointRecord r;
                                                  r.number = number;
                                                  // Returning false tells the builder that the point
                                                  // was not found; X and Y are then left untouched.
                                                  if (!frame_.FetchPoint(r)) return false;
                                                  X = r.X;
                                                  Y = r.Y;
                                                  return true;
                                              });
    try {
        // The count passed is that of the chain stations alone, without P1 and K2.
        WriteChainTask(*path, d, static_cast<int>(chain_.size()), frame_.Env.Options.XYDecimals);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

Tpol_eks_frm::Tpol_eks_frm(const std::string& projectDir, QWidget* parent) : QDialog(parent), projectDir_(projectDir) {
    auto* box = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Ciągi poligonowe", this));
    SrcList = new QListWidget(this);
    // Only the source list sorts itself, so names moved back fall into alphabetical place. The
    // export list keeps the order in which names were added, and exportTasks passes them on in
    // that order.
    SrcList->setSortingEnabled(true);
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(SrcList);
    auto* middle = new QVBoxLayout;
    IncludeBtn = new QPushButton(">", this);
    IncAllBtn = new QPushButton(">>", this);
    ExcludeBtn = new QPushButton("<", this);
    ExAllBtn = new QPushButton("<<", this);
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) middle->addWidget(b);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Ciągi do eksportu", this));
    DstList = new QListWidget(this);
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    right->addWidget(DstList);
    lists->addLayout(left);
    lists->addLayout(middle);
    lists->addLayout(right);
    box->addLayout(lists);
    auto* form = new QFormLayout;
    dir = new QLineEdit(QString::fromStdString(projectDir_), this);
    form->addRow("Zapisz do katalogu:", dir);
    box->addLayout(form);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Anuluj", this);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    box->addLayout(buttons);

    setWindowTitle(dir->text());
    connect(dir, &QLineEdit::textChanged, this, [this](const QString& t) { setWindowTitle(t); });
    // The names come from the project directory; editing the target directory field later does not
    // reload them. A file matching several patterns is listed once, since QDir tests an entry
    // against the whole set.
    const QStringList tasks = QDir(QString::fromStdString(projectDir_)).entryList({"*.plg", "*.PLG", "*.Plg"}, QDir::Files);
    for (const QString& t : tasks) SrcList->addItem(t);
    connect(IncludeBtn, &QPushButton::clicked, this, [this] { move(SrcList, DstList, false); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { move(SrcList, DstList, true); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { move(DstList, SrcList, false); });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] { move(DstList, SrcList, true); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { exportTasks(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    setButtons();
}

// Moves the selected rows, or all of them, keeping their relative order. takeItem gives up
// ownership of an item and addItem hands it to the other list, so nothing is copied or deleted.
void Tpol_eks_frm::move(QListWidget* from, QListWidget* to, bool all) {
    if (all) {
        while (from->count() > 0) to->addItem(from->takeItem(0));
        to->setCurrentRow(0);
        setButtons();
        return;
    }
    int first = -1;
    std::vector<int> picked;
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected()) picked.push_back(i);
    if (!picked.empty()) first = picked.front();
    // Walking from the end keeps the indexes of those still to take.
    std::vector<QListWidgetItem*> taken;
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) taken.push_back(from->takeItem(*it));
    // The items were taken last to first, so a second reversal restores the order: rows 1 and 3
    // are taken as 3, 1 and added as 1, 3.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) to->addItem(*it);
    from->clearSelection();
    if (from->count() > 0) {
        // Selects the row that slid into the first gap, so repeated clicks walk down the list.
        // Taking row 4 of five leaves four rows, and min(4, 3) picks row 3. If nothing was
        // selected, row 0 becomes selected.
        const int at = first < 0 ? 0 : std::min(first, from->count() - 1);
        from->setCurrentRow(at);
        from->item(at)->setSelected(true);
        from->setFocus();
    }
    setButtons();
}

// The buttons depend on whether a list has rows, not on its selection, so this must run after
// every change to the lists.
void Tpol_eks_frm::setButtons() {
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

void Tpol_eks_frm::exportTasks() {
    std::vector<std::string> paths;
    // Sources are read from the project directory, while the directory field sets only the
    // destination.
    for (int i = 0; i < DstList->count(); ++i) paths.push_back(projectDir_ + "/" + DstList->item(i)->text().toStdString());
    try {
        WriteTraverseExport(dir->text().toStdString(), paths);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        // After a failure the dialog stays open with its lists intact, so the user can change the
        // directory and try again.
        return;
    }
    kavro::ui::showInformation("Eksport zakończony !");
    accept();
}
