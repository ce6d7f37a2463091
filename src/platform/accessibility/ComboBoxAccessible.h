#pragma once

#include "accessibility/AccessibleDecorator.h"
#include "accessibility/ReadOnlyText.h"

class QComboBox;

namespace evantor {

// A combo box keeps its own name ("Drive", "Repository page") and reads its
// current text as its value and as its text. Qt's interface on Linux names
// a combo box after its current text, so a reader would never hear what the
// box is for.
class ComboBoxAccessible : public AccessibleDecorator {
public:
    ComboBoxAccessible(QComboBox* box, QAccessibleInterface* qt);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    QString currentText() const;

    ReadOnlyText text_;
};

} // namespace evantor
