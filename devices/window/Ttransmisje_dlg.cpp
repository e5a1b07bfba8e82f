/*
 * Puts a two-page window over TachyTransfer: one page receives from a recorder, the other converts
 * a file. The buttons pass the chosen list position to Receive or Convert, and the transfer calls
 * back through hooks for the terminal, file choice, questions and memo lines. Both calls run
 * inside the click handler, so running_ bars a second start and turns a close into an abort. The
 * transfer holds plain pointers to the two point tables, which the dialog owns and frees after it.
 */
#include "devices/window/Ttransmisje_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "compute/basic/calcframe.h"
#include "core/reports/markup.h"
#include "core/services/geometry/geometry.h"
#include "core/services/taskfolder.h"
#include "core/store/Tlisttabele.h"
#include "core/store/pointsources.h"
#include "devices/window/Ttach_obs_dlg.h"
#include "devices/window/Tterminal_dlg.h"
#include "devices/window/tachytransfer.h"
#include "platform/db/table.h"
#include "settings/paths.h"

namespace kavro::transfer {

namespace {

constexpr int kMemoLines = 6;

// `shown` limits the lines of the open popup, not the entries. The entry's position is what the
// transfer and transm.cfg receive, so the order of the captions carries meaning.
QComboBox* list(QWidget* parent, const char* name, const std::vector<std::string>& captions, int shown) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    for (const std::string& s : captions) c->addItem(QString::fromStdString(s));
    c->setMaxVisibleItems(shown);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The order matters: the widgets come first because the hooks use them, then the tables, then the
// transfer that points to them. The lists are set last, since combo1Change and combo2Change write
// to widgets made above.
Ttransmisje_dlg::Ttransmisje_dlg(TransferEnvironment env, QWidget* parent) : QDialog(parent), env_(std::move(env)) {
    setObjectName(QStringLiteral("Ttransmisje_dlg"));
    setWindowTitle(QStringLiteral("Transmisja tachimetrii"));
    auto* box = new QVBoxLayout(this);
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    box->addWidget(Notebook);

    // Page 1: reception.
    auto* page1 = new QWidget(Notebook);
    auto* p1 = new QVBoxLayout(page1);
    GroupBox1 = new QGroupBox(QStringLiteral("Parametry:"), page1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QVBoxLayout(GroupBox1);
    combo1 = list(GroupBox1, "combo1", ReceptionCaptions(), 15);
    g1->addWidget(combo1);
    auto* b1 = new QHBoxLayout;
    BitBtn1 = button(GroupBox1, "BitBtn1", "&Start transmisji");
    BitBtn2 = button(GroupBox1, "BitBtn2", "&Przerwij transmisję");
    // Enabled only while a reception runs.
    BitBtn2->setEnabled(false);
    BitBtn4 = button(GroupBox1, "BitBtn4", "&Start transmisji");
    BitBtn4->hide();
    b1->addWidget(BitBtn1);
    b1->addWidget(BitBtn4);
    b1->addWidget(BitBtn2);
    g1->addLayout(b1);
    p1->addWidget(GroupBox1);
    GroupBox4 = new QGroupBox(QStringLiteral("Transmisja ..."), page1);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* g4 = new QVBoxLayout(GroupBox4);
    ss = new QLabel(GroupBox4);
    ss->setObjectName(QStringLiteral("ss"));
    g4->addWidget(ss);
    GroupBox4->hide();
    p1->addWidget(GroupBox4);
    p1->addStretch();
    Notebook->addWidget(page1);

    // Page 2: conversion, its group where the first page's stands.
    auto* page2 = new QWidget(Notebook);
    auto* p2 = new QVBoxLayout(page2);
    GroupBox2 = new QGroupBox(QStringLiteral("Parametry:"), page2);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QVBoxLayout(GroupBox2);
    combo2 = list(GroupBox2, "combo2", ConversionCaptions(), 14);
    g2->addWidget(combo2);
    BitBtn3 = button(GroupBox2, "BitBtn3", "&Start konwersji");
    g2->addWidget(BitBtn3);
    Memo3 = new QLabel(QStringLiteral("Standard opracowany przez firmę \nCoriolis - Szczecin"), GroupBox2);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setAlignment(Qt::AlignCenter);
    Memo3->hide();
    g2->addWidget(Memo3);
    gb_elta = new QGroupBox(QStringLiteral("Kod w numerze punktu:"), GroupBox2);
    gb_elta->setObjectName(QStringLiteral("gb_elta"));
    auto* ge = new QHBoxLayout(gb_elta);
    rb_tak = new QRadioButton(QStringLiteral("TAK"), gb_elta);
    rb_tak->setObjectName(QStringLiteral("rb_tak"));
    // "TAK" is the starting answer. The CodeInNumber hook reads the button when the transfer asks,
    // so a change made before the conversion starts still counts.
    rb_tak->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("NIE"), gb_elta);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    ge->addWidget(rb_tak);
    ge->addWidget(RadioButton2);
    gb_elta->hide();
    g2->addWidget(gb_elta);
    p2->addWidget(GroupBox2);
    p2->addStretch();
    Notebook->addWidget(page2);

    GroupBox3 = new QGroupBox(QStringLiteral("Informacja:"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* g3 = new QVBoxLayout(GroupBox3);
    Memo1 = new QPlainTextEdit(GroupBox3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QString(kMemoLines - 1, QLatin1Char('\n')));
    g3->addWidget(Memo1);
    Gauge1 = new QProgressBar(GroupBox3);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->hide();
    g3->addWidget(Gauge1);
    box->addWidget(GroupBox3, 1);

    auto* bottom = new QHBoxLayout;
    TabSet = new QTabBar(this);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->addTab(QStringLiteral("Transmisja z rejestratora"));
    TabSet->addTab(QStringLiteral("Konwersja pliku"));
    bottom->addWidget(TabSet);
    bottom->addStretch();
    OKBtn = button(this, "OKBtn", "&Zamknij");
    bottom->addWidget(OKBtn);
    box->addLayout(bottom);
    // The tab's index is used directly as the page's index, so tabs and pages must be added in the
    // same order.
    connect(TabSet, &QTabBar::currentChanged, Notebook, &QStackedWidget::setCurrentIndex);

    // The tables: a work table that cannot be written stores nothing.
    const Topcja& o = env_.Options;
    PointSources sources = OpenPointSources(env_.Tables, o.WorkTableName, o.BaseTableFolder, o.BaseTableName);
    work_ = std::move(sources.Work);
    base_ = std::move(sources.Base);

    TransferInputs in;
    in.mode40 = o.TransferMode40;
    in.portName = o.RecorderPort;
    in.angles.options = geometry::GeometryOptions::From(o);
    in.taskFolder = GetTaskFolder(o, env_.ProjectsDir);
    in.logPath = ProgramBinFile("transm.log");
    in.topconPath = ProgramBinFile("topcon");
    in.tablePath = ProgramBinFile("tabela.txt");
    in.comIniPath = ProgramBinFile("com.INI");
    TransferHooks hooks;
    // The dialog's public RunTerminal is tested at each call and not here, so a caller can set it
    // after construction. Unset, the built-in terminal runs on the options' port and its log is
    // the transm.log that the transfer was given.
    hooks.RunTerminal = [this](int code) {
        if (RunTerminal) return RunTerminal(code);
        devices::TerminalInputs t;
        t.deviceCode = code;
        t.portName = env_.Options.RecorderPort;
        t.comIniPath = ProgramBinFile("com.INI");
        t.logPath = ProgramBinFile("transm.log");
        return devices::RunTerminal(t, this);
    };
    hooks.ChooseFile = [this](const std::string& ext, const std::string& filter) -> std::optional<std::string> {
        const calc::FileDialogFunction& dialog = calc::TaskFileDialog();
        // Without an installed file dialog the hook answers with no file instead of calling an
        // empty function.
        if (!dialog) return std::nullopt;
        calc::FileDialogRequest r;
        r.folder = ProjectDirOf(env_.Options, env_.ProjectsDir);
        r.filter = filter;
        r.defaultExt = ext;
        return dialog(r);
    };
    hooks.MemoLine = [this](int line, const std::string& text) { setMemoLine(line, text); };
    hooks.AskClash = UiClashQuestion();
    hooks.AskStation = UiStationQuestion();
    hooks.AskObservationKinds = [this] { return AskObservationKinds(ProgramBinFile("init.INI"), this); };
    hooks.CodeInNumber = [this] { return rb_tak->isChecked(); };
    // Marks that this run uses the dialog's port. Switching off leaves ownPort_ set, because
    // BitBtn1Click looks at it after Receive has returned.
    hooks.Receiving = [this](bool on) {
        BitBtn2->setEnabled(on);
        if (on) ownPort_ = true;
    };
    transfer_ = std::make_unique<TachyTransfer>(std::move(in), std::move(hooks));
    // work_ may be null, or hold a ScopedTable without a table. Both cases become a null pointer
    // here.
    transfer_->AttachTables(work_ && *work_ ? &**work_ : nullptr, base_.get(), env_.MapHooks, o.WorkTableName);

    const TransferChoice choice = ReadTransferChoice(ProgramBinFile("transm.cfg"));
    // The positions are set before the signals are connected. The two handlers are then called
    // once by hand, so the memo and the optional groups match the lists even when a position did
    // not change.
    combo1->setCurrentIndex(choice.reception);
    combo2->setCurrentIndex(choice.conversion);
    connect(combo1, &QComboBox::currentIndexChanged, this, [this] { combo1Change(); });
    connect(combo2, &QComboBox::currentIndexChanged, this, [this] { combo2Change(); });
    combo1Change();
    combo2Change();

    connect(BitBtn1, &QPushButton::clicked, this, &Ttransmisje_dlg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Ttransmisje_dlg::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Ttransmisje_dlg::BitBtn3Click);
    connect(OKBtn, &QPushButton::clicked, this, &Ttransmisje_dlg::OKBtnClick);
}

Ttransmisje_dlg::~Ttransmisje_dlg() {
    // The transfer goes first because AttachTables gave it pointers into work_ and base_.
    transfer_.reset();
    work_.reset();
    base_.reset();
}

std::string Ttransmisje_dlg::MemoText() const { return Memo1->toPlainText().toStdString(); }

void Ttransmisje_dlg::setMemoLine(int line, const std::string& text) {
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    while (lines.size() <= line) lines << QString();
    lines[line] = QString::fromStdString(text);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void Ttransmisje_dlg::clearMemo(int upTo) {
    for (int i = 0; i <= upTo; ++i) setMemoLine(i, {});
}

void Ttransmisje_dlg::combo1Change() {
    clearMemo(4);
    // A zero-based position in ReceptionCaptions. Adding or moving a caption before it would show
    // these instructions for another instrument.
    if (combo1->currentIndex() == 15) {
        setMemoLine(0, "Zacznij transmisję w instrumencie i wciśnij przycisk");
        setMemoLine(1, "\"Start transmisji\" w programie");
        setMemoLine(2, "PROTOCOL: ACK/NAK");
        setMemoLine(3, "BAUD RATE: 9600, CHAR/PARITY: 7/EVEN, STOP BITS: 1");
    }
}

// 23 and 26 are zero-based positions in ConversionCaptions and must follow that list when it
// changes.
void Ttransmisje_dlg::combo2Change() {
    Memo3->setVisible(combo2->currentIndex() == 23);
    gb_elta->setVisible(combo2->currentIndex() == 26);
}

// Receive returns when the reception is over. Meanwhile the start and close buttons are off and
// "&Przerwij transmisję" is on, which is the way to reach Abort during the run.
void Ttransmisje_dlg::BitBtn1Click() {
    if (running_) return;
    running_ = true;
    ss->clear();
    for (QPushButton* b : {BitBtn1, BitBtn4, OKBtn}) b->setEnabled(false);
    BitBtn3->setEnabled(false);
    BitBtn2->setEnabled(true);
    clearMemo(4);
    // Cleared before each run and set again by the Receiving hook. A run that never calls the
    // hook, or one that was aborted, therefore gets no "Transmisja zakończona".
    ownPort_ = false;
    transfer_->Receive(combo1->currentIndex());
    if (ownPort_ && !transfer_->Aborted()) ss->setText(QStringLiteral("Transmisja zakończona"));
    BitBtn2->setEnabled(false);
    for (QPushButton* b : {BitBtn1, BitBtn4, OKBtn, BitBtn3}) b->setEnabled(true);
    OKBtn->setFocus();
    running_ = false;
}

void Ttransmisje_dlg::BitBtn2Click() { transfer_->Abort(); }

// BitBtn3 stays enabled during the conversion, and running_ drops a second click.
void Ttransmisje_dlg::BitBtn3Click() {
    if (running_) return;
    running_ = true;
    BitBtn1->setEnabled(false);
    OKBtn->setEnabled(false);
    transfer_->Convert(combo2->currentIndex());
    BitBtn1->setEnabled(true);
    OKBtn->setEnabled(true);
    running_ = false;
}

// During a run this only asks the transfer to stop. The handler that called it is still on the
// stack and uses the dialog, so the window stays and must be closed again afterwards. Closing this
// way does not write transm.cfg.
void Ttransmisje_dlg::reject() {
    if (running_) {
        transfer_->Abort();
        return;
    }
    QDialog::reject();
}

// The one place where the list positions are remembered.
void Ttransmisje_dlg::OKBtnClick() {
    WriteTransferChoice(ProgramBinFile("transm.cfg"), {combo1->currentIndex(), combo2->currentIndex()});
    accept();
}

void ShowTachymetryTransfer(TransferEnvironment env, QWidget* owner) {
    Ttransmisje_dlg d(std::move(env), owner);
    d.exec();
}

}  // namespace kavro::transfer
