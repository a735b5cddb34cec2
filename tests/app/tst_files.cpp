// Open, save, import, preview and the field rules, and one typical run from the first start.
#include "AppTestSupport.h"

#include "MessageLine.h"
#include "PreviewDate.h"
#include "Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

namespace {

// Gives the path that the tests queue as a file-dialog answer for a name in the program folder, by
// passing the name to beside.
QString fileInProgramFolder(const char* name)
{
    return beside(name);
}

// A description in another folder than the program's.
QByteArray wyrFile(const char* group, std::initializer_list<const char*> authors)
{
    QByteArray out =
        crlf({"[VTN upload]", "File Name=other.zip", "File Status=Shareware", "Delphi 3.0=Y",
              "Version=2.0", "count=1", "1=Other file", "Category=Buttons"});
    out += QByteArray("Group=") + group + "\r\n";
    // Sections are numbered from 1, matching the [Uploader_1] that a save writes for the first
    // author.
    int n = 1;
    for (const char* a : authors) {
        out += "[Uploader_" + QByteArray::number(n++) + "]\r\nAuthor name=" + a +
               "\r\nAuthor E-mail=" + QByteArray(a).replace(' ', '.') + "@file.example\r\n";
    }
    return out;
}

} // namespace

// Each test slot builds its own window fixture and works it through the same commands the buttons
// run. File dialogs, questions and messages are answered from and recorded in f.Prompts, so no
// test waits on a real dialog. Files are read and written in the program folder. init and cleanup
// bracket every run, so one test's files never reach the next.
class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function, and before each row of a data-driven one.
    // Every run therefore starts from the same program folder.
    void init() { freshProgramFolder({"in.wyr", "out.wyr"}); }
    // Qt Test calls cleanup after each test function or row. It removes the files the tests write
    // beside the program, including mycomp.wyr from typicalRun and old.inf from importInfFile.
    void cleanup()
    {
        cleanProgramFolder();
        removeBeside("in.wyr");
        removeBeside("out.wyr");
        removeBeside("mycomp.wyr");
        removeBeside("old.inf");
    }

    // Each name ending in _data feeds rows to the test of the same name without the suffix, and
    // QFETCH in that test reads the columns of the current row.
    void typicalRun();
    void openReconcilesAuthors();
    void openBeforeAnyPageWasShown();
    void openFailureKeepsPagesAndNavigator_data();
    void openFailureKeepsPagesAndNavigator();
    void openRefusesWhatIsNoFile_data();
    void openRefusesWhatIsNoFile();
    void openGroupWithoutCategories();
    void longValuesSurviveOpenAndSave();
    void cancelledDialogsChangeNothing();
    void saveProposal_data();
    void saveProposal();
    void saveReplacesOlderFileWhole();
    void saveWritesFieldsAsThePagesHoldThem();
    void saveFailureLeavesFileIntact();
    void saveRefusesWhatWouldNotReadBack();
    void openTellsWhatReadingLost();
    void openTellsOfUtf8WithoutItsMark();
    void importInfFile();
    void noteLengthRule_data();
    void noteLengthRule();
    void fileNameRule_data();
    void fileNameRule();
    void fileNameRuleWaitsForTheExit();
    void groupRuleShowsPlatform_data();
    void groupRuleShowsPlatform();
    void supportPicture();
    void clearAllFields_data();
    void clearAllFields();
    void launchBrowserHandsOverThePage_data();
    void launchBrowserHandsOverThePage();
    void filesNamedWithLetters_data();
    void filesNamedWithLetters();
    void openNamedFile_data();
    void openNamedFile();
    void previewDate_data();
    void previewDate();
};

