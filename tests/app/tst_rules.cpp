// The pages and wyrtool under one set of rules: the same refusals for the same broken
// descriptions, the same preview page, and a category the description gives kept as it stands.
#include "AppTestSupport.h"

#include "DescriptionRules.h"
#include "MessageLine.h"

#include <QDate>
#include <QProcess>

namespace {

// The fields of a description that the rules look at; the rest is complete.
struct TWyr
{
    QByteArray Group = "Tools";
    QByteArray Category = "Editors";
    QByteArray Platform = "Linux";
    QByteArray Compatible; // the one compiler ticked, or none
    QByteArray FileName = "x.zip";
    QList<QByteArray> Description = {"First line", "M\xFCller's tool"};
    QByteArray Version = "1.0";
    QByteArray Note = "see the readme";
};

// The page control of a field, by the name the window gives it.
QString controlOf(TDescriptionField field)
{
    switch (field) {
    case TDescriptionField::FileName:
        return QStringLiteral("FName");
    case TDescriptionField::Description:
        return QStringLiteral("Description");
    case TDescriptionField::Group:
        return QStringLiteral("GroupCB");
    case TDescriptionField::FileStatus:
        return QStringLiteral("FileStatusCB");
    case TDescriptionField::Category:
        return QStringLiteral("CategoryCB");
    case TDescriptionField::Platform:
        return QStringLiteral("PlatformCB");
    case TDescriptionField::Version:
        return QStringLiteral("FileVersion");
    default:
        return QString();
    }
}

// The description, with the uploader of uploaderFile() as its only author: the wizard then shows
// the file's authors as they are, as the tool does.
QByteArray wyr(const TWyr& d)
{
    QByteArray out = crlf({"[VTN upload]"});
    out += "File Name=" + d.FileName + "\r\n";
    out += crlf({"Replace File=old.zip", "File Status=Freeware", "Full Source Included=Y"});
    for (const char* name : {"Delphi 1.0", "Delphi 3.0", "C++Builder 1.0"})
        out += QByteArray(name) + "=" + (d.Compatible == name ? "Y" : "N") + "\r\n";
    out +=
        "Version=" + d.Version + "\r\ncount=" + QByteArray::number(d.Description.size()) + "\r\n";
    for (int i = 0; i < d.Description.size(); ++i)
        out += QByteArray::number(i + 1) + "=" + d.Description[i] + "\r\n";
    out += "Note=" + d.Note + "\r\nAdditional info=Text file ( extension txt )\r\n";
    out +=
        "Category=" + d.Category + "\r\nPlatform=" + d.Platform + "\r\nGroup=" + d.Group + "\r\n";
    out +=
        crlf({"[Versions available]", "C++Builder 1.0=cb/x1.zip", "[VTN Support]", "VTN Support=Y",
              "[Uploader_1]", "Author name=John Smith", "Contact=", "Author E-mail=me@example.org",
              "Author URL=http://me.example.org/", "count=1", "1=Writes components.",
              "Author Section=Freeware Authors", "UpdateVTN=Y"});
    return out;
}

struct TToolRun
{
    int Exit = -1;
    QStringList Lines; // standard output
    QByteArray Err;
};

// wyrtool as a copy beside the test program, so that it takes the reference data and settings
// the window takes.
TToolRun runTool(const QStringList& args)
{
    const QString tool = beside("wyrtool");
    if (!QFile::exists(tool)) {
        QFile::copy(QStringLiteral(WYRTOOL_PATH), tool);
        QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    }
    QProcess p;
    p.setWorkingDirectory(PathToQ(ApplicationDir()));
    p.start(tool, args);
    TToolRun r;
    if (!p.waitForFinished(30000))
        return r;
    r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (r.Lines.last().isEmpty())
        r.Lines.removeLast();
    r.Err = p.readAllStandardError();
    return r;
}

// Where Next stopped after walking from the first page: the page, the field with the focus and
// the box's message; page 6 and nothing else when nothing was refused.
struct TWalk
{
    int Page = -1;
    QString Focus;
    QStringList Messages;
};

TWalk walkNext(TWindowFixture& f)
{
    TFormVTNMain& w = *f.Window;
    f.Prompts->Messages.clear();
    TWalk walk;
    while (w.NextBtn->isEnabled()) {
        const int before = page(w);
        w.NextBtn->click();
        if (page(w) == before) {
            const QWidget* focus = QApplication::focusWidget();
            walk.Focus = focus ? focus->objectName() : QString();
            break;
        }
    }
    walk.Page = page(w);
    walk.Messages = f.Prompts->Messages;
    return walk;
}

// Opens the description as the open button does.
void open(TWindowFixture& f, const char* name)
{
    f.Prompts->FileAnswers.push_back(beside(name));
    f.Window->BtnReadWyrFileClick();
}

} // namespace

