/*
 * Checks which XML texts get through to the Qt document model and to JUCE's parser, and what is
 * reported about the others. A table runs the same bytes through parseCheckedDom() and
 * parseCheckedXml() and compares both results. The second test tightens one bound at a time and
 * reads the error that parseCheckedDom() or checkXmlText() fills in.
 */
#include "core/CheckedXml.h"

#include <QDomElement>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using zok::XmlTextError;

// Opens the given number of elements inside one another and closes them again, so the innermost
// lies at exactly that depth: nested(2) is <a><a></a></a>.
std::string nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text;
}

// Hands the bytes over without conversion. The rows with Latin-1 and cut-off UTF-8 need them
// unchanged.
QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), int(text.size()));
}

// What each parser is given and what not. A crash (the document model recursing
// through 30,000 levels) or a hang (JUCE's parser on a processing instruction before
// text inside an element) fails the whole program, not one case.
TEST(CheckedXml, EachParserGetsOnlyWhatItCanBeTrustedWith)
{
    struct Case
    {
        std::string bytes;
        // The expected outcomes: whether parseCheckedDom() succeeds, and whether parseCheckedXml()
        // returns something other than null.
        bool dom;
        bool juce;
    };
    const Case cases[] = {
        {R"(<?xml version="1.0" encoding="UTF-8"?><?style x?><!-- c --><product name="p"><package/></product>)",
         true, true},
        {"\xEF\xBB\xBF<product/>", true, true},
        {nested(zok::defaultXmlDepthLimit), true, true},
        {nested(zok::defaultXmlDepthLimit + 1), false, false},
        {nested(30000), false, false},
        {"<a><?x?>b", false, false},
        {"<a><?x?>b</a>", true, false},
        {"<a/><?x?>", true, false},
        {R"(<!DOCTYPE a [<!ENTITY e "<b/>">]><a>&e;</a>)", false, false},
        // The document model reads the encoding a manifest declares; JUCE's parser UTF-8 only.
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a name=\"B\xFChne\"/>", true, false},
        {"<a name=\"\xE2\x82\"/>", true, false},
        {"<a>\xE2\x82", false, false},
        // What the project writer makes of control characters and resource paths.
        {R"(<a name="a&#1;b"><spkr:preset:0/></a>)", true, true},
        {"<a><b></a>", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 60));
        // Fresh for each case, so a root element from an earlier row cannot hide a failure.
        QDomDocument document;
        EXPECT_EQ(zok::parseCheckedDom(bytesOf(c.bytes), document), c.dom);
        EXPECT_EQ(document.isNull() || document.documentElement().isNull(), !c.dom);
        EXPECT_EQ(zok::parseCheckedXml(bytesOf(c.bytes)) != nullptr, c.juce);
    }

    QDomDocument latin;
    // Acceptance alone would not show that the declared encoding was used. Byte FC is "ü" in
    // ISO-8859-1, which is C3 BC in UTF-8.
    ASSERT_TRUE(zok::parseCheckedDom(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a name=\"B\xFChne\"/>"),
                                     latin));
    EXPECT_EQ(latin.documentElement().attribute("name"), QString::fromUtf8("B\xC3\xBChne"));
}

TEST(CheckedXml, ARefusalSaysWhichBoundAndWhere)
{
    XmlTextError error;
    QDomDocument document;
    // The <r> is never closed, so this counts as a syntax error and not as a bound being exceeded.
    EXPECT_FALSE(zok::parseCheckedDom(QString::fromStdString("<r>\n" + nested(40)), document, &error, {}));
    EXPECT_EQ(error.kind, XmlTextError::Syntax) << "cut short";

    zok::XmlTextBounds bounds;
    bounds.depth = 3;
    EXPECT_FALSE(zok::parseCheckedDom(QString::fromStdString("<r>\n" + nested(3) + "</r>"), document, &error, bounds));
    EXPECT_EQ(error.kind, XmlTextError::Refused);
    EXPECT_EQ(error.message, "elements are nested deeper than 3 levels");
    EXPECT_EQ(error.line, 2);
    EXPECT_TRUE(document.isNull());

    const struct
    {
        // A pointer to member lets the loop lower one bound and leave the others at their
        // defaults, so the message can come from that bound alone.
        qint64 zok::XmlTextBounds::*bound;
        const char* message;
    } limits[] = {{&zok::XmlTextBounds::elements, "the text holds more than 2 elements"},
                  {&zok::XmlTextBounds::attributes, "the text holds more than 2 attributes"},
                  {&zok::XmlTextBounds::characters, "the text holds more than 2 characters"}};
    for (const auto& limit : limits) {
        zok::XmlTextBounds tight;
        tight.*limit.bound = 2;
        // The text has three elements and three attributes and is longer than two characters, so a
        // limit of 2 is exceeded in each round.
        EXPECT_FALSE(zok::checkXmlText("<r a='1' b='2' c='3'><s/><t/></r>", tight, error));
        EXPECT_EQ(error.kind, XmlTextError::Refused);
        EXPECT_EQ(error.message, limit.message);
    }

    // A repeated attribute is not well-formed XML.
    EXPECT_FALSE(zok::parseCheckedDom(QString("<r x='1' x='2'/>"), document, &error));
    EXPECT_EQ(error.kind, XmlTextError::Syntax);
    EXPECT_FALSE(error.message.isEmpty());
    // The error still holds the syntax failure from above, so success has to reset it.
    EXPECT_TRUE(zok::checkXmlText("<r/>", {}, error));
    EXPECT_EQ(error.kind, XmlTextError::None);
}

} // namespace
