#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

namespace zok {
class COAPMessage;
}

namespace zok::vospa {

// One resource path of an amplifier, segments joined by "/" ("status/ampli/base").
class UriPath
{
public:
    UriPath() = default;
    explicit UriPath(const QString& path) : path_(path) {}

    const QString& path() const { return path_; }

    // One Uri-Path option per non-empty segment, in order, as UTF-8.
    void appendTo(COAPMessage& message) const;

    bool operator==(const UriPath& other) const { return path_ == other.path_; }
    bool operator!=(const UriPath& other) const { return path_ != other.path_; }

private:
    QString path_;
};

// "UriPath(status/ampli/base)".
QDebug operator<<(QDebug debug, const UriPath& path);

} // namespace zok::vospa

Q_DECLARE_METATYPE(zok::vospa::UriPath)
