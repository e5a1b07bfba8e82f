/*
 * Collects the settings of a batch transformation of raster files, runs it and shows its report
 * and progress. The constructor loads the stored settings into the widgets; Start reads them back
 * through CurrentSettings, saves them and passes them with the selected file names to RunBatch.
 * The choice of coordinate systems lives in choice_: a click changes choice_ and showChoice then
 * redraws the widgets from it. The batch runs on the calling thread and its progress hook
 * processes events, so the dialog's handlers can run in the middle of a batch. running_ and
 * stopRequested_ keep a second start out and delay closing until the batch has returned.
 */
#include "raster/window/Ttrans_ras_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "platform/ui/ui.h"

namespace rb = kavro::rasterbatch;

namespace {
// Both conversions use UTF-8, so a file name with Polish letters survives the way from the
// directory into the list and back into a path.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// "#,###,###,###" with spaces for the thousands.
QString sizeText(std::uint64_t n) {
    std::string d = std::to_string(n), out;
    // A comma goes in wherever the number of digits left is a multiple of three: 1234567 has seven
    // digits, gets commas before the second and the fifth, and becomes "1,234,567". The test for i
    // keeps one from being put in front of "123".
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i && (d.size() - i) % 3 == 0) out += ',';
        out += d[i];
    }
    return q(out);
}

std::string fixed(double v, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// Accepts a decimal comma, so "12,5" gives 12.5. from_chars stops at the first character that does
// not fit, so "12 m" gives 12. Empty text, text that does not start with a number, an overflow,
// "inf" and "nan" all give 0.
double number(const QLineEdit* e) {
    std::string t = s(e->text().trimmed());
    for (char& c : t)
        if (c == ',') c = '.';
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

// The field is created without a parent; addRow hands it to the widget that owns the layout, which
// then deletes it.
QLineEdit* field(QFormLayout* f, const char* name, const char* label) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    f->addRow(QString::fromUtf8(label), e);
    return e;
}

// Qt makes radio buttons exclusive among those with the same parent. The layout gives them the
// group box as parent, so the source systems, the target systems and the corrections each form a
// set of their own.
QRadioButton* radio(QLayout* l, const char* name, const char* text) {
    auto* r = new QRadioButton(QString::fromUtf8(text));
    r->setObjectName(name);
    l->addWidget(r);
    return r;
}

// The order of the items is part of the data: CurrentSettings passes on the index of the selected
// item and not its text.
QComboBox* list(QLayout* l, const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox;
    c->setObjectName(name);
    for (const char* i : items) c->addItem(i);
    l->addWidget(c);
    return c;
}
}  // namespace

