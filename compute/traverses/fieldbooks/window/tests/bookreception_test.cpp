// The organiser's books received through the transfer window's books page
// for the field-book window, over a pseudo-terminal: the book of the kind
// checked becomes the named task and is opened; other files, a stop, a port
// that does not open, a cancelled name and unsaved changes write nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/fieldbooks/window/Tfrmdzienniki.h"
#include "core/store/tests/store_fixture.h"
#include "devices/coordinates/books.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Tfrmpsion.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace bookreception_test {

using kavro::transfer::Tfrmpsion;
namespace peer = kavro::devices::testsupport;
namespace books = kavro::coordinates;

// A file as the organiser sends it: lines ended by "&".
std::string organiserFile(const std::string& name, const std::vector<std::string>& lines) {
    std::string out = "?" + name + "#";
    for (const std::string& l : lines) out += l + "&";
    return out + "!";
}

const std::string kAngleLine = "A\tB\tST1\t0.12\t200.5\t100.0\t300.25";
const std::string kSideLine = "P1\tP2\t-1\t99.5\t120.25";

class BookReceptionTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(instrument.ok());
        options_.XYDecimals = 3;
        options_.RecorderPort = instrument.Device();
        window_ = make();
        folder_ = window_->Controller().TaskFolder();
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        window_.reset();
        StoreFixture::TearDown();
    }
    std::unique_ptr<Tfrmdzienniki> make() {
        kavro::calc::CalcEnvironment env;
        env.Options = options_;
        env.ProjectsDir = ProjectsDir;
        auto w = std::make_unique<Tfrmdzienniki>(env);
        w->resize(900, 500);
        w->show();
        return w;
    }
    // Starts the books page's reception with the kind checked; the peer then
    // sends `bytes`.
    std::unique_ptr<Tfrmpsion> receive(bool angles, const std::string& bytes) {
        auto d = std::make_unique<Tfrmpsion>(3, nullptr, window_->TransferEnvironment());
        (angles ? d->cbkaty : d->RadioButton2)->setChecked(true);
        d->BitBtn3->click();
        if (!bytes.empty()) instrument.Send(bytes);
        return d;
    }
    static void settle() {
        QDeadlineTimer t(300);
        while (!t.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& s : ui_.shown()) out.push_back(s.message.text);
        return out;
    }

    peer::PtyPeer instrument;
    std::unique_ptr<Tfrmdzienniki> window_;
    std::string folder_;
};

TEST_F(BookReceptionTest, TheCheckedBookBecomesTheNamedTaskAndIsOpened) {
    const struct {
        bool angles;
        std::string name;  // typed; empty: the default task
        std::string task;
    } cases[] = {
        {true, "pomiar1", "pomiar1.dzi"},
        {false, "", "boki.dzi"},
    };
    for (const auto& c : cases) {
        ui_.clear();
        ui_.queueText(c.name);
        // Both books come; a file under a path of its own is not one of them.
        const std::string bytes = organiserFile("..\\h.INI", {"x"}) + organiserFile("katy.kat", {kAngleLine}) +
                                  organiserFile("boki.bok", {kSideLine}) + "}";
        auto d = receive(c.angles, bytes);
        const books::BookInstruction instruction = books::BookInstructionFor(c.angles ? books::BookKind::Angles
                                                                                       : books::BookKind::Sides);
        const QStringList memo = d->Memo2->toPlainText().split('\n');
        ASSERT_EQ(memo.size(), instruction.Line + 1);
        EXPECT_EQ(memo.last().toStdString(), instruction.Text);
        ASSERT_TRUE(d->Running());
        EXPECT_FALSE(d->BitBtn3->isEnabled());
        EXPECT_FALSE(d->BitBtn5->isEnabled());
        EXPECT_TRUE(d->BitBtn4->isEnabled());
        ASSERT_TRUE(peer::ProcessUntil([&] { return !d->Running(); }));
        QApplication::processEvents();
        EXPECT_TRUE(d->BitBtn3->isEnabled());
        EXPECT_EQ(ui_.prompts(), std::vector<std::string>{books::kBookTaskPrompt});
        EXPECT_TRUE(warnings().empty()) << warnings().front();

        const std::string path = folder_ + "/" + c.task;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(window_->Controller().TaskFileName, path);
        const kavro::fieldbook::FieldBooks& b = window_->Controller().Books;
        if (c.angles) {
            const auto& r = b.Angles.at(0);
            EXPECT_EQ(r.Station, "ST1");
            EXPECT_EQ(r.LeftTarget, "A");
            EXPECT_EQ(r.RightTarget, "B");
            EXPECT_DOUBLE_EQ(r.LeftI, 0.12);
            EXPECT_DOUBLE_EQ(r.RightI, 200.5);
            EXPECT_DOUBLE_EQ(r.LeftII, 100.0);
            EXPECT_DOUBLE_EQ(r.RightII, 300.25);
            EXPECT_FALSE(b.Sides.at(0).HasData());
        } else {
            const auto& r = b.Sides.at(0);
            EXPECT_EQ(r.Start, "P1");
            EXPECT_EQ(r.End, "P2");
            EXPECT_EQ(r.Hz, kavro::fieldbook::NoValue);
            EXPECT_DOUBLE_EQ(r.V, 99.5);
            EXPECT_DOUBLE_EQ(r.Dp, 120.25);
            EXPECT_FALSE(b.Angles.at(0).HasData());
        }
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/h.INI"));
    }
}

