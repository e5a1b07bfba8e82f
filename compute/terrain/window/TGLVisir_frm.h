#pragma once
// "Model 3D": the lit, coloured OpenGL view of a terrain model, turned,
// moved and zoomed with the toolbar and the mouse, saved as a model file
// (.3mf) or a picture and read back from a model file. One such window at a
// time: ModelViewWindow. The scene is Scene3D's; the GL widget only sends
// its arrays and the texts' font lists.
#include <QOpenGLWidget>
#include <QPointer>
#include <QWidget>

#include "compute/terrain/view3d/scene.h"

class QComboBox;
class QLabel;
class QTimer;
class QToolButton;
class TOptions3DForm;

// The drawing surface: fixed-function OpenGL 1.1 over the scene's arrays.
class ModelGLView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit ModelGLView(kavro::terrain::view3d::Scene3D& scene, QWidget* parent = nullptr);
    ~ModelGLView() override;
    // The arrays are rebuilt before the next frame.
    void SceneChanged();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void drawEntity(const kavro::terrain::view3d::SceneEntity& e, const kavro::terrain::view3d::SceneEntity::Arrays& a);
    void drawText(const kavro::terrain::view3d::SceneEntity& e);

    kavro::terrain::view3d::Scene3D& scene_;
    std::vector<kavro::terrain::view3d::SceneEntity::Arrays> frames_, decor_;
    bool stale_ = true;
    unsigned fontBase_ = 0;  // the base text's 256 display lists
};

class TGLVisir_frm : public QWidget {
    Q_OBJECT
public:
    // Kind 99: the caller fills Model(), then calls InitScene() and shows it.
    explicit TGLVisir_frm(int sourceKind, QWidget* parent = nullptr);
    ~TGLVisir_frm() override;

    kavro::terrain::view3d::TModelRec& Model() { return model_; }
    kavro::terrain::view3d::Scene3D& Scene() { return scene_; }
    ModelGLView* View() const { return image_; }
    TOptions3DForm* OptionsDialog() const { return options_; }
    void InitScene();
    // The ranges caption, then the view.
    void Redraw();
    void SetBackgroundColor(std::uint32_t rgb);
    // Style of the combo's item: 0 wire, 2 combined, any other filled.
    int DrawStyle() const;

    // Writes the picture of the view (BMP); false when it could not be written.
    bool SavePicture(const QString& path);
    // "Zapisz": a name ending in ".bmp" gets the picture, any other the model file.
    bool SaveToFile(const QString& path);
    // "Otwórz": the frames of a model file; a refused file leaves the scene.
    bool OpenFile(const QString& path);

    QToolButton* OpenBtn = nullptr;
    QToolButton* SaveBtn = nullptr;
    QToolButton* RotateBtn = nullptr;
    QToolButton* MoveBtn = nullptr;
    QToolButton* LeftBtn = nullptr;
    QToolButton* RightBtn = nullptr;
    QToolButton* DownBtn = nullptr;
    QToolButton* UpBtn = nullptr;
    QToolButton* right2btn = nullptr;
    QToolButton* left2btn = nullptr;
    QToolButton* DefaultBtn = nullptr;
    QToolButton* ZoomInBtn = nullptr;
    QToolButton* ZoomOutBtn = nullptr;
    QToolButton* OptionsBtn = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* sb_z = nullptr;
    QComboBox* StyleCombo = nullptr;
    QLabel* DiapasonesPanel = nullptr;
    QTimer* ActionTimer = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildScene();
    void fitAndReset(bool symmetric, bool uniform);
    // The controls enabled while there is a frame, the start view, a redraw.
    void resetView();
    void actionTick();
    // The code a held button stands for in the current mode (0: none).
    int heldCode(QToolButton* b) const;

    int kind_;
    kavro::terrain::view3d::TModelRec model_;
    kavro::terrain::view3d::Scene3D scene_;
    ModelGLView* image_ = nullptr;
    TOptions3DForm* options_ = nullptr;
    bool built_ = false, rotate_ = true, drag_ = false, zoomDrag_ = false;
    int held_ = 0;
    QPoint last_;
};

// The current OpenGL model window, if any.
extern QPointer<TGLVisir_frm> ModelViewWindow;
// Frees the current window and makes `w` current.
void ReplaceModelViewWindow(TGLVisir_frm* w);
