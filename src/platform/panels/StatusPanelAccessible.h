#pragma once

#include "accessibility/ReadOnlyText.h"

#include <QAccessibleWidget>

class QLabel;

namespace evantor {

// What a screen reader reads of one status panel: its label as its name
// ("Caret position"), its text as its text and value. The panels tell of a
// new text with a text event (StatusPanels::setPanelText), which a reader
// announces.
class StatusPanelAccessible : public QAccessibleWidget {
public:
    explicit StatusPanelAccessible(QLabel* label);

    // Makes the panels of every StatusPanels read so; once is enough.
    static void install();
    // Marks a label as a panel, before anything asks for its interface.
    static void markAsPanel(QLabel* label);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    QString panelText() const;

    ReadOnlyText text_;
};

} // namespace evantor
