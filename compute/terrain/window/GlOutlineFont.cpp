#include "compute/terrain/window/GlOutlineFont.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "platform/gdi/fontmap.h"
#include "platform/text/codepage.h"

namespace kavro::terrain::glfont {

namespace {

// Glyphs are outlined at this pixel size and scaled to one unit per em.
constexpr double outlineEmPixels = 100.0;

struct OutlineTessState {
    std::deque<std::array<GLdouble, 3>> extra;  // vertices the tessellator made
};

void GLAPIENTRY outlineTessBegin(GLenum mode) { glBegin(mode); }
void GLAPIENTRY outlineTessEnd() { glEnd(); }
void GLAPIENTRY outlineTessVertex(void* v) { glVertex3dv(static_cast<const GLdouble*>(v)); }
void GLAPIENTRY outlineTessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data) {
    auto* s = static_cast<OutlineTessState*>(data);
    s->extra.push_back({coords[0], coords[1], coords[2]});
    *out = s->extra.back().data();
}

void tessellateOutline(GLUtesselator* tess, const std::vector<std::vector<std::array<GLdouble, 3>>>& contours,
                       double z, double nz) {
    OutlineTessState state;
    std::vector<std::vector<std::array<GLdouble, 3>>> at = contours;
    for (auto& c : at)
        for (auto& p : c) p[2] = z;
    gluTessNormal(tess, 0, 0, nz);
    glNormal3d(0, 0, nz);
    gluTessBeginPolygon(tess, &state);
    for (auto& c : at) {
        gluTessBeginContour(tess);
        for (auto& p : c) gluTessVertex(tess, p.data(), p.data());
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

}  // namespace

unsigned BuildOutlineFontLists(unsigned base, const QString& face, double depth) {
    if (base != 0) DeleteOutlineFontLists(base);
    base = glGenLists(256);
    if (base == 0) return 0;
    QFont font(QString::fromStdString(kavro::gdi::drawingFamily(face.toStdString())));
    font.setPixelSize(static_cast<int>(outlineEmPixels));
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferOutline);
    const QFontMetricsF metrics(font);
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&outlineTessBegin));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&outlineTessEnd));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&outlineTessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&outlineTessCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    const double unit = 1.0 / outlineEmPixels;
    for (int code = 0; code < 255; ++code) {
        // Character codes are those of code page 1250.
        const char byte = static_cast<char>(code);
        const QString decoded = QString::fromStdString(kavro::text::toUtf8(std::string_view(&byte, 1), kavro::text::CodePage::Cp1250));
        const QChar ch = decoded.isEmpty() ? QChar(u' ') : decoded[0];
        std::vector<std::vector<std::array<GLdouble, 3>>> contours;
        if (code >= 32) {
            QPainterPath path;
            path.addText(0, 0, font, QString(ch));
            for (const QPolygonF& poly : path.toSubpathPolygons()) {
                std::vector<std::array<GLdouble, 3>> c;
                for (const QPointF& p : poly) {
                    const std::array<GLdouble, 3> v{p.x() * unit, -p.y() * unit, 0};
                    if (c.empty() || c.back()[0] != v[0] || c.back()[1] != v[1]) c.push_back(v);
                }
                if (c.size() > 1 && c.front()[0] == c.back()[0] && c.front()[1] == c.back()[1]) c.pop_back();
                if (c.size() >= 3) contours.push_back(std::move(c));
            }
        }
        glNewList(base + static_cast<unsigned>(code), GL_COMPILE);
        if (!contours.empty()) {
            tessellateOutline(tess, contours, 0, 1);
            tessellateOutline(tess, contours, -depth, -1);
            glBegin(GL_QUADS);
            for (const auto& c : contours)
                for (std::size_t i = 0; i < c.size(); ++i) {
                    const auto& a = c[i];
                    const auto& b = c[(i + 1) % c.size()];
                    const double dx = b[0] - a[0], dy = b[1] - a[1];
                    const double l = std::hypot(dx, dy);
                    glNormal3d(l > 0 ? dy / l : 0, l > 0 ? -dx / l : 0, 0);
                    glVertex3d(a[0], a[1], 0);
                    glVertex3d(a[0], a[1], -depth);
                    glVertex3d(b[0], b[1], -depth);
                    glVertex3d(b[0], b[1], 0);
                }
            glEnd();
        }
        glTranslated(code >= 32 ? metrics.horizontalAdvance(ch) * unit : 0, 0, 0);
        glEndList();
    }
    gluDeleteTess(tess);
    return base;
}

void DeleteOutlineFontLists(unsigned base) {
    if (base != 0) glDeleteLists(base, 256);
}

void CallOutlineText(unsigned base, const QString& text) {
    if (base == 0 || text.isEmpty()) return;
    const std::string bytes = kavro::text::fromUtf8(text.toStdString(), kavro::text::CodePage::Cp1250);
    std::vector<GLubyte> codes;
    for (char c : bytes) codes.push_back(static_cast<GLubyte>(c) == 255 ? static_cast<GLubyte>('?') : static_cast<GLubyte>(c));
    glListBase(base);
    glCallLists(static_cast<GLsizei>(codes.size()), GL_UNSIGNED_BYTE, codes.data());
    glListBase(0);
}

}  // namespace kavro::terrain::glfont
