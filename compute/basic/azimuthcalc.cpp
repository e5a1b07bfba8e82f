#include "compute/basic/azimuthcalc.h"

#include <stdlib.h>

#include <filesystem>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace kavro::calc {

namespace {



CalcWindowKind azimuthKind() {
    CalcWindowKind k;
    k.Caption = "Azymuty i długości";
    k.CaptionPrefix = "Azymuty i długości";
    k.ModuleKind = 10;
    k.OpenFilter = "Azymuty i odległości|*.azd";
    k.SaveFilter = "Azymuty i odległości|*.AZD";
    k.DefaultExt = "azd";
    return k;
}

void toRow(CalcRow& row, const PointRecord& p) {
    row.Number = kavro::text::leftChars(p.number, PointRecord::NumberLength);
    row.Code = kavro::text::leftChars(p.code, 5);
}

PointRecord fromRow(const CalcRow& row, int x, int y, int h) {
    PointRecord p;
    p.number = row.Number;
    p.code = row.Code;
    p.X = row.Values[static_cast<std::size_t>(x)];
    p.Y = row.Values[static_cast<std::size_t>(y)];
    p.H = h >= 0 ? row.Values[static_cast<std::size_t>(h)] : NoValue;
    return p;
}

bool hasKtyExtension(const std::string& path) {
    const std::string name = kavro::fs::fileName(path);
    return name.size() >= 4 && kavro::text::equalsNoCase(name.substr(name.size() - 4), ".kty");
}

}  // namespace

AzimuthCalc::AzimuthCalc() : CalcFrame(azimuthKind()) {
    // The parked pages live in a folder of this window's own.
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "kavro-azd-XXXXXX").string();
    if (!ec && ::mkdtemp(tmpl.data())) parkDir_ = tmpl;
}

