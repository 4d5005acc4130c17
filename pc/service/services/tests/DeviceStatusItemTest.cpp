/*
 * Walks the device status table to its end row and checks the defaults that the rows share, the
 * number of rows and a few samples. A row is flattened to one string, so that a single comparison
 * covers its names, numbers and filter.
 */
#include "service/services/DeviceStatusItem.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using zok::DeviceStatusItem;

TEST(DeviceStatusTable, ThirtyFiveRowsThenTheEnd)
{
    QStringList rows;
    const DeviceStatusItem* row = zok::deviceStatusTable();
    for (; row->number >= 0; ++row) {
        EXPECT_EQ(row->number, 0);
        EXPECT_EQ(row->dataType, 0);
        EXPECT_EQ(row->requestFlags, 1);
        EXPECT_EQ(row->spareFlags, 0);
        EXPECT_FALSE(row->received);
        EXPECT_EQ(row->enumeration, nullptr);
        EXPECT_EQ(row->instance, 0);
        EXPECT_TRUE(row->text.isEmpty());
        EXPECT_FALSE(row->value.isValid());
        // The fields stand in the order channel, object name, object, method, parameter name,
        // filter.
        rows.append(QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(row->channelName, row->objectName)
                        .arg(row->object())
                        .arg(row->methodIndex())
                        .arg(row->parameterName)
                        .arg(row->deviceFilter));
    }
    EXPECT_EQ(row->number, -1);
    ASSERT_EQ(rows.size(), 35);
    EXPECT_EQ(rows.first(), "Device|Device Manager|1|0|Device Handle|0");
    EXPECT_EQ(rows[4], "Device|Device Status|4|0|Protecting|1");
    // This row and the next share object 4 and method 4; the name and the filter tell them apart.
    EXPECT_EQ(rows[6], "Device|Device Status|4|4|Temperature|2");
    EXPECT_EQ(rows[7], "Device|Device Status|4|4|DSP Temperature Mute Count|1");
    // Rows 22 and 23 mark the change from the device's rows to those of the outputs.
    EXPECT_EQ(rows[22], "Device|Power Supply|9|47|Output Power Log|1");
    EXPECT_EQ(rows[23], "Output*|Amp|20|14|VHF Mute Count|1");
    EXPECT_EQ(rows.last(), "Output*|Driver|21|5|Impedance Log|1");
}

} // namespace
