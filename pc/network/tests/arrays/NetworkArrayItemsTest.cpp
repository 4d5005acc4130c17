// The array input and the module items over the demo Losk, scripted devices in the
// Dante layer's live table and an opener that writes down what it is asked.
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/kestor/tests/KestorTestSupport.h"
#include "gui/ContextMenuBuilder.h"
#include "gui/DeviceWindowOpener.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/NetworkInput.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkDanteStatusItem.h"
#include "network/NetworkLineArrayItem.h"
#include "model/LineArrayGroup.h"
#include "network/tests/SceneClicks.h"
#include "network/tests/lamps/LampFixture.h"
#include "resources/Resources.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneDragDropEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace {

using namespace zok;
using namespace zok::lamptest;
using zok::testing::doubleClick;

// One request for the input dialog. The mode starts at -1 so that a recorded 0 can be told from a
// value that was not set.
struct Opened
{
    node::BaseNode* array = nullptr;
    int mode = -1;
    DanteDevice* preselected = nullptr;
};

// Stands in for the real windows, so that a double click or a drop can be checked without a dialog
// blocking the test. What it is asked goes into lists that belong to the fixture, which must
// outlive it.
class RecordingOpener : public DeviceWindowOpener
{
public:
    explicit RecordingOpener(std::vector<Opened>& inputs, std::vector<DanteDevice*>& diagnostics)
        : inputs(inputs), diagnostics(diagnostics)
    {
    }
    bool runInputDialog(node::BaseNode* array, int mode, DanteDevice* preselected, QWidget*) override
    {
        // Returning true tells the caller that the dialog was accepted.
        inputs.push_back({array, mode, preselected});
        return true;
    }
    QWidget* openDiagnostics(DanteDevice* device, QWidget*, node::BaseNode*) override
    {
        diagnostics.push_back(device);
        return nullptr;
    }

    std::vector<Opened>& inputs;
    std::vector<DanteDevice*>& diagnostics;
};

// A builder with only the device anchor, so the module's own entries show where
// they go.
class AnchorOnlyBuilder : public ContextMenuBuilder
{
public:
    void buildContextMenu(QMenu* menu, node::BaseNode*) override
    {
        // The menu owns the action, so this pointer is good for as long as the menu lives.
        anchorAction = menu->addAction(QStringLiteral("anchor"));
    }
    void buildSelectionMenu(QMenu*, std::vector<node::BaseNode*>) override {}
    QAction* anchor(Anchor which) const override { return which == DeviceAnchor ? anchorAction : nullptr; }
    bool executeAction(QAction* action) override { return action == anchorAction; }

    QAction* anchorAction = nullptr;
};

