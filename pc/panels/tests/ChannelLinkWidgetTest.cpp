/*
 * Checks how amplifier channels are linked into numbered groups, from the paging popup through the
 * link widget to the processor dialog. The fixture installs a definition and builds a document
 * with two amplifiers whose inputs the tests join. A ChannelLinkWidget is made for a processor, is
 * told its channel with setChannel(), and then takes a group number through setLinkGroup(), where
 * -1 asks for a new group and -9 clears the link. The widgets share the document's
 * LinkGroupManager, so a change made through one of them shows in the others.
 */
#include "core/tests/SettingsFixture.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/tests/HvTestProduct.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/ChannelLinkWidget.h"
#include "panels/ClickPop.h"
#include "panels/dialog/ProcessorDialog.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zok;
using namespace zok::processor_ui;

namespace {

// The definition library is one shared instance, so it is emptied before and after each test to
// keep definitions from leaking between tests.
class ChannelLinking : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::instance()->unload();
        // Has to come before the amplifiers are made, since their data maps are expected as soon
        // as they are in the document.
        ASSERT_TRUE(quembra_test::installFixtureDefinition());
        for (auto** amp : {&first, &second}) {
            *amp = new AmplifierKVQ7126("KVQ7126", &document);
            document.addProcessor(*amp);
            ASSERT_TRUE((*amp)->dataMap());
            ASSERT_GE((*amp)->dataMap()->inputChannels().size(), 2u);
        }
    }

    void TearDown() override
    {
        // Deletes what was passed to deleteLater(), which would otherwise wait for an event loop,
        // and does so before the definitions are unloaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitionLibrary::instance()->unload();
        SettingsFixture::TearDown();
    }

    LinkGroupManager* groups() const { return document.linkGroups(); }

    // The number is set after the group has been added, so the one asked for is the one that
    // stands at the end.
    ProcessorLinkGroup* addGroup(int number)
    {
        auto* group = new ProcessorLinkGroup("Link");
        groups()->addGroup(group);
        group->setNumber(number);
        return group;
    }

    // Presses the button of that text on the next modal message box.
    static void answerNextBox(const QString& button)
    {
        // The message box blocks its caller in a loop of its own, so the answer must be queued
        // before the call that opens it. The zero timer then fires inside that loop, when the box
        // is the active modal widget.
        QTimer::singleShot(0, [button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            EXPECT_EQ(box->windowTitle(), "Channel Link Property Warning");
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text() == button)
                    candidate->click();
        });
    }

    Model document;
    // Made with the document as parent, so the fixture does not delete them itself.
    AmplifierKVQ7126* first = nullptr;
    AmplifierKVQ7126* second = nullptr;
};

