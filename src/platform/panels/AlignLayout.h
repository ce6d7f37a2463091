#pragma once

#include <QLayout>
#include <QList>

#include <optional>

namespace evantor {

// Where a control sits in its parent: against a side, filling what the
// sides leave, or at its own position and size.
enum class Align { None, Top, Bottom, Left, Right, Client };

// Lays children out as the original form did: in the order they were added,
// each aligned control takes its strip off the remaining rectangle (top and
// bottom keep their height, left and right their width), the client control
// fills what is left, and unaligned controls keep their own geometry.
class AlignLayout : public QLayout {
public:
    explicit AlignLayout(QWidget* parent = nullptr);
    ~AlignLayout() override;

    void addWidget(QWidget* widget, Align align);
    // From now on the panel laid out is `height` high, or higher where the
    // strips aligned to its top and bottom and the least height of its
    // client need more; the layout of the panel's own parent is told
    // whenever that changes.
    void fitHeight(int height);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int neededHeight() const;

    struct Entry {
        QLayoutItem* item;
        Align align;
    };
    QList<Entry> entries_;
    std::optional<int> leastHeight_;
};

} // namespace evantor
