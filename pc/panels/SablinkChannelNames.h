#pragma once

#include <QStringList>

namespace zok::processor_ui {

// The names of a Tovra processor's inputs and outputs as the Sablink configuration
// dialog offers them: inputs from "A", outputs from "1", each with its band name.
// An output's position in its list is the channel value a leg stores.
class SablinkChannelNames
{
public:
    virtual ~SablinkChannelNames() = default;

    virtual QStringList inputNames() const = 0;
    virtual QStringList outputNames() const = 0;
};

} // namespace zok::processor_ui
