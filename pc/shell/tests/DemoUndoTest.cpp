#include "shell/tests/DemoLevelsFixture.h"

#include "core/SelectionManager.h"
#include "core/TextFunctions.h"
#include "designview/DesignViewSpotMeasure.h"
#include "model/LineArray.h"
#include "testing/QtTextPrinters.h"

#include <QAction>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

namespace zok::testing {
namespace {

// Edits of the demo through the Properties dock, and the undo and redo commands.
class DemoUndo : public DemoLevelsWindow
{
protected:
    void SetUp() override
    {
        DemoLevelsWindow::SetUp();
        auto* dock = window->findChild<QDockWidget*>(QStringLiteral("dockWidgetPropertyEditor"));
        ASSERT_NE(dock, nullptr);
        tree = dock->findChild<QTreeWidget*>(QString());
        ASSERT_NE(tree, nullptr);
        undoAction = window->findChild<QAction*>(QStringLiteral("actionUndo"));
        redoAction = window->findChild<QAction*>(QStringLiteral("actionRedo"));
        ASSERT_TRUE(undoAction && redoAction);
    }

    void TearDown() override
    {
        SelectionManager::instance()->select(nullptr, false);
        DemoLevelsWindow::TearDown();
    }

    AbstractLineArray* array(const char* name) const
    {
        for (AbstractLineArray* each : window->currentModel()->arrays())
            if (each->name() == name)
                return each;
        return nullptr;
    }

    QTreeWidgetItem* row(const char* label) const
    {
        const QList<QTreeWidgetItem*> found =
            tree->findItems(QLatin1String(label), Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.size() == 1 ? found.front() : nullptr;
    }

    // Selects the node, clicks the row's value and types the text with Enter, as a
    // user does in the Properties dock.
    void typeIntoRow(node::BaseNode* node, const char* label, const char* text)
    {
        SelectionManager::instance()->select(node, false);
        ASSERT_TRUE(runEventLoopUntil([&] { return row(label) != nullptr; }, 2000)) << label;
        QTreeWidgetItem* item = row(label);
        tree->scrollToItem(item);
        const QPoint value(tree->header()->sectionViewportPosition(1) + 10, tree->visualItemRect(item).center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, value);
        auto* box = tree->viewport()->findChild<QDoubleSpinBox*>();
        ASSERT_NE(box, nullptr) << label;
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(runEventLoopUntil([this] { return undoAction->isEnabled(); }, 5000));
    }

    void trigger(QAction* action)
    {
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
    }

    // The rows of the SPL Models dock, as it lists them.
    QStringList splModelRows() const
    {
        auto* contents = window->findChild<QWidget*>(QStringLiteral("dockWidgetSPLModelsContents"));
        auto* list = contents ? contents->findChild<QTreeWidget*>() : nullptr;
        QStringList rows;
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0);
        return rows;
    }

    DemoLevels predictedLevels()
    {
        EXPECT_TRUE(waitForPrediction());
        return shownLevels();
    }

    // The view's item of the microphone; null when the view shows none.
    DesignViewSpotMeasure* shownMicrophone(const SpotMeasure* microphone) const
    {
        for (DesignViewItem* item : window->designView()->items())
            if (auto* shown = dynamic_cast<DesignViewSpotMeasure*>(item); shown && shown->spotMeasure() == microphone)
                return shown;
        return nullptr;
    }

