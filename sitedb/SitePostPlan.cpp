// Planning a post: what the description makes of the site's rows, and every reason the site
// cannot take it.
#include "SitePostImpl.h"

#include <cstring>

namespace {
// The kinds of read the plan below makes, with its statements' very texts.
struct TLookupKinds
{
    // The column lists and FROM texts mirror statements plan() runs, e.g. the groups SELECT names
    // FileGrpID twice and so does this list.
    TLookupKind Groups{{QStringLiteral("FileGrpID"), QStringLiteral("FileGrpName"),
                        QStringLiteral("FileGrpID"), QStringLiteral("VTNDir")},
                       {2},
                       QStringLiteral("FROM FILESGRP"),
                       true};
    TLookupKind Categories{
        {QStringLiteral("FileCatID"), QStringLiteral("FileCatName"), QStringLiteral("FileGrpID")},
        {2},
        QStringLiteral("FROM FILESCAT WHERE lower(FileCatName) = lower(?)"),
        true};
    TLookupKind Platforms{{QStringLiteral("PlatformID"), QStringLiteral("PlatformName")},
                          {},
                          QStringLiteral("FROM FILESPLT"),
                          true};
    TLookupKind FileByName{
        {QStringLiteral("FileID"), QStringLiteral("FileName"), QStringLiteral("VTNDir")},
        {},
        QStringLiteral("FROM FILES WHERE FileName = ?"),
        true};
    TLookupKind FileByDirAndName{
        {QStringLiteral("FileID"), QStringLiteral("FileName"), QStringLiteral("VTNDir")},
        {},
        QStringLiteral("FROM FILES WHERE VTNDir = ? AND FileName = ?"),
        true};
    // Shared by the three author kinds, in the same order as the author SELECT that plan() builds.
    QStringList AuthorColumns{QStringLiteral("AuthorID"), QStringLiteral("AuthorName"),
                              QStringLiteral("Contact"),  QStringLiteral("Email"),
                              QStringLiteral("URL"),      QStringLiteral("SiteCatID"),
                              QStringLiteral("Property")};
    TLookupKind AuthorByID{
        AuthorColumns, {5}, QStringLiteral("FROM AUTHORS WHERE AuthorID = ?"), false};
    // Index 0 matches the name exactly and index 1 ignores case; readAheadFor picks index 1 on a
    // server, as plan() does with its lower() query.
    TLookupKind AuthorByName[2]{
        {AuthorColumns, {5}, QStringLiteral("FROM AUTHORS WHERE AuthorName = ?"), true},
        {AuthorColumns,
         {5},
         QStringLiteral("FROM AUTHORS WHERE lower(AuthorName) = lower(?)"),
         true}};
    TLookupKind AuthorCategories{{QStringLiteral("SiteCatID"), QStringLiteral("Description")},
                                 {},
                                 QStringLiteral("FROM SITESCAT"),
                                 true};
};

// Built once on the first call, as a function-local static, and returned by reference on every
// later call, so the TLookupKind pointers kept in TLookup entries stay valid.
const TLookupKinds& lookupKinds()
{
    static const TLookupKinds kinds;
    return kinds;
}
} // namespace

