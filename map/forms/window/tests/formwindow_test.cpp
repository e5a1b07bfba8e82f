// The form-sheet window driven by its buttons and dialogs on the sample
// project: closing and opening over a changed sheet, the A4 page without a
// printer, printing to PDF, raster export with its world file, insertion
// into the map, and the item and work-field dialogs.
#include "map/forms/window/TFormularz.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMovie>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "map/forms/window/formdialogs.h"
#include "map/forms/window/sheetexport.h"
#include "map/forms/window/workfielddialog.h"
#include "map/forms/formgeometry.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"
#include "tools/sampleproject/sampleproject.h"

namespace kavro::forms {
namespace {

// Gives each test its own sample project in a temporary folder and replaces the file choosers, the
// dialog runner and the printer setup with scripted ones. A test fills gestures_, the queued
// answers and the chooser answers first, then clicks a button of the window; the click runs the
// whole action before it returns, so results can be checked on the next line.
class FormWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/formwindow-XXXXXX";
        // mkdtemp replaces the XXXXXX in the string's own buffer, so root_ may be taken from it
        // only after the call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        ProgramDir = std::string(KAVRO_SOURCE_DIR) + "/data";
        std::filesystem::create_directories(root_ + "/program/bin");
        const SampleProjectReport r = MakeSampleProject(root_ + "/program");
        list_ = std::make_unique<Tlisttabele>(r.ProjectFolder, &options_, true);
        env_.Project = list_.get();
        env_.ProgramDir = ProgramDir;
        env_.ProjectFolder = r.ProjectFolder;
        env_.SettingsFile = root_ + "/program/opcje.ini";
        env_.RedrawMaps = [this](const std::string& t) { redrawn_.push_back(t); };
        // Whatever printers the machine has: the sheet prints to PDF.
        env_.PrinterListed = [] { return false; };
        // These hooks are shared by the whole process and the replacements capture this fixture,
        // so TearDown has to put the old ones back; otherwise a later test would call into a
        // destroyed object.
        savedOpen_ = FormSheetOpenDialog();
        savedSave_ = FormSheetSaveDialog();
        savedRun_ = FormDialogRun();
        savedSetup_ = FormSheetPrinterSetup();
        FormSheetOpenDialog() = [this](QWidget*, const std::string& folder, const std::string&) {
            openFolders_.push_back(folder);
            return openAnswer_;
        };
        FormSheetSaveDialog() = [this](QWidget*, const std::string&, const std::string& preset) {
            savePresets_.push_back(preset);
            return saveAnswer_;
        };
        // A dialog gets the scripted gestures of its kind and ends as they leave it.
        FormDialogRun() = [this](QDialog& d) {
            const auto it = gestures_.find(d.objectName().toStdString());
            // A dialog that the test has not scripted counts as cancelled, so an unexpected one
            // cannot block the run in exec().
            if (it == gestures_.end()) return static_cast<int>(QDialog::Rejected);
            return it->second(d);
        };
    }
    void TearDown() override {
        FormSheetOpenDialog() = savedOpen_;
        FormSheetSaveDialog() = savedSave_;
        FormDialogRun() = savedRun_;
        FormSheetPrinterSetup() = savedSetup_;
        // The project is released before its folder is deleted, so that no table is still in use
        // when its files go.
        list_.reset();
        std::filesystem::remove_all(root_);
    }
    // A sheet file with a work field on the sample map at (5000, 3000), 1:1000.
    std::string fieldSheet(const std::string& name) {
        FormChain c;
        c.LoadText("", {});
        WorkField f;
        // The box runs from 10 to 110 mm upwards and from 10 to 210 mm across, so at 1:1000 it
        // covers 100 m north by 200 m east of the map point.
        f.Box = {10, 10, 110, 210};
        f.MapX = 5000;
        f.MapY = 3000;
        f.Scale = 1000;
        f.TableName = SampleTableName;
        c.AppendWorkField(f);
        LineItem l;
        l.X1 = 10;
        l.Y1 = 10;
        l.X2 = 110;
        l.Y2 = 210;
        l.Width = 0.25;
        c.AppendLine(l);
        TextItem t;
        t.Box = {20, 20, 30, 100};
        t.Height = 2.5;
        t.Text = "Tytul";
        c.AppendText(t);
        const std::string file = root_ + "/" + name;
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a string.
        EXPECT_TRUE(c.SaveFile(file).Ok);
        return file;
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }
    // Looks for a part of any message shown since the last ui_.clear(), so loops that test several
    // cases must clear in between.
    bool wasShown(const std::string& part) const {
        for (const std::string& t : shownTexts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts the records of O through a second, read-only opening made for the count; ScopedTable
    // gives the table back at the end of the function.
    std::int64_t objectCount() {
        ScopedTable t(*list_, SampleTableName);
        return t->O.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
    }
    // Clicks without running the dialog: the slots run inside click(), so the result is ready at
    // once. A dialog that refuses its input has not finished and still reports 0, which is
    // Rejected. The named button must exist, as the pointer is not checked.
    static int accept(QDialog& d, const char* button) {
        d.findChild<QPushButton*>(button)->click();
        return d.result();
    }

    ScopedProgramFolders folders_;
    kavro::ui::ScriptedUi ui_;
    // Declared after ui_, whose address it takes, and so destroyed before it.
    kavro::ui::ScopedInstall installed_{&ui_};
    std::string root_;
    // list_ receives a pointer to these options, so they must be declared first and outlive it.
    Topcja options_;
    std::unique_ptr<Tlisttabele> list_;
    FormSheetEnvironment env_;
    std::vector<std::string> redrawn_, openFolders_, savePresets_;
    // nullopt stands for a chooser closed without a file.
    std::optional<std::string> openAnswer_, saveAnswer_;
    // Keyed by the dialog's object name. The function plays the user's part and returns what
    // running the dialog would return.
    std::map<std::string, std::function<int(QDialog&)>> gestures_;
    FormSheetFileChooser savedOpen_, savedSave_;
    std::function<int(QDialog&)> savedRun_;
    PrinterSetupRunner savedSetup_;
};

TEST_F(FormWindow, WithoutAPrinterTheSheetLiesOnAnA4PageAndThatIsSaidOnce) {
    TFormularz first(env_);
    // The second window finds the same missing printer; the count below covers the messages of
    // both, so a repeated notice would make it 2.
    TFormularz second(env_);
    EXPECT_TRUE(first.NoPrinter());
    EXPECT_NEAR(first.Document().Page.WidthMm, 210, 0.01);
    EXPECT_NEAR(first.Document().Page.HeightMm, 297, 0.01);
    int said = 0;
    // Each message adds 0 or 1, the value of the comparison, however often the phrase occurs in
    // it.
    for (const std::string& t : shownTexts()) said += t.find("Nie ustawiono drukarki") != std::string::npos;
    EXPECT_EQ(said, 1);
    // One empty page frame, centred in the image.
    const PixelBox& f = first.Document().View.PageFrame;
    EXPECT_GT(f.Right - f.Left, 0);
    EXPECT_NEAR((f.Left + f.Right) / 2.0, first.Im()->Image.width() / 2.0, 1);
}

// Each row pairs an answer to the question about unsaved changes with what the save chooser
// returns, and says whether the window may close. Answering yes is not enough by itself: with the
// chooser cancelled nothing is saved and the window has to stay.
TEST_F(FormWindow, ClosingAChangedSheet) {
    struct Case {
        const char* what;
        kavro::ui::Button answer;
        bool saveChosen;
        bool closes;
    };
    const Case cases[] = {
        {"Tak, save dialog cancelled", kavro::ui::Button::Yes, false, false},
        {"Tak, saved", kavro::ui::Button::Yes, true, true},
        {"Nie", kavro::ui::Button::No, false, true},
        {"Anuluj", kavro::ui::Button::Cancel, false, false},
    };
    const std::string file = fieldSheet("pole.fr");
    for (const Case& k : cases) {
        TFormularz w(env_, file);
        w.show();
        // The changed state is set directly, which saves editing an item just to provoke the
        // question.
        w.Document().FileState = FileChanged;
        // Drops the messages of the previous round, so that the check below cannot be met by an
        // old question.
        ui_.clear();
        ui_.queueAnswer(k.answer);
        saveAnswer_ = k.saveChosen ? std::optional<std::string>(root_ + "/zapis.fr") : std::nullopt;
        w.Button("koniec_btn")->click();
        EXPECT_TRUE(wasShown("Czy chcesz zachować zmiany w formularzu?")) << k.what;
        EXPECT_EQ(!w.isVisible(), k.closes) << k.what;
        if (k.saveChosen) {
            EXPECT_TRUE(std::filesystem::exists(root_ + "/zapis.fr")) << k.what;
        }
        // In two of the rounds the window stays open; marking the sheet as loaded leaves no
        // unsaved change when it is destroyed.
        w.Document().FileState = FileLoaded;
    }
}

TEST_F(FormWindow, OpeningOverAChangedSheetAsksFirst) {
    const std::string file = fieldSheet("pole.fr");
    TFormularz w(env_, file);
    w.Document().FileState = FileChanged;
    // The file image holds the sheet as it would be saved, so comparing it shows any change to the
    // content.
    const std::string before = w.Document().Chain.FileImage();
    ui_.queueAnswer(kavro::ui::Button::Cancel);
    openAnswer_ = std::string(KAVRO_SOURCE_DIR) + "/data/formular/ramka_a4.frm";
    w.Button("openbtn")->click();
    EXPECT_TRUE(openFolders_.empty()) << "cancel asks for no file";
    EXPECT_EQ(w.Document().Chain.FileImage(), before);
    EXPECT_EQ(w.Document().FileState, FileChanged);

    // The sheet is still marked as changed after the cancelled attempt, so the same question comes
    // again; this time the changes are given up and the chooser is reached.
    ui_.queueAnswer(kavro::ui::Button::No);
    w.Button("openbtn")->click();
    // Stops the test here if the chooser was not called exactly once, since the next line reads
    // the first entry.
    ASSERT_EQ(openFolders_.size(), 1u);
    EXPECT_EQ(openFolders_[0], ProgramDir + "/formular");
    EXPECT_EQ(w.Document().SheetName, "ramka_a4");
    EXPECT_NE(w.Document().Chain.FileImage(), before);
}

TEST_F(FormWindow, ExportWritesTheRasterAndAWorldFileOfThePixelCentres) {
    TFormularz w(env_, fieldSheet("pole.fr"));
    const std::string tif = root_ + "/pole.tif";
    gestures_["Texp_formul_dlg"] = [&](QDialog& d) {
        // Only the name, resolution and margin are typed. The world file box and its map are
        // checked as the dialog preset them from the sheet's one work field.
        d.findChild<QLineEdit*>("naz_plik")->setText(QString::fromStdString(tif));
        d.findChild<QLineEdit*>("e_dpi")->setText("254");
        d.findChild<QLineEdit*>("marg")->setText("10");
        EXPECT_TRUE(d.findChild<QCheckBox*>("cb_tfw")->isChecked());
        EXPECT_EQ(d.findChild<QComboBox*>("cb_map")->currentText().toStdString(), SampleTableName);
        return accept(d, "BitBtn1");
    };
    w.Button("SpeedButton4")->click();
    EXPECT_TRUE(wasShown("Eksport do pliku rastrowego zakończony!"));
    TIFF* t = TIFFOpen(tif.c_str(), "r");
    ASSERT_NE(t, nullptr);
    std::uint32_t width = 0, height = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFClose(t);
    // 254 dpi is 10 pixels per millimetre. The items span 200 by 100 mm, and a 10 mm margin on
    // both sides makes 220 by 120 mm, hence 2200 by 1200 pixels.
    EXPECT_EQ(width, 2200u);
    EXPECT_EQ(height, 1200u);
    std::ifstream tfw(root_ + "/pole.tfw");
    std::vector<double> v;
    for (double x; tfw >> x;) v.push_back(x);
    ASSERT_EQ(v.size(), 6u);
    // A pixel is 0.1 mm on the sheet and 0.1 m on the ground at 1:1000. The last two terms are the
    // centre of the upper left pixel: east 3000 - 10 + 0.05 = 2990.05, north 5000 + 100 + 10 -
    // 0.05 = 5109.95. The fourth term is negative because rows run south.
    const double expected[] = {0.1, 0, 0, -0.1, 2990.05, 5109.95};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], expected[i], 1e-6) << "line " << i + 1;
    // gdalinfo_reference.sh reads the pair with GDAL.
    if (const char* keep = std::getenv("KAVRO_FORM_EXPORT_COPY")) {
        std::filesystem::copy_file(tif, std::string(keep) + "/pole.tif", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(root_ + "/pole.tfw", std::string(keep) + "/pole.tfw",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The dialog is confirmed with a file name, so the missing file comes from the sheet having no
// extent and not from a cancelled dialog.
TEST_F(FormWindow, AnEmptySheetExportsNothingAndSaysSo) {
    TFormularz w(env_);
    const std::string png = root_ + "/pusty.png";
    gestures_["Texp_formul_dlg"] = [&](QDialog& d) {
        EXPECT_FALSE(d.findChild<QCheckBox*>("cb_tfw")->isChecked()) << "no work field, no world file";
        d.findChild<QLineEdit*>("naz_plik")->setText(QString::fromStdString(png));
        return accept(d, "BitBtn1");
    };
    w.Button("SpeedButton4")->click();
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_FALSE(wasShown("zakończony!"));
    EXPECT_TRUE(wasShown("nie zapisano"));
}

TEST_F(FormWindow, TheSheetGoesOntoTheChosenLayerOfTheMap) {
    TFormularz w(env_, fieldSheet("pole.fr"));
    // Taken before the insertion and compared as a difference, so the test does not depend on how
    // many objects the sample map has.
    const std::int64_t before = objectCount();
    gestures_["Twyb_map_war_dlg"] = [&](QDialog& d) {
        EXPECT_EQ(d.findChild<QComboBox*>("cb_map")->currentText().toStdString(), SampleTableName);
        return accept(d, "BitBtn1");
    };
    w.Button("sb_mapa")->click();
    EXPECT_EQ(objectCount(), before + 1);
    // Comparing the whole list checks two things: the right map is redrawn, and it is redrawn just
    // once.
    EXPECT_EQ(redrawn_, (std::vector<std::string>{SampleTableName}));

    // Replaces the earlier script under the same name, so the next click meets a user who cancels.
    gestures_["Twyb_map_war_dlg"] = [&](QDialog& d) { return accept(d, "BitBtn2"); };
    w.Button("sb_mapa")->click();
    EXPECT_EQ(objectCount(), before + 1) << "cancel inserts nothing";
}

TEST_F(FormWindow, PrintingWithPageDivisionGivesTwoPdfPages) {
    FormChain c;
    // The line runs from 10 to 400 mm upwards. Its 390 mm do not fit on a page 297 mm high, so
    // dividing the sheet gives two rows of pages.
    c.LoadText("LINIA 10 10 400 10 1 0 0.5\r\n", {});
    ASSERT_TRUE(c.SaveFile(root_ + "/wysoki.fr").Ok);
    TFormularz w(env_, root_ + "/wysoki.fr");
    gestures_["TFRMPAR"] = [&](QDialog& d) {
        d.findChild<QCheckBox*>("podziel")->setChecked(true);
        return accept(d, "OKBtn");
    };
    w.Button("SbCalosc")->click();
    EXPECT_TRUE(w.Document().PageDivision);
    EXPECT_EQ(w.Document().View.Pages.Rows, 2);
    const std::string pdf = root_ + "/wydruk.pdf";
    // Stands in for a confirmed printer setup. QPrinter switches to PDF output when its file name
    // ends in .pdf.
    FormSheetPrinterSetup() = [&](QWidget*, QPrinter& p) {
        p.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    w.Button("printsetbtn")->click();
    // The print window has to be really executed: its job is queued by the show event, and a timer
    // closes it from the event loop.
    gestures_["TFormularz_Anuluj_prn"] = [](QDialog& d) { return d.exec(); };
    w.Button("printbtn")->click();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    int pages = 0;
    // The searched text also begins "/Type /Pages", the node that lists the pages. Comparing 12
    // characters at each hit leaves that node out, so only the page objects are counted.
    for (std::size_t at = s.find("/Type /Page"); at != std::string::npos; at = s.find("/Type /Page", at + 1))
        pages += s.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 2);
}

// Without a printer the sheet prints to a PDF file that the print asks
// for; no file named prints nothing.
TEST_F(FormWindow, WithoutAPrinterThePrintAsksForItsPdfFile) {
    TFormularz w(env_, fieldSheet("pole.fr"));
    ASSERT_TRUE(w.NoPrinter());
    gestures_["TFormularz_Anuluj_prn"] = [](QDialog& d) { return d.exec(); };
    const std::string pdf = root_ + "/arkusz.pdf";
    ui_.queueText(pdf);
    w.Button("printbtn")->click();
    // Copied, so that its size can later be compared with the list after the second print.
    const std::vector<std::string> prompts = ui_.prompts();
    ASSERT_FALSE(prompts.empty());
    EXPECT_NE(prompts.back().find("Plik PDF:"), std::string::npos) << prompts.back();
    EXPECT_TRUE(wasShown("Brak domyślnej drukarki."));
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Every PDF file begins with this signature, so a file that is missing or empty fails here as
    // well.
    EXPECT_EQ(bytes.str().substr(0, 5), "%PDF-");
    EXPECT_FALSE(wasShown("Nie można rozpocząć wydruku."));

    // Each print asks again; cancelled, nothing is printed.
    std::filesystem::remove(pdf);
    ui_.queueText(std::nullopt);
    w.Button("printbtn")->click();
    EXPECT_EQ(ui_.prompts().size(), prompts.size() + 1);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// Printers listed but none the default: the print does not go to the first
// of them; as a map's print it says so and asks for a PDF file, which gets
// the page set up.
TEST_F(FormWindow, WithoutADefaultPrinterThePrintSaysSoAndGoesToAPdfFile) {
    // Set before the window is created, because the fixture's own answer is that no printer is
    // listed.
    env_.PrinterListed = [] { return true; };
    env_.DefaultPrinter = [] { return false; };
    TFormularz w(env_, fieldSheet("pole.fr"));
    // Separates this case from the one before: printers exist, so the window does not count as
    // being without one, and only the default is missing.
    ASSERT_FALSE(w.NoPrinter());
    // Landscape differs from the upright A4 page, so the page box in the file shows whether the
    // window's page setup reached the PDF.
    w.Printer().setPageOrientation(QPageLayout::Landscape);
    gestures_["TFormularz_Anuluj_prn"] = [](QDialog& d) { return d.exec(); };
    const std::string pdf = root_ + "/bez_drukarki.pdf";
    ui_.queueText(pdf);
    w.Button("printbtn")->click();
    EXPECT_TRUE(wasShown("Brak domyślnej drukarki."));
    ASSERT_FALSE(ui_.prompts().empty());
    EXPECT_NE(ui_.prompts().back().find("Plik PDF:"), std::string::npos) << ui_.prompts().back();
    EXPECT_FALSE(wasShown("Nie można rozpocząć wydruku."));
    std::ifstream in(pdf, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    ASSERT_EQ(s.substr(0, 5), "%PDF-");
    // The landscape A4 page set up: 842 x 595 points.
    const std::size_t box = s.find("/MediaBox");
    ASSERT_NE(box, std::string::npos);
    // At 72 points to the inch 297 mm gives 841.9 and 210 mm gives 595.3 points, rounded to 842
    // and 595; an upright page would have them the other way round. The expected text is 37
    // characters long.
    EXPECT_EQ(s.substr(box, 37), "/MediaBox [0 0 842.000000 595.000000]");

    // No file named: nothing printed.
    std::filesystem::remove(pdf);
    ui_.queueText(std::nullopt);
    w.Button("printbtn")->click();
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(FormWindow, AClickOnATextEditsItThroughItsDialog) {
    TFormularz w(env_, fieldSheet("pole.fr"));
    // The size is fixed before the view is read, since the click position is worked out from the
    // view's origin and zoom.
    w.resize(800, 600);
    gestures_["TFormularz_napis"] = [&](QDialog& d) {
        d.findChild<QLineEdit*>("napis")->setText("Nowy");
        EXPECT_TRUE(d.findChild<QRadioButton*>("rb_p1")->isChecked());
        EXPECT_TRUE(d.findChild<QRadioButton*>("wy0")->isChecked());
        // The button wy7 is expected to give VAlign 2 and HAlign 1, in keeping with 7 = 2 * 3 + 1.
        d.findChild<QRadioButton*>("wy7")->setChecked(true);
        return accept(d, "OKBtn");
    };
    const SheetView& v = w.Document().View;
    // Sheet point (25, 60) lies in the text's box, inside no later item.
    const QPoint at(v.OriginColumn + static_cast<int>(std::lround(60 * v.Zoom)),
                    v.OriginRow - static_cast<int>(std::lround(25 * v.Zoom)));
    QTest::mouseClick(w.Im(), Qt::LeftButton, {}, at);
    // The item is looked up again by position after the edit, because a text of another length has
    // been written in place of the old one.
    const std::int32_t text = w.Document().HitAt(at.x(), at.y());
    ASSERT_GE(text, 0);
    const TextItem t = w.Document().Chain.ReadText(text);
    EXPECT_EQ(t.Text, "Nowy");
    EXPECT_EQ(t.VAlign, 2);
    EXPECT_EQ(t.HAlign, 1);
    EXPECT_EQ(w.Document().FileState, FileChanged);
}

TEST_F(FormWindow, TheTextDialogRefusesHeightsOutsideItsRange) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    // The upper limit itself is allowed and the next hundredth is not; zero and text that is no
    // number are refused too.
    for (const Case& k : {Case{"100", true}, Case{"100.01", false}, Case{"0", false}, Case{"abc", false}}) {
        TextItem t;
        t.Height = 2.5;
        t.Flags = 24;
        TextFollowOn follow;
        gestures_["TFormularz_napis"] = [&](QDialog& d) {
            EXPECT_TRUE(d.findChild<QRadioButton*>("rb_p3")->isChecked());
            d.findChild<QComboBox*>("w")->setEditText(k.typed);
            // After a refused height the click leaves the dialog unfinished, so the result is
            // still Rejected and EditTextItem returns false.
            return accept(d, "OKBtn");
        };
        EXPECT_EQ(EditTextItem(nullptr, t, follow, {}), k.accepted) << k.typed;
        if (k.accepted) {
            EXPECT_EQ(t.Height, 100);
            EXPECT_EQ(t.Flags, 24) << "flags 24 written back unchanged";
        }
    }
}

TEST_F(FormWindow, TheWorkFieldStoresTheCornerThePreviewShows) {
    // The typed point is the field's centre, so the stored corner lies half the height down and
    // half the width to the left of it. Unturned, that is 25 m south and 50 m west: (4975, 2950).
    // Turned by 90 degrees, down is west and left is north, which gives (5050, 2975).
    struct Case {
        double angleDegrees;
        double expectX, expectY;  // lower-left corner for insertion index 4 at (5000, 3000)
    };
    // 100 mm wide, 50 mm high at 1:1000: 100 m x 50 m.
    const Case cases[] = {
        {0, 5000 - 25, 3000 - 50},
        {90, 5000 + 50, 3000 - 25},  // turned: up is east, right is south
    };
    for (const Case& k : cases) {
        WorkField f;
        f.Box = {0, 0, 50, 100};
        WorkFieldDialogEnv env;
        env.Project = list_.get();
        TFormularz_pole_robocze d(f, env);
        d.Map_Edit()->setCurrentText(QString::fromStdString(SampleTableName));
        EXPECT_TRUE(d.PreviewActive());
        // Selects the field's own scale, so that the 1000 typed next is the one that counts.
        d.SIn_RB()->click();
        d.SIW_Edit()->setText("1000");
        d.PX_Edit()->setText("5000");
        d.PY_Edit()->setText("3000");
        d.Kat()->setText(QString::number(k.angleDegrees));
        // Picking a position ends the chooser by itself, so no confirming button is pressed here.
        gestures_["Tpunkt_wstawienia_wybor"] = [](QDialog& c) {
            c.findChild<QToolButton*>("SpeedButton5")->click();
            return c.result();
        };
        // Opens the chooser through the dialog runner, so the script above has to be in place
        // already.
        d.SpeedButton1()->click();
        // The buttons are numbered from 1 and the index from 0, so SpeedButton5 gives 4, the
        // centre of the nine positions.
        EXPECT_EQ(d.InsertionIndex(), 4);
        d.OKBtn()->click();
        const WorkField r = d.Result();
        EXPECT_NEAR(r.MapX, k.expectX, 1e-6) << k.angleDegrees;
        EXPECT_NEAR(r.MapY, k.expectY, 1e-6) << k.angleDegrees;
        EXPECT_EQ(r.Scale, 1000);
        EXPECT_EQ(r.TableName, SampleTableName);
        // The field drawn from the stored corner has its centre on the typed point.
        const MapXY far = FarCorner(r, 1000);
        EXPECT_NEAR((r.MapX + far.X) / 2, 5000, 1e-6);
        EXPECT_NEAR((r.MapY + far.Y) / 2, 3000, 1e-6);
    }
}

TEST_F(FormWindow, StandardScaleStoresZero) {
    WorkField f;
    f.Box = {0, 0, 50, 100};
    f.Scale = 2000;
    WorkFieldDialogEnv env;
    env.Project = list_.get();
    TFormularz_pole_robocze d(f, env);
    // A scale other than zero opens the dialog with its own scale selected; switching to the
    // standard one must discard the 2000.
    EXPECT_TRUE(d.SIn_RB()->isChecked());
    d.SDo_RB()->click();
    d.OKBtn()->click();
    EXPECT_EQ(d.Result().Scale, 0);
}

// Pixels of the preview against its base (the map's negative): inside the
// outline the map's own colours (the negative inverted), outside the
// negative. Pixels within two of the outline's edges are not judged.
struct NotModeCount {
    int inside = 0, outside = 0, wrong = 0;
};
// Looks at every third pixel in both directions, which is dense enough to catch a wrong area and
// keeps the polygon tests few. The caller should check the inside count too, since a field that
// was never drawn gives no wrong pixels either.
NotModeCount CheckNotMode(const TFormularz_pole_robocze& d) {
    const QImage& base = d.PreviewBase();
    const QImage& shown = d.PreviewShown();
    const QPolygon outline(QList<QPoint>(d.Outline().begin(), d.Outline().end()));
    // A pixel is near an edge when one of the 25 pixels around it, itself included, lies on the
    // other side of the outline. This leaves out the places where the polygon test and the painter
    // may round differently.
    const auto nearEdge = [&](const QPoint& p) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (outline.containsPoint(p + QPoint(dx, dy), Qt::OddEvenFill) !=
                    outline.containsPoint(p, Qt::OddEvenFill))
                    return true;
        return false;
    };
    NotModeCount n;
    for (int y = 0; y < base.height(); y += 3)
        for (int x = 0; x < base.width(); x += 3) {
            const QPoint p(x, y);
            if (nearEdge(p)) continue;
            // The mask drops the alpha byte, so that only the three colour channels are compared.
            const QRgb b = base.pixel(p) & 0xFFFFFF, s = shown.pixel(p) & 0xFFFFFF;
            if (outline.containsPoint(p, Qt::OddEvenFill)) {
                ++n.inside;
                // Inverting the channels turns the negative back: a base pixel of 0x000000 must be
                // shown as 0xFFFFFF.
                n.wrong += s != (~b & 0xFFFFFF);
            } else {
                ++n.outside;
                n.wrong += s != b;
            }
        }
    return n;
}

// Corners 0 and 2 are opposite each other, so their middle is the centre of a turned field too.
// The integer division can lose half a pixel.
QPoint CentreOf(const std::array<QPoint, 4>& o) {
    return QPoint((o[0].x() + o[2].x()) / 2, (o[0].y() + o[2].y()) / 2);
}

// Delivers the event at once, so the widget has reacted when the function returns; sendEvent does
// not take ownership, which is why the event can live on the stack. Pass the buttons that are
// still down after the event, so none for a release.
void SendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The preview is the map's negative; the field's outline is drawn over it
// in the NOT mode, so the field shows the map in its true colours. A click
// outside the field centres it there, a drag moves it, and the old place
// is the negative again.
TEST_F(FormWindow, TheWorkFieldOutlineIsDrawnInTheNotMode) {
    WorkField f;
    f.Box = {0, 0, 50, 100};
    WorkFieldDialogEnv env;
    env.Project = list_.get();
    TFormularz_pole_robocze d(f, env);
    d.Map_Edit()->setCurrentText(QString::fromStdString(SampleTableName));
    ASSERT_TRUE(d.PreviewActive());
    const QImage& base = d.PreviewBase();
    int black = 0;
    // Counts fully black pixels; on a map that is mostly blank paper more than half of the
    // negative must be black.
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x) black += (base.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(black, base.width() * base.height() / 2) << "white paper shows black in the negative";
    EXPECT_EQ(CheckNotMode(d).inside, 0) << "nothing placed yet";
    EXPECT_EQ(CheckNotMode(d).wrong, 0);

    // A field 100 preview pixels wide: 100 mm at the scale of 1 px = step m.
    d.SIn_RB()->click();
    // With a step of s metres per pixel, 100 mm at 1:(1000 * s) is 100 * s metres, which is 100
    // pixels.
    d.SIW_Edit()->setText(QString::number(d.Step() * 1000));
    // The lambda gives the table back as soon as the extent has been read, before the dialog works
    // with the map again.
    const MapExtent e = [&] {
        ScopedTable t(*list_, SampleTableName);
        return t->GetMapExtent();
    }();
    d.PX_Edit()->setText(QString::number((e.MinX + e.MaxX) / 2, 'f', 3));
    d.PY_Edit()->setText(QString::number((e.MinY + e.MaxY) / 2, 'f', 3));
    EXPECT_NEAR(d.Outline()[1].x() - d.Outline()[0].x(), 100, 1);
    NotModeCount n = CheckNotMode(d);
    // The field is about 100 by 50 pixels. One pixel in nine is sampled and the edges are left
    // out, so nearly 500 should remain; more than 300 shows that a real area was judged.
    EXPECT_GT(n.inside, 300);
    EXPECT_EQ(n.wrong, 0);

    QWidget* im = d.Im();
    const QPoint clicked(90, 80);
    SendMouse(im, QEvent::MouseButtonPress, clicked, Qt::LeftButton);
    SendMouse(im, QEvent::MouseButtonRelease, clicked, Qt::NoButton);
    // Leaves room for rounding in the centre and in the corners, which go through map coordinates
    // and back.
    EXPECT_LE((CentreOf(d.Outline()) - clicked).manhattanLength(), 2);
    EXPECT_EQ(CheckNotMode(d).wrong, 0);

    const QPoint before = CentreOf(d.Outline());
    const double x0 = d.PX_Edit()->text().toDouble(), y0 = d.PY_Edit()->text().toDouble();
    // Pressing at the centre, inside the field, begins a drag; a press outside would centre the
    // field there instead.
    SendMouse(im, QEvent::MouseButtonPress, before, Qt::LeftButton);
    SendMouse(im, QEvent::MouseMove, before + QPoint(40, 10), Qt::LeftButton);
    // The second move must lead to the total offset from the press, (80, 30), and not add its
    // distance to that of the first.
    SendMouse(im, QEvent::MouseMove, before + QPoint(80, 30), Qt::LeftButton);
    SendMouse(im, QEvent::MouseButtonRelease, before + QPoint(80, 30), Qt::NoButton);
    EXPECT_EQ(CentreOf(d.Outline()) - before, QPoint(80, 30));
    // X grows to the north and pixel rows grow downwards, so 30 pixels down take 30 steps off X.
    EXPECT_NEAR(d.PX_Edit()->text().toDouble(), x0 - 30 * d.Step(), 0.01) << "down is south";
    EXPECT_NEAR(d.PY_Edit()->text().toDouble(), y0 + 80 * d.Step(), 0.01) << "right is east";
    n = CheckNotMode(d);
    EXPECT_GT(n.inside, 300);
    EXPECT_EQ(n.wrong, 0) << "the old place shows the negative again";
}

// The export dialog's numbers are typed text: the arrows step within
// 10-600 dpi and from a quality of 1, a typed number is taken as the export
// reads it (a resolution of 9 or less, or no number, gives 100; a quality
// that is no number 75), and a margin that is no whole number exports
// nothing and says so.
TEST_F(FormWindow, TheExportDialogReadsTypedNumbersAsTheExportDoes) {
    // Each row gives the typed resolution and quality and the numbers expected in the returned
    // options. A quality out of range is brought to 1 or 100, while 700 dpi is kept although the
    // arrows stop at 600.
    struct Case {
        const char* dpi;
        const char* quality;
        int expectDpi, expectQuality;
    };
    const Case cases[] = {
        {"5", "x", 100, 75}, {"9", "0", 100, 1}, {"10", "100", 10, 100}, {"abc", "150", 100, 100},
        {"700", "50", 700, 50},
    };
    for (const Case& k : cases) {
        gestures_["Texp_formul_dlg"] = [&](QDialog& d) {
            d.findChild<QLineEdit*>("naz_plik")->setText(QString::fromStdString(root_ + "/a.png"));
            d.findChild<QLineEdit*>("e_dpi")->setText(k.dpi);
            d.findChild<QLineEdit*>("e_jpg")->setText(k.quality);
            EXPECT_EQ(d.findChild<QLineEdit*>("e_dpi")->text(), k.dpi) << "typed text is not clamped";
            return accept(d, "BitBtn1");
        };
        const auto o = RunSheetExportDialog(nullptr, {}, "", "");
        ASSERT_TRUE(o.has_value());
        EXPECT_EQ(o->Dpi, k.expectDpi) << k.dpi;
        EXPECT_EQ(o->JpegQuality, k.expectQuality) << k.quality;
        EXPECT_TRUE(o->MarginIsNumber);
    }

    // The arrows stop at their limits.
    gestures_["Texp_formul_dlg"] = [&](QDialog& d) {
        auto* dpi = d.findChild<QLineEdit*>("e_dpi");
        auto* up = d.findChild<QWidget*>("u_dpi")->findChild<QToolButton*>("up");
        // Starts one step below the limit: the first click reaches 600 and the second must leave
        // it there.
        dpi->setText("599");
        up->click();
        up->click();
        EXPECT_EQ(dpi->text(), "600");
        return accept(d, "BitBtn1");
    };
    EXPECT_EQ(RunSheetExportDialog(nullptr, {}, "", "")->Dpi, 600);

    // Through the window: 5 dpi exports at 100, a margin of no number exports nothing.
    TFormularz w(env_, fieldSheet("pole.fr"));
    const std::string png = root_ + "/pole.png";
    // The script captures this pointer by reference, so the later assignment changes what the same
    // script types.
    const char* margin = "10";
    gestures_["Texp_formul_dlg"] = [&](QDialog& d) {
        d.findChild<QLineEdit*>("naz_plik")->setText(QString::fromStdString(png));
        d.findChild<QRadioButton*>("rb_png")->click();
        d.findChild<QLineEdit*>("e_dpi")->setText("5");
        d.findChild<QLineEdit*>("marg")->setText(margin);
        return accept(d, "BitBtn1");
    };
    w.Button("SpeedButton4")->click();
    // The expected size is worked out at 100 dpi, the value that replaces the typed 5, with the 10
    // mm margin.
    const ExportGeometry g = ExportGeometryFor(*w.Document().Chain.GetExtent(), 100, 10);
    const QImage written(QString::fromStdString(png));
    EXPECT_EQ(written.size(), QSize(g.Width, g.Height));
    // The first export's file has to go, as the next check relies on no file being there.
    std::filesystem::remove(png);
    // A fraction is a number but not a whole one, so it must stop the export in the same way as
    // text would.
    margin = "1,5";
    w.Button("SpeedButton4")->click();
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_TRUE(wasShown("Błąd w czasie próby eksportu do pliku rastrowego."));
}

// A GIF of two frames of one pixel.
const unsigned char kWorkGif[] = {
    'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
    0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,
    0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};

// The export dialog loads the program's bin/work.gif, when there is one,
// into its hidden group "Pracuję:"; a file that is no picture loads nothing.
TEST_F(FormWindow, TheExportDialogLoadsTheBusyPictureIntoItsHiddenGroup) {
    // Points the window at the temporary program folder, because this test writes bin/work.gif and
    // must not touch the source tree's data.
    env_.ProgramDir = root_ + "/program";
    TFormularz w(env_, fieldSheet("pole.fr"));
    struct Seen {
        bool group = false, hidden = false, movie = false;
        QString title;
    };
    // Opens the export dialog, notes what it holds and cancels it. The findings are copied out
    // because the dialog's widgets should not be used once the click has ended it.
    const auto open = [&] {
        Seen seen;
        gestures_["Texp_formul_dlg"] = [&](QDialog& d) {
            auto* g = d.findChild<QGroupBox*>("rxgif");
            seen.group = g != nullptr;
            if (g) {
                seen.title = g->title();
                // The dialog is never shown here, so isVisible() would be false for any child.
                // isVisibleTo() tells whether the group would appear if the dialog were shown.
                seen.hidden = !g->isVisibleTo(&d);
                auto* label = g->findChild<QLabel*>();
                seen.movie = label && label->movie() && label->movie()->isValid();
            }
            return accept(d, "BitBtn2");
        };
        w.Button("SpeedButton4")->click();
        return seen;
    };
    const std::string gif = root_ + "/program/bin/work.gif";
    Seen s = open();
    EXPECT_TRUE(s.group);
    EXPECT_TRUE(s.hidden);
    EXPECT_EQ(s.title, "Pracuję:");
    EXPECT_FALSE(s.movie) << "no bin/work.gif";
    {
        // The stream is a temporary that closes at the end of the statement, so the whole picture
        // is on disk before the dialog reads it.
        std::ofstream(gif, std::ios::binary).write(reinterpret_cast<const char*>(kWorkGif), sizeof kWorkGif);
    }
    s = open();
    EXPECT_TRUE(s.movie);
    EXPECT_TRUE(s.hidden);
    {
        // The file exists but cannot be decoded, so this case tests the movie's validity and not
        // just the presence of the file.
        std::ofstream(gif, std::ios::binary | std::ios::trunc) << "no picture";
    }
    EXPECT_FALSE(open().movie);
}

// "Wstaw >" fills a point's coordinates from the work table and, when the
// options name one, the base table; a number in neither changes nothing.
TEST_F(FormWindow, InsertFindsThePointInTheBaseTableToo) {
    // The work table is new and holds no points, so a number that is found must come from the base
    // table.
    ASSERT_TRUE(CreatePointTable(env_.ProjectFolder, "roboczy"));
    std::string number, basePath;
    double x = 0, y = 0, h = 0;
    {
        ScopedTable t(*list_, SampleTableName);
        kavro::db::Table& p = t->Points;
        p.first();
        ASSERT_TRUE(p.hasCurrent());
        number = p["Numer"].asString();
        x = p["x"].asFloat();
        y = p["y"].asFloat();
        // A missing height is stored as 1e20, the same mark that PointFinder uses for an absent
        // coordinate.
        h = p["h"].isNull() ? 1e20 : p["h"].asFloat();
        basePath = t->PointTablePath();
    }
    const std::filesystem::path base(basePath);
    // The finder builds the path from a folder and a name without extension, so the table's path
    // is split the same way.
    const std::string baseFolder = base.parent_path().string(), baseName = base.stem().string();
    struct Case {
        const char* what;
        std::string folder, name;
        bool found;
    };
    const Case cases[] = {
        {"base table named", baseFolder, baseName, true},
        {"no base table", "", "", false},
    };
    for (const Case& k : cases) {
        TextDialogEnv env;
        env.FindPoint = PointFinderOf(list_.get(), "roboczy", k.folder, k.name);
        env.XYDecimals = 2;
        env.HDecimals = 2;
        TextItem t;
        t.Height = 2.5;
        t.Text = "stary";
        TextFollowOn follow;
        ui_.clear();
        // Answers the prompt for the point number that the menu action will open.
        ui_.queueText(number);
        gestures_["TFormularz_napis"] = [&](QDialog& d) {
            auto* menu = d.findChild<QMenu*>("PM_wstaw");
            EXPECT_NE(menu, nullptr);
            if (!menu) return static_cast<int>(QDialog::Rejected);
            menu->actions().at(4)->trigger();  // "X Y H"
            // When the point is found the menu action itself accepts the dialog. Otherwise the
            // dialog is still open and is cancelled, so EditTextItem returns false and must leave
            // the record alone.
            if (d.result() != QDialog::Accepted) d.findChild<QPushButton*>("CancelBtn")->click();
            return d.result();
        };
        EXPECT_EQ(EditTextItem(nullptr, t, follow, env), k.found) << k.what;
        if (k.found) {
            EXPECT_EQ(t.Text, QString::number(x, 'f', 2).toStdString());
            // Three coordinates need three texts: X replaces the edited one, while Y and H are
            // handed back as two further lines.
            EXPECT_EQ(follow.ExtraLines, 2);
            EXPECT_EQ(follow.Line2, QString::number(y, 'f', 2).toStdString());
            // An absent height still takes its line, filled with a single space.
            EXPECT_EQ(follow.Line3, h < 1e19 ? QString::number(h, 'f', 2).toStdString() : std::string(" "));
        } else {
            EXPECT_EQ(t.Text, "stary");
            EXPECT_TRUE(wasShown("Brak Punktu o podanym numerze.")) << k.what;
        }
    }
}

TEST(SheetExportFormat, WorldNumbersAndFileTypes) {
    // These are the terms of the window's export test, so a wrong format shows here without
    // drawing a sheet. 2990.05 must keep its value and be padded to 15 decimals.
    const std::string text = WorldFileText({0.1, 0, 0, -0.1, 2990.05, 5109.95});
    EXPECT_NE(text.find("2990.050000000000000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("-0.100000000000000\r\n"), std::string::npos) << text;
    // TIFF has no branch of its own in ExportFileType; it gets 1 as the default, as does an
    // unknown extension.
    EXPECT_EQ(ExportFileType("a.TIFF"), 1);
    EXPECT_EQ(ExportFileType("a.jpeg"), 3);
    EXPECT_EQ(ExportFileType("a.Pdf"), 5);
    EXPECT_EQ(SheetWorldFileName("/x/plan.tif"), "/x/plan.tfw");
}

}  // namespace
}  // namespace kavro::forms
