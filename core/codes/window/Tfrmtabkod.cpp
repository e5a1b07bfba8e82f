#include "core/codes/window/Tfrmtabkod.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

#include "core/codes/tkodk.h"
#include "core/codes/window/Tw_kodu.h"
#include "map/graphics/graphics.h"
#include "map/render/trysuj.h"
#include "map/render/trysujoptions.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/gdi/canvas.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::codes {

namespace {

constexpr const char* kIniSection = "Okno kodow";

std::string initIni() { return ProgramBinFile("init.INI"); }

}  // namespace

// ------------------------------------------------------------------ new code

Tfrmnkod::Tfrmnkod(QWidget* parent) : QDialog(parent) {
    setObjectName("frmnkod");
    setWindowTitle(QString::fromUtf8("Dodanie nowego kodu"));
    auto* form = new QFormLayout;
    charCode_ = new QLineEdit(this);
    charCode_->setObjectName("Edit1");
    numericCode_ = new QLineEdit(this);
    numericCode_->setObjectName("edit2");
    numericCode_->setMaxLength(8);
    numericCode_->setValidator(new QIntValidator(numericCode_));
    description_ = new QLineEdit(this);
    description_->setObjectName("Edit4");
    group_ = new QComboBox(this);
    group_->setObjectName("egrupa");
    for (const std::string& name : GroupListNames()) group_->addItem(QString::fromStdString(name));
    group_->setCurrentIndex(group_->count() > 0 ? 0 : -1);
    try {
        const TIniFile ini(initIni());
        const int stored = ini.ReadInteger(kIniSection, "grupa", 0);
        if (stored >= 0 && stored < group_->count()) group_->setCurrentIndex(stored);
    } catch (const std::exception&) {
    }
    form->addRow(QString::fromUtf8("Kod znakowy"), charCode_);
    form->addRow(QString::fromUtf8("Kod liczbowy"), numericCode_);
    form->addRow(QString::fromUtf8("Opis obiektu"), description_);
    form->addRow(QString::fromUtf8("Grupa"), group_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton(QString::fromUtf8("Anuluj"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The numeric field takes whole numbers only; until it holds one OK waits.
        bool integer = false;
        numericCode_->text().toInt(&integer);
        if (!integer) {
            numericCode_->setFocus();
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this](int) {
        try {
            TIniFile ini(initIni());
            ini.WriteInteger(kIniSection, "grupa", group_->currentIndex());
        } catch (const std::exception&) {
        }
    });
}

Tfrmnkod::~Tfrmnkod() = default;

NewCode Tfrmnkod::Values() const {
    return {charCode_->text().toStdString(), numericCode_->text().toStdString(), description_->text().toStdString(),
            group_->currentIndex()};
}

// ------------------------------------------------------------------ the window

Tfrmtabkod::Tfrmtabkod(tkodk& dictionary, const std::string& linkedTable, CodeTableHooks hooks, QWidget* parent)
    : QWidget(parent), dictionary_(dictionary), hooks_(std::move(hooks)) {
    setObjectName("frmtabkod");
    LoadDrawingLibraries();
    bitmap_ = kavro::gdi::Canvas::bitmap(50, 30, kavro::gdi::kWhite, ScreenPixelsPerInch);
    TrysujOptions preview;
    preview.Codes = &dictionary_;
    renderer_ = std::make_unique<Trysuj>(bitmap_.get(), nullptr, ScreenPixelsPerInch, ScreenPixelsPerInch, 0, preview);
    renderer_->NominalScale = 500;
    renderer_->DotForMissingSymbol = false;
    renderer_->SetScale(500);
    // The map point (0, 0) at the bitmap's centre.
    renderer_->OriginX = renderer_->OriginY = 0;
    const double ax = renderer_->ScreenXF(1, 0), ay = renderer_->ScreenYF(1, 0);
    const double bx = renderer_->ScreenXF(0, 1), by = renderer_->ScreenYF(0, 1);
    const double det = ax * by - bx * ay;
    if (det != 0) {
        renderer_->OriginX = -(25 * by - bx * 15) / det;
        renderer_->OriginY = -(ax * 15 - 25 * ay) / det;
    }

    model_ = std::make_unique<CodeTable>(dictionary_, linkedTable, hooks_.CodeSet ? hooks_.CodeSet() : 0);
    toolbar_ = new QToolBar(this);
    popup_ = new QMenu(this);
    const auto action = [this](const char* name, const char* caption, const char* key, auto&& run) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(name);
        if (key) a->setShortcut(QKeySequence(QString::fromUtf8(key)));
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    QAction* find = action("Odszukaj_kod", "Odszukaj kod", nullptr, [this] { FindCode(); });
    QAction* sort = action("Sortuj_po_aktywnej_kolumnie", "Sortuj po aktywnej kolumnie", nullptr, [this] { SortByColumn(); });
    QAction* print = action("Drukuj", "Drukuj", nullptr, [this] { Print(); });
    QAction* add = action("dod_kod", "Dodanie nowego kodu", nullptr, [this] { AddCode(); });
    QAction* del = action("us_kod", "Usunięcie kodu", "Ctrl+K", [this] { DeleteCode(); });
    QAction* move = action("Przenies_kod_do_tabeli", "Przenieś kod do tabeli", nullptr, [this] { MoveCode(false); });
    QAction* close = action("Zamknij", "Zamknij", nullptr, [this] { emit closeRequested(); });
    toolbar_->addAction(find);
    toolbar_->addAction(sort);
    toolbar_->addAction(print);
    toolbar_->addSeparator();
    toolbar_->addAction(add);
    toolbar_->addAction(del);
    toolbar_->addAction(move);
    toolbar_->addSeparator();
    toolbar_->addAction(close);
    QAction* findPopup = popup_->addAction(QString::fromUtf8("Znajdz"), this, [this] { FindCode(); });
    findPopup->setObjectName("Znajdz1");
    findPopup->setShortcut(QKeySequence("Ctrl+S"));
    popup_->addAction(move);
    QAction* toMarked = popup_->addAction(QString::fromUtf8("Przenieś do zaznaczonych"), this, [this] { MoveCode(true); });
    toMarked->setObjectName("Przeniedozaznaczonych1");
    toMarked->setShortcut(QKeySequence("Ctrl+Z"));
    addAction(findPopup);
    addAction(toMarked);

    grid_ = new QTableWidget(this);
    grid_->setObjectName("grid");
    grid_->setColumnCount(CodeTable::kColumns);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(30);
    grid_->setColumnWidth(5, 50);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->exec(grid_->viewport()->mapToGlobal(p)); });
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_) return;
        model_->EditCell(item->row(), item->column(), item->text().toStdString());
        fill();
    });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (filling_) return;
        if (row >= 1) model_->ActiveRow = row;
        if (column >= 0) model_->ActiveColumn = column;
        enableCommands();
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column != 5 || row < 1) return;
        model_->ActiveRow = row;
        ChooseSymbolOfActiveRow();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar_);
    layout->addWidget(grid_);
    setWindowTitle(QString::fromStdString(model_->Caption()));
    fill();
}

