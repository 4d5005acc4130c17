#pragma once

#include <QString>
#include <QtGlobal>
#include <string>

// A program or file version: four 16-bit parts and how far the release has come.
struct VersionNumber
{
    enum ReleaseType { Alpha = 0, Beta = 1, ReleaseCandidate = 2, Release = 3 };

    // Reads texts such as "1.2.3.4", "2.1B" or "3RC". A type letter (A, B or RC) ends
    // the text, and the digits after the last "." before it are not kept; characters
    // that mean nothing here are skipped, and parts wrap at 16 bits.
    static VersionNumber parse(const std::string& text);
    static VersionNumber parse(const QString& text);

    // The first count parts joined by "." and the type letter. A count of 0 or less
    // drops the trailing zero parts, keeping at least the major part.
    QString toText(int count = 0) const;

    quint16 major = 0;
    quint16 minor = 0;
    quint16 build = 0;
    quint16 revision = 0;
    ReleaseType type = Release;
};
