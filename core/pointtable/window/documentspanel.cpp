/*
 * Shows the thumbnails of one element's documents and carries out the toolbar's commands on them.
 * The window sets the table first and then the element; DocumentsPanelState does the loading and
 * storing, and refresh rebuilds the list from it. Commands find their document through the id kept
 * in the selected item. Calls into the state that load, store, fetch or delete pictures run inside
 * guarded, which turns exceptions into messages.
 */
#include "core/pointtable/window/documentspanel.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QListWidget>
#include <QPixmap>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "raster/window/Tscan_dlg.h"
#include "raster/window/Tview_dlg.h"
#include "settings/paths.h"

namespace kavro::pointtable {
namespace {

// Formats "png" and "jpg" give "Obrazy (*.png *.jpg);;Wszystkie pliki (*)".
QString formatFilter(const QList<QByteArray>& formats) {
    QStringList patterns;
    for (const QByteArray& f : formats) patterns << "*." + QString::fromLatin1(f).toLower();
    return QStringLiteral("Obrazy (%1);;Wszystkie pliki (*)").arg(patterns.join(' '));
}

// Keeps exceptions from leaving a Qt slot. False means that f threw and the user has already seen
// the message, so callers need not report it again.
template <class F>
bool guarded(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
}

}  // namespace

DocumentsPanel::DocumentsPanel(QWidget* parent, Hooks hooks) : QWidget(parent), hooks_(std::move(hooks)) {
    setObjectName("dok_panel");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    bar_ = new QToolBar(this);
    bar_->setObjectName("tbx_dok");
    auto add = [this](const char* name, const QString& caption, void (DocumentsPanel::*run)()) {
        QAction* a = bar_->addAction(caption);
        a->setObjectName(name);
        // The lambda drops the `checked` argument of triggered, which the commands do not take.
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        return a;
    };
    add("tbx_dod_foto", QStringLiteral("Dodaj"), &DocumentsPanel::AddFromFile);
    add("tbx_del_foto", QStringLiteral("Usuń"), &DocumentsPanel::DeleteSelected);
    add("tbx_save_foto", QStringLiteral("Zapisz"), &DocumentsPanel::SaveSelected);
    add("tbx_view_foto", QStringLiteral("Podgląd/drukowanie"), &DocumentsPanel::ViewSelected);
    add("tbx_scan_foto", QStringLiteral("Skanuj"), &DocumentsPanel::AddFromScanner);
    list_ = new QListWidget(this);
    list_->setObjectName("ImageEnMView1");
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(DocumentThumbnailWidth, DocumentThumbnailWidth));
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumWidth(DocumentThumbnailWidth + 30);
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem*) { ViewSelected(); });
    l->addWidget(bar_);
    l->addWidget(list_, 1);
}

void DocumentsPanel::SetCurrentTable(const std::string& tableFolder, const std::string& tableName) {
    // Must be compared before the state takes the new values; afterwards no change could be seen.
    const bool other = tableFolder != state_.CurrentFolder() || tableName != state_.CurrentTable();
    state_.SetCurrentTable(tableFolder, tableName);
    if (other) refresh();
}

// Does nothing without a current table. The list is rebuilt only when Load reports a change, which
// keeps the selection when nothing changed.
void DocumentsPanel::LoadDocumentThumbnails(int typ, std::int32_t id) {
    if (state_.CurrentTable().empty()) return;
    bool changed = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = guarded([&] { changed = state_.Load(typ, id); });
    QApplication::restoreOverrideCursor();
    // After a failed load the state is reset and the list redrawn from it, rather than left with a
    // partly loaded element.
    if (!ok) state_.Reset();
    if (changed || !ok) refresh();
}

// Clearing the list deletes its items and so loses the selection. A thumbnail that cannot be
// decoded still gets an item, with an empty icon, so it can be selected and deleted.
void DocumentsPanel::refresh() {
    list_->clear();
    for (const DocumentsPanelState::Thumbnail& t : state_.Thumbnails()) {
        QImage image;
        image.loadFromData(reinterpret_cast<const uchar*>(t.Mini.data()), static_cast<int>(t.Mini.size()));
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString::number(t.Id), list_);
        item->setData(Qt::UserRole, t.Id);
    }
}

// Returns -1 when nothing is selected. An item can be current without being selected, so both are
// checked.
std::int32_t DocumentsPanel::selectedId() const {
    const QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected()) return -1;
    return item->data(Qt::UserRole).toInt();
}

