/*
 * Builds the model window's toolbar and drawing surface and turns button presses, mouse drags and
 * files into changes of one shared Scene3D. The window owns the scene and the GL widget keeps a
 * reference to it: handlers change the scene, then ask for a repaint through Redraw, and paintGL
 * reads the scene back. The widget caches vertex arrays, so new geometry must also go through
 * SceneChanged, while turning, moving and restyling call only Redraw. The caller fills the model
 * first; InitScene, or else the first timer tick, builds the scene from it.
 */
#include "compute/terrain/window/TGLVisir_frm.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "compute/terrain/view3d/scenefile.h"
#include "compute/terrain/window/GlOutlineFont.h"
#include "compute/terrain/window/TOptions3DForm.h"
#include "platform/ui/ui.h"

using kavro::terrain::view3d::Scene3D;
using kavro::terrain::view3d::SceneEntity;

// The window deletes itself on close, and a QPointer then turns null instead of dangling.
QPointer<TGLVisir_frm> ModelViewWindow;

// The old window is deleted at once, not later, so this must not be called from one of its own
// handlers. Passing the current window again keeps it; passing null just removes the old one.
void ReplaceModelViewWindow(TGLVisir_frm* w) {
    if (ModelViewWindow && ModelViewWindow != w) delete ModelViewWindow.data();
    ModelViewWindow = w;
}

namespace {

// The low byte is red, then green, then blue: 0xFF8000 gives red 0, green 128, blue 255.
void glvisirColor(std::uint32_t rgb, std::uint8_t alpha = 255) {
    glColor4ub(static_cast<GLubyte>(rgb & 0xFF), static_cast<GLubyte>((rgb >> 8) & 0xFF), static_cast<GLubyte>((rgb >> 16) & 0xFF), alpha);
}

// OpenGL applies the last call to a vertex first: a point is shifted by Position, turned about z,
// y and x, moved by Translation and scaled last. Reordering the calls changes the picture, since a
// turn after a shift swings the model round another centre.
void glvisirTransform(const SceneEntity& e) {
    glScaled(e.Scale[0], e.Scale[1], e.Scale[2]);
    glTranslated(e.Translation[0], e.Translation[1], e.Translation[2]);
    glRotated(e.Rotation[0], 1, 0, 0);
    glRotated(e.Rotation[1], 0, 1, 0);
    glRotated(e.Rotation[2], 0, 0, 1);
    glTranslated(e.Position[0], e.Position[1], e.Position[2]);
}

}  // namespace

// Only a reference to the scene is kept. The window's members, the scene among them, are destroyed
// before its child widgets, so this class's destructor must not touch scene_.
ModelGLView::ModelGLView(Scene3D& scene, QWidget* parent) : QOpenGLWidget(parent), scene_(scene) {
    QSurfaceFormat f;
    // The drawing relies on display lists, client arrays and the matrix stack, which a core
    // profile does not have. The format has to be set before the widget gets its context.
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

ModelGLView::~ModelGLView() {
    // A widget that was never shown has no context and no lists. Otherwise the context must be
    // current while the lists are deleted, as list numbers belong to it.
    if (fontBase_ != 0 && context()) {
        makeCurrent();
        kavro::terrain::glfont::DeleteOutlineFontLists(fontBase_);
        doneCurrent();
    }
}

// Only marks the arrays; several calls before a repaint cost one rebuild in paintGL.
void ModelGLView::SceneChanged() {
    stale_ = true;
    update();
}

// Qt runs this again when the widget gets a new context. List numbers of an earlier context mean
// nothing there, hence base 0 instead of the old fontBase_.
void ModelGLView::initializeGL() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    // A new context: the base text's lists are built on it.
    fontBase_ = kavro::terrain::glfont::BuildOutlineFontLists(0, "Arial", 0.3);
}

void ModelGLView::resizeGL(int w, int h) {
    const int height = std::max(1, h);  // a zero-height panel keeps a finite aspect
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With the eye at z = 8 (see paintGL), the planes 1 and 100 show world z from 7 down to -92.
    // At z = 0 the view is 2 * 8 * tan(15°), about 4.3 units, high.
    gluPerspective(30.0, static_cast<double>(std::max(1, w)) / height, 1.0, 100.0);
    glViewport(0, 0, std::max(1, w), height);
    glMatrixMode(GL_MODELVIEW);
}

