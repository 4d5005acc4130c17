#pragma once

#include "assistant/ArrayWizard.h"
#include "assistant/CoverageGoalsPage.h"
#include "assistant/DrupParametersPage.h"
#include "assistant/QkParametersPage.h"
#include "assistant/YubParametersPage.h"
#include "assistant/tests/ArraySettingsFixture.h"
#include "model/Model.h"
#include "testing/OpenGlDriver.h"

#include <QAbstractButton>
#include <QTest>

#include <memory>

namespace zok::testing {

// The assistant as the main window runs it on the test's document, its previews
// drawing with OpenGL, driven through its buttons.
class WizardFixture : public ArraySettingsFixture
{
protected:
    // How long a design of the array design engine itself may take on a loaded
    // machine, in milliseconds.
    static constexpr int designTime = 30000;

    void TearDown() override
    {
        wizard.reset();
        ArraySettingsFixture::TearDown();
    }

    // The wizard shown on the edited array (none for a new one); its pages design
    // with the engine given, or with the array design engine itself.
    ArrayWizard& openWizard(AbstractLineArray* editedArray, DesignJobEngine* engine)
    {
        wizard = std::make_unique<ArrayWizard>(&model, nullptr, nullptr, editedArray);
        if (engine) {
            wizard->coverageGoalsPage()->setDesignEngine(engine);
            wizard->qk5Page()->setDesignEngine(engine);
            wizard->columnsPage()->setDesignEngine(engine);
            wizard->subwooferLayoutsPage()->setDesignEngine(engine);
        }
        wizard->resize(1000, 860);
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        keepOpenGlDriverLoaded();
        settle();
        return *wizard;
    }

    const ArraySettingsPage::Widgets& settingsWidgets() const { return wizard->settingsPage()->widgets(); }

    void press(QWizard::WizardButton which)
    {
        QAbstractButton* button = wizard->button(which);
        ASSERT_TRUE(button->isVisible()) << which;
        ASSERT_TRUE(button->isEnabled()) << which;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    Model model;
    std::unique_ptr<ArrayWizard> wizard;
};

} // namespace zok::testing
