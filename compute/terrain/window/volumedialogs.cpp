/*
 * Builds the Qt dialogs that set up terrain model work: model parameters, volume against a plane,
 * vertical section, contours, layer and model pickers, and sending a triangle mesh to the map.
 * Most constructors load widgets from a parameter struct kept as a member, and the matching Params
 * or Settings call overlays the widget values on a copy of that struct, so fields without a widget
 * pass through unchanged. The dialogs with a model choice fill it from ModelFileNames.
 * Tobj_trojk_dlg works differently: its height class rows are written to a class file on each
 * edit, so cancelling does not undo them, and only the layer and fill choice depend on OK.
 */
#include "compute/terrain/window/volumedialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "core/services/textformat.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

using namespace kavro::terrain;

namespace {

// The box is a child of the dialog, which therefore deletes it. OK closes the dialog without
// checking the input, so any limits have to come from the widgets themselves or from the getter
// that reads them afterwards.
QDialogButtonBox* okCancel(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    b->button(QDialogButtonBox::Cancel)->setText("Anuluj");
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

}  // namespace

// The ranges are set before the values because a Qt spin box clamps in setValue: with the default
// upper limit of 99.99 a step of 250 would be cut down to 99.99.
Tobj1_dlg::Tobj1_dlg(const ModelSettings& s, bool triangleMode, QWidget* parent) : QDialog(parent), settings_(s) {
    setObjectName("obj1_dlg");
    setWindowTitle("Parametry modelu");
    auto* box = new QVBoxLayout(this);
    auto* model = new QGroupBox("Model:", this);
    auto* f = new QFormLayout(model);
    nazwa = new QLineEdit(QString::fromStdString(s.Name), model);
    nazwa->setObjectName("nazwa");
    nazwa->setMaxLength(80);
    ico = new QDoubleSpinBox(model);
    ico->setObjectName("ico");
    ico->setDecimals(2);
    ico->setRange(0, 100000);
    ico->setValue(s.Step);
    ico->setSuffix(" m");
    ipkt = new QSpinBox(model);
    ipkt->setObjectName("ipkt");
    ipkt->setRange(3, 50);
    // A stored count outside 3 to 50 is pulled to the nearest limit, so 2 shows as 3, and Settings
    // then returns 3 even if the user touches nothing.
    ipkt->setValue(std::clamp(s.SplinePoints, 3, 50));
    f->addRow("Nazwa modelu:", nazwa);
    f->addRow("Interpolacja co:", ico);
    f->addRow("Ilość punktów dla f. sklejanej:", ipkt);
    box->addWidget(model);
    auto* method = new QGroupBox("Metoda:", this);
    auto* m = new QVBoxLayout(method);
    r1 = new QRadioButton("funkcja sklejana", method);
    r1->setObjectName("r1");
    r2 = new QRadioButton("odwrotność kwadratu odległości", method);
    r2->setObjectName("r2");
    (s.Spline ? r1 : r2)->setChecked(true);
    cb1 = new QCheckBox("ścięcie do wartości skrajnych", method);
    cb1->setObjectName("cb1");
    cb1->setChecked(s.Clip);
    m->addWidget(r1);
    m->addWidget(r2);
    m->addWidget(cb1);
    box->addWidget(method);
    // In triangle mode only the name stays editable. Disabling the group box also disables the
    // radio buttons and the check box inside it. The casts give the braced list a single element
    // type, and labelForField finds the labels only because addRow has already run.
    if (triangleMode) {
        for (QWidget* w : {static_cast<QWidget*>(ico), static_cast<QWidget*>(ipkt), static_cast<QWidget*>(method),
                           f->labelForField(ico), f->labelForField(ipkt)})
            w->setEnabled(false);
    }
    box->addWidget(okCancel(this));
}

// Can be called after the dialog closes, while the object still exists. Disabled widgets are read
// as well, so in triangle mode the step, point count and method come back as they were loaded,
// within the limits and two decimals of the widgets.
ModelSettings Tobj1_dlg::Settings() const {
    ModelSettings s = settings_;
    s.Name = nazwa->text().trimmed().toStdString();
    s.Step = ico->value();
    s.SplinePoints = ipkt->value();
    s.Spline = r1->isChecked();
    s.Clip = cb1->isChecked();
    return s;
}

// The extension is dropped because these names are compared with and stored as ModelName. A folder
// with no matching files gives an empty list.
QStringList ModelFileNames(const std::string& folder) {
    QStringList names;
    const QDir dir(QString::fromStdString(folder));
    for (const QFileInfo& f : dir.entryInfoList({"*.nmt", "*.NMT"}, QDir::Files, QDir::Name)) {
        // The cap applies in the directory's own name order, before the final sort, so in a folder
        // with 300 models the last 44 of that order are left out.
        if (names.size() >= 256) break;
        // completeBaseName removes only the last extension: "plan.v2.nmt" becomes "plan.v2".
        names << f.completeBaseName();
    }
    // Sorting again matters because the directory order included the extension. "a-b.nmt" comes
    // before "a.nmt", since '-' is less than '.', but without extensions "a" comes before "a-b".
    names.sort();
    return names;
}

// lookup is borrowed, not owned: it must outlive the dialog, and it may be null, in which case
// point numbers are not looked up.
Tobj2_dlg::Tobj2_dlg(const VolumeParams& p, bool horizontal, const std::string& projectDir, VolumeFrame* lookup,
                     QWidget* parent)
    : QDialog(parent), params_(p), lookup_(lookup) {
    setObjectName("obj2_dlg");
    setWindowTitle("Obliczenie objętości");
    auto* box = new QVBoxLayout(this);
    auto* model = new QGroupBox("Model:", this);
    auto* ml = new QVBoxLayout(model);
    cb_name = new QComboBox(model);
    cb_name->setObjectName("cb_name");
    cb_name->addItems(ModelFileNames(projectDir));
    // The upper-case spelling of the stored name wins over the exact one: for "dom" in a list
    // holding both "DOM" and "dom", "DOM" is selected. If neither is found the index is -1,
    // nothing is selected, and Params returns an empty ModelName.
    const int at = cb_name->findText(QString::fromStdString(kavro::text::toUpper(p.ModelName)), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const int plain = cb_name->findText(QString::fromStdString(p.ModelName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    cb_name->setCurrentIndex(at >= 0 ? at : plain);
    ml->addWidget(cb_name);
    box->addWidget(model);
    auto* plane = new QGroupBox("Płaszczyzna odniesienia:", this);
    auto* pl = new QVBoxLayout(plane);
    auto* row = new QHBoxLayout;
    pozioma = new QRadioButton("płaszczyzna pozioma H=", plane);
    pozioma->setObjectName("pozioma");
    h_odn = new QDoubleSpinBox(plane);
    h_odn->setObjectName("h_odn");
    // Decimals and range have to precede setValue, which rounds and clamps: with the default two
    // decimals a level of 101.237 would already have become 101.24.
    h_odn->setDecimals(3);
    h_odn->setRange(-100000, 100000);
    h_odn->setValue(p.Level);
    row->addWidget(pozioma);
    row->addWidget(h_odn);
    pl->addLayout(row);
    dowolna = new QRadioButton("dowolna płaszczyzna ", plane);
    dowolna->setObjectName("dowolna");
    pl->addWidget(dowolna);
    tab = new QTableWidget(3, 4, plane);
    tab->setObjectName("tab");
    tab->setHorizontalHeaderLabels({"Numer", "X", "Y", "H"});
    // Each cell gets an item here, which the lookup handler below relies on when it calls setText
    // without a null check. A coordinate of 1e19 or more counts as not set and shows as a blank
    // cell.
    for (int r = 0; r < 3; ++r) {
        const PointRecord& q = p.PlanePoints[static_cast<std::size_t>(r)];
        tab->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(q.number)));
        const double v[3] = {q.X, q.Y, q.H};
        for (int c = 0; c < 3; ++c)
            tab->setItem(r, c + 1, new QTableWidgetItem(v[c] < 1e19 ? QString::fromStdString(FloatToText(c == 2 ? 3 : 3, v[c])) : QString()));
    }
    // Connected after the table is filled, so loading the stored points triggers no lookup.
    // Editing a number in column 0 fetches that point and overwrites the X, Y and H of its row.
    connect(tab, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != 0 || !lookup_) return;
        PointRecord r;
        r.number = item->text().trimmed().toStdString();
        // An empty or unknown number leaves the coordinates as they are, so a plane point can also
        // be typed in by hand.
        if (r.number.empty() || !lookup_->FetchPoint(r)) return;
        // Keeps the table from emitting itemChanged for the three cells the handler is about to
        // write.
        const QSignalBlocker block(tab);
        const double v[3] = {r.X, r.Y, r.H};
        for (int c = 0; c < 3; ++c)
            tab->item(item->row(), c + 1)->setText(v[c] < 1e19 ? QString::fromStdString(FloatToText(3, v[c])) : QString());
    });
    pl->addWidget(tab);
    box->addWidget(plane);
    (horizontal ? pozioma : dowolna)->setChecked(true);
    // The two radio buttons share a parent and exclude each other, so watching one of them catches
    // both directions. The initial check came before this connection, hence the direct call that
    // follows.
    connect(pozioma, &QRadioButton::toggled, this, [this] { enablePlane(); });
    enablePlane();
    box->addWidget(okCancel(this));
}

