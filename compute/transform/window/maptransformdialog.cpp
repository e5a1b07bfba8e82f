/*
 * Runs a modal dialog in which a map is transformed either by a fit to pairs of points typed into
 * a grid, or by conversion between two named coordinate systems. The constructor builds both
 * pages, connects the signals, then clears the rows, paints the grid and preselects the primary
 * system from the map's extent. The controller's Rows hold the data and the grid is a painted
 * copy: an edited cell is parsed into its row and the row is painted back. The painting_ flag
 * keeps these two directions apart. Button ids on the conversion page are indexes that go
 * unchanged into the controller's choices.
 */
#include "compute/transform/window/maptransformdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "compute/basic/calcframe.h"
#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/coords/Ttransf_uklad_l.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "platform/ini/bigini.h"

using kavro::transform::MapAdjustmentRow;
using kavro::transform::MapAdjustmentRows;
using kavro::transform::MapFitKind;
using kavro::transform::NoValue;

namespace {

// An absent value gives empty text, which coordinateOf reads back as NoValue, so a blank cell
// stays blank through painting and editing.
QString coordinateText(double v, int decimals) {
    return kavro::transform::present(v) ? QString::fromStdString(FloatToText(decimals, v)) : QString();
}

// A typed coordinate: a decimal point or comma; empty or unreadable is absent.
double coordinateOf(const QString& text) {
    QString t = text.trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && kavro::transform::present(v) ? v : NoValue;
}

}  // namespace

