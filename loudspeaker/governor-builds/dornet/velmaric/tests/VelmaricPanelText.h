#pragma once

#include "sim/loudspeaker/SimLcdPanel.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads a line of text off the simulated panel's glass: every character of
// one of the panel's fonts is drawn once into memory through the
// framework's own glyph code, and the ink of one colour in a rectangle is
// then matched against them column by column.
class VelmaricPanelText {
public:
    explicit VelmaricPanelText(uint8_t fontId);

    // The text the ink spells, without leading and trailing blanks; empty
    // when the rectangle holds no ink of the colour, "?" when the ink spells
    // nothing in the font.
    std::string read(const sim::SimLcdPanel& lcd, int x, int y, int width, int height, uint16_t ink) const;

private:
    struct Glyph {
        char character;
        int width;
        // width × height, row by row.
        std::vector<bool> ink;
    };

    bool fits(const Glyph& glyph, const std::vector<bool>& mask, int maskWidth, int column, int row) const;

    int height_ = 0;
    std::vector<Glyph> glyphs_;
};
