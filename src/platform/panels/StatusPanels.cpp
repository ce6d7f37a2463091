#include "panels/StatusPanels.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>

namespace evantor {

namespace {

constexpr const char* kPanelProperty = "evantorStatusPanel";

// A panel reads its text as its value, under a name of its own.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* panelFactory(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    return label && label->property(kPanelProperty).toBool() ? new PanelAccessible(label) : nullptr;
}

} // namespace

StatusPanels::StatusPanels(QList<int> widths, QWidget* parent) : QFrame(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(panelFactory);
        return true;
    }();
    (void)installed;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setSpacing(2);
    for (qsizetype i = 0; i < widths.size(); ++i) {
        auto* label = new QLabel(this);
        label->setProperty(kPanelProperty, true); // before anything asks for its interface
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setAccessibleName(QStringLiteral("Status panel %1").arg(i + 1));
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
    return panels_[index]->text();
}

void StatusPanels::setPanelText(int index, const QString& text)
{
    panels_[index]->setText(text);
}

} // namespace evantor
