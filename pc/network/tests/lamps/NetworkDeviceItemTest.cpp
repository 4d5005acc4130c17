// The rows of the online-devices tree: their order, and the Dante row's colour as
// its device stops answering and comes back.
#include "devices/quembra/QuembraDevice.h"
#include "network/NetworkDeviceItem.h"
#include "network/tests/lamps/LampFixture.h"

#include <QStandardItemModel>

namespace {

using namespace zok;
using namespace zok::lamptest;

// Sorts the texts through a real model, which puts its rows in order by the items' own operator<,
// and reads them back from top to bottom.
QStringList sorted(const QStringList& texts)
{
    QStandardItemModel model;
    for (const QString& text : texts)
        model.appendRow(new NaturalSortStandardItem(text));
    model.sort(0);
    QStringList order;
    for (int row = 0; row < model.rowCount(); ++row)
        order << model.item(row)->text();
    return order;
}

bool before(const QString& a, const QString& b)
{
    // The two temporaries belong to no model; the comparison works on the items alone.
    return NaturalSortStandardItem(a) < NaturalSortStandardItem(b);
}

TEST(DeviceRows, SortInNaturalOrderIgnoringCaseAndSpaces)
{
    EXPECT_EQ(sorted({"10", "9", "1"}), QStringList({"1", "9", "10"}));
    EXPECT_EQ(sorted({"Module 10", "Module 2", "Module 1"}), QStringList({"Module 1", "Module 2", "Module 10"}));
    // Each pair is compared both ways round. False both ways means the two count as equal, as with
    // "a" and "A" or "Mod ule 2" and "Module2"; "x01" and "x1" hold the same number, yet the one
    // with the leading zero still comes first.
    const struct
    {
        const char *a, *b;
        bool less, greater;
    } cases[] = {
        {"a2", "A10", true, false},  {"x01", "x1", true, false},     {"a", "A", false, false},
        {"Mod ule 2", "Module2", false, false}, {" Module 3", "Module 3", false, false}, {"b", "a10", false, true},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(before(each.a, each.b), each.less) << each.a << " < " << each.b;
        EXPECT_EQ(before(each.b, each.a), each.greater) << each.b << " < " << each.a;
    }
}

class DanteRows : public LampFixture
{
};

TEST_F(DanteRows, ARowTurnsOrangeWhileItsDeviceMissesPolls)
{
    DanteDevice* device = addScripted(QStringLiteral("M1"));
    NetworkDanteDeviceItem row(document.get(), device, QStringLiteral("M1"));
    EXPECT_FALSE(row.isEditable());
    EXPECT_EQ(row.foreground().color(), QColor(Qt::black)) << "not bound";

    // The module is bound to the device after the row was built, so refresh() has the row look for
    // the binding again.
    LineArray* array = loskArray(device);
    row.refresh();
    EXPECT_EQ(row.foreground().color(), QColor(Qt::darkGreen)) << "bound by the device's key";

    // A single missed poll leaves the row green; the second turns it orange and sets the tip, and
    // an answered poll takes both back.
    const struct
    {
        int polls;
        QColor colour;
        const char* tip;
    } steps[] = {{1, Qt::darkGreen, ""}, {2, QColor("orange"), "Not Responding"}, {0, Qt::darkGreen, ""}};
    for (const auto& step : steps) {
        // The scripted count is a plain field that tells nobody; the row hears of it through the
        // notice that follows.
        script(device).polls = step.polls;
        device->specifics()->notifyChanged(false, false);
        EXPECT_EQ(row.foreground().color(), step.colour) << step.polls;
        EXPECT_EQ(row.toolTip(), step.tip);
    }

    // An unbound module is black again, at the next notice of its specifics.
    bindingOf(array)->clearDevice();
    EXPECT_EQ(row.foreground().color(), QColor(Qt::darkGreen));
    device->specifics()->notifyChanged(false, false);
    EXPECT_EQ(row.foreground().color(), QColor(Qt::black));
}

TEST_F(DanteRows, TheDarkThemeHasItsOwnColours)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(220, 220, 220));
    const DanteRowColours dark = DanteRowColours::forTheme(true, palette);
    EXPECT_EQ(dark.notBound, QColor(220, 220, 220));
    EXPECT_EQ(dark.bound, QColor(Qt::green));
    EXPECT_EQ(dark.notResponding, QColor("darkorange"));
    NetworkDanteDeviceItem::setRowColours(dark);
    DanteDevice* device = addScripted(QStringLiteral("M2"));
    NetworkDanteDeviceItem row(document.get(), device, QStringLiteral("M2"));
    EXPECT_EQ(row.foreground().color(), QColor(220, 220, 220));
    // The colours are static and outlive this test, so the set for the light theme goes back in
    // before the next one.
    NetworkDanteDeviceItem::setRowColours(DanteRowColours::forTheme(false, palette));
}

TEST_F(DanteRows, ARowOutlivesItsDeviceWithoutTouchingIt)
{
    DanteDevice* device = addScripted(QStringLiteral("M3"));
    auto* row = new NetworkDanteDeviceItem(document.get(), device, QStringLiteral("M3"));
    EXPECT_TRUE(row->hasDevice());
    EXPECT_EQ(row->deviceNode(), device);
    removeDevice(device);
    EXPECT_FALSE(row->hasDevice());
    EXPECT_EQ(row->deviceNode(), nullptr);
    // A row that still kept a pointer to the deleted device would reach for it here.
    row->refresh();
    delete row;

    // The amplifier rows follow the node part of their device alike.
    auto* amplifier = new QuembraDevice(nullptr);
    auto* amplifierRow = new NetworkQuembraDeviceItem(document.get(), amplifier, QStringLiteral("Delay"));
    EXPECT_EQ(amplifierRow->device(), amplifier);
    EXPECT_FALSE(amplifierRow->isEditable());
    // No live table is involved here: the row has to learn of the end of the amplifier from its
    // deletion alone.
    delete amplifier;
    EXPECT_FALSE(amplifierRow->hasDevice());
    EXPECT_EQ(amplifierRow->device(), nullptr);
    delete amplifierRow;
}

} // namespace
