// The orientation question of a recognised array, on arrays the test builds from the
// debug device list over the demo products; the modules' identify requests are
// noted by specifics of the test's own.
#include "service/dialogs/ArrayOrientationDialog.h"

#include "definitions/HangMode.h"
#include "model/LineArrayGroup.h"
#include "network/tests/RecognitionFixture.h"
#include "resources/Resources.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTimerEvent>

namespace zok::recognitiontest {
namespace {

// Every identify request, as "<module> on" or "<module> off".
QStringList& orientationBlinks()
{
    // Built on first use and shared by every module of the test program, so it outlives a single
    // test; SetUp empties it.
    static QStringList requests;
    return requests;
}

// A demo product whose identify requests are noted rather than sent.
template <const char* ProductName, const char* Model>
class BlinkNotingModule : public YubProductClass<BlinkNotingModule<ProductName, Model>, DanteDeviceSpecificsLosk>
{
public:
    static constexpr const char* ModelText = Model;
    static constexpr const char* Name = ProductName;

    // Appends in call order, so a test can compare the whole sequence of requests as well as their
    // number.
    void identify(bool on) override
    {
        orientationBlinks() << this->device()->name() + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
};

// Drives the dialog without running it modally: a test builds a device list, has the fixture
// recognise an array from a named module, constructs the dialog on it and then reads or clicks the
// form's widgets by object name. Blinking is advanced by hand through tick().
class ArrayOrientationDialogTest : public RecognitionFixture
{
protected:
    // A static function hides the base's one of the same name, so the fixture's suite set-up has
    // to be called explicitly before the resources are initialised.
    static void SetUpTestSuite()
    {
        RecognitionFixture::SetUpTestSuite();
        initSonoplexisResources();
    }

    void SetUp() override
    {
        RecognitionFixture::SetUp();
        orientationBlinks().clear();
    }

    // The list's devices, the demo subwoofers noting their identify requests.
    void buildNoted(const QByteArray& ini)
    {
        // A fatal failure leaves only the function it occurs in, so the macro returns here before
        // the devices are walked; callers wrap this helper in the same macro for the same reason.
        ASSERT_NO_FATAL_FAILURE(buildList(ini));
        const BlinkNotingModule<subwooferName, subwooferModel> subwoofer;
        // Only devices with the subwoofer's product name get the noting specifics. Line array
        // cabinets and Kestor modules keep theirs, so their requests do not reach the list.
        for (DanteDevice* module : manager->devices())
            if (module->specifics() && module->specifics()->productName() == QLatin1String(subwooferName))
                module->setSpecifics(&subwoofer);
    }

    // One slice of columns, or slices of the given columns each.
    void buildNotedColumns(const QList<QByteArray>& columns, int slices = 1)
    {
        // Columns per slice: four columns in 2 slices give SizeX=2 and SizeY=2. The division drops
        // a remainder, so the number of columns should be a multiple of the slices.
        const int side = int(columns.size()) / slices;
        QByteArray ini = "[General]\nArrays=Main\n[Main]\nSizeX=" + QByteArray::number(slices)
                         + "\nSizeY=" + QByteArray::number(side) + "\n";
        // Column keys count from 1. One entry may name several modules separated by a comma, as
        // "ORVO8|1, ORVO8|2" does for a single column of two.
        for (int i = 0; i < columns.size(); ++i)
            ini += "Column" + QByteArray::number(i + 1) + "=" + columns[i] + "\n";
        buildNoted(ini);
    }

