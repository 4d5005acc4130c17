#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace zok {

// What a parameter definition says about how the parameter may be reached.
struct TarixAccess
{
    enum ty : int { None = 0, Read = 1, Write = 2, ReadWrite = 3 };
};

// How a parameter's value is kept beyond what its data type says.
struct TarixStorageType
{
    enum ty : int { ByDataType = 0, Int32 = 1, String = 2 };
};

// Which side of its off threshold switches a parameter off.
struct TarixOffKind
{
    enum ty : int { None = 0, Above = 1, Below = 2 };
};

// One parameter of a Tarix object, as the parameter definitions give it.
struct TarixParamDef
{
    // The position in the parameter list; -1 until numbered.
    int number = -1;
    // Object number in bits 30..16, method index in bits 15..0.
    quint32 key = 0;
    // A tarix::DataType::ty code.
    int dataType = 0;
    // The enumeration number or the size; -1 when neither is given.
    int enumOrSize = -1;
    QString name;
    QString fullName;
    QString customTypeName;
    int storageType = TarixStorageType::ByDataType;
    double minimum = 0.0;
    double maximum = 0.0;
    double defaultValue = 0.0;
    double offThreshold = 0.0;
    int offKind = TarixOffKind::None;
    int access = TarixAccess::ReadWrite;
    bool save = true;

    int object() const { return int(key >> 16); }
    int methodIndex() const { return int(key & 0xFFFF); }
};

// One object instance; after instantiation in a channel its offset is the absolute
// object number.
struct TarixObjectDef
{
    QString name;
    int offset = 0;
    int filterKind = 0;
    int objectClass = 0;
    QVector<TarixParamDef> parameters;
};

// One channel instance; its offset is the base object number of its objects.
struct TarixChannelDef
{
    QString name;
    int offset = 0;
    QVector<TarixObjectDef> objects;
};

struct TarixSegmentDef
{
    QString name;
    QVector<TarixChannelDef> channels;
};

struct TarixEnumValue
{
    QString label;
    int value = 0;
};

struct TarixEnumType
{
    QString name;
    int number = 0;
    QVector<TarixEnumValue> values;
};

// The filter kind of an object's "ftype" text, compared without regard to case;
// 0 for any other text.
int tarixFilterKind(const QString& ftype);
// The object class of an object's name, compared without regard to case and white
// space; 0 when no name matches.
int tarixObjectClass(const QString& name);

} // namespace zok