// Only the inputs of the chosen kind of plane are enabled. The others keep their contents, and
// Params reads both the level and the three points whichever is chosen; Horizontal tells the
// caller which one counts.
void Tobj2_dlg::enablePlane() {
    h_odn->setEnabled(pozioma->isChecked());
    tab->setEnabled(!pozioma->isChecked());
}

bool Tobj2_dlg::Horizontal() const { return pozioma->isChecked(); }

VolumeParams Tobj2_dlg::Params() const {
    VolumeParams p = params_;
    p.ModelName = cb_name->currentText().toStdString();
    p.Level = h_odn->value();
    // Reverses the blank display: a missing item, an empty cell or text that is not a number
    // becomes 1e20, which is above the 1e19 limit the constructor tests. An unset coordinate thus
    // stays unset when the dialog is opened again with the result.
    const auto value = [](const QTableWidgetItem* i) {
        const QString t = i ? i->text().trimmed() : QString();
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok ? v : 1e20;
    };
    for (int r = 0; r < 3; ++r) {
        PointRecord& q = p.PlanePoints[static_cast<std::size_t>(r)];
        q.number = tab->item(r, 0) ? tab->item(r, 0)->text().trimmed().toStdString() : std::string();
        q.X = value(tab->item(r, 1));
        q.Y = value(tab->item(r, 2));
        q.H = value(tab->item(r, 3));
    }
    return p;
}

