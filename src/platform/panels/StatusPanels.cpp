/*
 * Builds a row of QLabels, one for each given width. Each label is marked for
 * StatusPanelAccessible before it is used. setPanelText changes a label's text and reports the
 * change to accessibility.
 */
#include "panels/StatusPanels.h"

#include "panels/StatusPanelAccessible.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>

namespace evantor {

StatusPanels::StatusPanels(QList<int> widths, QWidget* parent) : QFrame(parent)
{
    // The factory must be in place before the labels below are made, so their interfaces come from
    // it.
    StatusPanelAccessible::install();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(2);
    for (qsizetype i = 0; i < widths.size(); ++i) {
        auto* label = new QLabel(this);
        StatusPanelAccessible::markAsPanel(label);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setAccessibleName(QStringLiteral("Status panel %1").arg(i + 1));
        // With widths {80, 120, 0}, the first two labels are fixed at 80 and 120; the last value
        // is never read, and that label stretches to the right edge.
        const bool last = i + 1 == widths.size();
        if (last) {
            label->setMinimumWidth(0);
            layout->addWidget(label, 1);
        } else {
            label->setFixedWidth(widths[i]);
            layout->addWidget(label);
        }
        panels_.append(label);
    }
}

QString StatusPanels::panelText(int index) const
{
    // index is not checked and must lie between 0 and one less than the number of widths given.
    return panels_[index]->text();
}

void StatusPanels::setPanelText(int index, const QString& text)
{
    QLabel* label = panels_[index];
    const QString old = label->text();
    // Unchanged text returns before any event, so a reader is not told of a change that did not
    // happen.
    if (old == text)
        return;
    label->setText(text);
    // A reader announces the new text; a label with a name of its own tells
    // of no change by itself.
    QAccessibleTextUpdateEvent event(label, 0, old, text);
    // The event covers the whole text from offset 0, old replaced by new.
    QAccessible::updateAccessibility(&event);
}

} // namespace evantor