// The texts of a menu, "-" for a separator, in order.
QStringList entriesOf(const QMenu& menu)
{
    QStringList entries;
    for (QAction* action : menu.actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// Builds arrays whose modules are bound to live or absent devices and puts the network items for
// them into the lamp fixture's scene and view. Device names are numbered through one counter, so
// several arrays in a test do not share a device.
class ArrayItems : public LampFixture
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        LampFixture::SetUp();
        // Installed after the base set-up and taken out before the base tear-down, because the
        // opener writes into this fixture's lists.
        setDeviceWindowOpener(std::make_unique<RecordingOpener>(inputs, diagnostics));
    }

    void TearDown() override
    {
        setDeviceWindowOpener(nullptr);
        // An empty factory undoes the one a test may have installed, so the next test does not
        // inherit its menu.
        setContextMenuBuilderFactory({});
        LampFixture::TearDown();
    }

    // One Losk module per input type, each bound to a device of its own with that
    // input type and source: an array for one module, else a group of one column
    // per module (a Losk column holds a single module).
    struct Modules
    {
        // Either the array or the group is set, not both. The bindings follow the order of the
        // input types asked for.
        LineArray* array = nullptr;
        LineArrayGroup* group = nullptr;
        std::vector<NetworkDanteDevice*> bindings;
    };
    // Builds the structure first and binds the devices in a second pass, so the modules are in
    // place in the document before their bindings change. Names run on from earlier calls: after
    // M1 and M2, the next call starts with M3.
    Modules modulesOf(const std::vector<const char*>& types, const char* sourceId, const char* sourceName,
                      bool online)
    {
        Modules made;
        if (types.size() > 1) {
            made.group = new LineArrayGroup();
            document->addArray(made.group);
        }
        for (size_t i = 0; i < types.size(); ++i) {
            auto* array = made.group ? new LineArray(made.group) : new LineArray();
            if (made.group)
                EXPECT_TRUE(made.group->addColumn(array));
            else
                document->addArray(array);
            EXPECT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
            // Stays null for a group, so that a caller can't take its last column for the whole
            // arrangement.
            made.array = made.group ? nullptr : array;
            made.bindings.push_back(bindingOf(array));
        }
        for (size_t i = 0; i < types.size(); ++i) {
            const QString name = QStringLiteral("M%1").arg(++devicesMade);
            NetworkDanteDevice* binding = made.bindings[i];
            // An online module gets a scripted device in the live table and is bound to that
            // device's id. An offline one is bound to an id made from its name, which no device in
            // the table was given, so it has a binding but no device behind it.
            if (online) {
                DanteDevice* device = addScripted(name);
                EXPECT_TRUE(binding->setDeviceFromTexts(device->id(), device->name()));
            } else {
                EXPECT_TRUE(binding->setDeviceFromTexts(QStringLiteral("id-") + name, name));
            }
            binding->setInputType(types[i]);
            binding->setDanteSource(sourceId, sourceName);
        }
        return made;
    }

    // For a single input type. With more than one the modules form a group and the array returned
    // is null.
    LineArray* arrayOf(const std::vector<const char*>& types, const char* sourceId, const char* sourceName,
                       bool online)
    {
        return modulesOf(types, sourceId, sourceName, online).array;
    }

    // Passes both pointers on, of which one is null. The input sits at the top of the scene and
    // moduleOf() places modules lower down, so the two don't cover each other in the view.
    NetworkInput* inputOf(const Modules& modules)
    {
        auto* input = new NetworkInput(modules.group, modules.array, view, nullptr, NetworkInput::AllModules);
        input->setPos(10, 10);
        scene.addItem(input);
        return input;
    }

    NetworkInput* inputOf(LineArray* array) { return inputOf(Modules{array, nullptr, {}}); }

    // The index counts the array's items, frames included. The module is told that the Dante layer
    // runs after it has joined the scene, because the fixture's live table is already there.
    NetworkLineArrayItem* moduleOf(LineArray* array, int item = 0)
    {
        auto* module = new NetworkLineArrayItem(array->items().at(size_t(item)), view, nullptr);
        module->setWidth(150);
        module->setPos(10, 60);
        scene.addItem(module);
        module->danteStarted();
        return module;
    }

    static std::unique_ptr<DeviceLibraryMimeData> dragOf(const QString& text)
    {
        auto mime = std::make_unique<DeviceLibraryMimeData>();
        mime->setText(text);
        return mime;
    }

    // A drag event of the kind over the item's centre, delivered to it.
    static bool sendDrag(QGraphicsItem* item, QEvent::Type type, const QMimeData* mime)
    {
        QGraphicsSceneDragDropEvent event(type);
        event.setMimeData(mime);
        event.setPos(item->boundingRect().center());
        event.setScenePos(item->mapToScene(event.pos()));
        event.setProposedAction(Qt::CopyAction);
        // Events start out accepted. Clearing the flag first means that a true result comes from
        // the item's own handler.
        event.setAccepted(false);
        item->scene()->sendEvent(item, &event);
        return event.isAccepted();
    }

    // The first receive channel of the device, subscribed to the source with the
    // status code.
    static void subscribe(DanteDevice* device, const QString& source, quint32 status)
    {
        DanteRxChannel channel;
        channel.id = 1;
        channel.name = QStringLiteral("In1");
        channel.subscribedDevice = source;
        channel.subscriptionStatus = status;
        std::vector<DanteRxChannel*> channels{&channel};
        device->setRxChannels(channels);
    }

    // Goes through the binding's id to the live table, so it follows the module when it is bound
    // to another device.
    DanteDevice* deviceOf(LineArray* array, int item = 0)
    {
        return dante->findDeviceById(bindingOf(array, item)->id());
    }

    std::vector<Opened> inputs;
    std::vector<DanteDevice*> diagnostics;
    int devicesMade = 0;
};

TEST_F(ArrayItems, InputTextsFollowTheBindings)
{
    struct Case
    {
        std::vector<const char*> types;
        bool sourceOnline;
        bool modulesOnline;
        QString expected;
    };
    DanteDevice* source = addScripted(QStringLiteral("Console"));
    // The second case shows the live device's name, Console, although Stage box is stored, while
    // an absent source falls back on the stored name. In the third case one analog module decides
    // the text and is named: the cases before it used M1 to M4, so the middle module of M5 to M7
    // gives "analog - M6". When the first module is the analog one, no name follows.
    const std::vector<Case> cases = {
        {{"net", "netaux"}, false, false, QStringLiteral("net - Stage box")},
        {{"net", "net"}, true, true, QStringLiteral("net - Console")},
        {{"net", "analog", "net"}, false, true, QStringLiteral("analog - M%1")},
        {{"analog"}, false, true, QStringLiteral("analog")},
        {{"analog", "dante"}, false, true, QStringLiteral("analog")},
        {{"net"}, false, false, QStringLiteral("net - ")},
    };
    for (const Case& entry : cases) {
        // Read before the modules are made, since making them moves the counter on. It is the
        // number the first new module will get.
        const int first = devicesMade + 1;
        const QString sourceId = entry.sourceOnline ? source->id() : QStringLiteral("id-gone");
        // The single net case tests an empty source name, which leaves "net - " with nothing after
        // it. Comparing with a std::string compares the characters and not the two pointers.
        const QString sourceName = entry.types.size() == 1 && entry.types[0] == std::string("net")
                                       ? QString()
                                       : QStringLiteral("Stage box");
        const Modules modules = modulesOf(entry.types, sourceId.toUtf8().constData(),
                                          sourceName.toUtf8().constData(), entry.modulesOnline);
        NetworkInput* input = inputOf(modules);
        // arg() is called just where the placeholder exists, because Qt prints a warning for a
        // text without one.
        const QString expected = entry.expected.contains(QLatin1String("%1")) ? entry.expected.arg(first + 1)
                                                                               : entry.expected;
        EXPECT_EQ(input->text(), expected) << expected.toStdString();
        EXPECT_EQ(input->toolTip(), expected);
    }
}

