#pragma once
// Prompts for widget tests: every box, question, file dialog and modal dialog is answered from
// a script and recorded, so no test ever waits on a modal window.
#include "Prompts.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

class TScriptedPrompts : public TPrompts
{
public:
    TScriptedPrompts() { SetPrompts(this); }
    ~TScriptedPrompts() override { SetPrompts(nullptr); }

    void ShowError(QWidget*, const QString& message) override
    {
        Errors.append(message + QLatin1Char('.'));
    }
    void ShowMessage(QWidget*, const QString& message) override { Messages.append(message); }
    bool Confirm(QWidget*, const QString& question) override
    {
        return Answer(ConfirmAnswers, question, QStringLiteral("question: "), false);
    }
    TSaveAnswer AskSave(QWidget*, const QString& question) override
    {
        return Answer(SaveAnswers, question, QStringLiteral("save question: "),
                      TSaveAnswer::Cancel);
    }
    TAnswer AskYesNoCancel(QWidget*, const QString& question) override
    {
        return Answer(AskAnswers, question, QStringLiteral("question: "), TAnswer::Cancel);
    }
    QString OpenFileName(QWidget*, const TFileDialogRequest& request) override
    {
        return NextFile(request, OpenRequests);
    }
    QString SaveFileName(QWidget*, const TFileDialogRequest& request) override
    {
        return NextFile(request, SaveRequests);
    }
    int ExecModal(QDialog& dialog) override
    {
        DialogTitles.append(dialog.windowTitle());
        if (DialogHandlers.empty()) {
            Unexpected.append(QStringLiteral("dialog: ") + dialog.windowTitle());
            return QDialog::Rejected;
        }
        auto handler = std::move(DialogHandlers.front());
        DialogHandlers.pop_front();
        return handler(dialog);
    }
    void OpenWithShell(const QString& target, std::function<void(bool opened)> opened = {}) override
    {
        ShellTargets.append(target);
        // What the desktop did with it, when scripted; otherwise it is never heard of again.
        if (!ShellOutcomes.empty()) {
            const bool outcome = ShellOutcomes.front();
            ShellOutcomes.pop_front();
            if (opened)
                opened(outcome);
        }
    }
    void Beep() override { ++Beeps; }

    // Answers, consumed in order.
    std::deque<bool> ConfirmAnswers;
    std::deque<TSaveAnswer> SaveAnswers;
    std::deque<TAnswer> AskAnswers;  // Yes, No, Cancel questions
    std::deque<QString> FileAnswers; // an empty string stands for Cancel
    std::deque<std::function<int(QDialog&)>> DialogHandlers;
    std::deque<bool> ShellOutcomes; // whether the desktop opened what it was handed

    // What was shown.
    QStringList Errors; // with the full stop the error box appends
    QStringList Messages;
    QStringList Questions;
    QStringList DialogTitles;
    QStringList ShellTargets;
    QList<TFileDialogRequest> OpenRequests;
    QList<TFileDialogRequest> SaveRequests;
    QStringList Unexpected; // prompts that had no scripted answer
    int Beeps = 0;

private:
    // The next scripted answer; an unscripted question is recorded and answered safely.
    template <class A>
    A Answer(std::deque<A>& answers, const QString& question, const QString& kind, A unscripted)
    {
        Questions.append(question);
        if (answers.empty()) {
            Unexpected.append(kind + question);
            return unscripted;
        }
        const A a = answers.front();
        answers.pop_front();
        return a;
    }
    QString NextFile(const TFileDialogRequest& request, QList<TFileDialogRequest>& requests)
    {
        requests.append(request);
        if (FileAnswers.empty()) {
            Unexpected.append(QStringLiteral("file dialog: ") + request.Filter);
            return QString();
        }
        QString a = FileAnswers.front();
        FileAnswers.pop_front();
        return a;
    }
};
