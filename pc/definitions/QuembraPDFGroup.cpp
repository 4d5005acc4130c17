#include "definitions/QuembraPDFSection.h"

#include "core/DomAttributes.h"
#include "definitions/QuembraNameRange.h"

#include <limits>

namespace zok {

namespace {

const QString pdfParamTag = QStringLiteral("Param");

ExpansionBudget::Usage footprintOf(const QuembraPDFParam& param)
{
    return {1, param.path.size() + param.name.size()};
}

} // namespace

bool QuembraPDFGroup::read(const QDomElement& element, const QString& groupPath, int version, ExpansionBudget& budget)
{
    QuembraPDFReadContext context;
    context.groupPath = groupPath;
    context.version = version;

    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == pdfParamTag || tag == QLatin1String("Meter")) {
            QuembraPDFParam param;
            param.read(child, context);
            param.save = param.save || save;
            const ExpansionBudget::Usage footprint = footprintOf(param);
            if (!budget.take(footprint) || !expandByRange(params, std::move(param), footprint, budget))
                return false;
        } else if (tag == QLatin1String("band")) {
            context.variable = domAttributeString(child, QStringLiteral("var"), QString()).trimmed();
            context.band = true;
            const int from = domAttributeInt(child, QStringLiteral("from"), 0, 10);
            const int to = domAttributeInt(child, QStringLiteral("to"), 0, 10);
            // Every index walks the band's children again and reads its parameters anew.
            qint64 perIndex = child.childNodes().size();
            // Counting stops once one index costs more than any budget holds, so that the
            // product below cannot overflow.
            for (QDomElement bandParam = child.firstChildElement(pdfParamTag);
                 !bandParam.isNull() && perIndex <= definition_limits::maxRecordCharacters;
                 bandParam = bandParam.nextSiblingElement(pdfParamTag))
                perIndex += QuembraPDFParam::scannedCharacters(bandParam) + context.variable.size();
            const qint64 count = qMax<qint64>(0, qint64(to) - from + 1);
            if (!budget.take(count, count * perIndex))
                return false;
            for (qint64 index = from; index <= to; ++index) {
                context.index = int(index);
                for (QDomElement bandParam = child.firstChildElement(pdfParamTag); !bandParam.isNull();
                     bandParam = bandParam.nextSiblingElement(pdfParamTag)) {
                    QuembraPDFParam param;
                    param.read(bandParam, context);
                    param.save = param.save || save;
                    if (!budget.take(footprintOf(param)))
                        return false;
                    params.push_back(std::move(param));
                }
            }
        } else if (tag == QLatin1String("Post")) {
            QuembraPDFParam param;
            for (QDomElement postParam = child.firstChildElement(pdfParamTag); !postParam.isNull();
                 postParam = postParam.nextSiblingElement(pdfParamTag)) {
                param.reset();
                param.read(postParam, context);
                if (!budget.take(footprintOf(param)))
                    return false;
                postParams.push_back(param);
            }
        }
    }

    qint64 total = 0;
    for (const auto& param : params)
        total += param.byteSize();
    byteSize = int(qBound<qint64>(std::numeric_limits<int>::min(), total, std::numeric_limits<int>::max()));
    return true;
}

} // namespace zok
