/*
 * Paints a frame in two layers: the 3-D scene through raw GL, then the items' overlays through a
 * QPainter. paintEvent makes the context current and runs paintScene, which sets the GL state,
 * aims the camera, loads its matrices and paints a sorted copy of the item list. Overlays follow
 * only if the projection was usable. Both passes save and restore GL attributes, so state set for
 * one does not leak into the other.
 */
#include "designview/AbstractDesignView.h"

#include "designview/DesignViewCamera.h"
#include "designview/DesignViewItem.h"

#include "gui/ThemeColors.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace zok {

void AbstractDesignView::initializeGL()
{
    // Resolves the QGLFunctions entry points for this context, which has to happen before any of
    // them is called.
    initializeGLFunctions();
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions && std::strstr(extensions, "GL_EXT_texture_filter_anisotropic")) {
        anisotropicSupported_ = true;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
    }
}

void AbstractDesignView::resizeGL(int width, int height)
{
    // Items are told of the new size even if this fails and the old projection stays.
    setUpProjection(width, height);
    for (DesignViewItem* item : items())
        item->viewResized();
}

int AbstractDesignView::sceneHeight() const
{
    // The band is held to at most one row less than the height: 600 rows with a band of 40 leave
    // 560, while 30 rows with the same band leave 1 instead of -10.
    return height() - std::clamp(captionBandHeight(), 0, std::max(0, height() - 1));
}

bool AbstractDesignView::setUpProjection(int width, int height)
{
    if (!aimCamera(width, height))
        return false;
    const std::array<GLint, 4>& port = camera_->viewport;
    glViewport(port[0], port[1], port[2], port[3]);
    glMatrixMode(GL_PROJECTION);
    // Leaves GL in projection matrix mode, so callers must select the modelview matrix before they
    // load it.
    glLoadMatrixd(camera_->projection.data());
    return true;
}

void AbstractDesignView::setUpFixedState()
{
    glEnable(GL_LINE_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes filled polygons slightly back in depth, so that lines drawn on the same surface are
    // not hidden by it.
    glPolygonOffset(1.0f, 1.0f);
    const QColor background = themeColor(QStringLiteral("DesignView"));
    glClearColor(GLfloat(background.redF()), GLfloat(background.greenF()), GLfloat(background.blueF()), 1.0f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_LIGHT0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glEnable(GL_NORMALIZE);
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat position[] = {0.0f, 0.0f, 15.0f, 1.0f};
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    // GL transforms the position by the modelview matrix current at this call, which paintScene
    // makes before it loads the camera's.
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHT1);
}

bool AbstractDesignView::paintScene()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    setUpFixedState();
    const bool projected = setUpProjection(width(), height());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Cleared even without a projection, so a failed frame shows plain background.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (projected) {
        glLoadMatrixd(camera_->modelView.data());
        std::vector<DesignViewItem*> order = camera_->items;
        // Opaque items go first, so that transparent ones blend over them, and within each group
        // lower depths go first. The sort must be stable: on equal keys it keeps the list order
        // that addItem sets up.
        std::stable_sort(order.begin(), order.end(), [](const DesignViewItem* a, const DesignViewItem* b) {
            if (a->isTransparent() != b->isTransparent())
                return !a->isTransparent();
            return a->paintDepth() < b->paintDepth();
        });
        arrangeItemsForPaint(order);
        for (DesignViewItem* item : order)
            item->paintGL();
    }
    // Popped before the attributes, because glPopAttrib restores the matrix mode and the pop could
    // then hit another stack.
    glPopMatrix();
    glPopAttrib();
    return projected;
}

void AbstractDesignView::paintOverlays()
{
    glPushAttrib(GL_TEXTURE_BIT);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<DesignViewItem*> order = camera_->items;
    // Lower orders are painted first and end up underneath; equal ones have no guaranteed
    // sequence.
    std::sort(order.begin(), order.end(), [](const DesignViewItem* a, const DesignViewItem* b) {
        return a->overlayOrder() < b->overlayOrder();
    });
    for (DesignViewItem* item : order) {
        // Keeps one item's pen, transform or clipping from reaching the next.
        painter.save();
        item->paintOverlay(&painter);
        painter.restore();
    }
    // Ending the painter presents the frame.
    painter.end();
    glPopAttrib();
}

void AbstractDesignView::paintEvent(QPaintEvent*)
{
    // Without an OpenGL context (a platform that offers none) there is nothing to
    // draw into, and a painter on the widget would fail.
    if (!isValid())
        return;
    makeCurrent();
    if (paintScene()) {
        paintOverlays();
        return;
    }
    // The overlays would place themselves by a camera that no longer fits.
    if (doubleBuffer() && autoBufferSwap())
        swapBuffers();
}

} // namespace zok