TEST_F(ArrayItems, ASourceNameThatLooksLikeMarkupIsShownAsItIs)
{
    NetworkInput* input = inputOf(arrayOf({"net"}, "id-gone", "<b>Desk</b> & co", false));
    // The label draws plain text and shows the name unchanged. Qt reads a tooltip that looks like
    // markup as rich text, so there the name has to be escaped to appear the same.
    EXPECT_EQ(input->text(), QStringLiteral("net - <b>Desk</b> & co"));
    EXPECT_FALSE(input->toolTip().contains(QLatin1String("<b>")));
    EXPECT_TRUE(input->toolTip().contains(QLatin1String("&lt;b&gt;Desk&lt;/b&gt; &amp; co")));
}

TEST_F(ArrayItems, ABurstOfNoticesRebuildsTheInputTextOnce)
{
    // Counts the deferred rebuilds.
    struct CountingInput : NetworkInput
    {
        using NetworkInput::NetworkInput;
        // Counts the call and passes it on, so the input still updates as it normally would.
        void handleAsyncUpdate() override
        {
            ++rebuilds;
            NetworkInput::handleAsyncUpdate();
        }
        int rebuilds = 0;
    };
    LineArray* array = arrayOf({"net"}, "id-gone", "Source 0", false);
    auto* input = new CountingInput(nullptr, array, view, nullptr, NetworkInput::AllModules);
    scene.addItem(input);
    // Ten changes arrive without the event loop running in between. The text must still be the old
    // one directly afterwards and 300 ms later, then jump to the last source without showing those
    // between.
    for (int i = 1; i <= 10; ++i) {
        const std::string number = std::to_string(i);
        bindingOf(array)->setDanteSource("id-gone-" + number, "Source " + number);
    }
    EXPECT_EQ(input->text(), QStringLiteral("net - Source 0"));
    QTest::qWait(300);
    EXPECT_EQ(input->text(), QStringLiteral("net - Source 0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return input->text() == QStringLiteral("net - Source 10"); }, 5000));
    // Leaves time for a second rebuild that was wrongly queued; without this wait the count could
    // be read too early.
    QTest::qWait(1200);
    EXPECT_EQ(input->rebuilds, 1);
}

// Arrays of a product of the DMV line that stacks on itself, and a Kestor module in
// the live table reporting its input routing.
class DmvInputs : public ArrayItems
{
protected:
    void SetUp() override
    {
        ArrayItems::SetUp();
        // The package has to be on disk before the library instance is deleted, because the next
        // call to instance() builds a new library. The assertion then checks that the demo
        // products came back with it.
        ASSERT_NO_FATAL_FAILURE(kestortest::writeProduct(modelText(kestortest::firstModel()),
                                                         kestortest::definitionXml()));
        DefinitionLibrary::deleteInstance();
        ASSERT_TRUE(DefinitionLibrary::instance()->findByIdent(QStringLiteral("Losk")));
        ZokDefinitionFile dmv = product(QStringLiteral("DMV-TEST"), 30.0);
        makeSpeaker(dmv, false);
        dmv.hangModes.append(hangMode(QStringLiteral("hang"), false, 1, {hole("h", 0, 0, 100)}));
        // Lets the product hang below itself, without which dmvArray() could not add a second
        // module to a column.
        connect(dmv, {below("DMV-TEST", 0, 0.0, 0.0, -M_PI / 2, 1000.0)});
        dmv.networkData = std::make_unique<NetworkData>();
        install(dmv);
    }

    // Unpacks a model number into its characters, highest byte first, and stops at the first zero
    // byte. For example, 0x4142000000000000 gives "AB": shift 56 yields A, shift 48 yields B, and
    // the zero at shift 40 ends the loop.
    static QString modelText(quint64 id)
    {
        QByteArray text;
        for (int shift = 56; shift >= 0 && ((id >> shift) & 0xff) != 0; shift -= 8)
            text += char((id >> shift) & 0xff);
        return QString::fromLatin1(text);
    }

    // One DMV module per input type, with that type and source name, the first
    // bound to the device when given.
    LineArray* dmvArray(const std::vector<const char*>& types, const char* sourceName, DanteDevice* first)
    {
        auto* array = new LineArray();
        document->addArray(array);
        for (size_t i = 0; i < types.size(); ++i)
            EXPECT_TRUE(array->addItemForProduct(QStringLiteral("DMV-TEST"), -1, false, false));
        // A second pass, so that the column is complete before its bindings change. The modules
        // after the first get a type and a source name but no device.
        for (size_t i = 0; i < types.size(); ++i) {
            NetworkDanteDevice* binding = bindingOf(array, int(i));
            if (i == 0 && first) {
                EXPECT_TRUE(binding->setDeviceFromTexts(first->id(), first->name()));
            }
            binding->setInputType(types[i]);
            binding->setDanteSource("", sourceName);
        }
        return array;
    }

    // A Kestor module whose input routing reads as the value.
    DanteDevice* kestorAt(quint32 routing)
    {
        // The prototype gives the new device its Kestor specifics. The routing is then reported to
        // the device as a value of its own, through the same helper a test uses to change it
        // later.
        DanteDeviceSpecificsKestor prototype(kestortest::maker(), kestortest::firstModel(), 0);
        DanteDevice* device = addDevice(QStringLiteral("K%1").arg(++devicesMade), prototype);
        report(device, routing);
        return device;
    }

    static void report(DanteDevice* device, quint32 routing)
    {
        // The cast is to a reference, so a device without Kestor specifics throws here and is not
        // silently skipped.
        auto& kestor = dynamic_cast<DanteDeviceSpecificsKestor&>(*device->specifics());
        // The parameter's number is looked up by name in the user section and not written into the
        // test, so it follows the product definition.
        const int routingId = kestortest::idOf(kestor, DanteDeviceSpecificsKestor::UserSection,
                                                     "ePID_USER_INPUT_ROUTING");
        kestor.applyDeviceValues(kestor.groupOfKind(DanteDeviceSpecificsKestor::UserSection),
                                 {{quint32(routingId), routing}});
    }
};

TEST_F(DmvInputs, TheDmvTextTellsTheTypeAndWhetherTheModulesMix)
{
    struct Case
    {
        std::vector<const char*> types;
        const char* source;
        int routing; // 0: no Kestor module
        QString text;
        QString tooltip;
    };
    // Modules of different types show the first type with a star, and the tooltip spells the mix
    // out. Equal types show the type and a source: a stored source name goes before the routing,
    // so Desk is shown although the module reports 3000. Without a Kestor module, auto reads as
    // Analog.
    const std::vector<Case> cases = {
        {{"auto", "dante"}, "", 0, QStringLiteral("auto*"), QStringLiteral("auto (mixed)")},
        {{"dante", "dante"}, "", 3000, QStringLiteral("dante - Dante"), QStringLiteral("dante - Dante")},
        {{"dante"}, "Desk", 3000, QStringLiteral("dante - Desk"), QStringLiteral("dante - Desk")},
        {{"analog", "analog"}, "", 1000, QStringLiteral("analog - Analog"), QStringLiteral("analog - Analog")},
        {{"auto"}, "", 0, QStringLiteral("auto - Analog"), QStringLiteral("auto - Analog")},
    };
    for (const Case& entry : cases) {
        DanteDevice* kestor = entry.routing ? kestorAt(quint32(entry.routing)) : nullptr;
        LineArray* array = dmvArray(entry.types, entry.source, kestor);
        NetworkInput* input = inputOf(array);
        EXPECT_EQ(input->text(), entry.text);
        EXPECT_EQ(input->toolTip(), entry.tooltip);
    }

    // The module reporting another routing changes the text at once.
    DanteDevice* kestor = kestorAt(3000);
    NetworkInput* input = inputOf(dmvArray({"auto"}, "", kestor));
    EXPECT_EQ(input->text(), QStringLiteral("auto - Dante"));
    // No event loop runs between the report and the check, so the text must be updated within the
    // call. A changed binding, in contrast, is shown after a delay.
    report(kestor, 1000);
    EXPECT_EQ(input->text(), QStringLiteral("auto - Analog"));
}

TEST_F(DmvInputs, ADmvModuleWarnsForItsDanteInputTypesOnly)
{
    DanteDevice* source = addScripted(QStringLiteral("Console"));
    // The same failed subscription is used throughout, and the input type decides whether it
    // shows. This product warns for auto and dante and stays quiet for net, the reverse of what
    // the Losk modules do.
    for (const auto& [type, level] : std::vector<std::pair<const char*, int>>{
             {"auto", 2}, {"dante", 2}, {"net", 0}, {"netaux", 0}, {"analog", 0}}) {
        DanteDevice* device = addScripted(QStringLiteral("D%1").arg(++devicesMade));
        LineArray* array = dmvArray({type}, "", device);
        NetworkLineArrayItem* module = moduleOf(array);
        subscribe(device, source->name(), 3);
        module->updateStatus(nullptr, nullptr);
        // Runs the pending update now in place of waiting out the delay that updateStatus()
        // starts.
        module->handleUpdateNowIfNeeded(0);
        EXPECT_EQ(module->shownLevel(), level) << type;
    }
}

TEST_F(ArrayItems, AnInputOfOfflineModulesWarnsAndRefusesDrags)
{
    LineArray* array = arrayOf({"net"}, "", "", false);
    NetworkInput* input = inputOf(array);
    DanteDevice* live = addScripted(QStringLiteral("Spare"));
    QString title;
    QString text;
    // The double click opens a modal box and does not return until that is closed. The timer is
    // therefore armed beforehand and fires inside the box's own event loop, where it copies the
    // texts and accepts the box.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        }
    });
    doubleClick(input);
    EXPECT_EQ(title, QStringLiteral("Modules are offline or unassigned."));
    EXPECT_EQ(text, QStringLiteral("To select array input, the array must have online and assigned modules."));
    EXPECT_TRUE(inputs.empty());
    // The dragged device itself is online. The drag is refused because the array has no online
    // module to receive the input.
    const auto mime = dragOf(QStringLiteral("DID:") + live->id());
    EXPECT_FALSE(sendDrag(input, QEvent::GraphicsSceneDragEnter, mime.get()));
    EXPECT_FALSE(input->dropHighlight());
}

