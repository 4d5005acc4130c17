/*
 * Tests what a model node stores for itself: its id, its movement lock and a map of view metadata
 * whose values are written as Base64 text. Values go in through setViewMetadata or fromXml and
 * come out through viewMetadata or toXml. The network position alone is converted on the way,
 * between screen pixels and 96 DPI units, so those tests depend on the global screenLogicalDpi.
 * Damaged input must neither fail the read nor leave the node in its updating state.
 */
#include "core/ShellState.h"
#include "core/TextFunctions.h"
#include "model/LoadErrors.h"
#include "model/ModelNode.h"
#include "model/tests/XmlText.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QPolygon>

namespace {

using zok::LoadErrors;
using zok::ModelNode;
using zok::node::BaseNode;
using Notice = zok::node::BaseNode::Notice;

class PlainNode : public ModelNode
{
public:
    using ModelNode::ModelNode;
    std::string typeName() const override { return "PlainNode"; }
};

class FlagListener : public BaseNode::Listener
{
public:
    void nodeChanged(const BaseNode::Notice& notice) override { flags.push_back(notice.flags); }
    std::vector<int> flags;
};

class ViewMetadataTest : public ::testing::Test
{
protected:
    // The resolution is a global, so it is put back here even when a test stops early; otherwise
    // later tests would scale their positions wrongly.
    void TearDown() override { screenLogicalDpi = 96; }
    PlainNode node;
    LoadErrors errors;
};

TEST_F(ViewMetadataTest, NodeWithoutMetadataWritesIdAndLockOnly)
{
    node.setMovementLocked(true);
    const auto element = node.toXml();
    EXPECT_EQ(element->getTagName(), "node");
    // getId(false) gives the identity that is written, while getId(true), used further down, gives
    // the id last read from an element, or 0 if none was read.
    EXPECT_EQ(element->getStringAttribute("id").getLargeIntValue(), node.getId(false));
    EXPECT_EQ(element->getStringAttribute("movementLocked"), "1");
    EXPECT_EQ(element->getNumChildElements(), 0);
    EXPECT_EQ(element->getAttributeName(0), "id");
    EXPECT_EQ(element->getAttributeName(1), "movementLocked");
}

TEST_F(ViewMetadataTest, NetworkPositionIsKeptIn96DpiUnits)
{
    screenLogicalDpi = 144;
    // The value is given in pixels of a 144 DPI screen and read back unchanged there, but the file
    // holds 150 * 96 / 144 = 100. Read at 96 DPI, the same file gives 100 pixels, so a position
    // keeps its physical place across screens.
    node.setViewMetadata(zok::networkPositionKey, QPointF(150, 150));
    EXPECT_EQ(node.viewMetadata(zok::networkPositionKey).toPointF(), QPointF(150, 150));
    const auto element = node.toXml();
    const auto* item = element->getChildByName("viewmetadata")->getChildByName("viewmetadataitem");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getStringAttribute("name"), "NETWORK_POSITION");
    EXPECT_EQ(QString::fromUtf8(item->getStringAttribute("val").toRawUTF8()), variantToString(QPointF(100, 100)));

    screenLogicalDpi = 96;
    PlainNode reread;
    EXPECT_TRUE(reread.fromXml(element.get(), "2", errors));
    EXPECT_EQ(reread.viewMetadata(zok::networkPositionKey).toPointF(), QPointF(100, 100));
}

TEST_F(ViewMetadataTest, ValuesThatAreNoPointBecomeTheOrigin)
{
    // The point type is enforced for this one key. Other keys keep whatever they are given, and
    // the second argument of viewMetadata is returned when the key is absent.
    node.setViewMetadata(zok::networkPositionKey, QStringLiteral("left"));
    EXPECT_EQ(node.viewMetadata(zok::networkPositionKey).toPointF(), QPointF(0, 0));
    node.setViewMetadata(QStringLiteral("other"), QStringLiteral("left"));
    EXPECT_EQ(node.viewMetadata(QStringLiteral("other")).toString(), "left");
    EXPECT_EQ(node.viewMetadata(QStringLiteral("absent"), 7).toInt(), 7);
}

TEST_F(ViewMetadataTest, NoticesAreQuietAndRemovalOfAnAbsentKeySendsNothing)
{
    FlagListener listener;
    node.addListener(&listener);
    node.setViewMetadata(QStringLiteral("k"), 1);
    // Setting an equal value sends a notice again. The three notices expected are thus the two
    // settings and the one removal that found its key, all of them without an undo step.
    node.setViewMetadata(QStringLiteral("k"), 1);
    EXPECT_FALSE(node.removeViewMetadata(QStringLiteral("absent")));
    EXPECT_TRUE(node.removeViewMetadata(QStringLiteral("k")));
    EXPECT_EQ(listener.flags, (std::vector<int>(3, Notice::PlainChange)));
    node.removeListener(&listener);
}