// Walks one whole session from the first page to the last. It then saves, compares the file byte
// for byte, builds the preview page and closes the window. Every field set here can be traced to
// one line of the expected file.
void TestFiles::typicalRun()
{
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    // After the fixture starts, the window shows page 1, the page that holds the author fields.
    QCOMPARE(page(w), 1);
    // The uploader applies his own record first.
    control<QLineEdit>(w, "AuthorName")->setText(QStringLiteral("John Smith"));
    control<QLineEdit>(w, "AuthorEMail")->setText(QStringLiteral("john@example.org"));
    control<QLineEdit>(w, "AuthorURL")->setText(QStringLiteral("http://john.example.org/"));
    userPick(control<TWyrComboBox>(w, "AuthorGroupCB"), "Freeware Authors");
    control<TWyrMemo>(w, "AuthorInfo")->setPlainText(QStringLiteral("Writes components."));
    // APPLY stores the typed fields as the first author record, the uploader's own.
    click(w, TListNavigateBtn::APPLY);
    // A co-author, and his contact person.
    click(w, TListNavigateBtn::ADD);
    control<QLineEdit>(w, "AuthorName")->setText(QStringLiteral("Lee Soft"));
    control<QLineEdit>(w, "AuthorContact")->setText(QStringLiteral("Ann Lee"));
    // The chosen group is written unchanged as that author's Author Section.
    userPick(control<TWyrComboBox>(w, "AuthorGroupCB"), "_Do Not Create Author Page!");
    click(w, TListNavigateBtn::APPLY);

    // Page 2 holds the file name, the description, the group and the status.
    w.NextBtnClick();
    QCOMPARE(page(w), 2);
    control<QLineEdit>(w, "FName")->setText(QStringLiteral("MyComp.ZIP"));
    {
        // The focus moves on to the next field.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // The window is never shown in this test, so the focus change is delivered as an event.
        // The file-name rule runs on leaving the field and turns "MyComp.ZIP" into "mycomp.zip".
        QApplication::sendEvent(control<QLineEdit>(w, "FName"), &out);
    }
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("mycomp.zip"));
    // Three lines in the memo are saved as count=3 followed by the keys 1= to 3=.
    control<TWyrMemo>(w, "Description")
        ->setPlainText(QStringLiteral("First line\nSecond line\nThird line"));
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Component/Code");
    pick(control<TWyrComboBox>(w, "FileStatusCB"), "Freeware");
    w.NextBtnClick();
    QCOMPARE(page(w), 3);
    // The compiler rows are indexed in the order of the reference data: 0 is Delphi 1.0, 1 is
    // Delphi 3.0, 2 is C++Builder 1.0. Ticking row 1 writes "Delphi 3.0=Y". The edit of row 2
    // fills the C++Builder 1.0 line under [Versions available].
    TVTNCompilerListEx& compilers = w.Info->CompilersEx();
    compilers.ItemsEx(1).CheckBox->click();
    compilers.ItemsEx(2).Edit->setText(QStringLiteral("cb1/mycomp_cb.zip"));
    w.NextBtnClick();
    QCOMPARE(page(w), 4);
    pick(control<TWyrComboBox>(w, "CategoryCB"), "Buttons");
    control<QLineEdit>(w, "FileVersion")->setText(QStringLiteral("1.2"));
    // Written as "Full Source Included=Y".
    control<QCheckBox>(w, "FullSource")->setChecked(true);
    // A note with a line break is saved on one line, quoted, with the break written as \n.
    control<TWyrMemo>(w, "AdditionalNote")->setPlainText(QStringLiteral("Line one\nLine two"));
    pick(control<TWyrComboBox>(w, "DescrFile"), "Text file ( extension txt )");
    w.NextBtnClick();
    QCOMPARE(page(w), 5);
    // Ticking Support shows the support picture. The window is hidden, so visibility is judged
    // against the check box's parent rather than the screen.
    control<QCheckBox>(w, "Support")->click();
    QVERIFY(control<QLabel>(w, "SupportImage")
                ->isVisibleTo(control<QCheckBox>(w, "Support")->parentWidget()));
    w.NextBtnClick();
    QCOMPARE(page(w), 6);
    // The whole walk through six pages raised no error.
    QVERIFY(f.Prompts->Errors.isEmpty());

    // FileAnswers is a queue. The next file dialog takes this path as the user's choice.
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("mycomp.wyr"));
    w.IniSaveBtnClick();
    // Exactly one save dialog was asked. Its proposed name is the file name up to its first dot
    // plus .wyr, so "mycomp.zip" gives "mycomp.wyr".
    QCOMPARE(f.Prompts->SaveRequests.size(), 1);
    QCOMPARE(f.Prompts->SaveRequests.first().FileName, QStringLiteral("mycomp.wyr"));
    // Empty fields are still written as keys with no value, for example "Replace File=" and
    // "Platform=". An author with no info lines gets "count=0" and no numbered lines. Lines end in
    // CR LF.
    const QByteArray expected = crlf({"[VTN upload]",
                                      "File Name=mycomp.zip",
                                      "Replace File=",
                                      "File Status=Freeware",
                                      "Full Source Included=Y",
                                      "Delphi 1.0=N",
                                      "Delphi 3.0=Y",
                                      "C++Builder 1.0=N",
                                      "Version=1.2",
                                      "count=3",
                                      "1=First line",
                                      "2=Second line",
                                      "3=Third line",
                                      "Note=\"Line one\\nLine two\"",
                                      "Additional info=Text file ( extension txt )",
                                      "Category=Buttons",
                                      "Platform=",
                                      "Group=Component/Code",
                                      "",
                                      "[Versions available]",
                                      "Delphi 1.0=",
                                      "Delphi 3.0=",
                                      "C++Builder 1.0=cb1/mycomp_cb.zip",
                                      "",
                                      "[VTN Support]",
                                      "VTN Support=Y",
                                      "",
                                      "[Uploader_1]",
                                      "Author name=John Smith",
                                      "Contact=",
                                      "Author E-mail=john@example.org",
                                      "Author URL=http://john.example.org/",
                                      "count=1",
                                      "1=Writes components.",
                                      "Author Section=Freeware Authors",
                                      "UpdateVTN=Y",
                                      "",
                                      "[Uploader_2]",
                                      "Author name=Lee Soft",
                                      "Contact=Ann Lee",
                                      "Author E-mail=",
                                      "Author URL=",
                                      "count=0",
                                      "Author Section=_Do Not Create Author Page!",
                                      "UpdateVTN=Y"});
    COMPARE_BYTES(readBeside("mycomp.wyr"), expected);
    // After the save, ExcludeName holds the uploader's name, the first author's.
    QCOMPARE(w.Info->Authors->ExcludeName, std::string("John Smith"));

    // CreateHTMLClick writes the preview page check.htm beside the program.
    w.CreateHTMLClick();
    const QByteArray html = readBeside("check.htm");
    // The link in the preview is built on the download base address that the settings hold.
    const QByteArray base = LoadSettings().DownloadBaseUrl.c_str();
    // Nothing derived the site directory for a description begun on the pages.
    QVERIFY(html.contains("\r\n<A HREF=\"" + base + "/mycomp.zip\"><B>mycomp.zip</B></A>\r\n"));
    // A co-author with a contact person shows as "Contact ( Name )".
    QVERIFY(html.contains("<b>Ann Lee ( Lee Soft )</b>\r\n"));
    QVERIFY(html.contains("<TD WIDTH=\"80%\" ALIGN=LEFT>\r\n&nbsp;&nbsp;&nbsp;John Smith\r\n"));
    QVERIFY(html.contains("&nbsp;&nbsp;&nbsp;Freeware Authors\r\n"));
    // The site-category heading appears exactly once.
    QCOMPARE(html.count("<b>Site Category</b>"), 1);
    QVERIFY(html.contains("<BR>Line one\r\nLine two\r\n"));

    // Closing the window stores the co-authors in uploaders.dat without the uploader himself. Lee
    // Soft therefore becomes that file's [Uploader_1], and John Smith appears nowhere in it.
    w.close();
    const QByteArray coAuthors = readBeside("uploaders.dat");
    QVERIFY(coAuthors.startsWith("[Uploader_1]\r\nAuthor name=Lee Soft\r\nContact=Ann Lee\r\n"));
    QVERIFY(!coAuthors.contains("John Smith"));
}

// Before the window starts, the uploader is John Smith and the stored co-author Ann Lee has her
// own e-mail. The file to open names Ann Lee and Bob Stone. Opening it must merge the three into
// one author list without doubling Ann Lee.
void TestFiles::openReconcilesAuthors()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("uploaders.dat", crlf({"[Uploader_1]", "Author name=Ann Lee",
                                       "Author E-mail=ann@stored.example", "count=0"}));
    writeBeside("in.wyr", wyrFile("Component/Code", {"Ann Lee", "Bob Stone"}));
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    // The open is started from page 4 to show that a successful open always returns to the first
    // page.
    w.ShowPage(4);
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("in.wyr"));
    w.BtnReadWyrFileClick();
    QVERIFY(f.Prompts->Errors.isEmpty());
    QCOMPARE(f.Prompts->OpenRequests.first().Filter,
             QStringLiteral("WyrBuilder file (*.wyr)|*.wyr"));
    // The uploader stays first, followed by the file's authors in the file's order.
    QCOMPARE(authorNames(w), (std::vector<std::string>{"John Smith", "Ann Lee", "Bob Stone"}));
    // The stored co-author's data wins; an unknown author joins the co-authors.
    QCOMPARE(w.Info->Authors->Items(1).EMail, std::string("ann@stored.example"));
    // The co-author list grows to three entries, with Bob Stone, unknown before, as the last.
    QCOMPARE(w.CoAuthors->Count(), 3);
    QCOMPARE(w.CoAuthors->Items(2).Name, std::string("Bob Stone"));
    QCOMPARE(control<QLineEdit>(w, "AuthorName")->text(), QStringLiteral("John Smith"));
    // After an open the window is on page 0, and Back is disabled because there is no earlier
    // page.
    QCOMPARE(page(w), 0);
    QVERIFY(!w.BackBtn->isEnabled());
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("other.zip"));
    QCOMPARE(control<TWyrComboBox>(w, "FileStatusCB")->currentText(), QStringLiteral("Shareware"));
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->currentText(), QStringLiteral("Buttons"));
    QVERIFY(w.Info->CompilersEx().ItemsEx(1).CheckBox->isChecked());
    // The site directory follows from what was read. It combines d30 (the code the reference data
    // gives Delphi 3.0) with the Shareware status.
    QCOMPARE(w.Info->SiteDir, std::string("d30share"));
}

