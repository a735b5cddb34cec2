/*
 * Reads and writes upload authors kept as INI sections. A TVTNAuthor loads or saves one section,
 * and a TVTNAuthorList owns the authors in order, as "Uploader" alone or "Uploader_1",
 * "Uploader_2" and so on. TAuthorFile sits over one file shared by several running copies of the
 * program. LoadList or LoadUploader reads the file without throwing, noting what could not be read
 * as losses, and LoadList keeps copies of the authors read as the base. SaveList compares the list
 * with that base, asks before writing over a file with losses, takes the file lock, reads the file
 * again, merges in this run's changes and writes the result in one step.
 */
#include "Authors.h"

#include "AppFiles.h"
#include "IniFile.h"
#include "SiteTable.h"
#include "TextLines.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <unistd.h>

namespace {

// The section of a one-author file. A list file holding it is read as that one author, and its
// numbered sections are ignored.
const char* const UploaderSection = "Uploader";

// The keys of one author section in their order, for a TIniFile and for a TIniText alike.
template <class Ini> void writeAuthorKeys(Ini& ini, const std::string& section, const TVTNAuthor& a)
{
    ini.WriteString(section, "Author name", a.Name);
    ini.WriteString(section, "Contact", a.Contact);
    ini.WriteString(section, "Author E-mail", a.EMail);
    ini.WriteString(section, "Author URL", a.URL);
    WriteIniLines(ini, section, a.Details);
    ini.WriteString(section, "Author Section", a.Section);
    // LoadFromIni takes only exactly "Y" as true, so these two values read back unchanged.
    ini.WriteString(section, "UpdateVTN", a.UpdateVTN ? "Y" : "N");
}

} // namespace

TVTNAuthor::TVTNAuthor()
{
    Clear();
}

TVTNAuthor::~TVTNAuthor() = default;

void TVTNAuthor::Clear()
{
    Name.clear();
    Contact.clear();
    EMail.clear();
    URL.clear();
    Details.clear();
    Section.clear();
    // Matches the read default: a section without "UpdateVTN" also gives true. AuthorID -1 marks
    // an author that has no database row.
    UpdateVTN = true;
    AuthorID = -1;
}

void TVTNAuthor::Assign(const TVTNAuthor& source)
{
    // Guards against assigning an author to itself.
    if (&source == this)
        return;
    Name = source.Name;
    Contact = source.Contact;
    EMail = source.EMail;
    URL = source.URL;
    Details = source.Details;
    Section = source.Section;
    UpdateVTN = source.UpdateVTN;
    AuthorID = source.AuthorID;
}

void TVTNAuthor::LoadFromIni(const TIniFile& ini, const std::string& section)
{
    Name = ini.ReadString(section, "Author name", "");
    Contact = ini.ReadString(section, "Contact", "");
    EMail = ini.ReadString(section, "Author E-mail", "");
    URL = ini.ReadString(section, "Author URL", "");
    ReadIniLines(ini, section, Details);
    Section = ini.ReadString(section, "Author Section", "");
    // A missing key gives "Y" and so true; any other text, "y" or "Yes" among them, gives false.
    // AuthorID is reset because a file keeps no ID.
    UpdateVTN = ini.ReadString(section, "UpdateVTN", "Y") == "Y";
    AuthorID = -1;
}

void TVTNAuthor::SaveToIni(TIniFile& ini, const std::string& section) const
{
    // Erasing first means no key left by the section's earlier author survives beside the new
    // keys.
    ini.EraseSection(section);
    writeAuthorKeys(ini, section, *this);
}

void TVTNAuthor::LoadFromFile(const std::string& fileName)
{
    TIniFile ini(fileName);
    LoadFromIni(ini, UploaderSection);
}

void TVTNAuthor::SaveToFile(const std::string& fileName) const
{
    // The file is read into the TIniFile first, so its other sections are written back as they
    // were by UpdateFile.
    TIniFile ini(fileName);
    SaveToIni(ini, UploaderSection);
    ini.UpdateFile();
}

void TVTNAuthor::LoadFromDataSet(TSiteTable& authors, TSiteTable& siteCategories)
{
    AuthorID = static_cast<std::int32_t>(authors.AsInteger("AuthorID"));
    Name = authors.AsString("AuthorName");
    // A null column becomes an empty string instead of being read.
    Contact = authors.IsNull("Contact") ? std::string() : authors.AsString("Contact");
    EMail = authors.IsNull("Email") ? std::string() : authors.AsString("Email");
    URL = authors.IsNull("URL") ? std::string() : authors.AsString("URL");
    Section.clear();
    if (!authors.IsNull("SiteCatID")) {
        const std::int64_t category = authors.AsInteger("SiteCatID");
        siteCategories.SetIndexName("");
        // An unknown category leaves Section empty.
        if (siteCategories.FindKey(category))
            Section = siteCategories.AsString("Description");
    }
    Details.clear();
    if (!authors.IsNull("Property"))
        Details = SplitLines(authors.AsString("Property"));
    // An author taken from the table is marked not to update, unlike one built by Clear.
    UpdateVTN = false;
}

