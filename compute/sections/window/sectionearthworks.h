#pragma once
// The earthwork side of the cross-section window: the pages "Objętość" (cut
// and fill volumes over a chainage range) and "Eksport" (reports and the
// text export of a range), the section report and print commands, and the
// options and areas dialog of "Opcje".
#include <QObject>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class SectionExportPage;
class Tfrmprzekroje;

namespace kavro::sections {

struct SectionReportRequest;

class SectionEarthworks : public QObject {
    Q_OBJECT
public:
    explicit SectionEarthworks(Tfrmprzekroje& window);

    int VolumePage() const { return volumePage_; }
    int ExportPage() const { return exportPage_; }

    // Volume page.
    QLineEdit* sf_wd = nullptr;     // "Warstwa dolna"
    QLineEdit* sf_wg = nullptr;     // "Warstwa górna"
    QLineEdit* sf_hektp = nullptr;  // range start: hectometre and metres
    QLineEdit* sf_metrp = nullptr;
    QLineEdit* sf_hektk = nullptr;  // range end
    QLineEdit* sf_metrk = nullptr;
    QToolButton* rap_ver1 = nullptr;
    QToolButton* rap_ver2 = nullptr;
    QToolButton* stop_btn = nullptr;  // "Przerwij"
    QProgressBar* Gauge1 = nullptr;
    QPlainTextEdit* obj_view = nullptr;

    // On the "Eksport" page: the range, the report group, and "Eksportuj"
    // of the page over the range.
    void AttachExportPage(SectionExportPage& page, int index);
    // "Eksportuj" with a range of 0 to 0: the loaded task (the window's).
    std::function<void()> ExportLoadedTask;
    QLineEdit* hp1 = nullptr;  // range in metres
    QLineEdit* hk1 = nullptr;
    QCheckBox* cbb1 = nullptr;  // "Odl. sąsiednie"
    QCheckBox* cbb2 = nullptr;  // "Odl. skumulowane"
    QCheckBox* cbb3 = nullptr;  // "Odl. od hektometrów"
    QToolButton* SpeedButton5 = nullptr;  // "Raport" of the range, into the journal
    QToolButton* SpeedButton6 = nullptr;  // "Drukuj wyniki" of the range

    QAction* btnrysuj = nullptr;  // "Wykonaj rysunek przekrojów"

    // Redraws the map windows of the drawing table, or opens one; the
    // program installs it.
    static std::function<void(const std::string& table)>& ShowDrawingTable();
    // The last sheet the drawing wrote; empty when none.
    std::string LastFormSheet;

    // Drawing settings that the task file does not hold.
    bool ScalesOnDrawing = true;  // "umieszczaj skale na rysunku"
    bool Form = true;             // "generuj formularz" (init.INI [Przekroje] Form)

    // The commands, as the buttons run them.
    void ReportCommand();
    void PrintCommand();
    void ComputeCommand();
    void VolumeCommand(bool exportMode);
    void RangeReport(bool print);
    // The options and areas dialog ("Opcje" of the window runs it).
    void OptionsCommand();
    void DrawCommand();

private:
    SectionReportRequest request(bool allTasks) const;
    void showVolumeTable();

    Tfrmprzekroje& w_;
    int volumePage_ = -1, exportPage_ = -1;
    SectionExportPage* exportOptions_ = nullptr;
    bool stop_ = false;
};

}  // namespace kavro::sections
