#pragma once

// Values that start-up and the theme loader of the application shell set, and that
// the core reads. They are plain process-wide values: start-up writes them before
// any window or worker thread exists.

// Logical DPI of the primary screen; 96 when there is no primary screen.
extern int screenLogicalDpi;

// Set while the dark colour theme is active; message boxes then ask for a dark title bar.
extern bool darkThemeActive;
