/*
 * Builds a product library with known sizes, loads and hang modes, then checks where the array
 * settings page leads and whether it lets the user finish. Tests either design an array through
 * the page's widgets or open the page on an edited array whose modules are bound to devices. They
 * then read nextId(), isFinalPage() or the outcome of validatePage(). A next id of -1 marks the
 * last page, and the rigging checks are expected to speak up there and stay silent elsewhere. A
 * refusal is read back as the title and text of the message box.
 */
#include "assistant/tests/ArraySettingsFixture.h"

#include "model/NetworkDanteDevice.h"

namespace zok::testing {
namespace {

using namespace definitionText;

// Where the assistant goes from the page, and what it refuses when the page is the
// last one.
class ArraySettingsNext : public ArraySettingsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture sets up first, because the products below are added to what it prepares
        // and own() also names products that are not added here, such as FLY and T10.
        ArraySettingsFixture::SetUp();
        addColumnProduct();
        // Leans on one of its two rigging points.
        add("LEAN", "Lean",
            speaker("none", {"Standard"}) + box(1000, 1000, 1000, 10)
                + hangModes({{"Flown", false, false, hole("a", -400, 100) + hole("b", 0, 100), 0.5}}));
        // Stands with its centre of gravity almost above its rear edge.
        add("TIP", "Tip", speaker("none", {"Standard"}) + box(1194, 2000, 1000, 100, 194)
                              + hangModes({{"Stack", true}}));
        // Hangs from a point rated far below its weight.
        add("HEAVY", "Heavy", speaker("none", {"Standard"}) + box(500, 500, 500, 100)
                                  + hangModes({{"Flown", false, false, hole("h", 0, 1)}}));
        // Exactly and a millimetre more than the room between 3 m and 10 m.
        add("H7000", "Tall", speaker("none", {"Standard"}) + box(6000, 6000, 7000, 10)
                                 + hangModes({{"Flown"}, {"Stack", true}}));
        // The room is 10000 - 3000 = 7000 mm, so H7000 just fits and H7001 is 1 mm too tall.
        add("H7001", "Taller", speaker("none", {"Standard"}) + box(6000, 6000, 7001, 10)
                                   + hangModes({{"Flown"}, {"Stack", true}}));
        // One module fits easily, but two joined at a splay distance of 3501 mm make 7002 mm, 2 mm
        // over the room. This gives a refusal that a smaller quantity could cure.
        add("H3501", "Half", speaker("none", {"Standard"}) + box(6000, 6000, 3501, 10) + hangModes({{"Flown"}})
                                 + connections(splay("H3501", 0, 0, 3501, Flown)));
        // A networked module that hangs and stands by itself, and one that only hangs.
        add("DUAL", "Dual", speaker("none", {"Standard"}) + box(400, 600, 300, 20)
                                + hangModes({{"Flown"}, {"Stack", true}}) + connections(splay("DUAL", 0, 0, 300, Both))
                                + element("network_data", ""));
        add("HUNG", "Hung", speaker("none", {"Standard"}) + box(400, 600, 300, 20) + hangModes({{"Flown"}})
                                + connections(splay("HUNG", 0, 0, 300, Flown)) + element("network_data", ""));
        own({"FLY", "T10", "T2", "CON", "S18", "SKID", "QK5", "COL", "LEAN", "TIP", "HEAVY", "H7000", "H7001",
             "H3501", "DUAL", "HUNG"});
    }

    struct Outcome
    {
        // Starts as a refusal with no box, so title and text stay empty unless a message box was
        // really shown.
        bool accepted = false;
        QString title;
        QString text;
    };

    // Leaves the page as a click on Finish would, answering a message box with Ok.
    Outcome leave()
    {
        Outcome outcome;
        // Must exist before validatePage() runs: a message box is modal and would block the test
        // if nothing were waiting to answer it.
        MessageBoxAnswer answer;
        outcome.accepted = page->validatePage();
        outcome.title = answer.title;
        outcome.text = answer.text;
        // An empty title means that no box came, and then there is no icon to check.
        if (!answer.title.isEmpty())
            EXPECT_EQ(answer.icon, QMessageBox::Critical);
        return outcome;
    }

