/*
 * Gives status panel labels their own accessible interface. A factory, installed once, makes a
 * StatusPanelAccessible only for labels carrying a marker property. The interface reports the
 * StatusBar role, answers Value with the label's text, and hands out a ReadOnlyText that reads the
 * same text through panelText.
 */
#include "panels/StatusPanelAccessible.h"

#include <QLabel>

namespace evantor {

namespace {

constexpr const char* kPanelProperty = "evantorStatusPanel";

QAccessibleInterface* panelFactory(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    // Unmarked objects give nullptr, so Qt falls back to its usual interface for them.
    return label && label->property(kPanelProperty).toBool() ? new StatusPanelAccessible(label) : nullptr;
}

} // namespace

StatusPanelAccessible::StatusPanelAccessible(QLabel* label)
    : QAccessibleWidget(label, QAccessible::StatusBar), text_([this] { return panelText(); })
{
}

void StatusPanelAccessible::install()
{
    // A function-local static is set up once, so the factory is installed a single time however
    // many StatusPanels are built.
    static const bool installed = [] {
        QAccessible::installFactory(panelFactory);
        return true;
    }();
    (void)installed;
}

void StatusPanelAccessible::markAsPanel(QLabel* label)
{
    label->setProperty(kPanelProperty, true);
}

QString StatusPanelAccessible::panelText() const
{
    return static_cast<QLabel*>(widget())->text();
}

QString StatusPanelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return panelText();
    return QAccessibleWidget::text(t);
}

void* StatusPanelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(&text_);
    return QAccessibleWidget::interface_cast(type);
}

} // namespace evantor