TEST_F(ChannelLinking, ThePopupPagesTheSortedGroupNumbers)
{
    // Added out of order, so the sorted list expected below cannot come from the order of
    // insertion.
    for (int number : {7, 3, 12, 1, 9, 5, 11, 2, 8, 4, 10, 6})
        addGroup(number);
    ClickPop pop(groups());
    const QFont font = pop.font();
    const int cell = int(QFontMetrics(font).height() * 1.4);
    // A width of five cells gives five columns, and twelve numbers then fill pages of five, five
    // and two.
    pop.setGeometry(5 * cell, font);
    EXPECT_EQ(pop.cellSize(), cell);
    EXPECT_EQ(pop.columnCount(), 5);
    EXPECT_EQ(pop.pageCount(), 3);
    EXPECT_EQ(pop.groupNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The pager cells have to fit ">>" with a fifth to spare and be no narrower than a number
    // cell.
    EXPECT_GE(pop.pagerWidth(), int(QFontMetrics(font).horizontalAdvance(">>") * 1.2));
    EXPECT_GE(pop.pagerWidth(), cell);
    EXPECT_EQ(pop.height(), 2 * cell + 1) << "the header and one row";
    EXPECT_EQ(pop.width(), 5 * cell + 1);

    pop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pop));
    QSignalSpy items(&pop, &ClickPop::clickedItem);
    // Reads the background just inside the corner of a cell: the Window colour marks a pager that
    // cannot go further, Base one that can.
    const auto colourAt = [&pop](const QRect& cellRect) {
        return pop.grab().toImage().pixelColor(cellRect.left() + 2, cellRect.top() + 2);
    };
    const QColor disabled = pop.palette().color(QPalette::Window);
    const QColor normal = pop.palette().color(QPalette::Base);
    EXPECT_EQ(colourAt(pop.previousRect()), disabled);
    EXPECT_EQ(colourAt(pop.nextRect()), normal);
    QTest::mouseClick(&pop, Qt::LeftButton, {}, pop.previousRect().center());
    EXPECT_EQ(pop.currentPage(), 0) << "no page before the first";

    // Index 2 on the first page is the third number, and the signal carries the number and not the
    // index.
    QTest::mouseClick(&pop, Qt::LeftButton, {}, pop.numberRect(2).center());
    ASSERT_EQ(items.count(), 1);
    EXPECT_EQ(items.at(0).at(0).toInt(), 3);

    // Two steps reach the last page, which holds only 11 and 12.
    QTest::mouseClick(&pop, Qt::LeftButton, {}, pop.nextRect().center());
    QTest::mouseClick(&pop, Qt::LeftButton, {}, pop.nextRect().center());
    EXPECT_EQ(pop.currentPage(), 2);
    EXPECT_EQ(pop.numbersOnPage(), 2);
    EXPECT_EQ(colourAt(pop.nextRect()), disabled);
    QTest::mouseClick(&pop, Qt::LeftButton, {}, pop.nextRect().center());
    EXPECT_EQ(pop.currentPage(), 2) << "no page after the last";
    // Cell 1 of page 2 is entry 2 * 5 + 1 = 11 counted from zero, which is number 12.
    QTest::mouseClick(&pop, Qt::LeftButton, {}, pop.numberRect(1).center());
    ASSERT_EQ(items.count(), 2);
    EXPECT_EQ(items.at(1).at(0).toInt(), 12);
    // Past the last number of the page nothing is chosen.
    QTest::mouseClick(&pop, Qt::LeftButton, {}, pop.numberRect(3).center());
    EXPECT_EQ(items.count(), 2);
    QTest::mouseClick(&pop, Qt::LeftButton, {}, pop.previousRect().center());
    EXPECT_EQ(pop.currentPage(), 1);
}