Tfrmtransf::Tfrmtransf(QWidget* owner, Ttabele& table, bool rotateTexts)
    : QDialog(owner), controller_(std::make_unique<kavro::transform::MapTransformController>(table, rotateTexts)) {
    setObjectName("Tfrmtransf");
    setWindowTitle("Transformacja mapy");
    // Read before the first Repaint, which formats with it; later changes of the option do not
    // reach an open dialog.
    decimals_ = table.Options.XYDecimals;
    TaskFolder = table.ProjectFolder();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    auto* pageLayout = new QVBoxLayout(page);

    Panel1 = new QWidget(page);
    Panel1->setObjectName("Panel1");
    auto* panel = new QHBoxLayout(Panel1);
    // Buttons join the panel as they are made, so the order of these calls is their order on
    // screen.
    auto tool = [&](const char* name, const char* caption) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(caption));
        panel->addWidget(b);
        return b;
    };
    helmertabtn = tool("helmertabtn", "Transformacja Helmerta");
    afinicznabtn = tool("afinicznabtn", "Transformacja afiniczna");
    helmertabtn->setCheckable(true);
    afinicznabtn->setCheckable(true);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(helmertabtn);
    group->addButton(afinicznabtn);
    // Done before the toggled handlers are connected, so it does not write Kind; the controller's
    // own starting value holds until a button toggles.
    helmertabtn->setChecked(true);
    SpeedButton1 = tool("SpeedButton1", "Pokaż współ. transformacji");
    SpeedButton1->setToolTip(QString::fromUtf8("Oblicz i pokaż spółczynniki transformacji"));
    SpeedButton4 = tool("SpeedButton4", "Nowe dane");
    SpeedButton2 = tool("SpeedButton2", "Zapisz zadanie");
    SpeedButton3 = tool("SpeedButton3", "Wczytaj zadanie");
    panel->addStretch();
    pageLayout->addWidget(Panel1);

    // The column numbers are repeated in repaintRow and cellChanged; moving a column means
    // changing all three places.
    tabela = new QTableWidget(MapAdjustmentRows, 7, page);
    tabela->setObjectName("tabela");
    tabela->setHorizontalHeaderLabels({"Lp", "Numer", "X p", "Y p", "Numer", "X w", "Y w"});
    tabela->verticalHeader()->hide();
    pageLayout->addWidget(new QLabel(QString::fromUtf8("Punkty dostosowania (p - układ pierwotny; w - układ wtórny)"), page));
    pageLayout->addWidget(tabela);
    PageControl1->addTab(page, "Standardowa");
    auto* systemsPage = new QWidget;
    systemsPage->setObjectName("TabSheet2");
    buildSystemPage(systemsPage);
    PageControl1->addTab(systemsPage, QString::fromUtf8("Między Układami"));
    // Must be connected before the constructor's last line, so that opening on the second page
    // also hides Panel1.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { Panel1->setVisible(index == 0); });

    OKBtn = new QPushButton("&Transformuj", this);
    OKBtn->setObjectName("OKBtn");
    CancelBtn = new QPushButton("&Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    // A change of fit toggles both buttons and runs this twice. It reads the affine button's state
    // and not the signal's argument, so both runs give the same Kind.
    auto kind = [this] {
        controller_->Kind = afinicznabtn->isChecked() ? MapFitKind::Affine : MapFitKind::Helmert;
    };
    connect(helmertabtn, &QToolButton::toggled, this, kind);
    connect(afinicznabtn, &QToolButton::toggled, this, kind);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { controller_->ShowParameters(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] {
        controller_->NewData();
        Repaint();
    });
    // ChooseTaskFile is looked up at the click, so it may be set after construction. Without it
    // and without an installed dialog the result is nullopt, which the callers take as a cancel;
    // so is an empty name from the dialog. The lambda is a local, hence the copies captured below.
    auto choose = [this](bool save) -> std::optional<std::string> {
        if (ChooseTaskFile) return ChooseTaskFile(save);
        kavro::calc::FileDialogRequest r;
        r.save = save;
        r.caption = save ? "Zapisz zadanie" : "Wczytaj zadanie";
        r.folder = TaskFolder;
        r.filter = "Transformacja mapy|*.trf|Wszystkie pliki|*.*";
        r.defaultExt = "trf";
        const kavro::calc::FileDialogFunction& dialog = kavro::calc::TaskFileDialog();
        std::optional<std::string> f = dialog ? dialog(r) : std::nullopt;
        if (f && f->empty()) return std::nullopt;
        return f;
    };
    connect(SpeedButton2, &QToolButton::clicked, this, [this, choose] {
        if (const auto f = choose(true)) controller_->SaveTask(*f);
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this, choose] {
        const auto f = choose(false);
        // After a cancel or a failed load neither the buttons nor the grid are touched. After a
        // good load the buttons follow the Kind that was read.
        if (!f || !controller_->LoadTask(*f)) return;
        (controller_->Kind == MapFitKind::Affine ? afinicznabtn : helmertabtn)->setChecked(true);
        Repaint();
    });
    connect(OKBtn, &QPushButton::clicked, this, &Tfrmtransf::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Painting emits this signal too; cellChanged drops those calls through painting_.
    connect(tabela, &QTableWidget::cellChanged, this, &Tfrmtransf::cellChanged);

    controller_->NewData();
    Repaint();
    tabela->setCurrentCell(0, 1);
    preselectPrimary();
    // The map folder's MAPA.INI may open the page of conversions first.
    TBigIniFile ini(table.MapFolder() + "/MAPA.INI");
    // A missing key counts as true and leaves the adjustment grid in front.
    if (!ini.ReadBool("transf", "standard", true)) PageControl1->setCurrentIndex(1);
}

// Fills one side with its system buttons and the four sub-choice groups. The side must be a member
// of the dialog, because the click handler keeps a reference to it.
void Tfrmtransf::buildSide(SystemSide& side, QWidget* parent, const char* prefix, const char* title) {
    auto group = [&](const std::string& name, const QString& caption, const std::vector<QString>& items,
                     QButtonGroup*& buttons) {
        auto* box = new QGroupBox(caption, parent);
        box->setObjectName(QString::fromStdString(name));
        auto* l = new QVBoxLayout(box);
        buttons = new QButtonGroup(box);
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            auto* b = new QRadioButton(items[static_cast<std::size_t>(i)], box);
            // The id is the position in the list, and Choice hands it to the controller as it is.
            // Reordering captions therefore changes what a button means.
            buttons->addButton(b, i);
            l->addWidget(b);
        }
        return box;
    };
    std::vector<QString> systems = {QString::fromUtf8("układ „ 1942 ”"), QString::fromUtf8("układ „ 1965 ”"),
                                    QString::fromUtf8("układ „ 1992 ”"), QString::fromUtf8("układ „ 2000 ”")};
    // The local system comes last so that its id is 4, as ShowSystemGroups and Choice expect; with
    // no local systems the button is left out and the other ids stay the same.
    if (!LocalSystemList.empty()) systems.push_back(QString::fromUtf8("układ lokalny"));
    const std::string p(prefix);
    side.box = group(p + "_", QString::fromUtf8(title), systems, side.systems);
    side.g42 = group(p + "42", QString::fromUtf8("Układ „1942”"),
                     {QString::fromUtf8("południk 15°"), QString::fromUtf8("południk 18°"), QString::fromUtf8("południk 21°"),
                      QString::fromUtf8("południk 24°"), QString::fromUtf8("południk 15°(6)"),
                      QString::fromUtf8("południk 21°(6)")},
                     side.b42);
    side.g65 = group(p + "65", QString::fromUtf8("Układ „1965”"),
                     {"1 - Strefa", "2 - Strefa", "3 - Strefa", "4 - Strefa", "5 - Strefa"}, side.b65);
    side.g20 = group(p + "20", QString::fromUtf8("Układ „2000”"),
                     {QString::fromUtf8("południk 15°"), QString::fromUtf8("południk 18°"), QString::fromUtf8("południk 21°"),
                      QString::fromUtf8("południk 24°"), QString::fromUtf8("południk 27°")},
                     side.b20);
    std::vector<QString> locals;
    for (const LocalSystemEntry& e : LocalSystemList) locals.push_back(QString::fromStdString(e.Name));
    side.gl = group(p + "_l", QString::fromUtf8("Układ lokalny"), locals, side.bl);
    // idClicked comes from clicks, not from setChecked, so code that checks a button itself has to
    // call ShowSystemGroups afterwards.
    connect(side.systems, &QButtonGroup::idClicked, this, [this, &side](int) { ShowSystemGroups(side); });
    // Nothing is checked yet and checkedId is -1, so the side starts with its four sub-choice
    // groups hidden.
    ShowSystemGroups(side);
}

