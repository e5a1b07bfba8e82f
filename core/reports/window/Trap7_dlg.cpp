/*
 * Shows a project's filed reports in a grid with a preview editor, where the user can sort,
 * filter, mark, reorder, search, edit and delete them. Rows, marks, filters and sort order live in
 * browser_; the grid is a copy matched by row index, so a change there has to be followed by
 * refresh() or syncMarks(). The refreshing_ flag mutes the grid's handlers while code fills it.
 * Selecting a row loads its RTF into WPRichText1, which the search and the joined printout also
 * read from. Column widths and positions are kept in the registry between openings.
 */
#include "core/reports/window/Trap7_dlg.h"

#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/reports/journal.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "core/reports/window/editorformat.h"
#include "core/reports/window/rtfdocument.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "platform/registry/registry.h"
#include "settings/paths.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// With an empty tip the button's own text serves as the tooltip.
QToolButton* tool(QWidget* parent, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip.isEmpty() ? text : tip);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// The order of steps matters: the kept column layout is applied before sectionResized is
// connected, the grid is filled once all widgets exist, and the listener for newly filed reports
// is added last.
Trap7_dlg::Trap7_dlg(const std::string& projectDir, QWidget* parent) : QWidget(parent), projectDir_(projectDir) {
    setWindowTitle(QStringLiteral("Raporty"));
    browser_ = std::make_unique<ReportRegisterBrowser>(projectDir_);
    params_ = LoadReportParameters(projectDir_);
    // Errors of the journal import leave the journal for the next opening.
    try {
        ImportOldJournal(projectDir_, params_);
    } catch (const std::exception&) {
    }

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* panel1 = new QWidget(this);
    // eventFilter recognises the panel by this object name, so the two must change together.
    panel1->setObjectName("Panel1");
    auto* row = new QHBoxLayout(panel1);
    row->setContentsMargins(2, 2, 2, 2);
    RxSpeedButton2 = tool(panel1, QStringLiteral("Sortowanie"), {});
    RxSpeedButton3 = tool(panel1, QStringLiteral("Zaznaczanie"), {});
    RxSpeedButton4 = tool(panel1, QStringLiteral("Podgląd wydruku"), QStringLiteral("Podgląd wydruku zaznaczonych raportów"));
    RxSpeedButton5 = tool(panel1, QStringLiteral("Usuń"), QStringLiteral("Usuń raport"));
    RxSpeedButton6 = tool(panel1, QStringLiteral("Usuń zazn."), QStringLiteral("Usuń zaznaczone raporty"));
    RxSpeedButton7 = tool(panel1, QStringLiteral("Zamknij"), QStringLiteral("Zamknij okno raportów"));
    rx_save_zaz = tool(panel1, QStringLiteral("Zapamiętaj"), QStringLiteral("Zapamiętaj bieżące zaznaczenie"));
    rx_find2 = tool(panel1, QStringLiteral("Dalej"), QStringLiteral("Szukaj następny"));
    rx_find = tool(panel1, QStringLiteral("Szukaj"), QStringLiteral("Szukaj"));
    cb_zad = new QComboBox(panel1);
    cb_zad->setToolTip(QStringLiteral("Filtrowanie grupą zadań"));
    cb_tab = new QComboBox(panel1);
    cb_tab->setToolTip(QStringLiteral("Filtrowanie nazwą tabeli roboczej"));
    for (QWidget* w : std::initializer_list<QWidget*>{RxSpeedButton2, RxSpeedButton3, RxSpeedButton4, RxSpeedButton5,
                                                      RxSpeedButton6, RxSpeedButton7, rx_save_zaz, rx_find2, rx_find,
                                                      cb_zad, cb_tab})
        row->addWidget(w);
    row->addStretch(1);
    box->addWidget(panel1);
    panel1->installEventFilter(this);

    mnu_sort = new QMenu(this);
    const char* sorts[] = {"Nazwa raportu", "Data, godzina", "Tabela robocza", nullptr,
                           "Kolejność definiowana przez użytkownika"};
    // Tags count the named entries and skip the separator: the first three get 1 to 3 and the
    // user-defined order gets 4. sortClick passes the tag on to browser_ as the sort order.
    int tag = 1;
    for (const char* s : sorts) {
        if (!s) {
            mnu_sort->addSeparator();
            continue;
        }
        QAction* a = mnu_sort->addAction(QString::fromUtf8(s));
        a->setCheckable(true);
        a->setData(tag);
        a->setChecked(tag == ReportRegisterBrowser::UserOrder);
        connect(a, &QAction::triggered, this, [this, tag] { sortClick(tag); });
        ++tag;
    }
    RxSpeedButton2->setMenu(mnu_sort);
    RxSpeedButton2->setPopupMode(QToolButton::InstantPopup);
    mnu_zaz = new QMenu(this);
    // The marking entries change the marks in browser_ and then let syncMarks copy them to the
    // check boxes.
    connect(mnu_zaz->addAction(QStringLiteral("Zaznacz")), &QAction::triggered, this, [this] {
        browser_->SetMarked(CurrentId(), true);
        syncMarks();
    });
    connect(mnu_zaz->addAction(QStringLiteral("Odznacz")), &QAction::triggered, this, [this] {
        browser_->SetMarked(CurrentId(), false);
        syncMarks();
    });
    connect(mnu_zaz->addAction(QStringLiteral("Zaznacz wszystkie <szary +>")), &QAction::triggered, this, [this] {
        browser_->MarkAll(true);
        syncMarks();
    });
    connect(mnu_zaz->addAction(QStringLiteral("Odznacz wszystkie <szary ->")), &QAction::triggered, this, [this] {
        browser_->MarkAll(false);
        syncMarks();
    });
    connect(mnu_zaz->addAction(QStringLiteral("Zaznacz odwrotnie <szara *>")), &QAction::triggered, this, [this] {
        browser_->InvertMarks();
        syncMarks();
    });
    RxSpeedButton3->setMenu(mnu_zaz);
    RxSpeedButton3->setPopupMode(QToolButton::InstantPopup);

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* panel2 = new QWidget(split);
    auto* gridRow = new QHBoxLayout(panel2);
    gridRow->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new QTableWidget(0, 5, panel2);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Data"), QStringLiteral("Godz."),
                                        QStringLiteral("Tabela robocza"), QStringLiteral("Układ odwz.")});
    const int widths[] = {350, 70, 50, 150, 70};
    for (int i = 0; i < 5; ++i) DBGrid1->setColumnWidth(i, widths[i]);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    {
        // Without a complete stored layout kept is empty and the default widths stay.
        // positions[col] is the place of a column on screen: {1, 0, 2, 3, 4} shows the second
        // column first.
        const kavro::reports::GridColumns kept = kavro::reports::LoadGridColumns(kavro::reports::kBrowserGridKey, 5);
        for (std::size_t i = 0; i < kept.widths.size(); ++i) DBGrid1->setColumnWidth(int(i), kept.widths[i]);
        // Moving a section shifts the others: place them from the first position on.
        for (int place = 0; place < int(kept.positions.size()); ++place)
            for (int col = 0; col < int(kept.positions.size()); ++col)
                if (kept.positions[std::size_t(col)] == place)
                    DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(col), place);
    }
    // Records the columns the user has resized, which fitColumns then leaves alone. fitting_ keeps
    // the automatic widening from counting as the user's. As the connection is made after the
    // stored widths were applied, those do not count either.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (!fitting_ && column >= 0 && column < int(userSized_.size())) userSized_[std::size_t(column)] = true;
    });
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);
    gridRow->addWidget(DBGrid1, 1);
    auto* spinBox = new QVBoxLayout;
    spinUp = tool(panel2, QStringLiteral("▲"), QStringLiteral("Przesuń zadanie"));
    spinDown = tool(panel2, QStringLiteral("▼"), QStringLiteral("Przesuń zadanie"));
    spinBox->addWidget(spinUp);
    spinBox->addWidget(spinDown);
    spinBox->addStretch(1);
    gridRow->addLayout(spinBox);
    auto* panel3 = new QWidget(split);
    auto* prevBox = new QVBoxLayout(panel3);
    prevBox->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = tool(panel3, QStringLiteral("Zapisz zmiany"), {});
    prevBox->addWidget(SpeedButton1, 0, Qt::AlignLeft);
    WPRichText1 = new QTextEdit(panel3);
    prevBox->addWidget(WPRichText1, 1);
    pb1 = new QProgressBar(panel3);
    pb1->setRange(0, 100);
    pb1->hide();
    prevBox->addWidget(pb1);
    box->addWidget(split, 1);

    connect(RxSpeedButton4, &QToolButton::clicked, this, &Trap7_dlg::RxSpeedButton4Click);
    connect(RxSpeedButton5, &QToolButton::clicked, this, &Trap7_dlg::RxSpeedButton5Click);
    connect(RxSpeedButton6, &QToolButton::clicked, this, &Trap7_dlg::RxSpeedButton6Click);
    connect(RxSpeedButton7, &QToolButton::clicked, this, [this] {
        if (OnCloseRequest) OnCloseRequest();
    });
    connect(rx_save_zaz, &QToolButton::clicked, this, &Trap7_dlg::rx_save_zazClick);
    connect(rx_find, &QToolButton::clicked, this, &Trap7_dlg::rx_findClick);
    connect(rx_find2, &QToolButton::clicked, this, &Trap7_dlg::rx_find2Click);
    connect(spinUp, &QToolButton::clicked, this, &Trap7_dlg::spinUpClick);
    connect(spinDown, &QToolButton::clicked, this, &Trap7_dlg::spinDownClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &Trap7_dlg::SpeedButton1Click);
    // activated fires on a choice by the user and not when code changes the combo, so fillCombos
    // can refill both lists without setting off a filter.
    connect(cb_zad, &QComboBox::activated, this, [this] { cb_zadChange(); });
    connect(cb_tab, &QComboBox::activated, this, [this] { cb_tabChange(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        // While refresh() rebuilds the grid, the row numbers may not match browser_ yet; it loads
        // the preview itself at the end.
        if (refreshing_) return;
        loadPreview();
        updateCaption();
    });
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Column 0 holds the check box. Without the refreshing_ test, filling the grid would write
        // each box back as a mark.
        if (refreshing_ || item->column() != 0) return;
        const std::size_t r = static_cast<std::size_t>(item->row());
        if (r < browser_->Rows().size())
            browser_->SetMarked(browser_->Rows()[r].id, item->checkState() == Qt::Checked);
    });
    resize(760, 560);
    refresh();
    // A report filed by another window shows at once, once the filing is done.
    filedListener_ = AddReportFiledListener([this](const std::string& dir, std::int32_t) {
        // equivalent() also matches the same directory spelled differently; with an error code it
        // returns false instead of throwing. The timer postpones the refresh to the next turn of
        // the event loop and drops it if the window is gone by then.
        std::error_code ec;
        if (dir == projectDir_ || std::filesystem::equivalent(dir, projectDir_, ec))
            QTimer::singleShot(0, this, [this] { refresh(); });
    });
}

