#pragma once
// Every message box, question, file dialog, modal dialog and shell call of the program goes
// through one interface, so tests can answer them without ever waiting on a modal window.
#include "ActionScope.h"

#include <QString>
#include <functional>
#include <string>

class QDialog;
class QWidget;

// The application title that captions the message boxes.
QString ApplicationTitle();

struct TFileDialogRequest
{
    QString FileName;   // proposed name, such as "*.wyr" or "mycomp.wyr"
    QString Filter;     // in the "Text (*.ext)|*.ext" form of the system
    QString DefaultExt; // "wyr", "sql"
    // The open dialog also takes the name of a file that does not exist yet; the caller offers
    // to create it.
    bool MayNotExist = false;
    // The folder the dialog starts in; empty: the dialog's own choice.
    QString Folder{};
};

// The open dialog's filters in Qt's form: the system's own, then "All files (*)".
QString OpenDialogFilter(const QString& filter);

enum class TSaveAnswer { Save, Discard, Cancel };
// The answers of a question that may also be called off.
enum class TAnswer { Yes, No, Cancel };

class TPrompts
{
public:
    virtual ~TPrompts() = default;
    // Error box: the message followed by a full stop, error icon, OK, the application title.
    virtual void ShowError(QWidget* parent, const QString& message) = 0;
    // Plain message with an OK button, titled with the application title.
    virtual void ShowMessage(QWidget* parent, const QString& message) = 0;
    // "Confirm", question icon, Yes and No; true only for Yes. No is the default button, so that
    // a Return meant for something else never destroys or discards.
    virtual bool Confirm(QWidget* parent, const QString& question) = 0;
    // Save, Discard or Cancel before work is let go; Save is the default, Esc cancels.
    virtual TSaveAnswer AskSave(QWidget* parent, const QString& question) = 0;
    // "Confirm", question icon, Yes, No and Cancel. Cancel is the default (Enter) and the answer
    // of Esc and the close box, so that no key drops anything unasked.
    virtual TAnswer AskYesNoCancel(QWidget* parent, const QString& question) = 0;
    // Full name of the chosen file, or an empty string when the user cancelled.
    virtual QString OpenFileName(QWidget* parent, const TFileDialogRequest& request) = 0;
    virtual QString SaveFileName(QWidget* parent, const TFileDialogRequest& request) = 0;
    // Shows a modal dialog and gives its result (QDialog::Accepted or Rejected).
    virtual int ExecModal(QDialog& dialog) = 0;
    // Hands a file or an address to the desktop's default program; returns at once. opened,
    // when given, hears later whether the desktop took it.
    virtual void OpenWithShell(const QString& target,
                               std::function<void(bool opened)> opened = {}) = 0;
    virtual void Beep() = 0;
};

TPrompts& Prompts();
// Replaces the prompts (tests); nullptr restores the real ones. Not owned.
void SetPrompts(TPrompts* prompts);

// The real prompts: Qt's message boxes and file dialogs.
class TDesktopPrompts : public TPrompts
{
public:
    void ShowError(QWidget* parent, const QString& message) override;
    void ShowMessage(QWidget* parent, const QString& message) override;
    bool Confirm(QWidget* parent, const QString& question) override;
    TSaveAnswer AskSave(QWidget* parent, const QString& question) override;
    TAnswer AskYesNoCancel(QWidget* parent, const QString& question) override;
    QString OpenFileName(QWidget* parent, const TFileDialogRequest& request) override;
    QString SaveFileName(QWidget* parent, const TFileDialogRequest& request) override;
    int ExecModal(QDialog& dialog) override;
    void OpenWithShell(const QString& target,
                       std::function<void(bool opened)> opened = {}) override;
    void Beep() override;
};

void OpenWithShell(const std::string& target);

// Runs one user action: an EVTNError is shown in the error box, an EVTNAbort ends it silently.
// Nothing thrown ever crosses Qt's event loop. Errors of clean-up steps (RunCleanup) met during the
// action are shown after it, in the same box.
void Guarded(QWidget* parent, const std::function<void()>& action);

// Runs a clean-up step of a destructor (lifting a filter, unbinding a grid, closing a table), which
// may meet a site database that cannot be read: nothing may leave a destructor, so an error is kept
// and shown by ReportCleanupErrors once the running action is over, and the run goes on.
void RunCleanup(const std::function<void()>& step) noexcept;
// Shows the kept clean-up errors in the error box, each once, and forgets them.
void ReportCleanupErrors(QWidget* parent);
