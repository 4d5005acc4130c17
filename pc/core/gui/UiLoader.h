#pragma once

class QUiLoader;

// The program's one loader of Designer forms. It is created on first use, from any
// thread, and lives until the process ends.
QUiLoader* uiLoader();
