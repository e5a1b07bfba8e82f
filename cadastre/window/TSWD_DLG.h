#pragma once
// "SWDE": the map-sheet fitting window of the centroid module, for the task
// it was opened for. The fitting window's view and grid (TRaster) under the
// commands of the sheet: colours, fits, "&Wpasuj raster", "Raster" with the
// CIT import. Enter and Tab in the grid store the cell and go on to the next
// one that can be typed into.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QTableWidget;
class TRaster;

namespace kavro::swde {
class SwdSheetFit;
}

class TSWD_DLG : public QWidget {
    Q_OBJECT
public:
    // Opens the task's fitting points (and, when confirmed, their raster).
    TSWD_DLG(kavro::swde::SwdSheetFit& fit, QWidget* parent = nullptr);
    ~TSWD_DLG() override;

    // Closing: the points into the task's file.
    void Closing();

    kavro::swde::SwdSheetFit& Fit() const { return fit_; }
    TRaster* Content() const { return content_; }
    QTableWidget* tabela() const;
    QAction* FindAction(const QString& text) const;
    // The picture file of "Wczytaj raster"; unset: the file dialog.
    std::function<std::string()> AskPicture;
    // The tasks of "Wpasuj &lista" (the task list in its selection mode);
    // none when it was cancelled.
    std::function<std::optional<std::vector<std::string>>()> AskTasks;
    // Caption changes go to the frame.
    std::function<void()> OnCaptionChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void moveToNextCell(int row, int col);

    kavro::swde::SwdSheetFit& fit_;
    TRaster* content_ = nullptr;
    bool saved_ = false;
};
