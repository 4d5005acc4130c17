#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QIODevice>
#include <QString>

#include <istream>
#include <memory>
#include <optional>

namespace zipkit {
class Entry;
}

// The inflated bytes of one archive entry as a sequential, read-only device. It only
// opens when the entry gave its stream; damaged data makes a read fail (-1, with the
// error string set) rather than end early, so a cut-off entry never passes for a
// complete one.
class DecompressionStreamReader : public QIODevice
{
public:
    explicit DecompressionStreamReader(std::shared_ptr<zipkit::Entry> entry);
    ~DecompressionStreamReader() override;

    // ReadOnly is the only mode accepted.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    void close() override;

    // Empty when the entry is missing, cannot be opened or is damaged.
    static QByteArray readAllFromEntry(std::shared_ptr<zipkit::Entry> entry);
    // The whole entry, or nothing when it is missing, cannot be opened, is damaged or
    // inflates to more than limit bytes (whatever size the archive claims for it).
    static std::optional<QByteArray> readEntryUpTo(std::shared_ptr<zipkit::Entry> entry, qint64 limit);
    // A null document when the entry is missing, cannot be opened, is damaged or does
    // not parse; the message, line and column say why (line and column are 0 unless
    // the parser failed).
    static QDomDocument readXmlFromEntry(std::shared_ptr<zipkit::Entry> entry, QString* errorMessage = nullptr,
                                         int* errorLine = nullptr, int* errorColumn = nullptr);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void closeStream();

    std::shared_ptr<zipkit::Entry> entry;
    std::istream* stream = nullptr;
    bool damaged = false;
};