TVTNAuthorList::TVTNAuthorList() = default;

TVTNAuthorList::~TVTNAuthorList()
{
    Clear();
}

std::unique_ptr<TVTNAuthor> TVTNAuthorList::CreateItem() const
{
    return std::make_unique<TVTNAuthor>();
}

int TVTNAuthorList::Count() const
{
    return static_cast<int>(ItemList.size());
}

int TVTNAuthorList::Add()
{
    ItemList.push_back(CreateItem());
    // The new author is last, so its index is Count() - 1.
    return Count() - 1;
}

int TVTNAuthorList::Insert(int index)
{
    // An index equal to Count() appends.
    if (index < 0 || index > Count())
        throw EVTNError("List index out of bounds");
    ItemList.insert(ItemList.begin() + index, CreateItem());
    return index;
}

TVTNAuthor& TVTNAuthorList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EVTNError("List index out of bounds");
    return *ItemList[static_cast<std::size_t>(index)];
}

int TVTNAuthorList::IndexOf(const std::string& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (ItemList[static_cast<std::size_t>(i)]->Name == name)
            return i;
    return -1;
}

void TVTNAuthorList::Clear()
{
    while (!ItemList.empty())
        ItemList.pop_back();
}

void TVTNAuthorList::LoadFromIni(const TIniFile& ini)
{
    // "ERROR" as the default tells a missing key from an empty name. Numbered reading stops at the
    // first gap: with sections 1, 2 and 4, only 1 and 2 are read.
    if (ini.ReadString(UploaderSection, "Author name", "ERROR") != "ERROR") {
        ItemList.push_back(CreateItem());
        ItemList.back()->LoadFromIni(ini, UploaderSection);
        return;
    }
    for (int n = 1;; ++n) {
        const std::string section = "Uploader_" + std::to_string(n);
        if (ini.ReadString(section, "Author name", "ERROR") == "ERROR")
            return;
        ItemList.push_back(CreateItem());
        ItemList.back()->LoadFromIni(ini, section);
    }
}

void TVTNAuthorList::SaveToIni(TIniFile& ini) const
{
    int n = 1;
    for (const auto& author : ItemList) {
        // Skipped authors take no number: A, the excluded one, then B become Uploader_1 and
        // Uploader_2. With ExcludeName empty, every author without a name is skipped.
        if (author->Name == ExcludeName)
            continue;
        author->SaveToIni(ini, "Uploader_" + std::to_string(n));
        ++n;
    }
}

void TVTNAuthorList::SaveToText(TIniText& ini) const
{
    int n = 1;
    // One name, its number rewritten for each author.
    std::string section = "Uploader_";
    const std::size_t prefix = section.size();
    // Room enough for any int's digits, so to_chars cannot fail here.
    char digits[16];
    for (const auto& author : ItemList) {
        if (author->Name == ExcludeName)
            continue;
        // The number is cut off and rewritten in place: n = 12 gives "Uploader_12".
        section.resize(prefix);
        section.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
        writeAuthorKeys(ini, section, *author);
        ++n;
    }
}

void TVTNAuthorList::LoadFromFile(const std::string& fileName)
{
    TIniFile ini(fileName);
    LoadFromIni(ini);
}

void TVTNAuthorList::SaveToFile(const std::string& fileName) const
{
    // Uses the same test as SaveToText, so a list whose every author is skipped is never written
    // as an empty file.
    const bool anyWritten = std::any_of(ItemList.begin(), ItemList.end(),
                                        [this](const auto& a) { return a->Name != ExcludeName; });
    if (anyWritten) {
        WriteFileAtomically(fileName, [this](TByteSink& sink) {
            TIniText ini(sink);
            SaveToText(ini);
            // Finish comes after the last section, inside produce, so its output reaches the sink
            // before the file is replaced.
            ini.Finish();
        });
        return;
    }
    // Nothing to write: as after erasing the file and writing no key, no file remains.
    std::error_code error;
    // A folder at the name is reported as EISDIR, whatever unlink would give for it.
    if (std::filesystem::is_directory(fileName, error))
        throw EVTNError(UnableToWriteMessage(fileName, EISDIR));
    // A file that is already missing counts as done.
    if (::unlink(fileName.c_str()) != 0 && errno != ENOENT)
        throw EVTNError(UnableToWriteMessage(fileName, errno));
}