TEST_F(ViewMetadataTest, ReadingTheNodeElement)
{
    // Leading digits count as the id, so "12abc" gives 12, whereas a plus sign or a number too
    // large for 64 bits gives 0. For the lock, a leading blank is skipped and "y" or "true" means
    // locked.
    const struct
    {
        const char* xml;
        int64_t id;
        bool locked;
    } cases[] = {
        {R"(<node id="-42" movementLocked="true"/>)", -42, true},
        {R"(<node id="17" movementLocked=" y"/>)", 17, true},
        {R"(<node id="12abc" movementLocked="0"/>)", 12, false},
        {R"(<node id="abc" movementLocked="no"/>)", 0, false},
        {R"(<node id="+17" movementLocked="false"/>)", 0, false},
        {R"(<node id="99999999999999999999999"/>)", 0, false},
        {R"(<node/>)", 0, false},
    };
    for (const auto& item : cases) {
        PlainNode target;
        // The lock is set beforehand so that a false result shows that reading cleared it, also
        // where the attribute is missing.
        target.setMovementLocked(true);
        const auto element = parseXml(item.xml);
        EXPECT_TRUE(target.fromXml(element.get(), "2", errors));
        EXPECT_EQ(target.getId(true), item.id) << item.xml;
        EXPECT_EQ(target.isMovementLocked(), item.locked) << item.xml;
        EXPECT_FALSE(target.isUpdating());
    }
}

TEST_F(ViewMetadataTest, NullOrForeignElementChangesNothing)
{
    node.setMovementLocked(true);
    node.setViewMetadata(QStringLiteral("k"), 3);
    // The tag is "nodes", not "node", so its attributes must be ignored. Neither this nor a null
    // element counts as a failure: fromXml returns true and leaves the node as it was.
    const auto foreign = parseXml(R"(<nodes id="5" movementLocked="0"/>)");
    EXPECT_TRUE(node.fromXml(foreign.get(), "2", errors));
    EXPECT_TRUE(node.fromXml(nullptr, "2", errors));
    EXPECT_TRUE(node.isMovementLocked());
    EXPECT_EQ(node.getId(true), 0);
    EXPECT_EQ(node.viewMetadata(QStringLiteral("k")).toInt(), 3);
}

// Writes bytes in the layout of a serialized QVariant, which is a type number, a null flag and
// then the value. The stream version is fixed because that layout depends on it. Unlike
// variantToString, this lets a test write contents that no real variant would produce.
QString encodedVariant(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    write(stream);
    return QString::fromLatin1(bytes.toBase64());
}

TEST_F(ViewMetadataTest, DamagedOrForgedValuesReadAsInvalid)
{
    // A polygon claiming two billion points, a list claiming as many entries, and
    // texts that are no Base64 or stop short.
    const QString forgedPolygon = encodedVariant([](QDataStream& s) {
        // The count claims 2147483647 points but none follow, so the reader has to compare it with
        // the bytes present before it reserves memory.
        s << quint32(QMetaType::QPolygon) << quint8(0) << quint32(0x7fffffff);
    });
    const QString forgedList = encodedVariant([](QDataStream& s) {
        s << quint32(QMetaType::QVariantList) << quint8(0) << quint32(0x7fffffff);
    });
    // A QPointF takes two doubles and just one is written, so the stream ends in the middle of the
    // value.
    const QString shortPoint = encodedVariant([](QDataStream& s) { s << quint32(QMetaType::QPointF) << quint8(0) << 1.0; });
    const QString text = QStringLiteral(
        R"(<node id="1"><viewmetadata>
             <viewmetadataitem name="a" val="%1"/>
             <viewmetadataitem name="b" val="%2"/>
             <viewmetadataitem name="c" val="%3"/>
             <viewmetadataitem name="d" val="!!not base64!!"/>
             <viewmetadataitem name="e" val=""/>
             <viewmetadataitem name="f" val="%4"/>
             <viewmetadataitem name="f" val="%5"/>
           </viewmetadata></node>)")
                             .arg(forgedPolygon, forgedList, shortPoint, variantToString(1), variantToString(QPointF(3, 4)));
    const auto element = parseXml(text.toUtf8().constData());
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(node.fromXml(element.get(), "2", errors));
    // The keys exist although their values are unusable, so an invalid variant comes back and not
    // the fallback 99. For the repeated name "f" the later item wins.
    for (const char* key : {"a", "b", "c", "d", "e"})
        EXPECT_FALSE(node.viewMetadata(QString::fromLatin1(key), 99).isValid()) << key;
    EXPECT_EQ(node.viewMetadata(QStringLiteral("f")).toPointF(), QPointF(3, 4));
}

TEST(ModelNodeTree, MovementLockLooksAtAncestorsOnly)
{
    PlainNode root;
    PlainNode middle(&root);
    PlainNode leaf(&middle);
    leaf.setMovementLocked(true);
    // A node's own lock does not count: the leaf is locked itself and still answers false until
    // the root above its parent is locked. The root has no ancestors and so answers false even
    // when locked.
    EXPECT_FALSE(leaf.isMovementLockedInTree());
    root.setMovementLocked(true);
    EXPECT_TRUE(leaf.isMovementLockedInTree());
    EXPECT_FALSE(root.isMovementLockedInTree());
}

} // namespace