// A page makes its controls when first needed. A description opened before any page was shown
// still reaches every page; the pages the idle turns then build keep what it set; each page shows
// its controls when the user moves to it.
void TestFiles::openBeforeAnyPageWasShown()
{
    // The file fills every page: a replaced file, the full-source flag, a note, a platform, a
    // Tools group and support. Each of these lands on a different page, so a page that missed the
    // data shows it.
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("in.wyr", crlf({"[VTN upload]",
                                "File Name=tool.zip",
                                "Replace File=tools/old.zip",
                                "File Status=Freeware",
                                "Full Source Included=Y",
                                "Delphi 3.0=Y",
                                "Version=1.5",
                                "count=1",
                                "1=A tool",
                                "Note=Read me",
                                "Additional info=Text file ( extension txt )",
                                "Category=Installers",
                                "Platform=Linux",
                                "Group=Tools",
                                "",
                                "[VTN Support]",
                                "VTN Support=Y",
                                "",
                                "[Uploader_1]",
                                "Author name=Ann Lee"}));
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    // Right after the start, none of the six pages has made its controls.
    for (int p = 1; p <= 6; ++p)
        QVERIFY2(!w.PageBuilt(p), qPrintable(QString::number(p)));
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("in.wyr"));
    w.BtnReadWyrFileClick();
    QVERIFY(f.Prompts->Errors.isEmpty());

    // Checks one field on each page, plus the author navigator's position. It runs once before the
    // pages are shown and once after the idle turns have built them, so both paths are checked
    // against the same values.
    const auto pagesHoldTheDescription = [&]() {
        QCOMPARE(control<TListNavigator>(w, "ListNavigator1")->Current(), 0);
        QCOMPARE(control<QLineEdit>(w, "AuthorName")->text(), QStringLiteral("John Smith"));
        QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("tool.zip"));
        QCOMPARE(control<QLineEdit>(w, "ReplaceFile")->text(), QStringLiteral("tools/old.zip"));
        QCOMPARE(control<TWyrMemo>(w, "Description")->toPlainText(), QStringLiteral("A tool"));
        QCOMPARE(control<TWyrComboBox>(w, "GroupCB")->currentText(), QStringLiteral("Tools"));
        QCOMPARE(control<TWyrComboBox>(w, "FileStatusCB")->currentText(),
                 QStringLiteral("Freeware"));
        QVERIFY(w.Info->CompilersEx().ItemsEx(1).CheckBox->isChecked());
        QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->currentText(),
                 QStringLiteral("Installers"));
        QCOMPARE(control<TWyrComboBox>(w, "PlatformCB")->currentText(), QStringLiteral("Linux"));
        // The Tools group shows the platform box, so it must not be hidden.
        QVERIFY(!control<TWyrComboBox>(w, "PlatformCB")->isHidden());
        QCOMPARE(control<QLineEdit>(w, "FileVersion")->text(), QStringLiteral("1.5"));
        QVERIFY(control<QCheckBox>(w, "FullSource")->isChecked());
        QCOMPARE(control<TWyrMemo>(w, "AdditionalNote")->toPlainText(), QStringLiteral("Read me"));
        QCOMPARE(control<TWyrComboBox>(w, "DescrFile")->currentText(),
                 QStringLiteral("Text file ( extension txt )"));
        QVERIFY(control<QCheckBox>(w, "Support")->isChecked());
        QVERIFY(!control<QLabel>(w, "SupportImage")->isHidden());
    };
    pagesHoldTheDescription();
    QCOMPARE(authorNames(w), (std::vector<std::string>{"John Smith", "Ann Lee"}));

    // Showing the window lets the event loop run. QTRY_VERIFY polls until every page is built, and
    // fails if that takes too long.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(w.PageBuilt(1) && w.PageBuilt(2) && w.PageBuilt(3) && w.PageBuilt(4) &&
                w.PageBuilt(5) && w.PageBuilt(6));
    QCOMPARE(page(w), 0);
    pagesHoldTheDescription();

    // There is one control per page index, 0 to 6, each made only by its own page, so a visible
    // control proves that page was shown.
    const char* const controls[] = {"AboutBtn",   "AuthorName", "FName",     "CompilerCheck_d30",
                                    "CategoryCB", "Support",    "CreateHTML"};
    for (int p = 0; p <= 6; ++p) {
        w.ShowPage(p);
        auto* control = w.findChild<QWidget*>(QLatin1String(controls[p]));
        QVERIFY2(control && control->isVisible(), controls[p]);
    }
    w.close();
}

// Each row pairs a file with the one error its open must raise. An empty file and binary junk both
// yield no Group value, so the group named in the error is empty.
void TestFiles::openFailureKeepsPagesAndNavigator_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown group")
        << wyrFile("Nowhere", {"Ann Lee"})
        << QStringLiteral("Couldn't locate directory for group: \"Nowhere\".");
    QTest::newRow("empty file") << QByteArray()
                                << QStringLiteral("Couldn't locate directory for group: \"\".");
    // The length is given because the bytes contain a NUL, which would otherwise end the array
    // early.
    QTest::newRow("binary junk") << QByteArray("\x00\x01\xff[\x80]\r\n=\x02", 10)
                                 << QStringLiteral("Couldn't locate directory for group: \"\".");
    // With Delphi 3.0 set to N, no compiler is ticked, and Component/Code needs one to derive its
    // site directory.
    QTest::newRow("no compiler for Component/Code")
        << QByteArray(wyrFile("Component/Code", {"Ann Lee"}))
               .replace("Delphi 3.0=Y", "Delphi 3.0=N")
        << QStringLiteral("Unable to deduce base copiler.");
}

// The window is filled and the navigator set before the failing open. The checks then show that
// the open changed neither the fields nor the author list, and left the navigator index within the
// list.
void TestFiles::openFailureKeepsPagesAndNavigator()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("in.wyr", content);
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    control<QLineEdit>(w, "FName")->setText(QStringLiteral("mine.zip"));
    control<TListNavigator>(w, "ListNavigator1")->SetCurrent(0);
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("in.wyr"));
    Guarded(&w, [&]() { w.BtnReadWyrFileClick(); });
    QCOMPARE(f.Prompts->Errors, QStringList(error));
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("mine.zip"));
    const int current = control<TListNavigator>(w, "ListNavigator1")->Current();
    QVERIFY(current >= 0 && current < w.Info->Authors->Count());
    QCOMPARE(w.Info->Authors->Items(0).Name, std::string("John Smith"));
    // The page stays usable.
    click(w, TListNavigateBtn::LAST);
    click(w, TListNavigateBtn::FIRST);
    QCOMPARE(control<QLineEdit>(w, "AuthorName")->text(), QStringLiteral("John Smith"));
}

// The rows cover a path with nothing there, a folder, a named pipe and a symbolic link that points
// to itself. Each row comes with the words the error must use.
void TestFiles::openRefusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("no such file");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("a folder, not a file");
    QTest::newRow("fifo") << QStringLiteral("fifo")
                          << QStringLiteral("a FIFO (named pipe), not a file");
    QTest::newRow("link loop") << QStringLiteral("loop")
                               << QStringLiteral("a loop of symbolic links, not a file");
}