// The listener captures this, so it has to be removed before the window goes. The grid is a child
// widget and still exists here, as QWidget's destructor deletes it later.
Trap7_dlg::~Trap7_dlg() {
    RemoveReportFiledListener(filedListener_);
    kavro::reports::GridColumns g;
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        g.widths.push_back(DBGrid1->columnWidth(i));
        g.positions.push_back(DBGrid1->horizontalHeader()->visualIndex(i));
    }
    kavro::reports::SaveGridColumns(kavro::reports::kBrowserGridKey, g);
}

namespace kavro::reports {

// Reads the widths and positions of the given number of columns. The result is empty when a width
// is missing, and has widths without positions when the positions are unusable.
GridColumns LoadGridColumns(const std::string& key, int columns) {
    const kavro::registry::Registry reg;
    using kavro::registry::Hive;
    GridColumns g;
    for (int i = 0; i < columns; ++i) {
        const std::string n = std::to_string(i);
        // One missing width discards the whole layout, for example when the grid has gained a
        // column since it was stored.
        if (!reg.valueExists(Hive::CurrentUser, key, "Width" + n)) return {};
        // Bounds the width, so a stored 0 comes back as 10 and the column can still be seen and
        // grabbed.
        g.widths.push_back(int(std::clamp<std::int64_t>(reg.readInteger(Hive::CurrentUser, key, "Width" + n), 10, 2000)));
        // A missing position reads as -1, which makes the check below fail.
        g.positions.push_back(int(reg.readInteger(Hive::CurrentUser, key, "Position" + n, -1)));
    }
    // Positions are usable when they are a permutation of 0 to columns - 1. {0, 2, 2, 3, 4} sorts
    // to a list without 1, so the positions are dropped and the widths kept.
    std::vector<int> sorted = g.positions;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < columns; ++i)
        if (sorted[std::size_t(i)] != i) {
            g.positions.clear();
            break;
        }
    return g;
}

