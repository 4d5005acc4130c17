#pragma once

class CFilterCtrl;
class FilterControlDialog;
class QWidget;

// The dialog of the control's kind, a child of parent; null for a kind without one.
FilterControlDialog* MakeFilterControlDialog(CFilterCtrl& control, QWidget* parent);
