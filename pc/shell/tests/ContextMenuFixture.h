#pragma once

#include "testing/ShotFolder.h"

#include "core/BaseNode.h"
#include "core/SelectionManager.h"
#include "gui/LoadedFormDialog.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "model/tests/GroupFixture.h"
#include "resources/Resources.h"
#include "shell/ContextActionManager.h"
#include "shell/Sonoplexis.h"
#include "testing/QtTextPrinters.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace zok::testing {

// Hears every notice of a document.
struct NoticeLog : node::BaseNode::Listener
{
    explicit NoticeLog(node::BaseNode& root) : root(root) { root.addListener(this); }
    ~NoticeLog() override { root.removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override { notices.push_back(notice); }
    std::vector<int> flagsOf(int kind) const
    {
        std::vector<int> flags;
        for (const auto& notice : notices)
            if (notice.kind == kind)
                flags.push_back(notice.flags);
        return flags;
    }

    node::BaseNode& root;
    std::vector<node::BaseNode::Notice> notices;
};

// Runs the answer on the next modal window the code under test opens.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || answered)
                return;
            answered = true;
            answer_(modal);
        });
        timer_.start(10);
    }

    bool answered = false;

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
};

// The column and array products of GroupFixture, the main window's form (whose
// actions the menus place) and a document, with products of its own:
// - "MOD", a full-range module listing "MOD", "RIG" and "SUBM" below it;
// - "RIG", a rigging part without acoustic data listing "MOD";
// - "SUBM", a subwoofer listing "MOD", "SUBM" and "QK5M";
// - "PLAIN", a module without element processing listing "PLAIN";
// - "QK5M", a steerable QK5 module listing "QK5M" and "SUBM", and the ground stack
//   plate, which lists "QK5M";
// - "DMVF", a DMV-line module listing "DMVF";
// - "TURN" and "SUBTURN" (a subwoofer): another of their kind 1 m to the right, and
//   one behind turned by 0.5 rad.
class ContextMenuFixture : public GroupFixture
{
protected:
    static void SetUpTestSuite()
    {
        initSonoplexisResources();
        // The main window's actions, found by name as the menus look for them.
        mainForm = loadForm(QLatin1String(Sonoplexis::mainFormPath), nullptr);
    }
    static void TearDownTestSuite()
    {
        delete mainForm;
        mainForm = nullptr;
    }

    void SetUp() override
    {
        GroupFixture::SetUp();
        addProduct("MOD", {"MOD", "RIG", "SUBM"});
        addProduct("RIG", {"MOD"}, Rigging);
        addProduct("SUBM", {"MOD", "SUBM", "QK5M"}, Subwoofer);
        addProduct("PLAIN", {"PLAIN"}, NoElementProcessing);
        addProduct("QK5M", {"QK5M", "SUBM"}, Steerable);
        addProduct(LineArray::groundStackPlate, {"QK5M"}, Rigging);
        addProduct("DMVF", {"DMVF"});
        GroupProducts::add("TURN", false,
                           {GroupProducts::record("TURN", GroupProducts::quarter, 0.0, 1000.0),
                            GroupProducts::record("TURN", 2 * GroupProducts::quarter, 0.5, 1000.0)});
        GroupProducts::add("SUBTURN", true,
                           {GroupProducts::record("SUBTURN", GroupProducts::quarter, 0.0, 1000.0),
                            GroupProducts::record("SUBTURN", 2 * GroupProducts::quarter, 0.5, 1000.0)});
        model = std::make_unique<Model>();
    }

    void TearDown() override
    {
        SelectionManager::instance()->select(nullptr, false);
        menus.clear();
        managers.clear();
        model.reset();
        GroupFixture::TearDown();
    }

    enum Kind { FullRange, Subwoofer, Rigging, NoElementProcessing, Steerable };

    static void addProduct(const QString& ident, std::initializer_list<const char*> below, Kind kind = FullRange)
    {
        ZokDefinitionFile product = CoverageProducts::box(ident, below, kind == Subwoofer, 0.8,
                                                          {CoverageProducts::hangMode("hang"),
                                                           CoverageProducts::hangMode("stack", true)});
        if (kind == Rigging)
            product.acousticData.reset();
        else if (kind == NoElementProcessing)
            product.acousticData->element_processing = false;
        else if (kind == Steerable)
            product.acousticData->steerable = true;
        DefinitionLibrary::instance()->addDefinition(product);
    }

