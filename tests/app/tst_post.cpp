// The round trip of an upload through the wizard and back into the site database: imported as
// the wizard imports it, saved as .wyr as its save command does, and posted back over itself,
// once as wyrtool posts a file and once as the wizard's record is posted, leaves every row of the
// site as it was. On the sample site and on a larger generated one; on an SQLite file, and again
// on the throwaway PostgreSQL server (WYR_TEST_SITE_ENGINE).
#include "AppTestSupport.h"

#include "DataModule.h"
#include "GeneratedSite.h"
#include "InfoClass.h"
#include "MessageLine.h"
#include "SiteFixture.h"
#include "SitePost.h"
#include "SitePostDlg.h"
#include "VTNDatabase.h"
#include "Wyr_dlg1.h"

#include <QCheckBox>

#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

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
        // A poster keeps its statements on the connection: it ends before the connection closes.
        auto toolPost = std::make_unique<TSitePost>(tool.Database());
        const QString wyr = beside("roundtrip.wyr");

        int posted = 0;
        for (const qlonglong id : fileIDs(site)) {
            prompts->SaveAnswers.assign({TSaveAnswer::Discard});
            prompts->DialogHandlers.push_back(pickFile(selectFile(id)));
            Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
            QCOMPARE(prompts->Errors, QStringList());
            // Saved as imported, every author with a name written, and posted as wyrtool does.
            w->Info->Authors->ExcludeName.clear();
            w->Info->SaveToFile(PathFromQ(wyr));
            const TSitePostReport fromFile =
                PostDescriptionFile(*toolPost, record, PathFromQ(wyr), false);
            QVERIFY2(fromFile.Accepted() && !writes(fromFile) && fromFile.FileID == id,
                     qPrintable(QString::number(id) + QLatin1Char(' ') + fromFile.Text()));

            // The record as the pages give it back (the save command's FormToInfo), posted on
            // the wizard's own connection. A category that the first compatible compiler's list
            // does not offer is kept on the pages as imported: every upload passes them whole.
            const std::string imported = w->Info->Category;
            w->FormToInfo();
            QCOMPARE(w->Info->Category, imported);
            DM->VTNDatabase.EndRead();
            const TSitePostReport fromWizard =
                PostToSite(DM->VTNDatabase.Database(), *w->Info, false);
            QVERIFY2(fromWizard.Accepted() && !writes(fromWizard) && fromWizard.FileID == id,
                     qPrintable(QString::number(id) + QLatin1Char(' ') + fromWizard.Text()));
            ++posted;
        }
        QVERIFY(posted >= 80);
        toolPost.reset();
        tool.Close();
        QCOMPARE(dump(site), before);
        QFile::remove(wyr);
    }

    // Every upload of the sample through the wizard and back into the site with its own post
    // command, the maintainer stored as the uploader (no author of the site): imported and
    // posted, or imported, saved and posted. He is offered as an author but not linked unasked,
    // and after each post the pages count as saved (the next import asks nothing).
    void wizardRoundTrip(bool saveFirst)
    {
        removeBeside("vtn.db");
        const QString site = MakeTestDatabase(beside("vtn.db"), true);
        const QByteArray alias = TestOnServer() ? site.toUtf8() : QByteArray("vtn.db");
        writeBeside("settings.ini",
                    crlf({"[Database Aliases]", ("Vantorin=" + alias).constData()}));
        writeBeside("uploader.dat", uploaderFile("Jan Maintainer"));
        CreateDataModule();
        QVERIFY(DM->DatabaseMode);
        w = std::make_unique<TFormVTNMain>();
        const QStringList before = dump(site);
        const QString wyr = beside("wizard.wyr");

        int posted = 0;
        for (const qlonglong id : fileIDs(site)) {
            prompts->DialogHandlers.push_back(pickFile(selectFile(id)));
            Guarded(w.get(), [&]() { w->BtnReadVTNClick(); });
            QCOMPARE(prompts->Errors, QStringList());
            if (saveFirst) {
                prompts->FileAnswers.push_back(wyr);
                QVERIFY(w->SaveDescription());
            }
            QString report;
            bool offered = false;
            bool asked = false;
            const auto answer = [&](QDialog& d) {
                auto& dlg = dynamic_cast<TSitePostReportDlg&>(d);
                if (!dlg.YesBtn)
                    return int(QDialog::Rejected);
                asked = true;
                report = dlg.ReportMemo->toPlainText();
                offered = dlg.LinkUploaderCB && !dlg.LinkUploaderCB->isChecked();
                dlg.YesBtn->click();
                return dlg.result();
            };
            prompts->DialogHandlers.push_back(answer);
            prompts->DialogHandlers.push_back(answer);
            w->ShowPage(6);
            Guarded(w.get(), [&]() { w->PostToSiteBtnClick(); });
            QCOMPARE(prompts->Errors, QStringList());
            QVERIFY2(prompts->DialogHandlers.empty() && asked && offered,
                     qPrintable(QString::number(id) + QLatin1Char(' ') + report));
            QVERIFY2(!report.contains(QLatin1String("Jan Maintainer")), qPrintable(report));
            QVERIFY2(w->MessageLine->Status().startsWith(QLatin1String("Posted")),
                     qPrintable(w->MessageLine->Status()));
            QVERIFY(!w->DescriptionChanged());
            ++posted;
        }
        QCOMPARE(posted, 80);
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
    void generatedSite() { roundTrip(GeneratedSite(240)); }
    void wizardImportThenPost() { wizardRoundTrip(false); }
    void wizardImportSaveThenPost() { wizardRoundTrip(true); }
};

QTEST_MAIN(TestPostRoundTrip)
#include "tst_post.moc"
