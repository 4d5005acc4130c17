#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace zok {

// The problems found while reading a project or preset, by code, and the two
// instructions (codes 2 and 3) that callers put in before a read.
class LoadErrors
{
public:
    enum Code {
        SpeakerModeReset = 0,
        SpeakerSwitchReset = 1,
        SkipProcessors = 2,
        ProcessorPresetPath = 3,
        ProductNotInstalled = 4,
        SplModelArrayMissing = 5,
        NewerFormat = 6,
        ProcessorNotSupported = 7,
        NotADocument = 8,
    };

    // Nothing when the same code already holds an equal detail.
    void add(int code, const QString& detail);
    QList<QString> details(int code) const;
    QString detail(int code) const;
    bool has(int code) const;
    bool isEmpty() const { return entries_.empty(); }
    // Every entry, ordered by code and within a code in the order of addition.
    const std::vector<std::pair<int, QString>>& entries() const { return entries_; }

private:
    std::vector<std::pair<int, QString>> entries_;
};

// The detail of NotADocument.
extern const QString notADocumentDetail;

} // namespace zok
