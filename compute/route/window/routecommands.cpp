#include "compute/route/window/routecommands.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QStackedWidget>
#include <QTableView>
#include <QMenu>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/routechart.h"
#include "compute/route/routetables.h"
#include "compute/route/window/Trys_luki.h"
#include "compute/route/window/crosssectiondialog.h"
#include "compute/route/window/Tlukifrm.h"

namespace kavro::route {

namespace {

using Command = std::function<void(QAction*, std::function<void()>)>;

QToolButton* pageButton(QBoxLayout* bar, QAction* a, const char* name) {
    auto* b = new QToolButton;
    b->setDefaultAction(a);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->insertWidget(bar->count() - 1, b);
    return b;
}

// The edge page's "Opcje" with its marks and inserts, the two insert
// buttons, F5; the controlled points' "Wyczyść punkty" and the GSI and text
// buttons.
void addTableCommands(Tlukifrm& w, const Command& command) {
    Tobliczfrm& f = w.Frame();
    auto* edgeBar = qobject_cast<QBoxLayout*>(w.prefix_k->parentWidget()->layout());
    auto* edges = new QMenu(&w);
    edges->setObjectName("mnu_kraw");
    const auto editEdges = [&w](std::function<void(RouteFrame&)> run) {
        return [&w, run] {
            run(w.Controller());
            w.Controller().MarkModified();
        };
    };
    QAction* toggle = edges->addAction(QString::fromUtf8("Zaznacz / odznacz"));
    toggle->setObjectName("Zaznaczodznacz1");
    toggle->setShortcut(Qt::Key_F5);
    toggle->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    w.addAction(toggle);
    QObject::connect(toggle, &QAction::triggered, &w, [&w] {
        QTableView* g = w.GridView(Tlukifrm::tabela6);
        const int row = g->currentIndex().isValid() ? g->currentIndex().row() : 0;
        if (!ToggleEdgeMark(w.Controller().Data, row)) return;
        w.Controller().MarkModified();
        w.Refresh();
        if (row + 1 < g->model()->rowCount()) g->setCurrentIndex(g->model()->index(row + 1, std::max(1, g->currentIndex().column())));
    });
    QAction* all = edges->addAction(QString::fromUtf8("Zaznacz wszystkie"));
    all->setObjectName("Zaznaczwszystkie1");
    command(all, editEdges([](RouteFrame& c) { SetAllEdgeMarks(c.Data, true); }));
    QAction* none = edges->addAction(QString::fromUtf8("Odznacz wszystkie"));
    none->setObjectName("Odznaczwszystkie1");
    command(none, editEdges([](RouteFrame& c) { SetAllEdgeMarks(c.Data, false); }));
    edges->addSeparator();
    static const struct {
        const char* name;
        const char* caption;
        int tag;
    } inserts[] = {{"kraw_wstaw1", "Wstaw \"Przes.\" dla wszystkich", InsertPrzes},
                   {"kraw_wstaw2", "Wstaw \"Spadek\" dla wszystkich", InsertSpadek},
                   {"kraw_wstaw3", "Wstaw \"Przes. H\" dla wszystkich", InsertPrzesH},
                   {"kraw_wstaw11", "Wstaw \"Przes.\" dla zaznaczonych", InsertMarkedPrzes},
                   {"kraw_wstaw12", "Wstaw \"Spadek.\" dla zaznaczonych", InsertMarkedSpadek},
                   {"kraw_wstaw13", "Wstaw \"Przes. H\" dla zaznaczonych", InsertMarkedPrzesH}};
    for (const auto& i : inserts) {
        QAction* a = edges->addAction(QString::fromUtf8(i.caption));
        a->setObjectName(i.name);
        const int tag = i.tag;
        const std::string caption = i.caption;
        command(a, [&w, tag, caption] { w.Controller().InsertEdgeCommand(tag, caption); });
    }
    auto* options = new QAction(QString::fromUtf8("Opcje"), &w);
    QToolButton* optionsButton = pageButton(edgeBar, options, "sb_zaz");
    QObject::connect(options, &QAction::triggered, &w, [edges, optionsButton] {
        edges->popup(optionsButton->mapToGlobal(QPoint(0, 32)));
    });
    auto* shift = new QAction(QString::fromUtf8("Wstaw przesunięcie"), &w);
    pageButton(edgeBar, shift, "SpeedButton6");
    command(shift, [&w] { w.Controller().InsertEdgeCommand(InsertPrzes, "Przesunięcie"); });
    auto* shiftH = new QAction(QString::fromUtf8("Wstaw przesunięcie H"), &w);
    pageButton(edgeBar, shiftH, "SpeedButton7");
    command(shiftH, [&w] { w.Controller().InsertEdgeCommand(InsertPrzesH, "Przesunięcie H"); });

    // The controlled points' bar under their grids.
    auto* controlBar = new QWidget;
    auto* controlBox = new QHBoxLayout(controlBar);
    controlBox->setContentsMargins(4, 2, 4, 2);
    controlBox->addStretch(1);
    f.Notebook1->widget(PageControl)->layout()->addWidget(controlBar);
    auto* clear = new QAction(QString::fromUtf8("Wyczyść punkty"), &w);
    clear->setToolTip(QString::fromUtf8("Usuń pukty pomiarowe"));
    pageButton(controlBox, clear, "SpeedButton10");
    QObject::connect(clear, &QAction::triggered, &w, [&w] {
        w.CommitEdits();
        if (!w.Controller().ClearControlPointsCommand()) return;
        w.Refresh();
        QTableView* g = w.GridView(Tlukifrm::tabela91);
        g->setCurrentIndex(g->model()->index(0, 1));
    });
    auto* section = new QAction(QString::fromUtf8("Przekrój"), &w);
    pageButton(controlBox, section, "SpeedButton11");
    QObject::connect(section, &QAction::triggered, &w, [&w] {
        w.CommitEdits();
        const QModelIndex at = w.GridView(Tlukifrm::tabela91)->currentIndex();
        std::vector<ChartEntry> entries = CollectCrossSection(w.Controller().Data, at.isValid() ? at.row() : 0);
        if (entries.empty()) return;
        Tluki_wyk_dlg dialog(std::move(entries), &w);
        dialog.exec();
    });
    auto* gsi = new QAction(QString::fromUtf8("Import GSI"), &w);
    pageButton(controlBox, gsi, "SpeedButton8");
    command(gsi, [&w] { w.Controller().ImportGsiCommand(); });
    auto* txt = new QAction(QString::fromUtf8("Eksport txt"), &w);
    pageButton(controlBox, txt, "SpeedButton9");
    command(txt, [&w] { w.Controller().ExportControlPointsCommand(); });
}

}  // namespace

RouteChildOpenerFn& RouteChildOpener() {
    static RouteChildOpenerFn opener;
    return opener;
}

void AddRouteOutputCommands(Tlukifrm& w) {
    Tobliczfrm& f = w.Frame();
    // Each command ends the open cell edit first and shows the data after.
    const auto command = [&w](QAction* a, std::function<void()> run) {
        QObject::connect(a, &QAction::triggered, &w, [&w, run] {
            w.CommitEdits();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            run();
            QApplication::restoreOverrideCursor();
            w.Refresh();
        });
    };
    const auto action = [&w](const char* name, const char* text, const char* hint) {
        auto* a = new QAction(QString::fromUtf8(text), &w);
        a->setObjectName(name);
        if (hint) a->setToolTip(QString::fromUtf8(hint));
        return a;
    };

    auto* store = new QMenu(&w);
    store->setObjectName("PopupMenu2");
    static const char* const items[][2] = {{"wszsytkiepunkty1", "wszystkie punkty"},
                                           {"punktygwne1", "punkty główne"},
                                           {"punktyporednie1", "punkty pośrednie"},
                                           {"punktydodatkowe1", "punkty dodatkowe"},
                                           {"punktynakrawdzi1", "punkty na krawędzi"},
                                           {"punktykontrolowane1", "punkty kontrolowane"}};
    for (int tag = 0; tag < 6; ++tag) {
        QAction* a = store->addAction(QString::fromUtf8(items[tag][1]));
        a->setObjectName(items[tag][0]);
        command(a, [&w, tag] { w.Controller().StoreCommand(tag); });
    }
    QAction* toTable = action("do_tabeli", "Do tabeli", "Zapisz punkty do tabeli roboczej");
    QToolButton* toTableButton = f.AddToolButton(toTable);
    toTableButton->setObjectName("do_tabelibtn");
    QObject::connect(toTable, &QAction::triggered, &w, [store, toTableButton] {
        store->popup(toTableButton->mapToGlobal(QPoint(0, 27)));
    });

    QAction* toMap = action("PrzeniesNaMape", "Na mapę", "Przenieś rysunek na mapę");
    f.AddToolButton(toMap)->setObjectName("SpeedButton2");
    command(toMap, [&w] { w.Controller().MapTransferCommand(); });

    QAction* profile = action("ZadaniePrzekroje", "Profil",
                              "Generuj zadanie dla modułu \"Przekroje pionowe\" (przekrój podłużny trasy)");
    f.AddToolButton(profile)->setObjectName("b4");
    command(profile, [&w] { w.Controller().ProfileTaskCommand(); });

    addTableCommands(w, command);

    QAction* model = action("Rysunek3D", "3D", "Rysunek 3D trasy");
    f.AddToolButton(model)->setObjectName("SpeedButton5");
    QObject::connect(model, &QAction::triggered, &w, [&w] {
        w.CommitEdits();
        RouteFrame& c = w.Controller();
        auto* view = new Trys_luki(c.Data.intermediate, c.Env.Options.HDecimals, c.Env.Options.BlackAndWhitePrint);
        if (RouteChildOpener()) RouteChildOpener()(&w, view, Trys_luki::ModuleKind);
        else view->show();
    });

    QAction* import = f.PopupMenu1->addAction(QString::fromUtf8("Importuj dane z pliku tekstowego"));
    import->setObjectName("Importujdanezplikutekstowego1");
    command(import, [&w] { w.Controller().ImportVertexTextCommand(); });
}

}  // namespace kavro::route
