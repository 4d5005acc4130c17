/*
 * Saves a design with two microphone levels to an archive, imports it into a second window and
 * checks that items and model get the levels back. No calculation is run, so the values can only
 * come from the archive. The window wraps the microphone items of its view in an adapter, through
 * which the archive code reaches them.
 */
#include "DesignViewTestSupport.h"

#include "designview/DesignViewSpotMeasure.h"

#include "acoustics/archive/AcousticModelArchiveReader.h"
#include "acoustics/archive/AcousticModelArchiveWriter.h"
#include "acoustics/archive/tests/ArchiveFixtures.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "engine/Group.h"
#include "testing/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok::testing {
namespace {

// The archive's main window with a view of microphone items for its document,
// made anew whenever the archive loads a document into it.
class MicrophoneWindow : public FakeMainWindow
{
public:
    MicrophoneWindow() : adapter(this) {}
    ~MicrophoneWindow() override { shown.clearItems(); }

    bool loadDocument(juce::XmlElement& root, LoadErrors& errors) override
    {
        // The items point at microphones of the old document, so they go before it is replaced.
        // New ones are made afterwards, whether or not the load succeeded.
        shown.clearItems();
        const bool loaded = FakeMainWindow::loadDocument(root, errors);
        showMicrophones();
        return loaded;
    }
    // The interface asks for a mutable view from a const method, hence the cast.
    ArchiveDesignView* designView() const override { return const_cast<Adapter*>(&adapter); }

    void showMicrophones()
    {
        for (SpotMeasure* microphone : model->venue()->spotMeasures())
            shown.addItem(new DesignViewSpotMeasure(&shown, microphone));
    }
    std::vector<DesignViewSpotMeasure*> microphones() const
    {
        std::vector<DesignViewSpotMeasure*> found;
        for (DesignViewItem* item : shown.items())
            if (auto* microphone = dynamic_cast<DesignViewSpotMeasure*>(item))
                found.push_back(microphone);
        return found;
    }

    class Adapter : public ArchiveDesignView
    {
    public:
        explicit Adapter(MicrophoneWindow* window) : window(window) {}
        std::vector<ArchiveViewItem*> archiveItems() const override
        {
            std::vector<ArchiveViewItem*> items;
            for (DesignViewSpotMeasure* microphone : window->microphones())
                items.push_back(microphone);
            return items;
        }

    private:
        MicrophoneWindow* window;
    };

    Adapter adapter;
    TestDesignView shown;
};

TEST(SpotMeasureArchive, ASavedDesignBringsBothMicrophonesValuesBackWithoutAPass)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("mics.zokcab").toStdString();
    {
        MicrophoneWindow source;
        for (float x : {3000.0f, 6000.0f}) {
            auto* microphone = new SpotMeasure(source.model->venue(), QString());
            microphone->setPosition(false, {x, 0.0f, 0.0f});
            source.model->venue()->addSpotMeasure(microphone);
        }
        // This window loads no document, so its items have to be made by hand.
        source.showMicrophones();
        const std::vector<DesignViewSpotMeasure*> items = source.microphones();
        ASSERT_EQ(items.size(), 2u);
        // Both levels are exact in binary, so they can be compared for equality after the round
        // trip.
        items[0]->setSpl(93.5f);
        items[1]->setSpl(71.25f);
        // The model gets an empty group as its root before it is saved.
        source.thread()->modelInterface()->acousticModel().m_pRoot = std::make_unique<XF_Group>();
        ASSERT_TRUE(saveAcousticModelArchive(&source, path));
    }

    MicrophoneWindow target;
    ASSERT_TRUE(importAcousticModelArchive(&target, path));
    ASSERT_EQ(target.documentsLoaded, 1);
    const auto restored = [&] {
        // The items are fetched on each call, because loading the document replaces them.
        const std::vector<DesignViewSpotMeasure*> items = target.microphones();
        return items.size() == 2 && items[0]->hasSplValue() && items[1]->hasSplValue();
    };
    ASSERT_TRUE(runEventLoopUntil(restored, 20000));
    const std::vector<DesignViewSpotMeasure*> items = target.microphones();
    EXPECT_EQ(items[0]->spl(), 93.5f);
    EXPECT_EQ(items[1]->spl(), 71.25f);
    // The level must reach the microphone in the model too, not just its item.
    EXPECT_EQ(items[0]->spotMeasure()->splValue(), 93.5f);
    EXPECT_EQ(items[1]->spotMeasure()->splValue(), 71.25f);
    // The reader ends and goes while its window is still there.
    EXPECT_TRUE(runEventLoopUntil([&] { return !target.thread()->restoringArchive; }, 20000));
    runEventLoopFor(0);
}

} // namespace
} // namespace zok::testing
