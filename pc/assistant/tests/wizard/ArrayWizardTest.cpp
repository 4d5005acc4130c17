/*
 * Walks the wizard through its pages with a scripted design engine, covering which page a product
 * leads to, going back, finishing, cancelling and half-typed entries. The tests act on the
 * settings page's widgets, press the wizard's buttons and wait for scripted designs, whose
 * recorded jobs and last request show what was asked for. Results are compared with the page's own
 * objects by address to prove that they are copies. Whatever is needed from a page has to be read
 * before the wizard is reset.
 */
#include "assistant/ArrayWizard.h"
#include "assistant/CoverageGoalsPage.h"
#include "assistant/DrupParametersPage.h"
#include "assistant/QkParametersPage.h"
#include "assistant/YubParametersPage.h"
#include "assistant/tests/DesignJobScript.h"
#include "assistant/tests/wizard/WizardFixture.h"
#include "designview/ArrayOpenGLView.h"
#include "model/DocumentFile.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "testing/OpenGlDriver.h"

#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace zok::testing {
namespace {

// A picture of the wizard with what its previews draw, written where
// SONOPLEXIS_SCREENSHOTS names a folder: a widget's grab leaves an OpenGL view
// blank.
void saveShot(ArrayWizard* wizard, const QString& name)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    // Without the environment variable nothing is drawn or written, so the calls cost an ordinary
    // run next to nothing.
    if (folder.isEmpty())
        return;
    QPixmap picture = wizard->grab();
    QPainter painter(&picture);
    // Each visible preview's frame is painted over its blank place in the grab; mapTo turns the
    // preview's corner into wizard coordinates. Hidden previews are skipped, as they would cover
    // what is shown instead.
    for (ArrayOpenGLView* preview : {wizard->upperPreview(), wizard->lowerPreview()}) {
        if (preview->isVisible())
            painter.drawImage(preview->mapTo(wizard, QPoint(0, 0)), preview->grabFrameBuffer());
    }
    // The painter must let go of the pixmap before the pixmap is saved.
    painter.end();
    QDir().mkpath(folder);
    picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The assistant as the main window runs it, its previews drawing with OpenGL, the
// designs coming from a scripted engine, with the column module besides the
// settings fixture's catalogue.
class ArrayWizardTest : public WizardFixture
{
protected:
    // The column product is defined before own lists its ident, "COL", together with the other
    // products.
    void SetUp() override
    {
        WizardFixture::SetUp();
        addColumnProduct();
        own({"FLY", "T10", "T2", "CON", "POLE-1", "S18", "S21", "SKID", "QK5", "QK5-SUB", "LONE", "COL"});
        script.product = QStringLiteral("T2");
    }

    ArrayWizard& open(AbstractLineArray* editedArray = nullptr) { return openWizard(editedArray, &script); }

    // Selects the mounting, then the product, then the quantity, and lets the page settle so that
    // callers find it up to date. The quantity defaults to 2, so a test that needs to tell
    // requests apart passes its own.
    void chooseProduct(const QString& product, bool ground = false, int quantity = 2)
    {
        if (ground)
            settingsWidgets().groundStackRadioButton->click();
        else
            settingsWidgets().flownRadioButton->click();
        choose(settingsWidgets().topSpeakerComboBox, product);
        settingsWidgets().topSpeakerQuantitySpinBox->setValue(quantity);
        settle();
    }

    // Gives the whole model as document text, so two calls can be compared byte for byte. The
    // released model element passes to the document element, which deletes it.
    QByteArray savedForm() const
    {
        auto document = createDocumentElement();
        document->addChildElement(model.toXml().release());
        return documentText(*document);
    }

