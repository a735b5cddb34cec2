#include "WizardPage.h"

#include <QScrollArea>
#include <QVBoxLayout>

TWizardPage::TWizardPage(const QString& name, std::function<void(QWidget&)> build, QWidget* parent)
    : QWidget(parent), m_build(std::move(build))
{
    setObjectName(name);
}

void TWizardPage::Build()
{
    if (m_built)
        return;
    // Set first: the builder reaches the page's own controls through their handles.
    m_built = true;
    // The controls sit on a sheet that scrolls when the window is smaller than they need, so
    // that a small screen or a large font never cuts them off.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Not a stop of its own on the way through the fields.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* sheet = new QWidget;
    sheet->setObjectName(objectName() + QStringLiteral(" sheet"));
    scroll->setWidget(sheet);
    column->addWidget(scroll);
    m_build(*sheet);
}

void TWizardPage::setVisible(bool visible)
{
    if (visible)
        Build();
    QWidget::setVisible(visible);
}
