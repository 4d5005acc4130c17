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

    // What the copy action records of the source's device family.
    static constexpr int flagCount = 5;
    bool flag(int index) const { return index >= 0 && index < flagCount && flags_[index]; }
    void setFlag(int index, bool on);

private:
    std::unique_ptr<ProcessorEqualizer> equalizer_;
    bool flags_[flagCount] = {false, false, false, false, false};
};

} // namespace zok
