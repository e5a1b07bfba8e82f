#pragma once
// "Tworzenie działek z czołówek" / "Tworzenie użytków z czołówek": runs the
// rebuild of the map's parcels or land uses from its boundary segments once
// shown, with a gauge, Cancel and "Pomiń", and keeps the result open until OK.
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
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
    // The small picture of the running phase.
    QLabel* im = nullptr;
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
    // The next frame of the phase's picture, at most one every 0.864 s.
    void AnimatePhase(int phase);

    Ttabele& table_;
    char kind_;
    ZoomHook zoom_;
    bool started_ = false;
    bool stop_ = false;
    bool skip_ = false;
    kavro::cadastre::SegmentRunResult result_;
    int animatedPhase_ = -1;
    int frame_ = 0;
    QElapsedTimer sinceFrame_;
};

// Frame `frame` (counted on, repeating) of the picture of a phase of the
// rebuild (0 crossings, 1 free ends, 2 creation, 3 deletion): line drawings
// on a white field of `size` pixels.
QImage SegmentRunFrame(int phase, int frame, int size = 48);

// The menu's "Stwórz obiekty" items.
kavro::cadastre::SegmentRunResult ShowParcelsFromSegments(QWidget* parent, Ttabele& table, char kind,
                                                          Tdziuzy_z_odc::ZoomHook zoom);
