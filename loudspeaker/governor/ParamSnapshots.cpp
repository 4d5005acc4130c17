#include "governor/ParamSnapshots.h"

#include "governor/Crc32.h"
#include "governor/GovernorVariant.h"
#include "governor/Main.h"
#include "governor/ParamStateUpload.h"
#include "governor/ParamStore.h"
#include "governor/PortDesc.h"
#include "mandolin/MandolinIds.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Parameters 1 to the last of the image follow its label and parameter 0.
const uint32_t prm_snapshotBase = PRM_STATE_APPLICATION_BASE + 1;

uint32_t prm_snapshotHolding[PRM_SNAPSHOT_WORDS_MAX];

// Parameters 1 to the last as they stand, in the holding buffer.
const uint32_t* prm_SnapshotWords(void)
{
    prm_StateWordsGet(prm_snapshotBase, prm_SnapshotFileWords(), prm_snapshotHolding);
    return prm_snapshotHolding;
}

enum { prm_TextLineBytes = 255 };

// A text line ends at a line feed, at a NUL byte or after 255 bytes; false
// at the end of the file with nothing read.
bool prm_TextLineRead(FILE* file, char* line)
{
    size_t length = 0;
    int c = EOF;
    while (length < prm_TextLineBytes && (c = std::fgetc(file)) != EOF && c != '\n' && c != '\0')
        line[length++] = char(c);
    line[length] = '\0';
    return length > 0 || c != EOF;
}

} // namespace

void prm_SnapshotPath(uint32_t snapshot, char* path, size_t size)
{
    std::snprintf(path, size, "%s/Snapshot/Snapshot%u.dat", governor_variant->homeFolder, snapshot);
}

// A torn snapshot would be a lost one, so it is replaced whole like the
// current state.
int prm_SnapshotStoreWrite(uint32_t snapshot, const uint32_t* values, uint32_t count)
{
    PrmFileHeader header = {prm_FileVersion(), 0, count, CRC32_Compute(values, count)};
    char path[160];
    prm_SnapshotPath(snapshot, path, sizeof path);
    MAIN_FileLock();
    int written = prm_StateFileReplace(path, &header, values);
    MAIN_FileUnlock();
    return written;
}

// A snapshot enters the state only whole and with its check intact.
int prm_SnapshotLoadRead(uint32_t snapshot)
{
    std::printf("prm_SnapshotLoadRead: Snapshot=%d\n", int(snapshot));
    char path[160];
    prm_SnapshotPath(snapshot, path, sizeof path);
    bool valid = false;
    const uint32_t version = prm_FileVersion();
    const uint32_t words = prm_SnapshotFileWords();
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "rb");
    PrmFileHeader header{};
    bool read = false;
    if (file) {
        std::printf("prm_SnapshotLoadRead: Reading Header of Length=%d\n", int(sizeof header));
        // A header cut short fails like a wrong one and shows as zeros.
        bool headerRead = std::fread(&header, sizeof header, 1, file) == 1;
        if (!headerRead)
            header = PrmFileHeader{};
        if (headerRead && header.version == version && header.count == words) {
            std::printf("prm_SnapshotLoadRead: Version match %d, Payload Length Match=%d\n", int(header.version),
                        int(header.count));
            read = std::fread(prm_snapshotHolding, sizeof *prm_snapshotHolding, words, file) == words;
        } else {
            std::printf("prm_SnapshotLoadRead: Faild Version match %d=%d, Payload Length Match %d=%d\n",
                        int(header.version), int(version), int(header.count), int(words));
        }
        std::fclose(file);
    }
    MAIN_FileUnlock();
    if (read) {
        uint32_t crc = CRC32_Compute(prm_snapshotHolding, words);
        std::printf("prm_SnapshotLoadRead: Checking CRC  %x=%x\n", header.crc, crc);
        valid = crc == header.crc;
    }
    if (valid) {
        std::printf("prm_SnapshotLoadRead: File Valid, transfer data\n");
        bool changed = false;
        for (uint32_t i = 0; i < words && !changed; ++i)
            changed = prm_StateWord(prm_snapshotBase + i) != prm_snapshotHolding[i];
        prm_StateWordsSet(prm_snapshotBase, words, prm_snapshotHolding);
        if (changed)
            prm_SnapshotValuesLoaded();
    }
    std::printf("prm_SnapshotLoadRead: Snapshot=%d end %s\n", int(snapshot), valid ? "VALID" : "NOT VALID");
    return valid ? 1 : 0;
}

