#pragma once
// Posting an upload's description into the site database: the maintainer's intake of a .wyr
// file, the reverse of the import of an upload. The description becomes a row of FILES (a new
// one, or the replaced upload's row updated in place so that its FileID stays), its authors rows
// of AUTHORS where the site does not know them yet (known ones updated only when UpdateVTN asks),
// and their links in FILESAUT. A description the site cannot take is refused whole, with every
// reason, and nothing is written. Plain Qt SQL with bound parameters, on SQLite or a server.
#include "Json.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TVTNDatabase;
class TVTNInfoBaseClass;

// One column of a row written or to be written: Old is null for a row that is inserted.
struct TSitePostColumn
{
    QString Column; // as the schema spells it: "FileName", "d30a", "Email"
    QVariant Old;
    QVariant New; // a null QVariant stands for NULL
};

// One row that the post inserts, updates, links or unlinks, or an author that it links as he is.
struct TSitePostChange
{
    enum class TAction { Insert, Update, Keep, Link, Unlink };
    QString Table; // "FILES", "AUTHORS" or "FILESAUT"
    TAction Action = TAction::Insert;
    // FileID or AuthorID of the row; -1 for a row a dry run would insert (its key is given only
    // when it is written). For FILESAUT the AuthorID; the file is the report's FileID.
    std::int64_t Key = -1;
    QString Subject;                      // the file's or the author's name, as the report shows it
    std::vector<TSitePostColumn> Columns; // Insert: every column written; Update: those changed
};

struct TSitePostReport
{
    QString Source;   // the .wyr file, or empty for a record posted from the wizard
    QString FileName; // the upload's FileName as posted
    bool DryRun = false;
    // Why the site cannot take the description, one reason per entry; nothing was written.
    QStringList Refusals;
    // What else the post does (or would do) to the site, such as making FileName unique in FILES.
    QStringList Notes;
    bool NewFile = false;     // a new row of FILES, rather than the replaced upload's row
    std::int64_t FileID = -1; // the new or kept FileID; -1 when refused or a dry run inserts
    std::vector<TSitePostChange> Changes; // in the order they are (or would be) made
    // The replaced upload's authors as the site links them before the post, by name.
    std::vector<std::string> SiteAuthors;

    bool Refused() const { return !Refusals.isEmpty(); }
    // Posted (or, for a dry run, would be posted) without a refusal.
    bool Accepted() const { return !Refused(); }
    // Human-readable: a heading line, then one line per refusal or per change (values on one
    // line, long ones cut); the same form for a dry run ("would ...") and a real one.
    QString Text() const;
    // The same as an object: Source, FileName, DryRun, Outcome ("posted", "would post" or
    // "refused"), FileID (null when none), NewFile, Refusals, Notes, Changes (whole values), in
    // that order.
    TJson Json() const;
};

// Posts descriptions on one open connection to the site (either engine). Reads the site's layout
// (the FILES columns, declared column sizes, the unique index on FileName) on first use and keeps
// it for its life: make one per batch, or one per post from the wizard. It keeps its statements
// prepared on the connection, so it ends before the connection closes (an SQLite connection that
// still has statements of its own cannot close and stays open).
//
// The connection must have no transaction open (TVTNDatabase::EndRead first); each Post runs in
// a transaction of its own, ended before it returns. Posts of two connections at once are taken
// one after the other (SQLite's write lock; a transaction-scoped advisory lock on a server), and
// the unique index on FILES (FileName) refuses a second row of one name whatever writes it.
class TSitePost
{
public:
    explicit TSitePost(QSqlDatabase db);
    ~TSitePost();
    TSitePost(const TSitePost&) = delete;
    TSitePost& operator=(const TSitePost&) = delete;

    // Checks the record against the site and, unless dryRun, writes it in one transaction. The
    // record's compiler list must be the site's (VTNCOMP, as in database mode); its Groups,
    // Platforms and SiteDir are not used. A refusal is returned in the report, never thrown, and
    // a dry run writes nothing at all, not even the unique index. Throws EVTNError with the
    // engine's message when the database fails (a lost connection, a write protected file, a lock
    // held too long); the transaction is then rolled back and nothing is written.
    // An author named leaveOut is posted as if the record did not hold him: the wizard's local
    // uploader, whom the maintainer links only when he asks.
    TSitePostReport Post(const TVTNInfoBaseClass& info, bool dryRun,
                         const std::string& leaveOut = std::string());

    // The statements this poster has sent to the database so far, transaction control included:
    // what a post costs in round trips on a server.
    long long StatementsRun() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> m;
};

// One post with a TSitePost of its own: for the wizard's button.
TSitePostReport PostToSite(QSqlDatabase db, const TVTNInfoBaseClass& info, bool dryRun,
                           const std::string& leaveOut = std::string());

// The reference lists of a record as database mode fills them, from the site: the compilers
// from VTNCOMP in the order byOrder, the groups from FILESGRP, the platforms from FILESPLT.
// The record's lists must be empty. For records read from .wyr files outside the wizard.
// Throws EVTNError.
void LoadSiteReference(TVTNDatabase& site, TVTNInfoBaseClass& info);

// The per-file step of a batch (wyrtool post): clears the record (its reference lists stay),
// reads the .wyr file into it and posts it. Beyond the record's own refusals it refuses a file
// that was not read whole, compiler keys of the file that name no compiler of the site, and a
// UTF-8 file holding characters the site's code page cannot hold. Throws EVTNError as Post does
// and for a file that cannot be read.
TSitePostReport PostDescriptionFile(TSitePost& post, TVTNInfoBaseClass& info,
                                    const std::string& fileName, bool dryRun);
