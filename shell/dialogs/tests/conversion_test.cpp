// The data store converting a point table of the old layout while the shell's
// window "Trwa konwersja tabeli" shows its steps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/neighbours.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "shell/dialogs/Tfrmkonwt.h"

namespace {

Tfrmkonwt* shownForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<Tfrmkonwt*>(w); f && f->isVisible()) return f;
    return nullptr;
}

QStringList memoLines(const Tfrmkonwt& form) { return form.memo->toPlainText().split('\n', Qt::SkipEmptyParts); }

// What the window showed at each line the store added, and at its end.
struct Seen {
    int windows = 0;
    std::vector<QStringList> afterEachLine;
    QStringList atClose;
    bool visibleThroughout = true;
};

// Sits between the store and the shell's window, reading the window as the
// user sees it.
class Watcher final : public kavro::store::ConversionWindow {
public:
    Watcher(std::unique_ptr<kavro::store::ConversionWindow> window, Seen& seen)
        : window_(std::move(window)), seen_(seen), form_(shownForm()) {
        ++seen_.windows;
    }
    ~Watcher() override {
        if (form_) seen_.atClose = memoLines(*form_);
        window_.reset();
    }
    void AddLine(const std::string& line) override {
        window_->AddLine(line);
        if (!form_ || !form_->isVisible()) seen_.visibleThroughout = false;
        seen_.afterEachLine.push_back(form_ ? memoLines(*form_) : QStringList{});
    }

private:
    std::unique_ptr<kavro::store::ConversionWindow> window_;
    Seen& seen_;
    QPointer<Tfrmkonwt> form_;
};

class ConversionWindowTest : public ::testing::Test {
protected:
    std::string root;
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    kavro::store::TableHooks savedHooks;
    Seen seen;

    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/konwt-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        savedHooks = kavro::store::Hooks();
        // What the program installs at start, watched from outside.
        InstallConversionWindowHook();
        auto shells = kavro::store::Hooks().MakeConversionWindow;
        ASSERT_TRUE(shells);
        kavro::store::Hooks().MakeConversionWindow = [this, shells]() -> std::unique_ptr<kavro::store::ConversionWindow> {
            return std::make_unique<Watcher>(shells(), seen);
        };
    }
    void TearDown() override {
        kavro::store::Hooks() = savedHooks;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // A point table of the old layout: no field "wyb", the index "ros".
    void makeOldPointTable(const std::string& file) {
        kavro::db::TableDef def = kavro::store::PointTableDef();
        ASSERT_EQ(def.fields.back().name, "wyb");
        def.fields.pop_back();
        def.indexes = {kavro::db::primaryIndex("id_p", "Id_p"),
                       kavro::db::secondaryIndex("moj", "pomoc;sort;Numer"),
                       kavro::db::secondaryIndex("ros", "warstwa;x;y")};
        kavro::db::createTable(file, def);
        kavro::db::Table t = kavro::db::Table::open(file);
        t.append();
        t["Numer"].setString("101");
        t["x"].setFloat(5000.25);
        t["y"].setFloat(7000.5);
        t.post();
    }
};

TEST_F(ConversionWindowTest, AnOldPointTableIsConvertedWithItsStepsShownInOrder) {
    std::filesystem::create_directories(root + "/Proj");
    makeOldPointTable(root + "/Proj/stara.db");
    ui.queueAnswer(kavro::ui::Button::No);  // "Czy przerwać działanie?" No: convert
    Topcja options;
    Tlisttabele list(root + "/Proj", &options, true);
    std::shared_ptr<Ttabele> table = list.AcquireTable("stara");
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->Converted());
    EXPECT_TRUE(table->Points.hasField("wyb"));
    EXPECT_EQ(table->Points.recordCount(), 1);

    const QStringList steps{"Dodawanie pola do tabeli punktów", "Usuwanie indexu z tabeli punktów", "Otwieranie",
                            "Zamykanie", "Dodawanie indexu do tabeli punktów",
                            "Tabela punktów zakończona pomyślnie !!"};
    EXPECT_EQ(seen.windows, 1) << "one window for the whole conversion";
    EXPECT_TRUE(seen.visibleThroughout);
    // Each step's line is in the window when the next step starts.
    ASSERT_EQ(seen.afterEachLine.size(), static_cast<std::size_t>(steps.size()));
    for (qsizetype i = 0; i < steps.size(); ++i) EXPECT_EQ(seen.afterEachLine[i], steps.mid(0, i + 1)) << i;
    EXPECT_EQ(seen.atClose, steps);
    EXPECT_EQ(shownForm(), nullptr) << "closed once the table is open";
    list.ReleaseTable(table.get());

    // A converted table shows no window the next time.
    table = list.AcquireTable("stara");
    ASSERT_TRUE(table);
    EXPECT_EQ(seen.windows, 1);
    list.ReleaseTable(table.get());
}

}  // namespace
