/*
 * Keeps one object in memory, object_, between a record's BLOB field, files, the clipboard and an
 * outside viewer. The constructor unpacks the field into it; loading and pasting replace it;
 * copying, storing and showing read it and do nothing while it is empty. The record is written
 * only from Button3Click, so whatever was loaded or pasted is lost if the window closes first. The
 * record and the window's own clipboard format carry the packed form, while the viewer's copy
 * holds the bare bytes.
 */
#include "project/database/Tfrmole.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

#include "core/datasets/layerdatasets.h"
#include "core/edits/columnedits.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "project/database/qtext.h"

namespace kavro::database {

using kavro::datasets::OleObject;

namespace {

// Files read in whole; larger ones are refused.
constexpr qint64 kMaxObject = 256ll * 1024 * 1024;

// Returns nullopt after showing a message, so callers just keep the object they had. The size is
// tested before the open: 268435456 bytes still pass, one more is refused. A missing file reports
// size 0, passes that test and is caught by the failed open.
std::optional<OleObject> ReadObjectFile(const QString& path) {
    QFile f(path);
    if (f.size() > kMaxObject) {
        kavro::ui::showError("Plik jest za duży, by zapisać go w zbiorze danych: " + path.toStdString());
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        kavro::ui::showError("Nie można odczytać pliku " + path.toStdString());
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    // The explicit length keeps zero bytes inside the content. Only the file name goes into the
    // object, without its folders.
    return OleObject{QFileInfo(path).fileName().toStdString(), std::string(bytes.constData(), bytes.size())};
}

}  // namespace

Tfrmole::Tfrmole(Ttabele& table, std::int32_t layer, std::int32_t id, const std::string& field, QWidget* parent)
    : QDialog(parent), table_(table), layer_(layer), id_(id), field_(field) {
    setObjectName("frmole");
    setWindowTitle(q("Obiekty Ole"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    BitBtn1 = new QPushButton(q("Wczytaj"), this);
    BitBtn1->setToolTip(q("Wczytaj obiekt OLE"));
    BitBtn2 = new QPushButton(q("Kopiuj"), this);
    BitBtn2->setToolTip(q("Kopiuj ze schowka"));
    BitBtn3 = new QPushButton(q("Wklej"), this);
    BitBtn3->setToolTip(q("Wstaw do schowka"));
    SpeedButton1 = new QPushButton(q("Zamknij"), this);
    SpeedButton1->setToolTip(q("Zamknij okno"));
    Button3 = new QPushButton(q("&Zapisz do zbioru danych"), this);
    Button3->setToolTip(q("Zapisanie obiektu OLE do zbioru danych"));
    // Push buttons in a QDialog are auto-default, so Enter would click one of them; with that off,
    // Enter triggers none.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, SpeedButton1, Button3}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    layout->addLayout(bar);
    OleContainer1 = new QLabel(this);
    OleContainer1->setObjectName("OleContainer1");
    OleContainer1->setAlignment(Qt::AlignCenter);
    OleContainer1->setMinimumSize(360, 200);
    OleContainer1->setFrameShape(QFrame::StyledPanel);
    // QLabel has no double-click signal, so its events are routed through eventFilter.
    OleContainer1->installEventFilter(this);
    layout->addWidget(OleContainer1, 1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    // The record's object, when it holds one of ours.
    try {
        kavro::db::Table set =
            kavro::db::Table::open(kavro::datasets::DataSetPath(table_, layer_), kavro::db::OpenMode::ReadOnly);
        set.setIndex("");
        // A missing row, a null field and an empty BLOB all leave object_ empty without a message.
        // Only a non-empty BLOB that does not unpack is reported.
        if (set.findKey({kavro::db::Value(static_cast<long long>(id_))})) {
            kavro::db::Field f = set.field(field_);
            if (!f.isNull()) {
                const std::string blob = f.asString();
                if (!blob.empty()) {
                    object_ = kavro::datasets::UnpackOleObject(blob);
                    if (!object_) kavro::ui::showError(kavro::datasets::ForeignOleText);
                }
            }
        }
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    // Reached on the failure paths too, since those only show a message and do not leave the
    // constructor.
    showContents();
}

// QTemporaryDir is not a QObject, so no parent frees it. Its destructor removes the folder with
// the copies made by ShowObject; a null pointer is fine here.
Tfrmole::~Tfrmole() { delete scratch_; }

void Tfrmole::showContents() {
    if (!object_) {
        OleContainer1->setText(QString());
        return;
    }
    // The C locale keeps the size independent of the user's regional settings: 1536 bytes read
    // "1536 B".
    OleContainer1->setText(q(object_->Name) + "\n" + QLocale::c().toString(static_cast<qlonglong>(object_->Bytes.size())) +
                           q(" B\n(dwukrotne kliknięcie pokazuje obiekt)"));
}

void Tfrmole::BitBtn1Click() {
    // A set ChooseFile replaces the file dialog. An empty path from either means nothing was
    // chosen, and the object stays.
    const QString file = ChooseFile ? ChooseFile(this) : QFileDialog::getOpenFileName(this, q("Wczytaj obiekt OLE"));
    if (file.isEmpty()) return;
    if (auto o = ReadObjectFile(file)) {
        object_ = std::move(o);
        showContents();
    }
}

// Offers the object in two forms: packed, which BitBtn3Click can read back with its name, and as
// bare bytes for other programs.
void Tfrmole::BitBtn2Click() {
    if (!object_) return;
    auto* data = new QMimeData;
    const std::string packed = kavro::datasets::PackOleObject(*object_);
    data->setData(OleMimeType, QByteArray(packed.data(), static_cast<qsizetype>(packed.size())));
    // The type is guessed from both name and content. fromRawData only wraps the bytes without
    // copying them, which is enough because the lookup ends within this statement.
    const QString type = QMimeDatabase().mimeTypeForFileNameAndData(q(object_->Name),
                                                                   QByteArray::fromRawData(object_->Bytes.data(),
                                                                                           static_cast<qsizetype>(object_->Bytes.size())))
                             .name();
    data->setData(type, QByteArray(object_->Bytes.data(), static_cast<qsizetype>(object_->Bytes.size())));
    // The clipboard takes ownership of the data here, so it must not be deleted afterwards.
    QApplication::clipboard()->setMimeData(data);
}

// The window's own format decides alone: when it is present but does not unpack, the object stays
// as it was and the file links are not tried.
void Tfrmole::BitBtn3Click() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    if (data->hasFormat(OleMimeType)) {
        const QByteArray bytes = data->data(OleMimeType);
        if (auto o = kavro::datasets::UnpackOleObject(std::string_view(bytes.constData(), bytes.size()))) {
            object_ = std::move(o);
            showContents();
        }
        return;
    }
    // A file copied in the file manager.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) {
            if (auto o = ReadObjectFile(url.toLocalFile())) {
                object_ = std::move(o);
                showContents();
            }
            // Ends the search at the first local file, even if reading it failed. Of a web link
            // and two files, the first file is taken.
            return;
        }
}

// stored_ is set on a successful store and never cleared, so a later failure does not hide an
// earlier change to the record. The window stays open either way.
void Tfrmole::Button3Click() {
    if (!object_) return;
    try {
        if (kavro::edits::StoreDataSetBlob(table_, layer_, id_, field_, kavro::datasets::PackOleObject(*object_)))
            stored_ = true;
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
}

void Tfrmole::ShowObject() {
    if (!object_) return;
    // The folder is made on first use and shared by later copies.
    if (!scratch_) scratch_ = new QTemporaryDir;
    if (!scratch_->isValid()) return;
    // The name may come from a record or the clipboard, so it goes through SafeOleFileName before
    // it becomes part of a path.
    const QString path = scratch_->filePath(q(kavro::datasets::SafeOleFileName(object_->Name)));
    QFile f(path);
    // Truncate removes the tail of a longer earlier copy of the same name. A short write counts as
    // a failure, like a refused open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(object_->Bytes.data(), static_cast<qint64>(object_->Bytes.size())) !=
            static_cast<qint64>(object_->Bytes.size())) {
        kavro::ui::showError("Nie można zapisać kopii obiektu: " + path.toStdString());
        return;
    }
    // Closing flushes the buffered bytes, so the program opened below finds the whole file.
    f.close();
    // The copy is the user's alone.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool opened = OpenCopy ? OpenCopy(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!opened) kavro::ui::showError("Brak programu, który pokazałby obiekt " + object_->Name);
}

// Returning true consumes the double click; other events go on to the base class.
bool Tfrmole::eventFilter(QObject* o, QEvent* e) {
    if (o == OleContainer1 && e->type() == QEvent::MouseButtonDblClick) {
        ShowObject();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace kavro::database
