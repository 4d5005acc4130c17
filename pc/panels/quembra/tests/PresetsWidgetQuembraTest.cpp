// The presets panel of a Quembra amplifier: the models a channel is offered, how
// options read, the warnings before an assignment and what the assignment writes.
#include "PresetsPanelFixture.h"

#include "definitions/OperatingMode.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraPayload.h"
#include "model/LinkGroupManager.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "testing/QtTextPrinters.h"

#include <QComboBox>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace zok::presets_test {
namespace {

using processor_ui::PresetsWidgetQuembra;

// The helpers take two sides: assign() writes parameters as the amplifier would, while
// chooseModel() and clickEdit() work the panel's own controls as the user does.
class PresetsWidget : public PresetsPanelFixture
{
protected:
    QStringList modelItems() const
    {
        auto* combo = child<QComboBox>("comboBoxSpeakerModel");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // The speaker on the channel as the amplifier would report it.
    void assign(int channel, int id, int count = 0, std::vector<int> sections = {})
    {
        // Sections that are not listed keep the value they had, but the count is written every
        // time. assign(0, 500) thus sets the count to 0 and leaves the sections alone.
        speakerId(channel)->setValue(id);
        speakerCount(channel)->setValue(count);
        for (std::size_t s = 0; s < sections.size(); ++s)
            section(channel, int(s))->setValue(sections[s]);
    }

    // Each entry carries its record's id as item data, and 0 is "None". An id that is not in the
    // list gives index -1, which selects nothing.
    void chooseModel(int id)
    {
        auto* combo = child<QComboBox>("comboBoxSpeakerModel");
        combo->setCurrentIndex(combo->findData(id));
    }

    // One button serves both steps: the first click starts editing, and a click while editing
    // applies the choice.
    void clickEdit() { QTest::mouseClick(child<QPushButton>("pushButtonApply"), Qt::LeftButton); }

    // The nodes of a link group are the equalizers of the input channels, not the channels
    // themselves. The group is put into the document's manager, which isLinked() asks.
    ProcessorLinkGroup* linkChannels(std::initializer_list<int> channels)
    {
        auto* group = new ProcessorLinkGroup("Link");
        document.linkGroups()->addGroup(group);
        for (int c : channels)
            EXPECT_TRUE(group->addNode(ProcessorLinkGroup::equalizerOf(map().channelAt(AudioChannelInfo::input(c)))));
        return group;
    }

    bool isLinked(int channel)
    {
        return document.linkGroups()->findGroupOf(
                   ProcessorLinkGroup::equalizerOf(map().channelAt(AudioChannelInfo::input(channel))))
               != nullptr;
    }
};

TEST_F(PresetsWidget, TheModelListSortsByDisplayNameAndLeavesFourChannelModelsToChannelA)
{
    makePanel();
    // "None" stays on top outside the sorting. After it the order is by code unit: '*' is 0x2A,
    // 'B' 0x42, 'Q' 0x51 and 'p' 0x70, so "point 8" follows "Quad 4".
    const QStringList all = {QStringLiteral("None"), QStringLiteral("* AmpX Rev1*"), QStringLiteral("Bi 12 Rev1"),
                             QStringLiteral("Quad 4 Rev1"), QStringLiteral("point 8 Rev1")};
    EXPECT_EQ(modelItems(), all) << "code-unit order puts the lower-case name last";
    auto* combo = child<QComboBox>("comboBoxSpeakerModel");
    EXPECT_EQ(combo->itemData(0).toInt(), 0);
    EXPECT_EQ(combo->itemData(3).toInt(), 400);
    auto* items = qobject_cast<QStandardItemModel*>(combo->model());
    EXPECT_FALSE(items->item(1)->isEnabled()) << "the amplifier-only record cannot be chosen";
    EXPECT_TRUE(items->item(2)->isEnabled());

    // Channels B and C lose the entry at index 3, the four-channel model. Going back to A must
    // bring it back, so the list has to follow each change of channel.
    panel->setChannel(AudioChannelInfo::input(1));
    QStringList withoutQuad = all;
    withoutQuad.removeAt(3);
    EXPECT_EQ(modelItems(), withoutQuad);
    panel->setChannel(AudioChannelInfo::input(2));
    EXPECT_EQ(modelItems(), withoutQuad);
    panel->setChannel(AudioChannelInfo::input(0));
    EXPECT_EQ(modelItems(), all);
}

// A static function does the formatting, so no panel is made here.
TEST_F(PresetsWidget, OptionTextsByUnitAndName)
{
    auto option = [](const char* name, const char* units, QStringList entries) {
        // Builds an option whose entries carry their own position as value.
        SpeakerSection section;
        section.name = QLatin1String(name);
        section.units = QLatin1String(units);
        for (int i = 0; i < entries.size(); ++i)
            section.items.push_back({entries[i], i});
        return section;
    };
    const SpeakerSection length = option("Air Loss", "m", {"3", "0"});
    const SpeakerSection feet = option("Air Loss", "FT", {"3"});
    const SpeakerSection frequency = option("HPF", "hz", {"2050", "2500", "800", "1005", "1000", "1200", "999"});
    const SpeakerSection size = option("Size", "", {"2-4", "1", "4+", "x", " 3 "});
    const SpeakerSection voicing = option("Voicing", "", {"Warm-ish"});
    struct Case
    {
        const SpeakerSection* option;
        int entry;
        bool metric;
        const char* text;
    };
    // Length entries are taken as metres whatever unit the option names: 3 becomes 9.84 feet,
    // shown as "10 ft", and the option marked "FT" still reads "3 m". Frequencies from 1000 up
    // turn into kHz without trailing zeros, so 2050 gives "2.05 kHz" while 999 stays in Hz. Sizes
    // other than a plain 1 read "Speakers", except for a text that is no number, and blanks around
    // an entry are dropped.
    const Case cases[] = {
        {&length, 0, true, "3 m"},       {&length, 0, false, "10 ft"},    {&feet, 0, true, "3 m"},
        {&length, 1, false, "0 ft"},     {&frequency, 0, true, "2.05 kHz"}, {&frequency, 1, true, "2.5 kHz"},
        {&frequency, 2, true, "800 Hz"}, {&frequency, 3, true, "1.005 kHz"}, {&frequency, 4, true, "1 kHz"},
        {&frequency, 5, true, "1.2 kHz"}, {&frequency, 6, true, "999 Hz"}, {&size, 0, true, "2 - 4 Speakers"},
        {&size, 1, true, "1 Speaker"},   {&size, 2, true, "4+ Speakers"}, {&size, 3, true, "x Speaker"},
        {&size, 4, true, "3 Speakers"},  {&voicing, 0, true, "Warm-ish"},
        // From the amplifier: past the entries nothing, below them the first.
        {&length, 2, true, ""},          {&length, -4, true, "3 m"},     {&voicing, 7, true, ""},
    };
    settings->setValue(QStringLiteral("metric"), false);
    for (const Case& c : cases) {
        // The stored setting is made to agree with the metric argument on every pass and is put
        // back to false afterwards.
        if (c.metric)
            settings->setValue(QStringLiteral("metric"), true);
        QVariant data;
        EXPECT_EQ(PresetsWidgetQuembra::optionValueText(*c.option, c.entry, c.metric, &data), QLatin1String(c.text))
            << c.option->name.toStdString() << " " << c.entry;
        settings->setValue(QStringLiteral("metric"), false);
    }
    QVariant data;
    PresetsWidgetQuembra::optionValueText(size, 0, true, &data);
    // For a size the extra data is a range, with the lowest number of speakers in x and the
    // highest in y. The panel can compare a speaker count with it.
    EXPECT_EQ(data.toPoint(), QPoint(2, 4));
    PresetsWidgetQuembra::optionValueText(size, 2, true, &data);
    EXPECT_EQ(data.toPoint(), QPoint(4, 10000)) << "an open range reaches far";
    // The data also belongs to the first entry and does not carry the -4 that was passed in.
    PresetsWidgetQuembra::optionValueText(length, -4, true, &data);
    EXPECT_EQ(data.toInt(), 0);

    // Two option names are shown under another title; a name without one, such as "Voicing", is
    // shown as it is.
    EXPECT_EQ(PresetsWidgetQuembra::optionTitleText(QStringLiteral("Size")), QStringLiteral("Array Size"));
    EXPECT_EQ(PresetsWidgetQuembra::optionTitleText(QStringLiteral("Parallel")), QStringLiteral("In Parallel"));
    EXPECT_EQ(PresetsWidgetQuembra::optionTitleText(QStringLiteral("Voicing")), QStringLiteral("Voicing"));

    // An open range has -1 as its maximum here, and the 10000 seen above is put in later by the
    // option text. A single number gives equal ends, blanks round the separator do not matter, and
    // a text without a number gives 0 and 0.
    const struct
    {
        const char* text;
        int low;
        int high;
    } ranges[] = {{"3", 3, 3}, {"2-4", 2, 4}, {"4+", 4, -1}, {"x", 0, 0}, {"2 - 4", 2, 4}, {"", 0, 0}};
    for (const auto& r : ranges) {
        const OptionRange range = parseOptionRange(QLatin1String(r.text), QLatin1Char('-'));
        EXPECT_EQ(range.minimum, r.low) << r.text;
        EXPECT_EQ(range.maximum, r.high) << r.text;
    }
}

TEST_F(PresetsWidget, RowsTakeTheOptionsByNameThenByIdAndTheRestReadUnused)
{
    // "Bi 12": Air Loss (0), LPF (1), Size (2), Parallel (99).
    assign(0, 200, 1, {2, 1, 0, 0});
    // The values are stored by option id, not by row: section 0 holds entry 2 of Air Loss, "10 m",
    // section 1 entry 1 of LPF, "800 Hz", and section 2 entry 0 of Size, "1 Speaker". The count is
    // an entry index as well, so 1 reads "2 Speakers".
    makePanel();
    // This is a reference to the panel's own rows, so the checks further down see each later
    // change without asking again.
    const auto& rows = panel->optionRows();
    EXPECT_EQ(rows[0].id, 1) << "LPF first";
    EXPECT_EQ(rows[1].id, 2) << "then Size";
    EXPECT_EQ(rows[2].id, 0) << "then Air Loss";
    // The row without an option still has an id, the one number from 0 to 3 that the other rows
    // left over.
    EXPECT_EQ(rows[3].id, 3);
    EXPECT_EQ(rows[4].id, PresetsWidgetQuembra::countOptionId);
    EXPECT_EQ(rows[0].title->text(), QStringLiteral("LPF"));
    EXPECT_EQ(rows[0].value->text(), QStringLiteral("800 Hz"));
    EXPECT_EQ(rows[1].title->text(), QStringLiteral("Array Size"));
    EXPECT_EQ(rows[1].value->text(), QStringLiteral("1 Speaker"));
    EXPECT_EQ(rows[2].title->text(), QStringLiteral("Air Loss"));
    EXPECT_EQ(rows[2].value->text(), QStringLiteral("10 m"));
    EXPECT_EQ(rows[3].title->text(), QStringLiteral("Unused"));
    EXPECT_TRUE(rows[3].value->text().isEmpty());
    EXPECT_EQ(rows[4].title->text(), QStringLiteral("In Parallel"));
    EXPECT_EQ(rows[4].value->text(), QStringLiteral("2 Speakers"));

    // Values past the entries the amplifier offers read empty.
    section(0, 1)->setValue(9);
    EXPECT_TRUE(rows[0].value->text().isEmpty());

    // Going to US units re-renders the length row at once.
    settings->setValue(QStringLiteral("metric"), false);
    // The message is sent synchronously, so the panel has already redrawn when the next line reads
    // it.
    WorkspaceSettings::instance()->sendSynchronousChangeMessage();
    // 10 m is 32.8 feet, rounded to 33. The size row has no length in it and stays the same.
    EXPECT_EQ(rows[2].value->text(), QStringLiteral("33 ft"));
    EXPECT_EQ(rows[1].value->text(), QStringLiteral("1 Speaker"));
    clickEdit();
    // The choices offered while editing follow the unit too: entry 1 is 3 m, or 10 ft. The lines
    // below switch the unit back with the edit still open.
    EXPECT_EQ(rows[2].combo->itemText(1), QStringLiteral("10 ft"));
    settings->setValue(QStringLiteral("metric"), true);
    WorkspaceSettings::instance()->sendSynchronousChangeMessage();
    EXPECT_EQ(rows[2].combo->itemText(1), QStringLiteral("3 m"));
}

// Each case adds a speaker with its own options, puts it on channel A and looks at the rows first
// in view mode and then while editing.
TEST_F(PresetsWidget, OptionsTheAmplifierStoresNoValueForGetNoRow)
{
    // A presets file numbers a speaker's options in order, so a fifth and a sixth take
    // ids 4 and 5; the amplifier stores four sections and the count (99) only.
    struct Option
    {
        const char* name;
        int id;
    };
    struct Case
    {
        const char* what;
        std::vector<Option> options;
        std::vector<int> sections;
        QStringList titles;
    };
    // In the first case the rows follow the names and not the ids: Voicing, id 3, comes second,
    // before Size with id 1. Tilt and Model, ids 4 and 5, get no row. In the second case the ids
    // -1 and 7 fall outside 0 to 3, so HPF alone remains and three rows read "Unused".
    const Case cases[] = {
        {"ids 4 and 5 past the four sections",
         {{"HPF", 0}, {"Size", 1}, {"Air Loss", 2}, {"Voicing", 3}, {"Tilt", 4}, {"Model", 5}, {"Parallel", 99}},
         {1, 1, 1, 1},
         {"HPF", "Voicing", "Array Size", "Air Loss", "In Parallel"}},
        {"ids below and above the stored ones",
         {{"HPF", 0}, {"Model", -1}, {"Voicing", 7}, {"Parallel", 99}},
         {1, 0, 0, 0},
         {"HPF", "Unused", "Unused", "Unused", "In Parallel"}},
    };
    // Keeps the presets alive to the end of the test, because the library is handed a raw pointer
    // to each.
    std::vector<std::unique_ptr<SpeakerPreset>> speakers;
    int id = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto speaker = std::make_unique<SpeakerPreset>();
        speaker->name = QStringLiteral("Wide");
        speaker->id = ++id;
        for (const Option& o : c.options) {
            SpeakerSection option;
            option.name = QLatin1String(o.name);
            option.index = o.id;
            // The value of an entry is the list's size before it is added, so e0, e1 and e2 get 0,
            // 1 and 2.
            for (const char* entry : {"e0", "e1", "e2"})
                option.items.push_back({QLatin1String(entry), int(option.items.size())});
            speaker->sections.push_back(option);
        }
        map().sablinkLibrary().addFromSpeaker(speaker.get(), 0, QuembraSablinkRecord::DeviceAndPresets);
        speakers.push_back(std::move(speaker));
        assign(0, id, 1, c.sections);
        // Shown because isVisible() is false for every child of a hidden panel, and the combo
        // boxes are checked for it below.
        makePanel().show();

        auto titles = [this] {
            QStringList shown;
            for (const auto& row : panel->optionRows())
                shown << row.title->text();
            return shown;
        };
        const auto& rows = panel->optionRows();
        EXPECT_EQ(titles(), c.titles);
        // An empty value and the title "Unused" must come together: an option with a row shows its
        // entry, and a free row shows nothing.
        for (const auto& row : rows)
            EXPECT_EQ(row.value->text().isEmpty(), row.title->text() == QLatin1String("Unused"));
        EXPECT_EQ(rows[4].value->text(), QStringLiteral("e1")) << "the count keeps its row";

        clickEdit();
        ASSERT_TRUE(panel->isEditing());
        EXPECT_EQ(titles(), c.titles);
        for (const auto& row : rows)
            EXPECT_EQ(row.combo->isVisible(), row.title->text() != QLatin1String("Unused"));
        EXPECT_EQ(rows[4].combo->currentIndex(), 1);
        // The second click applies with nothing changed. The stored sections must come through as
        // they were, including those of the second case that no row shows.
        clickEdit();
        EXPECT_FALSE(panel->isEditing());
        EXPECT_EQ(speakerCount(0)->value().toInt(), 1) << "an unchanged Apply keeps the count";
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(section(0, s)->value().toInt(), c.sections[std::size_t(s)]) << s;
        // The panel goes before the next pass adds another record and puts it on the same channel.
        panel.reset();
    }
}

// Follows one channel from viewing through editing to Cancel, and checks at each stage which of
// the label and the combo box is visible.
TEST_F(PresetsWidget, ViewAndEditModesShowWhatTheChannelHolds)
{
    // Section 0 holds HPF's entry 2, "2.5 kHz", and the count 2 is the third entry, "3 Speakers".
    assign(1, 100, 2, {2, 1, 1, 0});
    makePanel().show();
    panel->setChannel(AudioChannelInfo::input(1));
    EXPECT_EQ(child<QLabel>("labelTitle")->text(), QStringLiteral("Output Settings"));
    EXPECT_EQ(child<QLabel>("labelSpeakerModelTitle")->text(), QStringLiteral("Speaker Model"));
    EXPECT_EQ(child<QLabel>("labelSpeakerModel")->text(), QStringLiteral("point 8 Rev1"));
    EXPECT_FALSE(child<QComboBox>("comboBoxSpeakerModel")->isVisible());
    EXPECT_TRUE(child<QWidget>("widgetPreset")->isVisible());
    EXPECT_FALSE(child<QWidget>("widgetWarn")->isVisible());
    auto* edit = child<QPushButton>("pushButtonApply");
    EXPECT_EQ(edit->text(), QStringLiteral("Edit"));
    EXPECT_FALSE(child<QPushButton>("pushButtonCancel")->isVisible());
    EXPECT_EQ(child<QLabel>("labelTitleOpt0")->text(), QStringLiteral("HPF"));
    EXPECT_EQ(child<QLabel>("labelOpt0")->text(), QStringLiteral("2.5 kHz"));
    EXPECT_EQ(child<QLabel>("labelOpt1")->text(), QStringLiteral("2 - 4 Speakers"));
    EXPECT_EQ(child<QLabel>("labelOpt2")->text(), QStringLiteral("3 m"));
    EXPECT_EQ(child<QLabel>("labelOptC")->text(), QStringLiteral("3 Speakers"));
    for (const auto& row : panel->optionRows())
        EXPECT_FALSE(row.combo->isVisible()) << row.id;

    // The device's change shows in view mode.
    section(1, 0)->setValue(0);
    EXPECT_EQ(child<QLabel>("labelOpt0")->text(), QStringLiteral("800 Hz"));

    clickEdit();
    EXPECT_TRUE(panel->isEditing());
    EXPECT_EQ(edit->text(), QStringLiteral("Apply"));
    EXPECT_TRUE(child<QPushButton>("pushButtonCancel")->isVisible());
    auto* model = child<QComboBox>("comboBoxSpeakerModel");
    EXPECT_TRUE(model->isVisible());
    EXPECT_FALSE(child<QLabel>("labelSpeakerModel")->isVisible());
    EXPECT_EQ(model->currentData().toInt(), 100);
    auto* hpf = child<QComboBox>("comboBoxOpt0");
    EXPECT_TRUE(hpf->isVisible());
    EXPECT_FALSE(child<QLabel>("labelOpt0")->isVisible());
    EXPECT_EQ(hpf->count(), 4);
    // The combo box starts at the entry the amplifier reported last, 0, and not at the 2 the
    // channel began with.
    EXPECT_EQ(hpf->currentIndex(), 0) << "the stored section of the channel's own record";
    EXPECT_EQ(child<QComboBox>("comboBoxOptC")->currentText(), QStringLiteral("3 Speakers"));
    // In edit mode the device's changes wait.
    section(1, 0)->setValue(2);
    EXPECT_TRUE(panel->isEditing());

    // Another model starts at its defaults and one speaker.
    chooseModel(200);
    EXPECT_EQ(child<QComboBox>("comboBoxOpt2")->currentText(), QStringLiteral("3 m")) << "Bi 12's Air Loss default";
    EXPECT_EQ(child<QComboBox>("comboBoxOptC")->currentText(), QStringLiteral("1 Speaker"));
    // The size range follows the number of speakers: 3 lies within 2-4, while 7 is reached only by
    // the open range 4+.
    panel->onSpeakerCountChanged(3);
    EXPECT_EQ(child<QComboBox>("comboBoxOpt1")->currentText(), QStringLiteral("2 - 4 Speakers"));
    panel->onSpeakerCountChanged(7);
    EXPECT_EQ(child<QComboBox>("comboBoxOpt1")->currentText(), QStringLiteral("4+ Speakers"));
    chooseModel(0);
    EXPECT_FALSE(child<QWidget>("widgetPreset")->isVisible()) << "None has no options";

    // Two models have been chosen by now, 200 and then none, and neither may have reached the
    // amplifier.
    QTest::mouseClick(child<QPushButton>("pushButtonCancel"), Qt::LeftButton);
    EXPECT_FALSE(panel->isEditing());
    EXPECT_EQ(speakerId(1)->value().toInt(), 100) << "Cancel writes nothing";
    EXPECT_EQ(child<QLabel>("labelOpt0")->text(), QStringLiteral("2.5 kHz"));
}

// Record 500 is the one the fixture marks as DeviceOnly. The panel can name it but has no options
// to show for it.
TEST_F(PresetsWidget, AnAmplifierOnlyRecordShowsTheWarningInsteadOfItsOptions)
{
    assign(0, 500);
    makePanel().show();
    // The view puts a star after the name, while the list of models has one before it as well.
    EXPECT_EQ(child<QLabel>("labelSpeakerModel")->text(), QStringLiteral("AmpX Rev1*"));
    EXPECT_TRUE(child<QWidget>("widgetWarn")->isVisible());
    EXPECT_EQ(child<QLabel>("labelWarnText")->text(),
              QStringLiteral("Amp only sablink. Consider upgrading the amplifier or Sonoplexis."));
    // Qt::ReturnByValue selects the overload that returns the pixmap itself and not a pointer to
    // it.
    EXPECT_FALSE(child<QLabel>("labelWarnSym")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(child<QWidget>("widgetPreset")->isVisible());
}

TEST_F(PresetsWidget, TheEditButtonGlowsAmberWhileTheChannelHasNoModel)
{
    makePanel().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    // Counts the pixels of exactly the glow's colour within the container's rectangle. The whole
    // panel is grabbed, so that rectangle is mapped to the panel's coordinates first.
    auto amberAround = [this] {
        auto* container = child<QWidget>("widgetEditButtonContainer");
        const QImage frame = panel->grab().toImage();
        const QRect box(container->mapTo(panel.get(), QPoint(0, 0)), container->size());
        int amber = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                amber += frame.pixelColor(x, y) == QColor(0xF0, 0xB0, 0x10);
        return amber;
    };
    // A lower bound is enough: the glow has to be clearly there, while its exact shape may change.
    // Its absence is checked as exactly 0.
    EXPECT_GT(amberAround(), 100);
    clickEdit();
    EXPECT_EQ(amberAround(), 0) << "editing takes the glow off";
    // Cancel brings the view mode back, so the last check depends on the model alone and not on
    // editing.
    QTest::mouseClick(child<QPushButton>("pushButtonCancel"), Qt::LeftButton);
    assign(0, 100);
    EXPECT_EQ(amberAround(), 0) << "a model is set";
}

TEST_F(PresetsWidget, WithoutABoundDeviceEditStartsAtOnce)
{
    makePanel();
    // No box is expected. The answerer is there so that one which did appear would be closed and
    // noted instead of blocking the test.
    PresetsBoxAnswerer boxes(QStringLiteral("Ok"));
    clickEdit();
    EXPECT_TRUE(panel->isEditing());
    EXPECT_TRUE(boxes.titles.isEmpty());
}

TEST_F(PresetsWidget, OverwritingAsksFirstAndCancelWritesNothing)
{
    // The channel needs a model of its own before another is applied, otherwise there is nothing
    // to overwrite.
    assign(0, 100, 1, {1, 0, 0, 0});
    makePanel();
    clickEdit();
    chooseModel(200);
    {
        // The block ends this answerer's timer, so that it cannot press Cancel on the box the next
        // block wants applied.
        PresetsBoxAnswerer boxes(QStringLiteral("Cancel"));
        clickEdit();
        // The ASSERT guards the first() calls below, which need a list that is not empty.
        ASSERT_EQ(boxes.titles, QStringList{QStringLiteral("Preset Ovewrite Warning")});
        EXPECT_EQ(boxes.texts.first(),
                  QStringLiteral("Applying the preset Bi 12 <b>will overwrite existing presets</b> on channel A.<br/><br/>"
                                 "Channels A/B <b>will be reset to default settings</b>.<br/><br/>"
                                 "Are you sure you want to Proceed?"));
        EXPECT_EQ(boxes.buttons.first(), QStringLiteral("Apply|Cancel"));
        EXPECT_TRUE(boxes.richText.first());
        EXPECT_FALSE(boxes.withPicture.first()) << "no link group to leave";
    }
    // Cancel in the box returns to the open edit with model 200 still chosen, so the next click
    // asks again.
    EXPECT_TRUE(panel->isEditing());
    EXPECT_EQ(speakerId(0)->value().toInt(), 100);
    EXPECT_EQ(section(0, 0)->value().toInt(), 1);

    {
        PresetsBoxAnswerer boxes(QStringLiteral("Apply"));
        clickEdit();
        EXPECT_EQ(boxes.titles.size(), 1);
    }
    EXPECT_FALSE(panel->isEditing());
    // Applied, the channel takes the new model's id and its default entries; the sections of the
    // old model do not carry over.
    EXPECT_EQ(speakerId(0)->value().toInt(), 200);
    EXPECT_EQ(member(QLatin1String(QuembraDataMap::outputModePath))->value().toInt(), 1);
    EXPECT_EQ(section(0, 0)->value().toInt(), 1) << "Bi 12's Air Loss default is its entry 1";
    EXPECT_EQ(section(0, 2)->value().toInt(), 2) << "and its Size default entry 2";
}

// Goes through three situations in one panel: clearing a channel, a two-channel model on a linked
// pair, and a one-channel model on a linked channel. The text names one channel as "Channel A" and
// two as "Channels C/D".
TEST_F(PresetsWidget, ClearingAndUnlinkingTextsNameTheirChannels)
{
    assign(0, 100);
    makePanel();
    clickEdit();
    // Choosing "None" on a channel that has a model clears it, and this too is asked about first.
    chooseModel(0);
    {
        PresetsBoxAnswerer boxes(QStringLiteral("Cancel"));
        clickEdit();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(boxes.texts.first(), QStringLiteral("Channel A will be cleared of preset.<br/><br/>"
                                                      "Channel A <b>will be reset to default settings</b>.<br/><br/>"
                                                      "Are you sure you want to Proceed?"));
    }
    // Leaves the edit that the cancelled box kept open, so that the next clickEdit() starts a new
    // one.
    panel->onEditCancelled();

    // C and D linked, nothing on them: the two-channel model takes both out of the group.
    linkChannels({2, 3});
    // The second channel of the pair is chosen on purpose, to show that the model is written from
    // the first one on.
    panel->setChannel(AudioChannelInfo::input(3));
    QSignalSpy moves(panel.get(), &PresetsWidgetQuembra::requestChannelChange);
    clickEdit();
    chooseModel(200);
    {
        PresetsBoxAnswerer boxes(QStringLiteral("Apply"));
        clickEdit();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(boxes.texts.first(),
                  QStringLiteral("Applying the preset Bi 12 will result in:<br/><br/>"
                                 "Channels C/D <b>will be reset to default settings</b>.<br/><br/>"
                                 "Channels C/D <b>will be removed from their link groups</b> prior to being reset.<br/><br/>"
                                 "Are you sure you want to Proceed?"));
        // The box has a picture when channels leave a link group; the overwrite box without linked
        // channels had none.
        EXPECT_TRUE(boxes.withPicture.first());
    }
    EXPECT_FALSE(isLinked(2));
    EXPECT_FALSE(isLinked(3));
    // The edit was made on D, index 3, but the model goes to C, index 2, and D is left without an
    // id of its own.
    EXPECT_EQ(speakerId(2)->value().toInt(), 200) << "D's pair starts at C";
    EXPECT_EQ(speakerId(3)->value().toInt(), 0);
    // The panel was on D, so it asks once to be moved to C, where the model now stands.
    ASSERT_EQ(moves.size(), 1);
    const auto target = moves.first().first().value<AudioChannelInfo>();
    EXPECT_EQ(target.kind(), 0);
    EXPECT_EQ(target.index(), 2);

    // One linked channel of a one-channel model: "its".
    linkChannels({1, 0});
    panel->setChannel(AudioChannelInfo::input(1));
    clickEdit();
    chooseModel(100);
    {
        PresetsBoxAnswerer boxes(QStringLiteral("Cancel"));
        clickEdit();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.first().contains(
            QStringLiteral("Channel B <b>will be removed from its link group</b> prior to being reset.")))
            << boxes.texts.first().toStdString();
    }
    // Cancel must leave the link group as it was; the channels are taken out only once the user
    // has agreed.
    EXPECT_TRUE(isLinked(1));
}

TEST_F(PresetsWidget, ReapplyingTheChannelsRecordWritesWithoutABoxAndKeepsTheCount)
{
    // The view shows the count's entry 2; an unchanged Edit and Apply writes the
    // same values again rather than one speaker fewer each time.
    assign(0, 100, 2, {3, 1, 2, 0});
    makePanel();
    EXPECT_EQ(child<QLabel>("labelOptC")->text(), QStringLiteral("3 Speakers"));
    // Lives through both rounds, so the empty list at the end speaks for every click.
    PresetsBoxAnswerer boxes(QStringLiteral("Apply"));
    // Two rounds, because a shift between the shown number and the stored entry would add up: the
    // stored 2 reads "3 Speakers" and has to be written back as 2 each time.
    for (int round = 0; round < 2; ++round) {
        clickEdit();
        clickEdit();
        EXPECT_FALSE(panel->isEditing());
        EXPECT_EQ(speakerId(0)->value().toInt(), 100);
        EXPECT_EQ(speakerCount(0)->value().toInt(), 2) << round;
        EXPECT_EQ(section(0, 0)->value().toInt(), 3);
        EXPECT_EQ(section(0, 1)->value().toInt(), 1);
        EXPECT_EQ(section(0, 2)->value().toInt(), 2);
        EXPECT_EQ(child<QLabel>("labelOptC")->text(), QStringLiteral("3 Speakers"));
    }
    EXPECT_TRUE(boxes.titles.isEmpty());
}

TEST_F(PresetsWidget, RecordNamesFromTheAmplifierAreEscapedInTheMarkup)
{
    auto odd = std::make_unique<QuembraSablinkRecord>(QStringLiteral("<i>Odd</i> & Co"), 700, 1, 1);
    // The record is added before the panel is made, so that it is in the list chooseModel()
    // searches.
    map().sablinkLibrary().addRecord(std::move(odd));
    assign(0, 100);
    makePanel();
    clickEdit();
    chooseModel(700);
    PresetsBoxAnswerer boxes(QStringLiteral("Cancel"));
    clickEdit();
    ASSERT_EQ(boxes.texts.size(), 1);
    // The box shows rich text, so the markup in the name must arrive as characters: "<i>" becomes
    // "&lt;i&gt;" and "&" becomes "&amp;". Unescaped, the name would turn italic and lose its
    // tags.
    EXPECT_TRUE(boxes.texts.first().startsWith(
        QStringLiteral("Applying the preset &lt;i&gt;Odd&lt;/i&gt; &amp; Co <b>will overwrite")))
        << boxes.texts.first().toStdString();
}

TEST_F(PresetsWidget, TheProcessorsRemovalDetachesThePanel)
{
    assign(0, 100);
    makePanel();
    document.processors().remove(amplifier);
    // Cleared so that nothing in the fixture uses the removed processor. map(), and with it
    // member() and the parameter helpers, must not be called after this.
    amplifier = nullptr;
    // With its processor gone, the panel falls back to "None" although model 100 was on the
    // channel.
    panel->refreshDisplay();
    EXPECT_EQ(child<QLabel>("labelSpeakerModel")->text(), QStringLiteral("None"));
    clickEdit();
    PresetsBoxAnswerer boxes(QStringLiteral("Apply"));
    // The second click applies with no amplifier left to write to, and it must do so without
    // asking.
    clickEdit();
    EXPECT_TRUE(boxes.titles.isEmpty());
}

} // namespace
} // namespace zok::presets_test