TEST_F(ArrayItems, AnInputOfOnlineModulesAsksTheOpener)
{
    const Modules modules = modulesOf({"net", "net"}, "", "", true);
    NetworkInput* input = inputOf(modules);
    // The second module's device, so that the preselection checked below can't come from simply
    // taking the first one.
    DanteDevice* live = dante->findDeviceById(modules.bindings[1]->id());
    doubleClick(input);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].array, modules.group);
    EXPECT_EQ(inputs[0].mode, 0);
    EXPECT_EQ(inputs[0].preselected, nullptr);

    // Two refusals: a text with another prefix, and a device key that the live table does not
    // know. The temporary drag data lives until the whole statement has ended, which is long
    // enough for the event.
    EXPECT_FALSE(sendDrag(input, QEvent::GraphicsSceneDragEnter, dragOf(QStringLiteral("PID:x")).get()));
    EXPECT_FALSE(sendDrag(input, QEvent::GraphicsSceneDragEnter, dragOf(QStringLiteral("DID:id-nobody")).get()));
    const auto mime = dragOf(QStringLiteral("DID:") + live->id());
    EXPECT_TRUE(sendDrag(input, QEvent::GraphicsSceneDragEnter, mime.get()));
    EXPECT_TRUE(input->dropHighlight());
    EXPECT_TRUE(sendDrag(input, QEvent::GraphicsSceneDrop, mime.get()));
    // The drop does not change the bindings itself. It asks for the same dialog as the double
    // click, with the dragged device preselected.
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1].preselected, live);
    EXPECT_FALSE(input->dropHighlight());
}

