#pragma once

#include "zipkit/tests/ZipBuilder.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtEndian>

#include <string>
#include <utility>
#include <vector>

namespace zok::quembra_test {

// Firmware packages and the library files inside them, as the maker builds them.
struct FirmwarePackage
{
    static QByteArray word(quint32 value)
    {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    // A library file for the maker and model with one section per (id, size).
    static QByteArray library(const std::vector<std::pair<quint32, int>>& sections, quint8 maker = 0x80,
        quint16 model = 61)
    {
        QByteArray bytes(1, '\0');
        bytes += QByteArray("amplifier library").leftJustified(40, '\0');
        bytes += QByteArray("0123456789");
        bytes += char(maker);
        bytes += char(model & 0xFF);
        bytes += char(model >> 8);
        bytes += char(7);
        for (const auto& [id, size] : sections) {
            const QByteArray data(size, char('a' + id % 26));
            // The length counts the trailing word.
            bytes += word(1) + word(id) + word(3) + word(quint32(size) + 4) + data + word(0xAABBCCDD);
        }
        return bytes;
    }

    // The inner archive of the speaker library, its entry under the password.
    static std::string presetArchive(const QByteArray& vslib, const std::string& password)
    {
        return zipkit::testing::buildZip(
            {{"vslib", vslib.toStdString(), ZIP_CM_DEFLATE, ZIP_EM_AES_256, password}});
    }

    static QString component(const QString& name, const QString& file)
    {
        return QStringLiteral("<component name='%1' build='1.0'><file name='%2' location=''/></component>")
            .arg(name, file);
    }

    static std::string manifest(const QString& components, const QString& model = QStringLiteral("61"))
    {
        return QStringLiteral("<?xml version='1.0' encoding='UTF-8'?><product name='KVQ7126' model='%1'>"
                              "<package name='main'><scope name='processor' build='1'>%2</scope></package></product>")
            .arg(model, components)
            .toStdString();
    }

    static QString write(const QDir& folder, const QString& fileName, std::vector<zipkit::testing::TestEntry> entries)
    {
        const QString path = folder.filePath(fileName);
        zipkit::testing::writeFile(QDir::toNativeSeparators(path).toStdString(), zipkit::testing::buildZip(entries));
        return path;
    }
};

} // namespace zok::quembra_test
