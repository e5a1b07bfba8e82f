#include "cadastre/window/Tmain_geo.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QRect>
#include <QToolButton>
#include <exception>
#include <memory>

#include "cadastre/window/dialogbuttons.h"
#include "cadastre/geosketch.h"
#include "cadastre/window/Tgeo_opc_dlg.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace {

QPointer<Tmain_geo> GeoManagerWindow;

const char* const kCaption = "GEO, CTD";

QToolButton* geoButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QString qs(const std::string& t) { return QString::fromStdString(t); }
std::string ss(const QString& t) { return t.toStdString(); }

struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// The window off the top for the life of the object, so that the questions
// and messages of a reading are not hidden behind it.
class StayOnTopSuspended {
public:
    explicit StayOnTopSuspended(QWidget* w) : w_(w), was_(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        if (was_) set(false);
    }
    ~StayOnTopSuspended() {
        if (was_) set(true);
    }
    StayOnTopSuspended(const StayOnTopSuspended&) = delete;
    StayOnTopSuspended& operator=(const StayOnTopSuspended&) = delete;

private:
    void set(bool on) {
        const bool shown = w_->isVisible();
        w_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (shown) w_->show();  // a change of flags hides the window
    }
    QWidget* w_;
    bool was_;
};

// The text after the last "." of a name, up to 4 characters, upper case.
std::string extensionOf(const std::string& file) {
    const std::string name = kavro::fs::fileName(file);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return kavro::text::toUpper(name.substr(dot + 1, 4));
}

std::string twoDigits(int v) {
    std::string t = std::to_string(v);
    if (t.size() < 2) t.insert(t.begin(), '0');
    return t;
}

}  // namespace

Tmain_geo* Tmain_geo::ShowManager(QWidget* owner, GeoManagerEnv env) {
    return kavro::cadastre::ShowOnce(GeoManagerWindow, owner, [&] { return new Tmain_geo(owner, std::move(env)); });
}

Tmain_geo* Tmain_geo::Current() { return GeoManagerWindow; }

Tmain_geo::Tmain_geo(QWidget* owner, GeoManagerEnv env)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      env_(std::move(env)) {
    setObjectName("main_geo");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    btGeo = geoButton(this, "btGeo", QStringLiteral("Wczytaj plik(i) GEO"));
    btCtd = geoButton(this, "btCtd", QStringLiteral("Wczytaj plik(i) CTD (SWDE, XML)"));
    btObreb = geoButton(this, "btObreb", QStringLiteral("Obręb"));
    btSzukaj = geoButton(this, "btSzukaj", QStringLiteral("Szukaj działki"));
    btFormularz = geoButton(this, "btFormularz", QStringLiteral("Formularz"));
    btUstawienia = geoButton(this, "btUstawienia", QStringLiteral("Ustawienia"));
    edObreb = new QLineEdit(this);
    edObreb->setObjectName("edObreb");
    edObreb->setReadOnly(true);
    edAM = new QLineEdit(this);
    edAM->setObjectName("edAM");
    edAM->setMaximumWidth(60);
    edNr = new QLineEdit(this);
    edNr->setObjectName("edNr");
    edNr->setMaximumWidth(100);
    progress = new QProgressBar(this);
    progress->setObjectName("progress");
    progress->hide();
    popObr = new QMenu(this);
    popObr->setObjectName("popObr");

    auto* g = new QGridLayout(this);
    g->addWidget(btGeo, 0, 0);
    g->addWidget(btCtd, 0, 1, 1, 2);
    g->addWidget(btObreb, 1, 0);
    g->addWidget(edObreb, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("AM"), this), 2, 0);
    g->addWidget(edAM, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Nr"), this), 3, 0);
    g->addWidget(edNr, 3, 1);
    g->addWidget(btSzukaj, 3, 2);
    g->addWidget(btFormularz, 4, 0);
    g->addWidget(btUstawienia, 4, 1);
    g->addWidget(progress, 5, 0, 1, 3);

    connect(btGeo, &QToolButton::clicked, this, [this] {
        cap();
        if (!env_.ChooseFiles) return;
        ReadGeoFiles(env_.ChooseFiles(this, "Pliki GEO|*.geo|Wszystkie|*.*"));
    });
    connect(btCtd, &QToolButton::clicked, this, [this] {
        cap();
        if (!env_.ChooseFiles) return;
        ReadCentroidFiles(
            env_.ChooseFiles(this, "Pliki CTD/SWD/XML|*.ctd;*.swd;*.swde;*.xml;*.gml|Wszystkie|*.*"));
    });
    connect(btObreb, &QToolButton::clicked, this, [this] { ObrebClick(); });
    connect(btSzukaj, &QToolButton::clicked, this, [this] { SzukajClick(); });
    connect(btFormularz, &QToolButton::clicked, this, [this] { FormularzClick(); });
    connect(btUstawienia, &QToolButton::clicked, this, [this] { UstawieniaClick(); });
    edNr->installEventFilter(this);
    edAM->installEventFilter(this);
    wczytaj_obr();
}

