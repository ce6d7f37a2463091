#pragma once

#include <QAccessibleTextInterface>

#include <functional>

namespace evantor {

// The text interface of a control that shows a text the user cannot edit
// or select: a status panel, the chosen entry of a list box. This is where
// a screen reader reads such a text over AT-SPI; a text given only as the
// value of a control without a value interface never gets there.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    explicit ReadOnlyText(std::function<QString()> source);

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    std::function<QString()> source_;
};

} // namespace evantor