    // Opens the page and enters one array. A flown case clicks no mounting button, so it relies on
    // open() coming up flown even after a ground-stacked case. The mounting is set before the
    // product, and the quantity last, so that the number applies to the product just chosen.
    void design(const QString& product, bool ground, int quantity)
    {
        open();
        if (ground)
            widgets().groundStackRadioButton->click();
        choose(widgets().topSpeakerComboBox, product);
        widgets().topSpeakerQuantitySpinBox->setValue(quantity);
        settle();
    }
};

TEST_F(ArraySettingsNext, ThePageThatFollowsDependsOnWhatIsChosen)
{
    struct Case
    {
        const char* product;
        bool ground;
        const char* frame;
        int next;
    };
    // "Top 2" ends the assistant in both mountings, while "Top 10" and "Column" each lead to a
    // design page of their own.
    const Case cases[] = {
        {"Sub 18", true, "Skid", ArraySettingsPage::SubwooferLayoutsPage},
        {"Column", false, nullptr, ArraySettingsPage::ColumnsPage},
        {"Top 2", true, nullptr, -1},
        {"QK5 Module", false, nullptr, ArraySettingsPage::Qk5Page},
        {"Top 10", false, nullptr, ArraySettingsPage::CoverageGoalsPage},
        {"Top 2", false, nullptr, -1},
    };
    for (const Case& c : cases) {
        design(c.product, c.ground, 2);
        // A null frame leaves the choice that the page made by itself.
        if (c.frame)
            choose(widgets().flyBarComboBox, c.frame);
        settle();
        EXPECT_EQ(page->nextId(), c.next) << c.product;
    }

    // A subwoofer below a line that the assistant designs: only a designed lower
    // type goes on.
    design("Top 10", false, 4);
    choose(widgets().bottomSpeakerComboBox, "Sub 18");
    page->setSpeakerBQuantitySpinBox(2);
    settle();
    EXPECT_TRUE(page->hasSubwoofer());
    EXPECT_EQ(page->nextId(), -1);
}

TEST_F(ArraySettingsNext, ColumnsBoundToModulesEndTheAssistantOnThisPage)
{
    editedGroup = std::make_unique<LineArrayGroup>(nullptr);
    for (int i = 0; i < 2; ++i)
        editedGroup->addColumn(arrayOf({"COL", "COL"}).release());
    // One bound module out of four is enough: the whole group then counts as assigned, and the
    // page that would otherwise follow for columns is dropped.
    editedGroup->columns()[1]->itemAt(0)->networkDevice()->setDevice("dante-1", "Column-1");
    open(editedGroup.get());
    EXPECT_TRUE(page->hasAssignedModules());
    EXPECT_TRUE(page->isColumnCapable());
    EXPECT_EQ(page->nextId(), -1);
    EXPECT_TRUE(page->isFinalPage());
    // The bound modules stay what they are; a group of columns keeps its mounting.
    EXPECT_FALSE(widgets().topSpeakerComboBox->isEnabled());
    EXPECT_FALSE(widgets().topSpeakerQuantitySpinBox->isEnabled());
    EXPECT_FALSE(widgets().flownRadioButton->isEnabled());
    // The box shows the total over the group, 2 columns of 2 modules, and not the length of one
    // column.
    EXPECT_EQ(widgets().topSpeakerQuantitySpinBox->value(), 4);
}