void Tfrmtransf::buildSystemPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    for (auto [side, prefix, title] : {std::tuple{&pier, "pier", "Układ Pierwotny"}, std::tuple{&wtor, "wtor", "Układ Wtórny"}}) {
        auto* column = new QVBoxLayout;
        buildSide(*side, page, prefix, title);
        for (QGroupBox* g : {side->box, side->g42, side->g65, side->g20, side->gl}) column->addWidget(g);
        column->addStretch();
        row->addLayout(column);
    }
    layout->addLayout(row);
    cb_kor = new QCheckBox(QString::fromUtf8("przy transformacji między układami 65 i 2000 uwzględnij korekty globalne"), page);
    cb_kor->setObjectName("cb_kor");
    cb_kor->setChecked(true);
    layout->addWidget(cb_kor);
}

// Id 2, the 1992 system, has no entry in the table and hides the four groups, as does -1 for no
// choice.
void Tfrmtransf::ShowSystemGroups(SystemSide& side) {
    const int system = side.systems->checkedId();
    const std::pair<QGroupBox*, int> groups[] = {{side.g42, 0}, {side.g65, 1}, {side.g20, 3}, {side.gl, 4}};
    for (auto [g, index] : groups) {
        g->setEnabled(system == index);
        g->setVisible(system == index);
    }
}

// Hidden groups keep their checked buttons, so sub is read from the group of the chosen system
// alone. It is -1 when nothing is checked there, and keeps its default for 1992 or for no system.
kavro::transform::MapSystemChoice Tfrmtransf::Choice(const SystemSide& side) const {
    kavro::transform::MapSystemChoice c;
    c.system = side.systems->checkedId();
    switch (c.system) {
        case 0: c.sub = side.b42->checkedId(); break;
        case 1: c.sub = side.b65->checkedId(); break;
        case 3: c.sub = side.b20->checkedId(); break;
        case 4: c.sub = side.bl->checkedId(); break;
        default: break;
    }
    return c;
}

