#pragma once
// Pages of the main window that make their controls on first need, and the handle through which
// the window and its callers reach a control of such a page.
#include <QWidget>

#include <functional>

// A page of the wizard that stays an empty widget until it is first needed: shown, reached
// through one of its controls, or built by the window once it has painted. So the start pays
// only for the page it shows.
class TWizardPage : public QWidget
{
    Q_OBJECT
public:
    // build makes the page's controls on the sheet it is given (inside the page, scrolled when
    // the page is too small for them) and sets their start state.
    TWizardPage(const QString& name, std::function<void(QWidget&)> build, QWidget* parent);

    bool Built() const { return m_built; }
    // Makes the controls once; later calls do nothing.
    void Build();
    // A page is built before it is shown, so that it never shows empty.
    void setVisible(bool visible) override;

private:
    std::function<void(QWidget&)> m_build;
    bool m_built = false;
};

// A control of a page built on first need. Reaching the control through the handle builds its
// page first, so no caller can find it missing; the handle reads as the control's pointer.
template <class W> class TPageControl
{
public:
    explicit TPageControl(TWizardPage* const& page) : m_page(page) {}
    // A copy would keep a null pointer after its page was built.
    TPageControl(const TPageControl&) = delete;
    TPageControl& operator=(const TPageControl&) = delete;

    W* get() const
    {
        if (!m_control && m_page)
            m_page->Build();
        return m_control;
    }
    W* operator->() const { return get(); }
    operator W*() const { return get(); }
    // The control, or null while its page is not built: for code that looks at every event of
    // the application and must not build a page for it.
    W* IfBuilt() const { return m_control; }
    // Set by the page's builder.
    TPageControl& operator=(W* control)
    {
        m_control = control;
        return *this;
    }

private:
    TWizardPage* const& m_page;
    W* m_control = nullptr;
};