// Nothing of the kind came: the other book, a stop while the organiser is
// silent, a close of the window while it runs (which stops it too).
TEST_F(BookReceptionTest, WithoutTheBookNothingIsAskedOrWritten) {
    enum class End { Organiser, StopButton, Close };
    const struct {
        End end;
        std::string bytes;
    } cases[] = {
        {End::Organiser, organiserFile("boki.bok", {kSideLine}) + "}"},
        {End::Organiser, organiserFile("katy.txt", {kAngleLine}) + "}"},
        {End::StopButton, ""},
        {End::StopButton, "?katy.kat#" + kAngleLine},  // broken off inside the file
        {End::Close, ""},
    };
    for (const auto& c : cases) {
        ui_.clear();
        auto d = receive(true, c.bytes);
        ASSERT_TRUE(d->Running());
        if (c.end == End::StopButton) {
            settle();  // what the organiser sent has arrived
            d->BitBtn4->click();
        } else if (c.end == End::Close) {
            d->reject();
        }
        ASSERT_TRUE(peer::ProcessUntil([&] { return !d->Running(); })) << c.bytes;
        QApplication::processEvents();
        EXPECT_TRUE(ui_.prompts().empty()) << c.bytes;
        EXPECT_EQ(warnings(), std::vector<std::string>{books::NoBookMessage(books::BookKind::Angles)}) << c.bytes;
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/katy.dzi"));
        EXPECT_TRUE(window_->Controller().TaskFileName.empty());
    }
}

TEST_F(BookReceptionTest, APortThatDoesNotOpenIsReported) {
    options_.RecorderPort = root_ + "/no-such-tty";
    window_ = make();
    auto d = receive(true, "");
    EXPECT_FALSE(d->Running());
    EXPECT_TRUE(d->BitBtn3->isEnabled());
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown().front().message.text.find("no-such-tty"), std::string::npos)
        << ui_.shown().front().message.text;
    EXPECT_TRUE(ui_.prompts().empty());
}

// A cancelled name, and a book with unsaved changes whose saving is
// cancelled, leave the task folder and the open book as they were.
TEST_F(BookReceptionTest, ACancelledNameOrUnsavedBookWritesNothing) {
    for (const bool unsaved : {false, true}) {
        ui_.clear();
        if (unsaved) {
            ui_.queueText(std::string("pomiar2"));
            QTableView* grid = window_->grd2;
            ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 1), "Z9", Qt::EditRole));
            ui_.queueAnswer(kavro::ui::Button::Cancel);  // "save the changes?"
        } else {
            ui_.queueText(std::nullopt);
        }
        auto d = receive(true, organiserFile("katy.kat", {kAngleLine}) + "}");
        ASSERT_TRUE(peer::ProcessUntil([&] { return !d->Running(); }));
        QApplication::processEvents();
        EXPECT_EQ(ui_.prompts().size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/katy.dzi"));
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/pomiar2.dzi"));
        EXPECT_TRUE(window_->Controller().TaskFileName.empty());
        if (unsaved) {
            EXPECT_EQ(ui_.shown().size(), 1u);  // the question only
            EXPECT_EQ(window_->Controller().Books.Sides.at(0).Start, "Z9");
        }
    }
}

// A second start of the same window gets only what its own reception
// brings: the book of the first is not converted again.
TEST_F(BookReceptionTest, ASecondStartDoesNotReuseTheFirstBook) {
    ui_.queueText(std::string(""));
    auto d = receive(true, organiserFile("katy.kat", {kAngleLine}) + "}");
    ASSERT_TRUE(peer::ProcessUntil([&] { return !d->Running(); }));
    QApplication::processEvents();
    ASSERT_TRUE(std::filesystem::exists(folder_ + "/katy.dzi"));
    ASSERT_TRUE(warnings().empty());
    std::filesystem::remove(folder_ + "/katy.dzi");

    ui_.queueText(std::string(""));
    d->BitBtn3->click();
    ASSERT_TRUE(d->Running());
    instrument.Send("}");
    ASSERT_TRUE(peer::ProcessUntil([&] { return !d->Running(); }));
    QApplication::processEvents();
    EXPECT_EQ(ui_.prompts().size(), 1u);
    EXPECT_EQ(warnings(), std::vector<std::string>{books::NoBookMessage(books::BookKind::Angles)});
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/katy.dzi"));
}

}  // namespace bookreception_test