// The arrays are read from client memory during the draw calls, so `a` must stay unchanged until
// they return. Style and transform come from the live entity, which is why changing them needs no
// new arrays.
void ModelGLView::drawEntity(const SceneEntity& e, const SceneEntity::Arrays& a) {
    if (!e.Visible || a.Positions.empty()) return;
    glPushMatrix();
    glvisirTransform(e);
    glVertexPointer(3, GL_FLOAT, 0, a.Positions.data());
    glNormalPointer(GL_FLOAT, 0, a.Normals.data());
    // Draws the entity once in the given polygon mode. With `outline` set the colour array is off,
    // so the single wire colour applies to every vertex; otherwise each vertex has its own colour.
    const auto pass = [&](GLenum mode, bool outline) {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        if (outline) {
            // The outline pass of style 3: every point in the wire colour.
            glDisableClientState(GL_COLOR_ARRAY);
            glvisirColor(e.WireColor);
            glLineWidth(2.0f);
        } else {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, a.Colors.data());
        }
        // Runs of faces with the same vertex count go in one call: triangles
        // and quads as such, larger polygons one by one. A face standing for
        // itself and its reversed copy is drawn once, unculled and lit on
        // both sides: the picture of the two under back-face culling.
        const std::size_t faces = a.FirstOfFace.size();
        std::size_t from = 0;
        // The edge pairs stand in for the two-sided faces at the front of the list, so the face
        // loop then starts at TwoSided. The pointers must go back to the face arrays first,
        // because the remaining faces are indexed into those.
        if (mode == GL_LINE && !a.EdgePositions.empty()) {
            // Merged faces outline from their edge pairs.
            glVertexPointer(3, GL_FLOAT, 0, a.EdgePositions.data());
            glNormalPointer(GL_FLOAT, 0, a.EdgeNormals.data());
            if (!outline) glColorPointer(4, GL_UNSIGNED_BYTE, 0, a.EdgeColors.data());
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(a.EdgePositions.size() / 3));
            glVertexPointer(3, GL_FLOAT, 0, a.Positions.data());
            glNormalPointer(GL_FLOAT, 0, a.Normals.data());
            if (!outline) glColorPointer(4, GL_UNSIGNED_BYTE, 0, a.Colors.data());
            from = a.TwoSided;
        }
        for (std::size_t f = from; f < faces;) {
            const bool twoSided = f < a.TwoSided;
            if (twoSided) {
                glDisable(GL_CULL_FACE);
                glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
            }
            const GLint n = a.CountOfFace[f];
            std::size_t end = f + 1;
            // A run may not cross from the two-sided faces into the single-sided ones, since
            // culling and lighting differ between them.
            const std::size_t stop = twoSided ? a.TwoSided : faces;
            // Vertex counts 4, 4, 4, 3 give one GL_QUADS call with (3 - 0) * 4 = 12 vertices, then
            // one GL_TRIANGLES call with 3. This needs the vertices of neighbouring faces to
            // follow each other in the arrays. Polygons of five or more cannot be joined, as
            // GL_POLYGON takes all its vertices as one face.
            if (n >= 1 && n <= 4)
                while (end < stop && a.CountOfFace[end] == n) ++end;
            if (n > 0) {
                const GLint first = a.FirstOfFace[f];
                const GLint count = n > 4 ? n : static_cast<GLint>(end - f) * n;
                // Two-vertex faces are plain lines and are drawn thicker; the width of the current
                // pass is put back afterwards for the outlines that follow.
                if (n == 2) glLineWidth(3.0f);
                const GLenum kind = n >= 5 ? GL_POLYGON : n == 4 ? GL_QUADS : n == 3 ? GL_TRIANGLES : n == 2 ? GL_LINES : GL_POINTS;
                glDrawArrays(kind, first, count);
                if (n == 2) glLineWidth(outline ? 2.0f : 1.0f);
            }
            if (twoSided) {
                glEnable(GL_CULL_FACE);
                glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
            }
            f = end;
        }
    };
    switch (e.Style) {
    case 0: pass(GL_POINT, false); break;
    case 1: pass(GL_LINE, false); break;
    // Fill first, outline second, so that the wire colour is laid over the filled faces.
    case 3:
        pass(GL_FILL, false);
        pass(GL_LINE, true);
        break;
    default: pass(GL_FILL, false); break;
    }
    // A colour array left enabled would override the glColor of whatever is drawn next.
    glDisableClientState(GL_COLOR_ARRAY);
    glLineWidth(1);
    glPopMatrix();
}

