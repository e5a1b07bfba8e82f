/*
 * Runs the coordinate list of the point table: a dialog edits the stored list settings, and those
 * settings choose between two output paths. The dialog hands its settings over through the
 * settings file: OK saves them and SpeedButton4Click loads them again once the dialog has closed.
 * Layouts 2 and 3 gather the points in memory and merge them into an RTF template, while the
 * single-column layout streams row by row through a writer into the temporary report, which is
 * then converted. The results journal switch is held off for the whole command and put back on the
 * way out.
 */
#include "core/services/window/Twsp_co_druk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

#include "core/pointtable/pointtablecontroller.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/services/coordlist/coordmerge.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

using kavro::coordlist::CoordinateListSettings;

// completeBaseName cuts just the last suffix, so "lista.v2.rtf" is offered as "lista.v2" and
// CoordinateListTemplateFile can append ".rtf" again. A missing or empty folder gives an empty
// list.
std::vector<std::string> CoordinateListTemplates() {
    std::vector<std::string> names;
    QDir dir(QString::fromStdString(ProgramBinFile("wsp2")));
    for (const QFileInfo& f : dir.entryInfoList({"*.rtf", "*.RTF"}, QDir::Files, QDir::Name))
        names.push_back(f.completeBaseName().toStdString());
    return names;
}

namespace {
// Without a match the current item stays. In a box just filled that is the first entry, so a
// stored name the table no longer has falls back to the empty entry in the attribute boxes and to
// the first column in doda1 and doda2.
void selectNoCase(QComboBox* box, const std::string& name) {
    for (int i = 0; i < box->count(); ++i)
        if (kavro::text::equalsNoCase(box->itemText(i).toStdString(), name)) {
            box->setCurrentIndex(i);
            return;
        }
}
}  // namespace

Twsp_co_druk::Twsp_co_druk(const std::vector<std::string>& columns, bool allPoints, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Co drukować ?"));
    const CoordinateListSettings s = kavro::coordlist::LoadCoordinateListSettings();
    auto* box = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    static const char* captions[6] = {"Numer punktu", "Kod punktu", "Współrzędna X", "Współrzędna Y", "Wysokość H",
                                      "Stary numer"};
    // WYB and KOLOR are not offered as columns. The test runs on the upper-case copy, so "wyb" is
    // dropped too, while the boxes show the names in their own spelling.
    std::vector<QString> names;
    for (const std::string& c : columns) {
        const std::string up = kavro::text::toUpper(c);
        if (up != "WYB" && up != "KOLOR") names.push_back(QString::fromStdString(c));
    }
    doda1 = new QComboBox(this);
    doda2 = new QComboBox(this);
    for (const QString& n : names) {
        doda1->addItem(n);
        doda2->addItem(n);
    }
    grid->addWidget(new QLabel(QStringLiteral("Numer kolumny"), this), 0, 1);
    // Index n means the same column in cb, k, printed and position. Grid row 0 holds the heading,
    // so n goes to row n + 1: the two entries without a caption, n = 6 and 7, land in rows 7 and
    // 8, where doda1 and doda2 name their column.
    for (int n = 0; n < 8; ++n) {
        cb[n] = new QCheckBox(n < 6 ? QString::fromUtf8(captions[n]) : QString(), this);
        cb[n]->setChecked(s.printed[n]);
        k[n] = new QSpinBox(this);
        // The range has to come before the value: a new QSpinBox ends at 99 and would clamp a
        // stored position of 120.
        k[n]->setRange(0, 255);
        k[n]->setValue(s.position[n]);
        grid->addWidget(cb[n], n + 1, 0);
        grid->addWidget(k[n], n + 1, 1);
    }
    cb[6]->setObjectName("dod1");
    cb[7]->setObjectName("dod2");
    grid->addWidget(doda1, 7, 2);
    grid->addWidget(doda2, 8, 2);
    selectNoCase(doda1, s.extra1);
    selectNoCase(doda2, s.extra2);
    box->addLayout(grid);

    auto* layout = new QGroupBox(this);
    auto* lv = new QVBoxLayout(layout);
    // Radio buttons with the same parent exclude each other. These three belong to `layout` and
    // the two range buttons to `range`, so choosing a layout leaves the range alone.
    rb1k = new QRadioButton(QStringLiteral("wydruk jednokolumnowy"), layout);
    rb2k = new QRadioButton(QStringLiteral("wydruk dwukolumnowy"), layout);
    rb3k = new QRadioButton(QStringLiteral("wykaz punktów granicznych"), layout);
    for (QRadioButton* r : {rb1k, rb2k, rb3k}) lv->addWidget(r);
    (s.layout == 3 ? rb3k : s.layout == 2 ? rb2k : rb1k)->setChecked(true);
    cb_wzor = new QComboBox(layout);
    for (const std::string& t : CoordinateListTemplates()) cb_wzor->addItem(QString::fromStdString(t));
    selectNoCase(cb_wzor, s.templateName);
    lv->addWidget(cb_wzor);
    static const char* atrCaptions[5] = {"kolumna \"identyfikator punktu\":", "kolumna atrybutu \"ZRD\":",
                                         "kolumna atrybutu \"BPP\":", "kolumna atrybutu \"STB\":",
                                         "kolumna atrybutu \"RZG\":"};
    for (int i = 0; i < 5; ++i) {
        atr[i] = new QComboBox(layout);
        // The empty first entry means that no column is assigned. It also stays selected when the
        // stored name is not found.
        atr[i]->addItem(QString());
        for (const QString& n : names) atr[i]->addItem(n);
        selectNoCase(atr[i], s.attributes[i]);
        lv->addWidget(new QLabel(QString::fromUtf8(atrCaptions[i]), layout));
        lv->addWidget(atr[i]);
    }
    box->addWidget(layout);

    auto* range = new QGroupBox(QStringLiteral("Zakres:"), this);
    auto* rh = new QHBoxLayout(range);
    rw = new QRadioButton(QStringLiteral("wszystkie"), range);
    rz = new QRadioButton(QStringLiteral("zaznaczone"), range);
    rh->addWidget(rw);
    rh->addWidget(rz);
    (allPoints ? rw : rz)->setChecked(true);
    box->addWidget(range);

    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("&Anuluj"), this);
    OKBtn->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    box->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &Twsp_co_druk::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the widgets back in the order the constructor filled them. An empty box gives an empty