TEST_F(ArrayItems, ModuleWarningsFollowTheSubscriptionStatus)
{
    const QString notFinalized = NetworkLineArrayItem::levelText(1);
    const QString networkError = NetworkLineArrayItem::levelText(2);
    DanteDevice* source = addScripted(QStringLiteral("Console"));
    LineArray* array = arrayOf({"net"}, "", "", true);
    NetworkLineArrayItem* module = moduleOf(array);
    DanteDevice* device = deviceOf(array);
    // Codes by the level they must show: 0 for none, 1 for not finalized, 2 for a network error.
    // An unknown code such as 1000 counts as no warning. The run from 15 to 33 is added to the
    // errors below.
    std::vector<quint32> none = {0, 4, 9, 10, 14, 34, 63, 69, 1000};
    std::vector<quint32> warned = {1, 2, 7, 8};
    std::vector<quint32> failed = {3, 64, 68};
    for (quint32 code = 15; code <= 33; ++code)
        failed.push_back(code);
    // Sets the code, asks for an update, and checks that the old level stays until the delayed
    // update is run by hand. It then compares the level with the signs: level 1 has the warning
    // symbol, level 2 the error sign, and level 0 neither.
    const auto check = [&](quint32 code, int level) {
        const int before = module->shownLevel();
        subscribe(device, source->name(), code);
        module->updateStatus(device, nullptr);
        EXPECT_EQ(module->shownLevel(), before) << "shown before the delay, code " << code;
        module->handleUpdateNowIfNeeded(0);
        EXPECT_EQ(module->shownLevel(), level) << code;
        EXPECT_EQ(module->warningSymbol() != nullptr, level == 1) << code;
        EXPECT_EQ(module->errorSign() != nullptr, level == 2) << code;
        if (level == 1) {
            EXPECT_EQ(module->warningSymbol()->toolTip(), notFinalized);
        }
        if (level == 2) {
            EXPECT_EQ(module->errorSign()->toolTip(), networkError);
        }
    };
    for (quint32 code : none)
        check(code, 0);
    for (quint32 code : warned)
        check(code, 1);
    for (quint32 code : failed)
        check(code, 2);
    // Repeated after the errors, to show that a sign already on the module is taken away again.
    for (quint32 code : none)
        check(code, 0);

    // A settled subscription to a source that is not online is not finalized.
    subscribe(device, QStringLiteral("Elsewhere"), 9);
    module->updateStatus(nullptr, nullptr);
    module->handleUpdateNowIfNeeded(0);
    EXPECT_EQ(module->shownLevel(), 1);
    // Nor is one whose source is going away.
    subscribe(device, source->name(), 9);
    // The second argument names a device that is leaving. It is still in the live table here, so
    // the module must treat it as absent because of the argument alone.
    module->updateStatus(nullptr, source);
    module->handleUpdateNowIfNeeded(0);
    EXPECT_EQ(module->shownLevel(), 1);
}

