/*
 * Builds the clipboard payloads by copying the source equalizer at construction, and decides where
 * a plain one may go.
 */
#include "model/EqualizerMimeData.h"

#include "model/Equalizer.h"
#include "model/ProcessorEqualizer.h"
#include "model/ZoneEqualizer.h"

namespace zok {

// The paste class is read from the source, because it depends on a node's ancestors and the copy
// has none.
EqualizerMimeData::EqualizerMimeData(const Equalizer& source)
    : equalizer_(std::make_unique<Equalizer>(nullptr, Equalizer::PlainPreset))
    , pasteClass_(Equalizer::pasteClass(&source))
{
    equalizer_->copyFrom(source);
}

// Defined here because unique_ptr needs the complete type to delete it.
EqualizerMimeData::~EqualizerMimeData() = default;

bool EqualizerMimeData::fitsOnto(const Equalizer& target) const
{
    return pasteClass_ != 0 && Equalizer::pasteClass(&target) == pasteClass_;
}

ZoneEqualizerMimeData::ZoneEqualizerMimeData(const ZoneEqualizer& source)
    : equalizer_(std::make_unique<ZoneEqualizer>(nullptr))
{
    equalizer_->copyFrom(source);
}

ZoneEqualizerMimeData::~ZoneEqualizerMimeData() = default;

ProcessorEqualizerMimeData::ProcessorEqualizerMimeData(const ProcessorEqualizer& source)
    : equalizer_(std::make_unique<ProcessorEqualizer>(source))
{
}

ProcessorEqualizerMimeData::~ProcessorEqualizerMimeData() = default;

} // namespace zok
