#pragma once

// Registers the program's resources (forms, images and translations) with Qt; a
// program or test that loads them calls it once before the first use.
void initSonoplexisResources();
