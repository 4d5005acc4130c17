/*
 * Takes two counts and an edge option from a loaded form and, separately, lays a grid of
 * microphones on a four-cornered surface. The preset buttons write only into the spin boxes, which
 * stay the source the accessors read. createMicGrid does not touch the dialog; its caller passes
 * the counts and the option in. Missing widgets read as 0 or unchecked, and a count of 0 makes
 * createMicGrid place nothing.
 */
#include "assistant/MicGridDialog.h"

#include "model/ParentWalks.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

namespace zok {

MicGridDialog::MicGridDialog(QWidget* form) : LoadedFormDialog(form, nullptr)
{
    setupForm();
}

MicGridDialog::~MicGridDialog()
{
    delete form();
}

void MicGridDialog::setupForm()
{
    length_ = formChild<QSpinBox>("sbDimLength");
    width_ = formChild<QSpinBox>("sbDimWidth");
    excludeEdges_ = formChild<QCheckBox>("cbExcludeEdges");
    const std::pair<const char*, void (MicGridDialog::*)()> presets[] = {
        {"btnDef1x1", &MicGridDialog::clicked1x1},
        {"btnDef3x5", &MicGridDialog::clicked3x5},
        {"btnDef5x7", &MicGridDialog::clicked5x7},
    };
    // This method is public and may run again; UniqueConnection then keeps a click from calling
    // its slot twice.
    for (const auto& [name, slot] : presets)
        if (auto* button = formChild<QPushButton>(name))
            connect(button, &QPushButton::clicked, this, slot, Qt::UniqueConnection);
    if (excludeEdges_)
        excludeEdges_->setChecked(false);
    if (form())
        form()->adjustSize();
}

int MicGridDialog::firstCount() const
{
    return length_ ? length_->value() : 0;
}

int MicGridDialog::secondCount() const
{
    return width_ ? width_->value() : 0;
}

bool MicGridDialog::excludeEdges() const
{
    return excludeEdges_ && excludeEdges_->isChecked();
}

void MicGridDialog::clicked1x1()
{
    preset(1, 1);
}

void MicGridDialog::clicked3x5()
{
    preset(3, 5);
}

void MicGridDialog::clicked5x7()
{
    preset(5, 7);
}

void MicGridDialog::preset(int first, int second)
{
    if (length_)
        length_->setValue(first);
    if (width_)
        width_->setValue(second);
}

namespace {

// Where the i-th of the positions of a row lies, from 0 to 1; a single one in the
// middle.
float gridFraction(int index, int divisor)
{
    // Guards the division for a lone position; three positions give 0, 0.5 and 1.
    return divisor < 2 ? 0.5f : float(index) / float(divisor - 1);
}

} // namespace

void createMicGrid(QuadSurface* surface, int firstCount, int secondCount, bool excludeEdges)
{
    Venue* venue = findParentOf<Venue>(surface);
    if (!venue || firstCount < 1 || secondCount < 1)
        return;
    const Plane3D quad = surface->polygon();
    const Point3D c0 = quad.corner(0);
    const Point3D c1 = quad.corner(1);
    const Point3D c2 = quad.corner(2);
    const Point3D c3 = quad.corner(3);
    // The first count runs along the shorter side.
    const bool secondEdgeShorter = (c3 - c0).lengthSquared() <= (c1 - c0).lengthSquared();
    // Rows step along the edge from corner 0 to corner 3. With that edge 4 long and the one to
    // corner 1 10 long, counts 3 and 5 give 3 rows of 5.
    const int rows = secondEdgeShorter ? firstCount : secondCount;
    const int columns = secondEdgeShorter ? secondCount : firstCount;
    // Excluded edges: laid out with one more row and column on every side, which are
    // left out.
    const int margin = excludeEdges ? 1 : 0;
    // Three rows with a margin have a divisor of 5 and i from 1 to 3, so they lie at 0.25, 0.5 and
    // 0.75.
    const int rowDivisor = rows + 2 * margin;
    const int columnDivisor = columns + 2 * margin;
    const float raise = surface->isAudience() ? float(surface->earHeight()) : 0.0f;
    for (int i = margin; i < rows + margin; ++i) {
        // Each row runs between points at the same fraction of two opposite edges, so the grid
        // follows a quad that is no rectangle.
        const float u = gridFraction(i, rowDivisor);
        const Point3D start = c0 + (c3 - c0) * u;
        const Point3D end = c1 + (c2 - c1) * u;
        for (int j = margin; j < columns + margin; ++j) {
            Point3D point = start + (end - start) * gridFraction(j, columnDivisor);
            point.z += raise;
            auto* microphone = new SpotMeasure(venue, QString());
            microphone->setPosition(point);
            microphone->setLockNode(surface);
            venue->addSpotMeasure(microphone);
        }
    }
}

} // namespace zok