TEST_F(ArrayItems, AWarningShowsTwoSecondsLaterAndABurstShowsItsLastLevel)
{
    DanteDevice* source = addScripted(QStringLiteral("Console"));
    LineArray* array = arrayOf({"netaux"}, "", "", true);
    NetworkLineArrayItem* module = moduleOf(array);
    DanteDevice* device = deviceOf(array);
    // The burst begins with code 3, an error, and ends with code 1, a warning. If the first
    // request were the one that counted, level 2 and the error sign would appear.
    subscribe(device, source->name(), 3);
    module->updateStatus(device, nullptr);
    subscribe(device, source->name(), 1);
    module->updateStatus(device, nullptr);
    // Well within the two seconds, so nothing may show yet. The wait that follows has a wide limit
    // for slow machines and ends as soon as a level appears.
    QTest::qWait(500);
    EXPECT_EQ(module->shownLevel(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return module->shownLevel() != 0; }, 6000));
    EXPECT_EQ(module->shownLevel(), 1);
    EXPECT_EQ(module->errorSign(), nullptr);
    EXPECT_NE(module->warningSymbol(), nullptr);
}

TEST_F(ArrayItems, TheInputTypeGatesTheWarning)
{
    DanteDevice* source = addScripted(QStringLiteral("Console"));
    // With net or netaux, code 3 would show level 2 on these modules. The types listed here hide
    // it.
    for (const char* type : {"analog", "auto", "dante"}) {
        LineArray* array = arrayOf({type}, "", "", true);
        NetworkLineArrayItem* module = moduleOf(array);
        subscribe(deviceOf(array), source->name(), 3);
        module->updateStatus(nullptr, nullptr);
        module->handleUpdateNowIfNeeded(0);
        EXPECT_EQ(module->shownLevel(), 0) << type;
    }
}

TEST_F(ArrayItems, ADspMismatchShowsWithEveryLevelAndOutlivesTheDanteLayer)
{
    DanteDevice* source = addScripted(QStringLiteral("Console"));
    LineArray* array = arrayOf({"net"}, "", "", false);
    DanteDevice* device = addDevice(QStringLiteral("Dornet"), DanteDeviceSpecificsDornetHP());
    // Replaces the absent device that arrayOf() bound with one whose specifics carry software
    // versions.
    ASSERT_TRUE(bindingOf(array)->setDeviceFromTexts(device->id(), device->name()));
    bindingOf(array)->setInputType("net");
    // A reference into the live device, so assigning new pairs further down changes what the
    // module sees at its next update.
    auto& info = dynamic_cast<DanteDeviceSpecificsDornetHP&>(*device->specifics()).softwareInfo;
    // The last two entries differ in their second value, which is the mismatch. Further down they
    // are made equal to clear it.
    info.pairs = {{0, 0}, {0, 0}, {7, 0x01000002}, {7, 0x01000003}};
    NetworkLineArrayItem* module = moduleOf(array);
    const QString mismatch = QStringLiteral("DSP Software versions mismatch. Please reinstall firmware.");
    const auto show = [&](quint32 code) {
        subscribe(device, source->name(), code);
        module->updateStatus(nullptr, nullptr);
        module->handleUpdateNowIfNeeded(0);
    };

    // Code 0 gives no subscription warning, so the symbol and its text come from the mismatch
    // alone.
    show(0);
    ASSERT_NE(module->warningSymbol(), nullptr);
    EXPECT_EQ(module->warningSymbol()->toolTip(), mismatch);
    EXPECT_EQ(module->errorSign(), nullptr);
    show(1);
    ASSERT_NE(module->warningSymbol(), nullptr);
    EXPECT_EQ(module->warningSymbol()->toolTip(), NetworkLineArrayItem::levelText(1) + "\n\n" + mismatch);
    // An error shows both signs at the same place. The error sign carries the network text alone,
    // and the warning symbol carries both texts, so the mismatch can still be read.
    show(3);
    ASSERT_NE(module->warningSymbol(), nullptr);
    ASSERT_NE(module->errorSign(), nullptr);
    EXPECT_EQ(module->errorSign()->toolTip(), NetworkLineArrayItem::levelText(2));
    EXPECT_EQ(module->warningSymbol()->toolTip(), NetworkLineArrayItem::levelText(2) + "\n\n" + mismatch);
    EXPECT_EQ(module->warningSymbol()->pos(), module->errorSign()->pos());

    // Stopping the layer removes what the subscription caused but leaves the mismatch, and the
    // tooltip shrinks back to that one text.
    module->danteStopped();
    EXPECT_EQ(module->errorSign(), nullptr);
    ASSERT_NE(module->warningSymbol(), nullptr);
    EXPECT_EQ(module->warningSymbol()->toolTip(), mismatch);

    // Versions that agree leave nothing once the layer is gone.
    module->danteStarted();
    info.pairs = {{0, 0}, {0, 0}, {7, 0x01000002}, {7, 0x01000002}};
    show(3);
    module->danteStopped();
    EXPECT_EQ(module->errorSign(), nullptr);
    EXPECT_EQ(module->warningSymbol(), nullptr);
}

