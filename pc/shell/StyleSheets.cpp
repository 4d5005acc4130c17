#include "shell/StyleSheets.h"

#include <QStringList>

namespace {

constexpr int plainGrey = 208;
constexpr int disabledGrey = 127;
constexpr int activeGrey = 255;

// Where the "border:none;" of an indicator's rules goes.
enum class Border { None, Plain, Active };

QString imageRule(const QString& selector, const char* image, int grey, int size, bool border)
{
    return QStringLiteral("%1{image:url(:/images/checkbox/%2-c%3-s%4.png);%5}")
        .arg(selector, QLatin1String(image))
        .arg(grey)
        .arg(size)
        .arg(border ? QStringLiteral("border:none;") : QString());
}

// The plain, the disabled and the hover or selected rule of one indicator.
QStringList indicatorRules(const char* selector, const char* image, int size, const char* activeState,
                           Border border)
{
    const QString plain = QLatin1String(selector);
    return {imageRule(plain, image, plainGrey, size, border == Border::Plain),
            imageRule(plain + QStringLiteral(":disabled"), image, disabledGrey, size, false),
            imageRule(plain + QLatin1String(activeState), image, activeGrey, size, border == Border::Active)};
}

// Menus use check-box images for exclusive groups too.
QStringList menuIndicatorRules(int size)
{
    QStringList rules;
    const char* const indicators[][2] = {
        {"QMenu::indicator:non-exclusive:unchecked", "check-unchecked"},
        {"QMenu::indicator:non-exclusive:checked", "check-checked"},
        {"QMenu::indicator:exclusive:unchecked", "check-unchecked"},
        {"QMenu::indicator:exclusive:checked", "check-checked"},
    };
    for (const auto& indicator : indicators)
        rules << indicatorRules(indicator[0], indicator[1], size, ":selected", Border::Active);
    return rules;
}

} // namespace

int indicatorImageSize(int dpi)
{
    return dpi <= 120 ? 13 : 20;
}

QString darkApplicationStyleSheet(int size)
{
    QStringList rules;
    rules << indicatorRules("QRadioButton::indicator:checked", "radio-checked", size, ":hover", Border::None)
          << indicatorRules("QRadioButton::indicator:unchecked", "radio-unchecked", size, ":hover", Border::None)
          << indicatorRules("QCheckBox::indicator:checked", "check-checked", size, ":hover", Border::None)
          << indicatorRules("QCheckBox::indicator:unchecked", "check-unchecked", size, ":hover", Border::None)
          << indicatorRules("QTreeView::indicator:unchecked", "check-unchecked", size, ":selected", Border::Plain)
          << indicatorRules("QTreeView::indicator:checked", "check-checked", size, ":selected", Border::Plain)
          << QStringLiteral("QMenu{padding:8px;}") << QStringLiteral("QMenu::separator{background-color:palette(Midlight);}")
          << QStringLiteral("QMenu::item:selected{border:none;background-color:palette(Highlight);}")
          << menuIndicatorRules(size);
    return rules.join(QString());
}

QString darkMenuBarStyleSheet(int dpi)
{
    const bool small = dpi <= 120;
    const int itemPadding = small ? 30 : 36;
    const int indicatorPadding = 4;
    // Qt's style sheets put every entry's icon or check box column after its left
    // padding, so a checkable entry lines up with the others only with the same one;
    // and the column of entries without a check box is as wide as the check box
    // only when the indicator names its size.
    const int checkablePadding = itemPadding;
    const int indicatorSize = indicatorImageSize(dpi);
    QStringList rules;
    rules << QStringLiteral("QMenu::item{padding:6px 22px 6px %1px;background-color:palette(Window);}").arg(itemPadding)
          << QStringLiteral("QMenu::indicator{border:none;padding:6px 0px 6px %1px;width:%2px;height:%2px;}")
                 .arg(indicatorPadding)
                 .arg(indicatorSize)
          << QStringLiteral("QMenu::item:selected{border:none;background-color:palette(Highlight);}")
          << QStringLiteral("QMenu::item:checked{padding:6px 0px 6px %1px;}").arg(checkablePadding)
          << QStringLiteral("QMenu::item:unchecked{padding:6px 0px 6px %1px;}").arg(checkablePadding)
          << QStringLiteral("QMenu::separator{background-color:palette(Midlight);}")
          << menuIndicatorRules(indicatorSize);
    return rules.join(QString());
}
