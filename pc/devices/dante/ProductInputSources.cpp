#include "devices/dante/ProductInputSources.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"

#include <QDebug>

#include <algorithm>
#include <memory>

namespace zok {

QStringList productInputSources(const QString& product, QList<int>& values)
{
    values.clear();
    DefinitionLibrary* library = DefinitionLibrary::instance();
    const std::shared_ptr<const ZokDefinitionFile> definition = library ? library->sharedByIdent(product) : nullptr;
    if (!definition || !definition->networkData)
        return {};
    if (definition->networkData->deviceType() != NetworkDeviceType::Loudspeaker) {
        qDebug() << "TODO: InputSelectionDialog::loadInputs: input selection for the processor";
        return {};
    }
    QStringList labels;
    const auto& enums = definition->networkData->loudspeakerParameters.enums;
    for (auto type = enums.cbegin(); type != enums.cend(); ++type) {
        if (type.key() == QLatin1String("inputsource")) {
            // One value per label, so that the two lists stay parallel when
            // labels share a value.
            QList<int> distinct = type->values.values();
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            for (const int value : qAsConst(distinct)) {
                for (auto label = type->values.cbegin(); label != type->values.cend(); ++label) {
                    if (label.value() == value) {
                        labels << label.key();
                        values << value;
                    }
                }
            }
            return labels;
        }
        if (type.key() == QLatin1String("audio_mode")) {
            const auto automatic = type->values.constFind(QStringLiteral("auto"));
            if (automatic != type->values.cend()) {
                values = {automatic.value()};
                labels = QStringList(automatic.key());
            }
            return labels;
        }
    }
    return labels;
}

} // namespace zok