// The model is preselected by the same rule as in Tobj2_dlg: upper-case spelling first, then the
// exact one, otherwise no selection.
Tobj2_section_dlg::Tobj2_section_dlg(const VolumeParams& p, const std::string& projectDir, QWidget* parent)
    : QDialog(parent), params_(p) {
    setObjectName("obj2_section_dlg");
    setWindowTitle("Przekrój pionowy");
    auto* box = new QVBoxLayout(this);
    auto* model = new QGroupBox("Model:", this);
    auto* ml = new QVBoxLayout(model);
    cb_name = new QComboBox(model);
    cb_name->setObjectName("cb_name");
    cb_name->addItems(ModelFileNames(projectDir));
    const int at = cb_name->findText(QString::fromStdString(kavro::text::toUpper(p.ModelName)), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const int plain = cb_name->findText(QString::fromStdString(p.ModelName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    cb_name->setCurrentIndex(at >= 0 ? at : plain);
    ml->addWidget(cb_name);
    box->addWidget(model);
    auto* f = new QFormLayout;
    interp_p = new QDoubleSpinBox(this);
    interp_p->setObjectName("interp_p");
    interp_p->setDecimals(2);
    interp_p->setRange(0, 100000);
    interp_p->setValue(p.SectionStep);
    nazwa_p = new QLineEdit(QString::fromStdString(p.SectionName), this);
    nazwa_p->setObjectName("nazwa_p");
    // Typing is limited to eight characters. Params trims the text afterwards, so the returned
    // name can be shorter, or empty.
    nazwa_p->setMaxLength(8);
    f->addRow("Interpolacja co:", interp_p);
    f->addRow("Nazwa zadania:", nazwa_p);
    box->addLayout(f);
    cb2 = new QCheckBox("zapisuj punkty załamań przekroju", this);
    cb2->setObjectName("cb2");
    cb2->setChecked(p.SectionBreakPoints);
    cb3 = new QCheckBox("interpoluj wysokości punktów załamania jeśli ich brak", this);
    cb3->setObjectName("cb3");
    cb3->setChecked(p.SectionInterpolate);
    cb3->setEnabled(false);
    connect(cb2, &QCheckBox::toggled, cb3, &QWidget::setEnabled);
    cb_tmax = new QCheckBox("tylko maksima i minima", this);
    cb_tmax->setObjectName("cb_tmax");
    cb_tmax->setChecked(p.SectionExtremesOnly);
    for (QCheckBox* c : {cb2, cb3, cb_tmax}) box->addWidget(c);
    box->addWidget(okCancel(this));
}

// The four contour classes are built in one loop over parallel arrays, so position i must mean the
// same class in all of them.
Tobj2_contour_dlg::Tobj2_contour_dlg(const VolumeParams& p, const std::string& projectDir, QWidget* parent)
    : QDialog(parent), params_(p) {
    setObjectName("obj2_contour_dlg");
    setWindowTitle("Interpolacja warstwic");
    auto* box = new QVBoxLayout(this);
    auto* model = new QGroupBox("Model:", this);
    auto* ml = new QVBoxLayout(model);
    cb_name = new QComboBox(model);
    cb_name->setObjectName("cb_name");
    cb_name->addItems(ModelFileNames(projectDir));
    const int at = cb_name->findText(QString::fromStdString(kavro::text::toUpper(p.ModelName)), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const int plain = cb_name->findText(QString::fromStdString(p.ModelName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    cb_name->setCurrentIndex(at >= 0 ? at : plain);
    ml->addWidget(cb_name);
    box->addWidget(model);
    auto* grid = new QGridLayout;
    const char* captions[4] = {"Warstwica pogrubiona", "Warstwica ciągła", "Warstwica pomocnicza", "Warstwica uzupełniająca"};
    const char* switches[4] = {"war_pogcb", "war_ccb", "war_pcb", "war_ucb"};
    const char* values[4] = {"war_pog", "war_c", "war_p", "war_u"};
    const char* labels[4] = {"wo1", "wo2", "wo3", "wo4"};
    // These arrays hold the addresses of the member pointers, so the loop can assign the public
    // members that Params reads later. Skipping one would leave that member null.
    QCheckBox** sw[4] = {&war_pogcb, &war_ccb, &war_pcb, &war_ucb};
    QDoubleSpinBox** iv[4] = {&war_pog, &war_c, &war_p, &war_u};
    QCheckBox** lb[4] = {&wo1, &wo2, &wo3, &wo4};
    // This order (thick, continuous, auxiliary, supplementary) is also the index order of
    // ContourLabels. Params rebuilds that array from wo1 to wo4 in the same order, so a reordering
    // has to be made in both places.
    const double intervals[4] = {p.ThickInterval, p.ContinuousInterval, p.AuxiliaryInterval, p.SupplementaryInterval};
    const bool on[4] = {p.Thick, p.Continuous, p.Auxiliary, p.Supplementary};
    // The interval boxes start at 0.01, so an interval can never be returned as zero: a stored 0
    // is shown and given back as 0.01.
    for (int i = 0; i < 4; ++i) {
        *sw[i] = new QCheckBox(captions[i], this);
        (*sw[i])->setObjectName(switches[i]);
        (*sw[i])->setChecked(on[i]);
        *iv[i] = new QDoubleSpinBox(this);
        (*iv[i])->setObjectName(values[i]);
        (*iv[i])->setDecimals(2);
        (*iv[i])->setRange(0.01, 10000);
        (*iv[i])->setValue(intervals[i]);
        *lb[i] = new QCheckBox("wstaw opis", this);
        (*lb[i])->setObjectName(labels[i]);
        (*lb[i])->setChecked(p.ContourLabels[static_cast<std::size_t>(i)]);
        grid->addWidget(*sw[i], i, 0);
        grid->addWidget(*iv[i], i, 1);
        grid->addWidget(*lb[i], i, 2);
    }
    box->addLayout(grid);
    auto* f = new QFormLayout;
    wsp_g = new QSpinBox(this);
    wsp_g->setObjectName("wsp_g");
    wsp_g->setRange(0, 99);
    wsp_g->setValue(p.Generalisation);
    f->addRow("Współczynnik generalizacji warstwic:", wsp_g);
    box->addLayout(f);
    box->addWidget(okCancel(this));
}

// Intervals and label switches are returned for classes that are switched off too, so their
// settings survive until the class is switched on again.
VolumeParams Tobj2_contour_dlg::Params() const {
    VolumeParams p = params_;
    p.ModelName = cb_name->currentText().toStdString();
    p.Thick = war_pogcb->isChecked();
    p.Continuous = war_ccb->isChecked();
    p.Auxiliary = war_pcb->isChecked();
    p.Supplementary = war_ucb->isChecked();
    p.ThickInterval = war_pog->value();
    p.ContinuousInterval = war_c->value();
    p.AuxiliaryInterval = war_p->value();
    p.SupplementaryInterval = war_u->value();
    p.ContourLabels = {wo1->isChecked(), wo2->isChecked(), wo3->isChecked(), wo4->isChecked()};
    // The narrowing cast loses nothing, since the spin box keeps the value between 0 and 99.
    p.Generalisation = static_cast<std::uint8_t>(wsp_g->value());
    return p;
}

// List items are added in the order of layers_ and the list is not sorted, so a row number is also
// an index into layers_; Result depends on this.
Tliwarstw_frm::Tliwarstw_frm(const std::vector<LayerChoice>& layers, QWidget* parent) : QDialog(parent), layers_(layers) {
    setObjectName("liwarstw_frm");
    setWindowTitle("Wybierz warstwę");
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel("Warstwy:", this));
    list = new QListWidget(this);
    list->setObjectName("list");
    for (const LayerChoice& l : layers_) list->addItem(QString::fromStdString(l.Name));
    // Preselecting the first row lets OK work straight away. An empty list has no current row, and
    // Result then gives -1 even after OK.
    if (list->count() > 0) list->setCurrentRow(0);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    box->addWidget(list);
    box->addWidget(okCancel(this));
}

// Returns the layer's own number, not its row: with layers numbered 4 and 9, choosing the second
// row gives 9. Before the dialog has been accepted the answer is -1.
std::int32_t Tliwarstw_frm::Result() const {
    if (result() != QDialog::Accepted) return -1;
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(layers_.size())) return -1;
    return layers_[static_cast<std::size_t>(row)].Nr;
}

Tobj2_model_dlg::Tobj2_model_dlg(const VolumeParams& p, const std::string& projectDir, QWidget* parent)
    : QDialog(parent), params_(p) {
    setObjectName("obj2_model_dlg");
    setWindowTitle("Wybierz model");
    auto* box = new QVBoxLayout(this);
    cb_name = new QComboBox(this);
    cb_name->setObjectName("cb_name");
    cb_name->addItems(ModelFileNames(projectDir));
    const int at = cb_name->findText(QString::fromStdString(kavro::text::toUpper(p.ModelName)), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const int plain = cb_name->findText(QString::fromStdString(p.ModelName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    cb_name->setCurrentIndex(at >= 0 ? at : plain);
    box->addWidget(cb_name);
    box->addWidget(okCancel(this));
}

// Only the model name can differ from the parameters passed in. It is empty when no model is
// selected, for instance when the folder holds none.
VolumeParams Tobj2_model_dlg::Params() const {
    VolumeParams p = params_;
    p.ModelName = cb_name->currentText().toStdString();
    return p;
}

namespace {

// The number of decimals is forced into 0 to 9, so an odd setting cannot produce an invalid or
// endless format: 12.345 with 2 decimals has two digits after the point, and -3 is treated as 0.
QString heightText(double h, int decimals) { return QString::number(h, 'f', std::clamp(decimals, 0, 9)); }

// A Windows colour value (red in the low byte) as a Qt colour.
QColor colourOfValue(std::int32_t c) {
    // Negative values mean no colour and are drawn white. Otherwise the bytes are taken from the
    // low end: 255 gives pure red, and 16711680 (0xFF0000) gives pure blue.
    if (c < 0) return QColor(Qt::white);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

}  // namespace

// classFile names the table that is read here and rewritten by save. An empty chooseColour is
// allowed and simply makes the colour cells inactive.
Tobj_trojk_dlg::Tobj_trojk_dlg(double hmax, double hmin, int hDecimals, const std::vector<LayerChoice>& layers,
                               std::string classFile, ColourChooser chooseColour, QWidget* parent)
    : QDialog(parent), hmax_(hmax), hmin_(hmin), decimals_(hDecimals), layers_(layers),
      classFile_(std::move(classFile)), chooseColour_(std::move(chooseColour)) {
    setObjectName("obj_trojk_dlg");
    setWindowTitle("Siatka trójkątów na mapę");
    auto* box = new QVBoxLayout(this);
    lbhmin = new QLabel("H min modelu: " + heightText(hmin, decimals_), this);
    lbhmin->setObjectName("lbhmin");
    lbhmax = new QLabel("H max modelu: " + heightText(hmax, decimals_), this);
    lbhmax->setObjectName("lbhmax");
    box->addWidget(lbhmin);
    box->addWidget(lbhmax);
    auto* buttons = new QHBoxLayout;
    auto* b1 = new QPushButton("Podziel na x równych przedziałów", this);
    b1->setObjectName("SpeedButton1");
    auto* b2 = new QPushButton("Podziel zadając cięcie warstwicowe", this);
    b2->setObjectName("SpeedButton2");
    buttons->addWidget(b1);
    buttons->addWidget(b2);
    box->addLayout(buttons);
    XDBGrid1 = new QTableWidget(0, 3, this);
    XDBGrid1->setObjectName("XDBGrid1");
    XDBGrid1->setHorizontalHeaderLabels({"H min", "H max", "Kolor"});
    box->addWidget(XDBGrid1);
    cb1 = new QComboBox(this);
    cb1->setObjectName("cb1");
    for (const LayerChoice& l : layers_) cb1->addItem(QString::fromStdString(l.Name));
    if (cb1->count() > 0) cb1->setCurrentIndex(0);
    box->addWidget(cb1);
    cb_wyp = new QCheckBox("wypełnij trójkąty kolorami", this);
    cb_wyp->setObjectName("cb_wyp");
    box->addWidget(cb_wyp);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok->button(QDialogButtonBox::Cancel)->setText("Anuluj");
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ok, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(ok);

    // The order matters: the table is ensured before it is read, and the rows are shown before
    // cellChanged is connected, so opening the dialog does not itself go through save.
    EnsureHeightClassTable(classFile_);
    rows_ = ReadHeightClasses(classFile_);
    fill();
    // The prompt only collects text; DivideInto checks it. No answer leaves the classes untouched.
    connect(b1, &QPushButton::clicked, this, [this] {
        if (const auto t = kavro::ui::current().inputText("Liczba przedziałów", "Podaj wartość", ""))
            DivideInto(QString::fromStdString(*t));
    });
    connect(b2, &QPushButton::clicked, this, [this] {
        if (const auto t = kavro::ui::current().inputText("Cięcie warstwicowe", "Podaj wartość", ""))
            DivideByInterval(QString::fromStdString(*t));
    });
    connect(XDBGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 2) ChooseRowColour(row);
    });
    // Handles typed limits in columns 0 and 1. The filling_ test is essential: fill sets items,
    // which emits this same signal, and without the test save and fill would call each other
    // endlessly.
    connect(XDBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (filling_ || row < 0 || row >= static_cast<int>(rows_.size()) || column > 1) return;
        QString t = XDBGrid1->item(row, column)->text().trimmed();
        t.replace(',', '.');
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok && std::isfinite(v)) (column == 0 ? rows_[static_cast<std::size_t>(row)].H1 : rows_[static_cast<std::size_t>(row)].H2) = v;
        save();
    });
}

// Rebuilds the whole table from rows_, which holds the real data. Cells show rounded text only:
// 12.3456 appears as 12.35 with two decimals, while rows_ keeps the full number.
void Tobj_trojk_dlg::fill() {
    filling_ = true;
    XDBGrid1->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const HeightClass& c = rows_[static_cast<std::size_t>(i)];
        XDBGrid1->setItem(i, 0, new QTableWidgetItem(heightText(c.H1, decimals_)));
        XDBGrid1->setItem(i, 1, new QTableWidgetItem(heightText(c.H2, decimals_)));
        auto* k = new QTableWidgetItem(QString::number(c.Colour));
        // The cell holds the colour as a number, so typing is blocked here; it changes through a
        // click, which leads to ChooseRowColour.
        k->setFlags(k->flags() & ~Qt::ItemIsEditable);
        // Only the colour shows.
        k->setBackground(colourOfValue(c.Colour));
        k->setForeground(colourOfValue(c.Colour));
        XDBGrid1->setItem(i, 2, k);
    }
    filling_ = false;
}

// Every change to rows_ ends here, so that the file and the table on screen both follow it. Code
// that alters rows_ elsewhere has to call this too.
void Tobj_trojk_dlg::save() {
    WriteHeightClasses(classFile_, rows_);
    fill();
}

namespace {

// Only the first comma becomes a decimal point: "1,5" gives 1.5, while "1,2,3" becomes "1.2,3" and
// is refused. Empty, non-numeric and infinite input gives nullopt.
std::optional<double> divisionNumber(QString t) {
    t = t.trimmed();
    const int comma = t.indexOf(',');
    if (comma >= 0) t[comma] = '.';
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

// Takes whole positive numbers only. "5" splits the model's height range into five classes; "5,5",
// "0" and empty text are ignored without a message, and nothing is saved.
void Tobj_trojk_dlg::DivideInto(const QString& text) {
    bool ok = false;
    QString t = text.trimmed();
    const int n = t.toInt(&ok);
    if (!ok || n <= 0) return;
    kavro::terrain::DivideIntoClasses(rows_, n, hmin_, hmax_);
    save();
}

// Unlike DivideInto this accepts fractions, with a comma or a point. Zero and negative intervals
// are dropped before the division is tried.
void Tobj_trojk_dlg::DivideByInterval(const QString& text) {
    const std::optional<double> d = divisionNumber(text);
    if (!d || !(*d > 0)) return;
    // The full qualification is needed: inside this method the bare name would find the member
    // function, which hides the free one.
    kavro::terrain::DivideByInterval(rows_, *d, hmin_, hmax_);
    save();
}

// An empty chooser is tested first because calling an empty std::function throws. A result of
// nullopt means cancelled and keeps the old colour, whereas -1 is a real answer that stores "no
// colour", shown as white.
void Tobj_trojk_dlg::ChooseRowColour(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || !chooseColour_) return;
    const std::optional<std::int32_t> c = chooseColour_(this, rows_[static_cast<std::size_t>(row)].Colour);
    if (!c) return;
    rows_[static_cast<std::size_t>(row)].Colour = *c;
    save();
}

// Gives nullopt unless the dialog was accepted. Layer numbers are looked up by combo index, which
// matches layers_ because the constructor adds the names in that order; with no layers, Layer
// keeps the default of MeshChoice.
std::optional<MeshChoice> Tobj_trojk_dlg::Choice() const {
    if (result() != QDialog::Accepted) return std::nullopt;
    MeshChoice c;
    const int i = cb1->currentIndex();
    if (i >= 0 && i < static_cast<int>(layers_.size())) c.Layer = layers_[static_cast<std::size_t>(i)].Nr;
    c.Fill = cb_wyp->isChecked();
    return c;
}

// The check state of cb3 is returned even while that box is disabled, so the stored switch is not
// lost when break points are turned off.
VolumeParams Tobj2_section_dlg::Params() const {
    VolumeParams p = params_;
    p.ModelName = cb_name->currentText().toStdString();
    p.SectionStep = interp_p->value();
    p.SectionName = nazwa_p->text().trimmed().toStdString();
    p.SectionBreakPoints = cb2->isChecked();
    p.SectionInterpolate = cb3->isChecked();
    p.SectionExtremesOnly = cb_tmax->isChecked();
    return p;
}
