#pragma once

#include "devices/quembra/vospa/COAPMessage.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace zok {

// Cuts a block of bytes (a device-init file, a firmware image) into block-wise
// PUTs with Block1 and Size1, followed by a closing POST that carries the raw
// CRC-32 of all the bytes. It only produces encoded messages: its user gives each
// a token, sends it and waits for the answer. Belongs to one thread; reused, every
// start begins again.
class VospaFileTransfer : public QObject
{
    Q_OBJECT

public:
    static constexpr int sourceByteArray = 1;
    // 2 to the power of (this + 4) bytes a block: 512.
    static constexpr int defaultSizeExponent = 5;

    explicit VospaFileTransfer(int sizeExponent = defaultSizeExponent, QObject* parent = nullptr);

    // False for empty data.
    bool startWithData(const QString& path, const QByteArray& data);
    // From the current position: false when there is nothing to send.
    bool start();
    bool hasMore() const { return position_ >= 0 && position_ < data_.size(); }
    // The next block, encoded; four zero bytes when nothing is left.
    QByteArray nextBlock();
    // The next chunk of at most one block's size; the position moves past it.
    QByteArray readChunk();
    // The POST with the checksum of every byte read so far, most significant first.
    QByteArray finalMessage() const;

    int blockSize() const { return 1 << (sizeExponent_ + 4); }
    int blockNumber() const { return blockNumber_; }
    const QString& path() const { return path_; }
    const QByteArray& data() const { return data_; }

signals:
    void completed(int percent);

private:
    qint32 sourceKind_ = sourceByteArray;
    QByteArray data_;
    qint32 position_ = -1;
    QString path_;
    const qint32 sizeExponent_;
    qint32 blockNumber_ = 0;
    COAPMessage template_;
    bool checksumOn_ = false;
    quint32 checksum_;
};

} // namespace zok