bool SameAuthorData(const TVTNAuthor& a, const TVTNAuthor& b)
{
    // AuthorID is left out, so an author from the table and the same author from a file compare
    // equal.
    return a.Name == b.Name && a.Contact == b.Contact && a.EMail == b.EMail && a.URL == b.URL &&
           a.Details == b.Details && a.Section == b.Section && a.UpdateVTN == b.UpdateVTN;
}

namespace {

using TAuthors = std::vector<std::unique_ptr<TVTNAuthor>>;

std::unique_ptr<TVTNAuthor> copyOf(const TVTNAuthor& a)
{
    auto copy = std::make_unique<TVTNAuthor>();
    copy->Assign(a);
    return copy;
}

// One author section, read as far as it can be: a "count" that is refused costs the author his
// lines, noted as a loss, not the authors after him.
void loadAuthorTolerant(const TIniFile& ini, const std::string& section, TVTNAuthor& a,
                        std::vector<std::string>& losses)
{
    try {
        // LoadFromIni sets Name, Contact, EMail and URL before reading the lines, so when the
        // lines throw those four are already filled and kept. Only the fields after the lines are
        // read again here.
        a.LoadFromIni(ini, section);
    } catch (const EVTNError& e) {
        std::string why = e.what();
        // Only the message's first line, up to '\r', goes into the loss.
        why = why.substr(0, why.find('\r'));
        losses.push_back(why + ", so its lines were not read");
        a.Details.clear();
        a.Section = ini.ReadString(section, "Author Section", "");
        a.UpdateVTN = ini.ReadString(section, "UpdateVTN", "Y") == "Y";
        a.AuthorID = -1;
    }
}

struct TAuthorFileContent
{
    TAuthors Authors;
    std::vector<std::string> Losses;
};

// What the file holds now: the list sections, or the section "Uploader" alone.
TAuthorFileContent readAuthorFile(const std::string& fileName, bool uploaderOnly)
{
    TAuthorFileContent content;
    // A missing file reads as empty with no loss: there is nothing to lose by writing it.
    if (::access(fileName.c_str(), F_OK) != 0)
        return content;
    if (::access(fileName.c_str(), R_OK) != 0) {
        // errno still holds the failure of the access call just made.
        content.Losses.push_back("the file could not be read (" + SystemReason(errno) + ")");
        return content;
    }
    try {
        const TIniFile ini(fileName);
        auto read = [&](const std::string& section) {
            content.Authors.push_back(std::make_unique<TVTNAuthor>());
            loadAuthorTolerant(ini, section, *content.Authors.back(), content.Losses);
        };
        // With uploaderOnly, one author is always added, with default fields when the section is
        // missing.
        if (uploaderOnly || ini.ReadString(UploaderSection, "Author name", "ERROR") != "ERROR") {
            read(UploaderSection);
        } else {
            for (int n = 1;; ++n) {
                const std::string section = "Uploader_" + std::to_string(n);
                if (ini.ReadString(section, "Author name", "ERROR") == "ERROR")
                    break;
                read(section);
            }
        }
        for (const std::string& loss : ini.ReadLosses())
            content.Losses.push_back(loss);
    } catch (const EVTNError& e) {
        std::string why = e.what();
        content.Losses.push_back(why.substr(0, why.find('\r')));
    }
    return content;
}

const TVTNAuthor* named(const TAuthors& authors, const std::string& name)
{
    // Returns the first author of that name; later ones of the same name are never found.
    for (const auto& a : authors)
        if (a->Name == name)
            return a.get();
    return nullptr;
}

std::string lossesText(const std::string& fileName, const std::vector<std::string>& losses)
{
    if (losses.empty())
        return std::string();
    // Two losses give "FILE: not read whole: A; B".
    std::string text = fileName + ": not read whole: ";
    for (std::size_t i = 0; i < losses.size(); ++i)
        text += (i ? "; " : "") + losses[i];
    return text;
}

} // namespace

TAuthorFile::TAuthorFile(std::string fileName) : m_fileName(std::move(fileName)) {}

void TAuthorFile::LoadList(TVTNAuthorList& list)
{
    // The base is replaced, not appended to, while `list` is only appended to. The base therefore
    // holds what the file held, even when `list` held authors already.
    TAuthorFileContent content = readAuthorFile(m_fileName, false);
    m_losses = std::move(content.Losses);
    m_base.clear();
    for (const auto& a : content.Authors) {
        list.Items(list.Add()).Assign(*a);
        m_base.push_back(copyOf(*a));
    }
}

