/*
 * Holds the compilers an upload can state compatibility with, each with a yes-or-no flag and, when
 * the answer is no, another version. The list is filled either from a numbered reference section
 * ("ID,Name" lines) or from a table ordered by "byOrder", and then its names are checked. A .wyr
 * file keeps each compiler under its name, in "VTN upload" as Y or N and in "Versions available".
 * Older .inf files are read through a fixed map from ID to the name used as the key there.
 */
#include "Compilers.h"
#include "CodePage.h"

#include "AppFiles.h"
#include "FileLocations.h"
#include "IniFile.h"
#include "ReferenceData.h"
#include "SiteTable.h"
#include "VTNErrors.h"

#include <set>

namespace {

const char* const UploadSection = "VTN upload";
const char* const VersionsSection = "Versions available";

} // namespace

TVTNCompilerBase::TVTNCompilerBase(std::string name, std::string id)
    : Name(std::move(name)), ID(std::move(id))
{
}

TVTNCompilerBase::~TVTNCompilerBase() = default;

void TVTNCompilerBase::ReadFromWyr(const TIniFile& ini)
{
    ReadFromWyrKey(ini, Name);
}

void TVTNCompilerBase::ReadFromWyrKey(const TIniFile& ini, const std::string& key)
{
    // A missing key reads as "N". Only the first character is tested, so "Yes" counts as
    // compatible but "y" does not.
    const std::string value = ini.ReadString(UploadSection, key, "N");
    SetCompatible(!value.empty() && value[0] == 'Y');
    if (IsCompatible())
        SetOtherVersion("");
    else
        SetOtherVersion(ini.ReadString(VersionsSection, key, ""));
}

void TVTNCompilerBase::WriteToWyr(TIniFile& ini) const
{
    const bool compatible = IsCompatible();
    ini.WriteString(UploadSection, Name, compatible ? "Y" : "N");
    // A compatible compiler gets an empty version, matching ReadFromWyrKey, which ignores the
    // version then.
    ini.WriteString(VersionsSection, Name, compatible ? std::string() : GetOtherVersion());
}

void TVTNCompilerBase::Clear()
{
    SetCompatible(false);
    SetOtherVersion("");
}

void TVTNCompilerBase::ReadFromFilesRecord(TSiteTable& files)
{
    SetCompatible(files.AsBoolean(ID));
    // The version column is the ID with "a" added: ID "d30" reads column "d30a". When the compiler
    // is compatible, OtherVersion is left as it was.
    if (!IsCompatible())
        SetOtherVersion(files.AsString(ID + "a"));
}

TVTNCompiler::TVTNCompiler(std::string name, std::string id)
    : TVTNCompilerBase(std::move(name), std::move(id))
{
    // Called here and not in the base constructor, where virtual calls would not reach these
    // overrides.
    Clear();
}

void TVTNCompiler::SetOtherVersion(const std::string& value)
{
    if (OtherVersion != value)
        OtherVersion = value;
}

void TVTNCompiler::SetCompatible(bool value)
{
    if (Compatible != value)
        Compatible = value;
}

TVTNCompilerBaseList::TVTNCompilerBaseList() = default;

TVTNCompilerBaseList::~TVTNCompilerBaseList()
{
    while (!m_items.empty())
        m_items.pop_back();
}

int TVTNCompilerBaseList::Count() const
{
    return static_cast<int>(m_items.size());
}

TVTNCompilerBase& TVTNCompilerBaseList::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EVTNError("VTN compilers: Index out of range");
    return *m_items[static_cast<std::size_t>(index)];
}

TVTNCompilerBase& TVTNCompilerBaseList::FindByID(const std::string& id) const
{
    for (const auto& item : m_items)
        if (item->ID == id)
            return *item;
    throw EVTNError("Undefined copiler ID : " + CodePageToUtf8(id));
}

void TVTNCompilerBaseList::LoadFromReferenceFile()
{
    TIniFile ini(ReferenceFileName());
    LoadFromIni(ini);
}

void TVTNCompilerBaseList::LoadFromIni(const TIniFile& ini)
{
    const int count = ReadIniCount(ini, CompilerSection);
    // An empty compiler section stops loading with EVTNAbort rather than an error message.
    if (count == 0)
        throw EVTNAbort();
    for (int k = 1; k <= count; ++k) {
        const std::string value = ini.ReadString(CompilerSection, std::to_string(k), "");
        // Split at the first comma: "d30,Delphi 3.0" gives ID "d30" and name "Delphi 3.0", and
        // later commas stay in the name. A line without a comma is all name, with an empty ID.
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos)
            Append(CreateItem(value, ""));
        else
            Append(CreateItem(value.substr(comma + 1), value.substr(0, comma)));
    }
    checkNames("section [" + std::string(CompilerSection) + "] of " + ini.FileName());
}