// string, so with no templates in the folder templateName is empty and CoordinateListTemplateFile
// falls back to wsp2.rtf.
CoordinateListSettings Twsp_co_druk::Settings() const {
    CoordinateListSettings s;
    for (int n = 0; n < 8; ++n) {
        s.printed[n] = cb[n]->isChecked();
        s.position[n] = k[n]->value();
    }
    // One column is the fallback here as in the constructor: a stored layout of 7 is shown as 1
    // and saved as 1.
    s.layout = rb3k->isChecked() ? 3 : rb2k->isChecked() ? 2 : 1;
    for (int i = 0; i < 5; ++i) s.attributes[i] = atr[i]->currentText().toStdString();
    s.extra1 = doda1->currentText().toStdString();
    s.extra2 = doda2->currentText().toStdString();
    s.templateName = cb_wzor->currentText().toStdString();
    return s;
}

// The range is not part of Settings() and so is not saved with them; the caller carries it from
// run to run in CoordinateListInputs.
bool Twsp_co_druk::AllPoints() const { return rw->isChecked(); }

void Twsp_co_druk::OKBtnClick() {
    try {
        kavro::coordlist::SaveCoordinateListSettings(Settings());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    // Reached only after a successful save, because SpeedButton4Click loads the stored settings
    // instead of asking the dialog. Closing after a failed save would print the list with the old
    // ones.
    accept();
}

std::string CoordinateListTemplateFile(const CoordinateListSettings& s) {
    // Tested first, so the template chosen in the dialog has no effect on the list of boundary
    // points.
    if (s.layout == 3) return ProgramBinFile("wykaz_wsp.rtf");
    if (!s.templateName.empty()) return ProgramBinFile("wsp2/" + s.templateName + ".rtf");
    return ProgramBinFile("wsp2.rtf");
}

namespace {
// The filtered points of the table in display order, with every column's text.
kavro::coordlist::MergePoints mergePoints(Tfrmbaza& window, bool allPoints) {
    Ttabele& t = window.Table();
    kavro::pointtable::PointTableController& c = window.Controller();
    kavro::db::Table& points = t.Points;
    kavro::coordlist::MergePoints out;
    out.tableName = t.TableName();
    // Columns keep the order of the table's fields, so values[i] of a point is the text of
    // columns[i].
    for (const kavro::db::FieldDef& f : points.fields()) out.columns.push_back(f.name);
    // A negative index counts as a field the table lacks: value() then gives null and the point
    // keeps its default for it.
    const int fNumber = points.fieldIndex("numer"), fCode = points.fieldIndex("kod"), fX = points.fieldIndex("x"),
              fY = points.fieldIndex("y"), fH = points.fieldIndex("h"), fHelper = points.fieldIndex("pomoc");
    const std::int64_t rows = c.RecordCount();
    for (std::int64_t i = 0; i < rows; ++i) {
        const kavro::pointtable::PointRowRecord* r = c.Row(i);
        if (!r) break;
        // Folds three cases into a null pointer: no such field, a record shorter than the field
        // list, and a null value. The callers below need a single test.
        auto value = [&](int f) -> const kavro::db::Value* {
            return f >= 0 && f < static_cast<int>(r->Values.size()) && !r->Values[static_cast<std::size_t>(f)].isNull()
                       ? &r->Values[static_cast<std::size_t>(f)]
                       : nullptr;
        };
        // A row with 2147483647, the largest 32-bit integer, in its helper field is left out, and
        // the rows after it are still read.
        if (const kavro::db::Value* helper = value(fHelper); helper && helper->asInteger() == 2147483647) continue;
        if (!allPoints && !c.RowMarked(i)) continue;
        kavro::coordlist::MergePoint p;
        for (const kavro::db::Value& v : r->Values) p.values.push_back(v.isNull() ? std::string() : v.asString());
        // Pads a short record with empty strings, so each point has exactly one text per column.
        p.values.resize(out.columns.size());
        if (const kavro::db::Value* v = value(fNumber)) p.number = v->asString();
        if (const kavro::db::Value* v = value(fCode)) p.code = t.GetCodeText(static_cast<std::int32_t>(v->asInteger()));
        // The blank-row test below asks for !(value < 1e20), so 1e20, anything larger and NaN all
        // count as no coordinate.
        if (const kavro::db::Value* v = value(fX)) p.X = v->asFloat();
        if (const kavro::db::Value* v = value(fY)) p.Y = v->asFloat();
        if (const kavro::db::Value* v = value(fH)) p.H = v->asFloat();
        // A blank row (the grid's new row) is no point of the list.
        if (p.number.find_first_not_of(' ') == std::string::npos && !(p.X < 1e20) && !(p.Y < 1e20) &&
            !(p.H < 1e20) && p.code.empty())
            continue;
        out.rows.push_back(std::move(p));
    }
    return out;
}

// The two-column list or the list of boundary points: the template merged
// with the points into rap.rtf; wyniki.tmp is dropped.
void mergeList(Tfrmbaza& window, const CoordinateListInputs& in, const CoordinateListSettings& s, bool journal) {
    // The destructor restores the cursor also when the merge throws, so the error box of
    // SpeedButton4Click appears with the normal cursor.
    struct Hourglass {
        Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
    } hourglass;
    const kavro::coordlist::MergePoints points = mergePoints(window, in.allPoints);
    kavro::coordlist::MergeOptions mo;
    mo.layout = s.layout;
    mo.attributes = s.attributes;
    mo.xyDecimals = in.xyDecimals;
    mo.hDecimals = in.hDecimals;
    kavro::coordlist::CoordinateListMerge merge(points, mo);
    const std::optional<std::string> tmpl = kavro::fs::readFile(CoordinateListTemplateFile(s));
    // A template that cannot be read does not stop the command: the empty document is written as
    // the report instead.
    std::string rtf = kavro::coordlist::kEmptyRtfDocument;
    if (tmpl) {
        kavro::ui::ProgressScope progress(merge.GroupCount());
        rtf = kavro::coordlist::MergeTemplate(*tmpl, merge, [&](int group) { progress.set(group); });
    }
    kavro::fs::writeFileAtomic(ReportRtfFile(), rtf);
    if (kavro::fs::exists(ReportTempFile())) std::remove(ReportTempFile().c_str());
    // `journal` is the switch as it stood before the command. The settings object itself reads
    // false while the command runs, so it cannot answer this.
    if (!journal && in.openEditor) in.openEditor(ReportRtfFile());
}
}  // namespace

bool SpeedButton4Click(Tfrmbaza& window, CoordinateListInputs& in) {
    Ttabele& t = window.Table();
    kavro::pointtable::PointTableController& c = window.Controller();
    kavro::db::Table& points = t.Points;
    std::vector<std::string> columns;
    for (const kavro::db::FieldDef& f : points.fields()) columns.push_back(f.name);
    // With no output settings given, a local default object takes their place and the code below
    // needs no null test. It is declared before `restore`, which keeps a reference to it, and so
    // outlives it.
    TReportOutput fallback;
    TReportOutput& output = in.output ? *in.output : fallback;
    const bool journal = output.ResultsJournal;
    // Off from before the dialog until the function returns. Restore puts the old value back after
    // a cancel, an error or a finished list alike.
    output.ResultsJournal = false;
    struct Restore {
        TReportOutput& o;
        bool j;
        ~Restore() { o.ResultsJournal = j; }
    } restore{output, journal};

    Twsp_co_druk dlg(columns, in.allPoints, &window);
    if (dlg.exec() != QDialog::Accepted) return false;
    // Changed only after OK; a cancelled dialog leaves the caller's range as it was.
    in.allPoints = dlg.AllPoints();
    const CoordinateListSettings s = kavro::coordlist::LoadCoordinateListSettings();
    if (s.layout == 2 || s.layout == 3) {
        try {
            mergeList(window, in, s, journal);
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
            return false;
        }
        return true;
    }

    auto field = [&](const char* name) { return points.fieldIndex(name); };
    const int fNumber = field("numer"), fCode = field("kod"), fX = field("x"), fY = field("y"), fH = field("h"),
              fOld = field("snum"), fHelper = field("pomoc");
    // -1 stands for an extra column that is not chosen or not in the table. Its heading and its
    // cells are then both passed on empty.
    const int fE1 = s.extra1.empty() ? -1 : points.fieldIndex(s.extra1);
    const int fE2 = s.extra2.empty() ? -1 : points.fieldIndex(s.extra2);
    // Unlike the helper in mergePoints, this one also returns a pointer to a null value, so its
    // callers must test isNull themselves.
    auto value = [](const kavro::pointtable::PointRowRecord* r, int f) -> const kavro::db::Value* {
        return f >= 0 && f < static_cast<int>(r->Values.size()) ? &r->Values[static_cast<std::size_t>(f)] : nullptr;
    };
    // A missing coordinate becomes 1e20 and not 0, since 0 is a valid coordinate.
    auto number = [&](const kavro::pointtable::PointRowRecord* r, int f) {
        const kavro::db::Value* v = value(r, f);
        return v && !v->isNull() ? v->asFloat() : 1e20;
    };
    // The field type is looked up only after value() has found f in the record, which rules out
    // the index -1.
    auto text = [&](const kavro::pointtable::PointRowRecord* r, int f) {
        const kavro::db::Value* v = value(r, f);
        if (!v || v->isNull()) return std::string();
        if (points.fields()[static_cast<std::size_t>(f)].type == kavro::db::FieldType::Float)
            return FloatToText(2, v->asFloat());
        return v->asString();
    };
    try {
        kavro::coordlist::ListOptions lo{in.xyDecimals, in.hDecimals, in.titleHeight, in.fontHeight};
        kavro::coordlist::CoordinateListWriter w(s, lo);
        w.BeginCoordinateList(fE1 >= 0 ? s.extra1 : "", fE2 >= 0 ? s.extra2 : "", output, in.projectDir);
        const std::int64_t rows = c.RecordCount();
        // The progress range is an int, so the count is capped before the cast: 3000000000 rows
        // become 1073741824 instead of overflowing.
        kavro::ui::ProgressScope progress(static_cast<int>(std::min<std::int64_t>(rows, 1 << 30)));
        for (std::int64_t i = 0; i < rows; ++i) {
            const kavro::pointtable::PointRowRecord* r = c.Row(i);
            if (!r) break;
            const kavro::db::Value* helper = value(r, fHelper);
            // The marker value in the helper field ends the list here; rows after it are not read.
            if (helper && !helper->isNull() && helper->asInteger() == 2147483647) break;
            // Set before the mark test, so the bar also moves over rows that are not marked.
            progress.set(static_cast<int>(i));
            if (!in.allPoints && !c.RowMarked(i)) continue;
            kavro::coordlist::CoordinateListRow row;
            row.number = text(r, fNumber);
            const kavro::db::Value* code = value(r, fCode);
            if (code && !code->isNull()) row.code = t.GetCodeText(static_cast<std::int32_t>(code->asInteger()));
            row.X = number(r, fX);
            row.Y = number(r, fY);
            row.H = number(r, fH);
            row.oldNumber = text(r, fOld);
            row.extra1 = fE1 >= 0 ? text(r, fE1) : std::string();
            row.extra2 = fE2 >= 0 ? text(r, fE2) : std::string();
            if (kavro::coordlist::RowIsListed(row)) w.WriteCoordinateListRow(row);
        }
        // The list must be complete before the conversion below reads the temporary report.
        w.EndCoordinateList();
        // With the journal on before the command, the list stays in the temporary report, without
        // conversion or editor. The merged layouts write the RTF file either way and skip only the
        // editor.
        if (!journal) {
            ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), in.projectDir);
            if (in.openEditor) in.openEditor(ReportRtfFile());
        }
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return true;
}

// `inputs` is copied into the command, which can therefore run after the caller's own object is
// gone.
void RegisterCoordinateListCommand(std::function<CoordinateListInputs()> inputs) {
    kavro::pointtable::RegisterPointTableCommand(kCoordinateListCommand, [inputs](Tfrmbaza& w) {
        // Keeps the chosen range between runs for as long as the program lives, shared by all
        // windows that run the command. It replaces whatever allPoints inputs() delivers.
        static bool allPoints = true;
        CoordinateListInputs in = inputs ? inputs() : CoordinateListInputs{};
        in.allPoints = allPoints;
        SpeedButton4Click(w, in);
        allPoints = in.allPoints;
    });
}