void TAuthorFile::LoadUploader(TVTNAuthor& uploader)
{
    TAuthorFileContent content = readAuthorFile(m_fileName, true);
    m_losses = std::move(content.Losses);
    uploader.Clear();
    // Clear comes first, so an empty read leaves the uploader at its defaults.
    if (!content.Authors.empty())
        uploader.Assign(*content.Authors.front());
}

std::string TAuthorFile::LossesText() const
{
    return lossesText(m_fileName, m_losses);
}

TAuthorFile::TResult TAuthorFile::SaveList(const TVTNAuthorList& mine,
                                           const TAsk& mayWriteOverLosses)
{
    // Cleared on every save, so KeptCopy refers only to the latest one.
    m_keptCopy.clear();
    // This run's own changes against what it read: an author is written only when it was added
    // or changed here, so that an author another copy changed stays as that copy left him.
    TAuthors changed;
    std::vector<const TVTNAuthor*> deleted;
    for (const auto& a : mine.ItemList) {
        // Authors without a name are never written as changes. Of two with one name, only the
        // first counts.
        if (a->Name.empty() || named(changed, a->Name))
            continue;
        const TVTNAuthor* before = named(m_base, a->Name);
        if (!before || !SameAuthorData(*before, *a))
            changed.push_back(copyOf(*a));
    }
    // A renamed author shows up as its old name deleted and its new name changed.
    for (const auto& b : m_base)
        if (mine.IndexOf(b->Name) < 0)
            deleted.push_back(b.get());
    // Returns without reading the file or taking the lock.
    if (changed.empty() && deleted.empty())
        return TResult::Unchanged;

    // The question is asked before the lock is taken, so that no other copy waits on it.
    const std::vector<std::string> nowLosses = readAuthorFile(m_fileName, false).Losses;
    std::vector<std::string> losses = m_losses;
    losses.insert(losses.end(), nowLosses.begin(), nowLosses.end());
    const bool lossy = !losses.empty();
    if (lossy && !mayWriteOverLosses(lossesText(m_fileName, losses)))
        return TResult::Declined;

    const TFileLock lock(m_fileName);
    // Read under the lock, so no other copy can write between this read and the write below.
    TAuthorFileContent theirs = readAuthorFile(m_fileName, false);
    TAuthors merged = std::move(theirs.Authors);
    for (const TVTNAuthor* gone : deleted) {
        const auto at = std::find_if(merged.begin(), merged.end(),
                                     [gone](const auto& a) { return a->Name == gone->Name; });
        // Deleted here but changed by another copy meanwhile: his change is kept.
        if (at != merged.end() && SameAuthorData(**at, *gone))
            merged.erase(at);
    }
    for (const auto& c : changed) {
        const auto at = std::find_if(merged.begin(), merged.end(),
                                     [&c](const auto& a) { return a->Name == c->Name; });
        // A changed author keeps his place in the file; a new one goes to the end.
        if (at != merged.end())
            (*at)->Assign(*c);
        else
            merged.push_back(copyOf(*c));
    }
    if (lossy && ::access(m_fileName.c_str(), F_OK) == 0)
        m_keptCopy = KeepCopyBeside(m_fileName);
    TVTNAuthorList out;
    for (const auto& a : merged)
        out.Items(out.Add()).Assign(*a);
    // out has an empty ExcludeName, so authors without a name are dropped. A merge with no named
    // author left removes the file.
    out.SaveToFile(m_fileName);
    // The next SaveList compares against what was just written.
    m_base = std::move(merged);
    m_losses.clear();
    return TResult::Written;
}

TAuthorFile::TResult TAuthorFile::SaveUploader(const TVTNAuthor& uploader,
                                               const TAsk& mayWriteOverLosses)
{
    m_keptCopy.clear();
    std::vector<std::string> losses = m_losses;
    // No comparison is made here: the uploader is always written, and only losses are checked.
    for (const std::string& loss : readAuthorFile(m_fileName, true).Losses)
        losses.push_back(loss);
    const bool lossy = !losses.empty();
    if (lossy && !mayWriteOverLosses(lossesText(m_fileName, losses)))
        return TResult::Declined;
    const TFileLock lock(m_fileName);
    if (lossy && ::access(m_fileName.c_str(), F_OK) == 0)
        m_keptCopy = KeepCopyBeside(m_fileName);
    // TVTNAuthor::SaveToFile reads the file and rewrites only "Uploader", so the file's other
    // sections stay as they are.
    uploader.SaveToFile(m_fileName);
    m_losses.clear();
    return TResult::Written;
}
