/*
 * Walks the Tarix status table up to its end marker, checks the columns that hold one value
 * throughout, and flattens each row into a text. The collected texts keep table order, so the
 * later checks on single rows fix their position as well as their content.
 */
#include "service/services/TarixStatusTable.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using zok::TarixDebugEntry;

TEST(TarixStatusTable, ThirtyFiveRowsThenTheEnd)
{
    QStringList rows;
    int candidates = 0;
    const TarixDebugEntry* row = zok::tarixStatusTable;
    // The table has no stored length: the row with the negative handle ends the walk, so it must
    // stay last.
    for (; row->handle >= 0; ++row) {
        EXPECT_EQ(row->handle, 0);
        EXPECT_EQ(row->method, 0);
        EXPECT_EQ(row->mark, 1);
        EXPECT_EQ(row->spare, 0);
        EXPECT_EQ(row->reference, 0);
        EXPECT_EQ(row->channel, 0);
        EXPECT_EQ(row->key & 0x80000000u, 0u);
        EXPECT_TRUE(row->valueText.isEmpty());
        EXPECT_FALSE(row->value.isValid());
        candidates += row->section.endsWith('*') ? 8 : 1;
        rows.append(QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(row->section, row->category)
                        .arg(row->object())
                        .arg(row->parameter())
                        .arg(row->label)
                        .arg(row->applies));
    }
    EXPECT_EQ(row->handle, -1);
    EXPECT_EQ(row->key, 0u);
    EXPECT_TRUE(row->section.isEmpty() && row->label.isEmpty());
    // A wrong count stops the test here, before the fixed indexes below reach past the list.
    ASSERT_EQ(rows.size(), 35);
    // A section ending in * stands for eight candidates. With 35 rows, a total of 23 + 96 = 119 is
    // possible only with 12 such rows.
    EXPECT_EQ(candidates, 23 + 12 * 8);
    EXPECT_EQ(rows.first(), "Device|Device Manager|1|0|Device Handle|0");
    EXPECT_EQ(rows[3], "Device|Device Manager|1|20|Model Name|0");
    EXPECT_EQ(rows[4], "Device|Device Status|4|0|Protecting|1");
    EXPECT_EQ(rows[6], "Device|Device Status|4|4|Temperature|2");
    EXPECT_EQ(rows[7], "Device|Device Status|4|4|DSP Temperature Mute Count|1");
    EXPECT_EQ(rows[22], "Device|Power Supply|9|47|Output Power Log|1");
    EXPECT_EQ(rows[23], "Output*|Amp|20|14|VHF Mute Count|1");
    EXPECT_EQ(rows[32], "Output*|Amp|20|45|Over Current Shutdown Count|1");
    EXPECT_EQ(rows.last(), "Output*|Driver|21|5|Impedance Log|1");
}

} // namespace
