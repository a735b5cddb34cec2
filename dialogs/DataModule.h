#pragma once
// The data module: the site database's connection, tables, query and data sources, and the
// decision at start whether the run goes on and whether it runs in database mode.
#include "DataSource.h"
#include "SiteAliases.h"
#include "VTNQuery.h"
#include "VTNTable.h"

#include <QObject>
#include <optional>
#include <string>
#include <vector>

class TDM : public QObject
{
    Q_OBJECT

public:
    // What the module's connection is made for when settings.ini names no site database: an
    // SQLite file that OpenSite opens later, or nothing at all, so that a run that opens no site
    // database loads no SQL driver (the program's start).
    enum class TWithoutAlias { SQLiteFile, NoConnection };

    // Makes the components, all closed, on a connection for the engine of the alias; DMCreate
    // decides the rest.
    explicit TDM(QObject* parent = nullptr, TWithoutAlias withoutAlias = TWithoutAlias::SQLiteFile);
    // Runs DMDestroy.
    ~TDM() override;

    // Looks for the alias, shows the no-database dialog or opens the tables, and sets the flags.
    void DMCreate();
    // Closes every table in creation order.
    void DMDestroy();
    // Database mode with the site database in this file: opens the connection and then each
    // table in creation order, asking whether to go on when one fails.
    void OpenSite(const std::string& fileName);

    TVTNDatabase VTNDatabase;

private:
    QString m_engine; // set once the connection's engine is picked

public:
    TVTNTable TblFilesGrp;
    TVTNDataSource DSFilesGrp;
    TVTNTable TblVTNComp;
    TVTNDataSource DSVTNComp;
    TVTNTable TblFilesCat;
    TVTNDataSource DSFilesCat;
    TVTNTable TblFilesPlt;
    TVTNDataSource DSFilesPlt;
    TVTNTable TblSitesCat;
    TVTNDataSource DSSitesCat;
    TVTNTable TblAuthors;
    TVTNDataSource DSAuthors;
    TVTNQuery QueryFile;
    TVTNQuerySource DSQueryFile;
    TVTNTable TblFiles;
    TVTNDataSource DSFiles;
    TVTNTable TblFilesAut;
    TVTNDataSource DSFilesAut;

    bool DatabaseMode = false;
    bool ContinueRun = true;

    // The tables in creation order.
    std::vector<TVTNTable*> Tables();
};

// The one data module of the run.
extern TDM* DM;
// Creates DM and runs its DMCreate; the program entry calls it first thing. Without the site's
// alias it makes no connection.
void CreateDataModule();
// Destroys DM (closing its tables); after the main window, at the end of the program.
void DestroyDataModule();
