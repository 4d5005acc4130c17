#pragma once

#include "testing/ShotFolder.h"

#include "core/SelectionListener.h"
#include "core/SelectionManager.h"
#include "definitions/AcousticData.h"
#include "devices/processor/Processor.h"
#include "gui/LoadedFormDialog.h"
#include "model/Drawing.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Speaker.h"
#include "model/Venue.h"
#include "model/tests/GroupFixture.h"
#include "resources/Resources.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspector.h"
#include "shell/Sonoplexis.h"
#include "shell/tests/RowMenu.h"
#include "testing/QtTextPrinters.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>

namespace zok::testing {

// A processor whose device carries the name it is given.
class NamedProcessor : public Processor
{
public:
    NamedProcessor(const QString& deviceName, node::BaseNode* parent)
        : Processor("KV72", parent), name(deviceName)
    {
    }
    std::string typeName() const override { return "NamedProcessor"; }
    QString deviceName() const override { return name; }
    Processor* clone() const override { return new NamedProcessor(name, nullptr); }

    QString name;
};

// Counts what the program's selection tells its listeners.
struct SelectionLog : SelectionListener
{
    void selectionChanged(int, node::BaseNode*) override { ++notices; }
    int notices = 0;
};

// The main window's form with its "Project Explorer" dock, the explorer built on
// it over a document, and the products of GroupFixture, with "KV72", an amplifier,
// and "RACK", a rigging part, beside them. The form is shown, so the tree lays out
// and paints as on screen.
class ObjectInspectorFixture : public GroupFixture
{
protected:
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        registerBaseNodeMetaType();
        qRegisterMetaType<QAction*>();
    }

    void SetUp() override
    {
        GroupFixture::SetUp();
        ZokDefinitionFile amplifier;
        amplifier.ident = QStringLiteral("KV72");
        amplifier.display_name = QStringLiteral("KV72");
        amplifier.acousticData = std::make_unique<AcousticData>();
        amplifier.acousticData->type = AcousticType::Amplifier;
        DefinitionLibrary::instance()->addDefinition(amplifier);

        form.reset(qobject_cast<QMainWindow*>(loadForm(QLatin1String(Sonoplexis::mainFormPath), nullptr)));
        ASSERT_TRUE(form);
        dock = form->findChild<QDockWidget*>(QStringLiteral("dockWidgetObjectInspector"));
        ASSERT_TRUE(dock);
        form->resize(900, 640);
        model = std::make_unique<Model>();
    }

    void TearDown() override
    {
        SelectionManager::instance()->select(nullptr, false);
        form.reset();
        model.reset();
        GroupFixture::TearDown();
    }

    // The explorer over the document, once the actions are registered.
    void start(const std::function<void(ObjectInspector&)>& registering = {})
    {
        inspector = new ObjectInspector(dock);
        if (registering)
            registering(*inspector);
        inspector->setModel(model.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        settle();
    }
    QTreeWidget& tree() const { return *inspector->tree(); }

    // Lets the deferred rebuild and the strip refresh run.
    static void settle() { QTest::qWait(260); }

    QTreeWidgetItem* top(const QString& text) const
    {
        for (int i = 0; i < tree().topLevelItemCount(); ++i)
            if (tree().topLevelItem(i)->text(0) == text)
                return tree().topLevelItem(i);
        return nullptr;
    }
    QTreeWidgetItem* rowOf(const node::BaseNode* node) const
    {
        for (QTreeWidgetItemIterator it(&tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).value<node::BaseNode*>() == node)
                return *it;
        return nullptr;
    }
    static QStringList childTexts(const QTreeWidgetItem* row)
    {
        QStringList texts;
        for (int i = 0; row && i < row->childCount(); ++i)
            texts << row->child(i)->text(0);
        return texts;
    }
    QStringList topTexts() const { return childTexts(tree().invisibleRootItem()); }
    QStringList selectedTexts() const
    {
        QStringList texts;
        for (const QTreeWidgetItem* row : tree().selectedItems())
            texts << row->text(0);
        return texts;
    }
    static std::vector<node::BaseNode*> selection() { return SelectionManager::instance()->selection(); }

    // Where a user points at the row: on its text.
    QPoint textPoint(const QTreeWidgetItem* row) const
    {
        const QRect rect = tree().visualItemRect(row);
        return QPoint(rect.left() + 20, rect.center().y());
    }
    void click(const QTreeWidgetItem* row, Qt::KeyboardModifiers modifiers = {})
    {
        tree().scrollToItem(row);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, modifiers, textPoint(row));
    }

    // Right-clicks the row and answers its context menu: chooses the entry of the
    // text, or closes the menu for an empty one. Gives the entries it showed; none
    // when no menu opened.
    QStringList answerMenu(const QTreeWidgetItem* row, const QString& choice)
    {
        return answerRowMenu(tree(), textPoint(row), choice, QStringLiteral("context-menu-%1").arg(row->text(0)));
    }

    LineArray* addArray(const char* name, std::initializer_list<const char*> products)
    {
        auto* array = new LineArray();
        for (const char* product : products)
            EXPECT_TRUE(array->addItemForProduct(product, -1, false, false)) << product;
        array->setName(name);
        model->addArray(array);
        return array;
    }
    QuadSurface* addSurface(const char* name)
    {
        QuadSurface* surface = addFloor(*model, 0.0f, 10000.0f, -4000.0f, 4000.0f);
        surface->setName(QLatin1String(name));
        return surface;
    }

    void shoot(const QString& name) const
    {
        saveShot(dock, name);
    }

    std::unique_ptr<QMainWindow> form;
    QDockWidget* dock = nullptr;
    ObjectInspector* inspector = nullptr;
    std::unique_ptr<Model> model;
};

} // namespace zok::testing
