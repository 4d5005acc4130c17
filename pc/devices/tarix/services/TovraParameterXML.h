#pragma once

#include <QDomDocument>
#include <QString>

namespace zok {

// The parsed parameter definitions of a Tarix device; empty until read.
class TovraParameterXML
{
public:
    // False, with a debug message giving the line and column, when the text is not
    // well-formed XML; the object then keeps what it held.
    bool read(const QString& text);

    bool isEmpty() const { return document.isNull(); }
    const QDomDocument& definitions() const { return document; }

private:
    QDomDocument document;
};

} // namespace zok
