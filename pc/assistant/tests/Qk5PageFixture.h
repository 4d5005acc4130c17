#pragma once

#include "assistant/QkParametersPage.h"
#include "assistant/tests/ArraySettingsFixture.h"
#include "assistant/tests/DesignJobScript.h"
#include "testing/ShotFolder.h"

#include "model/Equalizer.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QSlider>
#include <QWizard>

#include <memory>
#include <string>
#include <vector>

namespace zok::testing {

// A preview that remembers the name of every array it was given.
class NamingPreview : public RecordingPreview
{
public:
    void setLineArray(LineArray* shown) override
    {
        if (shown)
            shownNames.push_back(shown->name());
        RecordingPreview::setLineArray(shown);
    }

    std::vector<std::string> shownNames;
};

// The assistant as a wizard holding the array-settings page and the QK5 page, the
// designs coming from a scripted engine. Besides the settings fixture's catalogue:
// "SQK", a steerable module whose arrays carry a zone equalizer, "SSUB", a steerable
// subwoofer, and modules that bind to loudspeakers on the network: "NET", which
// hangs the connector "NCON" or the pole "NPOLE", both carrying the subwoofer
// "NSUB".
class Qk5PageFixture : public ArraySettingsFixture
{
protected:
    void SetUp() override
    {
        ArraySettingsFixture::SetUp();
        using namespace definitionText;
        add("SQK", "Steered",
            element("acoustic_data", element("type", "none") + element("steerable", "true")
                                         + element("operating_modes",
                                                   element("operating_mode", element("name", "Standard"))))
                + box(400, 600, 200, 15) + hangModes({{"Flown"}}) + connections(splay("SQK", 0, 0, 200, Flown)));
        add("SSUB", "Steered Sub",
            element("acoustic_data", element("type", "subwoofer") + element("steerable", "true")
                                         + element("operating_modes",
                                                   element("operating_mode", element("name", "Standard"))))
                + box(600, 600, 500, 40) + hangModes({{"Flown"}}) + connections(splay("SSUB", 0, 0, 500, Flown)));
        const QString networked = element("network_data", "");
        add("NET", "Networked",
            speaker("none", {"Standard"}) + box(400, 600, 300, 20) + hangModes({{"Flown"}})
                + connections(splay("NET", 0, 0, 300, Flown) + splay("NCON", 0, 0, 300, Flown)
                              + splay("NPOLE", 0, 0, 300, Flown))
                + networked);
        add("NCON", "Net Connector", box(400, 600, 50, 5) + connections(splay("NSUB", 0, 0, 50, Flown)));
        add("NPOLE", "Net Pole", box(50, 50, 1200, 8) + connections(splay("NSUB", 0, 0, 1200, Flown)));
        add("NSUB", "Net Sub",
            speaker("subwoofer", {"Standard"}) + box(600, 600, 500, 40) + connections(splay("NSUB", 0, 0, 500, Flown))
                + networked);
    }

    void TearDown() override
    {
        wizard.reset();
        ArraySettingsFixture::TearDown();
    }

    // The wizard moved from the settings page, with QK5 modules chosen, onto the QK5
    // page, after the page's first design arrived.
    QkParametersPage& openQk5(LineArray* editedArray = nullptr, int modules = 6)
    {
        wizard = std::make_unique<QWizard>();
        settingsPage = new ArraySettingsPage(&view, &lower, editedArray);
        wizard->setPage(ArraySettingsPage::SettingsPage, settingsPage);
        qk5 = new QkParametersPage(&model, settingsPage, editedArray, &view);
        qk5->setDesignEngine(&script);
        wizard->setPage(ArraySettingsPage::Qk5Page, qk5);
        settle();
        if (!editedArray) {
            choose(settingsPage->widgets().topSpeakerComboBox, "QK5 Module");
            settingsPage->widgets().topSpeakerQuantitySpinBox->setValue(modules);
            settle();
        }
        wizard->resize(640, 820);
        wizard->show();
        wizard->next();
        EXPECT_EQ(wizard->currentId(), int(ArraySettingsPage::Qk5Page));
        EXPECT_TRUE(waitForDesign(1));
        return *qk5;
    }

    // "NET", "NET", "NCON", "NSUB" without the processing lock and with a delay of
    // 2.5 in its equalizer; the modules bound to "dante-1", "dante-2" and "dante-4",
    // and each speaker's gain 1 dB below the one above, from -1 dB.
    static std::unique_ptr<LineArray> boundNetworkedArray()
    {
        std::unique_ptr<LineArray> array = arrayOf({"NET", "NET", "NCON", "NSUB"});
        array->setLockProc(false);
        const char* ids[] = {"dante-1", "dante-2", nullptr, "dante-4"};
        for (size_t i = 0; i < 4; ++i) {
            LineArrayItem* item = array->items()[i];
            if (ids[i])
                EXPECT_TRUE(item->networkDevice()->setDevice(ids[i], std::string("Module ") + ids[i]));
            if (item->speaker() && item->speaker()->equalizer())
                item->speaker()->equalizer()->setGain(-1.0f - float(i));
        }
        array->equalizer()->setDelay(2.5f);
        return array;
    }

    // Until the engine ran the job of that number and its result reached the page.
    bool waitForDesign(int job)
    {
        return waitFor([&] {
            const LineArray* designed = qk5->designedArray();
            return qk5->isComplete() && designed && designed->name() == "Job " + std::to_string(job);
        });
    }

    bool waitForJobs(size_t count)
    {
        return waitFor([&] { return script.recordedJobs().size() >= count; });
    }

    size_t jobCount() const { return script.recordedJobs().size(); }

    QAbstractButton* finishButton() const { return wizard->button(QWizard::FinishButton); }

    const QkParametersPage::Widgets& qk5Widgets() const { return qk5->widgets(); }

    Model model;
    DesignJobScript script;
    NamingPreview view;
    std::unique_ptr<QWizard> wizard;
    ArraySettingsPage* settingsPage = nullptr;
    QkParametersPage* qk5 = nullptr;
};

} // namespace zok::testing
