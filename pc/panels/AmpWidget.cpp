/*
 * Builds the shared frame of the titled boxes: a bold title above an empty container whose layout
 * receives the rows later. Both box classes call buildRowBoxForm() on themselves and copy the
 * returned pointers into their own members. The widgets belong to the box through Qt parenting, so
 * neither the form struct nor the members own anything. The screen's DPI is read while building,
 * so it must be known before a box is constructed.
 */
#include "panels/AmpWidget.h"

#include "core/ShellState.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

constexpr int rowBoxLowDpi = 100;
constexpr int rowBoxTitlePoints = 12;
constexpr int rowBoxSmallTitlePoints = 10;
constexpr int rowBoxSpacing = 6;
constexpr int rowBoxSmallSpacing = 3;
constexpr int rowBoxMargin = 6;

} // namespace

QFont panelTitleFont(const QFont& base)
{
    // Starting from a copy keeps the family and other attributes of the base font.
    QFont font = base;
    font.setPointSize(screenLogicalDpi < rowBoxLowDpi ? rowBoxSmallTitlePoints : rowBoxTitlePoints);
    font.setWeight(QFont::Bold);
    return font;
}

RowBoxForm buildRowBoxForm(QWidget* widget, const char* objectName, const QSize& size, const QString& title,
                           const char* containerName)
{
    // A name given before this call wins over the default one.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QLatin1String(objectName));
    widget->resize(size);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A fresh policy has no height-for-width flag, so the widget's own is carried over before the
    // policy is replaced.
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
    widget->setWindowTitle(QStringLiteral("Form"));
    widget->setBackgroundRole(QPalette::Window);

    const bool lowResolution = screenLogicalDpi < rowBoxLowDpi;
    RowBoxForm form;
    // Passing the widget installs this as its layout; a widget takes only one, so the form is
    // built once per widget.
    form.verticalLayout_2 = new QVBoxLayout(widget);
    form.verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    form.verticalLayout_2->setSpacing(lowResolution ? rowBoxSmallSpacing : rowBoxSpacing);
    form.verticalLayout_2->setContentsMargins(rowBoxMargin, rowBoxMargin, rowBoxMargin, rowBoxMargin);
    form.lblTitle = new QLabel(title, widget);
    form.lblTitle->setObjectName(QStringLiteral("lblTitle"));
    form.lblTitle->setFont(panelTitleFont(form.lblTitle->font()));
    form.lblTitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    form.verticalLayout_2->addWidget(form.lblTitle);
    form.container = new QWidget(widget);
    form.container->setObjectName(QLatin1String(containerName));
    form.verticalLayout = new QVBoxLayout(form.container);
    form.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // At 100 DPI and above the rows keep the style's own spacing.
    if (lowResolution)
        form.verticalLayout->setSpacing(rowBoxSmallSpacing);
    form.verticalLayout_2->addWidget(form.container);
    return form;
}

AmpWidget::AmpWidget(QWidget* parent)
    : ProcWidget(parent)
{
    const RowBoxForm form = buildRowBoxForm(this, "AmpWidget", QSize(94, 55), tr("Amp"), "ampControls");
    verticalLayout_2 = form.verticalLayout_2;
    lblTitle = form.lblTitle;
    ampControls = form.container;
    verticalLayout = form.verticalLayout;
}

LimiterWidget::LimiterWidget(QWidget* parent)
    : ProcWidget(parent)
{
    const RowBoxForm form = buildRowBoxForm(this, "LimiterWidget", QSize(220, 39), tr("Limiter"), "limiterControls");
    verticalLayout_2 = form.verticalLayout_2;
    lblTitle = form.lblTitle;
    limiterControls = form.container;
    verticalLayout = form.verticalLayout;
}

} // namespace zok::processor_ui
