#pragma once
// "Tworzenie działek z czołówek" / "Tworzenie użytków z czołówek": runs the
// rebuild of the map's parcels or land uses from its boundary segments once
// shown, with a gauge, Cancel and "Pomiń", and keeps the result open until OK.
#include <QDialog>
#include <functional>

#include "cadastre/parcelsfromsegments.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Ttabele;

class Tdziuzy_z_odc : public QDialog {
    Q_OBJECT
public:
    // Centres the opener's map window on a question's segments; may be empty.
    using ZoomHook = std::function<void(const kavro::cadastre::SegmentZoom&)>;

    Tdziuzy_z_odc(QWidget* parent, Ttabele& table, char kind, ZoomHook zoom);

    // Runs the window modally; the run's result (Done false when stopped).
    static kavro::cadastre::SegmentRunResult Run(QWidget* parent, Ttabele& table, char kind, ZoomHook zoom);

    const kavro::cadastre::SegmentRunResult& Result() const { return result_; }

    QLabel* Panel1 = nullptr;
    QProgressBar* gaug = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildObjectsFromSegments();
    kavro::cadastre::SegmentAnswer ask(const std::string& text);
    void UpdateGauge(int read, int rows);

    Ttabele& table_;
    char kind_;
    ZoomHook zoom_;
    bool started_ = false;
    bool stop_ = false;
    bool skip_ = false;
    kavro::cadastre::SegmentRunResult result_;
};

// The menu's "Stwórz obiekty" items.
kavro::cadastre::SegmentRunResult ShowParcelsFromSegments(QWidget* parent, Ttabele& table, char kind,
                                                          Tdziuzy_z_odc::ZoomHook zoom);