// Uses the entity's own transform, then the text's. As the last call acts first, the glyphs are
// scaled by TextScale, turned by TextRotation and only then placed like any other entity. Without
// font lists nothing is drawn.
void ModelGLView::drawText(const SceneEntity& e) {
    if (!e.Visible || fontBase_ == 0) return;
    glPushMatrix();
    if (e.Style <= 2) glPolygonMode(GL_FRONT_AND_BACK, e.Style == 0 ? GL_POINT : (e.Style == 1 ? GL_LINE : GL_FILL));
    glvisirTransform(e);
    glRotated(e.TextRotation[0], 1, 0, 0);
    glRotated(e.TextRotation[1], 0, 1, 0);
    glRotated(e.TextRotation[2], 0, 0, 1);
    glScaled(e.TextScale, e.TextScale, e.TextScale);
    glvisirColor(e.Color, e.Alpha);
    glDisable(GL_CULL_FACE);  // the sides of the extrusion run both ways round
    kavro::terrain::glfont::CallOutlineText(fontBase_, QString::fromStdString(e.Text));
    glEnable(GL_CULL_FACE);
    glPopMatrix();
}

void ModelGLView::paintGL() {
    if (stale_) {
        frames_.clear();
        decor_.clear();
        for (const SceneEntity& e : scene_.Entities()) frames_.push_back(e.Flatten(true));
        // Texts get empty arrays, which keeps decor_[i] matched to Decor()[i] in the loop below.
        for (const SceneEntity& e : scene_.Decor()) decor_.push_back(e.IsText ? SceneEntity::Arrays{} : e.Flatten(true));
        stale_ = false;
    }
    const GLfloat none[] = {0, 0, 0, 0};
    // Turns off OpenGL's default global ambient light of 0.2, leaving GL_LIGHT0 as the only
    // source.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 8, 0, 0, -100, 0, 1, 0);
    const GLfloat position[] = {-10, 0, -5, 1};
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1}, diffuse[] = {0.25f, 0.25f, 0.25f, 1}, specular[] = {0.1f, 0.1f, 0.1f, 1};
    // The position is transformed by the modelview matrix of this moment, so it must come after
    // gluLookAt: the light then stays fixed in the world while entities turn under their own
    // matrices.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // Added to the default constant factor 1: at distance 10 the light is divided by 1 + 0.01 * 10
    // = 1.1.
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.01f);
    glEnable(GL_LIGHT0);
    const std::uint32_t bg = scene_.Background;
    glClearColor((bg & 0xFF) / 255.0f, ((bg >> 8) & 0xFF) / 255.0f, ((bg >> 16) & 0xFF) / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene_.Translucent) glDisable(GL_DEPTH_TEST);
    else glEnable(GL_DEPTH_TEST);
    // With lighting on, vertex colours count only through this; without it the faces would show
    // the default material.
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // The scene can change its entities before the cached arrays are rebuilt, so the index is held
    // within both lists.
    for (std::size_t i = 0; i < frames_.size() && i < scene_.Entities().size(); ++i) drawEntity(scene_.Entities()[i], frames_[i]);
    for (std::size_t i = 0; i < decor_.size() && i < scene_.Decor().size(); ++i) {
        const SceneEntity& e = scene_.Decor()[i];
        if (e.IsText) drawText(e);
        else drawEntity(e, decor_[i]);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TGLVisir_frm::TGLVisir_frm(int sourceKind, QWidget* parent) : QWidget(parent), kind_(sourceKind) {
    setObjectName("GLVisir_frm");
    setWindowTitle("Model 3D");
    setAttribute(Qt::WA_DeleteOnClose);
    // At least 330 high; as wide as the whole tool row, which its layout keeps.
    setMinimumHeight(330);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    bar->setObjectName("TopPanel");
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(2, 2, 2, 2);
    bl->setSpacing(1);
    layout->addWidget(bar);
    image_ = new ModelGLView(scene_, this);
    image_->setObjectName("ImagePanel");
    image_->installEventFilter(this);
    layout->addWidget(image_, 1);

    // Takes the member pointer by reference, so the button exists in its field before the
    // connections below use it.
    const auto button = [&](QToolButton*& b, const char* name, const QString& text, const QString& hint) {
        b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        bl->addWidget(b);
        return b;
    };
    button(OpenBtn, "OpenBtn", "Otwórz", "Otwórz");
    button(SaveBtn, "SaveBtn", "Zapisz", "Zapisz");
    button(RotateBtn, "RotateBtn", "Obrót", "Tryb obracania");
    button(MoveBtn, "MoveBtn", "Przesuń", "Tryb przesuwania");
    // Button groups are exclusive by default, so exactly one of the two modes stays checked; the
    // initial check matches rotate_ starting as true.
    auto* modes = new QButtonGroup(this);
    for (QToolButton* b : {RotateBtn, MoveBtn}) {
        b->setCheckable(true);
        modes->addButton(b);
    }
    RotateBtn->setChecked(true);
    button(LeftBtn, "LeftBtn", "←", "Obrót YZ");
    button(RightBtn, "RightBtn", "→", "Obrót YZ");
    button(DownBtn, "DownBtn", "↓", "Obrót XZ");
    button(UpBtn, "UpBtn", "↑", "Obrót XZ");
    button(right2btn, "right2btn", "↻", "Obrót XY");
    button(left2btn, "left2btn", "↺", "Obrót XY");
    button(DefaultBtn, "DefaultBtn", "Start", "Pozycja startowa");
    button(ZoomInBtn, "ZoomInBtn", "+", "Powiększ");
    button(ZoomOutBtn, "ZoomOutBtn", "-", "Pomniejsz");
    button(OptionsBtn, "OptionsBtn", "Opcje", "Opcje");
    button(SpeedButton1, "SpeedButton1", "Ramka", "Ramka");
    button(SpeedButton2, "SpeedButton2", "Wypełnienie", "Wypełnienie");
    button(SpeedButton3, "SpeedButton3", "Ramka + wypełnienie", "Ramka + wypełnienie");
    auto* styles = new QButtonGroup(this);
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        b->setCheckable(true);
        styles->addButton(b);
    }
    SpeedButton3->setChecked(true);
    button(sb_z, "sb_z", "Z x 1.5", "Przeskalowanie osi Z");
    // Never shown: the combo holds the chosen style, which the three style buttons write and
    // DrawStyle reads.
    StyleCombo = new QComboBox(bar);
    StyleCombo->setObjectName("StyleCombo");
    StyleCombo->addItems({"Ramka", "Wypełnienie", "Ramka+wypełnienie"});
    StyleCombo->setCurrentIndex(2);
    StyleCombo->setVisible(false);
    bl->addStretch(1);
    DiapasonesPanel = new QLabel("z:(0.000,1.000)  x:(0.000,1.000)  y:(0.000,1.000)", bar);
    DiapasonesPanel->setObjectName("DiapasonesPanel");
    DiapasonesPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DiapasonesPanel->setVisible(false);
    DiapasonesPanel->installEventFilter(this);
    bl->addWidget(DiapasonesPanel);

    connect(OpenBtn, &QToolButton::clicked, this, [this] {
        QFileDialog d(this, "Otwórz", QString(), "3D Model File (*.3mf)");
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) OpenFile(d.selectedFiles().front());
    });
    connect(SaveBtn, &QToolButton::clicked, this, [this] {
        QFileDialog d(this, "Zapisz", QString(), "3D Model Format (*.3mf);;Bitmap (*.bmp)");
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets this one, so "teren" becomes "teren.3mf" and
        // SaveToFile writes a model file.
        d.setDefaultSuffix("3mf");
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) SaveToFile(d.selectedFiles().front());
    });
    connect(RotateBtn, &QToolButton::clicked, this, [this] { rotate_ = true; });
    connect(MoveBtn, &QToolButton::clicked, this, [this] { rotate_ = false; });
    // Pressing only records a code; actionTick repeats the action until the release sets it back
    // to 0. The code is fixed at the press, from the mode active then.
    for (QToolButton* b : {LeftBtn, RightBtn, DownBtn, UpBtn, right2btn, left2btn, ZoomInBtn, ZoomOutBtn}) {
        connect(b, &QToolButton::pressed, this, [this, b] { held_ = heldCode(b); });
        connect(b, &QToolButton::released, this, [this] { held_ = 0; });
    }
    connect(DefaultBtn, &QToolButton::clicked, this, [this] {
        scene_.ResetView();
        Redraw();
    });
    connect(OptionsBtn, &QToolButton::clicked, this, [this] {
        if (options_) options_->ShowForView(this);
    });
    const auto style = [this](int item) {
        StyleCombo->setCurrentIndex(item);
        scene_.SetDrawStyle(DrawStyle());
        Redraw();
    };
    connect(SpeedButton1, &QToolButton::clicked, this, [style] { style(0); });
    connect(SpeedButton2, &QToolButton::clicked, this, [style] { style(1); });
    connect(SpeedButton3, &QToolButton::clicked, this, [style] { style(2); });
    // The factor is applied to the model itself and so builds up: a height of 10 becomes 15, then
    // 22.5. The scene is built from the model again, because its own points are already fitted.
    connect(sb_z, &QToolButton::clicked, this, [this] {
        scene_.Clear();
        for (auto& v : model_.Vertices) v.Z *= 1.5;
        built_ = false;
        buildScene();
    });
    // Also builds the scene if InitScene was not called, so the model should be filled before
    // control returns to the event loop.
    ActionTimer = new QTimer(this);
    ActionTimer->setObjectName("ActionTimer");
    ActionTimer->setInterval(50);
    connect(ActionTimer, &QTimer::timeout, this, [this] { actionTick(); });
    ActionTimer->start();
    resize(std::max(800, minimumSizeHint().width()), 600);
}

