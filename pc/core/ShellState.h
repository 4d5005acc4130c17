#pragma once

#include <atomic>

// Values that the application's start-up sets and the core reads. They are plain
// process-wide values: start-up writes them before any window or worker thread exists.

// Logical DPI of the primary screen; 96 when there is no primary screen.
extern int screenLogicalDpi;

// Set by the program's shut-down before it deletes the process-wide objects, and
// cleared by its start-up. While it is set, the singleton accessors that take a
// lock (selection, definitions, Dante devices) create nothing: a worker that asks
// for one gets the object before it is deleted, or none after.
extern std::atomic<bool> shellShuttingDown;
