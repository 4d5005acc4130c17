#pragma once

#include "DesignViewTestSupport.h"

#include "gui/ContextMenuBuilder.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/tests/RiggingFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QKeyEvent;
class QWheelEvent;

namespace zok::testing {

// The test view with the routing the array items need beyond the mouse: as the
// array preview does, the wheel goes to the picked item unless it is locked and is
// accepted in any case; keys go, for each selected node, to the first of its items
// that accepts them.
class ArrayTestView : public TestDesignView
{
public:
    explicit ArrayTestView(bool arrayPreview);

    void sendWheel(const QPoint& at, const QPoint& angleDelta);
    void sendKey(int key);
    void sendMouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A window pixel of the world point in the last frame.
    QPoint pixelOf(const Point3D& world) const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A menu builder that puts one entry of its own and its view anchor into the menu,
// and chooses an entry as a test asks.
class RecordingMenuBuilder : public ContextMenuBuilder
{
public:
    RecordingMenuBuilder();
    void buildContextMenu(QMenu* menu, node::BaseNode* node) override;
    void buildSelectionMenu(QMenu*, std::vector<node::BaseNode*>) override {}
    QAction* anchor(Anchor which) const override;
    bool executeAction(QAction* action) override;

    // What the last menu was built for and showed, entry by entry ("-" for a
    // separator, a checked entry with "*" in front).
    static inline node::BaseNode* builtFor = nullptr;
    static inline std::vector<std::string> shown;
    // The text of the entry to choose when the menu shows; empty closes it.
    static inline QString choose;
    static inline bool ownExecuted = false;

    // Installs the builder and chooses nothing until told.
    static void install();
    // Asks the item for its menu at the middle of its view, choosing the entry of that
    // text (none when empty), and gives what the menu showed.
    static std::vector<std::string> showMenu(DesignViewItem& item, const QString& choice);

private:
    std::unique_ptr<QAction> own_;
    std::unique_ptr<QAction> viewAnchor_;
};

// Cabinets of a test's own making (the rigging products of the model tests) in a
// document, with walls for the lines to land on.
class ArrayItemTest : public RiggingFixture
{
protected:
    // A full-range module 600 deep, 1000 wide and 400 high below its origin, with
    // a horizontal coverage of plus and minus 0.5 rad, hanging below itself at the
    // splays 0, 0.05 and 0.1 rad. It hangs from the holes, and stands on a stack mode
    // with the same tilt range.
    struct Cabinet
    {
        QString ident = "CAB";
        double weight = 40.0;
        std::vector<HangMode::Hole> holes{hole("h", 0, 0, 0, 100.0)};
        int holesUsed = 1;
        double tiltMin = 0.0;
        double tiltMax = 0.0;
        bool speaker = true;
        bool subwoofer = false;
        bool network = false;
        int maxHang = 0;
    };
    static ZokDefinitionFile cabinetProduct(const Cabinet& cabinet);
    static void addCabinet(const Cabinet& cabinet) { install(cabinetProduct(cabinet)); }

    void TearDown() override;

    static void stack(LineArray& array) { array.firstItem()->hangStyle()->setStyle("stack"); }
    // An array of the products in the document, hung at the point.
    LineArray* addArray(std::initializer_list<const char*> products, const Point3D& hang);
    // A group of one column in the document.
    LineArrayGroup* addGroup(std::initializer_list<const char*> products, const Point3D& hang);
    // A vertical wall across x at the distance, from y0 to y1 and up to 20 m.
    QuadSurface* addWall(float x, float y0 = -50000.0f, float y1 = 50000.0f);
    QuadSurface* addFloor(float z = 0.0f);
    // A view of the document; the array preview's when asked.
    ArrayTestView& makeView(bool arrayPreview, int mode);

    // Destroyed before the products and settings go, the view first.
    std::unique_ptr<Model> document = std::make_unique<Model>();
    Model& model = *document;
    std::unique_ptr<ArrayTestView> view;
};

} // namespace zok::testing
