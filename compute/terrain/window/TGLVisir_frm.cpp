#include "compute/terrain/window/TGLVisir_frm.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QAction>
#include <QFileDialog>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/ui/ui.h"

using kavro::terrain::view3d::Scene3D;
using kavro::terrain::view3d::SceneEntity;

QPointer<TGLVisir_frm> ModelViewWindow;

void ReplaceModelViewWindow(TGLVisir_frm* w) {
    if (ModelViewWindow && ModelViewWindow != w) delete ModelViewWindow.data();
    ModelViewWindow = w;
}

ModelGLView::ModelGLView(Scene3D& scene, QWidget* parent) : QOpenGLWidget(parent), scene_(scene) {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setDepthBufferSize(24);
    setFormat(f);
    setMinimumSize(100, 100);
}

void ModelGLView::SceneChanged() {
    stale_ = true;
    update();
}

void ModelGLView::initializeGL() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

void ModelGLView::resizeGL(int w, int h) {
    const int height = std::max(1, h);  // a zero-height panel keeps a finite aspect
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30.0, static_cast<double>(std::max(1, w)) / height, 1.0, 100.0);
    glViewport(0, 0, std::max(1, w), height);
    glMatrixMode(GL_MODELVIEW);
}

void ModelGLView::paintGL() {
    if (stale_) {
        arrays_.clear();
        for (const SceneEntity& e : scene_.Entities()) arrays_.push_back(e.Flatten());
        stale_ = false;
    }
    const GLfloat none[] = {0, 0, 0, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 8, 0, 0, -100, 0, 1, 0);
    const GLfloat position[] = {-10, 0, -5, 1};
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1}, diffuse[] = {0.25f, 0.25f, 0.25f, 1}, specular[] = {0.1f, 0.1f, 0.1f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.01f);
    glEnable(GL_LIGHT0);
    const std::uint32_t bg = scene_.Background;
    glClearColor((bg & 0xFF) / 255.0f, ((bg >> 8) & 0xFF) / 255.0f, ((bg >> 16) & 0xFF) / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    for (std::size_t i = 0; i < arrays_.size() && i < scene_.Entities().size(); ++i) {
        const SceneEntity& e = scene_.Entities()[i];
        const SceneEntity::Arrays& a = arrays_[i];
        if (!e.Visible || a.Positions.empty()) continue;
        glPushMatrix();
        glScaled(e.Scale[0], e.Scale[1], e.Scale[2]);
        glTranslated(e.Translation[0], e.Translation[1], e.Translation[2]);
        glRotated(e.Rotation[0], 1, 0, 0);
        glRotated(e.Rotation[1], 0, 1, 0);
        glRotated(e.Rotation[2], 0, 0, 1);
        glVertexPointer(3, GL_FLOAT, 0, a.Positions.data());
        glNormalPointer(GL_FLOAT, 0, a.Normals.data());
        const auto pass = [&](GLenum mode, bool wire) {
            glPolygonMode(GL_FRONT_AND_BACK, mode);
            if (wire) {
                glDisableClientState(GL_COLOR_ARRAY);
                glColor4ub(e.WireColor & 0xFF, (e.WireColor >> 8) & 0xFF, (e.WireColor >> 16) & 0xFF, 255);
                glLineWidth(e.Style == 3 ? 2.0f : 1.0f);
            } else {
                glEnableClientState(GL_COLOR_ARRAY);
                glColorPointer(4, GL_UNSIGNED_BYTE, 0, a.Colors.data());
            }
            for (std::size_t f = 0; f < a.FirstOfFace.size(); ++f) {
                const GLint n = a.CountOfFace[f];
                glDrawArrays(n >= 3 ? GL_POLYGON : (n == 2 ? GL_LINES : GL_POINTS), a.FirstOfFace[f], n);
            }
        };
        if (e.Style == 1) pass(GL_LINE, true);
        else if (e.Style == 3) {
            pass(GL_FILL, false);
            pass(GL_LINE, true);
        } else {
            pass(GL_FILL, false);
        }
        glDisableClientState(GL_COLOR_ARRAY);
        glLineWidth(1);
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

TGLVisir_frm::TGLVisir_frm(int sourceKind, QWidget* parent) : QWidget(parent), kind_(sourceKind) {
    setObjectName("GLVisir_frm");
    setWindowTitle("Model 3D");
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(350, 330);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    image_ = new ModelGLView(scene_, this);
    image_->installEventFilter(this);
    layout->addWidget(image_, 1);
    const auto add = [&](QAction*& a, const char* name, const QString& text, const QString& hint, auto&& fn) {
        a = bar->addAction(text);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, fn);
    };
    add(SaveBtn, "SaveBtn", "Zapisz", "Zapisz", [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Zapisz", QString(), "Rysunek (*.bmp)");
        if (!path.isEmpty() && !SavePicture(path)) kavro::ui::showError("Nie można zapisać pliku " + path.toStdString());
    });
    add(DefaultBtn, "DefaultBtn", "Start", "Pozycja startowa", [this] {
        scene_.ResetView();
        image_->update();
    });
    add(ZoomInBtn, "ZoomInBtn", "+", "Powiększ", [this] {
        scene_.ApplyAction(11, 0.1);
        image_->update();
    });
    add(ZoomOutBtn, "ZoomOutBtn", "-", "Pomniejsz", [this] {
        scene_.ApplyAction(12, 0.1);
        image_->update();
    });
    add(sb_z, "sb_z", "Z x 1.5", "Wysokości x 1.5", [this] {
        for (auto& v : model_.Vertices) v.Z *= 1.5;
        buildScene();
    });
    resize(800, 600);
}

TGLVisir_frm::~TGLVisir_frm() {
    if (ModelViewWindow == this) ModelViewWindow = nullptr;
}

void TGLVisir_frm::InitScene() { buildScene(); }

void TGLVisir_frm::buildScene() {
    scene_.Clear();
    scene_.AddFrame(model_);
    scene_.SetDrawStyle(3);
    scene_.FitToCube(false, true);
    scene_.ResetView();
    const bool any = !scene_.Entities().empty() && !model_.Faces.empty();
    for (QAction* a : {SaveBtn, DefaultBtn, ZoomInBtn, ZoomOutBtn}) a->setEnabled(any);
    image_->SceneChanged();
}

bool TGLVisir_frm::SavePicture(const QString& path) { return image_->grabFramebuffer().save(path, "BMP"); }

void TGLVisir_frm::mousePressEvent(QMouseEvent* e) {
    (e->button() == Qt::LeftButton ? drag_ : zoomDrag_) = true;
    last_ = e->position().toPoint();
}

void TGLVisir_frm::mouseReleaseEvent(QMouseEvent*) { drag_ = zoomDrag_ = false; }

void TGLVisir_frm::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    const int dx = p.x() - last_.x(), dy = p.y() - last_.y();
    if (drag_) {
        if (rotate_) {
            if (dx) scene_.ApplyAction(dx > 0 ? 1 : 2, std::abs(dx) * 1.0);
            if (dy) scene_.ApplyAction(dy > 0 ? 6 : 5, std::abs(dy) * 1.0);
        } else {
            if (dx) scene_.ApplyAction(dx > 0 ? 7 : 8, std::abs(dx) * 0.02);
            if (dy) scene_.ApplyAction(dy > 0 ? 10 : 9, std::abs(dy) * 0.02);
        }
    } else if (zoomDrag_) {
        if (dx) scene_.ApplyAction(dx > 0 ? 11 : 12, std::abs(dx) * 0.02);
        if (dy) scene_.ApplyAction(dy > 0 ? 11 : 12, std::abs(dy) * 0.02);
    }
    if (drag_ || zoomDrag_) image_->update();
    last_ = p;
}

bool TGLVisir_frm::eventFilter(QObject* o, QEvent* e) {
    if (o == image_) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: mousePressEvent(static_cast<QMouseEvent*>(e)); return true;
        case QEvent::MouseMove: mouseMoveEvent(static_cast<QMouseEvent*>(e)); return true;
        case QEvent::MouseButtonRelease: mouseReleaseEvent(static_cast<QMouseEvent*>(e)); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(o, e);
}
