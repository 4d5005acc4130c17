// The maintenance table over the values a Losk module's specifics hold (2 LF, 4 MF
// and 8 HF channels), redrawn as the specifics announce new data.
#include "service/dialogs/MaintenanceWidget.h"

#include "core/WorkspaceSettings.h"
#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

// A device with hand-set specifics feeds a real maintenance table, and the tests read the table
// back cell by cell. SetUp fills the value vectors with healthy readings, so a test changes single
// entries through losk and every other channel stays plain. An index into those vectors is a table
// row: LF first, then MF, then HF. A table built before a change needs announce() to show it,
// while one built afterwards draws the held values at once.
class MaintenanceTable : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        device = std::make_unique<DanteDevice>(QStringLiteral("Losk-1"), QStringLiteral("Losk-1"),
                                               QStringLiteral("id-Losk-1"));
        // The prototype ends with SetUp, so the tests must write through the pointer the device
        // hands back and not through this object's address.
        const DanteDeviceSpecificsLosk prototype;
        device->setSpecifics(&prototype);
        losk = dynamic_cast<DanteDeviceSpecificsLosk*>(device->specifics());
        ASSERT_TRUE(losk);
        // The table has 2 + 4 + 8 = 14 rows, so indices 0 to 13 are shown and entries 14 and 15
        // have no row.
        const size_t size = 16;
        losk->amplifierTemperature.assign(size, 35);
        losk->amplifierProtect.assign(size, 0);
        losk->amplifierImpedance.assign(size, 8);
        losk->temperatureFault.assign(size, false);
        losk->secondFault.assign(size, false);
        losk->dspUnresponsive.assign(size, false);
    }

    // As the reply handler announces what it stored.
    void announce() { losk->notifyChanged(false, true); }

    // A missing item and an item without text both come back as an empty string, so a test that
    // expects text fails cleanly instead of dereferencing null.
    static QString cell(const QTableWidget& table, int row, int column)
    {
        const QTableWidgetItem* item = table.item(row, column);
        return item ? item->text() : QString();
    }

    // Every section must have a header item set, because the item is dereferenced without a check.
    static QStringList labels(const QTableWidget& table, Qt::Orientation orientation)
    {
        QStringList texts;
        const int count = orientation == Qt::Horizontal ? table.columnCount() : table.rowCount();
        for (int i = 0; i < count; ++i)
            texts << (orientation == Qt::Horizontal ? table.horizontalHeaderItem(i) : table.verticalHeaderItem(i))
                         ->text();
        return texts;
    }

    std::unique_ptr<DanteDevice> device;
    // Borrowed from the device and not to be used once a test has reset it.
    DanteDeviceSpecificsLosk* losk = nullptr;
};

