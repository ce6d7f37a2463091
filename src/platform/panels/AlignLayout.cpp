/*
 * Places child widgets by the side each is aligned to. Each entry in entries_ pairs an owned
 * layout item with its Align. addWidget and fitHeight only record and invalidate; the work happens
 * in setGeometry. setGeometry first resizes the panel to the fitted height when one is set, then
 * cuts strips off the contents rectangle side by side, and gives the client what remains.
 */
#include "panels/AlignLayout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace evantor {

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AlignLayout::~AlignLayout()
{
    // Our own takeAt: a subclass's is gone by now.
    while (QLayoutItem* item = AlignLayout::takeAt(0))
        delete item;
}

void AlignLayout::addWidget(QWidget* widget, Align align)
{
    addChildWidget(widget);
    // The layout owns this QWidgetItem, and the destructor deletes it; the widget itself stays
    // with its parent.
    entries_.append({new QWidgetItem(widget), align});
    invalidate();
}

void AlignLayout::fitHeight(int height)
{
    leastHeight_ = height;
    invalidate();
}

// Only Top and Bottom strips count at their current height, and a Client at its minimum height;
// Left, Right and None add nothing. For example, a 20-high top, a 30-high bottom and a client with
// a minimum of 50 give 100.
int AlignLayout::neededHeight() const
{
    int height = 0;
    for (const Entry& entry : entries_) {
        const QWidget* w = entry.item->widget();
        if (!w || w->isHidden())
            continue;
        if (entry.align == Align::Top || entry.align == Align::Bottom)
            height += w->height();
        else if (entry.align == Align::Client)
            height += w->minimumHeight();
    }
    return height;
}

void AlignLayout::addItem(QLayoutItem* item)
{
    // Items that come in this way get Align::None, so setGeometry never moves or sizes them.
    entries_.append({item, Align::None});
}

QLayoutItem* AlignLayout::itemAt(int index) const
{
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index)
{
    if (index < 0 || index >= entries_.size())
        return nullptr;
    return entries_.takeAt(index).item;
}

int AlignLayout::count() const
{
    return int(entries_.size());
}

QSize AlignLayout::sizeHint() const
{
    return minimumSize();
}

QSize AlignLayout::minimumSize() const
{
    // The original form could be made as small as one liked.
    return {0, 0};
}

void AlignLayout::setGeometry(const QRect& given)
{
    QRect rect = given;
    if (QWidget* panel = parentWidget(); leastHeight_ && panel) {
        // With fitHeight(80) and a needed height of 100, the panel becomes 100 high; with a needed
        // height of 60, it becomes 80.
        const int height = std::max(*leastHeight_, neededHeight());
        // The panel is resized, and the outer layout invalidated, only when the height really
        // changes, so a layout pass that finds the right height ends here.
        if (height != panel->height()) {
            rect.setHeight(height);
            panel->resize(panel->width(), height);
            // The parent places a strip by the strip's own height.
            if (QWidget* outer = panel->parentWidget(); outer && outer->layout())
                outer->layout()->invalidate();
        }
    }
    QLayout::setGeometry(rect);
    QRect rest = contentsRect();
    // Sides are taken in this fixed order, and entries in the order added within each side, so
    // every Top is placed before any Left, whatever order they were added in.
    for (const Align side : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (const Entry& entry : entries_) {
            if (entry.align != side)
                continue;
            QWidget* w = entry.item->widget();
            if (!w || w->isHidden())
                continue;
            const QSize size = w->size();
            switch (side) {
            case Align::Top:
                w->setGeometry(rest.left(), rest.top(), rest.width(), size.height());
                rest.setTop(rest.top() + size.height());
                break;
            case Align::Bottom:
                // QRect's bottom() is inclusive, hence the +1: with rest spanning 0..99 and a
                // 30-high strip, the strip starts at 70 and rest ends at 69.
                w->setGeometry(rest.left(), rest.bottom() + 1 - size.height(), rest.width(), size.height());
                rest.setBottom(rest.bottom() - size.height());
                break;
            case Align::Left:
                w->setGeometry(rest.left(), rest.top(), size.width(), rest.height());
                rest.setLeft(rest.left() + size.width());
                break;
            case Align::Right:
                w->setGeometry(rest.right() + 1 - size.width(), rest.top(), size.width(), rest.height());
                rest.setRight(rest.right() - size.width());
                break;
            case Align::Client:
                // rest is not shrunk here, so several Client widgets would all get the same
                // rectangle.
                w->setGeometry(rest);
                break;
            case Align::None:
                break;
            }
        }
    }
}

} // namespace evantor