Q_DECLARE_METATYPE(TWyr)

class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void init() { freshProgramFolder({"in.wyr", "out.wyr", "tool.htm"}); }
    void cleanup() { init(); }

    void sameRefusals_data();
    void sameRefusals();
    void sameSaveRefusal();
    void keptCategory();
    void keptCategoryOfOtherGroup();
    void samePreviewPage();
};

void TestRules::sameRefusals_data()
{
    QTest::addColumn<TWyr>("description");
    QTest::addColumn<int>("stopPage");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("checkLines");

    TWyr d;
    QTest::newRow("complete") << d << 6 << QString() << QStringList();
    d = TWyr();
    d.FileName = "";
    QTest::newRow("no file name") << d << 2 << QStringLiteral("FName")
                                  << QStringList{QStringLiteral("file name is empty")};
    d = TWyr();
    d.Description = {};
    QTest::newRow("no description") << d << 2 << QStringLiteral("Description")
                                    << QStringList{QStringLiteral("description is empty")};
    d = TWyr();
    d.Category = "";
    QTest::newRow("no category") << d << 4 << QStringLiteral("CategoryCB")
                                 << QStringList{QStringLiteral("category is empty")};
    d = TWyr();
    d.Platform = "";
    QTest::newRow("no platform") << d << 4 << QStringLiteral("PlatformCB")
                                 << QStringList{QStringLiteral("platform is empty")};
    d = TWyr();
    d.Version = "";
    QTest::newRow("no version") << d << 4 << QStringLiteral("FileVersion")
                                << QStringList{QStringLiteral("version is empty")};
    d = TWyr();
    d.Group = "Component/Code";
    d.Compatible = "Delphi 3.0";
    d.Category = "";
    d.Platform = "";
    QTest::newRow("component without category") << d << 4 << QStringLiteral("CategoryCB")
                                                << QStringList{QStringLiteral("category is empty")};
    d.Category = "Buttons";
    QTest::newRow("component") << d << 6 << QString() << QStringList();
    // Offered by another compiler's list only: kept, and taken by both.
    d.Category = "Grids";
    QTest::newRow("component, category of another compiler")
        << d << 6 << QString() << QStringList();
    d = TWyr();
    d.FileName = "";
    d.Version = "";
    // Next stops at the first; the tool lists them all, in the pages' order.
    QTest::newRow("two fields") << d << 2 << QStringLiteral("FName")
                                << QStringList{QStringLiteral("file name is empty"),
                                               QStringLiteral("version is empty")};
}

