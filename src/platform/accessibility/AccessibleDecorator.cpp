/*
 * Forwards each accessibility query to Qt's own interface for the same object, looked up again by
 * its registered id on every call. Once Qt has removed that interface, the decorator answers with
 * empty values. qtInterface works with the factory: while it asks Qt for an object's interface,
 * makingQtInterfaceFor is true for that object, so the factory declines and Qt builds its own
 * interface instead of another decorator.
 */
#include "accessibility/AccessibleDecorator.h"

#include <QColor>
#include <QRect>

namespace evantor {

namespace {
// The object whose Qt interface qtInterface is requesting right now; nullptr while no request is
// under way.
const QObject* makingFor = nullptr;
} // namespace

QAccessibleInterface* AccessibleDecorator::qtInterface(QObject* object)
{
    // The previous value is restored afterwards, so a request made while another is under way
    // hands the mark back to the outer object when it returns.
    const QObject* outer = makingFor;
    makingFor = object;
    QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
    makingFor = outer;
    return qt;
}

bool AccessibleDecorator::makingQtInterfaceFor(const QObject* object)
{
    return object && object == makingFor;
}

// Keeps Qt's id, not the pointer: qt() resolves the id on each use and gets nullptr once Qt has
// removed that interface.
AccessibleDecorator::AccessibleDecorator(QAccessibleInterface* qt) : qtId_(QAccessible::uniqueId(qt)) {}

QAccessibleInterface* AccessibleDecorator::qt() const
{
    return QAccessible::accessibleInterface(qtId_);
}

bool AccessibleDecorator::isValid() const
{
    QAccessibleInterface* q = qt();
    return q && q->isValid();
}

QObject* AccessibleDecorator::object() const
{
    QAccessibleInterface* q = qt();
    return q ? q->object() : nullptr;
}

QWindow* AccessibleDecorator::window() const
{
    QAccessibleInterface* q = qt();
    return q ? q->window() : nullptr;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
AccessibleDecorator::relations(QAccessible::Relation match) const
{
    QAccessibleInterface* q = qt();
    return q ? q->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
}

QAccessibleInterface* AccessibleDecorator::focusChild() const
{
    QAccessibleInterface* q = qt();
    return q ? q->focusChild() : nullptr;
}

QAccessibleInterface* AccessibleDecorator::childAt(int x, int y) const
{
    QAccessibleInterface* q = qt();
    return q ? q->childAt(x, y) : nullptr;
}

QAccessibleInterface* AccessibleDecorator::parent() const
{
    QAccessibleInterface* q = qt();
    return q ? q->parent() : nullptr;
}

QAccessibleInterface* AccessibleDecorator::child(int index) const
{
    QAccessibleInterface* q = qt();
    return q ? q->child(index) : nullptr;
}

int AccessibleDecorator::childCount() const
{
    QAccessibleInterface* q = qt();
    return q ? q->childCount() : 0;
}

int AccessibleDecorator::indexOfChild(const QAccessibleInterface* child) const
{
    QAccessibleInterface* q = qt();
    return q ? q->indexOfChild(child) : -1;
}

QString AccessibleDecorator::text(QAccessible::Text t) const
{
    QAccessibleInterface* q = qt();
    if (!q)
        return {};
    QString text = q->text(t);
    // Example: a button named "Save" whose tool tip is also "Save" reports no description; a tip
    // with other words is kept.
    if (t == QAccessible::Description && text == q->text(QAccessible::Name))
        return {};
    return text;
}

void AccessibleDecorator::setText(QAccessible::Text t, const QString& text)
{
    if (QAccessibleInterface* q = qt())
        q->setText(t, text);
}

QRect AccessibleDecorator::rect() const
{
    QAccessibleInterface* q = qt();
    return q ? q->rect() : QRect();
}

QAccessible::Role AccessibleDecorator::role() const
{
    QAccessibleInterface* q = qt();
    return q ? q->role() : QAccessible::NoRole;
}

QAccessible::State AccessibleDecorator::state() const
{
    QAccessibleInterface* q = qt();
    // Without Qt's interface the state is only the invalid flag, so a reader treats the object as
    // gone.
    if (!q) {
        QAccessible::State gone;
        gone.invalid = true;
        return gone;
    }
    return q->state();
}

QColor AccessibleDecorator::foregroundColor() const
{
    QAccessibleInterface* q = qt();
    return q ? q->foregroundColor() : QColor();
}

QColor AccessibleDecorator::backgroundColor() const
{
    QAccessibleInterface* q = qt();
    return q ? q->backgroundColor() : QColor();
}

void* AccessibleDecorator::interface_cast(QAccessible::InterfaceType type)
{
    QAccessibleInterface* q = qt();
    return q ? q->interface_cast(type) : nullptr;
}

} // namespace evantor