// Only the presence of the text form counts: its lines are read, but no
// line sets a value, so the state keeps the values it had.
int PRM_FactoryDefaultsReadAsText(void)
{
    std::printf("PRM_FactoryDefaultsReadAsText: start\n");
    char path[160];
    std::snprintf(path, sizeof path, "%s/Current/FactoryDefault.txt", governor_variant->homeFolder);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "r");
    if (!file) {
        MAIN_FileUnlock();
        return 0;
    }
    char line[prm_TextLineBytes + 1];
    while (prm_TextLineRead(file, line))
        continue;
    std::fclose(file);
    MAIN_FileUnlock();
    std::printf("PRM_FactoryDefaultsReadAsText: end\n");
    return 1;
}

int PRM_FactoryDefaultsRead(void)
{
    std::printf("PRM_FactoryDefaultsRead: start\n");
    if (governor_variant->factoryDefaults == GOVERNOR_FACTORY_QUIET) {
        int result = prm_SnapshotLoadRead(0);
        if (!result) {
            std::printf("PRM_FactoryDefaultsRead: Reading as text\n");
            result = PRM_FactoryDefaultsReadAsText();
        }
        std::printf("PRM_FactoryDefaultsRead: end\n");
        return result;
    }
    std::printf("PRM_FactoryDefaultsRead: read as bin\n");
    int result = prm_SnapshotLoadRead(0);
    if (!result) {
        std::printf("PRM_FactoryDefaultsRead: read as text\n");
        result = PRM_FactoryDefaultsReadAsText();
    }
    std::printf("PRM_FactoryDefaultsRead: success: %d\n", result);
    return result;
}

int PRM_SnapshotLoad(uint32_t target, uint32_t snapshot)
{
    if (target != PRM_TARGET_SNAPSHOT)
        return 0;
    int loaded = snapshot == 0 ? PRM_FactoryDefaultsRead() : prm_SnapshotLoadRead(snapshot);
    if (!loaded)
        return 0;
    prm_StateForceWrite();
    PRM_SendStateRestartDsps();
    PRM_SendStateStart(&g_PortBrooklyn, PRM_UPLOAD_START);
    for (PortDesc* socket : {&g_PortSocket0, &g_PortSocket1}) {
        if (socket->active)
            PRM_SendStateStart(socket, PRM_UPLOAD_START);
    }
    return 1;
}

int PRM_SnapshotStore(uint32_t target, uint32_t snapshot)
{
    if (target != PRM_TARGET_SNAPSHOT || snapshot == 0)
        return 0;
    return prm_SnapshotStoreWrite(snapshot, prm_SnapshotWords(), prm_SnapshotFileWords());
}

int PRM_MakeFactorySnapshot(void)
{
    return prm_SnapshotStoreWrite(0, prm_SnapshotWords(), prm_SnapshotFileWords());
}

uint32_t PRM_SnapshotCrc(void)
{
    return CRC32_Compute(prm_SnapshotWords(), prm_SnapshotFileWords());
}

void PRM_SystemLabel(uint32_t* words)
{
    prm_StateWordsGet(0, PRM_LABEL_WORDS, words);
}

void PRM_SystemLabelSet(const uint32_t* words, uint32_t count)
{
    uint32_t kept = count < PRM_LABEL_TEXT_WORDS ? count : uint32_t(PRM_LABEL_TEXT_WORDS);
    prm_StateWordsSet(0, kept, words);
    for (uint32_t i = kept; i < PRM_LABEL_WORDS; ++i)
        prm_StateWordSet(i, 0);
    prm_StateMarkChanged();
}