void TestRules::sameRefusals()
{
    QFETCH(TWyr, description);
    QFETCH(int, stopPage);
    QFETCH(QString, focus);
    QFETCH(QStringList, checkLines);
    writeBeside("in.wyr", wyr(description));

    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    open(f, "in.wyr");
    QVERIFY2(f.Prompts->Errors.isEmpty(), qPrintable(f.Prompts->Errors.join(QLatin1Char('|'))));
    const TWalk walk = walkNext(f);
    QCOMPARE(walk.Page, stopPage);
    QCOMPARE(walk.Focus, focus);
    QCOMPARE(walk.Messages,
             focus.isEmpty()
                 ? QStringList()
                 : QStringList{QStringLiteral("Why haven't you entered all data I expect?")});

    const TToolRun check = runTool({QStringLiteral("check"), QStringLiteral("in.wyr")});
    QCOMPARE(check.Exit, checkLines.isEmpty() ? 0 : 1);
    QStringList expected;
    for (const QString& line : checkLines)
        expected << QStringLiteral("in.wyr: ") + line;
    QCOMPARE(check.Lines, expected);
    QVERIFY2(check.Err.isEmpty(), check.Err.constData());

    // The refusal the pages showed is the first the rules give for the description.
    if (!focus.isEmpty()) {
        TVTNInfoClass record;
        record.Groups.LoadFromReferenceFile();
        record.Compilers->LoadFromReferenceFile();
        record.LoadFromFile(PathFromQ(beside("in.wyr")));
        const std::vector<TRefusal> rules = NextRefusals(PageValuesOf(record));
        QVERIFY(!rules.empty());
        QCOMPARE(QString::fromStdString(RefusalSummary(rules.front())), checkLines.first());
        QCOMPARE(controlOf(rules.front().Field), focus);
    }
    w.close();
}

// A value that a reopen would cut: Save refuses it in the window with the text the tool gives.
void TestRules::sameSaveRefusal()
{
    TWyr d;
    // Read as it stands, then doubled when written: over the bound.
    d.Note = QByteArray(600, 'n') + QByteArray(300, '\\');
    writeBeside("in.wyr", wyr(d));
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    open(f, "in.wyr");
    QCOMPARE(f.Prompts->Messages.size(), 1); // told at the open already
    f.Prompts->FileAnswers.push_back(beside("out.wyr"));
    Guarded(&w, [&]() { w.IniSaveBtnClick(); });
    const QString tail =
        QStringLiteral("longer than 1023 characters as written, so not read back whole: Note");
    QCOMPARE(f.Prompts->Errors.size(), 1);
    QVERIFY2(
        f.Prompts->Errors.first().endsWith(QStringLiteral("out.wyr: ") + tail + QLatin1Char('.')),
        qPrintable(f.Prompts->Errors.first()));
    QVERIFY(!QFile::exists(beside("out.wyr")));

    const TToolRun check = runTool({QStringLiteral("check"), QStringLiteral("in.wyr")});
    QCOMPARE(check.Exit, 1);
    QCOMPARE(check.Lines, QStringList(QStringLiteral("in.wyr: ") + tail));
}