    // Shared by the wizards a test opens one after another, so its list of recorded jobs keeps
    // growing through the test. Tests change its settings before opening the wizard.
    DesignJobScript script;
};

TEST_F(ArrayWizardTest, TheChoiceOnTheFirstPageLeadsToItsPage)
{
    // One way through the wizard: the choice on the first page and the page that Next must reach.
    // A null frame leaves the frame box as the page has set it.
    struct Case
    {
        const char* product;
        bool ground;
        const char* frame;
        int page;
        const char* shot;
    };
    const Case cases[] = {
        {"QK5 Module", false, nullptr, ArraySettingsPage::Qk5Page, "array-wizard-qk5"},
        {"Top 10", false, nullptr, ArraySettingsPage::CoverageGoalsPage, "array-wizard-coverage-goals"},
        {"Sub 18", true, "Skid", ArraySettingsPage::SubwooferLayoutsPage, "array-wizard-subwoofer-layouts"},
        {"Column", false, nullptr, ArraySettingsPage::ColumnsPage, "array-wizard-columns"},
    };
    for (const Case& c : cases) {
        open();
        EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Array Assistant"));
        EXPECT_EQ(wizard->wizardStyle(), QWizard::ModernStyle);
        EXPECT_TRUE(wizard->testOption(QWizard::IgnoreSubTitles));
        EXPECT_TRUE(wizard->testOption(QWizard::NoDefaultButton));
        EXPECT_TRUE(wizard->windowFlags().testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(wizard->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        for (QWizard::WizardButton which : {QWizard::NextButton, QWizard::FinishButton}) {
            auto* button = qobject_cast<QPushButton*>(wizard->button(which));
            ASSERT_NE(button, nullptr);
            // In a dialog, Enter presses a default or auto-default button. With both turned off,
            // Enter in a spin box commits the number without also leaving the page or closing the
            // wizard.
            EXPECT_FALSE(button->autoDefault());
            EXPECT_FALSE(button->isDefault());
        }
        EXPECT_EQ(wizard->sideWidget()->styleSheet(), QStringLiteral("border: 1px solid darkgray;"));
        chooseProduct(c.product, c.ground);
        if (c.frame)
            choose(settingsWidgets().flyBarComboBox, c.frame);
        settle();
        // The first page is pictured for the coverage goals case alone, so one picture is written
        // instead of four.
        if (c.page == ArraySettingsPage::CoverageGoalsPage)
            saveShot(wizard.get(), QStringLiteral("array-wizard-array-settings"));
        press(QWizard::NextButton);
        EXPECT_EQ(wizard->currentId(), c.page) << c.product;
        EXPECT_FALSE(wizard->lowerPreview()->isVisible()) << c.product;
        EXPECT_TRUE(wizard->upperPreview()->isVisible());
        EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isVisible());
        // These two pages show a single line array once its design arrives, so the picture waits
        // for it. The subwoofer and column cases do not wait for a design.
        if (c.page == ArraySettingsPage::CoverageGoalsPage || c.page == ArraySettingsPage::Qk5Page) {
            EXPECT_TRUE(waitFor([&] { return wizard->upperPreview()->lineArray() != nullptr; })) << c.product;
        }
        saveShot(wizard.get(), QLatin1String(c.shot));
        wizard.reset();
    }
}

// The jobs recorded by the script count the showings: one after the first Next, two after the QK5
// page, three after returning to the coverage goals page. A page that reused its earlier design
// would leave the count behind and the wait would fail.
TEST_F(ArrayWizardTest, GoingBackForOtherProductsLeadsToTheirPageAndEachShowingDesignsAnew)
{
    open();
    chooseProduct("Top 10");
    press(QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::CoverageGoalsPage));
    ASSERT_TRUE(waitFor([&] { return wizard->coverageGoalsPage()->designedArray() != nullptr; }));
    EXPECT_EQ(script.lastRequest().productA, QStringLiteral("T10"));

    press(QWizard::BackButton);
    EXPECT_EQ(wizard->currentId(), int(ArraySettingsPage::SettingsPage));
    // Back on the first page the preview must show that page's own array again, not the design
    // from the page just left.
    EXPECT_EQ(wizard->upperPreview()->lineArray(), wizard->settingsPage()->workingArray());
    chooseProduct("QK5 Module", false, 6);
    press(QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), int(ArraySettingsPage::Qk5Page));
    ASSERT_TRUE(waitFor([&] { return script.recordedJobs().size() == 2; }));
    EXPECT_EQ(script.recordedJobs().back(), DesignJobScript::Qk5Column);

    press(QWizard::BackButton);
    // The quantity differs from the first visit's 2, so a request left over from then cannot pass
    // for the new one.
    chooseProduct("Top 10", false, 3);
    press(QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), int(ArraySettingsPage::CoverageGoalsPage));
    ASSERT_TRUE(waitFor([&] { return script.recordedJobs().size() == 3; }));
    EXPECT_EQ(script.lastRequest().quantityA, 3);
    // The page's own request is checked as well as the one the script received, since the two
    // could differ.
    EXPECT_EQ(wizard->coverageGoalsPage()->designRequest()->quantityA, 3);
    ASSERT_TRUE(waitFor([&] { return wizard->coverageGoalsPage()->designedArray() != nullptr; }));
    // The name carries the job's number, which proves that the array shown comes from the third
    // job and not from the first one for the same product.
    EXPECT_EQ(wizard->coverageGoalsPage()->designedArray()->name(), "Job 3");
}

