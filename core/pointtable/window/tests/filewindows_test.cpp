// The point-file chooser, the radius prompt and the near-point and
// duplicate-number windows, offscreen, over a project's table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <optional>

#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/pointtable/window/Tfrmczekaj.h"
#include "core/pointtable/window/Tfrmnumery.h"
#include "core/pointtable/window/Tfrmopentvo.h"
#include "core/pointtable/window/Tfrmprn.h"
#include "core/pointtable/window/pointfilecommands.h"
#include "shell/dialogs/tests/widgettest.h"

namespace {

using kavro::pointtable::PointFileFormat;
using kavro::testing::onModal;

class FileWindows : public pointstore_test::PointStoreFixture {
protected:
    std::string folder(const std::string& name) {
        const std::string f = root_ + "/" + name;
        std::filesystem::create_directories(f);
        return f;
    }
    std::vector<std::string> gridColumn(QTableWidget* g, int column) {
        std::vector<std::string> out;
        for (int r = 0; r < g->rowCount(); ++r) out.push_back(g->item(r, column)->text().toStdString());
        return out;
    }
};

TEST_F(FileWindows, ChooserListsFilesOfTheFilterAndTheObjectDescription) {
    const std::string obj = folder("Pomiar_Obiekt1");
    store_test::writeFile(obj + "/a.tvo", "");
    store_test::writeFile(obj + "/B.TVO", "");
    store_test::writeFile(obj + "/c.p89", "");
    store_test::writeFile(obj + "/OBIEKT.GEO", "Dzia\xb3ka 12");  // code page 1250
    const std::string plain = folder("inne");

    Tfrmopentvo d;
    EXPECT_EQ(d.windowTitle(), "Otwórz");
    EXPECT_EQ(d.FilterComboBox1->count(), 2);
    d.SetFolder(QString::fromStdString(obj));
    EXPECT_EQ(d.Memo1->toPlainText(), "Działka 12");
    ASSERT_EQ(d.FileListBox1->count(), 2);
    EXPECT_EQ(d.FileListBox1->item(0)->text(), "a.tvo");
    EXPECT_EQ(d.FileListBox1->item(1)->text(), "B.TVO");
    d.FilterComboBox1->setCurrentIndex(1);
    EXPECT_EQ(d.FileListBox1->count(), 4);  // obiekt.geo too
    d.FileListBox1->item(2)->setSelected(true);
    d.FileListBox1->item(0)->setSelected(true);
    EXPECT_EQ(d.SelectedFiles(), (QStringList{QString::fromStdString(obj + "/a.tvo"),
                                              QString::fromStdString(obj + "/c.p89")}));
    // A folder whose path holds no OBIEKT keeps the description.
    d.SetFolder(QString::fromStdString(plain));
    EXPECT_EQ(d.Memo1->toPlainText(), "Działka 12");
    EXPECT_EQ(d.FileListBox1->count(), 0);
    // ".." leads back up.
    ASSERT_GT(d.DirectoryListBox1->count(), 0);
    EXPECT_EQ(d.DirectoryListBox1->item(0)->text(), "..");
    emit d.DirectoryListBox1->itemActivated(d.DirectoryListBox1->item(0));
    EXPECT_EQ(d.Folder().toStdString(), std::filesystem::path(root_).lexically_normal().string());

    d.SetFilter("Pliki P89|*.p89|Wszystkie Pliki|*.*");
    d.SetFolder(QString::fromStdString(obj));
    ASSERT_EQ(d.FileListBox1->count(), 1);
    onModal<Tfrmopentvo>([](Tfrmopentvo* w) { w->CancelBtn->click(); });
    EXPECT_EQ(d.exec(), Tfrmopentvo::ResultCancel);
}

TEST_F(FileWindows, RadiusMustBeANumberOfZeroOrMore) {
    struct Case {
        const char* text;
        std::optional<double> radius;
    };
    for (const Case& c : {Case{"1.5", 1.5}, Case{"1,5", 1.5}, Case{" 2 ", 2.0}, Case{"0", 0.0}, Case{"", std::nullopt},
                          Case{"-1", std::nullopt}, Case{"abc", std::nullopt}, Case{"1.5m", std::nullopt},
                          Case{"1e400", std::nullopt}}) {
        Tfrmprn d;
        d.Edit1->setText(c.text);
        EXPECT_EQ(d.Radius(), c.radius) << c.text;
    }
    Tfrmprn d;
    EXPECT_EQ(d.Edit1->maxLength(), 14);
    d.Edit1->setText("x");
    d.accept();  // refused with a message; the dialog stays
    EXPECT_FALSE(ui_.shown().empty());
    EXPECT_EQ(d.result(), 0);
}

TEST_F(FileWindows, NearPointsAreListedAndDeleted) {
    store("10", 100, 100, 5, "BUD");
    store("11", 100.8, 100);
    store("12", 101.6, 100);
    store("20", 500, 500);
    EndPointStore(store_, &t());

    bool listed = false;
    onModal<Tfrmprn>([&](Tfrmprn* d) {
        onModal<Tfrmczekaj>([&](Tfrmczekaj* w) {
            EXPECT_EQ(w->windowTitle(), "Proszę czekać");
            onModal<Tfrmnumery>([&](Tfrmnumery* n) {
                listed = true;
                ASSERT_EQ(n->ListBox1->count(), 1);
                EXPECT_EQ(n->ListBox1->item(0)->text(), "grupa 1");
                EXPECT_EQ(gridColumn(n->StringGrid1, 1), (std::vector<std::string>{"10", "11", "12"}));
                EXPECT_EQ(gridColumn(n->StringGrid1, 2)[0], "BUD");
                EXPECT_EQ(gridColumn(n->StringGrid1, 3)[0], "100.00000");
                n->StringGrid1->setCurrentCell(1, 1);
                n->DeleteBtn->click();
                EXPECT_EQ(gridColumn(n->StringGrid1, 1), (std::vector<std::string>{"10", "12"}));
                EXPECT_FALSE(n->PrintBtn->isEnabled());
                const auto report = n->ReportLines();
                EXPECT_EQ(report.size(), 1u + 6 + 2);
                n->CloseBtn->click();
            });
        });
        d->Edit1->setText("1");
        d->OKBtn->click();
    });
    kavro::pointtable::CheckNearPointsCommand(nullptr, t(), store_.Hooks);
    EXPECT_TRUE(listed);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(t().Points.indexName(), "moj");

    // Far apart: no list, a message.
    ui_.clear();
    onModal<Tfrmprn>([&](Tfrmprn* d) {
        d->Edit1->setText("0.1");
        d->OKBtn->click();
    });
    kavro::pointtable::CheckNearPointsCommand(nullptr, t(), store_.Hooks);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Brak punktów bliskich");
}

TEST_F(FileWindows, RepeatedNumbersAreListed) {
    store("5", 1, 1);
    EndPointStore(store_, &t());
    kavro::pointtable::CheckDuplicateNumbersCommand(nullptr, t(), store_.Hooks);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Brak powtarzających się punktów");

    addPoints(pointFile(), {{"5", 9, 9}, {"X", 3, 3}});
    bool listed = false;
    onModal<Tfrmnumery>([&](Tfrmnumery* n) {
        listed = true;
        ASSERT_EQ(n->ListBox1->count(), 1);
        EXPECT_EQ(n->ListBox1->item(0)->text(), "5");
        EXPECT_EQ(n->StringGrid1->rowCount(), 2);
        n->CloseBtn->click();
    });
    kavro::pointtable::CheckDuplicateNumbersCommand(nullptr, t(), store_.Hooks);
    EXPECT_TRUE(listed);
}

TEST_F(FileWindows, FilesAreChosenReadAndWritten) {
    const std::string dir = folder("pliki");
    store_test::writeFile(dir + "/a.p89", store_test::readFile(std::string(KAVRO_SOURCE_DIR) +
                                                               "/core/pointtable/tests/data/points.p89"));
    onModal<Tfrmopentvo>([&](Tfrmopentvo* d) {
        d->SetFolder(QString::fromStdString(dir));
        ASSERT_EQ(d->FileListBox1->count(), 1);
        d->FileListBox1->item(0)->setSelected(true);
        d->OKBtn->click();
    });
    kavro::pointtable::ImportPointFilesCommand(nullptr, t(), PointFileFormat::P89, store_.Hooks);
    EXPECT_EQ(rows().size(), 5u);

    auto saved = kavro::pointtable::PointFileSaveDialog();
    QString asked;
    kavro::pointtable::PointFileSaveDialog() = [&](QWidget*, const QString& filter, const QString&) {
        asked = filter;
        return QString::fromStdString(dir + "/wynik");
    };
    // Nothing marked: nothing asked.
    kavro::pointtable::ExportPointFileCommand(nullptr, t(), PointFileFormat::P89);
    EXPECT_TRUE(asked.isEmpty());
    {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        p.setIndex("id_p");
        p.first();
        p.edit();
        p["Ozn"].setBool(true);
        p.post();
    }
    kavro::pointtable::ExportPointFileCommand(nullptr, t(), PointFileFormat::P89);
    EXPECT_EQ(asked, "Pliki P89 (*.P89)");
    EXPECT_EQ(store_test::readFile(dir + "/wynik.P89").size(), 35u);
    kavro::pointtable::PointFileSaveDialog() = saved;
}

}  // namespace