// Clears the global only if it still names this window, so a newer window is not forgotten.
TGLVisir_frm::~TGLVisir_frm() {
    if (ModelViewWindow == this) ModelViewWindow = nullptr;
}

// Resets style, mode and drags, but builds only once: changes made to the model after the first
// build are not picked up here.
void TGLVisir_frm::InitScene() {
    StyleCombo->setCurrentIndex(2);
    rotate_ = true;
    RotateBtn->setChecked(true);
    drag_ = zoomDrag_ = false;
    if (!built_) buildScene();
}

int TGLVisir_frm::DrawStyle() const {
    switch (StyleCombo->currentIndex()) {
    case 0: return 1;
    case 2: return 3;
    default: return 2;
    }
}

// Codes 1 to 6 turn, 7 to 10 move, 11 and 12 zoom. The arrow buttons depend on the mode: LeftBtn
// gives 2 when turning and 8 when moving. The two XY buttons have no meaning when moving and give
// 0.
int TGLVisir_frm::heldCode(QToolButton* b) const {
    if (b == ZoomInBtn) return 11;
    if (b == ZoomOutBtn) return 12;
    if (b == right2btn) return rotate_ ? 3 : 0;
    if (b == left2btn) return rotate_ ? 4 : 0;
    if (b == LeftBtn) return rotate_ ? 2 : 8;
    if (b == RightBtn) return rotate_ ? 1 : 7;
    if (b == DownBtn) return rotate_ ? 6 : 10;
    if (b == UpBtn) return rotate_ ? 5 : 9;
    return 0;
}