TEST_F(ArrayWizardTest, FinishingGivesACopyThatOutlivesTheWizard)
{
    open();
    chooseProduct("Top 10");
    press(QWizard::NextButton);
    // A design alone is not enough: Finish must be enabled too, because pressing a disabled button
    // does nothing.
    ASSERT_TRUE(waitFor([&] {
        return wizard->coverageGoalsPage()->designedArray() && wizard->button(QWizard::FinishButton)->isEnabled();
    }));
    // Kept for comparing addresses: the preview must show this very object, while the result must
    // be a different one.
    const LineArray* designed = wizard->coverageGoalsPage()->designedArray();
    EXPECT_EQ(wizard->upperPreview()->lineArray(), designed);
    press(QWizard::FinishButton);
    EXPECT_EQ(wizard->result(), int(QDialog::Accepted));
    // The previews let go of the designs when the wizard closes.
    EXPECT_EQ(wizard->upperPreview()->lineArray(), nullptr);
    EXPECT_EQ(wizard->lowerPreview()->lineArray(), nullptr);

    std::unique_ptr<AbstractLineArray> result(wizard->resultArray());
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result.get(), designed);
    auto* line = dynamic_cast<LineArray*>(result.get());
    ASSERT_NE(line, nullptr);
    // Destroying the wizard first is the point of the test: the name and item count read below
    // would fail on an array that still leaned on the wizard's objects.
    wizard.reset();
    EXPECT_EQ(line->name(), "Job 1");
    EXPECT_EQ(line->itemCount(), 4);
    // Finishing hands the array over but does not put it into the model; adding it is up to the
    // caller.
    EXPECT_TRUE(model.arrays().empty());
}

TEST_F(ArrayWizardTest, CancellingLeavesTheDocumentAsItWasSaved)
{
    model.addArray(arrayOf({"T2", "T2", "T2"}).release());
    AbstractLineArray* array = model.arrays().front();
    // Taken before the wizard opens, so that opening, choosing another product and designing are
    // all covered by the comparison at the end.
    const QByteArray before = savedForm();
    open(array);
    EXPECT_EQ(wizard->settingsPage()->widgets().topSpeakerComboBox->currentText(), QStringLiteral("Top 2"));
    chooseProduct("Top 10");
    press(QWizard::NextButton);
    ASSERT_TRUE(waitFor([&] { return wizard->coverageGoalsPage()->designedArray() != nullptr; }));
    press(QWizard::CancelButton);
    EXPECT_EQ(wizard->result(), int(QDialog::Rejected));
    EXPECT_EQ(wizard->upperPreview()->lineArray(), nullptr);
    wizard.reset();
    EXPECT_EQ(savedForm(), before);
    // The text could match even if the array had been replaced by an equal one, so the address is
    // compared too.
    EXPECT_EQ(model.arrays().front(), array);
}

// Covers two cases in which the settings page is itself the last page, so that its working array
// or group is what gets copied.
TEST_F(ArrayWizardTest, FinishingOnTheFirstPageGivesACopyOfItsPreview)
{
    // A ground stack.
    open();
    chooseProduct("Top 2", true, 3);
    EXPECT_TRUE(wizard->settingsPage()->isFinalPage());
    // Next may be hidden or disabled; what must not happen is that it is both visible and enabled.
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled() && wizard->button(QWizard::NextButton)->isVisible());
    press(QWizard::FinishButton);
    std::unique_ptr<AbstractLineArray> stack(wizard->resultArray());
    auto* line = dynamic_cast<LineArray*>(stack.get());
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line, wizard->settingsPage()->workingArray());
    // Read before the reset, because the working array belongs to the wizard.
    EXPECT_EQ(line->itemCount(), wizard->settingsPage()->workingArray()->itemCount());
    wizard.reset();
    EXPECT_TRUE(line->isGroundStacked());

    // Columns of an edited group bound to loudspeakers.
    editedGroup = std::make_unique<LineArrayGroup>(nullptr);
    for (int i = 0; i < 2; ++i)
        editedGroup->addColumn(arrayOf({"COL", "COL"}).release());
    // One bound box in the second column is enough to make the first page final. An unbound column
    // product leads on to the columns page instead, as the first test shows.
    editedGroup->columns()[1]->itemAt(0)->networkDevice()->setDevice("dante-1", "Column-1");
    open(editedGroup.get());
    EXPECT_TRUE(wizard->settingsPage()->isFinalPage());
    saveShot(wizard.get(), QStringLiteral("array-wizard-bound-columns"));
    press(QWizard::FinishButton);
    std::unique_ptr<AbstractLineArray> columns(wizard->resultArray());
    auto* group = dynamic_cast<LineArrayGroup*>(columns.get());
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group, wizard->settingsPage()->workingGroup());
    // The size is copied out now, since the working group cannot be asked once the wizard is gone.
    const size_t count = wizard->settingsPage()->workingGroup()->columns().size();
    wizard.reset();
    EXPECT_EQ(group->columns().size(), count);
    // Neither the stack nor the bound columns may have started a design: both results come from
    // the first page's preview.
    EXPECT_TRUE(script.recordedJobs().empty());
}

