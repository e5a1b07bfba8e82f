/*
 * Builds the wizard's dialog and keeps it in step with a MapWizard, which holds the state and does
 * the work. Button clicks go to the wizard and are followed by show_, which copies its page,
 * button states and lists back to the widgets. The scale and the placement choice travel the other
 * way through takeScale, before the actions that read them. List selections reach the wizard
 * through currentRowChanged, with filling_ holding those signals off while the lists are refilled.
 */
#include "core/mapwizard/window/Tfrmwiz.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/store/Ttabele.h"
#include "settings/paths.h"

using kavro::mapwizard::MapWizard;
using kavro::mapwizard::WizardPage;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* button(const char* caption, const char* name, QWidget* parent) {
    // Qt makes the push buttons of a dialog auto-default, so Enter typed in the scale box could
    // press one of them. Switching this off leaves Enter without such an effect.
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QListWidget* list(const char* name, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

}  // namespace

// Returns a reference to one chooser shared by the whole process, so assigning to it replaces the
// file dialog for later clicks. The default lambda belongs to no window and therefore takes the
// active one as the parent.
kavro::mapwizard::TemplateChooser& Tfrmwiz::TemplateDialog() {
    static kavro::mapwizard::TemplateChooser chooser = [](const std::string& filter,
                                                           const std::string& folder) -> std::optional<std::string> {
        QFileDialog d(QApplication::activeWindow(), QString(), q(folder), q(filter));
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
        return d.selectedFiles().first().toStdString();
    };
    return chooser;
}

Tfrmwiz::Tfrmwiz(Ttabele& table, int mode, kavro::mapwizard::MapWizardInputs inputs, std::function<void()> openMap,
                 QWidget* parent)
    : QDialog(parent), openMapWindow_(std::move(openMap)) {
    setObjectName("frmwiz");
    setWindowTitle(QStringLiteral("Tabela: ") + q(table.TableName()));
    setModal(true);

    auto* top = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    top->addWidget(pages_, 1);

    emptyPage_ = new QWidget(pages_);
    pages_->addWidget(emptyPage_);

    // Creation page.
    creationPage_ = new QWidget(pages_);
    {
        auto* l = new QVBoxLayout(creationPage_);
        auto* g = new QGroupBox(QString::fromUtf8("Tworzenie mapy, proszę czekać ..."), creationPage_);
        auto* gl = new QVBoxLayout(g);
        progress_ = new QProgressBar(g);
        // A range of 0 to 0 is how Qt is told to show a busy bar instead of a percentage.
        progress_->setRange(0, 0);  // busy: the creation has no steps to count
        gl->addWidget(progress_);
        l->addWidget(g);
        l->addStretch(1);
    }
    pages_->addWidget(creationPage_);

    // Parameters page.
    parametersPage_ = new QWidget(pages_);
    {
        auto* l = new QVBoxLayout(parametersPage_);
        auto* g = new QGroupBox(QString::fromUtf8("Parametry mapy"), parametersPage_);
        auto* gl = new QVBoxLayout(g);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromUtf8("Skala mapy 1:"), g));
        scale_ = new QComboBox(g);
        scale_->setObjectName("skala");
        scale_->setEditable(true);
        // Without NoInsert, Enter in the box would add the typed text to the choices. Typed text
        // is not checked here; the wizard judges it when it stores the scale.
        scale_->setInsertPolicy(QComboBox::NoInsert);
        for (const std::string& s : MapWizard::ScaleChoices()) scale_->addItem(q(s));
        row->addWidget(scale_, 1);
        gl->addLayout(row);
        auto* placing = new QGroupBox(QString::fromUtf8("Umieszczenie kodów na warstwach"), g);
        auto* pl = new QVBoxLayout(placing);
        automatic_ = new QRadioButton(QString::fromUtf8("Automatyczne"), placing);
        automatic_->setObjectName("Automatyczne");
        manual_ = new QRadioButton(QString::fromUtf8("Ręczne"), placing);
        manual_->setObjectName("Reczne");
        // The two radio buttons share a parent, so Qt keeps them exclusive, and takeScale needs to
        // read just this one.
        automatic_->setChecked(true);
        pl->addWidget(automatic_);
        pl->addWidget(manual_);
        gl->addWidget(placing);
        QPushButton* load = button("&Wczytaj szablon", "Button6", g);
        connect(load, &QPushButton::clicked, this, &Tfrmwiz::Button6Click);
        gl->addWidget(load, 0, Qt::AlignLeft);
        l->addWidget(g);
        l->addStretch(1);
    }
    pages_->addWidget(parametersPage_);

    // Codes-and-layers page.
    codesPage_ = new QWidget(pages_);
    {
        auto* l = new QHBoxLayout(codesPage_);
        // Adds a captioned column and returns its layout, so the caller can put the list and the
        // buttons under the caption. Equal stretch keeps the three columns equally wide.
        auto column = [&](const char* caption) {
            auto* c = new QVBoxLayout;
            c->addWidget(new QLabel(QString::fromUtf8(caption), codesPage_));
            l->addLayout(c, 1);
            return c;
        };
        QVBoxLayout* left = column("Kody w tabeli");
        freeCodes_ = list("list1", codesPage_);
        left->addWidget(freeCodes_, 1);
        QPushButton* assign = button(">>", "Button1", codesPage_);
        left->addWidget(assign);

        QVBoxLayout* middle = column("Warstwy");
        layers_ = list("list2", codesPage_);
        middle->addWidget(layers_, 1);
        QPushButton* addLayer = button("&Dodaj warstwę", "Button2", codesPage_);
        QPushButton* deleteLayer = button("&Usuń warstwę", "Button5", codesPage_);
        QPushButton* addCode = button("Dodaj &kod na warstwę", "Button7", codesPage_);
        middle->addWidget(addLayer);
        middle->addWidget(deleteLayer);
        middle->addWidget(addCode);

        QVBoxLayout* right = column("Kody na warstwie");
        layerCodes_ = list("list3", codesPage_);
        right->addWidget(layerCodes_, 1);
        QPushButton* unassign = button("<<", "Button4", codesPage_);
        right->addWidget(unassign);

        connect(assign, &QPushButton::clicked, this, &Tfrmwiz::Button1Click);
        connect(unassign, &QPushButton::clicked, this, &Tfrmwiz::Button4Click);
        connect(addLayer, &QPushButton::clicked, this, &Tfrmwiz::Button2Click);
        connect(deleteLayer, &QPushButton::clicked, this, &Tfrmwiz::Button5Click);
        connect(addCode, &QPushButton::clicked, this, &Tfrmwiz::Button7Click);
        // A layer chosen by click or by the arrow keys lists its codes.
        connect(layers_, &QListWidget::currentRowChanged, this, [this](int row) {
            // Refilling a list changes its current row and would report that as a choice by the
            // user; filling_ stops this. wizard_ is null until the end of the constructor. Only
            // the layer's codes are refilled, as clearing layers_ inside its own signal would
            // disturb the selection being made.
            if (filling_ || !wizard_) return;
            wizard_->SelectLayer(row);
            fillList(layerCodes_, wizard_->LayerCodes());
        });
        connect(freeCodes_, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!filling_ && wizard_) wizard_->SelectFreeCode(row);
        });
        connect(layerCodes_, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!filling_ && wizard_) wizard_->SelectLayerCode(row);
        });
    }
    pages_->addWidget(codesPage_);

    auto* bottom = new QHBoxLayout;
    close_ = button("&Zamknij", "Button3", this);
    openMap_ = button("&Otwórz mapę", "bm", this);
    next_ = button("&Dalej   >>", "bp", this);
    bottom->addStretch(1);
    bottom->addWidget(close_);
    bottom->addWidget(openMap_);
    bottom->addWidget(next_);
    top->addLayout(bottom);
    connect(close_, &QPushButton::clicked, this, &Tfrmwiz::Button3Click);
    connect(openMap_, &QPushButton::clicked, this, &Tfrmwiz::bmClick);
    connect(next_, &QPushButton::clicked, this, &Tfrmwiz::bpClick);

    resize(560, 360);

    // Made after all the widgets, since show_ needs both. The scale text is set after the choices
    // were added, because the first item added to an editable box becomes its text; a stored scale
    // outside the choices is shown as it is.
    wizard_ = std::make_unique<MapWizard>(table, mode, std::move(inputs));
    scale_->setEditText(q(wizard_->ScaleText));
    if (wizard_->NeedsCreation()) {
        tim1_ = new QTimer(this);
        tim1_->setSingleShot(true);
        // The short delay lets the dialog appear before the creation blocks the window's thread.
        // The timer fires once, and not before the event loop runs, that is after exec() has been
        // called.
        tim1_->setInterval(100);
        connect(tim1_, &QTimer::timeout, this, &Tfrmwiz::tim1Timer);
        tim1_->start();
    }
    show_();
}

