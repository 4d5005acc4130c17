/*
 * Checks the property rows of an equalizer zone and of a processor, each against real model
 * objects built in the test. ZoneRows makes a line array with two items and edits the first zone
 * of its equalizer, whose rows depend on how the array is covered. ProcessorRows builds an
 * amplifier from a small parameter definition, with or without the power-up parameter, to see what
 * the row does in either case. Rows that do not apply stay in the tree and are hidden, so the
 * tests ask for isHidden and not for a missing row.
 */
#include "shell/properties/tests/PropertyEditorFixture.h"

#include "core/Units.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/EqualizerZone.h"
#include "model/LineArray.h"
#include "model/ZoneEqualizer.h"
#include "model/tests/CoverageProducts.h"
#include "shell/properties/EqualizerZoneViewModelObject.h"
#include "shell/properties/ProcessorViewModelObject.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class ZoneRows : public PropertyEditorFixture
{
protected:
    void SetUp() override
    {
        PropertyEditorFixture::SetUp();
        // The array's items are added by product name, so the products have to be there first.
        CoverageProducts::addAll();
        array = new LineArray();
        model.addArray(array);
        ASSERT_TRUE(array->addItemForProduct("STEER", -1, false, false));
        ASSERT_TRUE(array->addItemForProduct("STEER", -1, false, false));
        // Coverage is taken off the floors before its ends are given by hand, here 1 m and 30 m.
        array->setCoverageFollowsFloors(false);
        array->setCoverageEnd(30000.0f, false);
        array->setCoverageStart(1000.0f, false);
        array->setCoverageAngleRange(-0.5f, 0.2f);
        // Stops the set-up before the next line would go through a null equalizer.
        ASSERT_NE(array->zoneEqualizer(), nullptr);
        zone = array->zoneEqualizer()->zones().front();
    }

    void TearDown() override
    {
        // The fixture is taken down before the library of definitions goes. SetUp adds the
        // products again for the next test.
        PropertyEditorFixture::TearDown();
        DefinitionLibrary::deleteInstance();
    }

    LineArray* array = nullptr;
    // The first zone of the array's equalizer, not an object of its own. SetUp fetches it anew for
    // each test.
    EqualizerZone* zone = nullptr;
};

TEST_F(ZoneRows, AnArrayCoveredByAnglesShowsTheAngleRows)
{
    // Chooses coverage by angles before the zone is shown. The next test leaves this out and gets
    // the distance rows.
    array->setVerticalCoverageMethod(true);
    show({zone});
    ASSERT_NE(qobject_cast<EqualizerZoneViewModelObject*>(viewModel()), nullptr);
    EXPECT_EQ(topLevelLabels(), (QStringList{"Zone Bounds Method", "Override Z Bounds"}));
    EXPECT_EQ(childLabels(row("Zone Bounds Method")),
              (QStringList{"Zone Start", "Zone End", "End Angle", "Start Angle"}));
    EXPECT_EQ(value("Zone Bounds Method"), "Angles");
    EXPECT_TRUE(row("Zone Start")->isHidden());
    EXPECT_TRUE(row("Zone End")->isHidden());
    EXPECT_FALSE(row("Start Angle")->isHidden());
    picture("property-editor-zone-angles");

    // Kept from before the edit, to show that typing a start angle does not move the end angle.
    const float end = zone->endAngle();
    type("Start Angle", "-20");
    EXPECT_FLOAT_EQ(zone->startAngle(), fromDisplayAngle(-20.0f));
    EXPECT_EQ(zone->endAngle(), end);
}

TEST_F(ZoneRows, AnArrayCoveredByDistancesShowsTheDistancesAndTheOwnHeightsFollowTheirSwitch)
{
    show({zone});
    EXPECT_EQ(value("Zone Bounds Method"), "Distance");
    EXPECT_FALSE(row("Zone Start")->isHidden());
    EXPECT_TRUE(row("Start Angle")->isHidden());
    NoticeRecorder notices(*zone);
    type("Zone Start", "5");
    // The row takes metres: 5 is stored as 5000.
    EXPECT_EQ(zone->start(), 5000.0f);
    EXPECT_GE(notices.undoable(), 1);

    clickValue("Override Z Bounds");
    ASSERT_TRUE(zone->overrideZ());
    // The switch changes the zone at once, but the rows of the two heights are enabled or disabled
    // only at a refresh.
    refresh();
    EXPECT_TRUE(enabled("Zone Start Z"));
    EXPECT_TRUE(enabled("Zone End Z"));
    picture("property-editor-zone-distances");
    clickValue("Override Z Bounds");
    ASSERT_FALSE(zone->overrideZ());
    refresh();
    EXPECT_FALSE(enabled("Zone Start Z"));
    EXPECT_FALSE(enabled("Zone End Z"));
}

