/*
 * Builds the tip-of-the-day dialog and steps through its tips with an index kept in the settings.
 * The constructor reads the tip file into a list once; if the read fails, the list holds only the
 * failure message. Each show reloads the check box from the settings and shows the next tip, as
 * the next button does. ShowHintEveryDay runs the dialog modally on the stack and publishes it in
 * frmHintEveryDay only while it runs.
 */
#include "workspace/dialogs/TfrmHintEveryDay.h"

#include "platform/fs/ProgramFolder.h"
#include "services/config/TSysConfig.h"
#include "workspace/frame/TextLines.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace jss {

// Set only during ShowHintEveryDay's exec. The scope guard resets it when that function leaves,
// even by an exception.
TfrmHintEveryDay *frmHintEveryDay = nullptr;

// The window stays on top and has only the system menu and a close button.
TfrmHintEveryDay::TfrmHintEveryDay(TSysConfig &config, const QString &tipFile, QWidget *parent)
    : QDialog(
        parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_config(config)
{
    setObjectName(QStringLiteral("frmHintEveryDay"));
    setWindowTitle(QStringLiteral("每日提示"));
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(12);
    setFont(song);
    resize(376, 238);

    auto *shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameShape(QFrame::Box);
    auto *image = new QLabel(shape);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    image->setAlignment(Qt::AlignTop);
    Label1 = new QLabel(QStringLiteral("您知道吗..."), shape);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = song;
    big.setPixelSize(14);
    big.setBold(true);
    Label1->setFont(big);
    memHint = new QPlainTextEdit(shape);
    memHint->setObjectName(QStringLiteral("memHint"));
    memHint->setReadOnly(true);
    memHint->setFrameShape(QFrame::NoFrame);
    auto *text = new QVBoxLayout;
    text->addWidget(Label1);
    text->addWidget(memHint, 1);
    auto *inner = new QHBoxLayout(shape);
    inner->addWidget(image);
    inner->addLayout(text, 1);

    cbShowHint = new QCheckBox(QStringLiteral("下一次显示本提示"), this);
    cbShowHint->setObjectName(QStringLiteral("cbShowHint"));
    // This is only the starting state; showEvent replaces it with the stored setting.
    cbShowHint->setChecked(true);
    btnNext = new QPushButton(QStringLiteral("下一条(&N)"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cbShowHint);
    buttons->addStretch(1);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnClose);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(shape, 1);
    outer->addLayout(buttons);

    // Written at once, so a start after a crash already honours it.
    connect(cbShowHint, &QCheckBox::clicked, this,
        [this](bool checked) { m_config.SetShowHintEveryDay(checked); });
    connect(btnNext, &QPushButton::clicked, this, &TfrmHintEveryDay::ShowNextHint);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Without its file the tip says so, instead of showing an empty page.
    const Expected<QStringList> tips
        = ReadTextLines(tipFile.isEmpty() ? fs::programPath(QStringLiteral("每日提示.txt")) : tipFile,
            QStringLiteral("没有提示可显示"));
    // If the read fails, the message is the only tip, so ShowNextHint shows it each time.
    m_tips = tips ? *tips : QStringList { tips.message() };
}

// The setting can change between shows, so the check box is read again each time. Showing also
// moves the index on, so each opening starts at a new tip.
void TfrmHintEveryDay::showEvent(QShowEvent *event)
{
    cbShowHint->setChecked(m_config.GetShowHintEveryDay());
    ShowNextHint();
    QDialog::showEvent(event);
}

void TfrmHintEveryDay::ShowNextHint()
{
    // With 3 tips and a stored 2, tip 2 is shown and 0 is stored. A stored 5 shows tip 0 and
    // stores 1. With no tips, the memo is cleared and 0 is stored.
    const int count = static_cast<int>(m_tips.size());
    int i = m_config.GetHintEveryDayIndex();
    // An index past the end (the file got shorter) starts again at the first tip.
    if (i >= count)
        i = 0;
    if (i < count)
        memHint->setPlainText(m_tips.at(i));
    else
        memHint->clear();
    m_config.SetHintEveryDayIndex(i + 1 >= count ? 0 : i + 1);
}

// The window lives on this function's stack and is freed when exec returns.
void ShowHintEveryDay(TSysConfig &config, QWidget *parent)
{
    TfrmHintEveryDay window(config, QString(), parent);
    frmHintEveryDay = &window;
    const auto forget = qScopeGuard([] { frmHintEveryDay = nullptr; });
    window.exec();
}

} // namespace jss
