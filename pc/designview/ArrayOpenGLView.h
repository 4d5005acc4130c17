#pragma once

#include <QWidget>

namespace zok {

class Model;

// The 3-D preview of one array in the array-view dock; this form of it shows the
// design view's background only.
class ArrayOpenGLView : public QWidget
{
    Q_OBJECT

public:
    explicit ArrayOpenGLView(QWidget* parent = nullptr);

    Model* model() const { return model_; }

public slots:
    void setModel(zok::Model* model);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Model* model_ = nullptr;
};

} // namespace zok
