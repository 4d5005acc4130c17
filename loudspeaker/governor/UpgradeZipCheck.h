#pragma once

#include <cstddef>
#include <cstdint>

// What an upgrade package may hold before it is unpacked: plain files whose
// names are safe to install by, and nothing that could land outside the
// folder it is unpacked into.

enum {
    // The end record and the longest comment that may follow it.
    UPM_ZIP_TAIL_BYTES = 22 + 65535
};

struct UpmZipDirectory {
    uint64_t offset;
    uint32_t bytes;
    uint32_t entries;
};

// True for a name of letters, digits, ".", "_" and "-" only, other than "."
// and "..".
bool UPM_NameAllowed(const char* name, size_t length);

// Finds the central directory from the end of a package of the given size
// (the tail is its last bytes). 1 when it ends where the end record starts,
// else 0.
int UPM_ZipFindDirectory(const uint8_t* tail, size_t tailBytes, uint64_t fileBytes, UpmZipDirectory* directory);

// 1 when the directory holds exactly its entries and nothing after them,
// each one that unzip makes a plain file of (no folder, no link), with an
// allowed name.
int UPM_ZipEntriesAllowed(const uint8_t* bytes, size_t count, uint32_t entries);