Tfrmwiz::~Tfrmwiz() = default;

void Tfrmwiz::tim1Timer() {
    // The page is switched by hand because the wizard changes its own page inside RunCreation,
    // which returns only when it is done. repaint() draws at once, whereas an ordinary update
    // would wait for the event loop. show_ then sets the page and the button from the wizard's
    // state.
    pages_->setCurrentWidget(creationPage_);
    next_->setEnabled(false);
    repaint();
    wizard_->RunCreation();
    show_();
}

// clear() and setCurrentRow() both emit currentRowChanged, so filling_ is set around them;
// otherwise the -1 sent while clearing would overwrite the wizard's selection. A Selected of -1
// leaves no row current.
void Tfrmwiz::fillList(QListWidget* list, const kavro::mapwizard::WizardList& items) {
    filling_ = true;
    list->clear();
    for (const std::string& s : items.Items) list->addItem(q(s));
    list->setCurrentRow(items.Selected);
    filling_ = false;
}

// Shows the wizard's state: its page, its buttons and its lists.
void Tfrmwiz::show_() {
    switch (wizard_->Page()) {
        case WizardPage::None: pages_->setCurrentWidget(emptyPage_); break;
        case WizardPage::Creation: pages_->setCurrentWidget(creationPage_); break;
        case WizardPage::Parameters: pages_->setCurrentWidget(parametersPage_); break;
        case WizardPage::CodesAndLayers: pages_->setCurrentWidget(codesPage_); break;
    }
    next_->setEnabled(wizard_->NextEnabled());
    next_->setVisible(wizard_->NextVisible());
    openMap_->setVisible(wizard_->OpenMapVisible());
    openMap_->setEnabled(wizard_->OpenMapEnabled());
    // All three lists are refilled, as one action can change several: assigning a code takes it
    // from the free codes and adds it to the layer's.
    if (wizard_->Page() == WizardPage::CodesAndLayers) {
        fillList(freeCodes_, wizard_->FreeCodes());
        fillList(layers_, wizard_->Layers());
        fillList(layerCodes_, wizard_->LayerCodes());
    }
}

