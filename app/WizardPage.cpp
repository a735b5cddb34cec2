#include "WizardPage.h"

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
    m_build(*this);
}

void TWizardPage::setVisible(bool visible)
{
    if (visible)
        Build();
    QWidget::setVisible(visible);
}
