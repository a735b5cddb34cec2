// What the window says about itself: its title, the folder its file dialogs start in, and its
// message line.
#include "AppTestSupport.h"

#include "DescriptionRules.h"
#include "MessageLine.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QWindow>

namespace {

// The bare caption: the title of a description that has no file yet, and the part after the dash
// once it has one.
const QString Caption = QStringLiteral("VTN *.wyr builder");

// The title as the desktop shows it, the mark of unsaved changes resolved.
QString shownTitle(const TFormVTNMain& w)
{
    // Gives an empty string while the widget has no native window, so a comparison made too early
    // fails instead of dereferencing null.
    return w.windowHandle() ? w.windowHandle()->title() : QString();
}

TMessageLine* messageLine(TFormVTNMain& w)
{
    // Looked up by object name; null when no such child exists, which is why some callers check it
    // with QVERIFY first.
    return w.findChild<TMessageLine*>(QStringLiteral("MessageLine"));
}

void press(TFormVTNMain& w, const char* button)
{
    // When the button is missing, QVERIFY2 records the failure and returns from this helper only;
    // the test that called it goes on.
    auto* b = control<QPushButton>(w, button);
    QVERIFY2(b, button);
    b->click();
}

// A folder of the test's own beside the program, made afresh.
QString freshFolder(const QString& name)
{
    // A leftover folder from an earlier run is removed first, so only what this test writes is
    // found there; mkpath also makes any missing parents.
    const QString folder = beside("") + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // Made absolute so it can be compared as it stands with the folders the window passes to its
    // dialogs.
    return QFileInfo(folder).absoluteFilePath();
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { freshProgramFolder(); }
    void cleanup()
    {
        cleanProgramFolder();
        // The folders that freshFolder makes for the data rows of these tests, removed after every
        // test function.
        for (const char* folder : {"plain", "prög dir", "gone dir"})
            QDir(beside(folder)).removeRecursively();
    }

    void titleNamesTheFile_data();
    void titleNamesTheFile();
    void unsavedMarkFollowsTheTyping_data();
    void unsavedMarkFollowsTheTyping();
    void dialogsStartInTheLastFolder_data();
    void dialogsStartInTheLastFolder();
    void longPathShortenedInTheMiddle_data();
    void longPathShortenedInTheMiddle();
    void messageLineHoldsTwoLinesOfItsFont();
    void fillInRequestGoesOnceFilled_data();
    void fillInRequestGoesOnceFilled();
    void previewHandOverAsTheDesktopAnswered_data();
    void previewHandOverAsTheDesktopAnswered();
    void authorCommandsSaySo();
    void spokenByRoleAndLabel();
};

void TestWindow::titleNamesTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("named");
    QTest::newRow("plain name") << QStringLiteral("mycomp.wyr") << QStringLiteral("mycomp.wyr");
    // Qt treats "[*]" in a window title as the place of the unsaved mark; this row checks that
    // such a file name is shown literally.
    QTest::newRow("name with Qt's mark")
        << QStringLiteral("my [*] comp.wyr") << QStringLiteral("my [*] comp.wyr");
    // Non-ASCII letters and blanks, and a folder part that the title drops: only the file name is
    // shown.
    QTest::newRow("letters and blanks in the folder")
        << QStringLiteral("prög dir/Größe 1.wyr") << QStringLiteral("Größe 1.wyr");
}

void TestWindow::titleNamesTheFile()
{
    QFETCH(QString, file);
    QFETCH(QString, named);
    // The folder has to exist before the save into "prög dir/..." can write there.
    freshFolder(QStringLiteral("prög dir"));
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showSettled(w);
    // showSettled reports its failures through QtTest and returns only from itself, so the test
    // stops here by hand.
    if (QTest::currentTestFailed())
        return;
    // A new description keeps the caption as it is, also once it holds changes.
    QCOMPARE(shownTitle(w), Caption);
    control<QLineEdit>(w, "FName")->setText(QStringLiteral("mycomp.zip"));
    // The mark is set through the event loop, hence the retry until it shows.
    QTRY_VERIFY(w.isWindowModified());
    QCOMPARE(shownTitle(w), Caption);

    // The queued answer is taken by the next file dialog the window asks for, here the save
    // dialog.
    f.Prompts->FileAnswers.push_back(beside("") + file);
    press(w, "IniSaveBtn");
    QVERIFY(f.Prompts->Errors.isEmpty());
    // Example: "mycomp.wyr", a blank, an em dash, a blank, then the caption.
    QCOMPARE(shownTitle(w),
             named + QStringLiteral(" ") + QChar(0x2014) + QStringLiteral(" ") + Caption);
    // The full path is kept as the window's file path, while the title shows only the file name.
    QCOMPARE(w.windowFilePath(), beside("") + file);

    // A change marks it; taking the change back takes the mark away.
    control<QLineEdit>(w, "FileVersion")->setText(QStringLiteral("2.0"));
    // The asterisk follows the name directly, before the blank and the dash, e.g. "mycomp.wyr* —
    // ...".
    QTRY_COMPARE(shownTitle(w),
                 named + QStringLiteral("* ") + QChar(0x2014) + QStringLiteral(" ") + Caption);
    control<QLineEdit>(w, "FileVersion")->clear();
    // The saved version was empty, so clearing the field brings the values back to what was saved
    // and the mark goes.
    QTRY_VERIFY(!w.isWindowModified());

    // Clear starts a new description: the bare caption again.
    f.Prompts->ConfirmAnswers.push_back(true);
    press(w, "ClearBtn");
    QCOMPARE(shownTitle(w), Caption);
    QCOMPARE(w.windowFilePath(), QString());
    // The saved file is removed here; the folder is left to cleanup.
    QFile::remove(beside("") + file);
}