// positions may be shorter than widths, or empty as LoadGridColumns can return it; the missing
// ones are not written.
void SaveGridColumns(const std::string& key, const GridColumns& g) {
    kavro::registry::Registry reg;
    using kavro::registry::Hive;
    for (std::size_t i = 0; i < g.widths.size(); ++i) {
        reg.writeInteger(Hive::CurrentUser, key, "Width" + std::to_string(i), g.widths[i]);
        if (i < g.positions.size()) reg.writeInteger(Hive::CurrentUser, key, "Position" + std::to_string(i), g.positions[i]);
    }
}

}  // namespace kavro::reports

// Gives 0 when no row is current or the row lies outside the browser's rows; the callers take 0 as
// "no report".
std::int64_t Trap7_dlg::CurrentId() const {
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < static_cast<int>(browser_->Rows().size()) ? browser_->Rows()[r].id : 0;
}

// A change of row fires currentCellChanged, which loads the preview and updates the caption.
// Setting the row that is already current fires nothing, so callers that need a fresh preview call
// loadPreview themselves.
void Trap7_dlg::SetCurrentRow(int row) { DBGrid1->setCurrentCell(row, 0); }

// Refreshes at each activation; the first one also goes to the last row and sets both filter lists
// to their first entry.
void Trap7_dlg::FormActivate() {
    refresh();
    if (!firstActivation_) return;
    firstActivation_ = false;
    if (!browser_->Rows().empty()) SetCurrentRow(static_cast<int>(browser_->Rows().size()) - 1);
    cb_zad->setCurrentIndex(0);
    cb_tab->setCurrentIndex(0);
}