void TVTNCompilerBaseList::LoadFromTable(TSiteTable& compilers)
{
    if (!compilers.Active())
        compilers.Open();
    compilers.SetIndexName("byOrder");
    for (compilers.First(); !compilers.Eof(); compilers.Next())
        Append(CreateItem(compilers.AsString("Compilername"), compilers.AsString("CompilerID")));
    // Checked only once every compiler is in the list, so a duplicate of any earlier one is found.
    checkNames(compilers.TableName());
}

// A compiler's state is kept in a .wyr file under its name: two compilers of one name (as the
// file's keys compare names) would share one key, and one of them would lose its state. A name
// that no key line can carry (one with "=" is cut at it when read back, one beginning with "[" or
// ";" reads as a section or a remark) would lose its state silently. An empty name (a line with
// none, a numbered line missing) is kept as the lists are read: it has no key of its own to lose.
void TVTNCompilerBaseList::checkNames(const std::string& source) const
{
    std::set<std::string> seen;
    for (const auto& item : m_items) {
        // Names are compared in the form IniNameKey gives.
        const std::string key = IniNameKey(item->Name);
        std::string flaw;
        if (item->Name.find('=') != std::string::npos)
            flaw = "holds \"=\"";
        else if (!key.empty() && (key[0] == '[' || key[0] == ';'))
            flaw = std::string("begins with \"") + key[0] + "\"";
        if (!flaw.empty())
            throw EVTNError("The compiler name \"" + CodePageToUtf8(item->Name) + "\" in " +
                            source + " " + flaw +
                            "; a .wyr file could not keep the compiler's state under that name");
        // Empty keys are left out of the duplicate test, so several unnamed compilers pass.
        if (!key.empty() && !seen.insert(key).second)
            throw EVTNError("The compiler name \"" + CodePageToUtf8(item->Name) +
                            "\" is given twice in " + source +
                            "; a .wyr file could not tell the two compilers apart");
    }
}

void TVTNCompilerBaseList::ClearAll()
{
    for (const auto& item : m_items)
        item->Clear();
}

void TVTNCompilerBaseList::ReadAllFromWyr(const TIniFile& ini)
{
    for (const auto& item : m_items)
        item->ReadFromWyr(ini);
}

void TVTNCompilerBaseList::WriteAllToWyr(TIniFile& ini) const
{
    for (const auto& item : m_items)
        item->WriteToWyr(ini);
}

void TVTNCompilerBaseList::ReadFromInf(const TIniFile& ini)
{
    // IDs and the key names older .inf files used for them. FindByID throws when the list lacks
    // any one of these IDs.
    static const char* const legacy[][2] = {
        {"d10", "Delphi 1.0"},     {"d20", "Delphi 2.0"}, {"d30", "Delphi 3.0"},
        {"c10", "C++Builder 1.0"}, {"d40", "Delphi 4.0"}, {"c30", "C++Builder 3.0"},
        {"j10", "JBuilder 1.0"},
    };
    for (const auto& pair : legacy)
        FindByID(pair[0]).ReadFromWyrKey(ini, pair[1]);
}

void TVTNCompilerBaseList::ReadAllFromFilesRecord(TSiteTable& files)
{
    for (const auto& item : m_items)
        item->ReadFromFilesRecord(files);
}

std::string TVTNCompilerBaseList::FirstCompatibleID() const
{
    // Empty when no compiler is compatible, where BaseCompilerIndex throws instead.
    for (const auto& item : m_items)
        if (item->IsCompatible())
            return item->ID;
    return std::string();
}

int TVTNCompilerBaseList::BaseCompilerIndex() const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<std::size_t>(i)]->IsCompatible())
            return i;
    throw EVTNError("Unable to deduce base copiler");
}

void TVTNCompilerBaseList::Append(std::unique_ptr<TVTNCompilerBase> item)
{
    m_items.push_back(std::move(item));
}

// Each entry is made as a TVTNCompiler, which keeps its flag and version in its own fields.
std::unique_ptr<TVTNCompilerBase> TVTNCompilerList::CreateItem(const std::string& name,
                                                               const std::string& id)
{
    return std::make_unique<TVTNCompiler>(name, id);
}
