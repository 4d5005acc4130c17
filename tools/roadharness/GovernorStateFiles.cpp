/*
 * Reads the state files the simulated governor saves and picks single words out of the newest. A
 * file is a header of four words (version, generation, count, checksum) followed by count state
 * words, and one that fails a check is left out as if absent. The lookups share currentStateFiles,
 * which reads the disk afresh on each call and puts the highest generation first.
 */
#include "roadharness/GovernorStateFiles.h"

#include "devices/dante/wire/Crc32.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

namespace zok::road {

namespace {

// The governor's layout of its state image and files: the label, the
// snapshot entries of its product's table, then its GLOBAL words.
enum : quint32 {
    StateFileVersion = 4,
    ApplicationBase = 16,
    GlobalWords = 17,
    // The largest state the governor's store holds.
    StateWordsMax = 4431
};

const char governorAppFolder[] = "governor/home/user/LoskGovernorApp/Current";

// Runs over the words as they lie in memory, four bytes each, so the result depends on the host's
// byte order.
quint32 wordsCrc(const quint32* words, quint32 count)
{
    return Crc32_compute(reinterpret_cast<const uint8_t*>(words), 4u * count);
}

// The fields are filled in before the checks, so on false the contents of file mean nothing and
// the caller drops them.
bool readStateFile(const QString& path, CurrentStateFile& file)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    quint32 header[4];
    if (bytes.size() < int(sizeof header))
        return false;
    std::memcpy(header, bytes.constData(), sizeof header);
    file.path = path;
    file.version = header[0];
    file.generation = header[1];
    file.count = header[2];
    file.crc = header[3];
    // The lower bound leaves at least one application word, so count - GlobalWords cannot wrap
    // below zero in the lookups. The upper bound is tested before the count sizes anything. The
    // length must match exactly: 34 words, the fewest accepted, need 16 + 136 = 152 bytes.
    if (file.version != StateFileVersion || file.count <= ApplicationBase + GlobalWords || file.count > StateWordsMax
        || bytes.size() != int(sizeof header + 4u * file.count))
        return false;
    file.words.resize(file.count);
    std::memcpy(file.words.data(), bytes.constData() + sizeof header, 4u * file.count);
    // A file caught while it is replaced does not count.
    return wordsCrc(file.words.data(), file.count) == file.crc;
}

} // namespace

std::vector<CurrentStateFile> currentStateFiles(const QString& base)
{
    std::vector<CurrentStateFile> files;
    const QDir folder(QDir(base).filePath(QString::fromLatin1(governorAppFolder)));
    // The two files are judged separately, so while one is being replaced the other can still
    // answer.
    for (int index = 0; index < 2; ++index) {
        CurrentStateFile file;
        if (readStateFile(folder.filePath(QStringLiteral("CurrentState%1.dat").arg(index)), file))
            files.push_back(file);
    }
    std::sort(files.begin(), files.end(),
              [](const CurrentStateFile& a, const CurrentStateFile& b) { return a.generation > b.generation; });
    return files;
}

bool newestApplicationWord(const QString& base, int parameter, quint32& word, quint32* generation)
{
    const std::vector<CurrentStateFile> files = currentStateFiles(base);
    // With a count of 100 the GLOBAL words start at 83, so parameters 0 to 66 pass and 67 is
    // refused. On false, word and generation stay untouched, which lets a polling caller keep the
    // last values it saw.
    if (files.empty() || parameter < 0 || ApplicationBase + quint32(parameter) >= files.front().count - GlobalWords)
        return false;
    word = files.front().words[ApplicationBase + quint32(parameter)];
    if (generation)
        *generation = files.front().generation;
    return true;
}

bool newestGlobalWord(const QString& base, int parameter, quint32& word)
{
    const std::vector<CurrentStateFile> files = currentStateFiles(base);
    if (files.empty() || parameter < 0 || quint32(parameter) >= GlobalWords)
        return false;
    // Counted from the end of the image: with 100 words, parameter 3 is word 100 - 17 + 3 = 86.
    word = files.front().words[files.front().count - GlobalWords + quint32(parameter)];
    return true;
}

quint32 floatBits(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool newestSnapshotBlockCrc(const QString& base, quint32& crc)
{
    const std::vector<CurrentStateFile> files = currentStateFiles(base);
    if (files.empty())
        return false;
    const CurrentStateFile& newest = files.front();
    // Leaves out the first application word and the GLOBAL words: of 100 words it covers the 66
    // from 17 to 82.
    crc = wordsCrc(newest.words.data() + ApplicationBase + 1, newest.count - ApplicationBase - 1 - GlobalWords);
    return true;
}

} // namespace zok::road