void TestWindow::unsavedMarkFollowsTheTyping_data()
{
    QTest::addColumn<int>("onPage");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("undoKey");
    QTest::newRow("author being edited")
        << 1 << "AuthorContact" << int(Qt::Key_X) << int(Qt::Key_Backspace);
    // The page number is the one ShowPage must open for the field to be reached.
    QTest::newRow("file name") << 2 << "FName" << int(Qt::Key_X) << int(Qt::Key_Backspace);
    QTest::newRow("file description")
        << 2 << "Description" << int(Qt::Key_X) << int(Qt::Key_Backspace);
    QTest::newRow("version") << 4 << "FileVersion" << int(Qt::Key_X) << int(Qt::Key_Backspace);
    QTest::newRow("note") << 4 << "AdditionalNote" << int(Qt::Key_X) << int(Qt::Key_Backspace);
    // Space toggles this control, and a second Space brings it back to its saved state.
    QTest::newRow("support") << 5 << "Support" << int(Qt::Key_Space) << int(Qt::Key_Space);
}

void TestWindow::unsavedMarkFollowsTheTyping()
{
    QFETCH(int, onPage);
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, undoKey);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showSettled(w);
    if (QTest::currentTestFailed())
        return;
    // Saving first gives a file name for the title and a saved state for the mark to be measured
    // against.
    f.Prompts->FileAnswers.push_back(beside("marked.wyr"));
    press(w, "IniSaveBtn");
    QVERIFY(f.Prompts->Errors.isEmpty());
    QVERIFY(!w.isWindowModified());
    w.ShowPage(onPage);
    // control takes a const char*, so the name from the data row is converted.
    auto* box = control<QWidget>(w, field.toLatin1().constData());
    QVERIFY(box);

    // One key, and the turn of the event loop after it: no wait for the recovery copy's timer.
    const QString marked =
        QStringLiteral("marked.wyr* ") + QChar(0x2014) + QStringLiteral(" ") + Caption;
    QTest::keyClick(box, Qt::Key(key));
    // A single turn of the event loop is all the mark may take.
    QCoreApplication::processEvents();
    QVERIFY(w.isWindowModified());
    QCOMPARE(shownTitle(w), marked);
    // Typed back to what was saved: the mark goes as soon.
    QTest::keyClick(box, Qt::Key(undoKey));
    QCoreApplication::processEvents();
    QVERIFY(!w.isWindowModified());
    // The saved file is not in a folder that cleanup removes, so the test removes it.
    QFile::remove(beside("marked.wyr"));
}

void TestWindow::dialogsStartInTheLastFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("removed");
    QTest::newRow("plain") << QStringLiteral("plain") << false;
    QTest::newRow("letters and blanks") << QStringLiteral("prög dir") << false;
    // This folder is removed between the two runs, after the first has kept it.
    QTest::newRow("no longer there") << QStringLiteral("gone dir") << true;
}