TEST_F(ArraySettingsNext, ABoundLineChangesItsMountingOnlyWhereItsProductHangsAndStands)
{
    for (const char* product : {"DUAL", "HUNG"}) {
        edited = arrayOf({product, product});
        // Binding the second module, not the first, shows that the page looks through the whole
        // line for a device.
        edited->itemAt(1)->networkDevice()->setDevice("dante-2", "Module-2");
        open(edited.get());
        const bool switchable = QLatin1String(product) == "DUAL";
        EXPECT_EQ(widgets().flownRadioButton->isEnabled(), switchable) << product;
        EXPECT_EQ(widgets().groundStackRadioButton->isEnabled(), switchable) << product;
        EXPECT_FALSE(widgets().bottomSpeakerQuantitySpinBox->isEnabled());
        EXPECT_TRUE(page->isFinalPage());
    }
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    const QStringList owned{"FLY", "SKID"};
    // On its own hang mode, on an owned frame, or not at all.
    EXPECT_TRUE(ArraySettingsPage::canMount(*library->findByIdent("T2"), {}, false));
    EXPECT_TRUE(ArraySettingsPage::canMount(*library->findByIdent("T10"), owned, true));
    // The two refusals for T10 each change one thing against the call above: first the list holds
    // no frame, then the frames are there but the last argument is flipped.
    EXPECT_FALSE(ArraySettingsPage::canMount(*library->findByIdent("T10"), {"T10"}, true));
    EXPECT_FALSE(ArraySettingsPage::canMount(*library->findByIdent("T10"), owned, false));
    EXPECT_FALSE(ArraySettingsPage::canMount(*library->findByIdent("CON"), owned, true));
}

TEST_F(ArraySettingsNext, TheLastPageRefusesWhatCannotBeRigged)
{
    struct Case
    {
        const char* product;
        bool ground;
        int quantity;
        const char* title;
        const char* text;
    };
    // Shared beginning of both height messages; the table holds just their endings.
    const char* const fitsNot = "The array will not fit within the Minimum Trim and Maximum Hang limits. Please "
                                "correct this by adjusting those settings";
    // A null title stands for an array that is accepted. "Taller" appears twice on purpose,
    // refused when flown and accepted when stacked, so the same height is judged by its mounting.
    const Case cases[] = {
        {"Lean", false, 1, "Chain motor has no load",
         "A chain motor has little or no load. Please correct this by reducing the number of items in the array."},
        {"Tip", true, 1, "Array is unstable",
         "Array is in an unstable position. Please correct this by reducing the number of items in the array."},
        {"Heavy", false, 1, "Stress limit exceeded",
         "One or more items is exceeding its stress limit. Please correct this by reducing the number of items in "
         "the array."},
        {"Taller", false, 1, "Array Height Exceeds Limits", "."},
        {"Half", false, 2, "Array Height Exceeds Limits", " or reducing the size of the array."},
        {"Tall", false, 1, nullptr, nullptr},
        // A ground stack has no trim limits to fit.
        {"Taller", true, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        design(c.product, c.ground, c.quantity);
        ASSERT_NE(page->workingArray(), nullptr);
        // Checked before leaving, since a page with a successor accepts everything and the case
        // would prove nothing about rigging.
        ASSERT_TRUE(page->isFinalPage()) << c.product;
        const Outcome outcome = leave();
        EXPECT_EQ(outcome.accepted, c.title == nullptr) << c.product;
        EXPECT_EQ(outcome.title, c.title ? QString(c.title) : QString()) << c.product;
        if (c.text) {
            const QString text(c.text);
            // A text that starts with a full stop or a space is an ending and gets the shared
            // beginning put before it: "." gives "... adjusting those settings." Other texts are
            // compared whole.
            const bool heightText = text.startsWith('.') || text.startsWith(' ');
            EXPECT_EQ(outcome.text, heightText ? QString(fitsNot) + text : text) << c.product;
        }
    }
}

TEST_F(ArraySettingsNext, APageThatIsNotTheLastOneChecksNothing)
{
    // Forty modules are entered, yet the coverage goals page still follows, so validatePage() has
    // to accept without a box.
    design("Top 10", false, 40);
    EXPECT_FALSE(page->isFinalPage());
    EXPECT_TRUE(leave().accepted);
}

} // namespace
} // namespace zok::testing
