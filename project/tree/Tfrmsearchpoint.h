#pragma once
// "Wyszukaj punkty": the window of the point search over the projects, its
// frame with the criteria and the result grid, and the progress window.
#include <QDialog>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "project/tree/searchpoints.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;
class SearchResultModel;

namespace kavro::project {
class ProjectTree;
}

// "Postęp szukania": runs the search once shown; "Przerwij" stops it after
// the project in hand.
class Tfrmsearchpointmeter : public QDialog {
    Q_OBJECT
public:
    Tfrmsearchpointmeter(kavro::project::TSearchPoints& search, bool clear, QWidget* parent = nullptr);
    bool Interrupted() const { return interrupted_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void run();
    kavro::project::TSearchPoints& search_;
    bool clear_;
    bool started_ = false;
    bool interrupted_ = false;
    QProgressBar* bar_ = nullptr;
    QLabel* projects_ = nullptr;
    QLabel* found_ = nullptr;
};

class Tfrmsearchf : public QWidget {
    Q_OBJECT
public:
    Tfrmsearchf(kavro::project::ProjectTree& tree, QWidget* parent = nullptr);
    ~Tfrmsearchf() override;

    // Bounds at 1e20, a fresh search, the stored folders restored.
    void Init();
    // Saves the folder list.
    void Done();
    kavro::project::TSearchPoints& Search() { return *search_; }
    // The criteria typed into the search; false (and a message) when a
    // bound is no number.
    bool ReadCriteria();
    void RunSearch(bool clear);
    // The grid's current row, -1 for none.
    int CurrentRow() const;

    // The grid's menu.
    void Mark();
    void MarkAll(bool mark);
    void CopyMarked();
    void OpenTable();
    // "&Wyznacz godło", "&Użyj godła".
    void ComputeSheet();
    void UseSheet();
    void AddFolder();
    void RemoveFolder();

private:
    void showResults();

    kavro::project::ProjectTree& tree_;
    std::unique_ptr<kavro::project::TSearchPoints> search_;
    QLineEdit* bounds_[6] = {};
    QLineEdit* code_ = nullptr;
    QLineEdit* number_ = nullptr;
    QCheckBox* helpers_ = nullptr;
    QComboBox* folders_ = nullptr;
    QLineEdit* sheetX_ = nullptr;
    QLineEdit* sheetY_ = nullptr;
    QComboBox* sheetScale_ = nullptr;
    QLineEdit* sheetName_ = nullptr;
    QTableView* grid_ = nullptr;
    SearchResultModel* model_ = nullptr;
    QLabel* status_ = nullptr;
};

class Tfrmsearchpoint : public QDialog {
    Q_OBJECT
public:
    Tfrmsearchpoint(kavro::project::ProjectTree& tree, QWidget* parent = nullptr);
    ~Tfrmsearchpoint() override;
    Tfrmsearchf* Frame() const { return frame_; }

protected:
    void done(int r) override;

private:
    Tfrmsearchf* frame_ = nullptr;
};
