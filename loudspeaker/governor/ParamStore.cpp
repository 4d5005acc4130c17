/*
 * Keeps the live parameter image as an array of atomic words and serves the numbered targets from
 * it; CURRENT_STATE and SNAPSHOT share one region, GLOBAL has its own, and METERS reads go to
 * MANDOLIN_GetDspParameter instead. A set stores the word, marks the state changed so that the
 * current-state writer saves it, and for GLOBAL values also runs the side effect. Range checks and
 * steps work from the definition rows and store nothing: the caller passes their result on to
 * PRM_SetTargetParameter. PRM_Init comes first and leaves the image zeroed, not at the table
 * defaults.
 */
#include "governor/ParamStore.h"

#include "governor/GovernorVariant.h"
#include "governor/IndicatorLed.h"
#include "governor/Main.h"
#include "governor/MandolinMeters.h"
#include "governor/ParamFiles.h"
#include "governor/ParamStateUpload.h"
#include "platform/PlatRoot.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// The current-state writer reads the live image while the main loop changes
// it, without a lock: every word is an atomic of its own. A change stores its
// word before it sets the dirty flag, so a word the writer's copy missed is
// marked again and taken by the next pass.
std::atomic<uint32_t> prm_state[PRM_STATE_WORDS_MAX];

// The names stand in PrmTarget order, so a change to that enum must be made here too.
const char* prm_TargetName(uint32_t target)
{
    static const char* const names[] = {"CURRENT_STATE", "METERS", "GLOBAL", "SNAPSHOT"};
    return target < 4 ? names[target] : "UNKNOWN";
}

