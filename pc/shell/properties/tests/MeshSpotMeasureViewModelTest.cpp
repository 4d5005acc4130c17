/*
 * Drives the property editor's rows for a mesh and for a spot measure, checking both the value
 * that reaches the node and the kind of notice the node sends for it. Each fixture puts one node
 * into the venue and shows it, so that `viewModel()` is the row object of that node. Values go in
 * through a clicked editor or straight through the setters of the row object. The nodes keep
 * positions in millimetres, while the rows take metres and show metres or feet.
 */
#include "shell/properties/tests/PropertyEditorFixture.h"

#include "model/Mesh.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "shell/properties/MeshViewModelObject.h"
#include "shell/properties/SpotMeasureViewModelObject.h"

#include <QDoubleSpinBox>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

class MeshRows : public PropertyEditorFixture
{
protected:
    void SetUp() override
    {
        PropertyEditorFixture::SetUp();
        mesh = new Mesh(model.venue(), QStringLiteral("hall.obj"), QStringLiteral("Hall"));
        model.venue()->addMesh(mesh);
        mesh->setPosition({1500, 0, 0});
        show({mesh});
    }

    MeshViewModelObject* rows() const { return qobject_cast<MeshViewModelObject*>(viewModel()); }

    Mesh* mesh = nullptr;
};

TEST_F(MeshRows, MovingMakesAnUndoStepTurningAndScalingDoNot)
{
    EXPECT_EQ(topLevelLabels(), (QStringList{"Name", "Location", "Scale", "Rotation", "Inclination", "Roll"}));
    EXPECT_STREQ(viewModel()->metaObject()->className(), "MeshViewModelObject");
    EXPECT_TRUE(viewModel()->inherits("AbstractViewModelObject"));
    EXPECT_NE(viewModel()->qt_metacast("UnitsAndFormatting"), nullptr);
    EXPECT_EQ(value("x"), "1.5m");
    picture("property-editor-mesh");
    NoticeRecorder notices(*mesh);
    auto* box = clickValue<QDoubleSpinBox>("x");
    ASSERT_NE(box, nullptr);
    typeInto(box, "4");
    EXPECT_EQ(mesh->position().x, 4000.0f);
    EXPECT_EQ(notices.undoable(), 1);

    // Emptied so that the counts below start at zero: the four setter calls that follow have to
    // give exactly four quiet notices and no undoable one.
    notices.notices.clear();
    rows()->setRotation(30.0);
    rows()->setScale(0.0);
    EXPECT_EQ(mesh->scale(), 0.0f) << "taken as entered";
    rows()->setScale(-2.0);
    EXPECT_EQ(mesh->scale(), -2.0f);
    rows()->setInclination(90.0);
    EXPECT_EQ(mesh->rotation().y, float(M_PI / 2));
    EXPECT_EQ(notices.undoable(), 0);
    EXPECT_EQ(notices.quiet(), 4);

    rows()->setRotation(qQNaN());
    rows()->setScale(qQNaN());
    // Infinity is turned away like NaN. A finite number out of range is stored at the limit
    // instead: the 1e6 m below would be 1e9 mm and ends at 5e7 mm.
    rows()->setX(qInf());
    EXPECT_EQ(notices.quiet(), 4) << "no number stores nothing";
    rows()->setY(1e6);
    EXPECT_EQ(mesh->position().y, 5e7f);
}

TEST_F(MeshRows, UnitsFollowTheSetting)
{
    settings->setValue("metric", false);
    // The rows take up the setting through the event loop, hence the wait. 1500 mm / 304.8 is
    // 4.92, shown as 4.9ft.
    ASSERT_TRUE(runEventLoopUntil([this] { return value("x") == "4.9ft"; }, 2000)) << value("x").toStdString();
    EXPECT_EQ(value("Rotation"), "0.0°");
}

class SpotMeasureRows : public PropertyEditorFixture
{
protected:
    void SetUp() override
    {
        PropertyEditorFixture::SetUp();
        mic = new SpotMeasure(model.venue(), QStringLiteral("Mic 1"));
        model.venue()->addSpotMeasure(mic);
        mic->setSplValue(93.46f);
        show({mic});
    }

    SpotMeasureViewModelObject* rows() const { return qobject_cast<SpotMeasureViewModelObject*>(viewModel()); }

    SpotMeasure* mic = nullptr;
};

TEST_F(SpotMeasureRows, TheLevelIsShownOnly)
{
    EXPECT_EQ(topLevelLabels(), (QStringList{"Name", "SPL", "Location", "Enabled", "Locked"}));
    EXPECT_EQ(value("SPL"), "93.5 dB");
    EXPECT_FALSE(row("SPL")->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(clickValue<QDoubleSpinBox>("SPL"), nullptr);
    picture("property-editor-spot-measure");

    NoticeRecorder notices(*mic);
    // 60000 m would be 6e7 mm, so the node stores its limit of 5e7 mm. The move counts as
    // undoable, whereas the switch of `Enabled` below is a quiet change.
    rows()->setX(60000.0);
    EXPECT_EQ(mic->position().x, 5e7f) << "the node keeps it within 50 km";
    EXPECT_EQ(notices.undoable(), 1);
    clickValue("Enabled");
    EXPECT_FALSE(mic->isEnabled());
    EXPECT_EQ(notices.quiet(), 1);
}

TEST_F(SpotMeasureRows, ALockedPointKeepsOnlyItsLockEditable)
{
    NoticeRecorder notices(*mic);
    clickValue("Locked");
    EXPECT_TRUE(mic->isMovementLocked());
    // Sets the value it already has. The click gave the first quiet notice and this call gives the
    // second.
    rows()->setLocked(true);
    EXPECT_EQ(notices.quiet(), 2) << "the lock notifies even when it stays";
    refresh();
    for (const char* label : {"Name", "Location", "x", "Enabled"})
        EXPECT_FALSE(enabled(label)) << label;
    EXPECT_TRUE(enabled("Locked"));
    EXPECT_TRUE(enabled("SPL"));
    picture("property-editor-spot-measure-locked");

    settings->setValue("globalLock", true);
    mic->notifyChanged(true, false);
    refresh();
    EXPECT_FALSE(enabled("Locked"));
    // Taken back before the venue is locked, so that the last check can fail or hold on the
    // venue's lock alone.
    settings->setValue("globalLock", false);
    model.venue()->setMovementLocked(true);
    mic->notifyChanged(true, false);
    refresh();
    EXPECT_FALSE(enabled("Locked")) << "a locked venue holds its points";
}

} // namespace
} // namespace zok::testing