// A processor of a family with a name of its own and no power-up setting.
class PlainProcessor : public Processor
{
public:
    PlainProcessor()
        : Processor("KV72", nullptr)
    {
    }
    std::string typeName() const override { return "Plain"; }
    // Copies no state, as this processor's names are fixed in the code.
    Processor* clone() const override { return new PlainProcessor; }
    QString deviceName() const override { return QStringLiteral("Plain 1"); }
};

class ProcessorRows : public PropertyEditorFixture
{
protected:
    // A Quembra amplifier with its name and, when asked, its power-up parameter.
    QuembraProcessor* addAmplifier(bool withPowerUp)
    {
        auto* amplifier = new QuembraProcessor("KVQ7126", nullptr);
        auto file = std::make_shared<QuembraParameterDefinitionFile>();
        // The %1 takes the section with the power-up parameter or nothing. Without it the map has
        // no parameter at that path, and the view model has to do without.
        file->read(QStringLiteral("<d><Device><Segment name='main'><Section name='ampli'>"
                                  "<Section name='dev_labels'><Param name='device_name' type='c8' len='32' min='-' max='-'/></Section>%1"
                                  "</Section></Segment></Device></d>")
                       .arg(withPowerUp ? QStringLiteral("<Section name='pwron_sett'>"
                                                         "<Param name='mode' type='u8' len='1' min='0' max='1'/></Section>")
                                        : QString()));
        auto* map = new QuembraDataMap(file, amplifier);
        // The blanks around the name are deliberate: the row is expected to show "Amp 1" without
        // them.
        map->getParameter(QLatin1String(QuembraDataMap::deviceNamePath))->setValue(QStringLiteral(" Amp 1 "));
        // Only a definition with the section has this parameter, so its value is set under the
        // same condition.
        if (withPowerUp)
            map->getParameter(QLatin1String(QuembraProcessor::powerUpModePath))->setValue(false);
        amplifier->setDataMap(map);
        model.addProcessor(amplifier);
        return amplifier;
    }

    ProcessorViewModelObject* rows() const { return qobject_cast<ProcessorViewModelObject*>(viewModel()); }
};

TEST_F(ProcessorRows, AQuembraAmplifierChoosesHowItPowersUp)
{
    QuembraProcessor* amplifier = addAmplifier(true);
    show({amplifier});
    ASSERT_NE(rows(), nullptr);
    EXPECT_EQ(value("Name"), "Amp 1");
    // The parameter's false is "Standby", the first entry, and true is "Power On", the second.
    EXPECT_EQ(value("Power Up Mode"), "Standby");
    EXPECT_FALSE(row("Power Up Mode")->isHidden());
    picture("property-editor-processor");

    auto* combo = clickValue<QComboBox>("Power Up Mode");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(1), "Power On");
    // One step down goes from "Standby" to "Power On", and the parameter then holds true.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(amplifier->getParameter(QLatin1String(QuembraProcessor::powerUpModePath))->value(), QVariant(true));

    NoticeRecorder notices(*amplifier);
    auto* name = clickValue<QLineEdit>("Name");
    ASSERT_NE(name, nullptr);
    typeInto(name, "Stage Left");
    EXPECT_EQ(amplifier->deviceName(), "Stage Left");
    // The name's resource tells of its change as well as the processor.
    const int undoable = notices.undoable();
    EXPECT_GE(undoable, 1);
    rows()->setName(QStringLiteral("Stage Left"));
    EXPECT_EQ(notices.undoable(), undoable) << "the same name again";
}

TEST_F(ProcessorRows, WithoutTheParameterItPowersOnAndOtherFamiliesHaveNoSuchRow)
{
    QuembraProcessor* amplifier = addAmplifier(false);
    show({amplifier});
    EXPECT_EQ(value("Power Up Mode"), "Power On");
    // With no parameter to write to, the choice is dropped: the row stays at "Power On" and no
    // parameter is created.
    rows()->setPowerUpMode(AbstractViewModelObject::ComboOption(ProcessorViewModelObject::standbyEntry));
    EXPECT_EQ(rows()->powerUpMode(), ProcessorViewModelObject::powerOnEntry);
    EXPECT_EQ(amplifier->getParameter(QLatin1String(QuembraProcessor::powerUpModePath)), nullptr);

    auto* plain = new PlainProcessor;
    model.addProcessor(plain);
    // Showing another node changes the view model, so rows() below is the plain processor's and no
    // longer the amplifier's.
    show({plain});
    EXPECT_EQ(value("Name"), "Plain 1");
    EXPECT_TRUE(row("Power Up Mode")->isHidden());
    EXPECT_EQ(rows()->powerUpMode(), ProcessorViewModelObject::powerOnEntry);
}

} // namespace
} // namespace zok::testing