Ttrans_ras_dlg::Ttrans_ras_dlg(const std::string& iniFile, int decimals, QWidget* parent)
    : QDialog(parent), iniFile_(iniFile), decimals_(decimals) {
    setObjectName("trans_ras_dlg");
    setWindowTitle(QString::fromUtf8("Transformacja rastrów"));
    auto* top = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    RxSpeedButton4 = new QPushButton("Start");
    RxSpeedButton4->setObjectName("RxSpeedButton4");
    RxSpeedButton1 = new QPushButton("Zamknij");
    RxSpeedButton1->setObjectName("RxSpeedButton1");
    bar->addWidget(RxSpeedButton4);
    bar->addWidget(RxSpeedButton1);
    auto* dirs = new QFormLayout;
    dir1 = new QLineEdit;
    dir1->setObjectName("dir1");
    dir2 = new QLineEdit;
    dir2->setObjectName("dir2");
    dirs->addRow(QString::fromUtf8("Katalog źródłowy:"), dir1);
    dirs->addRow(QString::fromUtf8("Katalog docelowy:"), dir2);
    bar->addLayout(dirs, 1);
    top->addLayout(bar);

    auto* middle = new QHBoxLayout;
    ovc = new QTreeWidget;
    ovc->setObjectName("ovc");
    ovc->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ovc->setRootIsDecorated(false);
    ovc->setHeaderLabels({"Nazwa", "Rozmiar", "Zmodyfikowany"});
    middle->addWidget(ovc, 1);

    auto* right = new QVBoxLayout;
    auto* report = new QGroupBox("Raport:");
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    (new QVBoxLayout(report))->addWidget(Memo1);
    right->addWidget(report, 1);
    auto* prefix = new QGroupBox(QString::fromUtf8("Przedrostek dla plików wynikowych:"));
    ed_p = new QLineEdit;
    ed_p->setObjectName("ed_p");
    (new QVBoxLayout(prefix))->addWidget(ed_p);
    right->addWidget(prefix);
    GroupBox5 = new QGroupBox("Korekty globalne:");
    GroupBox5->setObjectName("GroupBox5");
    auto* corr = new QHBoxLayout(GroupBox5);
    rb_kor = radio(corr, "rb_kor", "włączone");
    RadioButton1 = radio(corr, "RadioButton1", "wyłączone");
    rb_kor->setChecked(true);
    right->addWidget(GroupBox5);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    tab_mu = new QWidget;
    tab_mu->setObjectName("tab_mu");
    auto* mu = new QHBoxLayout(tab_mu);
    auto* gp = new QGroupBox("Układ pierwotny:");
    auto* gpl = new QVBoxLayout(gp);
    rbp_65 = radio(gpl, "rbp_65", "1965");
    rbp_2000 = radio(gpl, "rbp_2000", "2000");
    rbp_1992 = radio(gpl, "rbp_1992", "1992");
    lb_p = new QLabel;
    gpl->addWidget(lb_p);
    cbp_65 = list(gpl, "cbp_65", {"1", "2", "3", "4", "5"});
    cbp_2000 = list(gpl, "cbp_2000", {"15", "18", "21", "24", "27"});
    auto* gw = new QGroupBox("Układ wtórny:");
    auto* gwl = new QVBoxLayout(gw);
    rbw_65 = radio(gwl, "rbw_65", "1965");
    rbw_2000 = radio(gwl, "rbw_2000", "2000");
    rbw_1992 = radio(gwl, "rbw_1992", "1992");
    lb_w = new QLabel;
    gwl->addWidget(lb_w);
    cbw_65 = list(gwl, "cbw_65", {"1", "2", "3", "4", "5"});
    cbw_2000 = list(gwl, "cbw_2000", {"15", "18", "21", "24", "27"});
    mu->addWidget(gp);
    mu->addWidget(gw);
    PageControl1->addTab(tab_mu, QString::fromUtf8("Między układami"));

    tab_wsp = new QWidget;
    tab_wsp->setObjectName("tab_wsp");
    auto* wsp = new QFormLayout(tab_wsp);
    sf_a1 = field(wsp, "sf_a1", "Xbp=");
    sf_a2 = field(wsp, "sf_a2", "Ybp=");
    sf_a3 = field(wsp, "sf_a3", "Xbw=");
    sf_b1 = field(wsp, "sf_b1", "Ybw=");
    sf_b2 = field(wsp, "sf_b2", "u=");
    sf_b3 = field(wsp, "sf_b3", "v=");
    SpeedButton1 = new QPushButton("...");
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setToolTip("Wczytaj z zadania transformacji");
    wsp->addRow(SpeedButton1);
    PageControl1->addTab(tab_wsp, QString::fromUtf8("Współczynniki"));
    right->addWidget(PageControl1);
    middle->addLayout(right, 1);
    top->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    Panel2 = new QLabel;
    Panel2->setObjectName("Panel2");
    gau = new QProgressBar;
    gau->setObjectName("gau");
    gau->hide();
    bottom->addWidget(Panel2, 1);
    bottom->addWidget(gau);
    top->addLayout(bottom);

    // SpeedButton1Click asks for the file through this callable. A cancelled file dialog returns
    // an empty string, which is taken there as no choice.
    ChooseTaskFile = [this] {
        return s(QFileDialog::getOpenFileName(this, QString(), QString(),
                                              QString::fromUtf8("Transformacja współrzędnych (*.trf);;Wszystkie pliki (*)")));
    };

    connect(RxSpeedButton4, &QPushButton::clicked, this, [this] { RxSpeedButton4Click(); });
    // reject is virtual, so the override below runs even though QDialog's is named here; during a
    // batch this button therefore asks for a stop.
    connect(RxSpeedButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(dir1, &QLineEdit::textChanged, this, [this] { dir1Change(); });
    connect(ovc, &QTreeWidget::currentItemChanged, this, [this] { ovcClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    // Connected to clicked, which setChecked does not emit, so showChoice can set the buttons
    // without coming back to these handlers.
    connect(rbp_65, &QRadioButton::clicked, this, [this] { rbpClick(rb::System::S1965); });
    connect(rbp_2000, &QRadioButton::clicked, this, [this] { rbpClick(rb::System::S2000); });
    connect(rbp_1992, &QRadioButton::clicked, this, [this] { rbpClick(rb::System::S1992); });
    connect(rbw_65, &QRadioButton::clicked, this, [this] { rbwClick(rb::System::S1965); });
    connect(rbw_2000, &QRadioButton::clicked, this, [this] { rbwClick(rb::System::S2000); });
    connect(rbw_1992, &QRadioButton::clicked, this, [this] { rbwClick(rb::System::S1992); });

    // FormCreate
    rb::Settings st;
    rb::LoadSettings(iniFile_, st);
    fillFields(st);
    dir2->setText(q(st.targetDir));
    ed_p->setText(q(st.prefix));
    // A changed text already runs dir1Change through the signal. The call after it repeats the
    // work without doubling the rows, because the list is cleared before it is filled.
    dir1->setText(q(st.sourceDir));
    dir1Change();
    // Sets choice_ to a consistent start before showChoice reads it; the systems start from 1965
    // at every opening.
    rb::ChooseSource(choice_, rb::System::S1965);
    showChoice();
    PageControl1->setCurrentWidget(tab_mu);
    // The first tab is normally current already, and then setCurrentWidget emits no signal, so the
    // handler is called by hand.
    PageControl1Change();
}

// The fields are the store for these numbers: CurrentSettings reads them back from the text, so
// digits beyond those written here are lost. An Xbp of 123.45678 is shown, and later used, as
// 123.4568. u and v get 14 decimals for that reason.
void Ttrans_ras_dlg::fillFields(const rb::Settings& st) {
    sf_a1->setText(q(fixed(st.Xbp, 4)));
    sf_a2->setText(q(fixed(st.Ybp, 4)));
    sf_a3->setText(q(fixed(st.Xbw, 4)));
    sf_b1->setText(q(fixed(st.Ybw, 4)));
    sf_b2->setText(q(fixed(st.u, 14)));
    sf_b3->setText(q(fixed(st.v, 14)));
}

// Copies the whole of choice_ to the widgets and changes nothing in it, so it can be called after
// any change of choice_.
void Ttrans_ras_dlg::showChoice() {
    // In an exclusive set setChecked(false) cannot clear the checked button; the mark moves when
    // another one is set to true. The three calls therefore work in any order as long as one of
    // them passes true.
    rbp_65->setChecked(choice_.source == rb::System::S1965);
    rbp_2000->setChecked(choice_.source == rb::System::S2000);
    rbp_1992->setChecked(choice_.source == rb::System::S1992);
    rbw_65->setChecked(choice_.target == rb::System::S1965);
    rbw_2000->setChecked(choice_.target == rb::System::S2000);
    rbw_1992->setChecked(choice_.target == rb::System::S1992);
    // Positions 0, 1 and 2 stand for 1965, 2000 and 1992. rbwClick looks into the same array by
    // int(sys), so the values of the enum have to keep this order.
    rbw_65->setEnabled(choice_.targetEnabled[0]);
    rbw_2000->setEnabled(choice_.targetEnabled[1]);
    rbw_1992->setEnabled(choice_.targetEnabled[2]);
    lb_p->setText(q(choice_.sourceLabel));
    lb_w->setText(q(choice_.targetLabel));
    lb_p->setEnabled(choice_.sourceListEnabled);
    lb_w->setEnabled(choice_.targetListEnabled);
    // The two zone lists of a side take turns: one flag shows one and hides the other, so exactly
    // one of them is meant to be seen.
    cbp_65->setVisible(choice_.sourceShowsZones);
    cbp_2000->setVisible(!choice_.sourceShowsZones);
    cbw_65->setVisible(choice_.targetShowsZones);
    cbw_2000->setVisible(!choice_.targetShowsZones);
    for (QComboBox* c : {cbp_65, cbp_2000}) c->setEnabled(choice_.sourceListEnabled);
    for (QComboBox* c : {cbw_65, cbw_2000}) c->setEnabled(choice_.targetListEnabled);
}

// The target side may change as well, which is why the whole choice is shown again and not just
// the source buttons.
void Ttrans_ras_dlg::rbpClick(rb::System sys) {
    rb::ChooseSource(choice_, sys);
    showChoice();
}

void Ttrans_ras_dlg::rbwClick(rb::System sys) {
    // A disabled button cannot be clicked; this covers a direct call with a target that choice_
    // does not allow.
    if (!choice_.targetEnabled[int(sys)]) return;
    rb::ChooseTarget(choice_, sys);
    showChoice();
}

// The global corrections can be set just on the page between systems. Disabling the group keeps
// its buttons as they are, so the choice is back when the user returns to that page.
void Ttrans_ras_dlg::PageControl1Change() { GroupBox5->setEnabled(PageControl1->currentWidget() == tab_mu); }

void Ttrans_ras_dlg::dir1Change() {
    std::error_code ec;
    const std::string d = s(dir1->text());
    // Runs on every keystroke, so a half-typed path is common. It is passed over, and sourceDir_
    // and the list stay with the last directory that existed. The error code version of
    // is_directory reports failures without throwing.
    if (d.empty() || !std::filesystem::is_directory(d, ec)) return;
    sourceDir_ = d;
    // File names are appended directly to sourceDir_, as in ovcClick, so it has to end with a
    // slash: "/maps" is kept as "/maps/".
    if (sourceDir_.back() != '/') sourceDir_ += '/';
    ovc->clear();
    for (const rb::FileEntry& e : rb::ListRcfFiles(sourceDir_)) {
        auto* item = new QTreeWidgetItem(ovc, {q(e.name), sizeText(e.size), q(e.modified)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void Ttrans_ras_dlg::ovcClick() {
    // The current item can be null, for instance when the list is empty; the text in the panel
    // then stays as it was.
    if (QTreeWidgetItem* it = ovc->currentItem())
        Panel2->setText(q(rb::RasterInfoText(sourceDir_ + s(it->text(0)), decimals_)));
}

void Ttrans_ras_dlg::SpeedButton1Click() {
    const std::string f = ChooseTaskFile ? ChooseTaskFile() : std::string();
    if (f.empty()) return;
    // Starts from what the fields hold now, so a value that the task file does not supply goes
    // back into its field. fillFields then writes the six coefficients and nothing else.
    rb::Settings st = CurrentSettings();
    rb::ReadHelmertFromTask(f, st);
    fillFields(st);
}

rb::Settings Ttrans_ras_dlg::CurrentSettings() const {
    rb::Settings st;
    // sourceDir_ is the last directory that existed, with its slash; the typed text is used just
    // when there has been none yet.
    st.sourceDir = sourceDir_.empty() ? s(dir1->text()) : sourceDir_;
    st.targetDir = s(dir2->text());
    st.prefix = s(ed_p->text());
    st.Xbp = number(sf_a1);
    st.Ybp = number(sf_a2);
    st.Xbw = number(sf_a3);
    st.Ybw = number(sf_b1);
    st.u = number(sf_b2);
    st.v = number(sf_b3);
    st.betweenSystems = PageControl1->currentWidget() == tab_mu;
    st.source = choice_.source;
    st.target = choice_.target;
    // The zone is a list index: "18" in the list for 2000 is passed as 1. Whatever is not 1965
    // takes its index from the list for 2000, the system 1992 included.
    st.sourceZone = choice_.source == rb::System::S1965 ? cbp_65->currentIndex() : cbp_2000->currentIndex();
    st.targetZone = choice_.target == rb::System::S1965 ? cbw_65->currentIndex() : cbw_2000->currentIndex();
    st.corrections = rb_kor->isChecked();
    return st;
}

void Ttrans_ras_dlg::reject() {
    // The batch is still on the call stack below this handler, so the dialog must not close yet.
    // The progress hook passes the request on, and RxSpeedButton4Click closes the dialog after
    // RunBatch has returned.
    if (running_) {
        stopRequested_ = true;
        return;
    }
    QDialog::reject();
}

void Ttrans_ras_dlg::RxSpeedButton4Click() {
    // The buttons stay live during a run; a second Start waits for the first.
    if (running_) return;
    rb::Settings st = CurrentSettings();
    // The directory is saved as it was typed, while the run further down gets sourceDir_, the
    // checked form with the slash. With "/maps" in the field, "/maps" is stored and "/maps/" is
    // used.
    st.sourceDir = s(dir1->text());
    try {
        rb::SaveSettings(iniFile_, st);
    } catch (const std::exception& e) {
        // Settings that cannot be saved are reported, and the batch still goes ahead.
        kavro::ui::showError(e.what());
    }
    st.sourceDir = sourceDir_;
    Memo1->clear();
    // The names are copied before the run, as is the directory in st. Events are processed during
    // the batch, and a change of the source directory then refills the list without affecting the
    // files being worked on.
    std::vector<std::string> files;
    for (int i = 0; i < ovc->topLevelItemCount(); ++i)
        if (ovc->topLevelItem(i)->isSelected()) files.push_back(s(ovc->topLevelItem(i)->text(0)));
    // The report and progress hooks capture this; hooks lives no longer than this call, so they
    // cannot outlast the dialog.
    rb::Hooks hooks;
    hooks.report = [this](const std::string& line) { Memo1->appendPlainText(q(line)); };
    // No keeps the file; Yes and All overwrite it (All is not remembered).
    hooks.overwrite = [](const std::string& question) {
        kavro::ui::Message m;
        m.caption = "Pytanie";
        m.text = question;
        m.icon = kavro::ui::Icon::Question;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::All};
        m.escapeAnswer = kavro::ui::Button::No;
        return kavro::ui::current().message(m) != kavro::ui::Button::No;
    };
    hooks.progress = [this](int done, int total) {
        // The bar is set up on the call with done equal to 0. Its maximum is total - 1, so with 10
        // steps it runs from 0 to 9 and is full at the last one. A total of 1 or 0 gives the range
        // 0 to 0, which Qt draws as a busy indicator.
        if (done == 0) {
            gau->setRange(0, std::max(0, total - 1));
            gau->show();
        }
        gau->setValue(done);
        // Repaints the bar and the report and delivers clicks. This is where a press of "Zamknij"
        // reaches reject, so the flag is read after it and false asks the batch to stop.
        QApplication::processEvents();
        return !stopRequested_;
    };
    // Has to be set before RunBatch, since a click on Start or "Zamknij" can arrive at the first
    // progress call.
    running_ = true;
    stopRequested_ = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rb::RunBatch(st, files, hooks);
    QApplication::restoreOverrideCursor();
    gau->hide();
    running_ = false;
    // Carries out the closing that reject put off. running_ is already false here, and
    // QDialog::reject is called directly.
    if (stopRequested_) {
        stopRequested_ = false;
        QDialog::reject();
    }
}

namespace kavro::rasterwindow {
// Returns once the dialog has been closed; its result is not passed on. decimals ends up in the
// information text for the selected raster.
void ShowRasterTransformDialog(QWidget* parent, const std::string& iniFile, int decimals) {
    Ttrans_ras_dlg dlg(iniFile, decimals, parent);
    dlg.exec();
}
}  // namespace kavro::rasterwindow
