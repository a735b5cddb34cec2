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
    UpdateVTN = true;
    AuthorID = -1;
}

void TVTNAuthor::Assign(const TVTNAuthor& source)
{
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
    UpdateVTN = ini.ReadString(section, "UpdateVTN", "Y") == "Y";
    AuthorID = -1;
}

void TVTNAuthor::SaveToIni(TIniFile& ini, const std::string& section) const
{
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
    TIniFile ini(fileName);
    SaveToIni(ini, UploaderSection);
    ini.UpdateFile();
}

void TVTNAuthor::LoadFromDataSet(TSiteTable& authors, TSiteTable& siteCategories)
{
    AuthorID = static_cast<std::int32_t>(authors.AsInteger("AuthorID"));
    Name = authors.AsString("AuthorName");
    Contact = authors.IsNull("Contact") ? std::string() : authors.AsString("Contact");
    EMail = authors.IsNull("Email") ? std::string() : authors.AsString("Email");
    URL = authors.IsNull("URL") ? std::string() : authors.AsString("URL");
    Section.clear();
    if (!authors.IsNull("SiteCatID")) {
        const std::int64_t category = authors.AsInteger("SiteCatID");
        siteCategories.SetIndexName("");
        if (siteCategories.FindKey(category))
            Section = siteCategories.AsString("Description");
    }
    Details.clear();
    if (!authors.IsNull("Property"))
        Details = SplitLines(authors.AsString("Property"));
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
    return Count() - 1;
}

int TVTNAuthorList::Insert(int index)
{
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
    char digits[16];
    for (const auto& author : ItemList) {
        if (author->Name == ExcludeName)
            continue;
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
    const bool anyWritten = std::any_of(ItemList.begin(), ItemList.end(),
                                        [this](const auto& a) { return a->Name != ExcludeName; });
    if (anyWritten) {
        WriteFileAtomically(fileName, [this](TByteSink& sink) {
            TIniText ini(sink);
            SaveToText(ini);
            ini.Finish();
        });
        return;
    }
    // Nothing to write: as after erasing the file and writing no key, no file remains.
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error) ||
        (::unlink(fileName.c_str()) != 0 && errno != ENOENT))
        throw EVTNError("Unable to write to " + fileName);
}
