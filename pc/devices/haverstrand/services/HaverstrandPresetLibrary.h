#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace zok {

// The preset tree of a Haverstrand product, read from the JSON of its presets entry.
class HaverstrandPresetLibrary
{
public:
    // False when the bytes are not a JSON object; the tree is then empty.
    bool load(const QByteArray& bytes);

    const QJsonObject& presets() const { return tree; }

private:
    QJsonObject tree;
};

} // namespace zok
