#include "DataModule.h"

#include "ActionScope.h"
#include "AppFiles.h"
#include "Codec.h"
#include "FileLocations.h"
#include "IniFile.h"
#include "NoVTNDlg.h"
#include "Paths.h"
#include "Prompts.h"
#include "Settings.h"
#include "VTNErrors.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

TDM* DM = nullptr;

namespace {
// The data sources are made on the connection with its driver: the engine is picked from the
// alias before they are.
QString connectionFor(TVTNDatabase& database, TDM::TWithoutAlias withoutAlias)
{
    const std::optional<std::string> target = DatabaseAliasPath(FromQ(database.AliasName));
    if (target)
        database.UseEngine(IsServerAddress(ToQ(*target)) ? TSiteEngine::PostgreSQL
                                                         : TSiteEngine::SQLite);
    else if (withoutAlias == TDM::TWithoutAlias::SQLiteFile)
        database.UseEngine(TSiteEngine::SQLite);
    return database.DatabaseName;
}
} // namespace

TDM::TDM(QObject* parent, TWithoutAlias withoutAlias)
    : QObject(parent), VTNDatabase(QStringLiteral("VTN_DATABASE"), std::nullopt),
      m_engine(connectionFor(VTNDatabase, withoutAlias)), TblFilesGrp(VTNDatabase, "FILESGRP.DB"),
      DSFilesGrp(TblFilesGrp), TblVTNComp(VTNDatabase, "VTNCOMP.DB"), DSVTNComp(TblVTNComp),
      TblFilesCat(VTNDatabase, "FILESCAT.DB"), DSFilesCat(TblFilesCat),
      TblFilesPlt(VTNDatabase, "FILESPLT.DB"), DSFilesPlt(TblFilesPlt),
      TblSitesCat(VTNDatabase, "SITESCAT.DB"), DSSitesCat(TblSitesCat),
      TblAuthors(VTNDatabase, "AUTHORS.DB"), DSAuthors(TblAuthors), QueryFile(VTNDatabase),
      DSQueryFile(QueryFile), TblFiles(VTNDatabase, "FILES.DB"), DSFiles(TblFiles),
      TblFilesAut(VTNDatabase, "FILESAUT.DB"), DSFilesAut(TblFilesAut)
{
    setObjectName(QStringLiteral("DM"));
    TblFilesCat.SetIndexName("ByFileCatName");
    TblAuthors.SetIndexName("byAuthorName");
    TblFiles.SetIndexName("ByFileID");
}

TDM::~TDM()
{
    DMDestroy();
}

std::vector<TVTNTable*> TDM::Tables()
{
    return {&TblFilesGrp, &TblVTNComp, &TblFilesCat, &TblFilesPlt,
            &TblSitesCat, &TblAuthors, &TblFiles,    &TblFilesAut};
}

void TDM::DMCreate()
{
    ContinueRun = true;
    const std::optional<std::string> path = DatabaseAliasPath(FromQ(VTNDatabase.AliasName));
    if (!path) {
        DatabaseMode = false;
        TNoVTNDlg dialog;
        ContinueRun = Prompts().ExecModal(dialog) != QDialog::Rejected;
        return;
    }
    DatabaseMode = true;
    OpenSite(*path);
}

void TDM::OpenSite(const std::string& fileName)
{
    try {
        VTNDatabase.Open(PathToQ(fileName));
    } catch (const EVTNError& e) {
        Prompts().ShowError(nullptr, MessageToQ(e.what()));
        return;
    }
    // On a file every statement outside a transaction takes the file's lock and looks for a
    // journal again: the tables open in one read transaction, as the reads of one action do. A
    // question below ends it before it waits for the answer.
    std::optional<TUserAction> reading;
    if (VTNDatabase.Engine() == TSiteEngine::SQLite) {
        reading.emplace();
        VTNDatabase.BeginRead();
    }
    for (TVTNTable* table : Tables()) {
        try {
            table->Open();
        } catch (const EVTNError&) {
            if (table->Active())
                continue;
            if (!Prompts().Confirm(nullptr, QStringLiteral("Couldn't open ") +
                                                ToQ(table->TableName()) +
                                                QStringLiteral("\r\nContinue anyway ?"))) {
                ContinueRun = false;
                return;
            }
        } catch (const std::exception& e) {
            Prompts().ShowError(nullptr, MessageToQ(e.what()));
            return;
        }
    }
}

void TDM::DMDestroy()
{
    // Runs from the destructor: a table whose listeners fail to let go is reported, and the
    // others still close.
    for (TVTNTable* table : Tables())
        RunCleanup([table]() { table->Close(); });
    RunCleanup([this]() { QueryFile.Close(); });
}

void CreateDataModule()
{
    DestroyDataModule();
    DM = new TDM(nullptr, TDM::TWithoutAlias::NoConnection);
    DM->DMCreate();
}

void DestroyDataModule()
{
    delete DM;
    DM = nullptr;
}
