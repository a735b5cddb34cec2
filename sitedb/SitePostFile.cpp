// Posting from .wyr files: the site's reference lists for a record read outside the wizard, and
// the per-file step of a batch with the refusals only a file can earn.
#include "SitePost.h"
#include "SitePostParts.h"

#include "Codec.h"
#include "DescriptionGuards.h"
#include "InfoClass.h"
#include "IniFile.h"
#include "Paths.h"
#include "SiteMessages.h"
#include "TextLines.h"
#include "VTNDatabase.h"
#include "VTNErrors.h"
#include "VTNTable.h"

#include <set>

void LoadSiteReference(TVTNDatabase& site, TVTNInfoBaseClass& info)
{
    TVTNTable compilers(site, "VTNCOMP.DB");
    info.Compilers->LoadFromTable(compilers);
    TVTNTable groups(site, "FILESGRP.DB");
    info.Groups.LoadFromDataSet(groups);
    TVTNTable platforms(site, "FILESPLT.DB");
    info.Platforms.LoadFromDataSet(platforms);
}

using namespace sitepost;

namespace {
// The keys of section "VTN upload" that are no compiler's.
bool uploadKey(const std::string& key)
{
    static const std::string keys[] = {
        "file name",       "replace file", "file status", "full source included",
        "version",         "description",  "count",       "note",
        "additional info", "category",     "platform",    "group"};
    for (const std::string& k : keys)
        if (sameFolded(k, key))
            return true;
    return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

// Compiler keys of the file that name no compiler of the site but give it a state.
QStringList unknownCompilers(const TVTNInfoBaseClass& info, const TIniFile& ini)
{
    // A file names the compilers in the order of the site's list, as the writer writes them:
    // the search starts after the compiler found last.
    const int count = info.Compilers->Count();
    int next = 0;
    auto known = [&](const std::string& key) {
        for (int n = 0; n < count; ++n) {
            const int i = (next + n) % count;
            if (sameFolded(info.Compilers->Items(i).Name, key)) {
                next = i + 1;
                return true;
            }
        }
        return false;
    };
    QStringList refusals;
    std::set<std::string> seen;
    for (const std::string& key : ini.SectionKeys("VTN upload")) {
        if (known(key) || uploadKey(key))
            continue;
        const std::string state = ini.ReadString("VTN upload", key, "N");
        const std::string other = ini.ReadString("Versions available", key, "");
        if ((!state.empty() && state[0] == 'Y') || !other.empty())
            seen.insert(key);
    }
    next = 0;
    for (const std::string& key : ini.SectionKeys("Versions available"))
        if (!known(key) && !ini.ReadString("Versions available", key, "").empty())
            seen.insert(key);
    for (const std::string& key : seen)
        refusals << QStringLiteral("Compiler ") + quoted(key) +
                        QStringLiteral(" is not one of the site's (VTNCOMP), so FILES has no "
                                       "column for it");
    return refusals;
}

// A file marked as UTF-8 keeps its bytes when it holds characters outside the code page
// (FileTextInCodePage): they would reach the site as other characters.
QString utf8Refusal(const std::string& bytes)
{
    // Most files bear no mark: only a marked one is looked at whole.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0)
        return {};
    const QByteArray after(bytes.data() + 3, qsizetype(bytes.size() - 3));
    const QString text = QString::fromUtf8(after);
    if (text.toUtf8() != after)
        return {};
    const QStringList bad = Unencodable(text);
    if (bad.isEmpty())
        return {};
    return QStringLiteral("The file is UTF-8 text with characters the site's code page cannot "
                          "hold: ") +
           bad.join(QStringLiteral(", "));
}
} // namespace

TSitePostReport PostDescriptionFile(TSitePost& post, TVTNInfoBaseClass& info,
                                    const std::string& fileName, bool dryRun)
{
    // A FIFO or a device would keep the batch waiting for ever.
    if (const QString refused = FileRefusal(fileName); !refused.isEmpty())
        throw EVTNError(fileName + ": " + MessageFromQ(refused));
    info.Clear();
    info.ReadLosses.clear();
    // The file is read once: the record, its compiler keys and the checks of its text all come
    // from the same bytes.
    std::string bytes = ReadIniFileBytes(fileName);
    const QString utf8 = utf8Refusal(bytes);
    // Read as Windows-1252, UTF-8 without its mark would reach the site as other letters.
    const std::string unmarked = Utf8WithoutMarkBytesProblem(bytes, fileName);
    const TIniFile ini(fileName, TIniFile::FromBytes, std::move(bytes));
    try {
        info.LoadFromIni(ini);
    } catch (const EVTNUnknownGroup&) {
        // An unknown group is the post's to refuse, with the rest.
    }
    QStringList refusals;
    const std::string lost = ReadLossesText(info, fileName);
    if (!lost.empty())
        refusals << MessageToQ(lost);
    refusals << unknownCompilers(info, ini);
    if (!utf8.isEmpty())
        refusals << utf8;
    if (!unmarked.empty())
        refusals << QString::fromUtf8(unmarked.c_str());
    TSitePostReport report = post.Post(info, dryRun || !refusals.isEmpty());
    report.Source = PathToQ(fileName);
    if (!refusals.isEmpty()) {
        report.DryRun = dryRun;
        report.Refusals = refusals + report.Refusals;
        report.Changes.clear();
        report.Notes.clear();
        report.FileID = -1;
    }
    return report;
}
