#pragma once

#include "platform/color/VclColor.h"

#include <QComboBox>

namespace jss {

// A choice of colour as the settings store them: the standard and system colours by name,
// "none", "default", and the colour the box was given when it is none of those.
class ColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ColorBox(QWidget *parent = nullptr);

    void setColor(VclColor color);
    VclColor color() const;

private:
    int addColor(VclColor color);
};

} // namespace jss
