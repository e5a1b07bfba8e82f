#pragma once
// The controller of the window "Azymuty i długości": two pages (azimuths and
// lengths of lines; angles at a vertex) with a modified flag each, their grid
// rows, task files of two kinds (.azd and .kty) and the page left parked in a
// file of the window's own, so that windows never share their pages.
#include <memory>
#include <string>
#include <vector>

#include "compute/basic/azimuths.h"
#include "compute/basic/calcframe.h"

namespace kavro::calc {

class AzimuthCalc : public CalcFrame {
public:
    // Grid rows: two per record on the azimuth page, three on the angle page.
    enum AzimuthValue { AzX = 0, AzY = 1, AzH = 2, AzAzimuth = 3, AzLength = 4 };
    enum AngleValue { AnX = 0, AnY = 1, AnAngle = 2, AnLength = 3 };

    AzimuthCalc();
    ~AzimuthCalc() override;

    RowList AzimuthRows{2 * kAzimuthRecordCount, 5, AzX};
    RowList AngleRows{3 * kAzimuthRecordCount, 4, AnX};
    bool Spatial = false;  // "Odległości przestrzenne" down

    AzimuthPage Page() const { return page_; }
    // TabSet1Change: the page left goes to its parked file, the page shown
    // comes back from its own. Modified follows the page shown.
    void ShowPage(AzimuthPage page);
    bool PageModified(AzimuthPage page) const { return page == page_ ? Modified : hiddenModified_; }
    bool AnyModified() const { return Modified || hiddenModified_; }

    // The records of the page shown, from its rows, and back.
    std::vector<AzimuthRecord> Records() const;
    void SetRecords(const std::vector<AzimuthRecord>& records);

    // modyfikacja of both pages: asks once; on Yes saves each modified page
    // (bringing it up first). 0 nothing modified, 1 saved, 2 dropped, 3 cancelled.
    int AskUnsavedPages();
    bool CanClosePages() { return !AnyModified() || AskUnsavedPages() != 3; }
    // "Nowe dane": asks, then empties the page shown.
    bool NewDataCommand();
    // Open and save with the dialogs of the page shown.
    bool OpenPageCommand();
    bool SavePageCommand();
    // The recent code into the point of a grid row of the page shown.
    void PutCode(int gridRow, const std::string& code);
    // The record of a grid row inserted empty or deleted (rows move by whole records).
    void InsertRecord(int gridRow);
    void DeleteRecord(int gridRow);
    // Fetch by number for the number cell of a grid row; the whole point is
    // replaced (on the angle page without its height).
    bool FetchRow(int gridRow);

    // OpenTask for the project tree: a .kty file comes up on the angle page.
    void OpenTaskOnItsPage(const std::string& path);

    std::string ParkedFile(AzimuthPage page) const;

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override;
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    // 1 azimuths, 2 angles.
    int ReportGroup() const override { return page_ == AzimuthPage::Azimuths ? 1 : 2; }
    kavro::sketch::SketchData BuildSketch() override;

private:
    AzimuthSettings settings() const { return AzimuthSettings::From(Env.Options); }
    RowList& rows() { return page_ == AzimuthPage::Azimuths ? AzimuthRows : AngleRows; }
    int rowsPerRecord() const { return page_ == AzimuthPage::Azimuths ? 2 : 3; }
    void park();
    void unpark();

    AzimuthPage page_ = AzimuthPage::Azimuths;
    bool hiddenModified_ = false;
    std::string parkDir_;
};

// The message naming the points a computation found without coordinates.
std::string MissingPointsText(const std::vector<std::string>& numbers);

}  // namespace kavro::calc