// A path that is no file is named for what it is, and the pages keep what they hold; a FIFO
// would otherwise keep the window waiting for a writer.
void TestFiles::openRefusesWhatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    // The name holds a non-ASCII letter and a blank. raw is its form in the file system's
    // encoding, for the POSIX calls below.
    const QString path = PathToQ(ApplicationDir()) + QStringLiteral("other w\u00e4y.wyr");
    const QByteArray raw = QFile::encodeName(path);
    // Removes anything an earlier run left at the path, whether a file, a link or a folder, before
    // creating this row's kind. The "missing" row creates nothing.
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(raw.constData(), 0600), 0);
    else if (kind == QLatin1String("loop"))
        QCOMPARE(::symlink(raw.constData(), raw.constData()), 0);
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    control<QLineEdit>(w, "FName")->setText(QStringLiteral("mine.zip"));
    f.Prompts->FileAnswers.push_back(path);
    Guarded(&w, [&]() { w.BtnReadWyrFileClick(); });
    // The error is the path, a colon, the row's words and a closing full stop.
    QCOMPARE(f.Prompts->Errors,
             QStringList(path + QStringLiteral(": ") + error + QLatin1Char('.')));
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("mine.zip"));
    // The path is cleared again so the folder, pipe or link does not outlast the test.
    QFile::remove(path);
    QDir(path).removeRecursively();
}

// Adds a fifth group, Empty, whose section holds only a directory and offers no categories. The
// description names that group and category Buttons.
void TestFiles::openGroupWithoutCategories()
{
    QByteArray data = referenceData();
    // Raises the group count from 4 to 5 and adds the entry 5=Empty.
    data.replace("count=4\r\n1=Component/Code", "count=5\r\n5=Empty\r\n1=Component/Code");
    data += "\r\n[Empty]\r\nDirectory=empty\r\n";
    writeBeside("wyrbuild.dat", data);
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("in.wyr", wyrFile("Empty", {"Ann Lee"}));
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    // The new group is offered beside the four of the reference data.
    QCOMPARE(control<TWyrComboBox>(w, "GroupCB")->count(), 5);
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("in.wyr"));
    Guarded(&w, [&]() { w.BtnReadWyrFileClick(); });
    QVERIFY(f.Prompts->Errors.isEmpty());
    // The empty category list does not keep the rest of the description off the pages.
    QCOMPARE(control<TWyrComboBox>(w, "GroupCB")->currentText(), QStringLiteral("Empty"));
    QVERIFY(control<TWyrComboBox>(w, "CategoryCB")->Entries().empty());
    // The description's category is kept as read, marked as not offered by the group's list.
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Text(), std::string("Buttons"));
    // The single entry is the category the file named, since the group offers none.
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->count(), 1);
    QCOMPARE(control<TWyrComboBox>(w, "FileStatusCB")->currentText(), QStringLiteral("Shareware"));
    QCOMPARE(control<QLineEdit>(w, "FileVersion")->text(), QStringLiteral("2.0"));
    QCOMPARE(control<QLineEdit>(w, "AuthorName")->text(), QStringLiteral("John Smith"));
}

// Builds values longer than the boxes allow. The replaced file is 8+60+4 = 72 characters, the
// author URL 23+150+1 = 174 against a box limit of 100, and the author info line is 1200
// characters.
void TestFiles::longValuesSurviveOpenAndSave()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    const QByteArray replaced = "d30free/" + QByteArray(60, 'r') + ".zip";
    const QByteArray url = "http://www.example.org/" + QByteArray(150, 'u') + "/";
    const QByteArray details(1200, 'd');
    // The URL and the info line are appended after the last section, so they belong to Ann Lee's
    // author section.
    QByteArray file = wyrFile("Component/Code", {"Ann Lee"}) + "Author URL=" + url +
                      "\r\ncount=1\r\n1=" + details + "\r\n";
    file.replace("File Name=other.zip\r\n",
                 "File Name=other.zip\r\nReplace File=" + replaced + "\r\n");
    writeBeside("in.wyr", file);
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("in.wyr"));
    w.BtnReadWyrFileClick();
    QVERIFY(f.Prompts->Errors.isEmpty());
    // Longer than the boxes let the user type, and still kept whole.
    QCOMPARE(control<QLineEdit>(w, "ReplaceFile")->text().toLatin1(), replaced);
    // Nothing the person typed was refused: no beep, no note.
    QCOMPARE(f.Prompts->Beeps, 0);
    // LAST moves to Ann Lee, the second author after the uploader.
    click(w, TListNavigateBtn::LAST);
    QCOMPARE(control<QLineEdit>(w, "AuthorURL")->text().toLatin1(), url);
    // Editing and applying another field of her record must not cut the long URL.
    control<QLineEdit>(w, "AuthorEMail")->setText(QStringLiteral("ann@example.org"));
    click(w, TListNavigateBtn::APPLY);
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("out.wyr"));
    w.IniSaveBtnClick();
    const QByteArray saved = readBeside("out.wyr");
    QVERIFY(saved.contains("Replace File=" + replaced + "\r\n"));
    QVERIFY(saved.contains("Author URL=" + url + "\r\n"));
    // Values longer than 1023 characters are cut when read, so only the first 1023 of the 1200 are
    // checked.
    QVERIFY(saved.contains("1=" + details.left(1023)));
    // The box's own limit holds again for a short text.
    control<TListNavigator>(w, "ListNavigator1")->SetCurrent(0);
    QCOMPARE(FieldMaxLength(control<QLineEdit>(w, "AuthorURL")), 100);
}

// An empty file answer stands for a cancelled dialog. Each of the three commands takes one answer
// from the queue and must then change nothing.
void TestFiles::cancelledDialogsChangeNothing()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    control<QLineEdit>(w, "FName")->setText(QStringLiteral("keep.zip"));
    // Pointers to member functions let the same queue-and-call step run each command in turn.
    for (auto command : {&TFormVTNMain::BtnReadWyrFileClick, &TFormVTNMain::BtnReadInfFileClick,
                         &TFormVTNMain::IniSaveBtnClick}) {
        f.Prompts->FileAnswers.push_back(QString());
        (w.*command)();
    }
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("keep.zip"));
    QCOMPARE(w.Info->FileName, std::string());
    QVERIFY(f.Prompts->Errors.isEmpty());
}

// The proposed save name is the file name up to its first dot plus .wyr, so "my.comp.zip" gives
// "my.wyr". An address or an empty name gets "*.wyr", and a name without a dot keeps all of it.
void TestFiles::saveProposal_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("one dot") << QStringLiteral("mycomp.zip") << QStringLiteral("mycomp.wyr");
    QTest::newRow("several dots") << QStringLiteral("my.comp.zip") << QStringLiteral("my.wyr");
    QTest::newRow("address") << QStringLiteral("http://x.example/a.zip") << QStringLiteral("*.wyr");
    QTest::newRow("no dot") << QStringLiteral("mycomp") << QStringLiteral("mycomp.wyr");
    QTest::newRow("empty") << QString() << QStringLiteral("*.wyr");
}

void TestFiles::saveProposal()
{
    QFETCH(QString, name);
    QFETCH(QString, proposal);
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    TWindowFixture f;
    f.Start();
    control<QLineEdit>(*f.Window, "FName")->setText(name);
    // The empty answer cancels the save, so only the request the dialog received is checked.
    f.Prompts->FileAnswers.push_back(QString());
    f.Window->IniSaveBtnClick();
    QCOMPARE(f.Prompts->SaveRequests.first().FileName, proposal);
    QCOMPARE(f.Prompts->SaveRequests.first().Filter, QStringLiteral("Information (*.wyr)|*.wyr"));
}

