// Renders the panel's fonts without smoothing into glyph cells of the exact
// metrics the display build's font table promises (height, baseline row,
// widest glyph), and writes them as C++ data: continuous bit streams, most
// significant bit first, for the proportional fonts of codes 32-127, and
// byte-aligned rows behind a searched index of 192 codes for font 29.

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Metrics {
    int id;
    int size;
    int baseline;
    int width;
    int height;
    int defaultChar;
    // The face's pixel size; 0: from the nominal size.
    int pixels = 0;
};

// Id, nominal size, baseline row, widest glyph, height, default character.
// Two fonts take a smaller face, so that their labels' longest texts fit:
// font 0 the debug page's lines of up to 25 characters (a MAC or IP address
// behind its caption) in 120 pixels, font 5 the status bar's "Undefined"
// and "-100.0 dB" in 59.
const Metrics panelFonts[] = {
    {0, 7, 9, 9, 12, 0, 8},     {1, 8, 8, 11, 10, ' '},  {2, 9, 9, 12, 12, ' '},   {3, 8, 10, 10, 12, ' '},
    {4, 9, 10, 11, 12, ' '}, {5, 10, 11, 12, 14, ' ', 11}, {6, 11, 12, 14, 15, ' '}, {10, 16, 17, 19, 21, ' '},
    {12, 20, 20, 24, 25, ' '}, {14, 24, 25, 29, 31, ' '}, {34, 15, 16, 18, 20, 'N'}, {54, 8, 12, 11, 13, ' '},
};
// The font of 192 characters: the printable ASCII codes and Latin-1's upper half.
const Metrics wideFont = {29, 8, 10, 10, 12, ' '};

struct Glyph {
    int width;
    std::vector<bool> pixels; // width × height, row by row
};

// The face's ascenders must fit above the baseline.
const double ascenderShare = 0.76;

std::vector<Glyph> renderGlyphs(const QFont& face, const Metrics& metrics, const std::vector<int>& codes)
{
    QFont font = face;
    const int pixelSize = metrics.pixels ? metrics.pixels
                                         : std::min(int(std::lround(metrics.size * 1.3)),
                                                    int(std::floor(metrics.baseline / ascenderShare)));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    QFontMetrics measure(font);
    std::vector<Glyph> glyphs;
    for (int code : codes) {
        const QChar character(code);
        const int advance = std::clamp(measure.horizontalAdvance(character), 1, metrics.width);
        QImage image(metrics.width * 2, metrics.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.baseline, QString(character));
        painter.end();
        Glyph glyph{advance, {}};
        for (int row = 0; row < metrics.height; ++row)
            for (int column = 0; column < advance; ++column)
                glyph.pixels.push_back(qGray(image.pixel(column, row)) < 128);
        glyphs.push_back(glyph);
    }
    // The widest glyph is exactly the font's width: the widest drawn one is
    // given blank columns up to it.
    auto widest = std::max_element(glyphs.begin(), glyphs.end(),
                                   [](const Glyph& a, const Glyph& b) { return a.width < b.width; });
    if (widest->width < metrics.width) {
        Glyph wide{metrics.width, {}};
        for (int row = 0; row < metrics.height; ++row)
            for (int column = 0; column < metrics.width; ++column)
                wide.pixels.push_back(column < widest->width && widest->pixels[row * widest->width + column]);
        *widest = wide;
    }
    return glyphs;
}

std::vector<uint8_t> packStream(const Glyph& glyph)
{
    std::vector<uint8_t> bytes((glyph.pixels.size() + 7) / 8, 0);
    for (size_t bit = 0; bit < glyph.pixels.size(); ++bit)
        if (glyph.pixels[bit])
            bytes[bit / 8] |= uint8_t(0x80 >> (bit % 8));
    return bytes;
}

std::vector<uint8_t> packRows(const Glyph& glyph, int height)
{
    const int perRow = (glyph.width - 1) / 8 + 1;
    std::vector<uint8_t> bytes(size_t(perRow * height), 0);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < glyph.width; ++column)
            if (glyph.pixels[size_t(row * glyph.width + column)])
                bytes[size_t(row * perRow + column / 8)] |= uint8_t(0x80 >> (column % 8));
    return bytes;
}

void writeBytes(QTextStream& out, const char* type, const QString& name, const std::vector<unsigned>& values)
{
    out << "const " << type << " " << name << "[] = {";
    for (size_t at = 0; at < values.size(); ++at)
        out << (at % 28 == 0 ? "\n    " : " ") << values[at] << ",";
    out << "\n};\n\n";
}

void writeFont(QTextStream& out, const QFont& face, const Metrics& metrics, bool wide)
{
    std::vector<int> codes;
    for (int code = 32; code < 128; ++code)
        codes.push_back(code);
    if (wide)
        for (int code = 160; code < 256; ++code)
            codes.push_back(code);
    const std::vector<Glyph> glyphs = renderGlyphs(face, metrics, codes);
    std::vector<unsigned> data, offsets, widths, index;
    for (const Glyph& glyph : glyphs) {
        offsets.push_back(unsigned(data.size()));
        widths.push_back(unsigned(glyph.width));
        for (uint8_t byte : wide ? packRows(glyph, metrics.height) : packStream(glyph))
            data.push_back(byte);
    }
    const QString prefix = QString("gui_font%1").arg(metrics.id);
    writeBytes(out, "uint8_t", prefix + "Data", data);
    writeBytes(out, "uint16_t", prefix + "Offsets", offsets);
    writeBytes(out, "uint8_t", prefix + "Widths", widths);
    if (wide) {
        for (int code : codes)
            index.push_back(unsigned(code));
        writeBytes(out, "uint8_t", prefix + "Index", index);
    }
    out << "const GuiFont Gui_PanelFont" << metrics.id << " = {0, "
        << (wide ? "GUI_FONT_INDEXED | GUI_FONT_SEARCHED | GUI_FONT_PROPORTIONAL" : "GUI_FONT_PROPORTIONAL")
        << ", 32, " << codes.size() << ", " << metrics.defaultChar << ", " << metrics.size << ", 0, "
        << metrics.baseline << ", " << metrics.width << ", " << metrics.height << ", "
        << (wide ? "0" : "GUI_PACK_STREAM") << ", " << (wide ? prefix + "Index" : QString("nullptr")) << ", "
        << prefix << "Offsets, " << prefix << "Widths, " << prefix << "Data};\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: panelfonts <face.ttf> <output.cpp>\n");
        return 2;
    }
    const int loaded = QFontDatabase::addApplicationFont(argv[1]);
    if (loaded < 0) {
        std::fprintf(stderr, "panelfonts: cannot load %s\n", argv[1]);
        return 1;
    }
    const QFont face(QFontDatabase::applicationFontFamilies(loaded).value(0));
    QFile file(argv[2]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "panelfonts: cannot write %s\n", argv[2]);
        return 1;
    }
    QTextStream out(&file);
    out << "// The front panel's fonts, drawn from the DejaVu Sans face (fonts-dejavu-core,\n"
           "// free licence) by tools/panelfonts; do not edit by hand.\n\n"
           "#include \"governor-builds/dornet/gui/GuiFontData.h\"\n\n"
           "// Constant arrays at namespace scope stay within this file.\n\n";
    for (const Metrics& metrics : panelFonts)
        writeFont(out, face, metrics, false);
    writeFont(out, face, wideFont, true);
    return 0;
}