// Guards the two interactive ways of adding before a dialog opens, and words the message by
// whether the table or only the element is missing.
bool DocumentsPanel::checkElement() const {
    if (state_.HasElement()) return true;
    kavro::ui::showInformation(state_.CurrentTable().empty()
                                   ? "Dokument można dołączyć w oknie mapy lub tabeli punktów."
                                   : "Nie wybrano punktu, obiektu ani tekstu, do którego można dołączyć dokument.");
    return false;
}

void DocumentsPanel::AddFromFile() {
    if (!checkElement()) return;
    std::string file;
    if (hooks_.ChooseImageFile)
        file = hooks_.ChooseImageFile();
    else
        file = QFileDialog::getOpenFileName(this, QStringLiteral("Otwórz"), {},
                                            formatFilter(QImageReader::supportedImageFormats()))
                   .toStdString();
    if (file.empty()) return;
    QImageReader reader(QString::fromStdString(file));
    // Applies the orientation stored in the file, so a photo taken sideways is stored upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        kavro::ui::showError("Nie można odczytać obrazu " + file + ".");
        return;
    }
    AddPicture(picture);
}

void DocumentsPanel::AddFromScanner() {
    if (!checkElement()) return;
    Tscan_dlg dlg(ProgramBinFile("init.INI"), Tscan_dlg::Variant::Documents, this);
    // Nothing is stored unless a picture arrived.
    if (dlg.exec() != QDialog::Accepted || !dlg.Scanned()) return;
    const QImage picture = dlg.Image();
    if (!picture.isNull()) AddPicture(picture);
}

// Checks the element itself because it can be called directly, but without a message.
void DocumentsPanel::AddPicture(const QImage& picture) {
    if (!state_.HasElement()) return;
    std::int32_t id = -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = guarded([&] { id = state_.Add(picture); });
    QApplication::restoreOverrideCursor();
    // An exception leaves id at -1 too, but guarded has reported it; `ok` limits this message to
    // an Add that returned a negative id.
    if (ok && id < 0) kavro::ui::showError("Nie można zapisać obrazu.");
    refresh();
}

void DocumentsPanel::DeleteSelected() {
    const std::int32_t id = selectedId();
    // Checked before the question, so the user is not asked about a document the state does not
    // hold.
    if (id < 0 || state_.CurrentTable().empty() || !state_.Find(id)) return;
    if (!kavro::ui::askYesNo("Na pewno usunąć dokument?")) return;
    guarded([&] { state_.Delete(id); });
    refresh();
}

// Offers the id and the kind of the stored bytes as the name, so document 12 holding a JPEG is
// suggested as "12.jpg". An empty result from Picture ends the command silently.
void DocumentsPanel::SaveSelected() {
    const std::int32_t id = selectedId();
    if (id < 0) return;
    std::optional<std::string> big;
    if (!guarded([&] { big = state_.Picture(id); }) || !big) return;
    const std::string suggested = std::to_string(id) + "." + DocumentFileExtension(*big);
    std::string file;
    if (hooks_.ChooseSaveFile)
        file = hooks_.ChooseSaveFile(suggested);
    else
        file = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz"), QString::fromStdString(suggested),
                                            formatFilter(QImageWriter::supportedImageFormats()))
                   .toStdString();
    if (file.empty()) return;
    const QImage picture = DecodeDocumentPicture(*big);
    // The chosen extension gives the format; the stored bytes serve when it
    // is their own kind or Qt cannot decode them.
    const std::string ext = QFileInfo(QString::fromStdString(file)).suffix().toLower().toStdString();
    const std::string own = DocumentFileExtension(*big);
    // With own "jpg", "scan.JPEG" counts as the same kind and the stored bytes are written
    // unchanged, without a second lossy compression; "scan.png" goes to picture.save, which
    // encodes by the extension.
    const bool same = ext == own || (own == "jpg" && ext == "jpeg") || (own == "tif" && ext == "tiff");
    if (same || picture.isNull()) {
        guarded([&] { kavro::fs::writeFileAtomic(file, *big); });
        return;
    }
    if (!picture.save(QString::fromStdString(file))) kavro::ui::showError("Nie można zapisać pliku " + file + ".");
}

void DocumentsPanel::ViewSelected() {
    const std::int32_t id = selectedId();
    if (id < 0 || state_.CurrentTable().empty()) return;
    const DocumentsPanelState::Thumbnail* t = state_.Find(id);
    if (!t) return;
    // Folder and table come from the thumbnail itself, not from the current table.
    Tview_dlg dlg(t->Folder, t->Table, id, this);
    // The dialog reads its record on construction and is shown only if that succeeded.
    if (dlg.RecordRead()) dlg.exec();
}

}  // namespace kavro::pointtable
