#pragma once

#include "model/AbstractLineArray.h"

#include <QString>
#include <vector>

namespace zok {

// One SPL model: a named selection of the document's arrays whose combined
// coverage is predicted. An empty selection stands for all arrays.
class SplCalcThread : public ModelNode
{
public:
    explicit SplCalcThread(node::BaseNode* parent);

    std::string typeName() const override { return name_.toStdString(); }

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    const std::vector<AbstractLineArray*>& arrays() const { return arrays_; }
    bool holdsArray(const AbstractLineArray* array) const;
    // Appends the array unless it is listed, with an undoable notice.
    void addArray(AbstractLineArray* array);
    // Every occurrence; true when one was listed.
    bool removeArray(const AbstractLineArray* array);

private:
    QString name_;
    std::vector<AbstractLineArray*> arrays_;
};

} // namespace zok
