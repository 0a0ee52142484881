// A text cell painted as the delegates paint it (paintTextCell, or the style where it declines)
// must look exactly as the style paints it: the same pixels for plain, selected, inactive,
// coloured and italic cells, every alignment, texts that fit and texts that are elided, rows
// lower than the text, and the cells it leaves to the style (focus frame, check box, two lines).
#include "GuiTestSupport.h"
#include "platform/ui/AppFonts.h"
#include "platform/ui/TextCellPainter.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

struct Look
{
    const char *name;
    QStyle::State state;
    bool italic;
    bool song; // the Song face Chinese sheets are set in
    QColor text; // invalid: the palette's
    QColor background; // invalid: none
    QStyleOptionViewItem::ViewItemFeatures features;
};

QImage render(const QStyleOptionViewItem &option, bool ours)
{
    QImage image(option.rect.right() + 4, option.rect.bottom() + 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (ours)
        jss::ui::paintViewItem(&painter, option);
    else
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, option.widget);
    return image;
}

} // namespace

TEST(TextCellPainter, CellsLookAsTheStylePaintsThem)
{
    jss::ui::setUpFonts();
    QTreeView view;
    view.resize(400, 200);
    ASSERT_TRUE(jss::test::showActive(view));

    using S = QStyle::StateFlag;
    const QStyle::State on = S::State_Enabled | S::State_Active;
    const QColor none;
    const QColor purple(128, 0, 128);
    const QColor lilac(241, 224, 255);
    const auto text = QStyleOptionViewItem::HasDisplay;
    const auto check = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    const Look looks[] = {
        { "plain", on, false, false, none, none, text },
        { "selected", on | S::State_Selected, false, false, none, none, text },
        { "selected in an inactive window", S::State_Enabled | S::State_Selected, false, false, none, none,
            text },
        { "disabled", S::State_Active, false, false, none, none, text },
        { "row colours", on, false, false, purple, lilac, text },
        { "selected over row colours", on | S::State_Selected, false, false, purple, lilac, text },
        { "italic", on, true, false, none, none, text },
        { "song face", on, false, true, none, none, text },
        { "song face italic, selected", on | S::State_Selected, true, true, none, none, text },
        { "focus frame", on | S::State_HasFocus | S::State_Selected, false, false, none, none, text },
        { "check box", on, false, false, none, none, check },
    };
    const QString texts[] = { QStringLiteral("0.4×0.5×3.6[1轴]"), QStringLiteral("矩形柱 C30商品混凝土"),
        QStringLiteral("010501001001"), QStringLiteral("125.40"), QStringLiteral("ÅÉ gjpq|"),
        QStringLiteral("现浇混凝土 矩形柱 房屋建筑与装饰工程定额"), QStringLiteral("两行\x2028计算式"),
        QString() };
    const Qt::Alignment alignments[] = { Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
        Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignTop };
    const int widths[] = { 24, 70, 260 }; // elided, partly elided, fits
    const int heights[] = { 20, 12 }; // a row, a row lower than the text

    int compared = 0;
    for (const Look &look : looks)
        for (const QString &cellText : texts)
            for (const Qt::Alignment alignment : alignments)
                for (const int width : widths)
                    for (const int height : heights) {
                        QStyleOptionViewItem option;
                        option.initFrom(&view);
                        option.widget = &view;
                        option.state = look.state;
                        option.rect = QRect(3, 2, width, height);
                        option.text = cellText;
                        option.features = look.features;
                        option.displayAlignment = alignment;
                        option.font = look.song ? QFont(QStringLiteral("宋体"), 10) : view.font();
                        option.font.setItalic(look.italic);
                        option.fontMetrics = QFontMetrics(option.font);
                        option.textElideMode = Qt::ElideRight;
                        option.showDecorationSelected = true;
                        if (look.text.isValid())
                            option.palette.setBrush(QPalette::Text, look.text);
                        if (look.background.isValid())
                            option.backgroundBrush = look.background;
                        ++compared;
                        EXPECT_EQ(render(option, true), render(option, false))
                            << look.name << " '" << cellText.toStdString() << "' width " << width
                            << " height " << height << " alignment " << int(alignment);
                    }
    EXPECT_EQ(compared, 11 * 8 * 4 * 3 * 2);
}