// The older file holds four authors, a foreign section and another file name. A save replaces it
// whole, so only what the window holds remains.
void TestFiles::saveReplacesOlderFileWhole()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("out.wyr", wyrFile("Tools", {"A", "B", "C", "D"}) + "[Extra]\r\nkey=old\r\n");
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    control<QLineEdit>(w, "FName")->setText(QStringLiteral("x.zip"));
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("out.wyr"));
    w.IniSaveBtnClick();
    const QByteArray saved = readBeside("out.wyr");
    QVERIFY(saved.contains("[Uploader_1]\r\nAuthor name=John Smith"));
    for (const char* gone : {"[Uploader_2]", "[Extra]", "other.zip", "1=Other file"})
        QVERIFY2(!saved.contains(gone), gone);
}

// Picking Tools shows the platform box, and Linux is chosen there. Switching to Component/Code
// then hides the box, and the save must not write the hidden Linux.
void TestFiles::saveWritesFieldsAsThePagesHoldThem()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Tools");
    pick(control<TWyrComboBox>(w, "PlatformCB"), "Linux");
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Component/Code");
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("out.wyr"));
    w.IniSaveBtnClick();
    const QByteArray saved = readBeside("out.wyr");
    QVERIFY(saved.contains("\r\nPlatform=\r\n"));
    // No status picked saves as shareware.
    QVERIFY(saved.contains("\r\nFile Status=Shareware\r\n"));
}

// Creates out.wyr holding "old content" in its own folder, then makes both the folder and the file
// read-only before saving there.
void TestFiles::saveFailureLeavesFileIntact()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    const QString folder = PathToQ(ApplicationDir()) + QStringLiteral("locked");
    QDir().mkpath(folder);
    {
        QFile old(folder + QStringLiteral("/out.wyr"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    // Both the folder and the file are protected: with a writable file the save would rightly
    // fall back to writing it in place.
    QFile::setPermissions(folder + QStringLiteral("/out.wyr"), QFileDevice::ReadOwner);
    // With read and search but no write right on the folder, no new file can be made beside
    // out.wyr.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TWindowFixture f;
    f.Start();
    f.Prompts->FileAnswers.push_back(folder + QStringLiteral("/out.wyr"));
    // ExcludeName is recorded before the save so the value after the failure can be compared with
    // it.
    const std::string excluded = f.Window->Info->Authors->ExcludeName;
    Guarded(f.Window.get(), [&]() { f.Window->IniSaveBtnClick(); });
    // Write rights are given back before any check. A failing check would otherwise leave a folder
    // that removeRecursively cannot delete.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(folder + QStringLiteral("/out.wyr"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile old(folder + QStringLiteral("/out.wyr"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray kept = old.readAll();
    old.close();
    QDir(folder).removeRecursively();
    // Root may write into a read-only folder and file; the suite runs this case once more as an
    // unprivileged user then (see wyr_isolated_test UNPRIVILEGED).
    if (f.Prompts->Errors.isEmpty() && ::geteuid() == 0)
        QSKIP("Write protection does not bind root");
    QCOMPARE(f.Prompts->Errors, QStringList(QStringLiteral("Unable to write to ") + folder +
                                            QStringLiteral("/out.wyr: permission denied.")));
    QCOMPARE(kept, QByteArray("old content"));
    // The failed save still puts back the name it blanked while writing.
    QCOMPARE(f.Window->Info->Authors->ExcludeName, excluded);
}

// Builds a note the window can read but not save whole, because it grows past the bound once
// written.
void TestFiles::saveRefusesWhatWouldNotReadBack()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    // 500 lone backslashes read as they stand, and double when written again: 1,500 characters.
    QByteArray note = "Note=";
    // "\\x" in C++ is a backslash and an x, two characters, so 500 pairs make 1000.
    for (int i = 0; i < 500; ++i)
        note += "\\x";
    writeBeside("in.wyr", wyrFile("Component/Code", {"Ann Lee"})
                              .replace("Version=2.0\r\n", "Version=2.0\r\n" + note + "\r\n"));
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("in.wyr"));
    w.BtnReadWyrFileClick();
    QVERIFY(f.Prompts->Errors.isEmpty());
    // The note was read as it stands: 1000 characters.
    QCOMPARE(w.Info->Note.size(), std::size_t(1000));
    // Said on opening already, while the text is on the page whole.
    QCOMPARE(f.Prompts->Messages.size(), 1);
    QVERIFY2(f.Prompts->Messages.first().contains(
                 QStringLiteral("in.wyr: longer than 1023 characters as written, so not read back "
                                "whole: Note.\r\nThe text is kept as the file holds it; shorten it "
                                "before saving.")),
             qPrintable(f.Prompts->Messages.first()));
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("out.wyr"));
    // The save is refused with one error, and out.wyr is never created.
    Guarded(&w, [&]() { w.IniSaveBtnClick(); });
    QCOMPARE(f.Prompts->Errors.size(), 1);
    QVERIFY2(f.Prompts->Errors.first().endsWith(
                 QStringLiteral(": longer than 1023 characters as written, so not read back "
                                "whole: Note.")),
             qPrintable(f.Prompts->Errors.first()));
    QVERIFY(!QFile::exists(fileInProgramFolder("out.wyr")));
}

// A value cut at the bound and description lines dropped for a count that is no number: said on
// opening, naming each.
void TestFiles::openTellsWhatReadingLost()
{
    // Makes two losses in one file: a Version of 1500 digits, and a description count too large to
    // be a number of lines.
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    QByteArray file = wyrFile("Component/Code", {"Ann Lee"});
    file.replace("Version=2.0\r\n", "Version=" + QByteArray(1500, '9') + "\r\n");
    // The first "\r\ncount=" belongs to the [VTN upload] section, because wyrFile writes it before
    // any author section.
    const qsizetype count = file.indexOf("\r\ncount=");
    QVERIFY(count >= 0);
    // Skips the two line-end bytes and replaces everything up to the next line end, so "count=1"
    // becomes "count=99999999999".
    file.replace(count + 2, file.indexOf("\r\n", count + 2) - count - 2, "count=99999999999");
    writeBeside("in.wyr", file);
    TWindowFixture f;
    f.Start();
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("in.wyr"));
    f.Window->BtnReadWyrFileClick();
    QVERIFY(f.Prompts->Errors.isEmpty());
    // Both losses are reported in one message, in file order, ending with the note that a save
    // writes only what was read.
    QCOMPARE(f.Prompts->Messages.size(), 1);
    QVERIFY2(f.Prompts->Messages.first().endsWith(
                 QStringLiteral("in.wyr: not read whole: [VTN upload] Version: longer than 1023 "
                                "characters, cut when read; [VTN upload] count=99999999999: not a "
                                "number of lines, so the section's lines were not read.\r\nThe "
                                "pages show what was read; a save writes only that.")),
             qPrintable(f.Prompts->Messages.first()));
}