// existsLine is used as a printf format and must hold exactly one %s, for the path. A folder that
// had to be made prints nothing.
void prm_CreateFolder(const char* path, const char* existsLine)
{
    struct stat info;
    if (PLAT_Stat(path, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            std::printf(existsLine, path);
        else
            std::printf("mkdir of %s produced error code %d\r\n", path, 20);
        return;
    }
    if (prm_MakeFolder(path, 0755) != 0)
        std::printf("mkdir of %s produced error code %d\r\n", path, errno);
}

// The home folder comes first because the others lie inside it. The file lock is held from the
// first folder to the notes file.
void prm_CreateFolders(void)
{
    const char* const subFolders[] = {"Snapshot", "Current", "MicSweep", "Log"};
    MAIN_FileLock();
    prm_CreateFolder(governor_variant->homeFolder, "Created Master Folder %s.\r\n");
    for (const char* sub : subFolders) {
        char path[160];
        std::snprintf(path, sizeof path, "%s/%s", governor_variant->homeFolder, sub);
        bool current = std::strcmp(sub, "Current") == 0;
        prm_CreateFolder(path, current ? "Created Current State Folder %s.\r\n" : "Created Master Folder %s.\r\n");
    }
    char notes[160];
    std::snprintf(notes, sizeof notes, "%s/%s", governor_variant->homeFolder, "diagnosticNotes.txt");
    // Tried for reading first because opening with "w" would empty notes that already exist.
    FILE* file = PLAT_Fopen(notes, "r");
    if (!file)
        file = PLAT_Fopen(notes, "w");
    if (file)
        std::fclose(file);
    MAIN_FileUnlock();
}

// Both limits are inclusive, and the kind decides how the same bits compare: 0xFFFFFFFF is -1 in a
// signed row but 4294967295 in an unsigned one. Switch rows take the signed path. NaN never
// passes.
bool prm_InRange(const ParameterDefinition* row, uint32_t value)
{
    switch (row->kind) {
    case PRM_KIND_FLOAT: {
        float real = prm_WordToFloat(value);
        return !std::isnan(real) && real >= prm_WordToFloat(row->min) && real <= prm_WordToFloat(row->max);
    }
    case PRM_KIND_UNSIGNED:
        return value >= row->min && value <= row->max;
    default:
        return int32_t(value) >= int32_t(row->min) && int32_t(value) <= int32_t(row->max);
    }
}

// The platform build's messages name the target by its number.
void prm_ReportOutOfRangeNumbered(uint32_t target, uint32_t number, const ParameterDefinition* row, uint32_t value)
{
    if (row->kind == PRM_KIND_FLOAT)
        std::printf("Target %d Parameter num=%d value not in range val=%f, min=%f, max=%f\n", int(target),
                    int(number), double(prm_WordToFloat(value)), double(prm_WordToFloat(row->min)),
                    double(prm_WordToFloat(row->max)));
    else if (row->kind == PRM_KIND_UNSIGNED)
        std::printf("Target %d Parameter num=%d value not in range val=%x, min=%x, max=%x\n", int(target),
                    int(number), value, row->min, row->max);
    else
        std::printf("Target %d Parameter num=%d value not in range val=%d, min=%d, max=%d\n", int(target),
                    int(number), int32_t(value), int32_t(row->min), int32_t(row->max));
}

void prm_ReportOutOfRange(uint32_t target, uint32_t number, const ParameterDefinition* row, uint32_t value)
{
    if (governor_variant->rangeMessages == GOVERNOR_RANGE_TARGET_NUMBERED) {
        prm_ReportOutOfRangeNumbered(target, number, row, value);
        return;
    }
    const char* name = prm_TargetName(target);
    if (row->kind == PRM_KIND_FLOAT)
        std::printf("PRM_ValidateTargetParameter: Target %s Parameter num=%d value not in range val=%f, min=%f, "
                    "max=%f\n",
                    name, int(number), double(prm_WordToFloat(value)), double(prm_WordToFloat(row->min)),
                    double(prm_WordToFloat(row->max)));
    else if (row->kind == PRM_KIND_UNSIGNED)
        std::printf("PRM_ValidateTargetParameter: Target %s Parameter num=%d value not in range val=%x, min=%x, "
                    "max=%x\n",
                    name, int(number), value, row->min, row->max);
    else
        std::printf("PRM_ValidateTargetParameter: Target %s Parameter num=%d value not in range val=%d, min=%d, "
                    "max=%d\n",
                    name, int(number), int32_t(value), int32_t(row->min), int32_t(row->max));
}

// The indicator settings among the GLOBAL values reach the LED manager as
// soon as they are stored, on a unit that has the LEDs' driver.
void prm_GlobalSideEffect(uint32_t number, uint32_t value)
{
    // A build with its own applyGlobal handles every number itself; the LED check and the cases
    // below are then skipped.
    if (prm_Tables()->applyGlobal) {
        prm_Tables()->applyGlobal(number, value);
        return;
    }
    if (!MAIN_LedChipFitted())
        return;
    switch (number) {
    case PRM_GLOBAL_INDICATOR_FLAGS:
        ILM_SetLEDEventFlags(prm_WordToFloat(value));
        break;
    // Any nonzero value counts as on, not just 1.
    case PRM_GLOBAL_FAULT_SUMMARY:
        ILM_SetLEDEvent(ILM_EVENT_FAULT, value ? ILM_STATE_ON : ILM_STATE_OFF, value ? -1 : 0);
        break;
    case PRM_GLOBAL_LIMIT_SUMMARY:
        ILM_SetLEDEvent(ILM_EVENT_LIMIT, value ? ILM_STATE_ON : ILM_STATE_OFF, value ? -1 : 0);
        break;
    default:
        break;
    }
}

// A step that passes a limit stops at it. Unsigned values add modulo 2^32
// and compare unsigned, as the values themselves do.
uint32_t prm_StepClamped(const ParameterDefinition* row, uint32_t value, uint32_t step)
{
    switch (row->kind) {
    case PRM_KIND_FLOAT: {
        float sum = prm_WordToFloat(value) + prm_WordToFloat(step);
        if (sum > prm_WordToFloat(row->max))
            return row->max;
        if (sum < prm_WordToFloat(row->min))
            return row->min;
        return prm_FloatToWord(sum);
    }
    case PRM_KIND_UNSIGNED: {
        // The wrap lets a step act as a decrement: value 5 with step 0xFFFFFFFF gives 4.
        uint32_t sum = value + step;
        if (sum > row->max)
            return row->max;
        if (sum < row->min)
            return row->min;
        return sum;
    }
    default: {
        // Summed in 64 bits because 2147483647 + 1 would overflow an int32_t; here it gives
        // 2147483648, which is above every possible max and so stops at max.
        int64_t sum = int64_t(int32_t(value)) + int32_t(step);
        if (sum > int32_t(row->max))
            return row->max;
        if (sum < int32_t(row->min))
            return row->min;
        return uint32_t(int32_t(sum));
    }
    }
}

} // namespace

