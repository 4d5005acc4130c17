/*
 * Checks which devices the processor wizard offers, what choosing one shows, and what accepting or
 * rejecting leaves behind. The suite registers its definitions once; each test then writes an
 * inventory to the workspace settings, fills the wizard from it and works with widgets found by
 * their object names. The outcome is read from selectedDefinition and result(). The data sheet is
 * also tested alone, through a static function that needs no wizard.
 */
#include "network/ProcessorWizard.h"

#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;

void addDevice(const char* ident, AcousticType kind, bool withNetworkData = true)
{
    ZokDefinitionFile definition;
    definition.ident = QLatin1String(ident);
    // The display name differs from the ident, so the list shows which of the two it uses: KV72
    // becomes "KV72 unit".
    definition.display_name = QStringLiteral("%1 unit").arg(QLatin1String(ident));
    definition.acousticData = std::make_unique<AcousticData>();
    definition.acousticData->type = kind;
    // Without this the network data stays null, which keeps the device out of the list.
    if (withNetworkData)
        definition.networkData = std::make_unique<NetworkData>();
    DefinitionLibrary::instance()->addDefinition(definition);
}

class ProcessorWizardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        addDevice("KVQ7113D", AcousticType::Amplifier);
        addDevice("KVQ7111", AcousticType::Amplifier);
        addDevice("KVQ7126", AcousticType::Amplifier);
        addDevice("KV72", AcousticType::Processor);
        addDevice("KVQ7116", AcousticType::Amplifier, false);
        addDevice("KVQ7220", AcousticType::Subwoofer);
        addDevice("CABINET", AcousticType::Amplifier);
    }

    void SetUp() override
    {
        // The inventory has to be written before populate reads it. Its order differs from the
        // expected list, so the grouping and sorting must come from the wizard. Of the eight names
        // four get listed; UNKNOWN has no definition at all.
        WorkspaceSettings::instance()->settings->setValue(
            "inventory", QStringList{"KVQ7113D", "KV72", "CABINET", "KVQ7126", "KVQ7111", "KVQ7116", "KVQ7220",
                                     "UNKNOWN"});
        wizard.populate();
        wizard.show();
        QApplication::processEvents();
    }

    // The settings are shared and outlive the wizard, so the inventory is removed again for later
    // tests.
    void TearDown() override { WorkspaceSettings::instance()->settings->remove("inventory"); }

    QListWidget* list() const { return wizard.findChild<QListWidget*>("deviceListWidget"); }
    QLineEdit* name() const { return wizard.findChild<QLineEdit*>("lineEditName"); }
    QPushButton* ok() const
    {
        return wizard.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }

    // Returns the first row with that id, or null if there is none. Headings share the id
    // "*title", so asking for it gives the first heading.
    QListWidgetItem* row(const QString& modelId) const
    {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->data(ProcessorWizard::modelIdRole).toString() == modelId)
                return list()->item(i);
        return nullptr;
    }

    void click(const QString& modelId)
    {
        QListWidgetItem* item = row(modelId);
        // The assertion leaves only this helper; the calling test goes on after the failure is
        // recorded.
        ASSERT_NE(item, nullptr) << modelId.toStdString();
        // The rectangle is in viewport coordinates, which is why the click goes to the viewport
        // and not to the list.
        const QRect place = list()->visualItemRect(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, place.center());
    }

    ProcessorWizard wizard;
};

TEST_F(ProcessorWizardTest, TheInventorysDevicesAreListedByFamilyUnderHeadings)
{
    // Each row is written as id=text, so a single comparison covers order, headings, footers and
    // labels.
    QStringList shown;
    for (int i = 0; i < list()->count(); ++i)
        shown << list()->item(i)->data(ProcessorWizard::modelIdRole).toString() + "=" + list()->item(i)->text();
    EXPECT_EQ(shown, (QStringList{"*title=Professional", "KVQ7126=Amplifier KVQ7126 unit", "*footer=",
                                  "*title=Install", "KVQ7111=Amplifier KVQ7111 unit",
                                  "KVQ7113D=Amplifier KVQ7113D unit", "*footer=", "*title=Legacy",
                                  "KV72=Processor KV72 unit", "*footer="}))
        << "no network data, a loudspeaker, a model without a product code or family: not listed";
    // Without flags a heading can be neither selected nor activated.
    EXPECT_EQ(row("*title")->flags(), Qt::NoItemFlags);
    EXPECT_EQ(row("*title")->background().color(), QColor(48, 48, 48));
    // Nothing is chosen yet, so there is nothing to accept.
    EXPECT_FALSE(ok()->isEnabled());
    EXPECT_EQ(name()->maxLength(), 12);
}

