/*
 * Gives each test a fresh product, a document holding one amplifier of it, and direct access to
 * that amplifier's parameters and speaker records. SetUp() empties the shared DefinitionLibrary
 * and installs the product before it creates the amplifier, which takes its data map from there.
 * The panel waits until a test calls makePanel(), so the channels can be given values first.
 * TearDown() goes the other way: panel, pending deletions, library, then the base class. The box
 * answerer works beside all this from a timer, as a modal box blocks the test that opened it.
 */
#pragma once

// A KVQ7126 of a document with the simulated amplifier's parameters and the demo
// speaker presets, and its presets panel.
#include "core/tests/SettingsFixture.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/quembra/tests/QuembraFixtureDefinition.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"
#include "model/Model.h"
#include "panels/quembra/PresetsWidgetQuembra.h"
#include "resources/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace zok::presets_test {

// A file that cannot be opened gives an empty string, just as an empty file does, so the failure
// shows only in what the reader makes of it.
inline QString readFixture(const char* path)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The product "KVQ7126" with the fixture's parameters and speaker presets.
inline bool installPresetsProduct()
{
    auto parameters = std::make_shared<QuembraParameterDefinitionFile>();
    auto presets = std::make_shared<QuembraSpeakerPresets>();
    // Presets that can be read but hold no category count as a failure too.
    if (!parameters->read(readFixture(SIM_QUEMBRA_DEFINITION)) || !presets->readXml(readFixture(SIM_QUEMBRA_PRESETS))
        || presets->categories().empty())
        return false;
    ZokDefinitionFile product = quembra_test::quembraTestProduct(parameters);
    product.networkData->quembraPresets = presets;
    DefinitionLibrary::instance()->addDefinition(product);
    return true;
}

// Answers the next message boxes with the button of that text, noting what they
// showed.
class PresetsBoxAnswerer
{
public:
    explicit PresetsBoxAnswerer(const QString& answer)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            // Polled every 5 ms from the box's own event loop. Ticks with no message box in front
            // leave the lists untouched.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            titles << box->windowTitle();
            texts << box->text();
            QStringList labels;
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                labels << button->text();
                if (button->text() == answer)
                    chosen = button;
            }
            buttons << labels.join(QLatin1Char('|'));
            richText << (box->textFormat() == Qt::RichText);
            withPicture << !box->iconPixmap().isNull();
            // Without a button of the wanted text the box is rejected, so the test fails on its
            // checks instead of hanging.
            if (chosen)
                chosen->click();
            else
                box->reject();
        });
        timer.start();
    }

    QTimer timer;
    // The lists run in parallel: index n in each describes the nth box met.
    QStringList titles;
    QStringList texts;
    QStringList buttons;
    QList<bool> richText;
    QList<bool> withPicture;
};

class PresetsPanelFixture : public SettingsFixture
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::instance()->unload();
        ASSERT_TRUE(installPresetsProduct());
        amplifier = new AmplifierKVQ7126("KVQ7126", &document);
        document.addProcessor(amplifier);
        ASSERT_TRUE(amplifier->dataMap());
        // These three come from the presets; the record added below is the fourth.
        ASSERT_EQ(map().sablinkLibrary().records().size(), 3u);
        // The amplifier's own speaker the product's presets lack.
        auto ampOnly = std::make_unique<QuembraSablinkRecord>(QStringLiteral("AmpX"), 500, 1, 1);
        // The origin is set before the record is moved into the library, since the local pointer
        // is empty afterwards.
        ampOnly->origin = QuembraSablinkRecord::DeviceOnly;
        map().sablinkLibrary().addRecord(std::move(ampOnly));
    }

    void TearDown() override
    {
        panel.reset();
        // Objects released with deleteLater() normally go when control returns to the event loop.
        // Sending the events here deletes them while the library and the document still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitionLibrary::instance()->unload();
        SettingsFixture::TearDown();
    }

    processor_ui::PresetsWidgetQuembra& makePanel()
    {
        // On a second call the new panel is constructed before the old one is destroyed.
        panel = std::make_unique<processor_ui::PresetsWidgetQuembra>(amplifier, nullptr);
        return *panel;
    }

    QuembraDataMap& map() { return *amplifier->dataMap(); }
    // The fixture's definition has every one of them.
    QuembraParameter* member(const QString& path) { return map().findParameter(path); }
    // Channels count from 0 and become letters here: 2 gives "speaker_id_ChC". section() puts the
    // number itself into its path.
    QuembraParameter* speakerId(int channel)
    {
        return member(QStringLiteral("spkr/devices/speaker_id_Ch%1").arg(QChar('A' + channel)));
    }
    QuembraParameter* speakerCount(int channel)
    {
        return member(QStringLiteral("spkr/devices/nr_of_speakers_Ch%1").arg(QChar('A' + channel)));
    }
    QuembraParameter* section(int channel, int index)
    {
        return member(QStringLiteral("spkr/preset/%1/section#%2_preset_index").arg(channel).arg(index));
    }
    const QuembraSablinkRecord* record(int id) { return map().sablinkLibrary().find(id); }

    template <class Widget>
    Widget* child(const char* name) const
    {
        auto* found = panel->findChild<Widget*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    Model document;
    AmplifierKVQ7126* amplifier = nullptr;
    std::unique_ptr<processor_ui::PresetsWidgetQuembra> panel;
};

} // namespace zok::presets_test
