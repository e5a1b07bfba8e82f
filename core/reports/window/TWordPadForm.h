#pragma once
// "Edytor raportów": the RTF report rap.rtf in a rich-text editor, with the
// header and footer documents a.rtf and b.rtf as layers of their own, their
// print modes from the report parameters, the merge fields they show, and
// printing of all, the even or the odd pages.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "core/reports/editorfields.h"
#include "core/reports/reportparams.h"
#include "core/reports/window/editorformat.h"

class QLabel;
class QMenuBar;
class QPagedPaintDevice;
class QPrinter;
class QTextDocument;
class QTextEdit;
class QTimer;
class QToolButton;

namespace kavro::reports {

// Where a printout goes: the default printer, or with none the message
// "Brak domyślnej drukarki." and a PDF file the user names. Null: nothing
// printed. Tests replace it.
using ReportPrintTarget = std::function<std::unique_ptr<QPrinter>(QWidget* parent, const QString& title)>;
ReportPrintTarget& ReportPrinter();
std::unique_ptr<QPrinter> ChooseReportPrinter(QWidget* parent, const QString& title);
// What stands in for the missing default printer: the message, then a PDF
// file the user names (`initialFile` offered; empty: <home>/<title>.pdf).
// Null when no file was named.
std::unique_ptr<QPrinter> PdfInsteadOfPrinter(QWidget* parent, const QString& title, const std::string& initialFile);

// Gives every merge field of the document the text `value` gives its name.
void FillMergeFields(QTextDocument* doc, const std::function<std::string(const std::string&)>& value);

}  // namespace kavro::reports

class TWordPadForm : public QWidget {
    Q_OBJECT
public:
    enum Layer { BodyLayer, HeaderLayer, FooterLayer };

    // Loads rap.rtf, the parameters of the project and a.rtf and b.rtf.
    TWordPadForm(const std::string& projectDir, const std::string& workTable, QWidget* parent = nullptr);
    ~TWordPadForm() override;

    QTextDocument* Body() const { return body_; }
    QTextDocument* Header() const { return header_; }
    QTextDocument* Footer() const { return footer_; }
    Layer CurrentLayer() const { return layer_; }
    void EditLayer(Layer layer);  // SpeedButton1Click .. SpeedButton3Click
    const par_wptools_t& Params() const { return params_; }
    MergeFieldContext& Fields() { return fields_; }

    // WPRichText1MailMergeGetText, with the page fields of page `page` of `pages`.
    std::string MergeFieldValue(const std::string& name, int page = 1, int pages = 1) const;
    // WPRichText1GetSpecialText: whether the header or footer shows on the page.
    bool HeaderOnPage(int page) const;
    bool FooterOnPage(int page) const;

    // The document as saved: RTF with every merge field replaced by its text.
    std::string SavedRtf() const;
    // "&Zapisz" and "Zapisz &jako"; false with the message when it failed.
    bool SaveTo(const std::string& path);
    bool OpenFile(const std::string& path);
    // ExtraTextLoadSave: 1 save header, 3 save footer, 2 load header, 4 load
    // footer; back on the body layer afterwards. False when the file failed.
    bool ExtraTextLoadSave(int tag, const std::string& path);
    const std::string& SaveFileName() const { return saveName_; }

    // Lays the report out on the device's pages and prints the chosen ones;
    // gives the number of pages printed.
    int PrintTo(QPagedPaintDevice& device, PageSet pages);
    int PrintRangeTo(QPagedPaintDevice& device, int from, int to);
    // The page layout of printing: the parameters' margins at first, then
    // what "Układ strony ..." sets; `marg_fiz` decides whether the printer's
    // physical margins bound them.
    const kavro::reports::PageSettings& Page() const { return page_; }
    // "Drukuj", "drukuj parzyste", "drukuj nieparzyste": to the print target.
    int Print(PageSet pages);
    // The body's page count on the device.
    int PageCount(QPagedPaintDevice& device);

    void Timer1Timer();
    // "View > Gridlines": table cells outlined on screen.
    bool GridlinesShown() const;

    QTextEdit* WPRichText1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLabel* Panel3 = nullptr;
    QMenuBar* MainMenu = nullptr;
    QTimer* Timer1 = nullptr;

    // Asked to close ("Zamknij", "&Zamknij edytor").
    std::function<void()> OnCloseRequest;
    // The file "&Rysunek (bmp, wmf)" inserts; unset: the open dialog asks.
    std::function<QString()> ChoosePicture;

private:
    int printChosen(QPagedPaintDevice& device, const std::function<std::vector<int>(int)>& choose);
    void preparePage(QPagedPaintDevice& device) const;
    void buildMenu();
    void insertField(const std::string& name, const std::string& shown);
    QTextDocument* docOf(Layer l) const;
    QTextDocument* body_;
    QTextDocument* header_;
    QTextDocument* footer_;
    Layer layer_ = BodyLayer;
    par_wptools_t params_;
    MergeFieldContext fields_;
    std::string saveName_;
    kavro::reports::PageSettings page_;
};
