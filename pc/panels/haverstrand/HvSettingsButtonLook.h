#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QWidget;

namespace zok::processor_ui {

// Segmented buttons that may be disabled while shown (Discard, Send, a protection's
// mode buttons) keep their segment look and fade while disabled: greyed text, and a
// pale accent when checked. Call after styleButtonGroup.
void fadeWhenDisabled(const QList<QWidget*>& buttons);

// A style sheet keeps the font of the moment it is set, and the buttons' sizes are
// measured in it: once the panel's font changes (the processor window's is smaller),
// the widgets lose their style sheets and fonts, to be styled again in the new one.
void clearStyles(const QList<QWidget*>& widgets);

// Sets the style sheet afresh: a widget given a second style sheet would fall back to
// the font it had when it got the first.
void setStyleSheetFresh(QWidget* widget, const QString& sheet);

// Runs the panel's restyling whenever the panel's font changes; a panel hidden then
// (its style sheets would take their fonts only once shown) is restyled when it shows.
// Owned by the panel.
class HvFontFollower : public QObject
{
public:
    HvFontFollower(QWidget* panel, std::function<void()> restyle);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> restyle;
    bool pending = false;
};

} // namespace zok::processor_ui