void PRM_Init(void)
{
    for (uint32_t index = 0; index < prm_StateWords(); ++index)
        prm_StateWordSet(index, 0);
    prm_CurrentStateInit();
    prm_UploadMessageInit();
    prm_FileTableInit();
    prm_CreateFolders();
}

// Goes straight to the image, entry 0 included, without marking the state changed or running
// GLOBAL side effects. Every number below the two counts must have a definition row, as the row is
// used without a null check.
void prm_StateSetDefaults(void)
{
    for (uint32_t n = 0; n < prm_SnapshotEntries(); ++n)
        prm_StateWordSet(PRM_STATE_APPLICATION_BASE + n, prm_Definition(PRM_TARGET_SNAPSHOT, n)->def);
    for (uint32_t n = 0; n < prm_GlobalCount(); ++n)
        prm_StateWordSet(prm_StateGlobalBase() + n, prm_Definition(PRM_TARGET_GLOBAL, n)->def);
}

// Runs the side effects from the stored words without storing or marking anything. Starts at 1, as
// number 0 cannot be set through PRM_SetTargetParameter either.
void PRM_ApplyGlobalParameters(void)
{
    for (uint32_t number = 1; number < prm_GlobalCount(); ++number)
        prm_GlobalSideEffect(number, prm_StateWord(prm_StateGlobalBase() + number));
}

// Relaxed order keeps each word whole but promises nothing about the order in which another thread
// sees different words. The index is not checked and must be below PRM_STATE_WORDS_MAX.
uint32_t prm_StateWord(uint32_t index)
{
    return prm_state[index].load(std::memory_order_relaxed);
}

void prm_StateWordSet(uint32_t index, uint32_t value)
{
    prm_state[index].store(value, std::memory_order_relaxed);
}

// Not one consistent picture: a word can change while the later ones are still being copied.
void prm_StateWordsGet(uint32_t first, uint32_t count, uint32_t* words)
{
    for (uint32_t i = 0; i < count; ++i)
        words[i] = prm_StateWord(first + i);
}

void prm_StateWordsSet(uint32_t first, uint32_t count, const uint32_t* words)
{
    for (uint32_t i = 0; i < count; ++i)
        prm_StateWordSet(first + i, words[i]);
}

uint32_t PRM_GetApplicationStringCount(void)
{
    return 0;
}

const char* PRM_GetApplicationString(uint32_t index)
{
    (void)index;
    return "";
}

// The count includes number 0, so the numbers that can be set run from 1 to count - 1.
uint32_t PRM_GetTargetParameterCount(uint32_t target)
{
    switch (target) {
    case PRM_TARGET_CURRENT_STATE:
    case PRM_TARGET_SNAPSHOT:
        return prm_SnapshotEntries();
    case PRM_TARGET_METERS:
        return prm_Tables()->meterCount;
    case PRM_TARGET_GLOBAL:
        return prm_GlobalCount();
    default:
        return 0;
    }
}