void TestWindow::dialogsStartInTheLastFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, removed);
    // The folder as the dialogs will be asked for it: absolute.
    const QString dir = freshFolder(folder);
    {
        TWindowFixture f;
        TFormVTNMain& w = f.StartWithUploader();
        control<QLineEdit>(w, "FName")->setText(QStringLiteral("mycomp.zip"));
        // Nothing kept yet: the dialog makes its own choice.
        f.Prompts->FileAnswers.push_back(dir + QStringLiteral("/mycomp.wyr"));
        press(w, "IniSaveBtn");
        QVERIFY(f.Prompts->Errors.isEmpty());
        // An empty Folder means the request named no starting folder.
        QCOMPARE(f.Prompts->SaveRequests.constLast().Folder, QString());
        QVERIFY(QFile::exists(dir + QStringLiteral("/mycomp.wyr")));
        // The open dialog of the same run starts where the save went.
        f.Prompts->FileAnswers.push_back(QString());
        press(w, "BtnReadWyrFile");
        QCOMPARE(f.Prompts->OpenRequests.constLast().Folder, dir);
    }
    if (removed)
        QVERIFY(QDir(dir).removeRecursively());
    // The next run: kept in its settings, or no folder when the kept one is gone.
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    f.Prompts->FileAnswers.push_back(QString());
    // Another open command: the kept folder is used by all the file dialogs, not only by the one
    // it came from.
    press(w, "BtnReadInfFile");
    // A removed folder is not offered; the request falls back to naming none.
    QCOMPARE(f.Prompts->OpenRequests.constLast().Folder, removed ? QString() : dir);
    f.Prompts->FileAnswers.push_back(QString());
    press(w, "IniSaveBtn");
    QCOMPARE(f.Prompts->SaveRequests.constLast().Folder, removed ? QString() : dir);
    QVERIFY(f.Prompts->Errors.isEmpty());
}

// With 40 repeats the path is about 760 characters long (18 for each "folder_of_uploads/" times
// 40, plus head and tail), far wider than the line.
void TestWindow::longPathShortenedInTheMiddle_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("short path") << QStringLiteral("Saved /home/me/") << QStringLiteral("a.wyr") << 1
                                << false;
    QTest::newRow("long path") << QStringLiteral("Saved /home/me/") << QStringLiteral("mycomp.wyr")
                               << 40 << true;
    QTest::newRow("long path with letters")
        << QStringLiteral("Opened /home/jörg/") << QStringLiteral("größe.wyr") << 40 << true;
}

void TestWindow::longPathShortenedInTheMiddle()
{
    QFETCH(QString, head);
    QFETCH(QString, tail);
    QFETCH(int, repeats);
    QFETCH(bool, shortened);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TMessageLine* line = messageLine(w);
    QVERIFY(line);
    // e.g. one repeat: "Saved /home/me/folder_of_uploads/a.wyr".
    const QString text = head + QStringLiteral("folder_of_uploads/").repeated(repeats) + tail;
    line->ShowStatus(text);
    // Broken into lines at blanks only; read here as one.
    const QString shown = line->ShownText().replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The horizontal ellipsis marks the place where the middle was taken out.
    QCOMPARE(shown.contains(QChar(0x2026)), shortened);
    QCOMPARE(shown == text, !shortened);
    // Both ends readable: what was done, and which file.
    QVERIFY2(shown.startsWith(head), qPrintable(shown));
    QVERIFY2(shown.endsWith(tail), qPrintable(shown));
    // The tooltip always holds the full text, shortened or not.
    QCOMPARE(line->toolTip(), text);
    // Within the line: no part of it is cut off.
    const QRect room = line->contentsRect().adjusted(line->margin(), 0, -line->margin(), 0);
    const QRect needed =
        line->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20), 0, line->ShownText());
    QVERIFY(needed.width() <= room.width());
    QVERIFY(needed.height() <= room.height());
    // No word broken: a path stays on one line.
    for (const QString& part : line->ShownText().split(QLatin1Char('\n')))
        QVERIFY2(!part.endsWith(QLatin1Char('/')), qPrintable(part));
    // A wider window shows more of it.
    if (shortened) {
        // The resize is handled through events, hence the retry below.
        w.resize(w.width() + 300, w.height());
        QTRY_VERIFY(line->ShownText().size() > shown.size());
    }
}

// The message line keeps room for two lines of its own font, also of a font taller than the
// window's fixed room, once it has a text to show.
void TestWindow::messageLineHoldsTwoLinesOfItsFont()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TMessageLine* line = messageLine(w);
    QVERIFY(line);
    QFont tall = line->font();
    // 40 pixels is taller than the room the window keeps for the line.
    tall.setPixelSize(40);
    line->setFont(tall);
    line->ShowStatus(QStringLiteral("Saved to the folder of uploads, and a second line of words"));
    // Example: a line spacing of 46 pixels asks for 92 pixels of contents.
    const int twoLines = 2 * line->fontMetrics().lineSpacing();
    QTRY_VERIFY2(line->contentsRect().height() >= twoLines,
                 qPrintable(QStringLiteral("%1 high, two lines %2")
                                .arg(line->contentsRect().height())
                                .arg(twoLines)));
    // Exactly one newline: the text fills two lines, no more.
    QCOMPARE(line->ShownText().count(QLatin1Char('\n')), 1);
}

