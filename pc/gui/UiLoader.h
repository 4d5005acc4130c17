#pragma once

class QUiLoader;

// The program's one loader of Designer forms. It is created on first use, from any
// thread, under a lock.
QUiLoader* uiLoader();
// The main window's destruction deletes the loader under the same lock; a later
// use creates a new one.
void deleteUiLoader();