Tfrmtabkod::~Tfrmtabkod() {
    renderer_.reset();
    bitmap_.reset();
    FreeDrawingLibraries();
}

QAction* Tfrmtabkod::Action(const char* name) const { return findChild<QAction*>(name); }

QImage Tfrmtabkod::symbolPicture(std::int32_t code) {
    const kavro::gdi::Rect all{0, 0, 50, 30};
    renderer_->DrawBackground(all);
    renderer_->DrawSymbol(0, code, 0, 0, 0, all, true);
    return bitmap_->image()->copy();
}

void Tfrmtabkod::fill() {
    filling_ = true;
    CodeTable& m = *model_;
    grid_->setRowCount(m.RowCount());
    for (int r = 0; r < m.RowCount(); ++r) {
        for (int c = 0; c < CodeTable::kColumns; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(m.CellText(r, c)));
            const bool editable = r >= 1 && (c == 1 || c == 2 || c == 4);
            if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (r >= 1 && c == 5)
                if (const CodeRecord* code = m.CodeOfRow(r))
                    item->setData(Qt::DecorationRole, QPixmap::fromImage(symbolPicture(code->id_k)));
            grid_->setItem(r, c, item);
        }
    }
    grid_->setCurrentCell(m.ActiveRow, m.ActiveColumn);
    filling_ = false;
    enableCommands();
}

void Tfrmtabkod::enableCommands() {
    if (QAction* a = Action("Odszukaj_kod")) a->setEnabled(model_->FindEnabled());
    if (QAction* a = Action("Przenies_kod_do_tabeli")) a->setEnabled(model_->MoveEnabled());
}

void Tfrmtabkod::SetLinkedTable(const std::string& table) {
    model_->SetLinkedTable(table);
    setWindowTitle(QString::fromStdString(model_->Caption()));
    enableCommands();
    if (!table.empty()) raise();
}

void Tfrmtabkod::LoadCodes() {
    model_->LoadCodes(hooks_.CodeSet ? hooks_.CodeSet() : -1);
    setWindowTitle(QString::fromStdString(model_->Caption()));
    fill();
}

void Tfrmtabkod::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) LoadCodes();
    QWidget::changeEvent(e);
}

void Tfrmtabkod::FindCode() {
    if (model_->ActiveColumn == 3) return;
    const std::optional<std::string> text =
        kavro::ui::current().inputText(model_->FindTitle(), "Podaj ciąg znaków", CodeTable::LastSearch);
    if (!text || text->empty()) return;
    CodeTable::LastSearch = *text;
    if (model_->Find(*text)) grid_->setCurrentCell(model_->ActiveRow, model_->ActiveColumn);
}

void Tfrmtabkod::SortByColumn() {
    model_->SortByActiveColumn();
    fill();
}

void Tfrmtabkod::Print() {
    if (!model_->Print(ProgramBinFile("wyniki.tmp"))) {
        kavro::ui::showError("Blad pliku");
        return;
    }
    if (hooks_.ShowResults) hooks_.ShowResults();
}

void Tfrmtabkod::AddCode() {
    Tfrmnkod dialog(this);
    const bool ok = hooks_.RunNewCode ? hooks_.RunNewCode(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok) return;
    try {
        model_->AddCode(dialog.Values());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    fill();
}

void Tfrmtabkod::DeleteCode() {
    model_->DeleteActive();
    fill();
}

void Tfrmtabkod::MoveCode(bool marked) {
    model_->MoveCode(marked, hooks_.ApplyCode);
    enableCommands();
    emit closeRequested();
}

void Tfrmtabkod::ChooseSymbolOfActiveRow() {
    const CodeRecord* code = model_->CodeOfRow(model_->ActiveRow);
    if (!code) return;
    std::int32_t symbol = code->symbol;
    const bool ok = hooks_.ChooseSymbol ? hooks_.ChooseSymbol(symbol, this) : ChooseSymbol(symbol, this);
    if (!ok) return;
    model_->SetSymbol(model_->ActiveRow, symbol);
    fill();
}

}  // namespace kavro::codes
