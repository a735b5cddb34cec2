// The help window of the wizard.
#include "HelpWindow.h"

#include "Accessibility.h"
#include "DialogKit.h"
#include "WindowPlaces.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

// The help pages live in a resource of this static library; registering it by name makes the
// linker keep it.
static void initHelpResource()
{
    Q_INIT_RESOURCE(help);
}

namespace {
QPointer<QWidget> g_window;
QPointer<QTextBrowser> g_browser;
int g_lastContext = 0;

struct TTopic
{
    int Context;
    const char* File;
};

constexpr TTopic kTopics[] = {
    {1000, "welcome.html"},   {1010, "uploader.html"},
    {1020, "fileinfo1.html"}, {1030, "compatibility.html"},
    {1040, "fileinfo3.html"}, {1050, "support.html"},
    {1060, "create.html"},    {SelectFileHelpContext, "selectfile.html"},
};

// Keeps the help window's size and place when it closes, for the next time it opens.
class TPlaceKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            if (auto* w = qobject_cast<QWidget*>(watched))
                WriteWindowPlace("Help", w->geometry());
        return false;
    }
};

// Where the user left it last time while that is on a screen; else beside the wizard, not over
// it, or centred on it where there is no room beside.
void placeWindow(QWidget* window, QWidget* parent)
{
    if (const std::optional<QRect> kept = ReadWindowPlace("Help")) {
        if (const QScreen* screen = QGuiApplication::screenAt(kept->center())) {
            // The place kept is the inside of the window, without its frame: set as such, so the
            // window does not creep down by its title bar each time; and whole on the screen.
            const QRect area = screen->availableGeometry();
            const QSize size = kept->size().boundedTo(area.size());
            const QPoint at(std::clamp(kept->x(), area.left(), area.right() + 1 - size.width()),
                            std::clamp(kept->y(), area.top(), area.bottom() + 1 - size.height()));
            window->setGeometry(QRect(at, size));
            return;
        }
    }
    const QWidget* owner = parent ? parent->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!owner || !screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->size().boundedTo(area.size());
    window->resize(size);
    window->move(PlaceBeside(owner->frameGeometry(), size, area));
}

QWidget* makeWindow(QWidget* parent)
{
    // A window with a document in it, for assistive technology too.
    InstallAccessibleRoles();
    auto* window = new QWidget(parent, Qt::Window);
    window->setObjectName(QStringLiteral("HelpWindow"));
    window->setWindowTitle(QStringLiteral("VTN wyr file builder Help"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    SetDialogFont(window, 15);
    window->resize(560, 520);

    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setAccessibleName(QStringLiteral("Help"));
    // The topics link only to each other; nothing leaves the program from here.
    browser->setOpenExternalLinks(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    buttons->setObjectName(QStringLiteral("HelpButtons"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(browser);
    layout->addWidget(buttons);

    g_browser = browser;
    placeWindow(window, parent);
    window->installEventFilter(new TPlaceKeeper(window));
    return window;
}
} // namespace

QString HelpTopicUrl(int context)
{
    for (const TTopic& t : kTopics)
        if (t.Context == context)
            return QStringLiteral("qrc:/help/") + QLatin1String(t.File);
    return QStringLiteral("qrc:/help/index.html");
}

void ShowHelp(QWidget* parent, int context)
{
    initHelpResource();
    g_lastContext = context;
    if (!g_window)
        g_window = makeWindow(parent);
    g_browser->setSource(QUrl(HelpTopicUrl(context)));
    // A window shown for the first time comes up on top; only one already open must be raised.
    const bool wasOpen = g_window->isVisible();
    g_window->show();
    if (wasOpen)
        g_window->raise();
    g_window->activateWindow();
}

int LastHelpContext()
{
    return g_lastContext;
}

QWidget* HelpWindow()
{
    return g_window;
}

QTextBrowser* HelpBrowser()
{
    return g_window ? g_browser.data() : nullptr;
}

void CloseHelp()
{
    if (g_window)
        g_window->close();
}