Tmain_geo::~Tmain_geo() = default;

kavro::geo::GeoEnv Tmain_geo::geoEnv() const {
    kavro::geo::GeoEnv e;
    e.ProjectDir = env_.ProjectDir;
    e.BinDir = env_.BinDir;
    e.Tables = env_.Tables ? env_.Tables() : nullptr;
    if (env_.Now) e.Now = env_.Now();
    e.ConvertCit = env_.ConvertCit;
    return e;
}

bool Tmain_geo::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == edNr || watched == edAM) && event->type() == QEvent::KeyPress) {
        cap();
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == edNr && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            SzukajClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tmain_geo::cap() {
    if (windowTitle() != kCaption) setWindowTitle(kCaption);
    edNr->setPalette(palette());
}

void Tmain_geo::wczytaj_obr() {
    const kavro::geo::DistrictList list = kavro::geo::ReadDistricts(env_.ProjectDir);
    districts_ = list.Entries;
    if (selected_ > static_cast<int>(districts_.size())) selected_ = 0;
    popObr->clear();
    for (std::size_t i = 0; i < districts_.size(); ++i) {
        QAction* a = popObr->addAction(qs(districts_[i].Name));
        const int entry = static_cast<int>(i) + 1;
        a->setData(entry);
        connect(a, &QAction::triggered, this, [this, entry] {
            SelectDistrict(entry);
            otworz_obreb();
        });
    }
    if (list.Dropped > 0)
        kavro::ui::showInformation("Lista obrębów mieści " + std::to_string(kavro::geo::kMaxDistricts) +
                                   " obrębów; pominięto " + std::to_string(list.Dropped) + ".");
}

void Tmain_geo::SelectDistrict(int entry) {
    if (entry < 1 || entry > static_cast<int>(districts_.size())) return;
    selected_ = entry;
    edObreb->setText(qs(districts_[static_cast<std::size_t>(entry) - 1].Name));
}

std::string Tmain_geo::otworz_obreb() {
    if (selected_ < 1) return {};
    const kavro::geo::District& d = districts_[static_cast<std::size_t>(selected_) - 1];
    const std::string table = kavro::geo::DistrictTable(env_.ProjectDir, d.Identifier, ss(edAM->text().trimmed()));
    if (!kavro::geo::TableExists(env_.ProjectDir, table)) {
        const std::string shown = table.empty() ? d.Identifier : table;
        kavro::ui::showInformation("Brak tabeli " + shown + " (obręb " + d.Name + ")!");
        return {};
    }
    if (env_.OpenMap) env_.OpenMap(table);
    return table;
}

void Tmain_geo::ReadGeoFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    kavro::geo::GeoEnv e = geoEnv();
    e.FileCount = files.size();
    progress->setRange(0, static_cast<int>(files.size()));
    progress->setValue(0);
    progress->show();
    for (std::size_t i = 0; i < files.size(); ++i) {
        e.FileNumber = i + 1;
        setWindowTitle(qs("Plik: " + kavro::fs::fileName(files[i]) + " (" + std::to_string(i + 1) + "/" +
                         std::to_string(files.size()) + ")"));
        try {
            Hourglass wait;
            kavro::geo::ReadGeoFile(e, files[i]);
        } catch (const std::exception& ex) {
            kavro::ui::showError(ex.what());
        }
        progress->setValue(static_cast<int>(i) + 1);
        QApplication::processEvents();
    }
    setWindowTitle(QStringLiteral("Wczytywanie zakończone!"));
    wczytaj_obr();
    progress->hide();
}