// An unknown target or a number past the end of a stored table reads as 0, which looks the same as
// a stored 0.
uint32_t PRM_GetTargetParameter(uint32_t target, uint32_t number)
{
    switch (target) {
    case PRM_TARGET_CURRENT_STATE:
    case PRM_TARGET_SNAPSHOT:
        return number < prm_SnapshotEntries() ? prm_StateWord(PRM_STATE_APPLICATION_BASE + number) : 0;
    case PRM_TARGET_GLOBAL:
        return number < prm_GlobalCount() ? prm_StateWord(prm_StateGlobalBase() + number) : 0;
    case PRM_TARGET_METERS:
        return MANDOLIN_GetDspParameter(number);
    default:
        return 0;
    }
}

// Returns 1 when the number is accepted, even if the value was already there, and 0 for METERS,
// number 0 or a number past the end. The value is not checked against its range here;
// PRM_ValidateTargetParameter does that beforehand.
int PRM_SetTargetParameter(uint32_t target, uint32_t number, uint32_t value)
{
    switch (target) {
    case PRM_TARGET_CURRENT_STATE:
    case PRM_TARGET_SNAPSHOT: {
        if (number < 1 || number >= prm_SnapshotEntries())
            return 0;
        uint32_t index = PRM_STATE_APPLICATION_BASE + number;
        // An unchanged value is not marked, which spares the writer a needless file write.
        if (prm_StateWord(index) != value) {
            prm_StateWordSet(index, value);
            prm_StateMarkChanged();
        }
        return 1;
    }
    case PRM_TARGET_GLOBAL:
        if (number < 1 || number >= prm_GlobalCount())
            return 0;
        // Unlike the snapshot values, a GLOBAL is stored, marked and applied even when it is
        // unchanged, so setting the same value again drives the LED again.
        prm_StateWordSet(prm_StateGlobalBase() + number, value);
        prm_StateMarkChanged();
        prm_GlobalSideEffect(number, value);
        return 1;
    default:
        return 0;
    }
}

// Returns 1 when the value may be used as it is. An out-of-range value is reported and replaced by
// the row's default, still with 0 returned; a number without a row also gives 0 but leaves the
// value alone.
int PRM_ValidateTargetParameter(uint32_t target, uint32_t number, uint32_t* value)
{
    uint32_t metersDefined = prm_Tables()->metersDefined;
    // With 100 defined meters, numbers 100 to 106 pass unchecked and 107 is refused.
    if (target == PRM_TARGET_METERS && number >= metersDefined)
        return number < metersDefined + PRM_METERS_UNCHECKED ? 1 : 0;
    const ParameterDefinition* row = prm_Definition(target, number);
    if (!row)
        return 0;
    if (prm_InRange(row, *value))
        return 1;
    prm_ReportOutOfRange(target, number, row, *value);
    *value = row->def;
    return 0;
}

// Only computes the stepped value; the image stays as it was. A number without a row gives 0.
uint32_t PRM_StepTargetParameter(uint32_t target, uint32_t number, uint32_t step)
{
    const ParameterDefinition* row = prm_Definition(target, number);
    if (!row)
        return 0;
    uint32_t value = PRM_GetTargetParameter(target, number);
    if (prm_Tables()->clampedSteps)
        return prm_StepClamped(row, value, step);
    // Without clamping, a sum above max restarts at min and the excess is dropped: with limits 0
    // to 10, value 9 and step 3 give 0, not 1 or 2.
    switch (row->kind) {
    case PRM_KIND_FLOAT: {
        float sum = prm_WordToFloat(value) + prm_WordToFloat(step);
        return sum > prm_WordToFloat(row->max) ? row->min : prm_FloatToWord(sum);
    }
    case PRM_KIND_UNSIGNED: {
        // The 64-bit sum keeps the carry, so here step 0xFFFFFFFF is a huge increase and not a
        // decrement: from 5 it gives 4294967300, above any max, and the result is min.
        uint64_t sum = uint64_t(value) + step;
        return sum > row->max ? row->min : uint32_t(sum);
    }
    default: {
        int64_t sum = int64_t(int32_t(value)) + int32_t(step);
        return sum > int32_t(row->max) ? row->min : uint32_t(int32_t(sum));
    }
    }
}
