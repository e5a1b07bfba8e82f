/*
 * Builds the volume page and the report controls of the export page, and turns their fields into
 * requests for the report, volume and drawing code. The constructor takes over the frame's report,
 * print and compute actions; AttachExportPage later adds the range fields and ticks, which stay
 * null until then and are tested before use. Apart from the options dialog, a command commits
 * pending edits, runs its work on the window's controller and then refreshes the window. A volume
 * run and the stop button share stop_: the click sets it, and the running computation asks for it
 * through a callback.
 */
#include "compute/sections/window/sectionearthworks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/sections/sectiondrawrun.h"
#include "compute/sections/sectionreports.h"
#include "compute/sections/sectiontools.h"
#include "compute/sections/window/Tfrmprzekroje.h"
#include "compute/sections/window/Tfrmskalaprze.h"
#include "compute/sections/window/Tfrmustprzek.h"
#include "compute/sections/window/sectionpages.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::sections {

namespace {

// Passes 0 as the fallback of the parse, so an empty range field counts as 0, the value on which
// the export button chooses its path.
double pageFieldNumber(const QLineEdit* e) { return ParseTaskNumber(e->text().trimmed().toStdString(), 0); }

// Accepts whole numbers only: " 3 " gives 3, while "2.5", letters or an empty field give 0.
int pageFieldInt(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

QLineEdit* pageNumberField(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMaximumWidth(90);
    return e;
}

// The text doubles as the tooltip, and the object name lets the button be found by name.
QToolButton* pageButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    return b;
}

QCheckBox* pageCheck(QWidget* parent, const char* name, const QString& text, bool on = false) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
}

// An exception while the ini file is opened or read yields the default, so the window can still be
// built without a usable file.
bool readPrzekroje(const char* key, bool def) {
    try {
        return TIniFile(ProgramBinFile("init.INI")).ReadBool("Przekroje", key, def);
    } catch (const std::exception&) {
        return def;
    }
}

// A failed write is dropped without a message: the choice then holds for the open window but is
// not stored.
void writePrzekroje(const char* key, bool value) {
    try {
        TIniFile ini(ProgramBinFile("init.INI"));
        ini.WriteBool("Przekroje", key, value);
    } catch (const std::exception&) {
    }
}

}  // namespace

SectionEarthworks::SectionEarthworks(Tfrmprzekroje& window) : QObject(&window), w_(window) {
    setObjectName("earthworks");
    Tobliczfrm& f = w_.Frame();
    Form = readPrzekroje("Form", true);

    volumePage_ = f.AddPage(QStringLiteral("Objętość"));
    QWidget* vp = f.Notebook1->widget(volumePage_);
    auto* top = new QHBoxLayout;
    auto* layers = new QFormLayout;
    sf_wd = pageNumberField(vp, "sf_wd", "1");
    sf_wg = pageNumberField(vp, "sf_wg", "2");
    layers->addRow(QStringLiteral("Wartswa dolna"), sf_wd);
    layers->addRow(QStringLiteral("Warstwa górna"), sf_wg);
    top->addLayout(layers);
    auto* range = new QFormLayout;
    auto* from = new QHBoxLayout;
    sf_hektp = pageNumberField(vp, "sf_hektp", "0");
    sf_metrp = pageNumberField(vp, "sf_metrp", "0");
    from->addWidget(sf_hektp);
    from->addWidget(sf_metrp);
    auto* to = new QHBoxLayout;
    sf_hektk = pageNumberField(vp, "sf_hektk", "0");
    sf_metrk = pageNumberField(vp, "sf_metrk", "0");
    to->addWidget(sf_hektk);
    to->addWidget(sf_metrk);
    range->addRow(QStringLiteral("Od hektometra, metra:"), from);
    range->addRow(QStringLiteral("Do hektometra, metra:"), to);
    top->addLayout(range);
    rap_ver1 = pageButton(vp, "rap_ver1", QStringLiteral("Wersja 1"));
    rap_ver2 = pageButton(vp, "rap_ver2", QStringLiteral("Wersja 2"));
    // Auto-exclusive buttons act as a group only under a common parent, here the page widget, so
    // picking one version releases the other.
    for (QToolButton* b : {rap_ver1, rap_ver2}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        top->addWidget(b);
    }
    (readPrzekroje("Rap_ver1", true) ? rap_ver1 : rap_ver2)->setChecked(true);
    // Connected after the stored version was restored, so opening the window does not write the
    // setting back. One connection is enough: choosing rap_ver2 unchecks rap_ver1, which fires
    // toggled with false and stores that.
    connect(rap_ver1, &QToolButton::toggled, this, [](bool on) { writePrzekroje("Rap_ver1", on); });
    stop_btn = pageButton(vp, "stop_btn", QStringLiteral("Przerwij"));
    stop_btn->setVisible(false);
    // Only raises the flag; the computation ends when it next calls stopRequested and gets true.
    connect(stop_btn, &QToolButton::clicked, this, [this] { stop_ = true; });
    top->addWidget(stop_btn);
    top->addStretch(1);
    Gauge1 = new QProgressBar(vp);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setVisible(false);
    obj_view = new QPlainTextEdit(vp);
    obj_view->setObjectName("obj_view");
    obj_view->setReadOnly(true);
    obj_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    obj_view->setFont(mono);
    // The cast is unchecked, so pages made by AddPage have to carry a QVBoxLayout. The text view
    // gets the stretch and takes the spare height.
    auto* vl = static_cast<QVBoxLayout*>(vp->layout());
    vl->addLayout(top);
    vl->addWidget(Gauge1);
    vl->addWidget(obj_view, 1);

    btnrysuj = new QAction(QStringLiteral("Wykonaj rysunek przekrojów"), this);
    btnrysuj->setObjectName("btnrysuj");
    connect(btnrysuj, &QAction::triggered, this, [this] { DrawCommand(); });
    f.AddToolButton(btnrysuj);

    // The frame's report, print and compute commands take the section forms.
    for (QAction* a : {f.ReportAction, f.PrintAction, f.ComputeAction})
        QObject::disconnect(a, &QAction::triggered, &f, nullptr);
    // The disconnect above removes only connections whose receiver is the frame. With those gone,
    // a click runs the section command alone and not the general one as well.
    connect(f.ReportAction, &QAction::triggered, this, [this] { ReportCommand(); });
    connect(f.PrintAction, &QAction::triggered, this, [this] { PrintCommand(); });
    connect(f.ComputeAction, &QAction::triggered, this, [this] { ComputeCommand(); });
}

