// Qt's SQL drivers are plug-ins of packages of their own. The package depends on SQLite's and
// only recommends PostgreSQL's: a site on a server without that driver is refused with the
// package's name, not with Qt's "Driver not loaded". The test shows this process a plug-in folder
// that holds SQLite's driver alone, before the first driver loads.
#include "SqlScript.h"
#include "VTNDatabase.h"
#include "VTNErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

class TestDrivers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_plugins;

private slots:
    void initTestCase()
    {
        QVERIFY(m_plugins.isValid());
        const QString drivers = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                QStringLiteral("/sqldrivers/libqsqlite.so");
        QVERIFY(QDir(m_plugins.path()).mkdir(QStringLiteral("sqldrivers")));
        QVERIFY(
            QFile::link(drivers, m_plugins.filePath(QStringLiteral("sqldrivers/libqsqlite.so"))));
        QCoreApplication::setLibraryPaths({m_plugins.path()});
        QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
        QVERIFY(!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")));
    }

    // The wizard and wyrtool open the site through the database; wyrmakesitedb and the
    // maintainer's scripts through OpenSiteTarget.
    void missingServerDriverNamesItsPackage()
    {
        const QString target = QStringLiteral("postgresql://maint@127.0.0.1:1/vtn");
        const QString message =
            QStringLiteral("Qt's PostgreSQL driver (package libqt6sql6-psql) is not installed");
        try {
            TVTNDatabase db(QStringLiteral("drivers-test"));
            db.Open(target);
            QFAIL("opened without a driver");
        } catch (const EVTNError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        try {
            OpenSiteTarget(target, QStringLiteral("drivers-script"), false);
            QFAIL("opened without a driver");
        } catch (const EVTNError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestDrivers)
#include "tst_drivers.moc"
