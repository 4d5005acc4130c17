#pragma once

#include "panels/AmpWidget.h"

namespace zok {

class OnlineDeviceRecord;
class PParam;
class ProcEnumI;
class TovraProcessor;

// The model's enumeration that serves the parameter: the first of the record's
// enumerations, in their order, of the parameter's enumeration type; null without a
// record, for a parameter without type, or when none serves it.
ProcEnumI* findDefinitionEntry(const OnlineDeviceRecord* definitions, const PParam& parameter);

namespace processor_ui {

// The amplifier box of a Tovra device's outputs: the bridge of each output pair,
// shared by both outputs and asked before a change either way, and each output's load
// type. Reloads its rows when an output is attached; listens to no parameter.
class AmpWidgetTovra : public AmpWidget
{
    Q_OBJECT

public:
    // Without processor only the title shows.
    AmpWidgetTovra(TovraProcessor* processor, QWidget* parent = nullptr);

    // The label of the bridge rows, which the Tovra data knows them by.
    static QString bridgeLabel();
};

} // namespace processor_ui
} // namespace zok