TEST_F(ArrayWizardTest, FinishAndNextTakeTheQuantityBeingTyped)
{
    // Typed over what the box shows, the entry left open.
    const auto startTyping = [this](const char* keys) {
        // Leaves the focus in the box and sends no Enter, so the number is typed but not yet
        // committed when the button is pressed.
        QSpinBox* quantity = settingsWidgets().topSpeakerQuantitySpinBox;
        quantity->setFocus();
        quantity->selectAll();
        QTest::keyClicks(quantity, QLatin1String(keys));
    };
    // Clicked with the pointer or pressed by its shortcut.
    for (bool clicked : {true, false}) {
        open();
        chooseProduct("Top 2", true, 1);
        startTyping("6");
        QAbstractButton* finish = wizard->button(QWizard::FinishButton);
        // The two ways differ in focus: a mouse click can take it from the spin box, which commits
        // the entry, while click() leaves it there. The wizard has to pick up the typed number in
        // both cases.
        if (clicked)
            QTest::mouseClick(finish, Qt::LeftButton);
        else
            finish->click();
        ASSERT_EQ(wizard->result(), int(QDialog::Accepted)) << clicked;
        std::unique_ptr<AbstractLineArray> stack(wizard->resultArray());
        auto* line = dynamic_cast<LineArray*>(stack.get());
        ASSERT_NE(line, nullptr);
        // The box held 1 before 6 was typed, so a count of 1 would mean that the open entry was
        // lost.
        EXPECT_EQ(line->speakerItems(false).size(), 6u) << clicked;
        wizard.reset();
    }

    open();
    chooseProduct("Top 10", false, 2);
    startTyping("3");
    // Uses click(), so no change of focus helps to commit the 3 typed over the 2.
    wizard->button(QWizard::NextButton)->click();
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::CoverageGoalsPage));
    ASSERT_TRUE(waitFor([&] { return !script.recordedJobs().empty(); }));
    EXPECT_EQ(script.lastRequest().quantityA, 3);
}

// An accepted wizard may still have no array to give, so callers must check the result for null as
// well as the dialog's code.
TEST_F(ArrayWizardTest, TheSubwooferPageWithoutLayoutsGivesNoResult)
{
    open();
    chooseProduct("Sub 18", true);
    choose(settingsWidgets().flyBarComboBox, "Skid");
    settle();
    press(QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::SubwooferLayoutsPage));
    // The engine found no layouts.
    ASSERT_TRUE(waitFor([&] { return wizard->subwooferLayoutsPage()->isComplete(); }));
    press(QWizard::FinishButton);
    EXPECT_EQ(wizard->result(), int(QDialog::Accepted));
    EXPECT_EQ(wizard->resultArray(), nullptr);
}

TEST_F(ArrayWizardTest, FinishOnTheSubwooferPageGivesACopyOfTheChosenLayout)
{
    // Two candidates are needed so that a layout other than the first can be chosen; with one, a
    // copy of the preselected layout would look right.
    script.layoutCandidates = 2;
    script.groupColumns = 2;
    script.product = QStringLiteral("S18");
    open();
    chooseProduct("Sub 18", true);
    choose(settingsWidgets().flyBarComboBox, "Skid");
    settle();
    press(QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::SubwooferLayoutsPage));
    DrupParametersPage* page = wizard->subwooferLayoutsPage();
    ASSERT_TRUE(waitFor([&] { return page->isComplete(); }));
    QComboBox* box = page->widgets().configurationComboBox;
    box->setFocus();
    // Down moves the combo box from its first entry to the second, so the chosen group must be the
    // layout at index 1.
    QTest::keyClick(box, Qt::Key_Down);
    LineArrayGroup* chosen = page->selectedLayoutGroup();
    ASSERT_EQ(chosen, page->layouts()[1].group);
    press(QWizard::FinishButton);
    ASSERT_EQ(wizard->result(), int(QDialog::Accepted));
    std::unique_ptr<AbstractLineArray> result(wizard->resultArray());
    auto* group = dynamic_cast<LineArrayGroup*>(result.get());
    ASSERT_NE(group, nullptr);
    // The copy is compared with the chosen group while the wizard still exists, as that group
    // belongs to the page.
    EXPECT_NE(group, chosen);
    EXPECT_EQ(group->columns().size(), chosen->columns().size());
}

} // namespace
} // namespace zok::testing
