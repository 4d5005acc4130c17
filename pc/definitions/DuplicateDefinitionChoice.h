#pragma once

#include <QString>

namespace zok {

class ZokDefinitionFile;

// Two packages give the same ident. Both decide whether the new package replaces the
// definition held so far; the paths are those of the two package files (the held
// one's may be empty when unknown).

// Internal mode: asks the user in a modal message box.
bool askUseNewDuplicate(const ZokDefinitionFile& current, const QString& currentPath,
                        const ZokDefinitionFile& candidate, const QString& candidatePath);
// Otherwise: the new package wins only with a newer file_version (a stage A, B or RC
// ranks below the release of the same numbers); on a tie the held one stays.
bool preferNewDuplicate(const ZokDefinitionFile& current, const ZokDefinitionFile& candidate);

} // namespace zok
