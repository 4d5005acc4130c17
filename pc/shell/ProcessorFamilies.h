#pragma once

// Gives the product table the classes of every processor family, so that the
// document reader, the preset reader and the add-processor command make them.
void registerProcessorFamilies();