TEST_F(ArrayItems, ModuleMenuUnassignsAndDropsBindByKey)
{
    setContextMenuBuilderFactory([](QWidget*) { return std::make_unique<AnchorOnlyBuilder>(); });
    LineArray* array = arrayOf({"net"}, "", "", true);
    NetworkLineArrayItem* module = moduleOf(array);
    QStringList entries;
    QTimer poll;
    // Opening the menu blocks until it closes, so a timer started beforehand looks every 20 ms for
    // the open popup. It notes the entries, triggers the wanted one and closes the menu, which
    // lets the test go on.
    const auto pick = [&](const QString& text) {
        // The text is captured by value because the parameter of pick() is gone by the time the
        // timer fires. The other captures refer to variables of the test, which still exist.
        QObject::connect(&poll, &QTimer::timeout, [&, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll.stop();
            entries = entriesOf(*menu);
            for (QAction* action : menu->actions()) {
                if (action->text() == text)
                    action->trigger();
            }
            menu->close();
        });
        poll.start(20);
    };
    pick(QStringLiteral("Unassign"));
    // The event goes to the viewport at the module's centre, so the view has to find the module
    // and pass the event on, as it does for a real right click.
    const QPoint at = view->mapFromScene(module->mapToScene(module->boundingRect().center()));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    // The module puts its own entry and a separator in front of the device anchor.
    EXPECT_EQ(entries, (QStringList{"Unassign", "-", "anchor"}));
    EXPECT_FALSE(bindingOf(array)->hasDevice());

    // Unbound: a drop of a live module of the product binds it, an unknown key binds
    // by its text, and a bound position refuses further drops.
    DanteDevice* spare = addScripted(QStringLiteral("Spare"));
    const auto live = dragOf(QStringLiteral("DID:") + spare->id());
    EXPECT_TRUE(sendDrag(module, QEvent::GraphicsSceneDragEnter, live.get()));
    EXPECT_TRUE(module->dropHighlight());
    sendDrag(module, QEvent::GraphicsSceneDrop, live.get());
    EXPECT_EQ(QString::fromStdString(bindingOf(array)->id()), spare->id());
    EXPECT_EQ(QString::fromStdString(bindingOf(array)->name()), spare->name());
    EXPECT_FALSE(sendDrag(module, QEvent::GraphicsSceneDragEnter, live.get()));
    // Freed again so that the next drop meets an empty position. The drop then uses a key that is
    // not in the live table and is bound as it stands.
    bindingOf(array)->clearDevice();
    sendDrag(module, QEvent::GraphicsSceneDrop, dragOf(QStringLiteral("DID:aa:bb:cc:dd:ee:ff")).get());
    EXPECT_EQ(bindingOf(array)->id(), "aa:bb:cc:dd:ee:ff");
    EXPECT_FALSE(sendDrag(module, QEvent::GraphicsSceneDragEnter, live.get()));
}

TEST_F(ArrayItems, DoubleClickingAModuleOpensItsDiagnostics)
{
    LineArray* array = arrayOf({"net"}, "", "", true);
    NetworkLineArrayItem* module = moduleOf(array);
    doubleClick(module);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0], deviceOf(array));
    // An offline module has no live device to show, so the count stays at one.
    LineArray* offline = arrayOf({"net"}, "", "", false);
    doubleClick(moduleOf(offline));
    EXPECT_EQ(diagnostics.size(), 1u);
}

