/*
 * Checks the bookkeeping of which parameter ids have listeners, and the iterator that walks a
 * parameter map. add and markPersistent return true when they create the entry, and remove returns
 * true when it ends one, so a caller can act on just those changes.
 */
#include "devices/processor/services/ParamSubscriptions.h"
#include "devices/processor/services/TovraParameterIterator.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

// These addresses have no objects behind them. ParamSubscriptions may store and compare such
// pointers, but following one would crash the test.
const auto* const first = reinterpret_cast<const ParamChangeListener*>(0x1000);
const auto* const second = reinterpret_cast<const ParamChangeListener*>(0x2000);

TEST(ParamSubscriptions, AnEntryEndsWithItsLastListenerUnlessItIsPersistent)
{
    ParamSubscriptions subscriptions;
    EXPECT_TRUE(subscriptions.add(7, first));
    EXPECT_FALSE(subscriptions.add(7, second));
    EXPECT_FALSE(subscriptions.add(7, first));
    // Every occurrence goes at once.
    EXPECT_FALSE(subscriptions.remove(7, first));
    EXPECT_TRUE(subscriptions.remove(7, second));
    EXPECT_FALSE(subscriptions.contains(7));
    EXPECT_FALSE(subscriptions.remove(7, second));

    EXPECT_TRUE(subscriptions.markPersistent(9));
    EXPECT_FALSE(subscriptions.markPersistent(9));
    // Id 9 already has its persistent entry, so a first listener creates nothing and removing that
    // listener ends nothing.
    EXPECT_FALSE(subscriptions.add(9, first));
    EXPECT_FALSE(subscriptions.remove(9, first));
    EXPECT_TRUE(subscriptions.contains(9));
    EXPECT_TRUE(subscriptions.add(3, first));
    // Marking an id that already has a listener returns false, because the entry exists, but it
    // still takes effect: id 3 outlives its last listener below.
    EXPECT_FALSE(subscriptions.markPersistent(3));
    EXPECT_FALSE(subscriptions.remove(3, first));
    EXPECT_EQ(subscriptions.ids(), (std::vector<int>{3, 9}));
}

TEST(TovraParameterIterator, WalksTheMapInIdOrderAndStartsAgain)
{
    std::map<int, PParam> params;
    for (int id : {4, 1, 9})
        params[id] = PParam(QStringLiteral("P%1").arg(id), id, 0u, 0u, 1u);
    TovraParameterIterator walk(params);
    std::vector<int> ids;
    while (walk.hasNext())
        ids.push_back(walk.next()->id());
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 9}));
    EXPECT_EQ(walk.next(), nullptr);
    walk.toFront();
    // The iterator hands out pointers into the map itself, not copies, so the map has to outlive
    // the walk.
    EXPECT_EQ(walk.next(), &params.at(1));
    std::map<int, PParam> none;
    EXPECT_FALSE(TovraParameterIterator(none).hasNext());
}

} // namespace
} // namespace zok
