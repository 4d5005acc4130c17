#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

// A Drup that counts the family copies and the notices made once it is
// whole; its clone runs the product's own clone step.
class CountingDrup : public DanteDeviceSpecificsDrup
{
public:
    DanteDeviceSpecifics* clone() const override { return finishClone(new CountingDrup(*this)); }
    void copyFrom(const DanteDeviceSpecificsYub& other) override
    {
        ++copies;
        DanteDeviceSpecificsDrup::copyFrom(other);
    }
    void dispatchNotice(const Notice& notice) override
    {
        if (notice.kind == Notice::Changed)
            changeFlags.push_back(notice.flags);
        DanteDeviceSpecificsDrup::dispatchNotice(notice);
    }

    int copies = 0;
    std::vector<int> changeFlags;
};

TEST(ProductCloneTest, ADrupCloneCopiesOnceAndAnnouncesOneUndoableChange)
{
    CountingDrup source;
    source.amplifierTemperature = {31, 42};
    std::unique_ptr<CountingDrup> copy(static_cast<CountingDrup*>(source.clone()));
    // The copy constructor copied the family state; the product step did not copy again.
    EXPECT_EQ(copy->copies, 0);
    EXPECT_EQ(copy->amplifierTemperature, source.amplifierTemperature);
    EXPECT_EQ(copy->changeFlags, (std::vector<int>{node::BaseNode::Notice::UndoableEdit}));

    // Outside a clone the product step copies the family state itself.
    CountingDrup target;
    target.copyProductState(source);
    EXPECT_EQ(target.copies, 1);
    EXPECT_EQ(target.amplifierTemperature, source.amplifierTemperature);
}

TEST(ProductCloneTest, ClonesKeepTheirClassAndADornetCloneOwnsItsSoftwareInfo)
{
    DanteDeviceSpecificsLosk losk;
    std::unique_ptr<DanteDeviceSpecifics> loskCopy(losk.clone());
    EXPECT_NE(dynamic_cast<DanteDeviceSpecificsLosk*>(loskCopy.get()), nullptr);

    DanteDeviceSpecificsDornetHP dornet;
    dornet.softwareInfo.pairs = {{0xFFFFFFFFu, 3}, {5, 9}, {7, 12}};
    dornet.softwareInfo.status = 4;
    std::unique_ptr<DanteDeviceSpecificsDornetHP> copy(static_cast<DanteDeviceSpecificsDornetHP*>(dornet.clone()));
    EXPECT_EQ(copy->softwareInfo.specifics, copy.get());
    EXPECT_EQ(dornet.softwareInfo.specifics, &dornet);
    EXPECT_EQ(copy->softwareInfo.pairs, dornet.softwareInfo.pairs);
    EXPECT_EQ(copy->softwareInfo.status, 4u);
    EXPECT_EQ(copy->driverTest.specifics, copy.get());
}

} // namespace
} // namespace zok