TEST_F(ChannelLinking, NewJoinAndClearMoveTheChannelBetweenGroups)
{
    // The widgets stand for channels of two different amplifiers, so the test also covers a group
    // that spans processors.
    ChannelLinkWidget linkA(first);
    ChannelLinkWidget linkB(second);
    linkA.setChannel(AudioChannelInfo::input(0));
    linkB.setChannel(AudioChannelInfo::input(1));
    EXPECT_EQ(linkA.groupField()->text(), "Not Linked");
    EXPECT_TRUE(linkA.checksWidget()->isHidden());

    QSignalSpy fresh(linkA.popup(), &ClickPop::clickedNew);
    linkA.show();
    linkA.popup()->show();
    // Goes through the popup's own "New" cell, to show that its signal reaches the widget and
    // forms the group.
    QTest::mouseClick(linkA.popup(), Qt::LeftButton, {}, linkA.popup()->newRect().center());
    ASSERT_EQ(fresh.count(), 1);
    ProcessorLinkGroup* one = linkA.linkGroup();
    ASSERT_TRUE(one);
    EXPECT_EQ(linkA.groupField()->text(), "1: Link");
    EXPECT_EQ(one->options(), ProcessorLinkGroup::AllOptions);
    EXPECT_FALSE(linkA.checksWidget()->isHidden());
    EXPECT_EQ(linkA.popup()->groupNumbers(), std::vector<int>{1});

    // Alone in its group, "New" changes nothing.
    linkA.setLinkGroup(-1);
    EXPECT_EQ(linkA.linkGroup(), one);
    EXPECT_EQ(groups()->groups().size(), 1u);

    // Joins by number: 1 is the group that linkA has just formed.
    linkB.setLinkGroup(1);
    EXPECT_EQ(linkB.linkGroup(), one);
    EXPECT_EQ(linkB.groupField()->text(), "1: Link");
    EXPECT_EQ(one->memberCount(), 2u);
    linkB.setLinkGroup(1);
    EXPECT_EQ(one->memberCount(), 2u) << "its own number changes nothing";

    // With others in the group, "New" forms a group of its own, named uniquely.
    linkA.setLinkGroup(-1);
    ProcessorLinkGroup* two = linkA.linkGroup();
    ASSERT_TRUE(two);
    EXPECT_NE(two, one);
    EXPECT_NE(two->name(), one->name());
    EXPECT_EQ(two->options(), ProcessorLinkGroup::AllOptions);
    // linkA has moved out, which leaves linkB as the only member of the first group.
    EXPECT_EQ(one->memberCount(), 1u);
    EXPECT_EQ(groups()->groups().size(), 2u);

    // "Clear" on the last member: the group goes.
    linkB.setLinkGroup(-9);
    EXPECT_EQ(linkB.groupField()->text(), "Not Linked");
    EXPECT_TRUE(linkB.checksWidget()->isHidden());
    EXPECT_EQ(groups()->groups().size(), 1u);
    EXPECT_FALSE(linkB.linkGroup());

    // A group that lets the channel go detaches it.
    groups()->unlinkNode(ProcessorLinkGroup::equalizerOf(first->dataMap()->channelAt(AudioChannelInfo::input(0))));
    EXPECT_FALSE(linkA.linkGroup());
    EXPECT_EQ(linkA.groupField()->text(), "Not Linked");
    EXPECT_TRUE(groups()->groups().empty());
}

TEST_F(ChannelLinking, AWidgetOutlivingItsDocumentLetsGoOfItsGroups)
{
    // As the main window closes: the document goes before the processor windows.
    auto closing = std::make_unique<Model>();
    auto* amp = new AmplifierKVQ7126("KVQ7126", closing.get());
    closing->addProcessor(amp);
    auto link = std::make_unique<ChannelLinkWidget>(amp);
    link->setChannel(AudioChannelInfo::input(0));
    link->setLinkGroup(-1);
    ASSERT_TRUE(link->linkGroup());
    // Takes the amplifier's document and its groups away while the widget is still alive.
    closing.reset();
    // The widget must have let go by itself, or its group pointer would now dangle.
    EXPECT_FALSE(link->linkGroup());
    EXPECT_EQ(link->groupField()->text(), "Not Linked");
    // Rebuilding without a manager has to give an empty list and not touch the former groups.
    link->popup()->rebuild();
    EXPECT_TRUE(link->popup()->groupNumbers().empty());
    // The widget is destroyed explicitly at the end, so its destructor is tested without a
    // document too.
    link.reset();
}