void TestWindow::fillInRequestGoesOnceFilled_data()
{
    QTest::addColumn<int>("onPage");
    QTest::addColumn<QString>("request");
    QTest::newRow("file name") << FileInfo1Page
                               << QStringLiteral("Please fill in: Upload FileName");
    QTest::newRow("category") << FileInfo3Page << QStringLiteral("Please fill in: Category");
}

void TestWindow::fillInRequestGoesOnceFilled()
{
    QFETCH(int, onPage);
    QFETCH(QString, request);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // A group with categories of its own and no compatibility page.
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Tools");
    w.ShowPage(onPage);
    // Next on a page with a required field empty stays on that page and puts the request in the
    // message line.
    press(w, "NextBtn");
    TMessageLine* line = messageLine(w);
    QCOMPARE(line->Status(), request);
    QCOMPARE(w.PageIndex(), onPage);
    // Another field filled: the request still holds.
    control<QLineEdit>(w, "ReplaceFile")->setText(QStringLiteral("old.zip"));
    control<QLineEdit>(w, "FileVersion")->setText(QStringLiteral("1.0"));
    // Only filling the field it asks for takes the request away.
    QCOMPARE(line->Status(), request);
    if (onPage == FileInfo1Page)
        control<QLineEdit>(w, "FName")->setText(QStringLiteral("mycomp.zip"));
    else
        userPick(control<TWyrComboBox>(w, "CategoryCB"), "Editors");
    // Both the kept status and the text on screen are emptied.
    QCOMPARE(line->Status(), QString());
    QCOMPARE(line->text(), QString());
}

void TestWindow::previewHandOverAsTheDesktopAnswered_data()
{
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("said");
    // The expected start of the status; the target handed over follows it.
    QTest::newRow("opened") << true << QStringLiteral("Preview handed to the browser: ");
    QTest::newRow("not opened") << false
                                << QStringLiteral("The desktop could not open the preview ");
}

void TestWindow::previewHandOverAsTheDesktopAnswered()
{
    QFETCH(bool, opened);
    QFETCH(QString, said);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // A preview is made first, so the browser command has a file to hand over.
    press(w, "CreateHTML");
    // The queued result of the desktop's open call, one per hand-over.
    f.Prompts->ShellOutcomes.push_back(opened);
    press(w, "LaunchBrowser");
    // One hand-over was asked for, whether the desktop succeeded or not.
    QCOMPARE(f.Prompts->ShellTargets.size(), 1);
    const QString status = messageLine(w)->Status();
    QVERIFY2(status.startsWith(said), qPrintable(status));
    QVERIFY2(status.contains(f.Prompts->ShellTargets.constFirst()), qPrintable(status));
}

void TestWindow::authorCommandsSaySo()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    TMessageLine* line = messageLine(w);
    auto* name = control<QLineEdit>(w, "AuthorName");
    // Add, then Apply, makes a new entry from the edited fields.
    click(w, TListNavigateBtn::ADD);
    name->setText(QStringLiteral("Lee Soft"));
    click(w, TListNavigateBtn::APPLY);
    QCOMPARE(line->Status(), QStringLiteral("Author Lee Soft added to the description."));
    control<QLineEdit>(w, "AuthorContact")->setText(QStringLiteral("Ann Lee"));
    // Apply on an existing entry changes it rather than adding one.
    click(w, TListNavigateBtn::APPLY);
    QCOMPARE(line->Status(), QStringLiteral("Author Lee Soft changed in the description."));
    click(w, TListNavigateBtn::DELETE);
    QCOMPARE(line->Status(), QStringLiteral("Author Lee Soft deleted from the description."));
    // After the deletion only the author present at start-up is left.
    QCOMPARE(authorNames(w), std::vector<std::string>{"John Smith"});
    // The author commands report only in the message line, never through a message box.
    QVERIFY(f.Prompts->Messages.isEmpty());
}

// Assistive technology hears the wizard as a window, and the note's box by what its label says
// rather than by the character count its hint shows.
void TestWindow::spokenByRoleAndLabel()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showSettled(w);
    if (QTest::currentTestFailed())
        return;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    auto* note = control<QWidget>(w, "AdditionalNote");
    QVERIFY(note);
    // A tooltip of a number, like the character count, so that a description coming from it would
    // not match.
    note->setToolTip(QStringLiteral("12"));
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(note);
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Description), QStringLiteral("Additional info"));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
