// The zones on a Haverstrand window's main page: up to four in two rows of two,
// more in two rows of four.
#include "core/tests/SettingsFixture.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "model/Model.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "testing/ShotFolder.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;

// The zone count of the demo amplifier's definition, which the data map sizes its
// zones by.
const QString hvZonesCountLine = QStringLiteral("<Param name='COUNT' type='integer' min='0' max='16' def='4'/>");

// Builds amplifiers with a chosen number of zones by editing the definition's text before it is
// parsed. The definition library is shared by the whole process, so it is unloaded before and
// after the test to keep the altered product out of others.
class HaverstrandDialogZones : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::instance()->unload();
    }
    void TearDown() override
    {
        // Delivers pending deleteLater() calls, which no event loop would run here, while the
        // definitions are still loaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitionLibrary::instance()->unload();
        SettingsFixture::TearDown();
    }

    // The demo amplifier with that many zones, in the document.
    HaverstrandProcessor* amplifierWithZones(int zones)
    {
        QFile xml(QStringLiteral(HAVERSTRAND_PROJECT_DEFINITION));
        if (!xml.open(QIODevice::ReadOnly))
            return nullptr;
        QString text = QString::fromUtf8(xml.readAll());
        // The line must match to the letter. A definition that words it differently gives null
        // here, instead of an amplifier that silently keeps its default of 4 zones.
        if (!text.contains(hvZonesCountLine))
            return nullptr;
        // Only the default changes: for 6 zones the line ends in def='6', still within its maximum
        // of 16.
        text.replace(hvZonesCountLine, QString(hvZonesCountLine).replace(QStringLiteral("def='4'"),
                                                                         QStringLiteral("def='%1'").arg(zones)));
        auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
        if (!file->read(text))
            return nullptr;
        // The product name is the same for each layout, so every call installs its own definition
        // before it makes the amplifier.
        zok::testing::installHaverstrandProduct(QStringLiteral("KVQ7111"), file);
        auto* amplifier = new HaverstrandProcessor("KVQ7111", &document);
        document.addProcessor(amplifier);
        return amplifier;
    }

    // Gathers one amplifier per layout, as the test takes none of them out again.
    Model document;
};

TEST_F(HaverstrandDialogZones, UpToFourZonesFillTwoRowsOfTwoAndMoreTwoRowsOfFour)
{
    const struct
    {
        int zones;
        // Indexed by zone: first the column box, then the place within that box. With six zones
        // box 0 takes zones 0 to 3 and box 1 takes zones 4 and 5, so zone 4 is {1, 0}.
        std::vector<std::pair<int, int>> cells;
    } layouts[] = {
        {2, {{0, 0}, {0, 1}}},
        {3, {{0, 0}, {0, 1}, {1, 0}}},
        {4, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {6, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}}},
        {8, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.zones);
        HaverstrandProcessor* amplifier = amplifierWithZones(layout.zones);
        ASSERT_TRUE(amplifier && amplifier->dataMap());
        // Proves that the edited count reached the data map; the cells below would mean little
        // otherwise.
        ASSERT_EQ(int(amplifier->dataMap()->zones().size()), layout.zones);
        // Lives for one round of the loop, so each layout is checked in a fresh window.
        ProcessorDialog dialog(nullptr, amplifier);
        auto* main = dialog.findChild<processor_ui::HvMainPageWidget*>();
        ASSERT_TRUE(main);
        // Up to two columns of zone boxes, side by side.
        EXPECT_EQ(main->columnCount(), layout.zones > 2 ? 2 : 1);
        EXPECT_EQ(main->columnsPerView(), 2);
        for (int i = 0; i < layout.zones; ++i) {
            auto* zone = main->findChild<processor_ui::HvZoneInfoWidget*>(QStringLiteral("zoneInfo%1").arg(i));
            ASSERT_TRUE(zone) << i;
            // Matches no expected cell, so a zone that sits in none of the columns fails the
            // comparison.
            std::pair<int, int> place(-1, -1);
            for (int column = 0; column < main->columnCount(); ++column)
                if (main->columnAt(column)->panels().contains(zone))
                    place = {column, int(main->columnAt(column)->panels().indexOf(zone))};
            EXPECT_EQ(place, layout.cells[std::size_t(i)]) << "zone " << i;
        }
        // Only this layout is put on screen; the checks above work on a window that was not shown.
        if (layout.zones == 6) {
            dialog.resize(1100, 700);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            saveShot(&dialog, QStringLiteral("processor-dialog-haverstrand-six-zones"));
        }
    }
}

} // namespace