TEST_F(ProcessorWizardTest, ClickingAModelShowsItsSheetAndNamesTheKind)
{
    click("KVQ7113D");
    const QString sheet = wizard.findChild<QTextEdit*>("textEditDeviceInfo")->toPlainText();
    EXPECT_TRUE(sheet.contains("KVQ7113D"));
    EXPECT_TRUE(sheet.contains("4 x Dante")) << "a Dante model lists its Dante inputs";
    EXPECT_TRUE(sheet.contains("3600W"));
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_EQ(name()->text(), "Amplifier");

    // The name still holds the default given for the amplifier, so it may be replaced by that of
    // the new kind.
    click("KV72");
    EXPECT_EQ(name()->text(), "Processor") << "the default name follows the kind";
    EXPECT_FALSE(wizard.findChild<QTextEdit*>("textEditDeviceInfo")->toPlainText().contains("Output Power"));

    // setText does not emit textEdited, so the wizard cannot rely on that signal to recognise a
    // name of the user's own.
    name()->setText("Rack A");
    click("KVQ7126");
    EXPECT_EQ(name()->text(), "Rack A") << "a typed name stays";
    const QFontMetrics metrics(list()->font());
    // The size follows the font, so the picture shows about the same amount of text whatever the
    // font measures.
    wizard.resize(10 * metrics.horizontalAdvance("KVQ7113D"), 34 * metrics.height());
    QApplication::processEvents();
    saveShot(&wizard, QStringLiteral("processor-wizard"));

    click("*title");
    // The click on the heading must also leave the earlier choice in place, not just fail to
    // select the heading.
    EXPECT_EQ(list()->currentItem(), row("KVQ7126")) << "a heading cannot be chosen";
}

TEST_F(ProcessorWizardTest, AcceptingGivesTheChosenDefinitionAndRejectingNone)
{
    click("KVQ7111");
    QTest::mouseClick(ok(), Qt::LeftButton);
    ASSERT_NE(wizard.selectedDefinition, nullptr);
    EXPECT_EQ(wizard.selectedDefinition->ident, "KVQ7111");
    EXPECT_EQ(wizard.result(), QDialog::Accepted);

    // The same wizard is used a second time and still holds the first choice; rejecting has to
    // reset it to null, or a caller would take the old definition for a new one.
    wizard.show();
    QTest::mouseClick(wizard.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel),
                      Qt::LeftButton);
    EXPECT_EQ(wizard.selectedDefinition, nullptr);
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
}

TEST(ProcessorWizardSheet, TheSheetKeepsAModelIdAsText)
{
    // The id holds markup and a place marker. The markup must arrive escaped, and "%2" must
    // survive: if the id were inserted by one arg() call and followed by another, the later value
    // would replace it.
    const QString sheet = ProcessorWizard::dataSheet(QStringLiteral("KV72<b>%2"));
    EXPECT_TRUE(sheet.contains("<h1>KV72&lt;b&gt;%2</h1>"));
    EXPECT_TRUE(sheet.contains("Signal Processor"));
    EXPECT_FALSE(ProcessorWizard::dataSheet(QStringLiteral("XYZ")).contains("Output Power"));
    // The function gets nothing but the id, so channel count, power and Dante inputs have to
    // follow from it; the suite registers no definition for this model.
    const QString eightChannels = ProcessorWizard::dataSheet(QStringLiteral("KVQ7217D"));
    EXPECT_TRUE(eightChannels.contains("8 Channels"));
    EXPECT_TRUE(eightChannels.contains("4800W"));
    EXPECT_TRUE(eightChannels.contains("4 x Dante"));
}

} // namespace
