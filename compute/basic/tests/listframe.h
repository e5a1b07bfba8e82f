/*
 * Gives the frame a task with no arithmetic of its own, so what a test sees stored, reported or
 * sketched is what it put in. Rows is the state the overrides share: set or ReadTaskFile fills it,
 * and computing, writing, reporting and sketching walk it up to FilledCount. Heights stay out of
 * that path, as points are stored with NoValue for H.
 */
#pragma once
// A small computation on the frame for the frame's tests: rows of number, X,
// Y, H that are stored as they stand, a line-per-row task format and a report
// line per row.
#include <fstream>
#include <stdexcept>
#include <string>

#include "compute/basic/calcframe.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"

namespace calcframe_test {

using kavro::calc::CalcFrame;
using kavro::calc::NoValue;
using kavro::calc::RowList;

inline kavro::calc::CalcWindowKind testKind() {
    return {"Obliczenia próbne", "Próbne", 99, "Próbne|*.tst", "Próbne|*.tst|Wszystkie pliki|*.*", "tst"};
}

class ListFrame : public CalcFrame {
public:
    ListFrame() : CalcFrame(testKind()), Rows(20, 3, 0) {}
    RowList Rows;  // X, Y, H
    // Counts calls of ComputeAll, including those that find no rows to store.
    int computed = 0;

    void ReadTaskFile(const std::string& path) override {
        std::ifstream in(path);
        std::string number;
        double x, y;
        int i = 0;
        // Capacity is tested first, so a full table ends the loop before Rows[i] could pass its
        // end. A line that does not parse ends it too; rows after the last one read keep their
        // contents.
        while (i < Rows.Capacity() && in >> number >> x >> y) {
            Rows[i].Number = number;
            Rows[i].Values[0] = x;
            Rows[i].Values[1] = y;
            ++i;
        }
    }
    void WriteTaskFile(const std::string& path) override {
        std::ofstream out(path);
        for (int i = 0; i < Rows.FilledCount(); ++i)
            out << Rows[i].Number << ' ' << FloatToReportText(TaskCoordinateDecimals(), Rows[i].Values[0]) << ' '
                << FloatToReportText(TaskCoordinateDecimals(), Rows[i].Values[1]) << '\n';
        // A writer says when it failed, as the task writers do.
        out.close();
        // close() flushes what is still buffered, so a write error may show only here; a file that
        // could not be opened also ends here.
        if (!out) throw std::runtime_error("write " + path);
    }
    void ClearData(bool) override { Rows.Clear(); }
    void ComputeAll() override {
        ++computed;
        BeginStore();
        for (int i = 0; i < Rows.FilledCount(); ++i)
            StorePointRow(PointRecord{Rows[i].Number, Rows[i].Values[0], Rows[i].Values[1], NoValue, ""},
                          Rows[i].Number);
        EndStore();
    }
    bool HasReportRows() const override { return Rows.FilledCount() > 0; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override {
        WriteReportLine("Punkty próbne", kReportTitle, file, output);
    }
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override {
        for (int i = 0; i < Rows.FilledCount(); ++i) WriteReportLine(Rows[i].Number, kReportBody, file, output);
    }
    kavro::sketch::SketchData BuildSketch() override {
        kavro::sketch::SketchData d;
        for (int i = 0; i < Rows.FilledCount(); ++i) d.points.push_back({Rows[i].Number, Rows[i].Values[0], Rows[i].Values[1], "1"});
        return d;
    }

    void set(int i, const std::string& n, double x, double y) {
        Rows[i].Number = n;
        Rows[i].Values[0] = x;
        Rows[i].Values[1] = y;
        MarkModified();
    }
};

}  // namespace calcframe_test
