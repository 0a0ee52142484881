#pragma once

#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

namespace jss {

// The font the dialogs are laid out in: 宋体 at a pixel size (substituted by the installed
// CJK face).
inline QFont songFont(int pixels)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    return font;
}

// The row of "确定(&O)" (the default button) and "取消(&C)" at the bottom right of a dialog.
inline QHBoxLayout *okCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    ok = new QPushButton(QStringLiteral("确定(&O)"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("取消(&C)"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace jss
