#include "Prompts.h"

#include "FieldGuard.h"
#include "Paths.h"
#include "ShellOpen.h"
#include "VTNErrors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace {
TDesktopPrompts g_desktop;
TPrompts* g_prompts = nullptr;

std::vector<QString>& cleanupErrors()
{
    static std::vector<QString> errors;
    return errors;
}

// "Text (*.ext)|*.ext" pairs become Qt's "Text (*.ext)" filters.
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out.append(parts.at(i));
    return out.join(QStringLiteral(";;"));
}

QString ProposedName(const TFileDialogRequest& request)
{
    return request.FileName.contains(QLatin1Char('*')) ? QString() : request.FileName;
}

// Qt's own file dialog opens at a size of its own, larger than a small screen at a large scale,
// where its buttons would be out of reach: it opens within the screen and in its middle.
void FitScreen(QFileDialog& dlg, QWidget* parent)
{
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QSize size = dlg.size().boundedTo(room.size() * 9 / 10).expandedTo(dlg.minimumSize());
    dlg.resize(size);
    dlg.move(room.center() - QPoint(size.width() / 2, size.height() / 2));
}
} // namespace

QString ApplicationTitle()
{
    return QStringLiteral("VTN wyr file builder");
}

TPrompts& Prompts()
{
    return g_prompts ? *g_prompts : g_desktop;
}

void SetPrompts(TPrompts* prompts)
{
    g_prompts = prompts;
}

void TDesktopPrompts::ShowError(QWidget* parent, const QString& message)
{
    ActionWaitsForUser();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), message + QLatin1Char('.'),
                    QMessageBox::Ok, parent);
    box.exec();
}

void TDesktopPrompts::ShowMessage(QWidget* parent, const QString& message)
{
    ActionWaitsForUser();
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), message, QMessageBox::Ok, parent);
    box.exec();
}

bool TDesktopPrompts::Confirm(QWidget* parent, const QString& question)
{
    ActionWaitsForUser();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

namespace {
// The answers' texts with an Alt letter each, whatever texts the platform gives its buttons.
QString answerText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Save:
        return QStringLiteral("&Save");
    case QMessageBox::Discard:
        return QStringLiteral("&Discard");
    case QMessageBox::Yes:
        return QStringLiteral("&Yes");
    case QMessageBox::No:
        return QStringLiteral("&No");
    case QMessageBox::Cancel:
        return QStringLiteral("&Cancel");
    default:
        return QString();
    }
}

// A box of three answers whose third, Cancel, is also Esc's (and the close box's) answer.
QMessageBox::StandardButton askThree(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& question, QMessageBox::StandardButton first,
                                     QMessageBox::StandardButton second,
                                     QMessageBox::StandardButton byDefault)
{
    ActionWaitsForUser();
    QMessageBox box(icon, title, question, first | second | QMessageBox::Cancel, parent);
    for (QMessageBox::StandardButton b : {first, second, QMessageBox::Cancel})
        if (QAbstractButton* button = box.button(b))
            button->setText(answerText(b));
    box.setDefaultButton(byDefault);
    box.setEscapeButton(QMessageBox::Cancel);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

TSaveAnswer TDesktopPrompts::AskSave(QWidget* parent, const QString& question)
{
    switch (askThree(parent, QMessageBox::Warning, ApplicationTitle(), question, QMessageBox::Save,
                     QMessageBox::Discard, QMessageBox::Save)) {
    case QMessageBox::Save:
        return TSaveAnswer::Save;
    case QMessageBox::Discard:
        return TSaveAnswer::Discard;
    default:
        return TSaveAnswer::Cancel;
    }
}

TAnswer TDesktopPrompts::AskYesNoCancel(QWidget* parent, const QString& question)
{
    switch (askThree(parent, QMessageBox::Question, QStringLiteral("Confirm"), question,
                     QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    default:
        return TAnswer::Cancel;
    }
}

QString OpenDialogFilter(const QString& filter)
{
    // Files named otherwise (a description copied as "x.txt", say) can still be opened.
    const QString own = QtFilter(filter);
    const QString all = QStringLiteral("All files (*)");
    return own.isEmpty() ? all : own + QStringLiteral(";;") + all;
}

QString TDesktopPrompts::OpenFileName(QWidget* parent, const TFileDialogRequest& request)
{
    ActionWaitsForUser();
    QFileDialog dlg(parent, QString(), QString(), OpenDialogFilter(request.Filter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(request.MayNotExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::ReadOnly, false);
    dlg.setDefaultSuffix(request.DefaultExt);
    if (!request.Folder.isEmpty())
        dlg.setDirectory(request.Folder);
    dlg.selectFile(ProposedName(request));
    FitScreen(dlg, parent);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

QString TDesktopPrompts::SaveFileName(QWidget* parent, const TFileDialogRequest& request)
{
    ActionWaitsForUser();
    QFileDialog dlg(parent, QString(), QString(), QtFilter(request.Filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(request.DefaultExt);
    if (!request.Folder.isEmpty())
        dlg.setDirectory(request.Folder);
    dlg.selectFile(ProposedName(request));
    FitScreen(dlg, parent);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

int TDesktopPrompts::ExecModal(QDialog& dialog)
{
    ActionWaitsForUser();
    return dialog.exec();
}

void TDesktopPrompts::OpenWithShell(const QString& target, std::function<void(bool opened)> opened)
{
    OpenWithDesktop(target, std::move(opened));
}

void TDesktopPrompts::Beep()
{
    QApplication::beep();
}

void OpenWithShell(const std::string& target)
{
    Prompts().OpenWithShell(PathToQ(target));
}

void Guarded(QWidget* parent, const std::function<void()>& action)
{
    QString shown;
    bool failed = false;
    try {
        // Ends before the error box below is shown.
        TUserAction scope;
        action();
        // Site text the action read and did not report before showing it.
        ReportUnencodable(parent);
    } catch (const EVTNAbort&) {
    } catch (const EVTNError& e) {
        shown = MessageToQ(e.what());
        failed = true;
    } catch (const std::exception& e) {
        // A failure of the platform itself (memory, say) still must not cross the event loop.
        shown = MessageToQ(e.what());
        failed = true;
    }
    // The clean-up came first; the same failure is not told twice.
    if (failed)
        std::erase(cleanupErrors(), shown);
    ReportCleanupErrors(parent);
    if (failed)
        Prompts().ShowError(parent, shown);
}

void RunCleanup(const std::function<void()>& step) noexcept
{
    QString message;
    try {
        step();
        return;
    } catch (const EVTNAbort&) {
        return;
    } catch (const EVTNError& e) {
        message = MessageToQ(e.what());
    } catch (const std::exception& e) {
        message = MessageToQ(e.what());
    }
    try {
        std::vector<QString>& errors = cleanupErrors();
        if (std::find(errors.begin(), errors.end(), message) == errors.end())
            errors.push_back(message);
    } catch (...) {
        // Out of memory while keeping a message: the message is lost, the run goes on.
    }
}

void ReportCleanupErrors(QWidget* parent)
{
    // Taken first: a box may run another action, which reports its own.
    std::vector<QString> errors;
    errors.swap(cleanupErrors());
    for (const QString& message : errors)
        Prompts().ShowError(parent, message);
}
