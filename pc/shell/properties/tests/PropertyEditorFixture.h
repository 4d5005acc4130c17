#pragma once

#include "assistant/BlandMessageItem.h"
#include "assistant/EqualizerView.h"
#include "assistant/LinkLabelItem.h"
#include "core/SelectionManager.h"
#include "core/tests/SettingsFixture.h"
#include "model/Model.h"
#include "propertybrowser/QtProperty.h"
#include "shell/properties/AbstractViewModelObject.h"
#include "shell/properties/ModelViewModelObjectFactory.h"
#include "shell/properties/PropertyEditor.h"
#include "shell/properties/QtCustomTreePropertyBrowser.h"
#include "testing/TestSupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace zok::testing {

// Builds view models of the test's own for the nodes it accepts, ahead of the
// program's adaptor.
class TestAdaptor : public AbstractModelViewModelAdaptor
{
public:
    using Accepts = std::function<bool(node::BaseNode*)>;
    using Single = std::function<AbstractViewModelObject*(node::BaseNode*)>;
    using Many = std::function<AbstractViewModelObject*(const std::vector<node::BaseNode*>&)>;

    TestAdaptor(Accepts accepts, Single single, Many many = {})
        : accepts_(std::move(accepts))
        , single_(std::move(single))
        , many_(std::move(many))
    {
    }

    AbstractViewModelObject* createForNodes(const std::vector<node::BaseNode*>& nodes) override
    {
        return many_ ? many_(nodes) : nullptr;
    }
    AbstractViewModelObject* createForNode(node::BaseNode* node) override { return single_(node); }
    bool canHandle(node::BaseNode* node) override { return accepts_(node); }

private:
    Accepts accepts_;
    Single single_;
    Many many_;
};

// Every notice that reaches a node's listeners, with its flags.
class NoticeRecorder : public node::BaseNode::Listener
{
public:
    explicit NoticeRecorder(node::BaseNode& node)
        : node_(node)
    {
        node_.addListener(this);
    }
    ~NoticeRecorder() override { node_.removeListener(this); }

    void nodeChanged(const node::BaseNode::Notice& notice) override { notices.push_back(notice); }
    bool acceptsFlags(int) const override { return true; }

    int undoable() const
    {
        int count = 0;
        for (const node::BaseNode::Notice& notice : notices)
            count += (notice.flags & node::BaseNode::Notice::Undoable) ? 1 : 0;
        return count;
    }
    int quiet() const
    {
        int count = 0;
        for (const node::BaseNode::Notice& notice : notices)
            count += notice.flags == node::BaseNode::Notice::PlainChange ? 1 : 0;
        return count;
    }

    std::vector<node::BaseNode::Notice> notices;

private:
    node::BaseNode& node_;
};

