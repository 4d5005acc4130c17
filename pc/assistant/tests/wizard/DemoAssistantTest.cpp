#include "assistant/ArrayWizard.h"
#include "assistant/CoverageGoalsPage.h"
#include "assistant/DrupParametersPage.h"
#include "assistant/YubParametersPage.h"
#include "core/WorkspaceSettings.h"
#include "core/tests/SettingsFixture.h"
#include "definitions/DefinitionLibrary.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "resources/Resources.h"
#include "testing/OpenGlDriver.h"
#include "testing/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace zok::testing {
namespace {

// The assistant on the demo project with every demo product owned, as the main job
// runs it, designing with the array design engine itself.
class DemoAssistant : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initSonoplexisResources();
        DefinitionLibrary::deleteInstance();
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), productFolder()});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        QStringList owned;
        for (const auto& [ident, product] : DefinitionLibrary::instance()->definitions())
            owned << ident;
        settings->setValue(QStringLiteral("inventory"), owned);

        auto root = parseDocumentFile(juce::File(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis"));
        ASSERT_NE(root, nullptr);
        LoadErrors errors;
        ASSERT_TRUE(DocumentReader(&model).readDocument(*root, errors));
        // Engine errors come up as message boxes; the tests read none of them.
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        answerer.start();
    }

    void TearDown() override
    {
        wizard.reset();
        DefinitionLibrary::deleteInstance();
        QDir folder(productFolder());
        for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
            folder.remove(file);
        SettingsFixture::TearDown();
    }

    static QString productFolder() { return QString::fromStdString(settingsDirectory().getFullPathName().toStdString()); }

    static bool waitFor(const std::function<bool()>& condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return true;
    }

    void open()
    {
        wizard = std::make_unique<ArrayWizard>(&model, nullptr, nullptr, nullptr);
        wizard->resize(1000, 860);
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        keepOpenGlDriverLoaded();
        runEventLoopFor(2);
    }

    const ArraySettingsPage::Widgets& settingsWidgets() const { return wizard->settingsPage()->widgets(); }

    static void choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        runEventLoopFor(2);
    }

    void next()
    {
        QAbstractButton* button = wizard->button(QWizard::NextButton);
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        runEventLoopFor(2);
    }

    Model model;
    std::unique_ptr<ArrayWizard> wizard;
    QTimer answerer;
};

TEST_F(DemoAssistant, EveryProductKindReachesItsParameterPageAndIsDesigned)
{
    // The flown line array: the coverage goals page designs a column of cabinets.
    open();
    QStringList products;
    for (int i = 0; i < settingsWidgets().topSpeakerComboBox->count(); ++i)
        products << settingsWidgets().topSpeakerComboBox->itemText(i);
    EXPECT_EQ(products, (QStringList{"Demo Column 4", "Demo Line Array 12", "Demo Steerable Column",
                                     "Demo Subwoofer 18"}));
    choose(settingsWidgets().topSpeakerComboBox, QStringLiteral("Demo Line Array 12"));
    settingsWidgets().topSpeakerQuantitySpinBox->setValue(8);
    choose(settingsWidgets().flyBarComboBox, QStringLiteral("Demo Flybar 12"));
    next();
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::CoverageGoalsPage));
    CoverageGoalsPage* coverage = wizard->coverageGoalsPage();
    ASSERT_TRUE(waitFor([&] { return coverage->designedArray() && coverage->isComplete(); }));
    EXPECT_GT(coverage->designedArray()->speakerItems(false).size(), 1u);
    wizard.reset();

    // Columns of the column module under their frames.
    open();
    choose(settingsWidgets().topSpeakerComboBox, QStringLiteral("Demo Column 4"));
    settingsWidgets().topSpeakerQuantitySpinBox->setValue(6);
    choose(settingsWidgets().flyBarComboBox, QStringLiteral("Demo Column Frame"));
    next();
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::ColumnsPage));
    YubParametersPage* columns = wizard->columnsPage();
    ASSERT_TRUE(waitFor([&] { return columns->isComplete(); }));
    ASSERT_NE(columns->designedGroup(), nullptr);
    EXPECT_FALSE(columns->designedGroup()->columns().empty());
    wizard.reset();

    // Stacks of subwoofers on the ground.
    open();
    settingsWidgets().groundStackRadioButton->click();
    choose(settingsWidgets().topSpeakerComboBox, QStringLiteral("Demo Subwoofer 18"));
    settingsWidgets().topSpeakerQuantitySpinBox->setValue(4);
    next();
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::SubwooferLayoutsPage));
    DrupParametersPage* subwoofers = wizard->subwooferLayoutsPage();
    ASSERT_TRUE(waitFor([&] { return subwoofers->isComplete(); }));
    ASSERT_FALSE(subwoofers->layouts().isEmpty());
    for (const DrupLayout& layout : subwoofers->layouts()) {
        ASSERT_NE(layout.group, nullptr);
        EXPECT_FALSE(layout.group->getItems().empty()) << layout.label.toStdString();
    }
}

} // namespace
} // namespace zok::testing
