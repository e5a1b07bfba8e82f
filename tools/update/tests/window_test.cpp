#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <filesystem>

#include "platform/fs/filelock.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "tools/update/TForm1.h"
#include "tools/update/tests/failcases.h"
#include "tools/update/tests/processes.h"
#include "tools/update/tests/testserver.h"

namespace {

using namespace kavro::update;
using namespace kavro::update::testing;
using kavro::fs::FileLock;

class UpdateWindow : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        www = path("www");
        std::filesystem::create_directories(program + "/bin");
        std::filesystem::create_directories(www);
        // The three links differ in what must happen to them: the http one is ignored, the https
        // one is opened, and the relative one is opened once resolved against the server's
        // address.
        spit(www + "/news.html",
             "<html><body><p>Nowości Kavro</p>"
             "<p><a href=\"http://example.invalid/a\">zwykły</a> <a href=\"https://example.invalid/b\">bezpieczny</a>"
             " <a href=\"/c\">względny</a></p><img src=\"file://" + path("local.png") + "\"></body></html>");
        // A readable picture really lies at the address the page names, so a null image in the
        // document later means the window did not load it, not that the file was absent.
        QImage local(8, 8, QImage::Format_RGB32);
        local.fill(Qt::red);
        local.save(QString::fromStdString(path("local.png")));
        spit(www + "/inna.html", "<html><body><p>Inna strona</p></body></html>");
        old = programBytes("7.0.0.1", 150000, 'o');
        spit(program + "/kavro7", old);
        ::chmod((program + "/kavro7").c_str(), 0755);
        server = std::make_unique<HttpsServer>(www);
        ASSERT_TRUE(server->running());
        fresh = programBytes("7.0.0.2", 300000, 'n');
        server->publish(signer, "7.0.0.2", fresh);
    }
    void TearDown() override {
        form.reset();
        server.reset();
        TempFolderTest::TearDown();
    }

    // Two seconds instead of the default 30 let a stalled transfer fail while a test waits.
    Source source(long stallSeconds = 2) const {
        Source s;
        s.Base = server->base();
        s.CaFile = server->cert();
        s.Key = signer.pub;
        s.StallSeconds = stallSeconds;
        return s;
    }
    // The window as the program opens it, on the test's server.
    void open(long stallSeconds = 2) { open(source(stallSeconds)); }
    void open(const Source& src) {
        // Both counts restart with each window, because one test opens several in a row and the
        // wait below expects exactly one page.
        pages = finished = 0;
        TForm1::Inputs in;
        in.Src = src;
        in.ProgramDir = program;
        in.OpenLink = [this](const QUrl& u) { opened.push_back(u.toString().toStdString()); };
        form = std::make_unique<TForm1>(in);
        QObject::connect(form.get(), &TForm1::PageShown, [this](bool) { ++pages; });
        QObject::connect(form.get(), &TForm1::UpdateFinished, [this](Outcome) { ++finished; });
        form->show();
        ASSERT_TRUE(waitFor([this] { return pages == 1; }));
    }
    // The click goes to the toolbar button that shows the action, not to QAction::trigger(), so a
    // disabled button ignores it as it would for a user.
    void click(QAction* a) {
        QWidget* button = nullptr;
        for (QToolBar* bar : form->findChildren<QToolBar*>())
            if (QWidget* w = bar->widgetForAction(a)) button = w;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Presses "Aktualizuj" and waits for the end of the update.
    void update() {
        // Counting from the present value lets one window run several updates: after a first run
        // finished is 1, and the next call waits for 2.
        const int before = finished;
        click(form->btn_akt);
        ASSERT_TRUE(waitFor([&] { return finished > before; }, 60));
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& s : ui.shown()) texts.push_back(s.message.text);
        return texts;
    }
    std::string page() const { return form->WebBrowser1->toPlainText().toStdString(); }
    // directory_iterator gives no fixed order, so the names are sorted before tests compare them.
    // A temporary left by an update would show up as an extra name.
    std::vector<std::string> programFolder() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(program)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string program, www, old, fresh;
    Signer signer;
    std::unique_ptr<HttpsServer> server;
    std::unique_ptr<TForm1> form;
    kavro::ui::ScriptedUi ui;
    // This holds the address of ui, so it is declared after ui and destroyed before it.
    kavro::ui::ScopedInstall installed{&ui};
    std::vector<std::string> opened;
    int pages = 0, finished = 0;
};

TEST_F(UpdateWindow, ShowsTheNewsAndTheAddressTypedInTheBox) {
    open();
    EXPECT_EQ(form->windowTitle().toStdString(), "Aktualizacja Kavro");
    EXPECT_LE(form->width(), 1366);
    EXPECT_LE(form->height(), 768);
    EXPECT_NE(page().find("Nowości Kavro"), std::string::npos) << page();
    Source here;
    here.Base = server->base();
    EXPECT_EQ(form->ed_url->text().toStdString(), NewsAddress(here));
    EXPECT_NE(server->requests().find("GET /index.php?option=com_simpleboard&Itemid=42&func=showcat&catid=501"),
              std::string::npos);
    // Nothing the page names is loaded.
    const QVariant image =
        form->WebBrowser1->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(QString::fromStdString(path("local.png"))));
    EXPECT_TRUE(image.value<QImage>().isNull());

    // Links open in the desktop's browser, https ones only.
    form->WebBrowser1->setFocus();
    // Each round moves the focus to the next link and activates it. Three rounds yield two
    // addresses, because the http link adds none.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(form->WebBrowser1, Qt::Key_Tab);
        QTest::keyClick(form->WebBrowser1, Qt::Key_Return);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.invalid/b", server->base() + "/c"}));

    form->ed_url->setFocus();
    form->ed_url->selectAll();
    QTest::keyClick(form->ed_url, Qt::Key_Delete);
    QTest::keyClicks(form->ed_url, QString::fromStdString(server->base() + "/inna.html"));
    click(form->TBXItem3);
    ASSERT_TRUE(waitFor([this] { return pages == 2; }));
    EXPECT_NE(page().find("Inna strona"), std::string::npos) << page();

    // An address that cannot be shown says so on the page.
    form->ed_url->selectAll();
    // Typing replaces the selected text. The refused address still raises PageShown, so pages goes
    // from 2 to 3.
    QTest::keyClicks(form->ed_url, "http://127.0.0.1/");
    click(form->TBXItem3);
    ASSERT_TRUE(waitFor([this] { return pages == 3; }));
    EXPECT_NE(page().find("Nie można wyświetlić strony"), std::string::npos) << page();
    // The box never moves the download.
    update();
    // ed_url still holds the http address here, yet the new program arrives, so the download must
    // come from the Source given to the window.
    EXPECT_EQ(slurp(program + "/kavro7"), fresh);
}