// The property editor in a dock as the main window holds it, on the document of
// the test, with fresh settings and an empty selection.
class PropertyEditorFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        SelectionManager::instance()->select(nullptr, false);
        dock = std::make_unique<QDockWidget>();
        editor = new PropertyEditor(dock.get());
        editor->setModel(&model);
        dock->resize(360, 520);
        dock->show();
        settle();
    }

    void TearDown() override
    {
        SelectionManager::instance()->select(nullptr, false);
        dock.reset();
        SettingsFixture::TearDown();
    }

    // Lets the deferred rebuild (or a due refresh) run.
    static void settle() { runEventLoopFor(20); }
    // Lets the refresh that follows a change run.
    static void refresh() { runEventLoopFor(250); }

    void show(std::initializer_list<node::BaseNode*> nodes)
    {
        SelectionManager::instance()->select(nullptr, false);
        for (node::BaseNode* node : nodes)
            SelectionManager::instance()->select(node, true);
        settle();
    }

    // Stores a setting and waits until the editor has heard of it; the change
    // message takes its own way round the event loop, after which the editor builds
    // its rows anew.
    void useSetting(const char* key, const QVariant& value)
    {
        struct Heard : juce::ChangeListener
        {
            void changeListenerCallback(juce::ChangeBroadcaster*) override { heard = true; }
            bool heard = false;
        } heard;
        WorkspaceSettings::instance()->addChangeListener(&heard);
        settings->setValue(key, value);
        EXPECT_TRUE(runEventLoopUntil([&heard] { return heard.heard; }, 2000)) << key;
        WorkspaceSettings::instance()->removeChangeListener(&heard);
        settle();
    }

    void addAdaptor(TestAdaptor::Accepts accepts, TestAdaptor::Single single, TestAdaptor::Many many = {})
    {
        editor->viewModelFactory().prependAdaptor(
            std::make_unique<TestAdaptor>(std::move(accepts), std::move(single), std::move(many)));
    }

    QtCustomTreePropertyBrowser* browser() const { return dock->findChild<QtCustomTreePropertyBrowser*>(); }
    QTreeWidget* tree() const { return browser()->findChild<QTreeWidget*>(QString()); }
    AbstractViewModelObject* viewModel() const { return dock->findChild<AbstractViewModelObject*>(); }
    EqualizerView* curveView() const { return dock->findChild<EqualizerView*>(); }

    QTreeWidgetItem* row(const QString& label) const
    {
        const QList<QTreeWidgetItem*> found = tree()->findItems(label, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.size() == 1 ? found.front() : nullptr;
    }
    QString value(const QString& label) const
    {
        QTreeWidgetItem* item = row(label);
        return item ? item->text(1) : QStringLiteral("<no row>");
    }
    bool shown(const QString& label) const
    {
        const QTreeWidgetItem* item = row(label);
        return item && !item->isHidden();
    }
    bool enabled(const QString& label) const
    {
        QTreeWidgetItem* item = row(label);
        return item && (item->flags() & Qt::ItemIsEnabled);
    }
    QStringList topLevelLabels() const
    {
        QStringList labels;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            labels << tree()->topLevelItem(i)->text(0);
        return labels;
    }
    // The top-level rows that are not hidden.
    QStringList shownTopLevelLabels() const
    {
        QStringList labels;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (!tree()->topLevelItem(i)->isHidden())
                labels << tree()->topLevelItem(i)->text(0);
        return labels;
    }
    static QStringList childLabels(const QTreeWidgetItem* item)
    {
        QStringList labels;
        for (int i = 0; item && i < item->childCount(); ++i)
            labels << item->child(i)->text(0);
        return labels;
    }

    // Clicks the row's value as a user does; the editor that opened, if any.
    template <typename Editor = QWidget>
    Editor* clickValue(const QString& label)
    {
        QTreeWidgetItem* item = row(label);
        EXPECT_NE(item, nullptr) << label.toStdString();
        if (!item)
            return nullptr;
        tree()->scrollToItem(item);
        const QRect rect = tree()->visualItemRect(item);
        const QPoint at(tree()->header()->sectionViewportPosition(1) + 10, rect.center().y());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        return tree()->viewport()->findChild<Editor*>();
    }

    // Types the text over the open editor's value and presses Return.
    static void typeInto(QWidget* editor, const char* text)
    {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Types the value into the row's number field as a user does, once the row
    // has been scrolled to.
    void type(const QString& label, const char* text)
    {
        ASSERT_NE(row(label), nullptr) << label.toStdString();
        tree()->scrollToItem(row(label));
        QApplication::processEvents();
        auto* box = clickValue<QAbstractSpinBox>(label);
        ASSERT_NE(box, nullptr) << label.toStdString();
        typeInto(box, text);
    }

    // A picture of the dock for a look by eye, where SONOPLEXIS_SCREENSHOTS names a
    // folder.
    void picture(const QString& name) const
    {
        if (const QString shots = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !shots.isEmpty())
            dock->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    }

    Model model;
    std::unique_ptr<QDockWidget> dock;
    PropertyEditor* editor = nullptr;
};

} // namespace zok::testing
