/*
 * Shows the object templates as layer and template lists, element menus and recently used items,
 * and passes each choice to the palette model together with the active map. The model holds the
 * state: handlers change it first, then showModel() rebuilds the boxes and menus from it. Choices
 * that may arm a tool or open a window run through pick(), which lowers the palette meanwhile and
 * reports errors. Recent symbols are drawn one after another into a single shared image. One
 * shared instance serves the whole program run and reads and writes the recent lists in the
 * project's ini file.
 */
#include "map/templates/Tm95_frm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "map/graphics/graphics.h"
#include "map/render/trysuj.h"
#include "map/symbols/drawinglibraries.h"
#include "core/codes/tkodk.h"
#include "map/templates/Tdef_ob_dlg.h"
#include "map/templates/dialogsupport.h"
#include "map/templates/templatestore.h"
#include "map/templates/thumbnail.h"
#include "platform/fs/fs.h"
#include "platform/gdi/canvas.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace tp = kavro::templates;

namespace {

// Not an owning smart pointer: FreeShared() deletes the palette, and the destructor sets this back
// to null, so a later ShowShared() can make a new one.
Tm95_frm* sharedPalette = nullptr;
constexpr int kCell = 24, kThumb = 64;

}  // namespace

Tm95_frm::Tm95_frm(std::string bin, tp::PaletteOptions options, std::string projectIni, MapSource activeMap)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint),
      bin_(std::move(bin)),
      projectIni_(std::move(projectIni)),
      activeMap_(std::move(activeMap)) {
    setObjectName("m95_frm");
    setWindowTitle(QStringLiteral("K1"));
    // The model is built on *store_, so the store has to be made first and must outlive it; the
    // member order in the class sees to the latter.
    store_ = std::make_unique<tp::TemplateStore>(bin_);
    model_ = std::make_unique<tp::ObjectPalette>(*store_, options);
    if (!projectIni_.empty() && kavro::fs::exists(projectIni_)) {
        TBigIniFile ini(projectIni_);
        model_->Recent.Read(ini);
    }
    const std::string oldDefinitions = kavro::fs::resolveNoCase(bin_, "kody.def");
    // Three cases: with neither tables nor kody.def, empty tables are made; with only kody.def,
    // the user is told and it is converted; with tables present, nothing is done. A failure is
    // shown and the window is still built.
    if (!store_->TemplatesExist() && !kavro::fs::exists(oldDefinitions)) {
        // No earlier version to convert from: the tables start empty, unasked.
        try {
            tp::CreateTemplateTables(bin_);
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
    } else if (!store_->TemplatesExist()) {
        kavro::ui::Message m;
        m.text =
            "Nastąpi teraz konwersja definicji obiektów z poprzedniej wersji programu. Operacja ta może zająć "
            "kilkanaście sekund.";
        m.icon = kavro::ui::Icon::Information;
        kavro::ui::current().message(m);
        try {
            tp::ConvertOldDefinitions(bin_, oldDefinitions);
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* lists = new QHBoxLayout;
    cb_grupy = new QComboBox(this);
    cb_grupy->setObjectName("cb_grupy");
    cb_grupy->setMaxVisibleItems(22);
    tbx_ob2 = new QComboBox(this);
    tbx_ob2->setObjectName("tbx_ob2");
    tbx_ob2->setMaxVisibleItems(22);
    tbx_ob2->setMinimumContentsLength(20);
    lists->addWidget(cb_grupy);
    lists->addWidget(tbx_ob2, 1);
    layout->addLayout(lists);

    auto* tools = new QHBoxLayout;
    static const char* const names[4] = {"Symbole", "Teksty", "Obiekty zamknięte", "Obiekty otwarte"};
    // k is the element kind throughout: it also indexes the model's Menus and selects the pick
    // call in fillMenus(), so the order of these captions must match both.
    for (int k = 0; k < 4; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("tm%1").arg(k + 1));
        b->setText(QString::fromUtf8(names[k]));
        b->setPopupMode(QToolButton::InstantPopup);
        ElementMenus[static_cast<std::size_t>(k)] = new QMenu(b);
        b->setMenu(ElementMenus[static_cast<std::size_t>(k)]);
        ElementButtons[static_cast<std::size_t>(k)] = b;
        tools->addWidget(b);
    }
    itm_last = new QToolButton(this);
    itm_last->setObjectName("itm_last");
    itm_last->setText(QStringLiteral("Ostatnie symbole"));
    itm_last->setPopupMode(QToolButton::InstantPopup);
    auto* lastMenu = new QMenu(itm_last);
    auto* grid = new QWidget(lastMenu);
    auto* cells = new QGridLayout(grid);
    cells->setSpacing(1);
    for (int i = 0; i < tp::RecentCount; ++i) {
        // Four cells to a row: i = 5 lands in row 1, column 1. The button is 4 pixels larger than
        // its 24 pixel icon.
        auto* c = new QToolButton(grid);
        c->setFixedSize(kCell + 4, kCell + 4);
        c->setIconSize(QSize(kCell, kCell));
        c->setAutoRaise(true);
        cells->addWidget(c, i / 4, i % 4);
        connect(c, &QToolButton::clicked, this, [this, i, lastMenu] {
            // A click on a widget embedded in a menu doesn't close the menu by itself. It is
            // closed before the pick, which may bring up a message box.
            lastMenu->close();
            pick([&] { model_->ClickRecentSymbol(i, map()); });
        });
        RecentCells[static_cast<std::size_t>(i)] = c;
    }
    auto* gridAction = new QWidgetAction(lastMenu);
    gridAction->setDefaultWidget(grid);
    lastMenu->addAction(gridAction);
    itm_last->setMenu(lastMenu);
    tools->addWidget(itm_last);
    itm_last_ob = new QToolButton(this);
    itm_last_ob->setObjectName("itm_last_ob");
    itm_last_ob->setText(QStringLiteral("Ostatnio użyte obiekty"));
    itm_last_ob->setPopupMode(QToolButton::InstantPopup);
    RecentTemplatesMenu = new QMenu(itm_last_ob);
    itm_last_ob->setMenu(RecentTemplatesMenu);
    // The list is rebuilt at each opening, so picks made since the last one show up without
    // further notice.
    connect(RecentTemplatesMenu, &QMenu::aboutToShow, this, &Tm95_frm::itm_last_obClick);
    tools->addWidget(itm_last_ob);
    itm_def = new QToolButton(this);
    itm_def->setObjectName("itm_def");
    itm_def->setText(QStringLiteral("Definicja obiektów"));
    tools->addWidget(itm_def);
    connect(itm_def, &QToolButton::clicked, this, &Tm95_frm::itm_defClick);
    itm_find = new QLineEdit(this);
    itm_find->setObjectName("itm_find");
    itm_find->setPlaceholderText(QStringLiteral("Znajdź kod"));
    itm_find->setToolTip(QStringLiteral("Znajdź kod"));
    itm_find->setFixedWidth(40);
    tools->addWidget(itm_find);
    layout->addLayout(tools);

    connect(cb_grupy, &QComboBox::currentIndexChanged, this, [this](int i) {
        // showModel() clears and refills this box, which emits the same signal. Without the flag,
        // refilling would select layers in the model and start showModel() again; a negative index
        // means nothing is selected.
        if (syncing_ || i < 0) return;
        model_->SelectLayer(cb_grupy->itemText(i).toStdString());
        showModel();
    });
    connect(tbx_ob2, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (syncing_ || i < 0) return;
        // Passes the position in the list, not the template's Id. That works because showModel()
        // adds the templates in the model's order.
        model_->SelectTemplate(i);
        showModel();
    });
    connect(itm_find, &QLineEdit::returnPressed, this, [this] {
        model_->Find(itm_find->text().toStdString());
        showModel();
    });

    try {
        // Has to follow the creation or conversion of the tables above.
        model_->FillLayers();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }

    LoadDrawingLibraries();
    thumbnail_ = QImage(kThumb, kThumb, QImage::Format_RGB32);
    // The canvas draws into thumbnail_ through a pointer, and the renderer in turn through the
    // canvas, so the image must outlive both.
    canvas_ = kavro::gdi::Canvas::forImage(&thumbnail_);
    // Falls back to 96 when no screen resolution is set.
    const int dpi = ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 96;
    renderer_ = std::make_unique<Trysuj>(canvas_.get(), nullptr, dpi, dpi, 0, TrysujOptions{});
    renderer_->NominalScale = 500;
    renderer_->SetScale(500);
    renderer_->DotForMissingSymbol = false;
    // Half of the 64 pixel picture, 32 pixels, turned into metres. The metres per pixel are read
    // after SetScale(), so keep this order.
    renderer_->OriginX = kThumb / 2.0 * renderer_->MetresPerPixelY;
    renderer_->OriginY = -kThumb / 2.0 * renderer_->MetresPerPixelX;
    // Only now, since it also draws the recent-symbol cells and needs the renderer.
    showModel();
}

Tm95_frm::~Tm95_frm() {
    if (sharedPalette == this) sharedPalette = nullptr;
    if (!projectIni_.empty()) {
        // A failed write of the recent lists is dropped, because an exception must not leave a
        // destructor.
        try {
            TBigIniFile ini(projectIni_);
            model_->Recent.Write(ini);
        } catch (...) {
        }
    }
    // The renderer holds a bare pointer to the canvas, so it goes first; both are gone before the
    // drawing libraries are released.
    renderer_.reset();
    canvas_.reset();
    FreeDrawingLibraries();
}

// Later calls replace just the map source and the code dictionary. The folder, the ini file and
// the other options stay as given when the palette was made.
Tm95_frm* Tm95_frm::ShowShared(const std::string& bin, const tp::PaletteOptions& options,
                               const std::string& projectIni, MapSource activeMap) {
    if (!sharedPalette) {
        sharedPalette = new Tm95_frm(bin, options, projectIni, activeMap);
        // Deletes the palette while the application object still exists, since widgets must not
        // outlive it.
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, sharedPalette, [] { FreeShared(); });
    } else {
        sharedPalette->SetActiveMap(std::move(activeMap));
        // The dictionary of the window that shows it now; the one it was made
        // with may be gone.
        sharedPalette->model_->Options().Codes = options.Codes;
    }
    sharedPalette->show();
    sharedPalette->raise();
    return sharedPalette;
}

