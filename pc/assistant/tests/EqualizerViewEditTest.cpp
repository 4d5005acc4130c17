/*
 * Plays mouse and wheel input into a shown equalizer view and checks what reaches the data and the
 * handles. An edit travels from a handle or curve as a request through the view to the data, which
 * applies its limits, and the result comes back to move the handle. Most input goes through the
 * viewport in whole pixels; some is sent straight to a scene item for exact distances or to pass
 * by the hit test. Disabled handles, locked filters and static views must refuse input that others
 * accept.
 */
#include "EqualizerViewTestSupport.h"

#include "assistant/DraggerGraphicsItem.h"
#include "assistant/EqualizerBand.h"
#include "assistant/EqualizerBands.h"
#include "assistant/EqualizerScale.h"
#include "assistant/services/EQData.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zok {
namespace {

using eq_data::FilterT;
using testing::ShownView;

// The ten parametric bands take indices 0 to 9 and the high-pass takes 10.
constexpr int lowPass = 11;
// Holds only for data without shelf bands: once one is added, item 12 is the shelf.
constexpr int overall = 12;
// A pass filter of the stock subtype 0 lets everything through.
constexpr uint32_t butterworth24 = 3;

// Gives the place where the handle is now, so ask again after an edit that may have moved it.
QPoint handlePixel(const ShownView& shown, int index)
{
    return shown.pixelOf(shown.view.dragger(index)->pos());
}

TEST(EqualizerViewEdit, AHandlePulledAboveTheLimitStaysAtTheBandsGainMaximum)
{
    ShownView shown;
    EQData data(10, true);
    shown.view.setEQData(&data);
    DraggerGraphicsItem* handle = shown.view.dragger(5);
    QSignalSpy gainRequests(&shown.view, &EqualizerView::draggerFilterGainChanged);

    const QPoint start = handlePixel(shown, 5);
    testing::pressAt(shown.view.viewport(), start);
    // 17.5 dB lies above the band's maximum of 15 dB, so the request goes out but the data cuts
    // it.
    testing::moveTo(shown.view.viewport(), shown.pixelOf(QPointF(handle->pos().x(), eq_scale::sceneY(17.5))));
    EXPECT_EQ(gainRequests.count(), 1) << "one move, one request: the view's own echo stays blocked";
    testing::moveTo(shown.view.viewport(), QPoint(start.x(), 2));
    testing::releaseAt(shown.view.viewport(), QPoint(start.x(), 2));

    EXPECT_FLOAT_EQ(data.peqGain(5), 15.0f);
    // The handle follows the value that the data accepted, not the mouse, which is far above it by
    // now.
    EXPECT_DOUBLE_EQ(handle->pos().y(), eq_scale::sceneY(15.0));
    EXPECT_NEAR(data.peqFreq(5), 1000.0f, 1.0f) << "straight up keeps the frequency";
    EXPECT_TRUE(handle->isSelected());
    EXPECT_EQ(shown.view.selectedFilter(), 5);
}

TEST(EqualizerViewEdit, ANotchHandleStaysOnTheZeroLine)
{
    ShownView shown;
    EQData data(10, true);
    data.setPEQType(4, 6u, 0u);
    shown.view.setEQData(&data);
    DraggerGraphicsItem* handle = shown.view.dragger(4);
    const QPoint start = handlePixel(shown, 4);
    // Aims to the right and up at once, to show that only the vertical part of the drag is
    // dropped.
    const QPoint target = shown.pixelOf(QPointF(handle->pos().x() + 40.0, eq_scale::sceneY(9.0)));
    testing::pressAt(shown.view.viewport(), start);
    testing::moveTo(shown.view.viewport(), target);
    testing::releaseAt(shown.view.viewport(), target);
    EXPECT_DOUBLE_EQ(handle->pos().y(), 0.0);
    EXPECT_GT(data.peqFreq(4), 501.2f) << "it still moves in frequency";
    EXPECT_DOUBLE_EQ(handle->pos().x(), eq_scale::sceneX(data.peqFreq(4)));
}

TEST(EqualizerViewEdit, TheWheelTurnsQByATenthPerStepWithinItsRange)
{
    ShownView shown;
    EQData data(10, true);
    shown.view.setEQData(&data);
    DraggerGraphicsItem* handle = shown.view.dragger(5);
    ASSERT_FLOAT_EQ(handle->qFactor(), 2.0f);
    ASSERT_FLOAT_EQ(handle->qMinimum(), 0.1f);
    ASSERT_FLOAT_EQ(handle->qMaximum(), 64.0f);
    QSignalSpy turns(handle, &DraggerGraphicsItem::qFactorChanged);

    // A delta of 120 is one notch of a common wheel, and one notch adds 0.1: 2.0 becomes 2.1.
    testing::wheelAt(shown.view.viewport(), handlePixel(shown, 5), 120);
    ASSERT_EQ(turns.count(), 1);
    EXPECT_EQ(turns.at(0).at(0).toInt(), 5);
    EXPECT_FLOAT_EQ(turns.at(0).at(1).toFloat(), 2.1f);
    EXPECT_FLOAT_EQ(data.peqQ(5), 2.1f);

    // Set on the data and not by the wheel; the handle has to take over the new value, or it would
    // not know that it is at its limit.
    data.setPEQQ(5, 64.0f);
    EXPECT_FLOAT_EQ(handle->qFactor(), 64.0f);
    testing::wheelAt(shown.view.viewport(), handlePixel(shown, 5), 120);
    EXPECT_EQ(turns.count(), 1) << "at the top of the range nothing turns";

    data.setPEQEnabled(5, false);
    // Turned downwards on purpose: from 64.0 there is room below, so only the disabled state can
    // hold the value.
    testing::wheelAt(shown.view.viewport(), handlePixel(shown, 5), -120);
    EXPECT_EQ(turns.count(), 1) << "a disabled handle takes no wheel";
    EXPECT_FLOAT_EQ(data.peqQ(5), 64.0f);
}

TEST(EqualizerViewEdit, APressEnablesADisabledHandleAtZeroDecibels)
{
    ShownView shown;
    EQData data(10, true);
    // The stored 6 dB have to be gone after the press, as the handle was shown at 0 dB and should
    // stay where the user sees it.
    data.setPEQGain(3, 6.0f);
    data.setPEQEnabled(3, false);
    shown.view.setEQData(&data);
    DraggerGraphicsItem* handle = shown.view.dragger(3);
    ASSERT_FALSE(handle->isDraggerEnabled());
    ASSERT_DOUBLE_EQ(handle->pos().y(), 0.0) << "a disabled handle sits on the 0 dB line";

    std::vector<QString> heard;
    QObject::connect(handle, &DraggerGraphicsItem::gainChanged,
                     [&](int i, float g) { heard.push_back(QString("gain %1 %2").arg(i).arg(g)); });
    QObject::connect(handle, &DraggerGraphicsItem::draggerEnabled,
                     [&](int i, bool on) { heard.push_back(QString("enabled %1 %2").arg(i).arg(on)); });
    const QPoint at = handlePixel(shown, 3);
    testing::pressAt(shown.view.viewport(), at);
    testing::releaseAt(shown.view.viewport(), at);

    // The gain has to come first. In the other order the band would be switched on with its old 6
    // dB for a moment.
    EXPECT_EQ(heard, (std::vector<QString>{"gain 3 0", "enabled 3 1"}));
    EXPECT_TRUE(data.isPEQEnabled(3));
    EXPECT_FLOAT_EQ(data.peqGain(3), 0.0f);
    EXPECT_TRUE(handle->isDraggerEnabled());
    EXPECT_DOUBLE_EQ(handle->pos().y(), 0.0);
}

TEST(EqualizerViewEdit, DraggingThePassAndGainCurves)
{
    ShownView shown;
    EQData data(10, true);
    ASSERT_TRUE(data.setFilterSubtype(lowPass, butterworth24));
    ASSERT_TRUE(data.setFilterFreq(lowPass, 1000.0f));
    ASSERT_TRUE(data.setGain(3.0f));
    shown.view.setEQData(&data);
    EqualizerBands* bands = shown.view.bands();

    // A user's drag on the filled part of the low-pass curve, above its 4 kHz point.
    const QPoint grab = shown.pixelOf(QPointF(eq_scale::sceneX(4000.0), eq_scale::sceneY(-6.0)));
    // Ten scene units, converted to pixels by the view's horizontal scale.
    const int step = int(std::lround(10.0 * shown.view.transform().m11()));
    const QPoint to = grab + QPoint(step, 0);
    // Rounding to whole pixels leaves the distance slightly off ten units, so the expected value
    // is worked out from the distance really travelled.
    const double dx = shown.scenePointOf(to).x() - shown.scenePointOf(grab).x();
    ASSERT_NEAR(dx, 10.0, 1.0);
    testing::pressAt(shown.view.viewport(), grab);
    testing::moveTo(shown.view.viewport(), to);
    testing::releaseAt(shown.view.viewport(), to);
    // One scene unit is one percent of the frequency: 10 units to the right take 1000 Hz to about
    // 1100 Hz.
    EXPECT_NEAR(data.freqAt(lowPass), 1000.0 * (1.0 + dx / 100.0), 0.05);
    EXPECT_EQ(shown.view.selectedFilter(), -1) << "a curve click is relayed, not stored";

    // Ten moves of one scene unit each compound.
    ASSERT_TRUE(data.setFilterFreq(lowPass, 1000.0f));
    EqualizerBand* curve = bands->item(lowPass);
    QPointF at(eq_scale::sceneX(4000.0), eq_scale::sceneY(-6.0));
    // Sent to the item itself, so no pixel rounding disturbs the single units.
    testing::sendSceneMouse(shown.scene, curve, QEvent::GraphicsSceneMousePress, at);
    for (int i = 0; i < 10; ++i) {
        at += QPointF(1.0, 0.0);
        testing::sendSceneMouse(shown.scene, curve, QEvent::GraphicsSceneMouseMove, at);
    }
    // Each move works on the frequency that the last one left, which gives 1000 * 1.01^10 = 1104.6
    // Hz and not 1100.
    EXPECT_NEAR(data.freqAt(lowPass), 1000.0 * std::pow(1.01, 10), 0.05);

    // The overall gain curve 25 units up is one decibel more.
    EqualizerBand* gainCurve = bands->item(overall);
    const QPointF gainAt(eq_scale::sceneX(300.0), eq_scale::sceneY(1.5));
    testing::sendSceneMouse(shown.scene, gainCurve, QEvent::GraphicsSceneMousePress, gainAt);
    // Scene y grows downwards, so subtracting 25 moves up, from 3 dB to 4 dB.
    testing::sendSceneMouse(shown.scene, gainCurve, QEvent::GraphicsSceneMouseMove, gainAt - QPointF(0.0, 25.0));
    EXPECT_FLOAT_EQ(data.gain(), 4.0f);
}

TEST(EqualizerViewEdit, ParametricAndShelfCurvesAndLockedFiltersTakeNoDrag)
{
    ShownView shown;
    EQData data(10, true);
    data.setPEQGain(5, 12.0f);
    BandValues* shelf = data.addShelfBand(0);
    shelf->gain.setFloat(6.0f);
    data.setFilterFreqLimits(FilterT(eq_data::HPF, 0, 0), 100.2f, 100.7f, 100.5f);
    ASSERT_TRUE(data.setFilterSubtype(10, butterworth24));
    shown.view.setEQData(&data);
    EqualizerBands* bands = shown.view.bands();
    // An item that accepts no button is passed over by the scene, so a press can go to whatever
    // lies below it.
    EXPECT_EQ(bands->item(5)->acceptedMouseButtons(), Qt::NoButton);
    EXPECT_EQ(bands->item(12)->itemType(), EqualizerBand::LowShelfItem);
    EXPECT_EQ(bands->item(12)->acceptedMouseButtons(), Qt::NoButton);

    // A press on the top of the raised parametric curve lands on nothing that moves.
    const QPoint onPeq = shown.pixelOf(QPointF(eq_scale::sceneX(1200.0), eq_scale::sceneY(6.0)));
    testing::pressAt(shown.view.viewport(), onPeq);
    // The scene gives the mouse to an item that accepts the press; no grabber means that no drag
    // can follow.
    EXPECT_EQ(shown.scene.mouseGrabberItem(), nullptr);
    testing::releaseAt(shown.view.viewport(), onPeq);

    EqualizerBand* highPass = bands->item(10);
    // Both limits cut to 100 Hz, which leaves the filter no room to move.
    EXPECT_TRUE(highPass->isLocked()) << "limits 100.2 and 100.7 are the same whole hertz";
    EXPECT_EQ(highPass->cursor().shape(), Qt::ArrowCursor);
    QSignalSpy freqRequests(highPass, &EqualizerBand::filterRelativeFreqChanged);
    const QPointF at(eq_scale::sceneX(60.0), eq_scale::sceneY(-3.0));
    // Sent past the hit test, straight to the item, to show that the locked curve itself ignores a
    // drag.
    testing::sendSceneMouse(shown.scene, highPass, QEvent::GraphicsSceneMousePress, at);
    testing::sendSceneMouse(shown.scene, highPass, QEvent::GraphicsSceneMouseMove, at + QPointF(10.0, 0.0));
    EXPECT_EQ(freqRequests.count(), 0);
    EXPECT_FLOAT_EQ(data.freqAt(10), 100.5f);
}

// Every change signal of the data, so that a test can show that none was sent.
std::vector<std::unique_ptr<QSignalSpy>> spyOnAllSignals(EQData& data)
{
    // The spies look up argument types by the name used in the signal, and they can record only
    // types registered under it.
    qRegisterMetaType<eq_data::FilterT>("eq_data::FilterT");
    qRegisterMetaType<BandValues>("zok::BandValues");
    qRegisterMetaType<uint32_t>("uint32_t");
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = &EQData::staticMetaObject;
    // Starting at the offset leaves out the signals inherited from QObject.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        // The leading 2 is the mark that the SIGNAL macro puts before a signature; the spy expects
        // it in the text form.
        const QByteArray signature = "2" + method.methodSignature();
        spies.push_back(std::make_unique<QSignalSpy>(&data, signature.constData()));
        EXPECT_TRUE(spies.back()->isValid()) << signature.constData();
    }
    // A fixed count makes sure that the loop found the signals at all. It has to be changed along
    // with the signals of EQData.
    EXPECT_EQ(spies.size(), 31u);
    return spies;
}

