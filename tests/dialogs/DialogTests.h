#pragma once
// Shared pieces of the dialog tests: the runners of each test class and the window checks.
#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QWidget>

int RunAboutTests(int argc, char** argv);
int RunSelectCoAuthorTests(int argc, char** argv);
int RunCoAuthorManagerTests(int argc, char** argv);
int RunHelpTests(int argc, char** argv);
int RunPromptsTests(int argc, char** argv);
int RunAccessibilityTests(int argc, char** argv);

// Any warning fails the test, except the offscreen plugin's note about size hints.
inline void FailOnUnexpectedWarnings()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?![\\s\\S]*propagateSizeHints)")));
}

// The object names of the top-level windows still shown, after deferred deletes ran.
inline QStringList OpenTopLevelWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            open.append(w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className())
                                                  : w->objectName());
    return open;
}