Tm95_frm* Tm95_frm::Shared() { return sharedPalette; }

void Tm95_frm::FreeShared() { delete sharedPalette; }

// Runs f with the stay-on-top flag off, then puts the flag back. An exception from f is shown
// while the palette is still lowered, so the message isn't hidden behind it. The recent symbols
// are redrawn at the end because f may have changed them.
template <typename F>
void Tm95_frm::pick(F&& f) {
    // Message boxes and the map window's dialogs come above the palette.
    const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // Read before the flag changes: setWindowFlag() hides the window, so show() is needed after
    // each change, but only if the palette was visible to begin with.
    const bool shown = isVisible();
    if (onTop) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (shown) show();
    }
    try {
        f();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    if (onTop) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (shown) show();
    }
    RefreshRecentSymbols();
}

// Rebuilds the boxes under syncing_, so their signals don't reach the model. A layer that isn't in
// the list gives index -1, which leaves the box without a selection.
void Tm95_frm::showModel() {
    syncing_ = true;
    cb_grupy->clear();
    for (const std::string& l : model_->Layers) cb_grupy->addItem(QString::fromStdString(l));
    cb_grupy->setCurrentIndex(cb_grupy->findText(QString::fromStdString(model_->Layer)));
    tbx_ob2->clear();
    for (const tp::TemplateRecord& t : model_->Templates)
        tbx_ob2->addItem(QString::fromStdString(t.Caption()), t.Id);
    tbx_ob2->setCurrentIndex(model_->SelectedTemplate);
    syncing_ = false;
    fillMenus();
    RefreshRecentSymbols();
}

