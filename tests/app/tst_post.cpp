// The round trip of an upload through the wizard and back into the site database: imported as
// the wizard imports it, saved as .wyr as its save command does, and posted back over itself,
// once as wyrtool posts a file and once as the wizard's record is posted, leaves every row of the
// site as it was. On the sample site and on a larger generated one; on an SQLite file, and again
// on the throwaway PostgreSQL server (WYR_TEST_SITE_ENGINE).
#include "AppTestSupport.h"

#include "DataModule.h"
#include "InfoClass.h"
#include "SiteFixture.h"
#include "SitePost.h"
#include "VTNDatabase.h"
#include "Wyr_dlg1.h"

#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QStringList dump(const QString& site)
{
    const QString name = QStringLiteral("post-dump");
    const QStringList lines = DumpSiteTables(OpenSiteTarget(site, name, false));
    QSqlDatabase::removeDatabase(name);
    return lines;
}

QList<qlonglong> fileIDs(const QString& site)
{
    QList<qlonglong> ids;
    const QString name = QStringLiteral("post-ids");
    {
        QSqlDatabase db = OpenSiteTarget(site, name, false);
        QSqlQuery q(QStringLiteral("SELECT FileID FROM FILES ORDER BY FileID"), db);
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(name);
    return ids;
}

QString sqlText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A larger site on top of the sample: files of every group with one to three authors, line
// breaks of every kind, other versions naming files in folders, addresses and FileIDs the site
// lacks, NULLs wherever a column takes them, and values the import does not read (a compatible
// compiler's other version, compilers of another group's upload).
QString generatedSite(int files)
{
    static const int groupCategories[][2] = {{1, 7},   {8, 10},  {11, 12},
                                             {13, 14}, {15, 15}, {16, 17}};
    static const char* const dirs[] = {"", "tools", "apps", "docs", "demos", "dbutil"};
    static const char* const breaks[] = {"\n", "\r\n", "\r"};
    static const char* const extDesc[] = {"NULL", "''", "'T'", "'h.htm'", "'HTML'", "'x.txt'"};
    QStringList sql;
    const int authors = files / 3 + 10;
    for (int a = 0; a < authors; ++a) {
        const int id = 9000 + a;
        sql << QStringLiteral("INSERT INTO AUTHORS (AuthorID, AuthorName, Contact, Email, URL, "
                              "SiteCatID, Property) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                   .arg(id)
                   .arg(sqlText(QStringLiteral("Gen Author %1").arg(a)))
                   .arg(a % 3 ? sqlText(QStringLiteral("Firm %1").arg(a)) : QStringLiteral("NULL"))
                   .arg(a % 4 ? sqlText(QStringLiteral("a%1@example.org").arg(a))
                              : QStringLiteral("NULL"))
                   .arg(a % 5 ? QStringLiteral("''") : QStringLiteral("NULL"))
                   .arg(a % 6 ? QString::number(a % 5 + 1) : QStringLiteral("NULL"))
                   .arg(a % 2 ? sqlText(QStringLiteral("Line a%1Line b")
                                            .arg(QString::fromLatin1(breaks[a % 3])))
                              : QStringLiteral("NULL"));
    }
    for (int f = 0; f < files; ++f) {
        const int id = 20000 + f;
        const int g = f % 6;
        const int category =
            groupCategories[g][0] + f % (groupCategories[g][1] - groupCategories[g][0] + 1);
        QString name = QStringLiteral("gen%1.zip").arg(f);
        if (f % 25 == 7)
            name = QStringLiteral("http://www.example.net/gen%1.zip").arg(f);
        QString compilers;
        if (g == 0) {
            // d30 is the first compatible compiler: every category of the group offers it.
            const QString other1 =
                f % 3 == 0 ? QString::number(20000 + (f + 6) % files)
                           : (f % 3 == 1 ? QStringLiteral("1046") : QStringLiteral("99999"));
            compilers = QStringLiteral("0, %1, 0, '', 1, %2, %3, '', 0, %4")
                            .arg(sqlText(other1))
                            .arg(f % 4 == 0 ? QStringLiteral("'stale'") : QStringLiteral("''"))
                            .arg(f % 2)
                            .arg(f % 5 == 0 ? QStringLiteral("'1008'") : QStringLiteral("''"));
        } else {
            compilers = QStringLiteral("%1, '', 0, '', 0, '', 0, '', 0, ''").arg(int(f % 7 == 0));
        }
        sql << QStringLiteral("INSERT INTO FILES (FileID, FileName, VTNDir, FileGrpID, "
                              "FileCatID, PlatformID, Free, WithSource, Description, Condition, "
                              "FileVersion, ExtDescFile, d10, d10a, d20, d20a, d30, d30a, c10, "
                              "c10a, d40, d40a) VALUES (%1, %2, '%3', %4, %5, %6, %7, %8, %9, "
                              "%10, %11, %12, %13)")
                   .arg(id)
                   .arg(sqlText(name))
                   .arg(QString::fromLatin1(dirs[g]))
                   .arg(g + 1)
                   .arg(category)
                   .arg(f % 4 == 0 ? QStringLiteral("NULL") : QString::number(f % 6 + 1))
                   .arg(f % 2)
                   .arg((f / 2) % 2)
                   .arg(sqlText(
                       QStringLiteral("Generated upload %1.%2Its second line.%3")
                           .arg(f)
                           .arg(QString::fromLatin1(breaks[f % 3]))
                           .arg(f % 5 == 0 ? QString::fromLatin1(breaks[f % 3]) : QString())))
                   .arg(sqlText(f % 3 ? QStringLiteral("Freeware") : QString()))
                   .arg(sqlText(QStringLiteral("%1.%2").arg(f % 9).arg(f % 10)))
                   .arg(QString::fromLatin1(extDesc[f % 6]))
                   .arg(compilers);
        for (int k = 0; k <= f % 3; ++k)
            sql << QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES (%1, %2)")
                       .arg(id)
                       .arg(9000 + (f + k * 7) % authors);
    }
    return sql.join(QStringLiteral(";\n"));
}

// Whether the post wrote (or would write) a row: an author linked as he is writes nothing.
bool writes(const TSitePostReport& report)
{
    for (const TSitePostChange& c : report.Changes)
        if (c.Action != TSitePostChange::TAction::Keep)
            return true;
    return false;
}

} // namespace

class TestPostRoundTrip : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScriptedPrompts> prompts;
    std::unique_ptr<TFormVTNMain> w;

    // Every upload of the site through the wizard and back; no uploader is stored, so the
    // descriptions hold the site's authors only.
    void roundTrip(const QString& extraSql)
    {
        removeBeside("vtn.db");
        const QString site = MakeTestDatabase(beside("vtn.db"), true, extraSql);
        const QByteArray alias = TestOnServer() ? site.toUtf8() : QByteArray("vtn.db");
        writeBeside("settings.ini",
                    crlf({"[Database Aliases]", ("Vantorin=" + alias).constData()}));
        CreateDataModule();
        QVERIFY(DM->DatabaseMode);
        w = std::make_unique<TFormVTNMain>();

        // The first post makes FileName unique in FILES, a change of the schema and of no row.
        const QStringList before = dump(site);

        // wyrtool's way: a connection of its own and the site's reference lists.
        TVTNDatabase tool(QStringLiteral("post-tool"));
        tool.Open(site);
        TVTNInfoClass record;
        LoadSiteReference(tool, record);
        TSitePost toolPost(tool.Database());
        const QString wyr = beside("roundtrip.wyr");

        int posted = 0;
        int lostOnThePages = 0;
        for (const qlonglong id : fileIDs(site)) {
            prompts->SaveAnswers.assign({TSaveAnswer::Discard});
            prompts->DialogHandlers.push_back(pickFile(selectFile(id)));
            Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
            QCOMPARE(prompts->Errors, QStringList());
            // Saved as imported, every author with a name written, and posted as wyrtool does.
            w->Info->Authors->ExcludeName.clear();
            w->Info->SaveToFile(PathFromQ(wyr));
            const TSitePostReport fromFile =
                PostDescriptionFile(toolPost, record, PathFromQ(wyr), false);
            QVERIFY2(fromFile.Accepted() && !writes(fromFile) && fromFile.FileID == id,
                     qPrintable(QString::number(id) + QLatin1Char(' ') + fromFile.Text()));

            // The record as the pages give it back (the save command's FormToInfo), posted on
            // the wizard's own connection. The category list of a Component/Code upload offers
            // only the categories of its first compatible compiler: a category outside it does
            // not survive the pages, and the post says so and writes nothing.
            const std::string imported = w->Info->Category;
            w->FormToInfo();
            DM->VTNDatabase.EndRead();
            const TSitePostReport fromWizard =
                PostToSite(DM->VTNDatabase.Database(), *w->Info, false);
            if (w->Info->Category.empty() && !imported.empty()) {
                QCOMPARE(fromWizard.Refusals,
                         QStringList{"Unknown category \"\" in the group \"Component/Code\""});
                ++lostOnThePages;
            } else {
                QVERIFY2(fromWizard.Accepted() && !writes(fromWizard) && fromWizard.FileID == id,
                         qPrintable(QString::number(id) + QLatin1Char(' ') + fromWizard.Text()));
            }
            ++posted;
        }
        QVERIFY(posted >= 80);
        // Most uploads pass the pages whole.
        QVERIFY2(lostOnThePages * 4 < posted, qPrintable(QString::number(lostOnThePages)));
        tool.Close();
        QCOMPARE(dump(site), before);
        QFile::remove(wyr);
    }

private slots:
    void init()
    {
        cleanProgramFolder();
        prompts = std::make_unique<TScriptedPrompts>();
    }

    void cleanup()
    {
        w.reset();
        DestroyDataModule();
        QCOMPARE(prompts->Unexpected, QStringList());
        prompts.reset();
        removeBeside("vtn.db");
        cleanProgramFolder();
    }

    void sampleSite() { roundTrip(QString()); }
    void generatedSite() { roundTrip(::generatedSite(240)); }
};

QTEST_MAIN(TestPostRoundTrip)
#include "tst_post.moc"
