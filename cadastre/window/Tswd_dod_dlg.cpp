/*
 * Builds a new centroid task from three dependent choosers and the district fields. Each chooser's
 * index is also the index into its own vector of register rows, so a list and its vector must be
 * refilled together and in the same order. A change of voivodeship reloads the counties, which in
 * turn reloads the communes. OK makes the task from the chosen rows, and Ask returns it.
 */
#include "cadastre/window/Tswd_dod_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cadastre/window/dialogbuttons.h"

using kavro::swde::TerytRow;

Tswd_dod_dlg::Tswd_dod_dlg(QWidget* owner, std::string terytPath) : QDialog(owner), terytPath_(std::move(terytPath)) {
    setObjectName("swd_dod_dlg");
    setWindowTitle(QStringLiteral("Dodaj zadanie"));
    woj_ = kavro::swde::Voivodeships(terytPath_);
    auto* top = new QFormLayout;
    cbWoj = new QComboBox(this);
    cbWoj->setObjectName("cbWoj");
    cbPow = new QComboBox(this);
    cbPow->setObjectName("cbPow");
    cbGmi = new QComboBox(this);
    cbGmi->setObjectName("cbGmi");
    for (QComboBox* c : {cbWoj, cbPow, cbGmi}) c->setMinimumContentsLength(30);
    top->addRow(QStringLiteral("Województwo:"), cbWoj);
    top->addRow(QStringLiteral("Powiat:"), cbPow);
    top->addRow(QStringLiteral("Gmina:"), cbGmi);
    auto* group = new QGroupBox(QStringLiteral("Obręb:"), this);
    auto* form = new QFormLayout(group);
    eId = new QLineEdit(group);
    eId->setObjectName("eId");
    eId->setMaxLength(6);
    eId->setValidator(new QIntValidator(0, 999999, eId));
    eNazwa = new QLineEdit(group);
    eNazwa->setObjectName("eNazwa");
    eArk = new QLineEdit(group);
    eArk->setObjectName("eArk");
    eArk->setValidator(new QIntValidator(0, 999999, eArk));
    form->addRow(QStringLiteral("Identyfikator:"), eId);
    form->addRow(QStringLiteral("Nazwa:"), eNazwa);
    form->addRow(QStringLiteral("Nr. ark. mapy:"), eArk);
    QHBoxLayout* buttons = kavro::cadastre::OkCancelRow(this, [this] { OKBtnClick(); }, [this] {
        task_.reset();
        reject();
    });
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(group);
    v->addLayout(buttons);
    // The list is filled before the signals are connected, because the first added item changes
    // the current index. The explicit fillCounties below then loads the lower levels once.
    for (const TerytRow& r : woj_) cbWoj->addItem(QString::fromStdString(r.Nazwa));
    connect(cbWoj, &QComboBox::currentIndexChanged, this, [this] { fillCounties(); });
    connect(cbPow, &QComboBox::currentIndexChanged, this, [this] { fillCommunes(); });
    fillCounties();
}

void Tswd_dod_dlg::fillCounties() {
    const int w = cbWoj->currentIndex();
    // Index -1 means an empty chooser and gives an empty vector, which empties the communes as
    // well.
    pow_ = w >= 0 ? kavro::swde::Counties(terytPath_, woj_[w].Woj) : std::vector<TerytRow>{};
    // Clearing and refilling move the current index; unblocked, each move would query the communes
    // again. The call at the end does it once.
    const QSignalBlocker block(cbPow);
    cbPow->clear();
    for (const TerytRow& r : pow_) cbPow->addItem(QString::fromStdString(r.Nazwa));
    fillCommunes();
}

void Tswd_dod_dlg::fillCommunes() {
    const int p = cbPow->currentIndex();
    gmi_ = p >= 0 ? kavro::swde::Communes(terytPath_, pow_[p].Woj, pow_[p].Powiat) : std::vector<TerytRow>{};
    cbGmi->clear();
    for (const TerytRow& r : gmi_)
        cbGmi->addItem(QString::fromStdString(kavro::swde::CommuneCaption(r)), QVariant::fromValue(r.Id));
}

void Tswd_dod_dlg::OKBtnClick() {
    const int w = cbWoj->currentIndex(), p = cbPow->currentIndex(), g = cbGmi->currentIndex();
    // Voivodeship and county are required, whereas a missing commune is passed on as a null
    // pointer.
    if (w < 0 || p < 0) return;
    const TerytRow* commune = g >= 0 && g < static_cast<int>(gmi_.size()) ? &gmi_[g] : nullptr;
    task_ = kavro::swde::NewTask(woj_[w], pow_[p], commune, eId->text().toLong(), eNazwa->text().toStdString(),
                                 eArk->text().toStdString());
    // When NewTask gives nothing, the dialog stays open for corrections.
    if (!task_) return;
    setWindowTitle(QString::fromStdString(task_->Identifier));
    accept();
}

std::optional<kavro::swde::SwdTask> Tswd_dod_dlg::Ask(QWidget* owner, const std::string& terytPath) {
    Tswd_dod_dlg d(owner, terytPath);
    d.exec();
    // The result of exec() is not needed: task_ has a value only after a successful OK.
    return d.Task();
}
