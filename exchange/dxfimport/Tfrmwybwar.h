#pragma once
// "Wybor warstw do importu": the layers of a drawing to import, chosen in
// a sorted list of several selections (Ctrl+A selects them all). The DXF
// import fills only the list; the count label and the box serve the CAD
// drawing and GEO-INFO imports.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class Tfrmwybwar : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmwybwar(QWidget* parent = nullptr);

    void SetNames(const std::vector<std::string>& names);
    std::vector<std::string> SelectedNames() const;

    QListWidget* list;
    QLabel* lob;
    QCheckBox* chkpunkty;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

namespace kavro::dxf {
// The chooser shown modally over `parent`; none when it is not closed with
// OK.
std::optional<std::vector<std::string>> ChooseLayers(QWidget* parent, const std::vector<std::string>& names);
}  // namespace kavro::dxf