void Tmain_geo::ReadCentroidFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    const kavro::geo::GeoEnv e = geoEnv();
    bool lastXml = false;
    progress->setRange(0, static_cast<int>(files.size()));
    progress->setValue(0);
    progress->show();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string ext = extensionOf(files[i]);
        lastXml = ext == "XML" || ext == "GML";
        try {
            Hourglass wait;
            if (lastXml) {
                StayOnTopSuspended below(this);
                if (env_.ReadXml) env_.ReadXml(files[i]);
            } else {
                const kavro::geo::CentroidImport r = ext == "CTD" ? kavro::geo::ReadCtdFile(e, files[i])
                                                                  : kavro::geo::ReadSwdeFile(e, files[i]);
                const std::string skipped = kavro::geo::SkippedMessage(kavro::fs::fileName(files[i]), r);
                if (!skipped.empty()) kavro::ui::showInformation(skipped);
            }
        } catch (const std::exception& ex) {
            kavro::ui::showError(ex.what());
        }
        progress->setValue(static_cast<int>(i) + 1);
        QApplication::processEvents();
    }
    progress->hide();
    if (lastXml) wczytaj_obr();
}

void Tmain_geo::ObrebClick() {
    cap();
    popObr->popup(btObreb->mapToGlobal(QPoint(27, 25)));
}

void Tmain_geo::SzukajClick() {
    cap();
    if (selected_ < 1) {
        kavro::ui::showInformation("Proszę wskazać obręb!");
        return;
    }
    const std::string table = otworz_obreb();
    if (table.empty()) return;
    const std::string nr = ss(edNr->text().trimmed()), am = ss(edAM->text().trimmed());
    kavro::geo::ParcelFind found;
    Tlisttabele* list = env_.Tables ? env_.Tables() : nullptr;
    if (list) {
        try {
            ScopedTable held(*list, table);
            if (held) found = kavro::geo::FindParcel(*held, nr, am);
        } catch (const std::exception& ex) {
            kavro::ui::showError(ex.what());
            return;
        }
    }
    if (found.Point || found.Object) {
        if (env_.ShowParcel) env_.ShowParcel(table, found);
        if (found.Exact) kavro::geo::WriteFoundParcel(env_.ProjectDir, table, nr);
        return;
    }
    setWindowTitle(QStringLiteral("Brak działki !!"));
    QPalette red = edNr->palette();
    red.setColor(QPalette::Base, Qt::red);
    edNr->setPalette(red);
}

void Tmain_geo::FormularzClick() {
    if (selected_ < 1) {
        kavro::ui::showInformation("Proszę wskazać obręb!");
        return;
    }
    const std::string table = otworz_obreb();
    const std::string file = kavro::geo::SketchFilePath(env_.BinDir);
    if (!table.empty()) {
        const std::optional<GeoMapView> view = env_.MapView ? env_.MapView(table) : std::nullopt;
        if (view) {
            kavro::geo::SketchInput in;
            in.Table = table;
            in.Scale = view->Scale;
            in.CentreX = view->CentreX;
            in.CentreY = view->CentreY;
            in.Number = ss(edNr->text());
            in.Sheet = ss(edAM->text());
            in.DistrictName = ss(edObreb->text());
            in.Settings = kavro::geo::ReadSketchSettings(env_.ProjectDir);
            const kavro::swde::Timestamp now = env_.Now ? env_.Now() : kavro::swde::Timestamp{};
            in.Today = std::to_string(now.Year) + "." + twoDigits(now.Month) + "." + twoDigits(now.Day);
            try {
                in.Names = kavro::geo::LookUpTerritorialNames(env_.BinDir + "/teryt2.db",
                                                             kavro::geo::TerritorialCodesOf(table));
                kavro::geo::WriteSketch(file, in);
            } catch (const std::exception& ex) {
                kavro::ui::showError(ex.what());
                return;
            }
        }
    } else {
        return;
    }
    if (env_.OpenFormSheet) env_.OpenFormSheet(file);
}

void Tmain_geo::UstawieniaClick() {
    Tgeo_opc_dlg d(this, env_.ProjectDir);
    d.exec();
}
