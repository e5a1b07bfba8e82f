#include "compute/route/window/routecommands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <functional>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/route/window/Tlukifrm.h"

namespace kavro::route {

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
    QAction* toTable = action("do_tabeli", "Zapisz punkty do tabeli roboczej", "Zapisz punkty do tabeli roboczej");
    QToolButton* toTableButton = f.AddToolButton(toTable);
    toTableButton->setObjectName("do_tabelibtn");
    QObject::connect(toTable, &QAction::triggered, &w, [store, toTableButton] {
        store->popup(toTableButton->mapToGlobal(QPoint(0, 27)));
    });

    QAction* toMap = action("PrzeniesNaMape", "Przenieś rysunek na mapę", "Przenieś rysunek na mapę");
    f.AddToolButton(toMap)->setObjectName("SpeedButton2");
    command(toMap, [&w] { w.Controller().MapTransferCommand(); });

    QAction* gsi = action("ImportGsi", "Import GSI", "Import GSI");
    f.AddToolButton(gsi)->setObjectName("SpeedButton8");
    command(gsi, [&w] { w.Controller().ImportGsiCommand(); });

    QAction* txt = action("EksportTxt", "Eksport txt", "Eksport txt");
    f.AddToolButton(txt)->setObjectName("SpeedButton9");
    command(txt, [&w] { w.Controller().ExportControlPointsCommand(); });

    QAction* profile = action("ZadaniePrzekroje", "Przekrój podłużny",
                              "Generuj zadanie dla modułu \"Przekroje pionowe\" (przekrój podłużny trasy)");
    f.AddToolButton(profile)->setObjectName("b4");
    command(profile, [&w] { w.Controller().ProfileTaskCommand(); });

    QAction* import = f.PopupMenu1->addAction(QString::fromUtf8("Importuj dane z pliku tekstowego"));
    import->setObjectName("Importujdanezplikutekstowego1");
    command(import, [&w] { w.Controller().ImportVertexTextCommand(); });
}

}  // namespace kavro::route