// Needs the index of a page already in the notebook, with a QVBoxLayout as its layout. The page is
// kept by pointer, not owned, and VolumeCommand reads its options at each run, so it must outlive
// the commands.
void SectionEarthworks::AttachExportPage(SectionExportPage& page, int index) {
    exportPage_ = index;
    exportOptions_ = &page;
    QWidget* ep = w_.Frame().Notebook1->widget(index);
    auto* el = static_cast<QVBoxLayout*>(ep->layout());
    auto* er = new QFormLayout;
    hp1 = pageNumberField(ep, "hp1", "0");
    hk1 = pageNumberField(ep, "hk1", "0");
    er->addRow(QStringLiteral("Od [m]:"), hp1);
    er->addRow(QStringLiteral("Do [m]:"), hk1);
    el->addLayout(er);
    auto* rep = new QGroupBox(QStringLiteral("Raport"), ep);
    auto* rl = new QHBoxLayout(rep);
    cbb1 = pageCheck(rep, "cbb1", QStringLiteral("Odl. sąsiednie"));
    cbb2 = pageCheck(rep, "cbb2", QStringLiteral("Odl. skumulowane"));
    cbb3 = pageCheck(rep, "cbb3", QStringLiteral("Odl. od hektometrów"));
    SpeedButton5 = pageButton(rep, "SpeedButton5", QStringLiteral("Raport"));
    SpeedButton6 = pageButton(rep, "SpeedButton6", QStringLiteral("Drukuj wyniki"));
    for (QWidget* x : std::initializer_list<QWidget*>{cbb1, cbb2, cbb3, SpeedButton5, SpeedButton6}) rl->addWidget(x);
    el->addWidget(rep);
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { RangeReport(false); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { RangeReport(true); });
    // "Eksportuj" writes the sections of the range; a range of 0 to 0 the
    // loaded task, as the page did.
    QObject::disconnect(page.SpeedButton3, &QPushButton::clicked, &w_, nullptr);
    // Both fields at 0 or empty call ExportLoadedTask, and do nothing if no handler is set. Any
    // other pair, such as 0 and 250, goes to VolumeCommand in export mode.
    connect(page.SpeedButton3, &QPushButton::clicked, this, [this] {
        if (pageFieldNumber(hp1) == 0 && pageFieldNumber(hk1) == 0) {
            if (ExportLoadedTask) ExportLoadedTask();
            return;
        }
        VolumeCommand(true);
    });
}

// Gathers the report settings from the widgets at the moment of the call. The volume report is
// asked for only when the volume page is in front and the request is for the loaded task; a
// request over all tasks ignores the page. Before the export page is attached, the range is 0 to 0
// and the three distance columns are off.
SectionReportRequest SectionEarthworks::request(bool allTasks) const {
    SectionReportRequest r;
    r.allTasks = allTasks;
    r.volumePage = !allTasks && w_.Frame().CurrentPage() == volumePage_;
    r.from = hp1 ? pageFieldNumber(hp1) : 0;
    r.to = hk1 ? pageFieldNumber(hk1) : 0;
    r.columns.ds = cbb1 && cbb1->isChecked();
    r.columns.dk = cbb2 && cbb2->isChecked();
    r.columns.dh = cbb3 && cbb3->isChecked();
    return r;
}

// Edits are committed first so that a cell still being typed in can reach the report.
void SectionEarthworks::ReportCommand() {
    w_.Frame().CommitEdits();
    SectionReportToRegister(w_.Controller(), request(false));
    w_.Refresh();
}