AzimuthCalc::~AzimuthCalc() {
    if (parkDir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(parkDir_, ec);
}

std::string AzimuthCalc::ParkedFile(AzimuthPage page) const {
    if (parkDir_.empty()) return {};
    return parkDir_ + (page == AzimuthPage::Azimuths ? "/temp.az" : "/temp.ka");
}

std::vector<AzimuthRecord> AzimuthCalc::Records() const {
    std::vector<AzimuthRecord> r = EmptyAzimuthRecords();
    for (int i = 0; i < kAzimuthRecordCount; ++i) {
        if (page_ == AzimuthPage::Azimuths) {
            const CalcRow& a = AzimuthRows[2 * i];
            r[i].point1 = fromRow(a, AzX, AzY, AzH);
            r[i].point2 = fromRow(AzimuthRows[2 * i + 1], AzX, AzY, AzH);
            r[i].value = a.Values[AzAzimuth];
            r[i].length = a.Values[AzLength];
        } else {
            r[i].point1 = fromRow(AngleRows[3 * i], AnX, AnY, AnLength);
            r[i].point2 = fromRow(AngleRows[3 * i + 1], AnX, AnY, AnLength);
            r[i].point3 = fromRow(AngleRows[3 * i + 2], AnX, AnY, -1);
            r[i].value = AngleRows[3 * i + 2].Values[AnAngle];
        }
    }
    return r;
}

void AzimuthCalc::SetRecords(const std::vector<AzimuthRecord>& records) {
    rows().Clear();
    const int n = std::min<int>(kAzimuthRecordCount, static_cast<int>(records.size()));
    for (int i = 0; i < n; ++i) {
        const AzimuthRecord& r = records[i];
        if (page_ == AzimuthPage::Azimuths) {
            CalcRow& a = AzimuthRows[2 * i];
            CalcRow& b = AzimuthRows[2 * i + 1];
            toRow(a, r.point1);
            toRow(b, r.point2);
            a.Values = {r.point1.X, r.point1.Y, r.point1.H, r.value, r.length};
            b.Values = {r.point2.X, r.point2.Y, r.point2.H, NoValue, NoValue};
        } else {
            CalcRow* rowsOf[3] = {&AngleRows[3 * i], &AngleRows[3 * i + 1], &AngleRows[3 * i + 2]};
            toRow(*rowsOf[0], r.point1);
            toRow(*rowsOf[1], r.point2);
            toRow(*rowsOf[2], r.point3);
            rowsOf[0]->Values = {r.point1.X, r.point1.Y, NoValue, r.point1.H};
            rowsOf[1]->Values = {r.point2.X, r.point2.Y, NoValue, r.point2.H};
            rowsOf[2]->Values = {r.point3.X, r.point3.Y, r.value, NoValue};
        }
    }
}

void AzimuthCalc::park() {
    const std::string path = ParkedFile(page_);
    if (path.empty()) return;
    try {
        kavro::fs::writeFileAtomic(path, EncodeAzimuthScratch(Records()));
    } catch (const std::exception&) {
        // Not reported, as the task files.
    }
}

void AzimuthCalc::unpark() {
    std::vector<AzimuthRecord> r = EmptyAzimuthRecords();
    const std::string path = ParkedFile(page_);
    try {
        if (!path.empty())
            if (std::optional<std::string> bytes = kavro::fs::readFile(path)) r = DecodeAzimuthScratch(*bytes);
    } catch (const std::exception&) {
    }
    SetRecords(r);
}

void AzimuthCalc::ShowPage(AzimuthPage page) {
    if (page == page_) return;
    park();
    rows().Clear();
    page_ = page;
    std::swap(Modified, hiddenModified_);
    unpark();
}

int AzimuthCalc::AskUnsavedPages() {
    if (!AnyModified()) return 0;
    kavro::ui::Message m;
    m.caption = Kind().CaptionPrefix;
    m.text = "Dane zostały zmienione. Zapisać zmiany ?";
    m.icon = kavro::ui::Icon::Question;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::Cancel};
    m.escapeAnswer = kavro::ui::Button::Cancel;
    const kavro::ui::Button answer = kavro::ui::current().message(m);
    if (answer != kavro::ui::Button::Yes && answer != kavro::ui::Button::No) return 3;
    if (answer == kavro::ui::Button::No) {
        Modified = hiddenModified_ = false;
        return 2;
    }
    for (AzimuthPage p : {AzimuthPage::Azimuths, AzimuthPage::Angles}) {
        if (!PageModified(p)) continue;
        ShowPage(p);
        // A cancelled dialog, a refused overwrite or a failed write keeps
        // the page's data modified: the caller goes on as after Cancel.
        if (!SavePageCommand()) {
            Modified = true;
            return 3;
        }
        Modified = false;
    }
    return 1;
}

bool AzimuthCalc::NewDataCommand() {
    if (AskUnsavedPages() == 3) return false;
    ClearData(false);
    return true;
}

bool AzimuthCalc::OpenPageCommand() {
    if (AskUnsavedPages() == 3) return false;
    FileDialogRequest r;
    r.caption = Kind().Caption;
    r.folder = TaskFolder();
    const bool azimuths = page_ == AzimuthPage::Azimuths;
    r.filter = azimuths ? "Azymuty i odległości|*.azd" : "Kąty|*.kty";
    r.defaultExt = azimuths ? "azd" : "kty";
    const std::optional<std::string> path = TaskFileDialog() ? TaskFileDialog()(r) : std::nullopt;
    if (!path) {
        TaskFileName.clear();
        return false;
    }
    OpenTask(*path);
    return true;
}

bool AzimuthCalc::SavePageCommand() {
    FileDialogRequest r;
    r.save = true;
    r.caption = Kind().Caption;
    r.folder = TaskFolder();
    const bool azimuths = page_ == AzimuthPage::Azimuths;
    r.filter = azimuths ? "Azymuty i odległości|*.AZD" : "Kąty|*.KTY";
    r.defaultExt = azimuths ? "AZD" : "KTY";
    const std::optional<std::string> path = TaskFileDialog() ? TaskFileDialog()(r) : std::nullopt;
    if (!path) return false;
    TaskFileName = *path;
    return SaveTaskTo(*path);
}

