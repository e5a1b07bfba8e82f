// The import window driven as a user does: ticks, buttons and the font choice.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/testsupport/qt_widgets_environment.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/glyphs/importwindow.h"

using namespace kavro;
using namespace kavro::glyphs;
using namespace kavro::rdraw;

namespace {

// Restores SGBlocks to the blocks it had.
class BlocksGuard {
public:
    // SGBlocks is shared by the tests of this program, so the count is noted here and the
    // destructor deletes from the last index down until it is reached again. That undoes blocks
    // appended at the end and leaves the indices of the earlier ones alone.
    BlocksGuard() : count_(SGBlocks().Count()) {}
    ~BlocksGuard() {
        while (SGBlocks().Count() > count_) SGBlocks().DeleteBlock(SGBlocks().Count() - 1);
    }
    int Added() const { return SGBlocks().Count() - count_; }

private:
    int count_;
};

// The row is the code less 33, so '.' (46) is row 13. Setting the state fires itemChanged, which
// runs SyncTicks as a click on the box would.
void Tick(TFmImportTT& w, int code) {
    w.CharacterList()->item(code - kFirstCharacter)->setCheckState(Qt::Checked);
}

}  // namespace

TEST(ImportWindow, LayoutAndCharacters) {
    TFmImportTT w;
    // Prepare stands in for Execute, whose modal loop would hold the test until the window closed.
    w.Prepare(nullptr, true);
    EXPECT_EQ(w.windowTitle(), "Import groups from a True Type Font");
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 768);
    // Codes 33 to 255, both included, make 255 - 33 + 1 = 223 rows.
    ASSERT_EQ(w.CharacterList()->count(), 223);
    EXPECT_EQ(w.CharacterList()->item(0)->text(), "!");
    // Byte 255 is the dot above in code page 1250 but a y with diaeresis in Latin-1, so this row
    // shows which conversion was used.
    EXPECT_EQ(w.CharacterList()->item(255 - kFirstCharacter)->text(), QString::fromUtf8("\u02D9"));
    // The buttons have fixed widths, so a caption wider than its button would be cut off.
    for (QPushButton* b : {w.SelectFontButton(), w.ImportButton(), w.SelectAllButton(), w.UnselectAllButton(),
                           w.CloseButton()})
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    const auto* hint = w.findChild<QLabel*>("hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_LE(hint->heightForWidth(hint->width()), hint->height());
}

TEST(ImportWindow, ImportsTickedCharactersAsBlocks) {
    BlocksGuard guard;
    TFmImportTT w;
    w.Prepare(nullptr, true);
    QString message;
    // Replaces the message box, which would wait for someone to close it.
    w.ShowMessage = [&](const QString& m) { message = m; };
    Tick(w, '.');
    Tick(w, 0xA0);
    QTest::mouseClick(w.ImportButton(), Qt::LeftButton);
    // Two characters are ticked but only the full stop has an outline; the no-break space adds no
    // block and turns up in the message.
    EXPECT_EQ(guard.Added(), 1);
    EXPECT_TRUE(message.contains(QChar(0xA0))) << message.toStdString();
    EXPECT_EQ(SGBlocks().GetBlock(SGBlocks().Count() - 1).ElementCount(), 1);
    QTest::mouseClick(w.ImportButton(), Qt::LeftButton);
    EXPECT_EQ(guard.Added(), 2);
    EXPECT_FALSE(w.Importing());
    // Unselect all: nothing more is imported.
    QTest::mouseClick(w.UnselectAllButton(), Qt::LeftButton);
    // Cleared so that an empty string at the end proves the last click reported nothing.
    message.clear();
    QTest::mouseClick(w.ImportButton(), Qt::LeftButton);
    EXPECT_EQ(guard.Added(), 2);
    EXPECT_TRUE(message.isEmpty());
}

TEST(ImportWindow, IntoAnElementListAndAnotherFont) {
    BlocksGuard guard;
    TSGElementList elements;
    TFmImportTT w;
    w.Prepare(&elements, false);
    QTest::mouseClick(w.SelectAllButton(), Qt::LeftButton);
    // Row 40 stands for the rest; it is code 73, the letter 'I'.
    EXPECT_EQ(w.CharacterList()->item(40)->checkState(), Qt::Checked);
    // Another font: the list is filled again and every tick is gone.
    w.ChooseFont = [](const QFont& f) -> std::optional<QFont> {
        QFont bold = f;
        bold.setBold(true);
        return bold;
    };
    // SelectFont passes the list's current font to the callback, so the result is the same face in
    // bold.
    QTest::mouseClick(w.SelectFontButton(), Qt::LeftButton);
    EXPECT_TRUE(w.Importer().Font().bold);
    for (int i = 0; i < w.CharacterList()->count(); ++i)
        ASSERT_EQ(w.CharacterList()->item(i)->checkState(), Qt::Unchecked) << i;
    Tick(w, 'o');
    QTest::mouseClick(w.ImportButton(), Qt::LeftButton);
    // Only 'o' is ticked after the font change, and its ring and hole make two polygons. Had the
    // ticks of Select All survived, there would be far more.
    EXPECT_EQ(elements.Count(), 2);
    EXPECT_EQ(guard.Added(), 0);
}

TEST(ImportWindow, PreviewShowsTheSelectedOutline) {
    TFmImportTT w;
    w.Prepare(nullptr, true);
    // Grabbing the widget runs its paintEvent without showing the window. The mask drops the alpha
    // byte, so only pure black counts, the colour of the preview's pen on its white ground.
    auto blackPixels = [&] {
        const QImage img = w.Preview()->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == 0;
        return n;
    };
    // No row is current after Prepare, so the preview stays white.
    EXPECT_EQ(blackPixels(), 0);
    w.CharacterList()->setCurrentRow('O' - kFirstCharacter);
    EXPECT_GT(blackPixels(), 100);
}
