#pragma once

#include <QWizard>

class QGLWidget;

namespace zok {

class AbstractLineArray;
class ArrayOpenGLView;
class ArraySettingsPage;
class CoverageGoalsPage;
class DrupParametersPage;
class Model;
class QkParametersPage;
class YubParametersPage;

// The array assistant: the array-settings page, then the page that designs what
// was chosen (a single line array, a group of columns, subwoofer layouts or a QK5
// column), with two previews of the arrays beside the pages. The wizard never
// changes the document; after it was accepted the caller takes a copy of the
// result and puts it in.
class ArrayWizard : public QWizard
{
    Q_OBJECT

public:
    // The document and the edited array (the array being edited, the caller's
    // starting array for a new one, or null) are not owned; the share widget is the
    // main window's design view, whose OpenGL context the previews share.
    ArrayWizard(Model* document, QWidget* parent, const QGLWidget* shareWidget, AbstractLineArray* editedArray);
    ~ArrayWizard() override;

    // A copy of what the current page designed (a line array or a group), owned by
    // the caller; null when the page has no result.
    AbstractLineArray* resultArray() const;

    ArraySettingsPage* settingsPage() const { return settingsPage_; }
    CoverageGoalsPage* coverageGoalsPage() const { return coverageGoalsPage_; }
    YubParametersPage* columnsPage() const { return columnsPage_; }
    DrupParametersPage* subwooferLayoutsPage() const { return subwooferLayoutsPage_; }
    QkParametersPage* qk5Page() const { return qk5Page_; }
    // The upper preview shows what the current page designs; the lower one serves
    // the array-settings page only.
    ArrayOpenGLView* upperPreview() const { return upperPreview_; }
    ArrayOpenGLView* lowerPreview() const { return lowerPreview_; }

    // Next and Finish first take the number being typed, as Enter would, and bring
    // the page's design up to it; a page whose design has yet to follow stays.
    bool validateCurrentPage() override;

public slots:
    // The previews let go of the designs before the pages delete them.
    void handleFinished(int result);
    void handleCurrentIdChanged(int id);

private:
    ArrayOpenGLView* upperPreview_ = nullptr;
    ArrayOpenGLView* lowerPreview_ = nullptr;
    ArraySettingsPage* settingsPage_ = nullptr;
    CoverageGoalsPage* coverageGoalsPage_ = nullptr;
    YubParametersPage* columnsPage_ = nullptr;
    DrupParametersPage* subwooferLayoutsPage_ = nullptr;
    QkParametersPage* qk5Page_ = nullptr;
};

} // namespace zok
