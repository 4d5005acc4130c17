#pragma once

class QAbstractButton;

namespace zok::processor_ui {

// The settings panels' action button: a fixed size from its own text and font, grey
// while disabled and bold green with black text once there is something to apply.
void styleApplyButton(QAbstractButton* button);

} // namespace zok::processor_ui