// Splits the guessed code into a kind (code % 16) and a zone (code / 16). Code 35 gives kind 3 and
// zone 2, which checks system 3 (2000) and b20 button 1, meridian 18°. Codes outside the branches
// leave the side unchosen.
void Tfrmtransf::preselectPrimary() {
    const MapExtent e = controller_->Table().GetMapExtent();
    const int code = Ttransf_m_ukladami::GuessSystem(e.MinX, e.MinY, e.MaxX, e.MaxY);
    const int kind = code % 16, zone = code / 16;
    auto pick = [](QButtonGroup* g, int id) {
        if (QAbstractButton* b = g->button(id)) b->setChecked(true);
    };
    if (kind == 2) {
        pick(pier.systems, 1);
        if (zone >= 1 && zone <= 5) pick(pier.b65, zone - 1);
    } else if (kind == 3 && zone == 0) {
        // Zone 0 must be handled before the next branch, where zone - 1 would become -1.
        pick(pier.systems, 2);
    } else if (kind == 3 && zone <= 5) {
        pick(pier.systems, 3);
        pick(pier.b20, zone - 1);
    }
    ShowSystemGroups(pier);
}

// The grid page stays open after transforming, so the rows can serve another fit. The conversion
// page closes only when the controller reports success; otherwise the user can correct the choice.
void Tfrmtransf::OKBtnClick() {
    if (PageControl1->currentIndex() == 0) {
        controller_->Transform();
        return;
    }
    if (controller_->TransformBetweenSystems(Choice(pier), Choice(wtor), cb_kor->isChecked())) accept();
}

Tfrmtransf::~Tfrmtransf() = default;

void Tfrmtransf::CreateForTable(QWidget* owner, Ttabele& table, bool rotateTexts) {
    Tfrmtransf dialog(owner, table, rotateTexts);
    dialog.exec();
}

void Tfrmtransf::Repaint() {
    for (int r = 0; r < MapAdjustmentRows; ++r) repaintRow(r);
}

void Tfrmtransf::repaintRow(int row) {
    // Without the flag each setText would come back through cellChanged and store the rounded
    // text: at two decimals 1000.123 would turn into 1000.12 in Rows.
    painting_ = true;
    const MapAdjustmentRow& r = controller_->Rows[static_cast<std::size_t>(row)];
    auto set = [&](int column, const QString& text, bool editable) {
        QTableWidgetItem* item = tabela->item(row, column);
        // Items are made at the first painting. The constructor paints the whole grid, so
        // cellChanged can use item() without a null check.
        if (!item) {
            item = new QTableWidgetItem;
            if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tabela->setItem(row, column, item);
        }
        item->setText(text);
    };
    set(0, QString::number(row + 1), false);
    set(1, QString::fromStdString(r.NumberP), true);
    set(2, coordinateText(r.Xp, decimals_), true);
    set(3, coordinateText(r.Yp, decimals_), true);
    set(4, QString::fromStdString(r.NumberW), true);
    set(5, coordinateText(r.Xw, decimals_), true);
    set(6, coordinateText(r.Yw, decimals_), true);
    painting_ = false;
}

void Tfrmtransf::cellChanged(int row, int column) {
    if (painting_ || row < 0 || row >= MapAdjustmentRows) return;
    MapAdjustmentRow& r = controller_->Rows[static_cast<std::size_t>(row)];
    const QString text = tabela->item(row, column)->text();
    switch (column) {
        case 1: {
            // Spaces are trimmed before the cut, so they do not count towards the 11 characters.
            const std::string number = text.trimmed().left(11).toStdString();
            r.NumberP = number;
            // A number found in the point table brings its coordinates.
            if (controller_->FetchPrimary(row, number)) tabela->setCurrentCell(row, 4);
            break;
        }
        case 2: r.Xp = coordinateOf(text); break;
        case 3: r.Yp = coordinateOf(text); break;
        // Unlike the primary number, this one is stored without a lookup, so X w and Y w have to
        // be typed.
        case 4: r.NumberW = text.trimmed().left(7).toStdString(); break;
        case 5: r.Xw = coordinateOf(text); break;
        case 6: r.Yw = coordinateOf(text); break;
        default: break;
    }
    // Shows what was stored, not what was typed: unreadable text turns blank, and fetched
    // coordinates appear beside their number.
    repaintRow(row);
}