void AzimuthCalc::PutCode(int gridRow, const std::string& code) {
    if (gridRow < 0 || gridRow >= rows().Capacity()) return;
    rows()[gridRow].Code = kavro::text::leftChars(code, 5);
    MarkModified();
}

void AzimuthCalc::InsertRecord(int gridRow) {
    if (gridRow < 0 || gridRow >= rows().Capacity()) return;
    std::vector<AzimuthRecord> r = Records();
    const int k = gridRow / rowsPerRecord();
    r.insert(r.begin() + k, AzimuthRecord{});
    r.resize(kAzimuthRecordCount);
    SetRecords(r);
    MarkModified();
}

void AzimuthCalc::DeleteRecord(int gridRow) {
    if (gridRow < 0 || gridRow >= rows().Capacity()) return;
    std::vector<AzimuthRecord> r = Records();
    const int k = gridRow / rowsPerRecord();
    r.erase(r.begin() + k);
    r.resize(kAzimuthRecordCount);
    SetRecords(r);
    MarkModified();
}

bool AzimuthCalc::FetchRow(int gridRow) {
    if (gridRow < 0 || gridRow >= rows().Capacity()) return false;
    CalcRow& row = rows()[gridRow];
    PointRecord p;
    p.number = row.Number;
    if (row.Number.empty() || !FetchPoint(p)) return false;
    toRow(row, p);
    if (page_ == AzimuthPage::Azimuths) {
        row.Values[AzX] = p.X;
        row.Values[AzY] = p.Y;
        row.Values[AzH] = p.H;
    } else {
        row.Values[AnX] = p.X;
        row.Values[AnY] = p.Y;
        row.Values[AnLength] = NoValue;
    }
    NumberEdited = false;
    MarkModified();
    return true;
}

void AzimuthCalc::OpenTaskOnItsPage(const std::string& path) {
    if (hasKtyExtension(path)) ShowPage(AzimuthPage::Angles);
    OpenTask(path);
}

void AzimuthCalc::ReadTaskFile(const std::string& path) { SetRecords(ReadAzimuthTaskFile(path)); }

void AzimuthCalc::WriteTaskFile(const std::string& path) {
    SaveAzimuthTaskFile(path, Records(), Env.Options.WorkTableName, settings());
}

void AzimuthCalc::ClearData(bool) { rows().Clear(); }

void AzimuthCalc::ComputeAll() {
    std::vector<AzimuthRecord> r = Records();
    std::vector<std::string> missing;
    if (page_ == AzimuthPage::Azimuths) {
        BeginStore();
        ComputeAzimuths(
            r, Spatial, settings(),
            [this](PointRecord p, std::string& number) { return StorePointRow(std::move(p), number); }, &missing);
        EndStore();
    } else {
        ComputeAngles(r, settings(), &missing);
    }
    SetRecords(r);
    if (!missing.empty()) kavro::ui::showError(MissingPointsText(missing));
}

std::string MissingPointsText(const std::vector<std::string>& numbers) {
    std::string text = "Nie odnaleziono punktu o numerze :";
    for (std::size_t i = 0; i < numbers.size(); ++i) text += (i ? ", " : "") + numbers[i];
    return text;
}

bool AzimuthCalc::HasReportRows() const { return ReportedAzimuthRecords(Records(), page_) > 0; }

void AzimuthCalc::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    WriteAzimuthReportTitle(file, output, page_, settings());
}

void AzimuthCalc::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    WriteAzimuthReportBody(file, output, page_, Records(), Spatial, settings());
}

kavro::sketch::SketchData AzimuthCalc::BuildSketch() { return AzimuthSketch(page_, Records()); }

}  // namespace kavro::calc
