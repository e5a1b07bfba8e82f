#pragma once
// "Model 3D": the lit, coloured OpenGL view of a terrain model, turned,
// moved and zoomed with the toolbar and the mouse, saved as a picture. One
// such window at a time: ModelViewWindow. The scene is Scene3D's; the GL
// widget only sends its arrays.
#include <QOpenGLWidget>
#include <QPointer>
#include <QWidget>

#include "compute/terrain/view3d/scene.h"

class QAction;
class QTimer;

// The drawing surface: fixed-function OpenGL 1.1 over the scene's arrays.
class ModelGLView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit ModelGLView(kavro::terrain::view3d::Scene3D& scene, QWidget* parent = nullptr);
    // The arrays are rebuilt before the next frame.
    void SceneChanged();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    kavro::terrain::view3d::Scene3D& scene_;
    std::vector<kavro::terrain::view3d::SceneEntity::Arrays> arrays_;
    bool stale_ = true;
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
    void InitScene();
    // Writes the picture of the view (BMP); false when it could not be written.
    bool SavePicture(const QString& path);

    QAction* SaveBtn = nullptr;
    QAction* DefaultBtn = nullptr;
    QAction* ZoomInBtn = nullptr;
    QAction* ZoomOutBtn = nullptr;
    QAction* sb_z = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildScene();

    int kind_;
    kavro::terrain::view3d::TModelRec model_;
    kavro::terrain::view3d::Scene3D scene_;
    ModelGLView* image_ = nullptr;
    bool rotate_ = true, drag_ = false, zoomDrag_ = false;
    QPoint last_;
};

// The current OpenGL model window, if any.
extern QPointer<TGLVisir_frm> ModelViewWindow;
// Frees the current window and makes `w` current.
void ReplaceModelViewWindow(TGLVisir_frm* w);
