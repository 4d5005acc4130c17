/*
 * Runs the array assistant as a wizard whose pages share two preview views in the side panel. The
 * settings page comes first and is handed to the design pages, which read the user's choices from
 * it. Leaving a page first commits typed numbers and, on the settings page, runs the pending
 * rebuild, so that what follows works on current data. The result is copied from whichever page is
 * current at the end. The previews show arrays that the pages hold, so they are cleared on
 * finishing, and the pages are destroyed before them.
 */
#include "assistant/ArrayWizard.h"

#include "assistant/ArraySettingsPage.h"
#include "assistant/CoverageGoalsPage.h"
#include "assistant/DrupParametersPage.h"
#include "assistant/QkParametersPage.h"
#include "assistant/YubParametersPage.h"
#include "designview/ArrayOpenGLView.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "spinbox/ClampingSpinBox.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace zok {

namespace {

// Returns a new object that the caller owns, or null if the page has nothing to offer.
template <class Array>
AbstractLineArray* copyOf(const Array* array)
{
    return array ? new Array(*array) : nullptr;
}

// Keeps Enter, typed to confirm a number, from pressing the button. The wizard hands out its
// buttons as QAbstractButton, so the cast skips those without default handling.
void makeNoDefault(QAbstractButton* button)
{
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setAutoDefault(false);
        push->setDefault(false);
    }
}

} // namespace

ArrayWizard::ArrayWizard(Model* document, QWidget* parent, const QGLWidget* shareWidget,
                         AbstractLineArray* editedArray)
    : QWizard(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    applyThemedTitleBar(this);
    // The previews are created before the pages because the page constructors take pointers to
    // them.
    upperPreview_ = new ArrayOpenGLView(this, shareWidget);
    lowerPreview_ = new ArrayOpenGLView(this, shareWidget);

    auto* side = new QFrame(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(upperPreview_);
    sideLayout->addWidget(lowerPreview_);
    side->setStyleSheet(QStringLiteral("border: 1px solid darkgray;"));
    side->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setSideWidget(side);

    setOption(QWizard::IgnoreSubTitles);
    setOption(QWizard::NoDefaultButton);
    makeNoDefault(button(QWizard::FinishButton));
    makeNoDefault(button(QWizard::NextButton));

    // Each cast gives null when the edited array is of the other kind, or when there is none. The
    // pages for that kind then start without an array to edit.
    auto* editedLine = dynamic_cast<LineArray*>(editedArray);
    auto* editedGroup = dynamic_cast<LineArrayGroup*>(editedArray);
    settingsPage_ = new ArraySettingsPage(upperPreview_, lowerPreview_, editedArray);
    coverageGoalsPage_ = new CoverageGoalsPage(upperPreview_, document, settingsPage_, editedLine);
    columnsPage_ = new YubParametersPage(document, settingsPage_, editedGroup, upperPreview_);
    subwooferLayoutsPage_ = new DrupParametersPage(document, settingsPage_, editedGroup, upperPreview_);
    qk5Page_ = new QkParametersPage(document, settingsPage_, editedLine, upperPreview_);
    // The ids must match the cases in resultArray, which finds the page to copy from by the
    // current id.
    setPage(ArraySettingsPage::SettingsPage, settingsPage_);
    setPage(ArraySettingsPage::CoverageGoalsPage, coverageGoalsPage_);
    setPage(ArraySettingsPage::ColumnsPage, columnsPage_);
    setPage(ArraySettingsPage::SubwooferLayoutsPage, subwooferLayoutsPage_);
    setPage(ArraySettingsPage::Qk5Page, qk5Page_);

    setWindowTitle(tr("Array Assistant"));
    setWizardStyle(QWizard::ModernStyle);
    connect(this, &QWizard::finished, this, &ArrayWizard::handleFinished);
    connect(this, &QWizard::currentIdChanged, this, &ArrayWizard::handleCurrentIdChanged);
}

ArrayWizard::~ArrayWizard()
{
    // The pages stop their workers and let the previews go of their arrays, so they
    // go first, while the previews are still there.
    for (QWizardPage* page : std::initializer_list<QWizardPage*>{
             qk5Page_, subwooferLayoutsPage_, columnsPage_, coverageGoalsPage_, settingsPage_})
        delete page;
    upperPreview_->setLineArray(nullptr);
}

// Hands out a copy owned by the caller, because the pages keep and later destroy their own arrays.
// Null means there is no design, or no known page is current.
AbstractLineArray* ArrayWizard::resultArray() const
{
    switch (currentId()) {
    case ArraySettingsPage::SettingsPage:
        // The settings page holds its design either as a single array or as a group; the array is
        // tried first.
        if (settingsPage_->workingArray())
            return copyOf(settingsPage_->workingArray());
        return copyOf(settingsPage_->workingGroup());
    case ArraySettingsPage::CoverageGoalsPage:
        return copyOf(coverageGoalsPage_->designedArray());
    case ArraySettingsPage::ColumnsPage:
        return copyOf(columnsPage_->designedGroup());
    case ArraySettingsPage::SubwooferLayoutsPage:
        return copyOf(subwooferLayoutsPage_->selectedLayoutGroup());
    case ArraySettingsPage::Qk5Page:
        return copyOf(qk5Page_->designedArray());
    default:
        return nullptr;
    }
}

// The order matters: committing a typed number can itself make a rebuild due, so it must come
// before the settings page catches up. Only then do the completeness check and the page's own
// validatePage, called through the base class, judge the current design.
bool ArrayWizard::validateCurrentPage()
{
    // A click that moves the focus commits the entry on its way; a shortcut does not.
    commitTypedNumbers(currentPage());
    // The first page rebuilds its array a moment after a change: the result and the
    // page that follows are those of the array as it is now.
    if (currentId() == ArraySettingsPage::SettingsPage)
        settingsPage_->handleUpdateNowIfNeeded(0);
    // The other pages design on a worker after a pause; their Finish waits for it.
    if (QWizardPage* page = currentPage(); page && !page->isComplete())
        return false;
    return QWizard::validateCurrentPage();
}

// Runs on accept and on cancel alike. Only the previews let go; the pages keep their arrays, so
// resultArray can still copy from them.
void ArrayWizard::handleFinished(int)
{
    upperPreview_->setLineArray(nullptr);
    lowerPreview_->setLineArray(nullptr);
}

// Only the settings page was given the lower preview, so it is hidden on the other pages.
void ArrayWizard::handleCurrentIdChanged(int id)
{
    if (id != ArraySettingsPage::SettingsPage)
        lowerPreview_->setVisible(false);
}

} // namespace zok
