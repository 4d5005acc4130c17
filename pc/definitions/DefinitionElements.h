#pragma once

#include "core/Point3D.h"

#include <QDomElement>
#include <QString>

// Readings of the elements of "definition.xml": names match without regard to ASCII
// case, element texts are all the text inside, and numbers are read from the leading
// part of a text in the C locale, 0 when none.
namespace zok::definition_elements {

bool hasTag(const QDomElement& element, const char* tag);
QString text(const QDomElement& element);
double textNumber(const QDomElement& element);
// The leading integer, 0 when there is none.
qint32 textInteger(const QDomElement& element);
// True when the text is "true" in any case.
bool textFlag(const QDomElement& element);

bool hasAttribute(const QDomElement& element, const char* name);
// The default when the attribute is absent.
QString attribute(const QDomElement& element, const char* name, const QString& defaultValue = QString());
double numberAttribute(const QDomElement& element, const char* name, double defaultValue);
qint32 integerAttribute(const QDomElement& element, const char* name, qint32 defaultValue);
// True when the first character after leading spaces is one of 1, t, T, y, Y.
bool booleanAttribute(const QDomElement& element, const char* name, bool defaultValue);
// The attributes x, y and z, each 0 when absent.
Point3D pointAttributes(const QDomElement& element);

double leadingNumber(const QString& text);
qint32 leadingInteger(const QString& text);

// Calls the function with every child element, in document order.
template <typename Function>
void forEachChild(const QDomElement& element, Function function)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        function(child);
}

// Appends to the list an item read from every child element of that tag, in
// document order.
template <typename List>
void appendEachChild(const QDomElement& element, const char* tag, List& list)
{
    forEachChild(element, [tag, &list](const QDomElement& child) {
        if (!hasTag(child, tag))
            return;
        typename List::value_type item;
        item.read(child);
        list.append(item);
    });
}

} // namespace zok::definition_elements