// Switching an option off takes effect at once, but switching it on would overwrite the settings
// of other channels, so a message box asks first.
TEST_F(ChannelLinking, SwitchingAnOptionOnAsksAndCopiesTheChannelsSettings)
{
    ChannelLinkWidget linkA(first);
    ChannelLinkWidget linkB(second);
    linkA.setChannel(AudioChannelInfo::input(0));
    linkB.setChannel(AudioChannelInfo::input(0));
    linkA.setLinkGroup(-1);
    // The new group is the first in this document and so has number 1.
    linkB.setLinkGroup(1);
    ProcessorLinkGroup* group = linkA.linkGroup();
    ASSERT_TRUE(group);
    auto* gain = linkA.findChild<QCheckBox*>("chkGain");
    ASSERT_TRUE(gain);

    // Off at once, without a question.
    gain->setChecked(false);
    EXPECT_EQ(group->options(), ProcessorLinkGroup::AllOptions & ~ProcessorLinkGroup::Gain);
    EXPECT_FALSE(linkB.findChild<QCheckBox*>("chkGain")->isChecked()) << "the other widget follows the group";

    ProcessorEqualizer* own = ProcessorLinkGroup::equalizerOf(first->dataMap()->channelAt(AudioChannelInfo::input(0)));
    ProcessorEqualizer* other =
        ProcessorLinkGroup::equalizerOf(second->dataMap()->channelAt(AudioChannelInfo::input(0)));
    ASSERT_TRUE(own && other);
    // With Gain off the change stays on its own channel, which gives the two channels different
    // gains for the copy to even out.
    own->setGain(-6.0f);
    EXPECT_NE(other->gain(), -6.0f);

    // Queued first, because setChecked() does not return until the box has been answered.
    answerNextBox("Cancel");
    gain->setChecked(true);
    // Cancel undoes the tick, leaves the option off and copies nothing.
    EXPECT_FALSE(gain->isChecked());
    EXPECT_FALSE(group->options() & ProcessorLinkGroup::Gain);
    EXPECT_NE(other->gain(), -6.0f);

    answerNextBox("Apply");
    gain->setChecked(true);
    EXPECT_TRUE(gain->isChecked());
    EXPECT_TRUE(group->options() & ProcessorLinkGroup::Gain);
    // The copy runs from the widget that asked to the other members, so the second amplifier takes
    // over -6.
    EXPECT_FLOAT_EQ(other->gain(), -6.0f);
}

TEST_F(ChannelLinking, OnlyQuembraAndHaverstrandProcessorsGetTheWidget)
{
    std::unique_ptr<ChannelLinkWidget> quembra(createChannelLinkWidget(first));
    EXPECT_TRUE(quembra);
    TovraProcessor tovra(nullptr, QStringLiteral("KVQ7116"));
    // A null result means that the processor has no linking; a null processor is answered the same
    // way.
    EXPECT_EQ(createChannelLinkWidget(&tovra), nullptr);
    EXPECT_EQ(createChannelLinkWidget(nullptr), nullptr);

    QuembraDataMap* map = first->dataMap();
    EXPECT_EQ(map->channelAt(AudioChannelInfo::input(1)), map->inputChannels()[1]);
    EXPECT_EQ(map->channelAt(AudioChannelInfo::output(0)), map->outputChannels()[0]);
    // Indexes outside the list give null, and so does the pair (1, 0), whose kind is neither input
    // nor output although its index exists for both.
    EXPECT_EQ(map->channelAt(AudioChannelInfo::input(-1)), nullptr);
    EXPECT_EQ(map->channelAt(AudioChannelInfo::input(99)), nullptr);
    EXPECT_EQ(map->channelAt(AudioChannelInfo(1, 0)), nullptr);
}

TEST_F(ChannelLinking, TheProcessorDialogShowsTheInputsLinkGroup)
{
    ChannelLinkWidget other(second);
    other.setChannel(AudioChannelInfo::input(1));
    // Forms group 1 on the second amplifier beforehand, so the dialog has a group to join.
    other.setLinkGroup(-1);
    ProcessorDialog window(nullptr, first);
    window.show();
    ChannelLinkWidget* link = window.channelLinkWidget();
    ASSERT_TRUE(link);
    auto* area = window.findChild<QScrollArea*>("scrollControls4");
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->isAncestorOf(link));
    EXPECT_EQ(link->maximumWidth(), dpiScaleRounded(190));
    EXPECT_EQ(link->findChild<QLabel*>("lblTitle")->text(), "Channel Linking");
    window.selectChannel(AudioChannelInfo::input(2));
    EXPECT_EQ(link->groupField()->text(), "Not Linked");
    link->setLinkGroup(1);
    EXPECT_EQ(link->groupField()->text(), "1: Link");
    EXPECT_EQ(other.linkGroup(), link->linkGroup());
    // Selecting an output leaves the widget on input 2, so it still shows that input's group.
    window.selectChannel(AudioChannelInfo::output(1));
    EXPECT_EQ(link->groupField()->text(), "1: Link") << "told inputs only";
    // It is input 1 of the second amplifier that is linked; the dialog shows the first one, whose
    // input 1 is free.
    window.selectChannel(AudioChannelInfo::input(1));
    EXPECT_EQ(link->groupField()->text(), "Not Linked");
    saveShot(&window, QStringLiteral("processor-dialog-channel-link"));

    TovraProcessor tovra(nullptr, QStringLiteral("KVQ7116"));
    ProcessorDialog tovraWindow(nullptr, &tovra);
    EXPECT_EQ(tovraWindow.channelLinkWidget(), nullptr);
}