void Tm95_frm::fillMenus() {
    for (std::size_t k = 0; k < 4; ++k) {
        QMenu* m = ElementMenus[k];
        // Deletes the old actions and with them their connections, so handlers don't pile up from
        // one refill to the next.
        m->clear();
        for (const tp::ElementRecord& e : model_->Menus[k]) {
            QAction* a = m->addAction(QString::fromStdString(e.Nazwa));
            a->setData(e.Id);
            // Copied, since the action's handler runs long after the loop's reference has ended.
            const std::int32_t id = e.Id;
            connect(a, &QAction::triggered, this, [this, k, id] {
                pick([&] {
                    switch (k) {
                        case 0: model_->PickSymbol(id, true, map()); break;
                        case 1: model_->PickText(id, map()); break;
                        // The second argument tells closed outlines (true, menu 2) from open lines
                        // (false, menu 3).
                        case 2: model_->PickLine(id, true, map()); break;
                        default: model_->PickLine(id, false, map()); break;
                    }
                });
            });
        }
        ElementButtons[k]->setEnabled(!model_->Menus[k].empty());
    }
}

// All cells share one 64 pixel image: each is wiped, drawn and scaled down to 24 pixels before the
// next. Without the wipe, an empty slot (Id_k of -1) would show the symbol drawn before it.
void Tm95_frm::RefreshRecentSymbols() {
    for (int i = 0; i < tp::RecentCount; ++i) {
        const tp::RecentSymbol& s = model_->Recent.Symbols[static_cast<std::size_t>(i)];
        renderer_->DrawBackground({0, 0, kThumb, kThumb});
        // Copied on each pass, because ShowShared() may have switched the dictionary in the
        // model's options since the last drawing.
        renderer_->Options.Codes = model_->Options().Codes;
        if (s.Id_k != -1) renderer_->DrawSymbol(0, s.Id_k, 0, 0, 0, {0, 0, kThumb, kThumb}, true);
        const QImage cell = tp::CellImage(thumbnail_, QSize(kCell, kCell));
        QToolButton* c = RecentCells[static_cast<std::size_t>(i)];
        c->setIcon(QIcon(QPixmap::fromImage(cell)));
        c->setToolTip(QString::fromStdString(s.Code));
    }
}

void Tm95_frm::itm_last_obClick() {
    RecentTemplatesMenu->clear();
    for (const tp::RecentTemplate& t : model_->Recent.Templates) {
        // An Id of -1 marks an unused slot.
        if (t.Id == -1) continue;
        QAction* a = RecentTemplatesMenu->addAction(QString::fromStdString(t.Caption));
        a->setData(t.Id);
        const std::int32_t id = t.Id;
        connect(a, &QAction::triggered, this, [this, id] {
            model_->ClickRecentTemplate(id);
            showModel();
        });
    }
}

void Tm95_frm::itm_defClick() {
    pick([&] {
        {
            // The inner block destroys the editor before the model reads the tables again.
            Tdef_ob_dlg editor(this, bin_, model_->Options().Codes);
            tp::RunModal(editor);
        }
        // The old selection may name a layer or template that the editor has removed, so it is
        // dropped before refilling. If the refill fails, pick() shows the error and showModel()
        // still runs.
        model_->Layer.clear();
        model_->Templates.clear();
        model_->SelectedTemplate = -1;
        model_->FillLayers();
    });
    showModel();
}