void TGLVisir_frm::actionTick() {
    if (!built_) buildScene();
    if (held_ == 0) return;
    // One tick turns by 3.0 or moves and zooms by 0.1. At 50 ms a tick, a button held for a second
    // turns by about 60 or moves by about 2.
    scene_.ApplyAction(held_, held_ <= 6 ? 3.0 : 0.1);
    Redraw();
}

// Sets built_ first, so timer ticks do not build again. The options dialog is made once and kept
// for later rebuilds.
void TGLVisir_frm::buildScene() {
    built_ = true;
    scene_.Clear();
    scene_.AddFrame(model_);
    scene_.SetDrawStyle(3);
    fitAndReset(false, true);
    if (!options_) options_ = new TOptions3DForm(this);
}

void TGLVisir_frm::fitAndReset(bool symmetric, bool uniform) {
    scene_.FitToCube(symmetric, uniform);
    resetView();
}

// OpenBtn is not in the list, so a file can still be opened when the scene is empty. SceneChanged
// is needed besides Redraw, which alone would paint the old arrays.
void TGLVisir_frm::resetView() {
    const bool any = !scene_.Entities().empty();
    for (QWidget* w : std::initializer_list<QWidget*>{UpBtn, DownBtn, LeftBtn, RightBtn, DefaultBtn, ZoomInBtn, ZoomOutBtn,
                                                      StyleCombo, OptionsBtn, RotateBtn, MoveBtn, SaveBtn})
        w->setEnabled(any);
    scene_.ResetView();
    image_->SceneChanged();
    Redraw();
}