// A file saved as UTF-8 without its mark opens as Windows-1252, as every file does, and the
// message line says what the site's intake would refuse.
void TestFiles::openTellsOfUtf8WithoutItsMark()
{
    // The author's name is given as UTF-8 bytes without a mark. Read as Windows-1252, those bytes
    // still find the author under the same bytes, at index 1 after the uploader.
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("in.wyr", wyrFile("Component/Code", {"Ji\xC5\x99\xC3\xAD Dvo\xC5\x99\xC3\xA1k"}));
    TWindowFixture f;
    f.Start();
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("in.wyr"));
    f.Window->BtnReadWyrFileClick();
    QVERIFY(f.Prompts->Errors.isEmpty());
    QCOMPARE(f.Window->Info->Authors->IndexOf("Ji\xC5\x99\xC3\xAD Dvo\xC5\x99\xC3\xA1k"), 1);
    // The message line names the file, then the words that look like UTF-8 (the name's two parts
    // and the built e-mail), then asks for the file to be saved as Windows-1252.
    QCOMPARE(f.Window->MessageLine->Status(),
             fileInProgramFolder("in.wyr") +
                 QStringLiteral(" looks like UTF-8 text without its mark: Ji\u0159\u00ED, "
                                "Dvo\u0159\u00E1k, Ji\u0159\u00ED.Dvo\u0159\u00E1k@file.example; "
                                "save it as Windows-1252"));
}

// Imports an older .inf file. Its keys differ from a description: Filename, FileURL, a one-line
// Description, and a single [Uploader] section.
void TestFiles::importInfFile()
{
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    writeBeside("old.inf",
                crlf({"[VTN upload]", "Filename=old.zip", "FileURL=http://old.example/files/",
                      "Delphi 3.0=Y", "Delphi 1.0=N", "Description=An old component",
                      "Category=Buttons", "Group=Tools", "", "[Versions available]",
                      "Delphi 1.0=d10free/old16.zip", "", "[Uploader]", "Author name=Old Author"}));
    QByteArray data = referenceData();
    // The import needs the seven compilers of the older files.
    data.replace(
        "count=3\r\n1=d10,Delphi 1.0\r\n2=d30,Delphi 3.0\r\n3=c10,C++Builder 1.0",
        "count=7\r\n1=d10,Delphi 1.0\r\n2=d30,Delphi 3.0\r\n3=c10,C++Builder 1.0\r\n"
        "4=d20,Delphi 2.0\r\n5=d40,Delphi 4.0\r\n6=c30,C++Builder 3.0\r\n7=j10,JBuilder 1.0");
    writeBeside("wyrbuild.dat", data);
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    f.Prompts->FileAnswers.push_back(fileInProgramFolder("old.inf"));
    w.BtnReadInfFileClick();
    QVERIFY(f.Prompts->Errors.isEmpty());
    QCOMPARE(f.Prompts->OpenRequests.first().Filter,
             QStringLiteral("Orrel Builder file (*.inf)|*.inf"));
    // The file's Group=Tools is not carried over, and the group shown is Component/Code.
    QCOMPARE(control<TWyrComboBox>(w, "GroupCB")->currentText(), QStringLiteral("Component/Code"));
    // The file URL and the file name are joined into the one name field.
    QCOMPARE(control<QLineEdit>(w, "FName")->text(),
             QStringLiteral("http://old.example/files/old.zip"));
    // The Delphi 1.0 path under [Versions available] lands in the edit of compiler row 0.
    QCOMPARE(w.Info->CompilersEx().ItemsEx(0).Edit->text(), QStringLiteral("d10free/old16.zip"));
    QVERIFY(w.Info->CompilersEx().ItemsEx(1).CheckBox->isChecked());
    QCOMPARE(authorNames(w), (std::vector<std::string>{"John Smith", "Old Author"}));
    QCOMPARE(control<TWyrMemo>(w, "Description")->toPlainText(),
             QStringLiteral("An old component"));
    // From page 2 the wizard goes on to the compatibility page.
    w.ShowPage(2);
    pick(control<TWyrComboBox>(w, "FileStatusCB"), "Freeware");
    w.NextBtnClick();
    QCOMPARE(page(w), 3);
}

// The note's limit is 250 characters. At 251 the hint names the count and the box turns red. Two
// lines of 100 count 100 + 1 + 100 = 201.
void TestFiles::noteLengthRule_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("red");
    QTest::newRow("250 on one line")
        << QString(250, QLatin1Char('a')) << QStringLiteral("250") << false;
    QTest::newRow("251") << QString(251, QLatin1Char('a'))
                         << QStringLiteral("251 charactes - too long !!!") << true;
    QTest::newRow("two lines of 100")
        << QString(100, QLatin1Char('a')) + QLatin1Char('\n') + QString(100, QLatin1Char('b'))
        << QStringLiteral("201") << false;
    // One line counts its whole text, the closing break included; more lines count each break
    // between two lines once and a closing break not at all.
    QTest::newRow("one line, break at the end")
        << QStringLiteral("abc\n") << QStringLiteral("5") << false;
    QTest::newRow("two lines, break at the end")
        << QStringLiteral("abc\nde\n") << QStringLiteral("6") << false;
    QTest::newRow("empty") << QString() << QStringLiteral("0") << false;
}

void TestFiles::noteLengthRule()
{
    QFETCH(QString, note);
    QFETCH(QString, hint);
    QFETCH(bool, red);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // Setting 300 characters first turns the box red and over the limit. A row that expects no red
    // thus also proves the colour and hint are reset by the shorter text.
    control<TWyrMemo>(w, "AdditionalNote")->setPlainText(QString(300, QLatin1Char('x')));
    control<TWyrMemo>(w, "AdditionalNote")->setPlainText(note);
    QCOMPARE(control<TWyrMemo>(w, "AdditionalNote")->toolTip(), hint);
    QCOMPARE(control<TWyrMemo>(w, "AdditionalNote")->palette().color(QPalette::Base) ==
                 QColor(Qt::red),
             red);
}

// Leaving the name field lowercases the name, including letters outside A to Z such as Ä. An
// address is kept as typed. In the last row the name is put there by InfoToForm, and the focus
// only passes through the field.
void TestFiles::fileNameRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("shownBeforeFocus"); // put there by a read, then only passed through
    QTest::newRow("capitals") << QStringLiteral("MyComp.ZIP") << QStringLiteral("mycomp.zip")
                              << false;
    QTest::newRow("address kept") << QStringLiteral("HTTP://Site.example/A.zip")
                                  << QStringLiteral("HTTP://Site.example/A.zip") << false;
    QTest::newRow("letters outside A-Z kept")
        << QString::fromUtf8("\xc3\x84RGER.ZIP") << QString::fromUtf8("\xc3\x84rger.zip") << false;
    QTest::newRow("read name, focus passes through")
        << QStringLiteral("OldComp.ZIP") << QStringLiteral("oldcomp.zip") << true;
}