// A category the base compiler's list does not offer is kept as the description gives it:
// shown marked, told on the message line, taken by Next and written by Save.
void TestRules::keptCategory()
{
    TWyr d;
    d.Group = "Component/Code";
    d.Compatible = "Delphi 3.0";
    d.Category = "Grids"; // Delphi 1.0's list has it, Delphi 3.0's not
    d.Platform = "";
    writeBeside("in.wyr", wyr(d));
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    open(f, "in.wyr");
    QVERIFY(f.Prompts->Errors.isEmpty());
    const QString told = QStringLiteral("Category \"Grids\" is kept as the description gives it: "
                                        "the category list of Delphi 3.0 does not offer it.");
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Text(), std::string("Grids"));
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->currentText(),
             QStringLiteral("Grids (not offered for Delphi 3.0)"));
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Entries(),
             (std::vector<std::string>{"Buttons", "Database", "Editors"}));
    // Over the line's "Opened ...", once the open has said that.
    QTRY_COMPARE(w.MessageLine->text(), told);
    QVERIFY(w.MessageLine->Status().startsWith(QStringLiteral("Opened ")));

    // Next keeps it through the rebuild of the list and takes it.
    const TWalk walk = walkNext(f);
    QCOMPARE(walk.Page, 6);
    QVERIFY(walk.Messages.isEmpty());
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Text(), std::string("Grids"));
    w.ShowPage(4);
    QCOMPARE(w.MessageLine->text(), told);
    w.ShowPage(6);

    f.Prompts->FileAnswers.push_back(beside("out.wyr"));
    QVERIFY(w.SaveDescription());
    QVERIFY(readBeside("out.wyr").contains("\r\nCategory=Grids\r\n"));
    QVERIFY(!w.DescriptionChanged());

    // Once the base compiler's list offers it, it is an entry like the others.
    w.ShowPage(3);
    w.Info->Compilers->FindByID("d10").SetCompatible(true);
    w.NextBtn->click();
    QCOMPARE(page(w), 4);
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->currentText(), QStringLiteral("Grids"));
    QVERIFY(!control<TWyrComboBox>(w, "CategoryCB")->KeptPicked());
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Entries(),
             (std::vector<std::string>{"Buttons", "Grids"}));

    // A new description follows the list alone.
    f.Prompts->ConfirmAnswers.push_back(true);
    w.ClearBtnClick();
    w.Info->Compilers->FindByID("d30").SetCompatible(true);
    w.ShowPage(3);
    w.NextBtn->click();
    QCOMPARE(page(w), 4);
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->KeptText(), std::string());
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Entries(),
             (std::vector<std::string>{"Buttons", "Database", "Editors"}));
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Text(), std::string());
    f.Prompts->SaveAnswers.push_back(TSaveAnswer::Discard);
    w.close();
}

// The same for a group's own list; the kept category goes when another group is chosen.
void TestRules::keptCategoryOfOtherGroup()
{
    TWyr d;
    d.Category = "Games";
    writeBeside("in.wyr", wyr(d));
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    open(f, "in.wyr");
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Text(), std::string("Games"));
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->currentText(),
             QStringLiteral("Games (not offered for the group Tools)"));
    f.Prompts->FileAnswers.push_back(beside("out.wyr"));
    QVERIFY(w.SaveDescription());
    QVERIFY(readBeside("out.wyr").contains("\r\nCategory=Games\r\n"));
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Applications");
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->KeptText(), std::string());
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->Text(), std::string());
    userPick(control<TWyrComboBox>(w, "GroupCB"), "Tools");
    QCOMPARE(control<TWyrComboBox>(w, "CategoryCB")->KeptText(), std::string("Games"));
    f.Prompts->SaveAnswers.push_back(TSaveAnswer::Discard);
    w.close();
}

// The wizard's "Create HTML" and `wyrtool preview` write the same page, today's date with the
// separator of the locale the environment names (the suite runs this under C and German).
void TestRules::samePreviewPage()
{
    TWyr d;
    d.Group = "Component/Code";
    d.Compatible = "Delphi 3.0";
    d.Category = "Buttons";
    d.Platform = "";
    writeBeside("in.wyr", wyr(d));
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    open(f, "in.wyr");
    QVERIFY(f.Prompts->Errors.isEmpty());
    const QDate before = QDate::currentDate();
    w.CreateHTMLClick();
    const TToolRun tool =
        runTool({QStringLiteral("preview"), QStringLiteral("in.wyr"), QStringLiteral("tool.htm")});
    QCOMPARE(tool.Exit, 0);
    if (QDate::currentDate() != before)
        QSKIP("the day changed between the two pages");
    const QByteArray page = readBeside("check.htm");
    QVERIFY(!page.isEmpty());
    COMPARE_BYTES(readBeside("tool.htm"), page);

    const QByteArray locale = qgetenv("LC_ALL");
    const QString format = locale.startsWith("de_DE") ? QStringLiteral("dd.MM.yyyy")
                           : locale == "C"            ? QStringLiteral("dd/MM/yyyy")
                                                      : QString();
    if (!format.isEmpty())
        QVERIFY(page.contains("&nbsp;<B>" + before.toString(format).toLatin1() + "</B>"));
    w.close();
}

QTEST_MAIN(TestRules)
#include "tst_rules.moc"
