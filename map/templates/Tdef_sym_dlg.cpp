/*
 * Wraps the code table window in a picker with a preview beside it. Each move in the grid calls
 * showPreview, which draws the code that Result would return, so the picture matches what OK hands
 * over. The drawing libraries are not loaded here; Tdef_sym1_dlg holds them while it runs this
 * window.
 */
#include "map/templates/Tdef_sym_dlg.h"

#include <QDialogButtonBox>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/codes/tkodk.h"
#include "core/codes/window/Tfrmtabkod.h"
#include "map/templates/Tdef_sym1_dlg.h"
#include "map/templates/dialogsupport.h"

Tdef_sym_dlg::Tdef_sym_dlg(QWidget* parent, tkodk& dictionary) : QDialog(parent), dictionary_(dictionary) {
    setObjectName("def_sym_dlg");
    setWindowTitle(QStringLiteral("Wybierz symbol"));
    codes_ = new kavro::codes::Tfrmtabkod(dictionary, "", {}, this);
    // No printing, no moving of codes, no closing from the grid's toolbar.
    for (const char* name : {"Drukuj", "Przenies_kod_do_tabeli", "Zamknij", "Przeniedozaznaczonych1"})
        if (QAction* a = codes_->Action(name)) {
            // Hiding takes the command off the toolbar, and disabling also stops its shortcut.
            a->setVisible(false);
            a->setEnabled(false);
        }
    codes_->Grid()->verticalHeader()->setDefaultSectionSize(22);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(codes_, 1);
    auto* side = new QVBoxLayout;
    Preview = new QLabel(this);
    Preview->setObjectName("Image1");
    Preview->setFixedSize(70, 70);
    side->addWidget(Preview);
    side->addStretch(1);
    side->addWidget(kavro::templates::MakeOkCancel(this));
    layout->addLayout(side);
    connect(codes_->Grid(), &QTableWidget::currentCellChanged, this, [this] { showPreview(); });
    // The grid was filled before the connection was made, so the starting row needs its own call.
    showPreview();
    resize(640, 420);
}

// Copies both values out of the record, so the result doesn't depend on the grid afterwards. A row
// without a code gives nullopt, which showPreview turns into -1, an empty picture.
std::optional<Tdef_sym_dlg::Picked> Tdef_sym_dlg::Result() const {
    const CodeRecord* c = codes_->Model().CodeOfRow(codes_->Model().ActiveRow);
    if (!c) return std::nullopt;
    return Picked{c->id_k, c->kod_l};
}

void Tdef_sym_dlg::showPreview() {
    const std::optional<Picked> p = Result();
    Preview->setPixmap(QPixmap::fromImage(kavro::templates::SymbolPreview(70, 70, p ? p->Id_k : -1, &dictionary_)));
}
