#include "designview/AbstractDesignView.h"

#include "designview/DesignViewCamera.h"
#include "designview/DesignViewItem.h"

#include "gui/ThemeColors.h"

#include <QPainter>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zok {

namespace {

constexpr double nearPlane = 1000.0;
constexpr double perspectiveFarPlane = 1e8;
constexpr double orthoFarPlane = 1e6;
constexpr double degreesPerRadian = 180.0 / M_PI;

bool isFiniteRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
           && r.width() != 0.0 && r.height() != 0.0;
}

} // namespace

void AbstractDesignView::initializeGL()
{
    initializeGLFunctions();
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions && std::strstr(extensions, "GL_EXT_texture_filter_anisotropic")) {
        anisotropicSupported_ = true;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
    }
}

void AbstractDesignView::resizeGL(int width, int height)
{
    setUpProjection(width, height);
    for (DesignViewItem* item : items())
        item->viewResized();
}

int AbstractDesignView::sceneHeight() const
{
    return height() - std::clamp(captionBandHeight(), 0, std::max(0, height() - 1));
}

bool AbstractDesignView::setUpProjection(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    QRectF r;
    if (viewMode() != Free) {
        r = viewRect(viewPlane());
        if (!isFiniteRect(r))
            return false;
    }
    // The scene keeps above the captions' band; window positions still count from
    // the widget's bottom edge, so picking needs nothing else.
    const int band = std::clamp(captionBandHeight(), 0, height - 1);
    const int sceneRows = height - band;
    glViewport(0, band, width, sceneRows);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (viewMode() == Free)
        gluPerspective(fieldOfView_, double(width) / double(sceneRows), nearPlane, perspectiveFarPlane);
    else
        glOrtho(r.x(), r.x() + r.width(), r.y(), r.y() + r.height(), nearPlane, orthoFarPlane);
    return true;
}

void AbstractDesignView::setUpFixedState()
{
    glEnable(GL_LINE_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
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
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHT1);
}

void AbstractDesignView::loadModelView()
{
    const double d = orthoCameraDistance;
    switch (viewMode()) {
    case Free: {
        const Point3D eye = cameraEye();
        const Point3D target = cameraTarget();
        gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 0.0, 1.0);
        break;
    }
    case Top:
        glTranslated(0.0, 0.0, -d);
        break;
    case Front:
        glRotated(-90.0, 1.0, 0.0, 0.0);
        glRotated(-90.0, 0.0, 0.0, 1.0);
        glTranslated(-d, 0.0, 0.0);
        break;
    case Side:
        glRotated(-90.0, 1.0, 0.0, 0.0);
        glTranslated(0.0, d, 0.0);
        break;
    case Slice: {
        const double a = -sliceAngle_;
        glRotated(-90.0, 1.0, 0.0, 0.0);
        glRotated(a * degreesPerRadian, 0.0, 0.0, 1.0);
        if (isArrayPreview()) {
            glTranslated(-slicePoint_.x, 0.0, 0.0);
            glTranslated(0.0, -slicePoint_.y, 0.0);
        }
        glTranslated(0.0, std::cos(a) * d, 0.0);
        glTranslated(std::sin(a) * d, 0.0, 0.0);
        break;
    }
    }
}

bool AbstractDesignView::paintScene()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    setUpFixedState();
    const bool projected = setUpProjection(width(), height());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (projected) {
        loadModelView();
        glGetIntegerv(GL_VIEWPORT, camera_->viewport.data());
        glGetDoublev(GL_MODELVIEW_MATRIX, camera_->modelView.data());
        glGetDoublev(GL_PROJECTION_MATRIX, camera_->projection.data());

        std::vector<DesignViewItem*> order = camera_->items;
        std::stable_sort(order.begin(), order.end(), [](const DesignViewItem* a, const DesignViewItem* b) {
            if (a->isTransparent() != b->isTransparent())
                return !a->isTransparent();
            return a->paintDepth() < b->paintDepth();
        });
        arrangeItemsForPaint(order);
        for (DesignViewItem* item : order)
            item->paintGL();
    }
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
    std::sort(order.begin(), order.end(), [](const DesignViewItem* a, const DesignViewItem* b) {
        return a->overlayOrder() < b->overlayOrder();
    });
    for (DesignViewItem* item : order) {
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