    QTreeWidget* tree = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
};

// Undo and redo move between the same states, however often: each shows the levels
// it showed before, and a project opened afterwards predicts as in a fresh program.
TEST_F(DemoUndo, UndoAndRedoGiveBackTheLevelsOfEachState)
{
    ASSERT_TRUE(openDemo());
    const DemoLevels opened = predictedLevels();
    ASSERT_TRUE(opened.microphones.count(QStringLiteral("Mid floor")));

    typeIntoRow(array("Left"), "Bottom Height", "5");
    const DemoLevels lowered = predictedLevels();
    ASSERT_GT(std::abs(lowered.microphones.at("Mid floor") - opened.microphones.at("Mid floor")), 0.05)
        << "the edit changes the level at the microphone";

    for (int round = 0; round < 2; ++round) {
        trigger(undoAction);
        expectSameLevels(predictedLevels(), opened, "after undo");
        trigger(redoAction);
        expectSameLevels(predictedLevels(), lowered, "after redo");
    }
    trigger(undoAction);
    expectSameLevels(predictedLevels(), opened, "after the last undo");

    boxes.answers << QMessageBox::Discard;
    ASSERT_TRUE(openDemo(QStringLiteral("again.zoksonoplexis")));
    expectSameLevels(predictedLevels(), opened, "in the demo opened again");
}

// The demo's own SPL model stays through undo and redo, in the dock and in the file.
TEST_F(DemoUndo, UndoAndRedoKeepTheDocumentsSplModels)
{
    ASSERT_TRUE(openDemo());
    const QStringList opened = splModelRows();
    ASSERT_EQ(opened, (QStringList{"Main: All Arrays", "Main arrays"}));

    typeIntoRow(array("Right"), "Bottom Height", "6");
    trigger(undoAction);
    EXPECT_EQ(splModelRows(), opened) << "after undo";
    trigger(redoAction);
    EXPECT_EQ(splModelRows(), opened) << "after redo";
    trigger(undoAction);
    EXPECT_EQ(splModelRows(), opened) << "after the second undo";

    saveAs(path(QStringLiteral("saved.zoksonoplexis")));
    const auto saved = juce::parseXML(juce::File(path(QStringLiteral("saved.zoksonoplexis")).toStdString()));
    ASSERT_NE(saved, nullptr);
    const juce::XmlElement* models = saved->getChildByName("model")->getChildByName("spl_models");
    ASSERT_NE(models, nullptr) << "the saved project keeps its SPL models";
    QStringList written;
    for (const auto* model : models->getChildWithTagNameIterator("spl_model")) {
        written << fromJuceString(model->getStringAttribute("name"));
        for (const auto* entry : model->getChildWithTagNameIterator("spl_array"))
            written << fromJuceString(entry->getStringAttribute("name"));
    }
    EXPECT_EQ(written, (QStringList{"Main arrays", "Left", "Right"}));
}

// The microphone's level is held once, on its node: after an undo that brings a
// removed microphone back, the view shows what the node holds, and once the
// prediction has run again both hold the level it had.
TEST_F(DemoUndo, AnUndoThatRestoresAMicrophoneShowsTheLevelItsNodeHolds)
{
    ASSERT_TRUE(openDemo());
    ASSERT_TRUE(waitForPrediction());
    Venue* venue = window->currentModel()->venue();
    ASSERT_EQ(venue->spotMeasures().size(), 1u);
    const float level = venue->spotMeasures().front()->splValue();
    ASSERT_GT(level, 0.0f);
    venue->removeSpotMeasure(venue->spotMeasures().front());
    ASSERT_TRUE(runEventLoopUntil([this] { return undoAction->isEnabled(); }, 5000));
    trigger(undoAction);
    const auto expectAgreement = [this](const char* when) {
        ASSERT_EQ(window->currentModel()->venue()->spotMeasures().size(), 1u) << when;
        const SpotMeasure* restored = window->currentModel()->venue()->spotMeasures().front();
        const DesignViewSpotMeasure* shown = shownMicrophone(restored);
        ASSERT_NE(shown, nullptr) << when;
        EXPECT_FLOAT_EQ(shown->spl(), restored->splValue()) << when;
        EXPECT_EQ(shown->isSplValid(), restored->splValue() > 0.0f) << when;
    };
    expectAgreement("after the undo");
    ASSERT_TRUE(waitForPrediction());
    expectAgreement("after the prediction");
    EXPECT_NEAR(window->currentModel()->venue()->spotMeasures().front()->splValue(), level, levelToleranceDb);
}

} // namespace
} // namespace zok::testing