TEST_F(UpdateWindow, RefusesWhileKavro7RunsAndReplacesItAfter) {
    // Two main programs running, as their locks show.
    auto first = FileLock::take(LockFilePath(program), FileLock::Kind::Shared, false);
    // Shared locks can be held side by side. Releasing one is not enough: the second click below
    // is refused too, until both are gone.
    auto second = FileLock::take(LockFilePath(program), FileLock::Kind::Shared, false);
    ASSERT_TRUE(first && second);
    open();
    server->clearRequests();
    click(form->btn_akt);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Przed pobieraniem aktualnej wersji proszę zamknąć program Kavro"}));
    EXPECT_EQ(server->requests(), "");
    first.reset();
    click(form->btn_akt);
    EXPECT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(server->requests(), "");
    second.reset();
    ui.clear();
    update();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Aktualizacja zakończona!"}));
    EXPECT_EQ(slurp(program + "/kavro7"), fresh);
    EXPECT_TRUE(form->btn_akt->isEnabled());
    EXPECT_EQ(form->pb1->value(), 0);
    EXPECT_TRUE(FileLock::take(LockFilePath(program), FileLock::Kind::Exclusive, false));
}

TEST_F(UpdateWindow, FailureShowsTheMessageAndEnablesTheButtonAgain) {
    open();
    // 64 bytes is the right length for a signature, so SignatureValid gets past its size check and
    // the Ed25519 verification itself has to refuse.
    spit(server->file("tv7/kavro7.manifest.sig"), std::string(64, 's'));
    update();
    EXPECT_EQ(messages(), (std::vector<std::string>{"Błąd podczas ściągania pliku"}));
    EXPECT_EQ(slurp(program + "/kavro7"), old);
    EXPECT_TRUE(form->btn_akt->isEnabled());
    EXPECT_EQ(form->pb1->value(), 0);
    // A server that stops sending fails too, the window answering meanwhile.
    server->publish(signer, "7.0.0.2", fresh);
    // The valid signature is back, and the server now halts after 120000 of the 300000 bytes. The
    // bar counts bytes, so it stands at 120000 until the stall limit of 2 seconds ends the
    // transfer.
    server->routes("/tv7/kavro7 stall 120000\n");
    ui.clear();
    click(form->btn_akt);
    EXPECT_FALSE(form->btn_akt->isEnabled());
    ASSERT_TRUE(waitFor([&] { return form->pb1->value() == 120000; }));
    EXPECT_EQ(form->pb1->maximum(), static_cast<int>(fresh.size()));
    ASSERT_TRUE(waitFor([&] { return finished == 2; }, 30));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Błąd podczas ściągania pliku"}));
    EXPECT_EQ(slurp(program + "/kavro7"), old);
    EXPECT_EQ(programFolder(), (std::vector<std::string>{"bin", "kavro7"}));
}

TEST_F(UpdateWindow, EveryFailedCheckShowsTheMessageAndLeavesKavro7) {
    for (const FailCase& c : failCases()) {
        SCOPED_TRACE(c.what);
        // Routes and published files are put back in order before each case, so the damage done by
        // one does not reach the next.
        server->routes("");
        server->publish(signer, "7.0.0.2", fresh);
        Source src = source();
        Published p{*server, signer, fresh, src};
        c.spoil(p);
        open(src);
        ui.clear();
        if (c.fullDisk) {
            // The limit is an object of this block only. At 65536 bytes it is well below the
            // 300000 of the new program, so writing fails part way.
            const FileSizeLimit limit(65536);
            update();
        } else {
            update();
        }
        EXPECT_EQ(messages(), (std::vector<std::string>{"Błąd podczas ściągania pliku"}));
        EXPECT_TRUE(slurp(program + "/kavro7") == old);
        EXPECT_EQ(programFolder(), (std::vector<std::string>{"bin", "kavro7"}));
        EXPECT_TRUE(form->btn_akt->isEnabled());
        EXPECT_EQ(form->pb1->value(), 0);
        form.reset();
    }
}

TEST_F(UpdateWindow, CloseStopsTheTransferAndLeavesKavro7) {
    // A stall limit of 120 seconds cannot end the transfer within the 5 seconds allowed below, so
    // a quick return shows that closing cancelled it.
    open(120);
    server->routes("/tv7/kavro7 stall 50000\n");
    click(form->btn_akt);
    ASSERT_TRUE(waitFor([&] { return form->pb1->value() == 50000; }));
    const auto began = std::chrono::steady_clock::now();
    click(form->TBXItem1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(slurp(program + "/kavro7"), old);
    EXPECT_EQ(programFolder(), (std::vector<std::string>{"bin", "kavro7"}));
}

}  // namespace