void TestFiles::fileNameRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(bool, shownBeforeFocus);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // Real focus changes need a shown and active window, unlike the sent event in typicalRun.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    w.ShowPage(2);
    // InfoToForm fills the field from Info. The check right after shows that filling it does not
    // run the rule.
    if (shownBeforeFocus) {
        w.Info->FileName = FromQ(typed);
        w.InfoToForm();
        QCOMPARE(control<QLineEdit>(w, "FName")->text(), typed); // filling the field is no exit
    }
    // The field takes the focus before the typed text is set, so the rule can only run when the
    // focus leaves.
    control<QLineEdit>(w, "FName")->setFocus();
    if (!shownBeforeFocus)
        control<QLineEdit>(w, "FName")->setText(typed);
    control<TWyrMemo>(w, "Description")->setFocus(); // leaving the field runs the rule
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), after);
    w.close();
}

// Pressing Return inside the name field must not run the rule. Only leaving the field does.
void TestFiles::fileNameRuleWaitsForTheExit()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    w.ShowPage(2);
    control<QLineEdit>(w, "FName")->setFocus();
    control<QLineEdit>(w, "FName")->setText(QStringLiteral("MyComp.ZIP"));
    QTest::keyClick(control<QLineEdit>(w, "FName"), Qt::Key_Return); // the focus stays in the field
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("MyComp.ZIP"));
    control<TWyrMemo>(w, "Description")->setFocus();
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("mycomp.zip"));
    w.close();
}

// Tools shows the platform box and its label and offers Editors and Installers. Documents hides
// the platform and offers Articles and FAQ.
void TestFiles::groupRuleShowsPlatform_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("platform");
    QTest::addColumn<QStringList>("categories");
    QTest::newRow("Tools") << QStringLiteral("Tools") << true
                           << QStringList{QStringLiteral("Editors"), QStringLiteral("Installers")};
    QTest::newRow("Documents") << QStringLiteral("Documents") << false
                               << QStringList{QStringLiteral("Articles"), QStringLiteral("FAQ")};
}

void TestFiles::groupRuleShowsPlatform()
{
    QFETCH(QString, group);
    QFETCH(bool, platform);
    QFETCH(QStringList, categories);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    userPick(control<TWyrComboBox>(w, "GroupCB"), group.toLatin1().constData());
    QCOMPARE(!control<TWyrComboBox>(w, "PlatformCB")->isHidden(), platform);
    QCOMPARE(!control<QLabel>(w, "PlatformL")->isHidden(), platform);
    QCOMPARE(ToQ(control<TWyrComboBox>(w, "CategoryCB")->Entries()), categories);
    // Changing the group clears any chosen category.
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->currentText(), QString());
    // The component group leaves the category list as it is and hides the platform.
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Component/Code");
    QVERIFY(control<TWyrComboBox>(w, "PlatformCB")->isHidden());
    QCOMPARE(ToQ(control<TWyrComboBox>(w, "CategoryCB")->Entries()), categories);
}

// Each click on Support flips the support picture between hidden and shown, starting hidden.
void TestFiles::supportPicture()
{
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    QVERIFY(control<QLabel>(w, "SupportImage")->isHidden());
    control<QCheckBox>(w, "Support")->click();
    QVERIFY(!control<QLabel>(w, "SupportImage")->isHidden());
    control<QCheckBox>(w, "Support")->click();
    QVERIFY(control<QLabel>(w, "SupportImage")->isHidden());
}

// One row answers Yes to the clear question and one answers No.
void TestFiles::clearAllFields_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestFiles::clearAllFields()
{
    QFETCH(bool, yes);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    // Adds a second author and fills several fields and a compiler tick, so a clear has something
    // to undo on every page.
    click(w, TListNavigateBtn::ADD);
    control<QLineEdit>(w, "AuthorName")->setText(QStringLiteral("Ann Lee"));
    click(w, TListNavigateBtn::APPLY);
    control<QLineEdit>(w, "FName")->setText(QStringLiteral("x.zip"));
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Tools");
    pick(control<TWyrComboBox>(w, "FileStatusCB"), "Shareware");
    w.Info->Compilers->Items(0).SetCompatible(true);
    w.ShowPage(6);
    // The confirm queue answers the question ClearBtnClick asks.
    f.Prompts->ConfirmAnswers.push_back(yes);
    w.ClearBtnClick();
    QCOMPARE(f.Prompts->Questions, QStringList(QStringLiteral("Clear all fields ?")));
    // On No nothing changes: still page 6, the file name, and both authors.
    if (!yes) {
        QCOMPARE(page(w), 6);
        QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("x.zip"));
        QCOMPARE(w.Info->Authors->Count(), 2);
        return;
    }
    // On Yes the window returns to page 0 with only the uploader. Group and status go back to
    // Component/Code and Freeware, the name and compiler ticks are cleared, and the co-author list
    // holds one entry.
    QCOMPARE(page(w), 0);
    QCOMPARE(authorNames(w), std::vector<std::string>{"John Smith"});
    QCOMPARE(control<QLineEdit>(w, "AuthorName")->text(), QStringLiteral("John Smith"));
    QCOMPARE(control<TWyrComboBox>(w, "GroupCB")->currentText(), QStringLiteral("Component/Code"));
    QCOMPARE(control<TWyrComboBox>(w, "FileStatusCB")->currentText(), QStringLiteral("Freeware"));
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QString());
    QVERIFY(!w.Info->Compilers->Items(0).IsCompatible());
    QCOMPARE(w.CoAuthors->Count(), 1);
}

void TestFiles::launchBrowserHandsOverThePage_data()
{
    QTest::addColumn<bool>("created");
    QTest::newRow("after Create HTML") << true;
    QTest::newRow("before Create HTML") << false;
}

// The browser is started only on a page already built. Without check.htm there is no shell call,
// just a message telling the user to press Create HTML.
void TestFiles::launchBrowserHandsOverThePage()
{
    QFETCH(bool, created);
    writeBeside("uploader.dat", uploaderFile("John Smith"));
    TWindowFixture f;
    f.Start();
    if (created)
        f.Window->CreateHTMLClick();
    f.Window->LaunchBrowserClick();
    QVERIFY(f.Prompts->Errors.isEmpty());
    if (created) {
        QCOMPARE(f.Prompts->ShellTargets, QStringList(beside("check.htm")));
        QVERIFY(f.Prompts->Messages.isEmpty());
    } else {
        QCOMPARE(f.Prompts->ShellTargets, QStringList());
        QCOMPARE(f.Prompts->Messages,
                 QStringList(QStringLiteral("The preview page has not been created yet: press "
                                            "\"Create HTML\" first.")));
    }
}

// Descriptions opened, imported and saved under names with letters outside the code page and
// blanks, in a folder named the same way.
void TestFiles::filesNamedWithLetters_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("saved");
    QTest::newRow("Cyrillic") << QStringLiteral("старый файл.wyr") << QStringLiteral("новый.wyr");
    QTest::newRow("Latin letters") << QStringLiteral("prög alt.inf") << QStringLiteral("ñeu é.wyr");
}