// Has to run before Next, LoadTemplate and Close, which work from these two fields and not from
// the widgets. show_ does not write the scale box, so a refused text stays there to be corrected.
void Tfrmwiz::takeScale() {
    wizard_->ScaleText = scale_->currentText().toStdString();
    wizard_->Automatic = automatic_->isChecked();
}

void Tfrmwiz::bpClick() {
    takeScale();
    // False means a refused scale, so the focus goes back to the box. When the user answers No to
    // clearing the map, Next returns true and show_ simply shows the same page again.
    if (!wizard_->Next()) scale_->setFocus();
    show_();
}

void Tfrmwiz::Button6Click() {
    takeScale();
    if (!wizard_->LoadTemplate(TemplateDialog())) scale_->setFocus();
    show_();
}

void Tfrmwiz::Button1Click() {
    // No row is passed: the wizard uses the selections it was told of through currentRowChanged.
    // The same holds for the other list buttons.
    wizard_->AssignCode();
    show_();
}

void Tfrmwiz::Button4Click() {
    wizard_->UnassignCode();
    show_();
}

void Tfrmwiz::Button2Click() {
    wizard_->AddLayer();
    show_();
}

void Tfrmwiz::Button5Click() {
    wizard_->DeleteLayer();
    show_();
}

void Tfrmwiz::Button7Click() {
    wizard_->AddCodeToLayer();
    show_();
}

void Tfrmwiz::bmClick() {
    // Calling an empty std::function would throw, hence the test. The map window is opened while
    // this dialog still exists, and then the dialog closes.
    if (openMapWindow_) openMapWindow_();
    accept();
}

void Tfrmwiz::Button3Click() {
    takeScale();
    // Close() reports nothing back, so the dialog closes even when the scale is refused; the
    // stored scale then stays as it was.
    wizard_->Close();
    accept();
}

// Returns when the dialog is closed. The dialog and its wizard live on this stack frame and keep a
// reference to the table, which therefore has to stay open for the whole call.
void RunMapWizard(QWidget* parent, Ttabele& table, int mode, std::function<void()> openMap) {
    kavro::mapwizard::MapWizardInputs in;
    in.InitIniPath = ProgramBinFile("init.INI");
    in.TemplateFolder = ProgramBinFile("");
    Tfrmwiz w(table, mode, std::move(in), std::move(openMap), parent);
    w.exec();
}