void TGLVisir_frm::Redraw() {
    DiapasonesPanel->setText(QString::fromStdString(scene_.RangesCaption()));
    DiapasonesPanel->setVisible(scene_.RangesVisible);
    image_->update();
}

// The scene's value is what paintGL clears with; the palette is kept in step for the widget's own
// background. The top byte is dropped, and red is the low byte as in glvisirColor.
void TGLVisir_frm::SetBackgroundColor(std::uint32_t rgb) {
    scene_.Background = rgb & 0xFFFFFF;
    QPalette p = image_->palette();
    p.setColor(QPalette::Window, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    image_->setPalette(p);
    Redraw();
}

// grabFramebuffer renders the frame anew and reads it back, so the picture has the view's current
// size and state.
bool TGLVisir_frm::SavePicture(const QString& path) { return image_->grabFramebuffer().save(path, "BMP"); }

bool TGLVisir_frm::SaveToFile(const QString& path) {
    if (path.endsWith(".bmp")) {
        if (SavePicture(path)) return true;
        kavro::ui::showError("Nie można zapisać pliku " + path.toStdString());
        return false;
    }
    std::string error;
    if (kavro::terrain::view3d::SaveSceneFile(scene_, path.toStdString(), error)) return true;
    kavro::ui::showError(error);
    return false;
}

// Frames go straight into the scene and the model is left as it was. The combo's style is applied
// to them, and the last call brings the widget's palette in line with the background read from the
// file.
bool TGLVisir_frm::OpenFile(const QString& path) {
    std::string error;
    if (!kavro::terrain::view3d::LoadSceneFile(path.toStdString(), scene_, error)) {
        kavro::ui::showError(error);
        return false;
    }
    scene_.SetDrawStyle(DrawStyle());
    // The file holds the fitted points: fitted again, a model resting on the
    // cube's floor would be centred anew.
    scene_.TakeFitted(scene_.Symmetric, scene_.Uniform);
    resetView();
    SetBackgroundColor(scene_.Background);
    return true;
}

// Any button other than the left one starts a zoom drag.
void TGLVisir_frm::mousePressEvent(QMouseEvent* e) {
    (e->button() == Qt::LeftButton ? drag_ : zoomDrag_) = true;
    last_ = e->position().toPoint();
}

// Releasing any button ends both kinds of drag, even if another is still down.
void TGLVisir_frm::mouseReleaseEvent(QMouseEvent*) {
    drag_ = zoomDrag_ = false;
    held_ = 0;
}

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
    if (drag_ || zoomDrag_) Redraw();
    // Steps are relative, so the position must advance each time, or earlier movement would be
    // applied again.
    last_ = p;
}

// Routes mouse events from the view and the ranges caption to the window's handlers. Returning
// true keeps them from the child and from being passed on to the parent, where they would be
// handled twice. Positions are in the child's coordinates, which is enough because only
// differences are used.
bool TGLVisir_frm::eventFilter(QObject* o, QEvent* e) {
    if (o == image_ || o == DiapasonesPanel) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: mousePressEvent(static_cast<QMouseEvent*>(e)); return true;
        case QEvent::MouseMove: mouseMoveEvent(static_cast<QMouseEvent*>(e)); return true;
        case QEvent::MouseButtonRelease: mouseReleaseEvent(static_cast<QMouseEvent*>(e)); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(o, e);
}
