/*
 * Hosts the form-sheet editor as a child window of the main window. FormSheetEnvironmentNow
 * gathers project, paths and options into one struct, which the constructor hands to the content
 * widget that fills the window. A close asked for by the content or by the frame ends in
 * closeEvent, where the content can refuse. The registration functions tie the class to its menu
 * command and to the reopening of recorded sheets.
 */
#include "shell/mainwindow/formsheetform.h"

#include <QCloseEvent>
#include <QDate>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "core/store/Tlisttabele.h"
#include "map/forms/window/TFormularz.h"
#include "map/forms/window/formdialogs.h"
#include "map/render/trysujoptions.h"
#include "map/sheets/sheets.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

// The option values are copies, so later changes do not reach a struct already returned. Project
// is a borrowed pointer, valid only while ProjectTableList holds the same object.
kavro::forms::FormSheetEnvironment FormSheetEnvironmentNow() {
    kavro::forms::FormSheetEnvironment env;
    env.Project = ProjectTableList.get();
    env.ProgramDir = ProgramDir;
    env.SettingsFile = ProgramFile("opcje.ini");
    if (env.Project) env.ProjectFolder = env.Project->ProjectFolder();
    env.RedrawMaps = [](const std::string& table) { RedrawMapsOf(table); };
    // Without options the paths, project and redraw callback are still set; the drawing values,
    // factors and FindPoint keep their defaults.
    if (!GlobalOptions) return env;
    const Topcja& o = *GlobalOptions;
    env.Draw.FontName = o.FormFontName;
    env.Draw.TextWidthRatio = o.TextWidthFactor;
    env.Draw.XYDecimals = o.XYDecimals;
    env.Draw.Renderer = TrysujOptionsFrom(o, UseCharacterCodes);
    env.Draw.ThinLines = o.LineWidthByColour;
    env.Draw.Scheme = kavro::map::SheetSchemeForCoordinateSystem(o.Projection);
    env.Draw.Date = QLocale(QLocale::Polish, QLocale::Poland).toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    env.FactorVertical = o.PrinterFactorX;
    env.FactorHorizontal = o.PrinterFactorY;
    env.BlackWhite = o.BlackAndWhitePrint;
    env.HDecimals = o.HDecimals;
    // The project's table list and the options' tables as they are when "Wstaw >" asks.
    env.FindPoint = [](const std::string& number) -> std::optional<std::array<double, 3>> {
        // Tested on each call, because the project may have been closed since the callback was
        // made.
        if (!ProjectTableList || !GlobalOptions) return std::nullopt;
        const Topcja& now = *GlobalOptions;
        return kavro::forms::PointFinderOf(ProjectTableList.get(), now.WorkTableName, now.BaseTableFolder,
                                           now.BaseTableName)(number);
    };
    return env;
}

TFormSheetForm::TFormSheetForm(const std::string& fileName, QWidget* parent) : TFormKavroMDI(parent) {
    ModuleKind = 6;
    content_ = new kavro::forms::TFormularz(FormSheetEnvironmentNow(), fileName, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content_);
    setWindowTitle(content_->windowTitle());
    // The parent is looked up at call time: AddChild wraps the form in its frame only after this
    // constructor has run.
    content_->OnCloseRequest = [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    };
    setProperty(kWindowSizeProperty, QSize(800, 600));
}

TFormSheetForm::~TFormSheetForm() = default;

std::string TFormSheetForm::FormFileName() const { return content_->Document().FileName; }

// QMdiSubWindow passes its own close on to the inner widget, so the frame's close button is also
// stopped here when the content refuses.
void TFormSheetForm::closeEvent(QCloseEvent* e) {
    if (!content_->CanClose()) {
        e->ignore();
        return;
    }
    TFormKavroMDI::closeEvent(e);
}

TFormSheetForm* OpenFormSheetWindow(TMainForm& main, const std::string& fileName) {
    auto* w = new TFormSheetForm(fileName);
    if (QMdiSubWindow* sub = main.AddChild(w)) {
        // The frame deletes itself and the form with it, so the returned pointer must not be used
        // once the window has closed.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        main.MdiArea()->setActiveSubWindow(sub);
        sub->show();
    }
    w->show();
    return w;
}

void RegisterFormSheetWindow() {
    RegisterPanelCommand(CommandId::Formularz1, [](TMainForm& form, const CommandEntry&) { OpenFormSheetWindow(form); });
    RegisterWindowOpener(LayoutKind::FormSheet,
                         [](const LayoutEntry& e) -> TFormKavroMDI* { return new TFormSheetForm(e.FormFile); });
}

void UnregisterFormSheetWindow() {
    RegisterPanelCommand(CommandId::Formularz1, {});
    RegisterWindowOpener(LayoutKind::FormSheet, {});
}

}  // namespace kavro::mainwindow