// The constructor's last argument adds the impedance column at index 1. That moves protect from
// column 1 to 2 and status from 2 to 3, which the column numbers in the other tests depend on.
TEST_F(MaintenanceTable, OneRowPerAmplifierChannelUnderTheBandLabels)
{
    MaintenanceWidget plain(nullptr, device.get(), false);
    EXPECT_EQ(labels(plain, Qt::Vertical),
              (QStringList{"LF1", "LF2", "MF1", "MF2", "MF3", "MF4", "HF1", "HF2", "HF3", "HF4", "HF5", "HF6", "HF7",
                           "HF8"}));
    EXPECT_EQ(labels(plain, Qt::Horizontal), (QStringList{"Amp Temp.", "Amp Protect", "Amp Status"}));
    MaintenanceWidget extended(nullptr, device.get(), true);
    EXPECT_EQ(labels(extended, Qt::Horizontal),
              (QStringList{"Amp Temp.", "Amp Impedance", "Amp Protect", "Amp Status"}));
    EXPECT_EQ(extended.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(MaintenanceTable, HeldValuesGiveTheirTextsAndColours)
{
    // Built before the values change, so the texts checked below must arrive through announce().
    MaintenanceWidget table(nullptr, device.get(), true);
    losk->amplifierProtect[0] = 1;
    losk->dspUnresponsive[1] = true;
    // The casts wrap in a signed byte: 128 becomes -128 and 129 becomes -127. Both are markers
    // that show as words, not as impedances, and they leave the status at OK.
    losk->amplifierImpedance[2] = qint8(128);
    losk->amplifierImpedance[3] = qint8(129);
    losk->amplifierTemperature[4] = -128;
    losk->secondFault[5] = true;
    losk->temperatureFault[6] = true;
    announce();

    struct Row
    {
        int row;
        const char* temperature;
        const char* impedance;
        Qt::CheckState protect;
        const char* status;
        QColor colour;
    };
    const QColor red(Qt::red);
    const QColor green(Qt::darkGreen);
    // Each row has exactly one value changed from the healthy set, so a mismatch points to a
    // single cause.
    for (const Row& expected : {Row{0, "35°C", "8", Qt::Checked, "FAULT", red},
                                Row{1, "35°C", "8", Qt::Unchecked, "DSP FAULT", red},
                                Row{2, "35°C", "Low Signal", Qt::Unchecked, "OK", green},
                                Row{3, "35°C", "Channel Mute", Qt::Unchecked, "OK", green},
                                Row{4, "-", "8", Qt::Unchecked, "OK", green},
                                Row{5, "35°C", "8", Qt::Unchecked, "FAULT", red},
                                Row{6, "35°C", "8", Qt::Unchecked, "FAULT", red}}) {
        // The degree sign takes two bytes in UTF-8, which a Latin-1 reading would turn into two
        // characters.
        EXPECT_EQ(cell(table, expected.row, 0), QString::fromUtf8(expected.temperature)) << expected.row;
        EXPECT_EQ(cell(table, expected.row, 1), QLatin1String(expected.impedance)) << expected.row;
        const QTableWidgetItem* protect = table.item(expected.row, 2);
        EXPECT_EQ(protect->checkState(), expected.protect) << expected.row;
        EXPECT_EQ(protect->text(), QString());
        // Protect is told by the check mark alone, without text, and the user must not be able to
        // toggle it.
        EXPECT_FALSE(protect->flags() & Qt::ItemIsUserCheckable) << expected.row;
        EXPECT_EQ(cell(table, expected.row, 3), QLatin1String(expected.status)) << expected.row;
        EXPECT_EQ(table.item(expected.row, 3)->foreground().color(), expected.colour) << expected.row;
    }

    // Without the impedance column its fault bits do not count.
    MaintenanceWidget plain(nullptr, device.get(), false);
    // Status sits in column 2 here. Row 5 holds only secondFault and falls back to OK, while row 6
    // holds temperatureFault, which counts in both layouts.
    EXPECT_EQ(cell(plain, 5, 2), "OK");
    EXPECT_EQ(cell(plain, 6, 2), "FAULT");
}

TEST_F(MaintenanceTable, TurningMetricOffRedrawsInFahrenheit)
{
    MaintenanceWidget table(nullptr, device.get(), false);
    EXPECT_EQ(cell(table, 0, 0), QStringLiteral("35°C"));
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), false);
    // The held value stays at 35 and nothing is announced, so only the changed setting can alter
    // the text: 35 * 9 / 5 + 32 = 95.
    table.changeListenerCallback(WorkspaceSettings::instance());
    EXPECT_EQ(cell(table, 0, 0), QStringLiteral("95°F"));
    EXPECT_FALSE(table.querying());
}

TEST_F(MaintenanceTable, ARemovedDeviceEmptiesTheTable)
{
    MaintenanceWidget table(nullptr, device.get(), false);
    // Checked first, so that the zero counts below can only come from the removal.
    ASSERT_EQ(table.rowCount(), 14);
    // The table outlives its device here. No events are processed before the checks, so it has to
    // let go of the pointer and clear itself while the device is being destroyed.
    device.reset();
    EXPECT_EQ(table.shownDevice(), nullptr);
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 0);
}

} // namespace
} // namespace zok
