// The GEO-INFO import as the user runs it: the files, the sections chosen in
// the layer chooser, the warning about columns no field could be made for.
#include "exchange/geoinfo/window/TGeoInfo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <fstream>

#include "core/datasets/tests/datasets_fixture.h"
#include "core/store/Ttabele.h"
#include "exchange/dxfimport/Tfrmwybwar.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/text/codepage.h"

namespace tgeoinfo_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::exchange::geoinfo::TGeoInfo;

// Adds to the data-set fixture an ini naming two tables and their record codes, and an import file
// with three sections: points, one parcel, one building. The file dialog is replaced by a function
// that returns this file, so ImportFiles runs without a user.
class TGeoInfoTest : public DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        // The stream is a temporary, closed at the end of the statement, so the ini is complete on
        // disk before an importer opens it.
        std::ofstream(ProgramDir + "/bin/geoinfo.ini", std::ios::binary)
            << "[Tablice]\nDZIAŁKI=1\nBUDYNKI=1\n[Kody-Tablice]\nDZ=DZIAŁKI\nBU=BUDYNKI\n";
        file_ = root_ + "/wymiana.txt";
        // Written in code page 852. The column "Zła\x02" carries a control character; it is the
        // one the first test expects the warning to name.
        std::ofstream(file_, std::ios::binary) << kavro::text::fromUtf8(
            "#_PUNKTY=Kod;Nowy_numer;X_w_ukł_bieżącym;Y_w_ukł_bieżącym\n"
            "#DZIAŁKI=Kod;Numer_dzialki;Zła\x02\n"
            "DZ;12/3;x\n;101;100;200\n;102;100;210\n;103;110;210\n#KONIEC\n"
            "#BUDYNKI=Kod;Numer_budynku\nBU;7\n;104;0;0\n;105;0;10\n;106;10;10\n#KONIEC\n",
            kavro::text::CodePage::Cp852);
        // The function captures this fixture, so TearDown has to clear it before the fixture is
        // gone.
        TGeoInfo::OpenDialog() = [this](QWidget*) { return std::vector<std::string>{file_}; };
    }
    void TearDown() override {
        TGeoInfo::OpenDialog() = nullptr;
        DataSetFixture::TearDown();
    }
    // The chooser, when it opens, gets the rows named selected and OK or Anuluj.
    void answerChooser(std::vector<std::string> pick, bool ok) {
        // Must be queued before ImportFiles is called: the call blocks in the chooser's modal
        // loop, and that loop is what runs the timer.
        QTimer::singleShot(0, [this, pick, ok] {
            auto* w = qobject_cast<Tfrmwybwar*>(QApplication::activeModalWidget());
            // With no chooser open nothing is clicked and chooserShown_ stays false, which the
            // tests then report.
            if (!w) return;
            chooserShown_ = true;
            for (int i = 0; i < w->list->count(); ++i) {
                listed_.push_back(w->list->item(i)->text().toStdString());
                const bool sel = std::find(pick.begin(), pick.end(), listed_.back()) != pick.end();
                w->list->item(i)->setSelected(sel);
            }
            (ok ? w->OKBtn : w->CancelBtn)->click();
        });
    }
    std::int64_t objectCount() {
        std::int64_t n = 0;
        kavro::db::Table o = t().O.openAnother(kavro::db::OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent() && !o.eof(); o.next()) ++n;
        return n;
    }
    std::string file_;
    bool chooserShown_ = false;
    std::vector<std::string> listed_;
};

TEST_F(TGeoInfoTest, ChosenSectionsOnlyAndTheRefusedColumnSaid) {
    const std::int64_t before = objectCount();
    {
        TGeoInfo importer(nullptr, t(), ProgramDir + "/bin/geoinfo.ini");
        EXPECT_EQ(kavro::exchange::geoinfo::GeoInfoImporter, &importer);
        answerChooser({"DZIAŁKI"}, true);
        EXPECT_EQ(importer.ImportFiles(), 1);
        EXPECT_TRUE(chooserShown_);
        EXPECT_EQ(listed_, (std::vector<std::string>{"BUDYNKI", "DZIAŁKI"}));
        EXPECT_EQ(importer.LastResult().Objects, 1);
    }
    // The inner block has ended the importer, and its destructor must have cleared the global
    // pointer set while it lived.
    EXPECT_EQ(kavro::exchange::geoinfo::GeoInfoImporter, nullptr);
    EXPECT_EQ(objectCount(), before + 1);
    const std::vector<std::string> said = messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Zła\x02"), std::string::npos) << said[0];
    expectConsistent();
}

TEST_F(TGeoInfoTest, ACancelledChooserImportsNothing) {
    const std::int64_t before = objectCount();
    TGeoInfo importer(nullptr, t(), ProgramDir + "/bin/geoinfo.ini");
    // Both rows are selected before Anuluj, so the zero comes from the cancel and not from an
    // empty choice.
    answerChooser({"DZIAŁKI", "BUDYNKI"}, false);
    EXPECT_EQ(importer.ImportFiles(), 0);
    EXPECT_TRUE(chooserShown_);
    EXPECT_EQ(objectCount(), before);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace tgeoinfo_test
