// The error payload of a Quembra amplifier as its status table decodes it:
// any length and content give each row a defined text or leave it as it was.

#include "service/QuembraStatusRows.h"

#include "definitions/QuembraParameterDefinitionFile.h"

#include <cstdlib>

namespace {

// Section A has a 16-bit code and a flags byte, B an 8-bit code only; C's
// code names a table that does not exist, D's lies past every payload.
const char definitionText[] = R"(<QuembraDefinitions>
  <Table name="enum">
    <EnumType type="10" name="a_codes">
      <EnumValue label="No Error">0</EnumValue>
      <EnumValue label="Over Temperature">1</EnumValue>
      <EnumValue label="Notice">-1</EnumValue>
    </EnumType>
    <EnumType type="11" name="b_codes">
      <EnumValue label="Fine">0</EnumValue>
      <EnumValue label="Fan Stalled">3</EnumValue>
    </EnumType>
  </Table>
  <Device type="amplifier">
    <Segment name="main" version="1">
      <Section name="status"><Section name="ampli">
        <Section name="errors" methods="GET">
          <Param name="A_code" type="u16" len="1" enum="10"/>
          <Param name="A_flags" type="u8" len="1"/>
          <Param name="B_code" type="u8" len="1" enum="11"/>
          <Param name="C_code" type="u32" len="1" enum="99"/>
          <Param name="pad" type="u32" len="1"/>
          <Param name="D_flags" type="u8" len="1"/>
          <Param name="D_code" type="i32" len="1" enum="10"/>
        </Section>
      </Section></Section>
    </Segment>
  </Device>
</QuembraDefinitions>)";

const zok::QuembraParameterDefinitionFile& definition()
{
    static zok::QuembraParameterDefinitionFile file;
    static const bool read = file.read(QString::fromLatin1(definitionText));
    if (!read)
        std::abort();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), int(size));
    const zok::QuembraParameterDefinitionFile& file = definition();
    int payloadId = -1;
    const std::vector<QuembraStatusRow> rows = quembraStatusRows(file, payloadId);
    if (payloadId < 0 || rows.size() != 4)
        std::abort();
    for (const QuembraStatusRow& row : rows) {
        QuembraStatusText out;
        const bool decoded = decodeQuembraStatus(file, row, payload, out);
        if (decoded && (out.text.isEmpty() || !out.colour.isValid()))
            std::abort();
        if (decoded && qint64(row.codeOffset) + row.codeSize > payload.size())
            std::abort();
    }
    return 0;
}
