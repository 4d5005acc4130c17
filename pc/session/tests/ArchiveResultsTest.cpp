#include "session/tests/DemoSessionFixture.h"

#include "acoustics/archive/AcousticModelArchiveReader.h"
#include "acoustics/archive/MainWindowAccess.h"
#include "service/services/NetworkHealthStatus.h"

#include <QObject>

namespace zok::testing {
namespace {

// What the archive reaches of a design session without any window: the document,
// its SPL models and its results, and no view. A document the archive brings
// replaces the one open, as the program replaces it.
class WindowlessAccess : public MainWindowAccess
{
public:
    explicit WindowlessAccess(WindowlessDemo& demo) : demo(demo) {}

    Model* currentModel() const override { return demo.model(); }
    bool loadDocument(juce::XmlElement& root, LoadErrors& errors) override
    {
        if (!demo.session.loadDocument(&root, &errors))
            return false;
        ++loaded;
        return true;
    }
    ArchiveDesignView* designView() const override { return nullptr; }
    ArchiveResults* results() const override { return demo.results(); }
    SplCalcThreadManager* splManager() const override { return &demo.session.splManager(); }
    NetworkHealthStatus* healthStatus() const override { return const_cast<NetworkHealthStatus*>(&health); }
    void setInterpolation(int index) override
    {
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("interpolation"), index);
    }
    void setWithoutAirAbsorption(bool) override {}
    QObject* windowObject() const override { return const_cast<QObject*>(&window); }
    void showCriticalMessage(const QString& title, const QString&) override { refusals << title; }

    WindowlessDemo& demo;
    NetworkHealthStatus health;
    QObject window;
    int loaded = 0;
    QStringList refusals;
};

// The acoustic-model archive the program wrote of the demo before the results left
// the view reads back into the design's results without any view: its document
// becomes the open one and every surface has the grid the archive holds.
TEST_F(DemoSessionResults, TheCommittedArchiveReadsBackIntoTheResultsWithoutAView)
{
    ASSERT_NO_FATAL_FAILURE(demo.open());
    WindowlessAccess access(demo);
    ASSERT_TRUE(importAcousticModelArchive(&access, DEMO_ARCHIVE_FILE));
    const auto gridsRead = [&] {
        const std::vector<SurfaceSplCalc*> grids = demo.results()->surfaceSpls();
        return access.loaded == 1 && grids.size() == 3
               && std::all_of(grids.begin(), grids.end(), [](SurfaceSplCalc* grid) { return grid->hasGrid(); });
    };
    ASSERT_TRUE(runEventLoopUntil(gridsRead, 60000));
    EXPECT_TRUE(access.refusals.isEmpty()) << access.refusals.join(", ").toStdString();
    DemoResults computed = demo.computedResults();
    for (auto entry = computed.begin(); entry != computed.end();)
        entry = entry->first.startsWith(QLatin1String("surface\t")) ? std::next(entry) : computed.erase(entry);
    expectSameResults(computed, committedResults({QStringLiteral("surface")}));
}

} // namespace
} // namespace zok::testing
