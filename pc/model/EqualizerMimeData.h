#pragma once

#include <QMimeData>
#include <memory>

namespace zok {

class Equalizer;
class ProcessorEqualizer;
class ZoneEqualizer;

// Clipboard payloads of copied equalizers. Each owns a private copy of the node,
// outside any document, and carries no format of its own: readers find a payload
// by its class.
class EqualizerMimeData : public QMimeData
{
public:
    // A plain equalizer with the source's settings, and the source's paste class.
    explicit EqualizerMimeData(const Equalizer& source);
    ~EqualizerMimeData() override;

    const Equalizer& equalizer() const { return *equalizer_; }
    int pasteClass() const { return pasteClass_; }
    // Whether the payload may be pasted onto the target: only within one paste
    // class, and never for a node without one.
    bool fitsOnto(const Equalizer& target) const;

private:
    std::unique_ptr<Equalizer> equalizer_;
    int pasteClass_ = 0;
};

class ZoneEqualizerMimeData : public QMimeData
{
public:
    explicit ZoneEqualizerMimeData(const ZoneEqualizer& source);
    ~ZoneEqualizerMimeData() override;

    const ZoneEqualizer& equalizer() const { return *equalizer_; }

private:
    std::unique_ptr<ZoneEqualizer> equalizer_;
};

class ProcessorEqualizerMimeData : public QMimeData
{
public:
    explicit ProcessorEqualizerMimeData(const ProcessorEqualizer& source);
    ~ProcessorEqualizerMimeData() override;

    const ProcessorEqualizer& equalizer() const { return *equalizer_; }

    // What the copy records of the source's channel; a paste is offered only onto a
    // channel of the same family and direction.
    bool sablinkLoaded = false;
    bool outputChannel = false;
    bool fromTovra = false;
    bool fromQuembra = false;
    bool fromHaverstrand = false;

private:
    std::unique_ptr<ProcessorEqualizer> equalizer_;
};

} // namespace zok
