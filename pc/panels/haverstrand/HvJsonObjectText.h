#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace zok::processor_ui {

// The text of a JSON object whose members keep the order they are added in, each
// name and value written by the JSON writer: texts from the user or the amplifier
// stay inside their strings.
class HvJsonObjectText
{
public:
    HvJsonObjectText& add(const QString& name, const QJsonValue& value);
    HvJsonObjectText& add(const QString& name, const HvJsonObjectText& object);
    // "{...}".
    QString text() const;

private:
    QStringList members;
};

} // namespace zok::processor_ui