TEST(EqualizerViewEdit, NoEditOfAStaticViewReachesTheData)
{
    // The argument makes the view a static one, which shows curves but takes no edits.
    ShownView shown(true);
    EQData data(10, true);
    ASSERT_TRUE(data.setFilterSubtype(lowPass, butterworth24));
    ASSERT_TRUE(data.setFilterFreq(lowPass, 1000.0f));
    ASSERT_TRUE(data.setGain(3.0f));
    data.setPEQGain(5, 6.0f);
    shown.view.setEQData(&data);
    // Made after the data is set up and attached, so that only what the edits below cause is
    // counted.
    const auto spies = spyOnAllSignals(data);

    QWidget* viewport = shown.view.viewport();
    // The same spot on the same curve moves the filter in an editable view, so a miss is not the
    // reason for the silence here.
    const QPoint onLowPass = shown.pixelOf(QPointF(eq_scale::sceneX(4000.0), eq_scale::sceneY(-6.0)));
    testing::pressAt(viewport, onLowPass);
    testing::moveTo(viewport, onLowPass + QPoint(30, -30));
    testing::releaseAt(viewport, onLowPass + QPoint(30, -30));
    const QPoint onPeq = shown.pixelOf(QPointF(eq_scale::sceneX(1000.0), eq_scale::sceneY(3.0)));
    testing::pressAt(viewport, onPeq);
    testing::moveTo(viewport, onPeq + QPoint(20, -20));
    testing::releaseAt(viewport, onPeq + QPoint(20, -20));
    testing::wheelAt(viewport, onPeq, 120);
    // The view's own calls for changing the data have to be refused too, not just the mouse.
    shown.view.setModelFilterGain(5, 1.0f);
    shown.view.setDraggerModelFreq(5, 300.0f);

    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
    EXPECT_FLOAT_EQ(data.peqGain(5), 6.0f);
}

} // namespace
} // namespace zok
