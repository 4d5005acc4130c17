/*
 * Produces the messages of one upload in sequence: startWithData resets the state, nextBlock is
 * called while hasMore is true, and finalMessage closes the transfer. Position, block number and
 * running checksum advance together in nextBlock, so blocks cannot be skipped or repeated without
 * a new start.
 */
#include "devices/quembra/vospa/VospaFileTransfer.h"

#include "devices/quembra/vospa/COAPOption.h"
#include "devices/quembra/vospa/VospaByteWriter.h"
#include "devices/quembra/vospa/VospaChecksum.h"
#include "devices/quembra/vospa/VospaUriPath.h"

namespace zok {

VospaFileTransfer::VospaFileTransfer(int sizeExponent, QObject* parent)
    : QObject(parent), sizeExponent_(sizeExponent), checksum_(vospa::crcStart)
{
}

bool VospaFileTransfer::startWithData(const QString& path, const QByteArray& data)
{
    sourceKind_ = sourceByteArray;
    data_ = data;
    path_ = path;
    position_ = 0;
    checksumOn_ = true;
    return start();
}

// Restarts numbering and checksum but leaves position_ alone; startWithData is what rewinds it.
// Before any data is set the position is -1, and the result is false.
bool VospaFileTransfer::start()
{
    blockNumber_ = 0;
    checksum_ = vospa::crcStart;
    template_ = COAPMessage(COAPMessage::Confirmable, COAPMessage::codePut);
    vospa::UriPath(path_).appendTo(template_);
    template_.addOption(COAPOption::emptyOption(COAPOption::ContentFormat));
    template_.addOption(COAPOption::size1(quint32(data_.size())));
    return sourceKind_ == sourceByteArray && !data_.isEmpty() && position_ >= 0;
}

QByteArray VospaFileTransfer::readChunk()
{
    if (!hasMore())
        return {};
    const QByteArray chunk = data_.mid(position_, blockSize());
    position_ += qint32(chunk.size());
    return chunk;
}

QByteArray VospaFileTransfer::nextBlock()
{
    if (!hasMore())
        return QByteArray(4, '\0');
    // A copy, so that the Block1 option of one block does not pile up in the next.
    COAPMessage block = template_;
    const QByteArray chunk = readChunk();
    // Only here do bytes enter the checksum; a chunk taken by calling readChunk directly is not
    // counted.
    if (checksumOn_)
        checksum_ = vospa::crc32Raw(checksum_, chunk);
    const quint32 number = quint32(blockNumber_++);
    // hasMore is asked after readChunk has moved the position, so it tells whether another block
    // follows. With 1300 bytes and 512 a block, blocks 0 and 1 say more, and block 2, with 276
    // bytes, does not.
    block.addOption(COAPOption::block1(number, hasMore(), sizeExponent_));
    block.payload = chunk;
    return block.toByteArray();
}

QByteArray VospaFileTransfer::finalMessage() const
{
    COAPMessage closing(COAPMessage::Confirmable, COAPMessage::codePost);
    closing.setUriPath(path_);
    closing.addOption(COAPOption::emptyOption(COAPOption::ContentFormat));
    VospaByteWriter(closing.payload, VospaByteOrder::BigEndian).writeBytesOf(checksum_, 4);
    return closing.toByteArray();
}

} // namespace zok