TEST_F(ArrayItems, TheModuleBarPaintsItsFillTextAndLamp)
{
    LineArray* array = arrayOf({"net"}, "", "", true);
    NetworkLineArrayItem* module = moduleOf(array);
    ASSERT_NE(module->statusItem(), nullptr);
    // The lamp's rectangle in the module's coordinates, to compare it with the bar's edges: 5
    // pixels in from the right and from the top, give or take one.
    const QRectF lamp = module->statusItem()->mapRectToParent(module->statusItem()->boundingRect());
    EXPECT_NEAR(lamp.right(), module->rect().right() - 5, 1.0);
    EXPECT_NEAR(lamp.top(), module->rect().top() + 5, 1.0);
    const QImage plain = view->viewport()->grab().toImage();
    const QColor fill = networkItemColourSet().moduleFill;
    EXPECT_EQ(pixelOf(plain, module, 3, 3), fill);
    // Counts the pixels that differ from the fill in columns 25 to 99, where the text stands. Two
    // rows are left out at the top and at the bottom so that the bar's edge isn't counted.
    const auto textPixels = [&](const QImage& image) {
        int count = 0;
        for (int y = 2; y < int(module->rect().height()) - 2; ++y) {
            for (int x = 25; x < 100; ++x)
                count += pixelOf(image, module, x, y) != fill;
        }
        return count;
    };
    const int plainText = textPixels(plain);
    EXPECT_GT(plainText, 20);
    module->setSelected(true);
    // Lets the view handle the change of selection before it is grabbed. Selected, the same area
    // must hold more pixels that differ from the fill.
    QApplication::processEvents();
    EXPECT_GT(textPixels(view->viewport()->grab().toImage()), plainText);
}

TEST_F(ArrayItems, TheModuleShowsTheProductsIconScaledToSixteenPixels)
{
    // A product whose package holds a red 32-pixel picture as its icon.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    // Must last for the whole test, since the directory and the package in it are deleted when
    // this object goes.
    QTemporaryDir packages;
    const QString package = packages.filePath(QStringLiteral("iconic.zokdf"));
    zipkit::testing::writeFile(package.toStdString(),
                               zipkit::testing::buildZip({{"icon.png", png.toStdString()}}));
    ZokDefinitionFile iconic = product(QStringLiteral("ICONIC"), 30.0);
    makeSpeaker(iconic, false);
    iconic.hangModes.append(hangMode(QStringLiteral("hang"), false, 1, {hole("h", 0, 0, 100)}));
    iconic.networkData = std::make_unique<NetworkData>();
    iconic.package = package;
    DefinitionImage icon;
    icon.view = 3;
    // Has to be the name of the entry in the package built above, or no picture is found.
    icon.file = QStringLiteral("icon.png");
    iconic.images.append(icon);
    install(iconic);
    auto* array = new LineArray();
    document->addArray(array);
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("ICONIC"), -1, false, false));
    NetworkLineArrayItem* module = moduleOf(array);
    QGraphicsPixmapItem* shown = nullptr;
    // The module may have other pictures among its children, so the icon is recognised by its red
    // centre. At 16 by 16 pixels, (8, 8) lies in the middle.
    for (QGraphicsItem* child : module->childItems()) {
        auto* pixmap = dynamic_cast<QGraphicsPixmapItem*>(child);
        if (pixmap && pixmap->pixmap().toImage().pixelColor(8, 8) == QColor(Qt::red))
            shown = pixmap;
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixmap().size(), QSize(16, 16));
    EXPECT_EQ(shown->pos(), QPointF(3, 2));
    // The icon starts at (3, 2) and is 16 pixels wide and high, so (10, 10) falls inside it and
    // must be painted red.
    EXPECT_EQ(pixelOf(view->viewport()->grab().toImage(), module, 10, 10), QColor(Qt::red));
}

TEST_F(ArrayItems, TheArrayBoxOfPlainModulesHoldsOneModulePerPositionAndNoInput)
{
    auto* array = new LineArray();
    document->addArray(array);
    array->setName("Left");
    ASSERT_TRUE(array->addItemForProduct(QStringLiteral("Losk"), -1, false, false));
    auto* box = new NetworkLineArray(array, view, nullptr);
    scene.addItem(box);
    ASSERT_EQ(box->modules().size(), 1u);
    // A plain product that reports no level has neither input nor meter.
    EXPECT_EQ(box->input(), nullptr);
    EXPECT_EQ(box->meter(), nullptr);
    // The modules are children of the box, so their rectangles are mapped into its coordinates
    // before they are compared. A module that stuck out would not be repainted properly with the
    // box.
    for (const auto& module : box->modules())
        EXPECT_TRUE(box->boundingRect().contains(module->mapRectToParent(module->boundingRect())));
    EXPECT_EQ(box->modules().front()->item(), array->items().front());
}

} // namespace