void TestFiles::filesNamedWithLetters()
{
    QFETCH(QString, opened);
    QFETCH(QString, saved);
    // The folder name holds Cyrillic letters and blanks. beside("") gives the program-folder
    // prefix it is appended to.
    const QString folder = beside("") + QStringLiteral("папка с файлами/");
    QVERIFY(QDir().mkpath(folder));
    {
        QFile f(folder + opened);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // .inf rows get a minimal older file, and .wyr rows a description whose file name is
        // letters.zip, so both kinds show the same name once read.
        f.write(opened.endsWith(QStringLiteral(".inf"))
                    ? crlf({"[VTN upload]", "Filename=letters.zip", "Delphi 3.0=Y",
                            "Category=Editors", "Description=Read"})
                    : wyrFile("Tools", {"Ann Lee"}).replace("other.zip", "letters.zip"));
    }
    // Only the .inf import needs the seven-compiler reference data.
    if (opened.endsWith(QStringLiteral(".inf"))) {
        // The import needs the seven compilers of the older files.
        QByteArray data = referenceData();
        data.replace("count=3\r\n1=d10,Delphi 1.0\r\n2=d30,Delphi 3.0\r\n3=c10,C++Builder 1.0",
                     "count=7\r\n1=d10,Delphi 1.0\r\n2=d30,Delphi 3.0\r\n3=c10,C++Builder 1.0\r\n"
                     "4=d20,Delphi 2.0\r\n5=d40,Delphi 4.0\r\n6=c30,C++Builder 3.0\r\n"
                     "7=j10,JBuilder 1.0");
        writeBeside("wyrbuild.dat", data);
    }
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    f.Prompts->FileAnswers.push_back(folder + opened);
    if (opened.endsWith(QStringLiteral(".inf")))
        Guarded(&w, [&]() { w.BtnReadInfFileClick(); });
    else
        Guarded(&w, [&]() { w.BtnReadWyrFileClick(); });
    QVERIFY2(f.Prompts->Errors.isEmpty(), qPrintable(f.Prompts->Errors.join(QLatin1Char('\n'))));
    QCOMPARE(control<QLineEdit>(w, "FName")->text(), QStringLiteral("letters.zip"));
    f.Prompts->FileAnswers.push_back(folder + saved);
    Guarded(&w, [&]() { w.IniSaveBtnClick(); });
    QCOMPARE(f.Prompts->Errors, QStringList());
    QFile written(folder + saved);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("File Name=letters.zip\r\n"));
    written.close();
    // A failed save names the path as it is.
    f.Prompts->FileAnswers.push_back(folder + QStringLiteral("нет/") + saved);
    Guarded(&w, [&]() { w.IniSaveBtnClick(); });
    QCOMPARE(f.Prompts->Errors,
             QStringList(QStringLiteral("Unable to write to ") + folder + QStringLiteral("нет/") +
                         saved + QStringLiteral(": no such folder.")));
    QVERIFY(QDir(folder).removeRecursively());
}

// Every row formats 5 January 2026 with day and month padded to two digits, day first. The
// separator follows the locale's short date format: a dot for German, a dash for Dutch, and a
// slash for the C and US locales.
void TestFiles::previewDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("date");
    QTest::newRow("C locale: a blank") << QLocale::c() << QByteArray("05/01/2026");
    QTest::newRow("German: a dot")
        << QLocale(QLocale::German, QLocale::Germany) << QByteArray("05.01.2026");
    QTest::newRow("Dutch: a dash")
        << QLocale(QLocale::Dutch, QLocale::Netherlands) << QByteArray("05-01-2026");
    QTest::newRow("US: a slash") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QByteArray("05/01/2026");
}

void TestFiles::previewDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, date);
    QCOMPARE(QByteArray::fromStdString(
                 PreviewDateText(2026, 1, 5, FromQ(locale.dateFormat(QLocale::ShortFormat)))),
             date);
}

namespace {
// The four ways a description is named from outside: on the command line, on the command line of a
// first start, dropped on a page, and dropped over unsaved work where the save question is
// cancelled.
enum class TNamed { CommandLine, FirstStart, Dropped, DroppedOverUnsaved };
}
// Registers the enum with Qt's meta-type system, so it can serve as a column of test data.
Q_DECLARE_METATYPE(TNamed)

void TestFiles::openNamedFile_data()
{
    QTest::addColumn<TNamed>("how");
    QTest::newRow("on the command line") << TNamed::CommandLine;
    QTest::newRow("on the command line of a first start") << TNamed::FirstStart;
    QTest::newRow("dropped on a field") << TNamed::Dropped;
    QTest::newRow("dropped over unsaved work, Cancel") << TNamed::DroppedOverUnsaved;
}

// A description named from outside (the file manager, a drop) opens as the open command opens
// it, after the start's questions, and never over unsaved work unasked.
void TestFiles::openNamedFile()
{
    QFETCH(TNamed, how);
    // The folder and file names hold a non-ASCII letter and a blank.
    const QString dir = beside("named dír");
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/my cömp.wyr");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(wyrFile("Component/Code", {"Ann Lee"}));
    out.close();
    // Without uploader.dat the window starts as a first start, on the uploader's own page.
    if (how != TNamed::FirstStart)
        writeBeside("uploader.dat", uploaderFile("John Smith"));
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Waits for the last page to be built, so every page exists before a command-line open or a
    // drop.
    QTRY_VERIFY(w.PageBuilt(6));

    if (how == TNamed::CommandLine || how == TNamed::FirstStart) {
        w.OpenDescriptionFile(file);
    } else {
        if (how == TNamed::DroppedOverUnsaved) {
            // Typing a name makes the work unsaved. The queued Cancel answers the save question
            // the drop then asks, so nothing is opened.
            control<QLineEdit>(w, "FName")->setText(QStringLiteral("typed.zip"));
            f.Prompts->SaveAnswers.push_back(TSaveAnswer::Cancel);
        }
        // The dragged data carries the file both as a local URL and as plain text.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        data.setText(file);
        QWidget* target = w.Notebook->currentWidget();
        // A drop only reaches a widget that accepted the drag-enter before it, so both events are
        // sent and both must be accepted.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // The open follows the drop on a later turn of the event loop.
        if (how == TNamed::DroppedOverUnsaved)
            QTRY_VERIFY(f.Prompts->SaveAnswers.empty());
        else
            QTRY_VERIFY(w.MessageLine->text().startsWith(QStringLiteral("Opened ")));
    }
    // On a first start the named file waits. The name field stays empty, the message line names
    // the file, and applying the uploader's record lets the open proceed.
    if (how == TNamed::FirstStart) {
        // Not over the uploader's own page: it opens once the uploader is stored.
        QCOMPARE(control<QLineEdit>(w, "FName")->text(), QString());
        QVERIFY(w.MessageLine->text().contains(file));
        control<QLineEdit>(w, "AuthorName")->setText(QStringLiteral("John Smith"));
        click(w, TListNavigateBtn::APPLY);
    }
    // Every way but the cancelled one ends with the file's name in the field and "Opened" followed
    // by the path on the message line. The cancelled drop keeps what was typed.
    const bool opened = how != TNamed::DroppedOverUnsaved;
    QCOMPARE(control<QLineEdit>(w, "FName")->text(),
             opened ? QStringLiteral("other.zip") : QStringLiteral("typed.zip"));
    if (opened)
        QCOMPARE(w.MessageLine->text(), QStringLiteral("Opened ") + file);
    QCOMPARE(f.Prompts->Errors, QStringList());
    QCOMPARE(f.Prompts->Unexpected, QStringList());
    QDir(dir).removeRecursively();
}

// QTEST_MAIN builds the application object and runs each private slot of TestFiles as a test, with
// init and cleanup around each.
QTEST_MAIN(TestFiles)
#include "tst_files.moc"
