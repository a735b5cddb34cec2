/*
 * Carries out a post. Post reads the site's layout and checks the unique index, then opens a
 * transaction and plans the changes into the report. A refusal or a dry run is then rolled back;
 * otherwise apply writes the rows and the transaction is committed. apply writes FILES first, then
 * AUTHORS, then the FILESAUT links, passing each new key forward. A failed write is rolled back
 * and becomes a refusal when rows of one name block the index or another post took the FileName;
 * any other failure is thrown on.
 */
#include "SitePost.h"
#include "SitePostImpl.h"

void TSitePost::TImpl::apply(TSitePostReport& report, const std::vector<TAuthorPlan>& authors)
{
    // What was read ahead is what the site held before this post writes.
    ReadAhead.clear();
    // fileID is passed into writeRow and replaced by the key it returns. Each FILES change's Key,
    // and finally the report's FileID, take that value.
    std::int64_t fileID = report.FileID;
    for (TSitePostChange& change : report.Changes) {
        // Only FILES rows are written in this pass, because every link needs the file's key.
        if (change.Table == QLatin1String("FILES")) {
            QStringList names;
            QVariantList values;
            names.reserve(qsizetype(change.Columns.size()));
            values.reserve(qsizetype(change.Columns.size()) + 1);
            for (const TSitePostColumn& c : change.Columns) {
                // Only names of the site's own layout reach the statement.
                const QString column = quotedFilesColumn(c.Column);
                if (column.isEmpty())
                    throw EVTNError(
                        MessageFromQ(QStringLiteral("FILES has no column ") + c.Column));
                names << column;
                values << c.New;
            }
            fileID = writeRow(QStringLiteral("FILES"), QStringLiteral("FileID"), change.Action,
                              fileID, names, values);
            change.Key = fileID;
        }
    }
    report.FileID = fileID;
    std::vector<std::int64_t> authorIDs;
    // Each plan names its change by index into report.Changes. Authors that are kept or only
    // linked pass their planned AuthorID through unchanged.
    for (const TAuthorPlan& p : authors) {
        TSitePostChange& change = report.Changes[p.Change];
        std::int64_t id = p.AuthorID;
        QStringList names;
        QVariantList values;
        for (const TSitePostColumn& c : change.Columns) {
            names << c.Column;
            values << c.New;
        }
        if (change.Action == TSitePostChange::TAction::Insert ||
            change.Action == TSitePostChange::TAction::Update) {
            id = writeRow(QStringLiteral("AUTHORS"), QStringLiteral("AuthorID"), change.Action, id,
                          names, values);
            change.Key = id;
        }
        // authorIDs stays parallel to authors, one entry per plan, so an index into one is an
        // index into the other.
        authorIDs.push_back(id);
    }
    // The links of new authors learn their keys in the order the authors were planned; they
    // are written by one statement.
    std::size_t next = 0;
    QStringList rows;
    QVariantList links;
    for (TSitePostChange& change : report.Changes) {
        if (change.Table != QLatin1String("FILESAUT"))
            continue;
        // Each unlink is deleted at once, by a statement of its own.
        if (change.Action == TSitePostChange::TAction::Unlink) {
            run(QStringLiteral("DELETE FROM FILESAUT WHERE FileID = ? AND AuthorID = ?"),
                {integer(fileID), integer(change.Key)})
                .finish();
            continue;
        }
        // A negative Key marks a link to an author inserted by this post. It takes the ID of the
        // next plan whose AuthorID is negative. Example: with AuthorIDs 7, -1, -1, the first such
        // link takes authorIDs[1] and the second authorIDs[2].
        if (change.Key < 0) {
            while (next < authors.size() && authors[next].AuthorID >= 0)
                ++next;
            change.Key = authorIDs[next++];
        }
        // One placeholder pair per link: with two links the statement ends "VALUES (?, ?), (?,
        // ?)", and links holds four values in the same order.
        rows << QStringLiteral("(?, ?)");
        links << integer(fileID) << integer(change.Key);
    }
    if (!rows.isEmpty())
        run(QStringLiteral("INSERT INTO FILESAUT (FileID, AuthorID) VALUES ") +
                rows.join(QStringLiteral(", ")),
            links)
            .finish();
}

TSitePost::TSitePost(QSqlDatabase db) : m(std::make_unique<TImpl>(std::move(db))) {}

TSitePost::~TSitePost() = default;

long long TSitePost::StatementsRun() const
{
    return m->Sql.count();
}

TSitePostReport TSitePost::Post(const TVTNInfoBaseClass& info, bool dryRun,
                                const std::string& leaveOut)
{
    TSitePostReport report;
    report.DryRun = dryRun;
    report.FileName = ToQ(info.FileName);
    m->readLayout();
    m->checkUniqueIndex(report);
    m->begin(dryRun);
    try {
        m->LeaveOut = leaveOut;
        m->plan(info, report);
        // A dry run without refusals calls makeUniqueIndex with true and is then rolled back, so
        // nothing it did stays.
        if (report.Refused() || dryRun) {
            if (!report.Refused())
                m->makeUniqueIndex(true, report);
            m->rollback();
        } else {
            try {
                m->makeUniqueIndex(false, report);
                m->apply(report, m->Authors);
            } catch (const EVTNError&) {
                // The rollback comes first, so the lookups that follow run after the failed writes
                // are undone.
                m->rollback();
                // Rows of one name that came meanwhile keep the index from being made.
                const QString duplicates = m->IndexPending ? m->duplicatesRefusal() : QString();
                if (!duplicates.isEmpty()) {
                    report.Refusals << duplicates;
                } else {
                    // Whatever wrote the name first, the unique index kept it one row.
                    const auto taken = m->findFile(info.FileName);
                    // When no row holds this FileName, or only the replaced upload's own row does,
                    // no other post is to blame. The error is then thrown on to the outer catch,
                    // which rolls back again and rethrows.
                    if (!taken || (m->Replaced && taken->FileID == m->Replaced->FileID))
                        throw;
                    report.Refusals << QStringLiteral("Another post took the FileName ") +
                                           quoted(info.FileName) +
                                           QStringLiteral(" at the same time (FileID ") +
                                           QString::number(taken->FileID) +
                                           QStringLiteral("); nothing was written");
                }
            }
            // The commit happens only without refusals; a refusal reached here was already rolled
            // back.
            if (!report.Refused()) {
                m->plain("COMMIT");
                // An index made in this transaction counts as present only once the commit has
                // run.
                m->UniqueIndex = m->UniqueIndex || m->IndexPending;
            }
        }
    } catch (const EVTNError&) {
        m->rollback();
        throw;
    }
    // A refused report carries no changes, notes or key. A dry-run insert has no key yet, so its
    // FileID is -1.
    if (report.Refused()) {
        report.Changes.clear();
        report.Notes.clear();
        report.FileID = -1;
    } else if (dryRun && report.NewFile) {
        report.FileID = -1;
    }
    return report;
}

TSitePostReport PostToSite(QSqlDatabase db, const TVTNInfoBaseClass& info, bool dryRun,
                           const std::string& leaveOut)
{
    // The local TSitePost is destroyed on return, so its statements end while db is still open.
    TSitePost post(std::move(db));
    return post.Post(info, dryRun, leaveOut);
}