// The reads the plan below makes for a description: an upload of a new file reads nothing else.
void TSitePost::TImpl::readAheadFor(const TVTNInfoBaseClass& info)
{
    const TLookupKinds& k = lookupKinds();
    std::vector<TLookup> l;
    l.reserve(8);
    l.push_back({&k.Groups, {}});
    l.push_back({&k.Categories, {ToQ(info.Category)}});
    if (!info.Platform.empty())
        l.push_back({&k.Platforms, {}});
    // A text with "://" or no slash is looked up by name alone; otherwise it is split at the last
    // slash, so "Units/a.zip" reads VTNDir "Units" and FileName "a.zip".
    const auto file = [&](const std::string& text) {
        const QString t = ToQ(text);
        const qsizetype slash = t.lastIndexOf(QLatin1Char('/'));
        if (t.contains(QLatin1String("://")) || slash < 0)
            l.push_back({&k.FileByName, {t}});
        else
            l.push_back({&k.FileByDirAndName, {t.left(slash), t.mid(slash + 1)}});
    };
    if (!info.FileName.empty())
        file(info.FileName);
    // Compilers matter only for the component group, and an other version is read only for an
    // incompatible compiler that names one, as in plan()'s compiler loop.
    if (info.Group == ComponentGroup)
        for (int i = 0; i < info.Compilers->Count(); ++i) {
            const TVTNCompilerBase& c = info.Compilers->Items(i);
            if (!c.IsCompatible() && !c.GetOtherVersion().empty())
                file(c.GetOtherVersion());
        }
    bool updates = false;
    for (int i = 0; i < info.Authors->Count(); ++i) {
        const TVTNAuthor& a = info.Authors->Items(i);
        // Same skip rule as plan()'s author loop: an unnamed author or the one equal to a nonempty
        // LeaveOut gets no read.
        if (a.Name.empty() || (!LeaveOut.empty() && a.Name == LeaveOut))
            continue;
        // Author categories are read ahead only when some remaining author has UpdateVTN set.
        updates = updates || a.UpdateVTN;
        if (a.AuthorID >= 0)
            l.push_back({&k.AuthorByID, {integer(a.AuthorID)}});
        else
            l.push_back({&k.AuthorByName[Server ? 1 : 0], {ToQ(a.Name)}});
    }
    if (updates)
        l.push_back({&k.AuthorCategories, {}});
    readAhead(l);
}