void Trap7_dlg::fillCombos() {
    const std::vector<std::string> groups = browser_->GroupItems();
    // The group list is rebuilt when there are more groups than it shows; otherwise it stays
    // untouched.
    if (cb_zad->count() < static_cast<int>(groups.size())) {
        const QString current = cb_zad->currentText();
        cb_zad->clear();
        for (const std::string& g : groups) cb_zad->addItem(qs(g));
        cb_zad->setCurrentIndex(std::max(0, cb_zad->findText(current)));
    }
    // clear() loses the selection, so it is found again by its text. findText gives -1 for a text
    // no longer listed, which max turns into the first entry.
    const QString table = cb_tab->currentText();
    cb_tab->clear();
    for (const std::string& t : browser_->TableItems()) cb_tab->addItem(qs(t));
    cb_tab->setCurrentIndex(std::max(0, cb_tab->findText(table)));
}

// Copies the browser's rows into the grid, row i from Rows()[i]. refresh() calls it with
// refreshing_ set, since setting the items fires signals.
void Trap7_dlg::fillGrid() {
    const auto& rows = browser_->Rows();
    DBGrid1->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ReportRow& r = rows[i];
        const QString cells[] = {qs(r.nazwa), qs(ReportRowDate(r)), qs(r.czas), qs(r.tabela), qs(r.uklad)};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The check box that shows the mark exists in the name column alone.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | (c == 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
            if (c == 0) item->setCheckState(browser_->Marked(r.id) ? Qt::Checked : Qt::Unchecked);
            // The table takes ownership of the item and deletes the one it replaces.
            DBGrid1->setItem(static_cast<int>(i), c, item);
        }
    }
    fitColumns();
}

// Widens the date, time and projection columns to fit their content and header. Columns are not
// narrowed, and those the user has resized are skipped.
void Trap7_dlg::fitColumns() {
    fitting_ = true;
    // QTableView makes sizeHintForColumn protected, while the base class has it public, hence the
    // call through the base pointer.
    const QAbstractItemView* view = DBGrid1;
    for (int c : {1, 2, 4}) {
        if (userSized_[std::size_t(c)]) continue;
        const int need = std::max(view->sizeHintForColumn(c), DBGrid1->horizontalHeader()->sectionSizeHint(c));
        if (DBGrid1->columnWidth(c) < need) DBGrid1->setColumnWidth(c, need);
    }
    fitting_ = false;
}

// Brings the check boxes in line with the marks in browser_ without rebuilding the grid, so the
// current row and the preview stay as they are.
void Trap7_dlg::syncMarks() {
    refreshing_ = true;
    const auto& rows = browser_->Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (QTableWidgetItem* item = DBGrid1->item(static_cast<int>(i), 0))
            item->setCheckState(browser_->Marked(rows[i].id) ? Qt::Checked : Qt::Unchecked);
    refreshing_ = false;
}