void SectionEarthworks::PrintCommand() {
    w_.Frame().CommitEdits();
    SectionReportToEditor(w_.Controller(), request(false));
    w_.Refresh();
}

// Both buttons use the request over all tasks; print only picks the target, the editor or the
// journal.
void SectionEarthworks::RangeReport(bool print) {
    w_.Frame().CommitEdits();
    if (print)
        SectionReportToEditor(w_.Controller(), request(true));
    else
        SectionReportToJournal(w_.Controller(), request(true));
    w_.Refresh();
}

// The test is on order, not equality: the volume page and all pages with a higher index start a
// volume run, lower ones compute the section task. Pages added or moved in the notebook therefore
// change what this command does.
void SectionEarthworks::ComputeCommand() {
    w_.Frame().CommitEdits();
    if (w_.Frame().CurrentPage() >= volumePage_) {
        VolumeCommand(false);
        return;
    }
    w_.Controller().ComputeCommand();
    w_.Refresh();
}

// Serves both the volume report and the range export. The chainage is put together in metres from
// two fields: hectometre 12 and metre 50 give 12 * 100 + 50 = 1250. The export range is passed
// separately and is already in metres.
void SectionEarthworks::VolumeCommand(bool exportMode) {
    w_.Frame().CommitEdits();
    VolumeRequest r;
    r.lower = pageFieldInt(sf_wd);
    r.upper = pageFieldInt(sf_wg);
    r.from = pageFieldNumber(sf_hektp) * 100 + pageFieldNumber(sf_metrp);
    r.to = pageFieldNumber(sf_hektk) * 100 + pageFieldNumber(sf_metrk);
    r.version = rap_ver1->isChecked() ? 1 : 2;
    r.exportMode = exportMode;
    r.exportFrom = hp1 ? pageFieldNumber(hp1) : 0;
    r.exportTo = hk1 ? pageFieldNumber(hk1) : 0;
    if (exportOptions_) r.exportOptions = exportOptions_->Options();
    // Cleared before the run, or a stop left from an earlier run would end this one at its first
    // query.
    stop_ = false;
    // The work runs on the window's own thread, so a click on the stop button is delivered only by
    // this processEvents call. Other waiting events are handled here too, while the computation is
    // still under way.
    r.stopRequested = [this] {
        QApplication::processEvents();
        return stop_;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!exportMode) stop_btn->setVisible(true);
    const VolumeOutcome o = VolumeReport(w_.Controller(), r);
    stop_btn->setVisible(false);
    QApplication::restoreOverrideCursor();
    // The view is reloaded only after a report that was written; an export or a run without output
    // leaves the previous table on show.
    if (!exportMode && o.written) showVolumeTable();
    w_.Refresh();
}

void SectionEarthworks::showVolumeTable() {
    QStringList lines;
    for (const std::string& l : ReadVolumeTable(ProgramBinFile("obj.txt"))) lines << QString::fromStdString(l);
    obj_view->setPlainText(lines.join('\n'));
}

// One hook shared by all windows, created on the first call and empty until something is assigned.
// It is returned by reference so that the caller can install it, and DrawCommand tests it before
// calling.
std::function<void(const std::string&)>& SectionEarthworks::ShowDrawingTable() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

void SectionEarthworks::DrawCommand() {
    w_.Frame().CommitEdits();
    SectionFrame& c = w_.Controller();
    DrawingRun run;
    run.options.xyDecimals = c.Env.Options.XYDecimals;
    run.options.hDecimals = c.Env.Options.HDecimals;
    // A factor of zero or less is replaced by 1, which leaves the text width unscaled.
    run.options.widthFactor = c.Env.Options.TextWidthFactor > 0 ? c.Env.Options.TextWidthFactor : 1;
    run.options.font = c.Env.Options.MapFontName;
    run.options.scales = ScalesOnDrawing;
    run.formSheet = Form;
    // Called back with the task and the proposed scales; the dialog works on the task by
    // reference, and false tells the drawing that the user did not accept.
    run.askScales = [this](SectionTask& task, const ScaleProposal& p) {
        Tfrmskalaprze d(task, p.vertical, p.horizontal, &w_);
        return d.exec() == QDialog::Accepted;
    };
    // Cleared before drawing, so after a cancelled run it is empty rather than naming the sheet of
    // an earlier one.
    LastFormSheet.clear();
    DrawingOutcome o;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        o = DrawSections(c, run);
        QApplication::restoreOverrideCursor();
    }
    w_.Refresh();
    if (!o.drawn) return;
    if (ShowDrawingTable()) ShowDrawingTable()(o.table);
    // Lets the map windows repaint before the message box below blocks this method.
    QApplication::processEvents();
    LastFormSheet = o.formSheet;
    // No form-sheet window opens it yet: say where it is.
    if (!o.formSheet.empty()) kavro::ui::showInformation("Formularz rysunku zapisano w pliku " + o.formSheet);
}

void SectionEarthworks::OptionsCommand() { ShowSectionOptions(w_.Controller(), *this, &w_); }

}  // namespace kavro::sections
