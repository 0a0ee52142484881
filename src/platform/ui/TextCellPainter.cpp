#include "platform/ui/TextCellPainter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace jss::ui {

namespace {

constexpr QStyleOptionViewItem::ViewItemFeatures kStyleOnly = QStyleOptionViewItem::WrapText
    | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;

bool isOneLine(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QChar::LineSeparator);
}

// One line of text laid out over the given width, aligned within it as the option says.
void layOut(QTextLayout &layout, const QStyleOptionViewItem &option, int width)
{
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

} // namespace

bool paintTextCell(QPainter *painter, const QStyleOptionViewItem &option, const QWidget *widget)
{
    if ((option.features & kStyleOnly) || (option.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        || option.direction != Qt::LeftToRight || !isOneLine(option.text))
        return false;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    if (option.text.isEmpty())
        return true;

    // The margins, place and colour the style gives the text of an item view cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QPalette::ColorGroup group
        = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const QColor color = option.palette.color(
        group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);

    QTextLayout layout(option.text, option.font);
    layOut(layout, option, textRect.width());
    if (layout.lineCount() != 1)
        return true;
    const QRect layoutRect = QStyle::alignedRect(
        Qt::LayoutDirectionAuto, option.displayAlignment, layout.boundingRect().size().toSize(), textRect);
    const QPointF position(textRect.x(), layoutRect.top());
    QTextLine line = layout.lineAt(0);
    QTextLayout elided;
    if (line.naturalTextWidth() > textRect.width()) {
        elided.setText(
            QFontMetrics(option.font).elidedText(option.text, option.textElideMode, textRect.width()));
        elided.setFont(option.font);
        layOut(elided, option, textRect.width());
        if (elided.lineCount() != 1)
            return true;
        line = elided.lineAt(0);
    }
    // Text is cut at the cell's edges, as the style does. The line's box is well inside them in
    // most rows, and then so is its ink: a mark above a capital stays within a few pixels.
    constexpr int kInkSlack = 3;
    const bool clip = layoutRect.top() - option.rect.top() < kInkSlack
        || option.rect.bottom() - layoutRect.bottom() < kInkSlack;
    const QPen pen = painter->pen();
    if (clip) {
        painter->save();
        painter->setClipRect(option.rect, Qt::IntersectClip);
    }
    painter->setPen(color);
    line.draw(painter, position);
    if (clip)
        painter->restore();
    else
        painter->setPen(pen);
    return true;
}

void paintViewItem(QPainter *painter, const QStyleOptionViewItem &option)
{
    if (!paintTextCell(painter, option, option.widget))
        (option.widget ? option.widget->style() : QApplication::style())
            ->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}

} // namespace jss::ui