// Reloads the rows and rebuilds the lists, grid, preview and caption. The preview is loaded again
// from the register, so edits in it that were not stored are gone afterwards.
void Trap7_dlg::refresh() {
    refreshing_ = true;
    // Taken before the reload, because CurrentId looks the row up in the browser's rows, which are
    // about to change.
    const std::int64_t id = CurrentId();
    try {
        browser_->Refresh();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    fillCombos();
    fillGrid();
    refreshing_ = false;
    // Follows the report to its new row after sorting or filtering. If it is no longer listed, the
    // grid keeps its current row, or takes row 0 when it has none.
    const int at = id ? browser_->IndexOf(id) : -1;
    if (at >= 0) SetCurrentRow(at);
    else if (!browser_->Rows().empty() && DBGrid1->currentRow() < 0) SetCurrentRow(0);
    // Called directly because the current row may have kept its number while now holding another
    // report.
    loadPreview();
    updateCaption();
}

void Trap7_dlg::updateCaption() {
    const int r = DBGrid1->currentRow();
    if (r < 0 || browser_->Rows().empty()) {
        setWindowTitle(QStringLiteral("Raporty"));
        return;
    }
    // The row is shown counting from 1: row 2 of 7 reports gives "Raporty - 3/7".
    setWindowTitle(QStringLiteral("Raporty - %1/%2").arg(r + 1).arg(browser_->Rows().size()));
}

// Empties the editor first, so without a current report, or with an empty one, the preview is
// blank.
void Trap7_dlg::loadPreview() {
    WPRichText1->clear();
    const std::int64_t id = CurrentId();
    if (!id) return;
    try {
        const std::string rtf = browser_->ReportRtf(id);
        if (!rtf.empty()) kavro::reports::LoadRtfDocument(rtf, WPRichText1->document());
    } catch (const std::exception&) {
        // A damaged record leaves the preview empty.
    }
    // The cursor at the start makes "Dalej" search a newly loaded report from its beginning.
    WPRichText1->moveCursor(QTextCursor::Start);
    // Loading counts as a change to the document; the flag is reset so that it reflects the user's
    // edits.
    WPRichText1->document()->setModified(false);
}

void Trap7_dlg::SpeedButton1Click() {
    const std::int64_t id = CurrentId();
    if (!id) return;
    try {
        // Stores the editor's content under the id of the current row, so preview and row must
        // belong together; the row change handler and refresh() see to that.
        browser_->StoreReportRtf(id, kavro::reports::DocumentToRtf(*WPRichText1->document()));
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    refresh();
}

void Trap7_dlg::sortClick(int tag) {
    browser_->SetSort(tag);
    // The actions are checkable without an action group, so the other check marks have to be
    // cleared by hand.
    for (QAction* a : mnu_sort->actions())
        if (!a->isSeparator()) a->setChecked(a->data().toInt() == tag);
    refresh();
}

void Trap7_dlg::rx_save_zazClick() {
    // The id is kept across StoreMarks so that the same report can be made current again by its
    // new index.
    const std::int64_t id = CurrentId();
    int n = 0;
    try {
        n = browser_->StoreMarks();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    if (const int at = browser_->IndexOf(id); at >= 0) SetCurrentRow(at);
    // Set after the row, because a row change rewrites the caption. The text stays until the next
    // updateCaption.
    setWindowTitle(QStringLiteral("Zaznaczenie zapisane (zaznaczono raportów: %1 szt.)").arg(n));
}

void Trap7_dlg::RxSpeedButton5Click() {
    const int r = DBGrid1->currentRow();
    const std::int64_t id = CurrentId();
    if (!id) return;
    // A reference into the browser's rows, good for the question below; it must not be used after
    // Delete.
    const ReportRow& row = browser_->Rows()[r];
    if (!kavro::ui::askYesNo("Czy na pewno usunąć raport \"" + row.nazwa + "\" z dnia " + ReportRowDate(row) + "?"))
        return;
    try {
        browser_->Delete(id);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    refresh();
    // Goes to the row above the deleted one: deleting row 4 selects row 3, deleting row 0 stays at
    // 0.
    if (!browser_->Rows().empty()) SetCurrentRow(std::max(0, r - 1));
    loadPreview();
}

void Trap7_dlg::RxSpeedButton6Click() {
    // The count of marked reports goes into the question, and with none marked nothing is asked.
    const int n = static_cast<int>(browser_->MarkedIds().size());
    if (n == 0) return;
    kavro::ui::Message m;
    m.caption = "Pytanie";
    m.text = "Czy na pewno usunąć wszystkie zaznaczone raporty (" + std::to_string(n) + " szt.)?";
    m.icon = kavro::ui::Icon::Question;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
    // Escape answers No, so closing the question that way deletes nothing.
    m.escapeAnswer = kavro::ui::Button::No;
    if (kavro::ui::current().message(m) == kavro::ui::Button::No) return;
    try {
        browser_->DeleteMarked();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    refresh();
}

// Joins the marked reports into one document, writes it as the report file and opens the editor on
// success. Each report passes through WPRichText1, so the preview serves as the RTF reader and
// changes row by row while this runs.
void Trap7_dlg::RxSpeedButton4Click() {
    const std::vector<std::int64_t> marked = browser_->MarkedIds();
    if (marked.empty()) return;
    const std::int64_t current = CurrentId();
    // Defaults that hold when the project's ini file is missing: no heading lines, and size 10 for
    // their text. A failed read keeps what was read up to then.
    bool drUk = false, tabRob = false;
    int fontH = 10;
    try {
        const std::string ini = ProjectReportIni(projectDir_);
        if (kavro::fs::exists(ini)) {
            TIniFile f(ini);
            drUk = f.ReadBool("WP", "dr_uk", false);
            tabRob = f.ReadBool("WP", "tab_rob", false);
            fontH = f.ReadInteger("WP", "font_rap_h", 10);
        }
    } catch (const std::exception&) {
    }
    // Loaded again so that margins changed since the window opened take effect.
    params_ = LoadReportParameters(projectDir_);
    WPRichText1->hide();
    pb1->setRange(0, static_cast<int>(marked.size()));
    pb1->setValue(0);
    pb1->show();
    QTextDocument wp2;
    QTextCursor at(&wp2);
    QTextCharFormat info;
    // setFontPointSize needs a positive size, so 0 or less falls back to 10.
    info.setFontPointSize(fontH > 0 ? fontH : 10);
    for (std::int64_t id : marked) {
        pb1->setValue(pb1->value() + 1);
        const int r = browser_->IndexOf(id);
        SetCurrentRow(r);
        loadPreview();
        const ReportRow& row = browser_->Rows()[r];
        // With both options on, the line reads "Układ odwzorowawczy: X; Tabela robocza: Y"; the
        // separator is left out when the table name does not follow.
        if (drUk) at.insertText(QStringLiteral("Układ odwzorowawczy: ") + qs(row.uklad) + (tabRob ? "; " : ""), info);
        if (tabRob) at.insertText(QStringLiteral("Tabela robocza: ") + qs(row.tabela), info);
        // Ends the heading line, so the report begins in a paragraph of its own.
        if (drUk || tabRob) at.insertBlock();
        at.movePosition(QTextCursor::End);
        // The fragment is a copy, so the next loadPreview can clear the editor without touching
        // the joined text.
        at.insertFragment(QTextDocumentFragment(WPRichText1->document()));
        at.movePosition(QTextCursor::End);
        at.insertBlock();
    }
    bool written = true;
    try {
        // The joined document on A4 with the parameters' margins.
        kavro::reports::PageSettings page;
        page.leftCm = params_.lewy;
        page.rightCm = params_.prawy;
        page.topCm = params_.gorny;
        page.bottomCm = params_.dolny;
        kavro::fs::writeFileAtomic(ReportRtfFile(), kavro::reports::DocumentToRtf(wp2, &page));
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        written = false;
    }
    // The loop has moved the current row from report to report; this returns to the one the user
    // had.
    if (const int r = browser_->IndexOf(current); r >= 0) SetCurrentRow(r);
    WPRichText1->show();
    pb1->hide();
    // The editor opens after a successful write; otherwise it would show the previous content of
    // the file.
    if (written && OnOpenEditor) OnOpenEditor();
}

void Trap7_dlg::spinUpClick() { moveCurrent(true); }

// Moves the current report one place up or down in the user's own order.
void Trap7_dlg::moveCurrent(bool up) {
    const std::int64_t id = CurrentId();
    if (!id) return;
    try {
        // false means the browser did not move the report because another sort order is active,
        // which the message explains.
        if (!(up ? browser_->MoveUp(id) : browser_->MoveDown(id))) {
            kavro::ui::showInformation(
                "Zmiana kolejności raportów jest możliwa tylko po włączeniu sortowania wg kolejności definiowanej przez "
                "użytkownika.");
            return;
        }
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    refresh();
    if (const int r = browser_->IndexOf(id); r >= 0) SetCurrentRow(r);
}

void Trap7_dlg::spinDownClick() { moveCurrent(false); }

void Trap7_dlg::cb_zadChange() {
    // The first entry stands for no group filter and gives 0. For the others ReportGroupOfTitle
    // has to return text that begins with a number, as std::stoi throws otherwise.
    const int group =
        cb_zad->currentIndex() <= 0 ? 0 : std::stoi(ReportGroupOfTitle(0, cb_zad->currentText().toStdString(), true));
    // activated also fires when the same entry is picked again; the reload is then spared.
    if (group == browser_->GroupFilter()) return;
    browser_->SetGroupFilter(group);
    refresh();
}

void Trap7_dlg::cb_tabChange() {
    // The first entry stands for all tables and is passed as an empty filter.
    browser_->SetTableFilter(cb_tab->currentIndex() <= 0 ? std::string() : cb_tab->currentText().toStdString());
    refresh();
}

// Searches the reports from the given row to the last, without wrapping round, and stops at the
// first hit with its row current and the text selected. With fromCursor the search in the current
// report begins at the text cursor; the following reports are searched from their start.
bool Trap7_dlg::findFrom(int row, bool fromCursor) {
    const QString what = qs(lastSearch_);
    for (int r = row; r < static_cast<int>(browser_->Rows().size()); ++r) {
        // The current report is left loaded when continuing from the cursor, since loading it
        // again would reset the cursor and find the same hit again.
        if (r != DBGrid1->currentRow() || !fromCursor) {
            SetCurrentRow(r);
            loadPreview();
            fromCursor = false;
        }
        const QTextCursor start = fromCursor ? WPRichText1->textCursor() : QTextCursor(WPRichText1->document());
        // Ignores case by default. When the cursor still has the last hit selected, the search
        // starts behind that selection.
        const QTextCursor hit = WPRichText1->document()->find(what, start);
        if (!hit.isNull()) {
            WPRichText1->setTextCursor(hit);
            return true;
        }
        fromCursor = false;
    }
    kavro::ui::showInformation("Nie znaleziono");
    return false;
}

void Trap7_dlg::rx_findClick() {
    const auto text = kavro::ui::current().inputText("Szukaj: ", "Podaj ciąg znaków", lastSearch_);
    // Cancelling or an empty entry keeps the previous search text for "Dalej".
    if (!text || text->empty()) return;
    lastSearch_ = *text;
    findFrom(0, false);
}

void Trap7_dlg::rx_find2Click() {
    if (lastSearch_.empty()) return;
    // With no current row the search starts at row 0.
    findFrom(std::max(0, DBGrid1->currentRow()), true);
}

// Writes the current report's stored RTF to wynik.rtf; edits in the preview that were not stored
// are not in it.
void Trap7_dlg::Panel1DblClick() {
    const std::int64_t id = CurrentId();
    if (!id) return;
    try {
        kavro::fs::writeFileAtomic(ProgramBinFile("wynik.rtf"), browser_->ReportRtf(id));
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

// Handles the double click on the tool panel and the marking keys of the grid; returning true
// keeps an event from the widget itself.
bool Trap7_dlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("Panel1")) {
        Panel1DblClick();
        return true;
    }
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Plus, minus and asterisk act on the numeric keypad alone; on the main keys they go on to
        // the grid.
        const bool keypad = k->modifiers() & Qt::KeypadModifier;
        if (k->key() == Qt::Key_F5 || k->key() == Qt::Key_Space) {
            // The grid would toggle a focused check box on Space by itself, so the key has to be
            // consumed below or the mark would flip twice.
            browser_->Toggle(CurrentId());
        } else if (keypad && k->key() == Qt::Key_Plus) {
            browser_->MarkAll(true);
        } else if (keypad && k->key() == Qt::Key_Minus) {
            browser_->MarkAll(false);
        } else if (keypad && k->key() == Qt::Key_Asterisk) {
            browser_->InvertMarks();
        } else {
            // Other keys, such as the arrows, keep their usual effect and skip syncMarks.
            return QWidget::eventFilter(watched, event);
        }
        syncMarks();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