void TSitePost::TImpl::plan(const TVTNInfoBaseClass& info, TSitePostReport& report)
{
    QStringList& refuse = report.Refusals;
    // Clears what a previous plan left in Replaced and Authors before anything reads or refuses,
    // then issues the read-ahead before the first query.
    Replaced.reset();
    Authors.clear();
    readAheadFor(info);

    // The file: where it goes and what it replaces.
    if (info.FileName.empty())
        refuse << QStringLiteral("The description has no file name");
    for (const std::string& problem : ControlCharacterProblems(info))
        refuse << MessageToQ(problem);
    // Refusals pile up in report.Refusals rather than stopping the plan, so one report lists every
    // reason at once.
    const std::vector<TNamedRow> groups =
        rows(QStringLiteral("SELECT FileGrpID, FileGrpName, FileGrpID, VTNDir FROM FILESGRP "
                            "ORDER BY FileGrpID"));
    const TNamedRow* group = pickByName(groups, info.Group);
    // With no group, the category block below is skipped, so an unknown group gives no category
    // refusal of its own.
    if (!group)
        refuse << QStringLiteral("Unknown group ") + quoted(info.Group);
    const bool component = info.Group == ComponentGroup;

    const TNamedRow* category = nullptr;
    // All categories of that name are read regardless of group, case-insensitively; the group
    // filter is applied in C++, so a name that exists only in another group can be reported as
    // such.
    const std::vector<TNamedRow> categories =
        rows(QStringLiteral("SELECT FileCatID, FileCatName, FileGrpID FROM FILESCAT WHERE "
                            "lower(FileCatName) = lower(?) ORDER BY FileCatID"),
             {ToQ(info.Category)});
    if (group) {
        std::vector<TNamedRow> inGroup;
        for (const TNamedRow& c : categories)
            if (c.Group == group->ID)
                inGroup.push_back(c);
        const TNamedRow* found = pickByName(inGroup, info.Category);
        // found points into inGroup, a local vector that ends with this block; the loop maps it
        // back to the element of categories so category stays valid later.
        if (found) {
            for (const TNamedRow& c : categories)
                if (c.ID == found->ID)
                    category = &c;
        } else if (const TNamedRow* other = pickByName(categories, info.Category)) {
            // The owning group is found by id; if FileGrpID matches no group row, the refusal
            // names the raw id instead, e.g. "with FileGrpID 7".
            const TNamedRow* otherGroup = nullptr;
            for (const TNamedRow& g : groups)
                if (g.ID == other->Group)
                    otherGroup = &g;
            refuse << QStringLiteral("Category ") + quoted(info.Category) +
                          QStringLiteral(" belongs to the group ") +
                          (otherGroup ? quoted(otherGroup->Name)
                                      : QStringLiteral("with FileGrpID ") +
                                            QString::number(other->Group)) +
                          QStringLiteral(", not to ") + quoted(group->Name);
        } else {
            refuse << QStringLiteral("Unknown category ") + quoted(info.Category) +
                          QStringLiteral(" in the group ") + quoted(group->Name);
        }
    }

    // Stays an integer NULL when the description names no platform.
    QVariant platformID = intNull();
    if (!info.Platform.empty()) {
        const std::vector<TNamedRow> platforms = rows(
            QStringLiteral("SELECT PlatformID, PlatformName FROM FILESPLT ORDER BY PlatformID"));
        if (const TNamedRow* p = pickByName(platforms, info.Platform))
            platformID = integer(p->ID);
        else
            refuse << QStringLiteral("Unknown platform ") + quoted(info.Platform);
    }

    // stored is left empty when there is no replaced file or its row cannot be read again; update
    // below needs both.
    QSqlRecord stored; // the replaced row
    if (!info.ReplaceFile.empty()) {
        Replaced = findFile(info.ReplaceFile);
        if (!Replaced) {
            refuse << QStringLiteral("Replaced file ") + quoted(info.ReplaceFile) +
                          QStringLiteral(" is not in FILES");
        } else {
            TPostRows& q = run(QStringLiteral("SELECT * FROM FILES WHERE FileID = ?"),
                               {integer(Replaced->FileID)});
            if (q.next())
                stored = q.record();
            q.finish();
        }
    }
    if (!info.FileName.empty()) {
        TPostRows& q = run(QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES WHERE "
                                          "FileName = ? ORDER BY FileID"),
                           {ToQ(info.FileName)});
        // The replaced row itself may keep the name; only the first other FileID holding it is
        // reported, because of the break.
        while (q.next()) {
            const std::int64_t id = q.value(0).toLongLong();
            if (Replaced && id == Replaced->FileID)
                continue;
            refuse << QStringLiteral("FileName ") + quoted(info.FileName) +
                          QStringLiteral(" is already taken by FileID ") + QString::number(id) +
                          QStringLiteral(" (") +
                          ToQ(SiteFileName(FromQ(q.value(1).toString()),
                                           FromQ(q.value(2).toString()))) +
                          QLatin1Char(')');
            break;
        }
        q.finish();
    }
    // A Replaced file whose row came back empty still sets Key to its FileID, but the FILES change
    // becomes an Insert since update is false.
    report.NewFile = !Replaced;
    report.FileID = Replaced ? Replaced->FileID : -1;
    const bool update = Replaced && !stored.isEmpty();
    // Old values are read only on an update, so every column of an insert carries an empty Old.
    auto storedValue = [&](const QString& column) {
        return update ? stored.value(column) : QVariant();
    };

    // What the import makes of the stored row (the same column table): on an update only the
    // columns it would read otherwise than the record has them are written, so that a
    // description imported and posted back changes nothing.
    TVTNInfoClass asImported;
    // Reading the stored row through the same column table gives the description the import would
    // make of it; each column's Same compares that with info, so unchanged columns are not
    // written.
    std::optional<TStoredRow> storedRow;
    if (update) {
        storedRow.emplace(stored);
        TFilesReadContext context{*storedRow, asImported, ExtDescChoices(), nullptr};
        for (const TFilesColumn& column : FilesColumnTable())
            column.Read(context);
    }
    TSitePostChange file;
    file.Table = QStringLiteral("FILES");
    file.Action = update ? TSitePostChange::TAction::Update : TSitePostChange::TAction::Insert;
    file.Key = report.FileID;
    file.Subject = ToQ(info.FileName);
    // On an update a column marked same is dropped; on an insert same is ignored and every column
    // is listed.
    auto put = [&](const QString& column, const QVariant& value, bool same) {
        if (update && same)
            return;
        file.Columns.push_back({column, update ? storedValue(column) : QVariant(), value});
    };
    auto putInt = [&](const QString& column, const QVariant& value) {
        put(column, value, sameStored(storedValue(column), value));
    };
    // Called with true for the FileName column alone and with false for the rest, so FileName
    // leads Columns and the group, category and platform columns come before the others.
    auto putColumns = [&](bool fileName) {
        for (const TFilesColumn& column : FilesColumnTable())
            if (column.Write && (std::strcmp(column.Column, "FileName") == 0) == fileName)
                put(QString::fromLatin1(column.Column), column.Write(info),
                    update && column.Same(asImported, info));
    };
    putColumns(true);
    if (group) {
        // The group's folder; a row that stays in its group keeps its own.
        const bool sameGroup = update && !stored.value(QStringLiteral("FileGrpID")).isNull() &&
                               stored.value(QStringLiteral("FileGrpID")).toLongLong() == group->ID;
        put(QStringLiteral("VTNDir"), group->Directory, sameGroup);
        putInt(QStringLiteral("FileGrpID"), integer(group->ID));
    }
    if (category)
        putInt(QStringLiteral("FileCatID"), integer(category->ID));
    // The wizard keeps no platform for a Component/Code upload: an empty one leaves the row's.
    if (!(component && info.Platform.empty() && update))
        putInt(QStringLiteral("PlatformID"), platformID);
    putColumns(false);

    // Compilers: the import reads them for Component/Code uploads only, and leaves an other
    // version of a compatible compiler unread.
    if (component) {
        // Lets ImportedOtherVersion turn a stored FileID into the file's name and folder; an
        // unknown id gives nullopt.
        const auto findStored =
            [&](std::int64_t id) -> std::optional<std::pair<std::string, std::string>> {
            const auto found = fileByID(id);
            if (!found)
                return std::nullopt;
            return std::make_pair(FromQ(found->FileName), FromQ(found->VTNDir));
        };
        for (int i = 0; i < info.Compilers->Count(); ++i) {
            const TVTNCompilerBase& c = info.Compilers->Items(i);
            const bool compatible = c.IsCompatible();
            const std::string other = compatible ? std::string() : c.GetOtherVersion();
            // The compiler's flag column is named by its ID and the reference column by the ID
            // plus "a"; filesColumn gives an empty text when FILES has no such column.
            const QString flag = filesColumn(ToQ(c.ID));
            const QString where = filesColumn(ToQ(c.ID) + QLatin1Char('a'));
            // A missing column is refused only when something would be written there: a compatible
            // compiler, or an incompatible one with an other version. An incompatible compiler
            // with none is left unchecked.
            for (const QString& missing :
                 {flag.isEmpty() ? ToQ(c.ID) : QString(),
                  where.isEmpty() ? ToQ(c.ID) + QLatin1Char('a') : QString()})
                if (!missing.isEmpty() && (compatible || !other.empty()))
                    refuse << QStringLiteral("Compiler ") + quoted(c.Name) + QStringLiteral(" (") +
                                  ToQ(c.ID) + QStringLiteral("): FILES has no column ") + missing;
            if (!flag.isEmpty())
                putInt(flag, integer(compatible ? 1 : 0));
            if (where.isEmpty())
                continue;
            // A compatible compiler's reference gets empty text on an insert and is left alone on
            // an update, where the import does not read it.
            if (compatible) {
                if (!update)
                    file.Columns.push_back({where, QVariant(), emptyText()});
                continue;
            }
            // The other version the import makes of the stored reference: when it is the
            // record's, the reference stays as it is (one the import could not resolve too).
            if (update && storedRow) {
                // Stays nullopt when the stored reference holds no FileID; then the reference is
                // written again below.
                std::optional<std::string> imported;
                try {
                    imported = ImportedOtherVersion(storedRow->AsString(FromQ(where)), findStored);
                } catch (const EVTNError&) {
                    // No FileID: the import could not have read it.
                }
                if (imported && *imported == other)
                    continue;
            }
            // Empty text when there is no other version; an unknown target is refused and the
            // empty text is still put.
            QString reference = emptyText();
            if (!other.empty()) {
                if (const auto target = findFile(other)) {
                    reference = QString::number(target->FileID);
                } else {
                    refuse << QStringLiteral("Other version for ") + quoted(c.Name) +
                                  QStringLiteral(": ") + quoted(other) +
                                  QStringLiteral(" is not in FILES");
                }
            }
            // Passed as not same so it is always written, since the comparison with the stored
            // reference was made above.
            put(where, reference, false);
        }
    }
    // Every FILES value in the plan, old or new row, goes through checkText before anything is
    // written.
    for (const TSitePostColumn& column : file.Columns)
        checkText(QStringLiteral("FILES"), column.Column, column.New, QString(), refuse);

    // Authors: found by AuthorID when the record has one, else by name.
    std::vector<TSitePostChange> authorChanges;
    // AuthorIDs of known authors already planned: a second mention of the same author is skipped,
    // and the unlink pass keeps these links.
    std::vector<std::int64_t> linked;
    bool anyAuthor = false;
    const QString authorColumns = QStringLiteral(
        "SELECT AuthorID, AuthorName, Contact, Email, URL, SiteCatID, Property FROM AUTHORS ");
    for (int i = 0; i < info.Authors->Count(); ++i) {
        const TVTNAuthor& a = info.Authors->Items(i);
        // The .wyr writer leaves an author without a name out; so does the post.
        if (a.Name.empty() || (!LeaveOut.empty() && a.Name == LeaveOut))
            continue;
        anyAuthor = true;
        const QString who = QStringLiteral("Author ") + quoted(a.Name) + QStringLiteral(": ");
        std::vector<QSqlRecord> candidates;
        auto collect = [&](TPostRows& q) {
            while (q.next())
                candidates.push_back(q.record());
            q.finish();
        };
        // A given AuthorID must exist; if not, the author is refused and left out of Authors and
        // of the links.
        if (a.AuthorID >= 0) {
            collect(
                run(authorColumns + QStringLiteral("WHERE AuthorID = ?"), {integer(a.AuthorID)}));
            if (candidates.empty()) {
                refuse << who + QStringLiteral("AuthorID %1 is not in AUTHORS").arg(a.AuthorID);
                continue;
            }
        } else {
            collect(run(authorColumns + (Server ? QStringLiteral("WHERE lower(AuthorName) = "
                                                                 "lower(?) ORDER BY AuthorID")
                                                : QStringLiteral("WHERE AuthorName = ? ORDER BY "
                                                                 "AuthorID")),
                        {ToQ(a.Name)}));
            // A name read from the site with characters the code page cannot hold came with a
            // "?" for each: it still names that author.
            if (candidates.empty() && a.Name.find('?') != std::string::npos) {
                // '!' is the LIKE escape, so it is doubled first, then % and _ are escaped, and
                // only then each '?' becomes the one-character wildcard: "Jos? 5%" becomes "Jos_
                // 5!%".
                QString pattern = ToQ(a.Name);
                pattern.replace(QLatin1Char('!'), QStringLiteral("!!"))
                    .replace(QLatin1Char('%'), QStringLiteral("!%"))
                    .replace(QLatin1Char('_'), QStringLiteral("!_"))
                    .replace(QLatin1Char('?'), QLatin1Char('_'));
                collect(run(authorColumns + QStringLiteral("WHERE lower(AuthorName) LIKE "
                                                           "lower(?) ESCAPE '!' ORDER BY "
                                                           "AuthorID"),
                            {pattern}));
            }
            std::vector<TNamedRow> named;
            for (const QSqlRecord& r : candidates)
                named.push_back(TNamedRow{r.value(0).toLongLong(), asRead(r.value(1)), -1, {}});
            std::vector<std::int64_t> ambiguous;
            // Several equally good matches fill ambiguous; that author is then refused and left
            // out instead of guessed.
            const TNamedRow* match = pickByName(named, a.Name, &ambiguous);
            if (!ambiguous.empty()) {
                refuse << QStringLiteral("Author ") + quoted(a.Name) +
                              QStringLiteral(" matches several authors of the site (AuthorID ") +
                              idList(ambiguous) + QLatin1Char(')');
                continue;
            }
            // Only the chosen record remains; with no match candidates ends empty and the author
            // is planned as a new row with Key -1.
            std::vector<QSqlRecord> chosen;
            for (const QSqlRecord& r : candidates)
                if (match && r.value(0).toLongLong() == match->ID)
                    chosen.push_back(r);
            candidates = chosen;
        }
        const bool known = !candidates.empty();
        const QSqlRecord row = known ? candidates.front() : QSqlRecord();
        const std::int64_t id = known ? row.value(0).toLongLong() : -1;
        // The author is skipped entirely, with no second change and no second Authors entry, so
        // the file gets one link.
        if (known && std::find(linked.begin(), linked.end(), id) != linked.end())
            continue; // named twice: one link
        TSitePostChange change;
        change.Table = QStringLiteral("AUTHORS");
        change.Key = id;
        change.Subject = ToQ(a.Name);
        // A known author without UpdateVTN is linked without touching its row.
        if (known && !a.UpdateVTN) {
            change.Action = TSitePostChange::TAction::Keep;
        } else {
            change.Action =
                known ? TSitePostChange::TAction::Update : TSitePostChange::TAction::Insert;
            auto putAuthor = [&](const QString& column, const QVariant& value, bool same) {
                if (known && same)
                    return;
                change.Columns.push_back({column, known ? row.value(column) : QVariant(), value});
            };
            auto optionalText = [](const std::string& s) {
                return s.empty() ? textNull() : QVariant(ToQ(s));
            };
            // An empty value of the description leaves the site's: a name typed without the
            // rest must not blank what the site knows of the author.
            QStringList kept;
            // True, with the column noted, only when the author is known, the description's value
            // is empty and the site's is not; then nothing is written for that column.
            auto keepsSite = [&](const QString& column, bool empty, bool storedEmpty) {
                if (!known || !empty || storedEmpty)
                    return false;
                kept << column;
                return true;
            };
            // Compared as read text; an empty value becomes a text NULL, which keepsSite lets
            // through only for a new author or an empty stored value.
            auto putText = [&](const QString& column, const std::string& value) {
                const std::string old = asRead(row.value(column));
                if (!keepsSite(column, value.empty(), old.empty()))
                    putAuthor(column, optionalText(value), old == value);
            };
            // Compared exactly, so on a case-insensitive server match a change of case alone is
            // written.
            putAuthor(QStringLiteral("AuthorName"), ToQ(a.Name),
                      asRead(row.value(QStringLiteral("AuthorName"))) == a.Name);
            putText(QStringLiteral("Contact"), a.Contact);
            putText(QStringLiteral("Email"), a.EMail);
            putText(QStringLiteral("URL"), a.URL);
            // The author category by its name; the import reads a category the site lacks as
            // none.
            QVariant category = intNull();
            std::string oldSection;
            // Read again for each author that takes this branch; sameness below is judged by name,
            // not by id.
            const std::vector<TNamedRow> sections = rows(
                QStringLiteral("SELECT SiteCatID, Description FROM SITESCAT ORDER BY SiteCatID"));
            if (!a.Section.empty()) {
                if (const TNamedRow* s = pickByName(sections, a.Section))
                    category = integer(s->ID);
                else
                    refuse << who + QStringLiteral("unknown author category ") + quoted(a.Section);
            }
            // A stored SiteCatID that SITESCAT lacks leaves oldSection empty, matching the
            // import's reading of it as no category.
            if (known && !row.value(QStringLiteral("SiteCatID")).isNull())
                for (const TNamedRow& s : sections)
                    if (s.ID == row.value(QStringLiteral("SiteCatID")).toLongLong())
                        oldSection = s.Name;
            if (!keepsSite(QStringLiteral("SiteCatID"), a.Section.empty(),
                           row.value(QStringLiteral("SiteCatID")).isNull()))
                putAuthor(QStringLiteral("SiteCatID"), category, oldSection == a.Section);
            const QVariant oldProperty = row.value(QStringLiteral("Property"));
            // Details are stored as joined lines and compared after splitting the stored text
            // again.
            if (!keepsSite(QStringLiteral("Property"), a.Details.empty(),
                           asRead(oldProperty).empty()))
                putAuthor(QStringLiteral("Property"),
                          a.Details.empty() ? textNull() : QVariant(ToQ(joinLines(a.Details))),
                          SplitLines(asRead(oldProperty)) == a.Details);
            if (!kept.isEmpty())
                report.Notes << who + QStringLiteral("the site's ") +
                                    kept.join(QStringLiteral(", ")) +
                                    QStringLiteral(" kept, empty in the description");
            // A known author with no differing column ends as Keep, like one without UpdateVTN.
            if (known && change.Columns.empty())
                change.Action = TSitePostChange::TAction::Keep;
            for (const TSitePostColumn& column : change.Columns)
                checkText(QStringLiteral("AUTHORS"), column.Column, column.New, who, refuse);
        }
        if (known)
            linked.push_back(id);
        // Change is an index into authorChanges here and is moved to its place in report.Changes
        // at the end.
        Authors.push_back(TAuthorPlan{a.Name, id, authorChanges.size()});
        authorChanges.push_back(std::move(change));
    }

    // Links: the replaced upload's links follow the record's authors.
    std::vector<std::int64_t> current;
    // Links of the replaced file, read in AuthorID order; their names also go to SiteAuthors for
    // the report.
    if (Replaced) {
        TPostRows& q = run(QStringLiteral("SELECT AuthorID FROM FILESAUT WHERE FileID = ? ORDER "
                                          "BY AuthorID"),
                           {integer(Replaced->FileID)});
        while (q.next())
            current.push_back(q.value(0).toLongLong());
        q.finish();
        for (const std::int64_t id : current) {
            TPostRows& n = run(QStringLiteral("SELECT AuthorName FROM AUTHORS WHERE AuthorID = ?"),
                               {integer(id)});
            if (n.next())
                report.SiteAuthors.push_back(asRead(n.value(0)));
            n.finish();
        }
    }
    // An upload needs an author; one the site keeps without any may stay so.
    if (!anyAuthor && !(Replaced && current.empty()))
        refuse << QStringLiteral("The description names no author");
    std::vector<TSitePostChange> linkChanges;
    // Each planned author not yet linked gets a Link, a new author with Key -1 always.
    for (const TAuthorPlan& p : Authors) {
        if (p.AuthorID >= 0 &&
            std::find(current.begin(), current.end(), p.AuthorID) != current.end())
            continue;
        TSitePostChange link;
        link.Table = QStringLiteral("FILESAUT");
        link.Action = TSitePostChange::TAction::Link;
        link.Key = p.AuthorID;
        link.Subject = ToQ(p.Name);
        linkChanges.push_back(std::move(link));
    }
    // Each existing link whose author the plan did not keep as a known author gets an Unlink.
    for (std::int64_t id : current) {
        if (std::find(linked.begin(), linked.end(), id) != linked.end())
            continue;
        TSitePostChange unlink;
        unlink.Table = QStringLiteral("FILESAUT");
        unlink.Action = TSitePostChange::TAction::Unlink;
        unlink.Key = id;
        TPostRows& q =
            run(QStringLiteral("SELECT AuthorName FROM AUTHORS WHERE AuthorID = ?"), {integer(id)});
        // An AuthorID with no AUTHORS row is still unlinked, under a placeholder subject.
        unlink.Subject = q.next() ? q.value(0).toString() : QStringLiteral("(not in AUTHORS)");
        q.finish();
        linkChanges.push_back(std::move(unlink));
    }

    // An update with no differing FILES column adds no FILES change.
    if (!update || !file.Columns.empty())
        report.Changes.push_back(std::move(file));
    // Rebases each author's Change onto report.Changes: with a FILES change first the base is 1,
    // so author index 0 becomes 1.
    const std::size_t authorBase = report.Changes.size();
    for (TAuthorPlan& p : Authors)
        p.Change += authorBase;
    for (auto& c : authorChanges)
        report.Changes.push_back(std::move(c));
    for (auto& c : linkChanges)
        report.Changes.push_back(std::move(c));
}