    // Finds by class as well as by object name, so a label has to be asked for as widget<QLabel>.
    // A name not found is recorded as a failure and gives null.
    template <class Widget = QRadioButton>
    static Widget* widget(const ArrayOrientationDialog& dialog, const char* name)
    {
        auto* found = dialog.form()->findChild<Widget*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // The texts of the options offered, in order.
    static QStringList offered(const ArrayOrientationDialog& dialog)
    {
        QStringList texts;
        // isHidden() tells whether the widget itself was hidden, whereas isVisible() would be
        // false for everything here, as most tests do not show the form.
        for (const char* name : {"radioOption1", "radioOption2", "radioOption3", "radioOption4"})
            if (!widget(dialog, name)->isHidden())
                texts << widget(dialog, name)->text();
        return texts;
    }

    // The two buttons and their caption have to appear or vanish together; a mismatch fails the
    // test even where the caller expects the returned value.
    static bool choiceShown(const ArrayOrientationDialog& dialog)
    {
        const bool shown = !widget(dialog, "radioGroundStack")->isHidden();
        EXPECT_EQ(!widget(dialog, "radioFlown")->isHidden(), shown);
        EXPECT_EQ(!widget<QLabel>(dialog, "labelOrientation")->isHidden(), shown);
        return shown;
    }

    // sendEvent delivers before it returns, so one call is one blink step and no test has to wait
    // for a real timer.
    static void tick(ArrayOrientationDialog& dialog)
    {
        QTimerEvent event(0);
        QApplication::sendEvent(&dialog, &event);
    }

    // Every cell as "x,y,z name angle", and the flag.
    static QStringList cellsOf(const SelfRecognizedArray& array)
    {
        // The flag comes first, so two arrays with the same modules in the same cells still differ
        // when only one of them is flipped.
        QStringList cells{array.isFlipped() ? QStringLiteral("flipped") : QStringLiteral("as found")};
        int depth = 0, side = 0, height = 0;
        array.dimensions(depth, side, height);
        for (int x = 0; x < depth; ++x)
            for (int y = 0; y < side; ++y)
                for (int z = 0; z < height; ++z) {
                    int angle = 0;
                    // nameAt is given the angle's address and the last arg reads the variable
                    // afterwards: since C++17 the object a member is called on is evaluated before
                    // the call's arguments. A cell reads, for example, "0,1,0 DEMO-SUB18-B 0".
                    cells << QStringLiteral("%1,%2,%3 %4 %5").arg(x).arg(y).arg(z).arg(nameAt(array, x, y, z, &angle)).arg(angle);
                }
        return cells;
    }
};

// Column records joining the product's columns on every side, for flown arrays,
// ground-stacked ones or both.
void joinColumnsOf(const char* product, bool flown, bool stacked)
{
    // Works on a copy of the definition, which has to be in the library already, and hands it back
    // at the end.
    ZokDefinitionFile joined = *DefinitionLibrary::instance()->findByIdent(QLatin1String(product));
    if (!joined.connectionData)
        joined.connectionData = std::make_unique<ConnectionData>();
    std::vector<ColumnConnection>& records = joined.connectionData->columns[product];
    // Dropping the former records lets a later call for the same product replace the flags, as the
    // cases of one test below do.
    records.clear();
    // Quarters 0 to 3 give theta 0, 90, 180 and 270 degrees in radians, with rho 700, 1100, 700
    // and 1100: opposite sides share a distance.
    for (int quarter = 0; quarter < 4; ++quarter) {
        ColumnConnection record;
        record.item = product;
        record.theta = quarter * M_PI / 2;
        record.rho = quarter % 2 == 0 ? 700.0 : 1100.0;
        record.top_down = flown;
        record.ground_up = stacked;
        records.push_back(record);
    }
    DefinitionLibrary::instance()->addDefinition(joined);
}

TEST_F(ArrayOrientationDialogTest, ASingleModuleOffersNoChoiceYetBlinks)
{
    // A name from the network with a shortcut mark in it.
    joinColumnsOf(subwooferName, true, true);
    ASSERT_NO_FATAL_FAILURE(buildNotedColumns({"DEMO-SUB18-R&D"}));
    auto dialog = std::make_unique<ArrayOrientationDialog>(nullptr, recognised("DEMO-SUB18-R&D"));
    EXPECT_TRUE(offered(*dialog).isEmpty());
    // Qt reads a single ampersand in a button's text as a shortcut mark, so the name is shown with
    // it doubled, while the identify requests below carry the plain name.
    EXPECT_EQ(widget(*dialog, "radioOption1")->text(), "DEMO-SUB18-R&&D");
    EXPECT_TRUE(widget<QLabel>(*dialog, "labelSelectLeft")->isHidden());
    EXPECT_TRUE(widget<QLabel>(*dialog, "labelOrientationDetails")->isHidden());
    EXPECT_TRUE(orientationBlinks().isEmpty());
    for (int i = 0; i < 3; ++i)
        tick(*dialog);
    // Construction sends nothing, and the first tick sends "off"; from there the requests
    // alternate.
    EXPECT_EQ(orientationBlinks(), QStringList({"DEMO-SUB18-R&D off", "DEMO-SUB18-R&D on", "DEMO-SUB18-R&D off"}));
    // A fourth tick switches the light on, so that destroying the dialog has a lit module to
    // switch off; mid(3) skips the requests already compared.
    tick(*dialog);
    dialog.reset();
    EXPECT_EQ(orientationBlinks().mid(3), QStringList({"DEMO-SUB18-R&D on", "DEMO-SUB18-R&D off"}));
}

TEST_F(ArrayOrientationDialogTest, TheGroundOrFlownChoiceGoesWithoutGroupsAndForSlicesOfColumns)
{
    // One array and what the dialog should make of it. stackedOnly drops the flown joins, flipped
    // hands the dialog the array turned over, and choice also settles which button is checked and
    // how the prompt is worded.
    struct Case
    {
        const char* what;
        bool stackedOnly;
        int slices;
        QList<QByteArray> columns;
        bool flipped;
        bool choice;
        QStringList options;
    };
    const Case cases[] = {
        // Joined only when stacked, found stacked: every hung turn is a plain column.
        {"no group", true, 1, {"DEMO-SUB18-A", "DEMO-SUB18-B"}, true, false, {"DEMO-SUB18-A", "DEMO-SUB18-B"}},
        {"slices and columns", false, 2, {"DEMO-SUB18-A", "DEMO-SUB18-B", "DEMO-SUB18-C", "DEMO-SUB18-D"}, false,
         false, {"DEMO-SUB18-A", "DEMO-SUB18-C", "DEMO-SUB18-D", "DEMO-SUB18-B"}},
        // Two turns name the same module: one option each.
        {"one slice", false, 1, {"DEMO-SUB18-A", "DEMO-SUB18-B"}, false, true, {"DEMO-SUB18-A", "DEMO-SUB18-B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        joinColumnsOf(subwooferName, !c.stackedOnly, true);
        ASSERT_NO_FATAL_FAILURE(buildNotedColumns(c.columns, c.slices));
        // The back slice's modules report those in front of them.
        const SelfRecognizedArray found = recognised(c.slices > 1 ? "DEMO-SUB18-C" : "DEMO-SUB18-A");
        ArrayOrientationDialog dialog(nullptr, c.flipped ? found.flipped() : found);
        EXPECT_EQ(choiceShown(dialog), c.choice);
        // Without a choice to make, the hidden Ground stack button is the one checked, and the
        // prompt then asks for the bottom module.
        EXPECT_EQ(widget(dialog, "radioGroundStack")->isChecked(), !c.choice);
        EXPECT_EQ(offered(dialog), c.options);
        EXPECT_FALSE(widget<QLabel>(dialog, "labelSelectLeft")->isHidden());
        // Worded for the choice taken.
        EXPECT_EQ(widget<QLabel>(dialog, "labelSelectLeft")->text(),
                  c.choice ? "Select the top(+z), front(+x), house-left(-y) module (identify light will flash)"
                           : "Select the bottom(-z), front(+x), house-left(-y) module (identify light will flash)");
        EXPECT_TRUE(widget<QLabel>(dialog, "labelOrientationDetails")->isHidden());
    }
}

TEST_F(ArrayOrientationDialogTest, FlownOffersOnlyTheTurnsThatGiveAGroup)
{
    // The demo cabinet's columns join only when flown; turned, they give no design.
    joinColumnsOf("DEMO-FLY12", true, false);
    joinColumnsOf(lineArrayName, true, false);
    ASSERT_NO_FATAL_FAILURE(buildNotedColumns({"DEMO-LA12-A", "DEMO-LA12-B"}));
    ArrayOrientationDialog dialog(nullptr, recognised("DEMO-LA12-A"));
    ASSERT_TRUE(choiceShown(dialog));
    EXPECT_TRUE(widget(dialog, "radioFlown")->isChecked());
    // Of the two turns only the one starting at A gives a flown group, so B is not offered.
    EXPECT_EQ(offered(dialog), QStringList{"DEMO-LA12-A"});
    widget(dialog, "radioGroundStack")->click();
    // The records join nothing when ground stacked, yet both turns are offered: the restriction to
    // turns that give a group applies to Flown alone.
    EXPECT_EQ(offered(dialog), QStringList({"DEMO-LA12-A", "DEMO-LA12-B"}));
    // Going back has to apply the restriction again, so B must disappear.
    widget(dialog, "radioFlown")->click();
    EXPECT_EQ(offered(dialog), QStringList{"DEMO-LA12-A"});
}

TEST_F(ArrayOrientationDialogTest, AnotherChoiceStopsTheFormerBlinkAndTheFirstLayoutAloneSizesTheForm)
{
    joinColumnsOf(subwooferName, true, true);
    ASSERT_NO_FATAL_FAILURE(buildNotedColumns({"DEMO-SUB18-A", "DEMO-SUB18-B"}));
    auto dialog = std::make_unique<ArrayOrientationDialog>(nullptr, recognised("DEMO-SUB18-A"));
    EXPECT_EQ(dialog->form()->width(), 340);
    dialog->form()->show();
    saveShot(dialog->form(), QStringLiteral("array-orientation-options"));
    tick(*dialog);
    // With two columns the quarter turns name modules already offered, so B sits on the third
    // button, the half turn, and the second stays hidden.
    QRadioButton* other = widget(*dialog, "radioOption3");
    ASSERT_EQ(other->text(), "DEMO-SUB18-B");
    other->click();
    tick(*dialog);
    // The first tick sends A's "off", the click sends A another one, and the second tick lights B:
    // the alternation carries on across the change of module instead of starting over with "off".
    EXPECT_EQ(orientationBlinks(), QStringList({"DEMO-SUB18-A off", "DEMO-SUB18-A off", "DEMO-SUB18-B on"}));
    // The user's size stays through later layouts.
    dialog->form()->resize(500, 400);
    // Each click lays the options out again, which must not bring back the initial width of 340.
    widget(*dialog, "radioGroundStack")->click();
    widget(*dialog, "radioFlown")->click();
    EXPECT_EQ(dialog->form()->size(), QSize(500, 400));
    dialog.reset();
    EXPECT_EQ(orientationBlinks().last(), "DEMO-SUB18-B off");
}

TEST_F(ArrayOrientationDialogTest, EachOptionTurnsTheArrayTheWayItNames)
{
    joinColumnsOf(subwooferName, true, true);
    ASSERT_NO_FATAL_FAILURE(
        buildNotedColumns({"DEMO-SUB18-A", "DEMO-SUB18-B", "DEMO-SUB18-C", "DEMO-SUB18-D"}, 2));
    const SelfRecognizedArray found = recognised("DEMO-SUB18-C");
    // All four modules must have been recognised, or the turns compared below would not be those
    // of a two by two layout.
    ASSERT_EQ(found.moduleCount(), 4);
    // Ground stack is taken for slices of columns.
    const SelfRecognizedArray stacked = found.flipped();
    // Buttons 1 to 4 stand for turns of 0, 90, 180 and 270 degrees of the flipped array. In the
    // case of slices above, the same layout names A, C, D and B in that order.
    const std::pair<const char*, SelfRecognizedArray> options[] = {{"radioOption1", stacked},
                                                                    {"radioOption2", stacked.rotated90()},
                                                                    {"radioOption3", stacked.rotated180()},
                                                                    {"radioOption4", stacked.rotated270()}};
    for (const auto& [option, expected] : options) {
        SCOPED_TRACE(option);
        // A new dialog for each option keeps an earlier click from affecting the next result.
        ArrayOrientationDialog dialog(nullptr, found);
        widget(dialog, option)->click();
        EXPECT_EQ(cellsOf(dialog.orientedArray()), cellsOf(expected));
    }
}

TEST_F(ArrayOrientationDialogTest, AKestorSubwooferColumnAsksWhichWayItsBottomModuleFaces)
{
    // Of the Kestor subwoofer's modes only the ground stacks: its candidates are all
    // flipped, at 0 and at 180 degrees.
    ZokDefinitionFile grounded = *DefinitionLibrary::instance()->findByIdent(QStringLiteral("ORVO8"));
    QVector<HangMode> stacks;
    // Keeps only the modes with buildup set; with no hanging mode left there is no ground or flown
    // choice to show.
    for (const HangMode& mode : grounded.hangModes)
        if (mode.buildup)
            stacks.append(mode);
    grounded.hangModes = stacks;
    DefinitionLibrary::instance()->addDefinition(grounded);
    ASSERT_NO_FATAL_FAILURE(buildNotedColumns({"ORVO8|1, ORVO8|2"}));
    const SelfRecognizedArray found = recognised("ORVO8|1");
    ASSERT_TRUE(found.isKestor());
    // Starts at -1 so that an angle left unwritten cannot pass for 0. The angle of 0 is what makes
    // the array as found the forward facing answer.
    int angle = -1;
    ASSERT_TRUE(found.moduleAt(0, 0, 0, angle));
    ASSERT_EQ(angle, 0);
    for (const bool rear : {false, true}) {
        SCOPED_TRACE(rear);
        ArrayOrientationDialog dialog(nullptr, found);
        EXPECT_FALSE(choiceShown(dialog));
        EXPECT_TRUE(offered(dialog).isEmpty());
        EXPECT_TRUE(widget<QLabel>(dialog, "labelSelectLeft")->isHidden());
        EXPECT_FALSE(widget<QLabel>(dialog, "labelOrientationDetails")->isHidden());
        // The buttons' object names speak of right and behind, but for a Kestor column they carry
        // the forward and the rear facing answer.
        EXPECT_EQ(widget(dialog, "radioModulesRight")->text(), "Bottom module is forward facing");
        EXPECT_EQ(widget(dialog, "radioModulesBehind")->text(), "Bottom module is rear facing");
        EXPECT_FALSE(widget(dialog, "radioModulesBehind")->isHidden());
        widget(dialog, rear ? "radioModulesBehind" : "radioModulesRight")->click();
        // Rear facing is the found array turned by 180 degrees. As cellsOf includes the flag, the
        // answer must also leave the flipped state as it was found.
        EXPECT_EQ(cellsOf(dialog.orientedArray()), cellsOf(rear ? found.rotated180() : found));
    }
}

TEST_F(ArrayOrientationDialogTest, AKestorColumnThatMayHangAsksForTheTopModuleUntilGroundStacked)
{
    // The definition keeps its hanging modes here, so the choice appears and the question first
    // concerns the top module.
    ASSERT_NO_FATAL_FAILURE(buildNotedColumns({"ORVO8|1, ORVO8|2"}));
    const SelfRecognizedArray found = recognised("ORVO8|1");
    ArrayOrientationDialog dialog(nullptr, found);
    EXPECT_TRUE(choiceShown(dialog));
    EXPECT_EQ(widget(dialog, "radioModulesRight")->text(), "Top module is forward facing");
    widget(dialog, "radioGroundStack")->click();
    EXPECT_EQ(widget(dialog, "radioModulesRight")->text(), "Bottom module is forward facing");
    // Ground stacked: the first flipped candidate, forward facing.
    SelfRecognizedArray expected;
    // An empty grid means that nothing has been taken yet, so later flipped candidates do not
    // replace the first; the result depends on the order of candidates().
    for (const SelfRecognizedArray& candidate : found.candidates())
        if (candidate.isFlipped() && expected.grid().empty())
            expected = candidate;
    EXPECT_EQ(cellsOf(dialog.orientedArray()), cellsOf(expected));
}

} // namespace
} // namespace zok::recognitiontest
