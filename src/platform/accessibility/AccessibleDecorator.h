#pragma once

#include <QAccessible>
#include <QAccessibleInterface>

namespace evantor {

// Qt's own accessible interface for a widget, with a few answers changed.
//
// Qt's interfaces for its controls are not public classes to derive from,
// but what they read is mostly right: a decorator asks Qt for its interface
// (which Qt then keeps in its cache for the object, as always) and answers
// everything through it unless a subclass overrides an answer. Qt finds the
// decorator first for the object, as the interface registered last for an
// object is the one its cache returns; the two are deleted together when
// the object goes.
class AccessibleDecorator : public QAccessibleInterface {
public:
    explicit AccessibleDecorator(QAccessibleInterface* qt);

    // Qt's own interface for object, made without the decorators.
    static QAccessibleInterface* qtInterface(QObject* object);
    // Whether Qt's own interface for object is being made right now: the
    // factory that decorates it must then leave it to Qt.
    static bool makingQtInterfaceFor(const QObject* object);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    // Qt's text, except a description that only repeats the name (a tool
    // tip with the same words), which a reader would say twice.
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

protected:
    // Qt's interface, or nullptr once it is gone.
    QAccessibleInterface* qt() const;

private:
    QAccessible::Id qtId_;
};

} // namespace evantor