TEST_F(ChannelLinking, AHaverstrandChannelIsFoundByItsChannelId)
{
    auto file = std::make_shared<HaverstrandParameterDefinitionFile>();
    QFile xml(QStringLiteral(HAVERSTRAND_PROJECT_DEFINITION));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly) && file->read(QString::fromUtf8(xml.readAll())));
    // The product has to be installed before the processor is made, as its data map is expected
    // right afterwards.
    zok::testing::installHaverstrandProduct(QStringLiteral("KVQ7111"), file);
    auto* haverstrand = new HaverstrandProcessor("KVQ7111", &document);
    document.addProcessor(haverstrand);
    HaverstrandDataMap* map = haverstrand->dataMap();
    ASSERT_TRUE(map);
    ChannelLinkWidget link(haverstrand);
    struct Case
    {
        AudioChannelInfo channel;
        uint32_t id;
    };
    // The id holds the index in the upper 16 bits and the type of channel in the lower: output 3
    // is 0x00030002 and analog input 1 is 0x00010100.
    for (const Case& c : {Case{AudioChannelInfo::output(3), (3u << 16) | 0x0002u},
                          Case{AudioChannelInfo::input(1), (1u << 16) | 0x0100u}}) {
        HvChannelMap* channelMap = map->findChannelMap(HvChannelInfo::fromBits(c.id));
        ASSERT_TRUE(channelMap) << c.id;
        link.setChannel(c.channel);
        ASSERT_TRUE(channelMap->equalizer()) << c.id;
        // The widget must arrive at the very node that the data map gives for this id, so pointers
        // are compared.
        EXPECT_EQ(link.channelNode(), channelMap->equalizer()->channelEqualizer()) << c.id;
    }
    // The demo has two analog inputs; a third one is looked up by this id.
    EXPECT_EQ(HvChannelInfo(HvChannelInfo::Analog, 2).bits(), (2u << 16) | 0x0100u);
    // A channel that does not exist clears the node; the one from the loop above must not stay
    // behind.
    link.setChannel(AudioChannelInfo::input(2));
    EXPECT_EQ(link.channelNode(), nullptr);
    EXPECT_EQ(HvChannelInfo::output(3).bits(), (3u << 16) | 0x0002u);
    link.setChannel(AudioChannelInfo(1, 0));
    EXPECT_EQ(link.channelNode(), nullptr) << "zones take no part";
}

TEST_F(ChannelLinking, TheChainButtonsMenuShowsThePopupAgainAfterAChoice)
{
    ChannelLinkWidget link(first);
    link.setChannel(AudioChannelInfo::input(0));
    link.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
    // The first round chooses "New" and the second opens the menu again, to show that the popup is
    // still in it and visible after a choice.
    for (int round = 0; round < 2; ++round) {
        bool inMenu = false;
        bool shown = false;
        // Queued before the click, because click() returns only when the menu has closed. For the
        // same reason the locals captured by reference are still alive when it runs.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            inMenu = menu && menu->isAncestorOf(link.popup());
            shown = link.popup()->isVisible();
            if (round == 0)
                QTest::mouseClick(link.popup(), Qt::LeftButton, {}, link.popup()->newRect().center());
            else if (menu)
                menu->close();
        });
        link.configButton()->click();
        EXPECT_TRUE(inMenu) << round;
        EXPECT_TRUE(shown) << round;
    }
    // The link is from the first round; closing the menu in the second must not change it.
    EXPECT_EQ(link.groupField()->text(), "1: Link");
}

} // namespace
