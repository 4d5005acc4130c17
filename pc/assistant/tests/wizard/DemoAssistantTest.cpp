#include "assistant/tests/wizard/WizardFixture.h"
#include "definitions/tests/DemoProducts.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "testing/DemoDesign.h"

namespace zok::testing {
namespace {

// The assistant on the demo project with every demo product owned, as the main job
// runs it, designing with the array design engine itself.
class DemoAssistant : public WizardFixture
{
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        // The demo products in place of the fixture's own.
        ASSERT_NO_FATAL_FAILURE(writeDemoProducts());
        QStringList owned;
        for (const auto& [ident, product] : DefinitionLibrary::instance()->definitions())
            owned << ident;
        own(owned);

        auto root = parseDocumentFile(juce::File(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis"));
        ASSERT_NE(root, nullptr);
        dropDemoProcessors(*root);
        LoadErrors errors;
        ASSERT_TRUE(DocumentReader(&model).readDocument(*root, errors));
    }

    void TearDown() override
    {
        WizardFixture::TearDown();
        removeDemoProducts();
    }

    // A new array of the product on the first page, moved on to the next page.
    void designWith(const QString& product, int quantity, const QString& frame = QString())
    {
        openWizard(nullptr, nullptr);
        choose(settingsWidgets().topSpeakerComboBox, product);
        settingsWidgets().topSpeakerQuantitySpinBox->setValue(quantity);
        if (!frame.isEmpty())
            choose(settingsWidgets().flyBarComboBox, frame);
        settle();
        press(QWizard::NextButton);
    }

    // Engine errors come up as message boxes; the test reads none of them.
    MessageBoxAnswer answer;
};

TEST_F(DemoAssistant, TheLineArrayAndTheColumnsReachTheirParameterPagesAndAreDesigned)
{
    openWizard(nullptr, nullptr);
    EXPECT_EQ(entries(settingsWidgets().topSpeakerComboBox),
              (QStringList{"Demo Column 4", "Demo Line Array 12", "Demo Losk", "Demo Steerable Column",
                           "Demo Subwoofer 18"}));

    // The flown line array: the coverage goals page designs a column of cabinets.
    designWith(QStringLiteral("Demo Line Array 12"), 8, QStringLiteral("Demo Flybar 12"));
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::CoverageGoalsPage));
    CoverageGoalsPage* coverage = wizard->coverageGoalsPage();
    ASSERT_TRUE(waitFor([&] { return coverage->designedArray() && coverage->isComplete(); }, designTime));
    EXPECT_GT(coverage->designedArray()->speakerItems(false).size(), 1u);

    // Columns of the column module under their frames.
    designWith(QStringLiteral("Demo Column 4"), 6, QStringLiteral("Demo Column Frame"));
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::ColumnsPage));
    YubParametersPage* columns = wizard->columnsPage();
    ASSERT_TRUE(waitFor([&] { return columns->isComplete(); }, designTime));
    ASSERT_NE(columns->designedGroup(), nullptr);
    EXPECT_FALSE(columns->designedGroup()->columns().empty());
}

} // namespace
} // namespace zok::testing