    // A new manager and menu, kept until the test ends.
    ContextActionManager& newManager(SplCalcThreadManager* splModels = nullptr)
    {
        managers.push_back(std::make_unique<ContextActionManager>(nullptr, splModels));
        menus.push_back(std::make_unique<QMenu>());
        return *managers.back();
    }
    QMenu& lastMenu() { return *menus.back(); }

    QMenu& menuFor(node::BaseNode* node)
    {
        newManager().buildContextMenu(menus.back().get(), node);
        return lastMenu();
    }
    QMenu& selectionMenuFor(const std::vector<node::BaseNode*>& nodes)
    {
        newManager().buildSelectionMenu(menus.back().get(), nodes);
        return lastMenu();
    }
    ContextActionManager& lastManager() { return *managers.back(); }

    // The entries as shown: texts, "-" for separators, a submenu's title with ">",
    // the invisible anchors by name.
    QStringList entries(const QMenu& menu) const
    {
        QStringList shown;
        const ContextActionManager* manager = managers.empty() ? nullptr : managers.back().get();
        for (QAction* action : menu.actions()) {
            if (manager && action == manager->inspectorAnchor)
                shown << QStringLiteral("@inspector");
            else if (manager && action == manager->viewAnchor)
                shown << QStringLiteral("@view");
            else if (manager && action == manager->deviceAnchor)
                shown << QStringLiteral("@device");
            else if (action->isSeparator())
                shown << QStringLiteral("-");
            else if (action->menu())
                shown << action->text() + QLatin1Char('>');
            else
                shown << action->text();
        }
        return shown;
    }
    // The visible entries only.
    QStringList visibleEntries(const QMenu& menu) const
    {
        QStringList shown;
        for (const QString& text : entries(menu))
            if (!text.startsWith(QLatin1Char('@')))
                shown << text;
        return shown;
    }

    // The entry reached through the submenus' titles.
    static QAction* entry(const QMenu& menu, const QStringList& path)
    {
        const QMenu* current = &menu;
        for (int step = 0; step < path.size(); ++step) {
            QAction* found = nullptr;
            for (QAction* action : current->actions())
                if (action->text() == path[step] && !action->isSeparator())
                    found = action;
            if (!found || step + 1 == path.size())
                return found;
            current = found->menu();
            if (!current)
                return nullptr;
        }
        return nullptr;
    }
    static QMenu* submenu(const QMenu& menu, const QStringList& path)
    {
        QAction* action = entry(menu, path);
        return action ? action->menu() : nullptr;
    }

    bool run(const QStringList& path)
    {
        QAction* action = entry(lastMenu(), path);
        EXPECT_NE(action, nullptr) << path.join(QLatin1String(" > ")).toStdString();
        return action && lastManager().executeAction(action);
    }

    // Shows the menu (and the submenu along the path) and saves a picture of each.
    static void shootMenu(QMenu& menu, const QString& name, const QStringList& path = {})
    {
        menu.popup(QPoint(40, 40));
        QApplication::processEvents();
        saveShot(&menu, name);
        if (QMenu* sub = path.isEmpty() ? nullptr : submenu(menu, path)) {
            sub->popup(QPoint(40 + menu.width(), 40));
            QApplication::processEvents();
            saveShot(sub, name + QStringLiteral("-sub"));
            sub->hide();
        }
        menu.hide();
    }

    static void stack(LineArray& array) { array.firstItem()->hangStyle()->setStyle("stack"); }

    static QuadSurface* addSurface(Model& document, const char* name, bool audience = true)
    {
        QuadSurface* surface = addFloor(document, 0.0f, 10000.0f, -4000.0f, 4000.0f, 0.0f, audience);
        surface->setName(QLatin1String(name));
        return surface;
    }

    static inline QWidget* mainForm = nullptr;
    std::unique_ptr<Model> model;
    std::vector<std::unique_ptr<ContextActionManager>> managers;
    std::vector<std::unique_ptr<QMenu>> menus;
};

} // namespace zok::testing
