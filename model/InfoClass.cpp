/*
 * Reads, writes and checks the upload description record in the WYR INI layout, and imports it
 * from an INF file. Loading reads the "VTN upload" and "VTN Support" keys through TIniFile, keeps
 * what the reader could not read whole in ReadLosses, and ends with ComputeSiteDir. Saving goes
 * through the one template writeSections, used with TIniFile when a compiler name collides with
 * another key and with the streaming TIniText otherwise; Text uses the same writer.
 * ValuesOverTheBound and its text form measure each value as it would be written, against the
 * bound the reader cuts at.
 */
#include "InfoClass.h"
#include "CodePage.h"

#include "AppFiles.h"
#include "IniFile.h"
#include "ReferenceData.h"
#include "VTNErrors.h"

#include <type_traits>
#include <vector>

namespace {

// Load and save share these section names, so a key renamed on one side must be renamed on the
// other.
const char* const UploadSection = "VTN upload";
const char* const SupportSection = "VTN Support";

// "Freeware" in any letter case; every other status is shareware.
bool isFreeware(const std::string& status)
{
    static const std::string freeware = "freeware";
    // The length check comes first, so the loop below never indexes past the end of freeware.
    if (status.size() != freeware.size())
        return false;
    for (std::size_t i = 0; i < status.size(); ++i) {
        char c = status[i];
        // Only ASCII capitals are folded ('F' 70 becomes 'f' 102); every other byte must match
        // exactly, so "FreeWare" matches and "Free ware" does not.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != freeware[i])
            return false;
    }
    return true;
}

// Backslashes doubled and line breaks as "\n"; the quoting is the INI writer's.
std::string escapeNote(const std::string& note)
{
    std::string value;
    value.reserve(note.size());
    for (std::size_t i = 0; i < note.size(); ++i) {
        const char c = note[i];
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '\r' || c == '\n') {
            value += "\\n";
            // A CR LF pair becomes one "\n", and so does a lone CR or LF. For example, "a\r\nb\nc"
            // becomes a, "\n", b, "\n", c. Decoding turns each "\n" back into CR LF, so a lone LF
            // comes back as CR LF.
            if (c == '\r' && i + 1 < note.size() && note[i + 1] == '\n')
                ++i;
        } else {
            value += c;
        }
    }
    return value;
}

// A note that holds a backslash or a line break is written quoted, always: only a quoted note is
// read as encoded, so that an older file's "C:\new" stays a path.
TIniQuote noteQuote(const std::string& note)
{
    return note.find_first_of("\\\r\n") != std::string::npos ? TIniQuote::Always
                                                             : TIniQuote::AsNeeded;
}

// The inverse of escapeNote. Pairs are taken left to right and consume both characters, so a
// doubled backslash followed by n decodes to a backslash and a plain n, not a line break. A
// backslash followed by any other character is kept as it stands.
std::string decodeEscapes(const std::string& value)
{
    std::string note;
    note.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') {
            note += '\\';
            ++i;
        } else if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            note += "\r\n";
            ++i;
        } else {
            note += value[i];
        }
    }
    return note;
}

} // namespace

TVTNInfoBaseClass::TVTNInfoBaseClass(std::unique_ptr<TVTNAuthorList> authors,
                                     std::unique_ptr<TVTNCompilerBaseList> compilers)
    : Authors(std::move(authors)), Compilers(std::move(compilers))
{
    // Clear dereferences both lists, so the subclass constructors must pass lists that are not
    // null.
    Clear();
}

TVTNInfoBaseClass::~TVTNInfoBaseClass()
{
    Authors.reset();
    Compilers.reset();
    Description.clear();
}

void TVTNInfoBaseClass::Clear()
{
    Authors->Clear();
    Compilers->ClearAll();
    FileName.clear();
    ReplaceFile.clear();
    Description.clear();
    Note.clear();
    AdditionalInfo.clear();
    // True matches the load default, where a missing "File Status" reads as Freeware.
    Freeware = true;
    FullSource = false;
    Support = false;
    Category.clear();
    Version.clear();
    Group.clear();
    Platform.clear();
    SiteDir.clear();
}

void TVTNInfoBaseClass::LoadFromFile(const std::string& fileName)
{
    ReadLosses.clear();
    // An unreadable or non-regular file reads as empty text, so every field takes its default
    // rather than failing.
    const TIniFile ini(fileName);
    LoadFromIni(ini);
}

void TVTNInfoBaseClass::LoadFromIni(const TIniFile& ini)
{
    ReadLosses.clear();
    Authors->LoadFromIni(ini);
    Compilers->ReadAllFromWyr(ini);
    FileName = ini.ReadString(UploadSection, "File Name", "");
    ReplaceFile = ini.ReadString(UploadSection, "Replace File", "");
    // Any status other than freeware in some letter case, including an empty one, makes the record
    // shareware.
    Freeware = isFreeware(ini.ReadString(UploadSection, "File Status", "Freeware"));
    // Only exactly "Y" counts after the reader trims blanks and quotes; "y" or "Yes" read as
    // false.
    FullSource = ini.ReadString(UploadSection, "Full Source Included", "N") == "Y";
    Version = ini.ReadString(UploadSection, "Version", "");
    const std::string single = ini.ReadString(UploadSection, "Description", "");
    // A non-empty single "Description" key is appended as one line. Otherwise ReadIniLines
    // replaces the list with the numbered lines "1" to "count".
    if (!single.empty())
        Description.push_back(single);
    else
        ReadIniLines(ini, UploadSection, Description);
    // The raw read keeps the enclosing quotes so that DecodeNote can tell an encoded,
    // double-quoted note from any other value.
    Note = DecodeNote(ini.ReadRawString(UploadSection, "Note", ""));
    AdditionalInfo = ini.ReadString(UploadSection, "Additional info", "");
    Category = ini.ReadString(UploadSection, "Category", "");
    Platform = ini.ReadString(UploadSection, "Platform", "");
    Group = ini.ReadString(UploadSection, "Group", "");
    Support = ini.ReadString(SupportSection, "VTN Support", "N") == "Y";
    // This is taken after every read from ini, so it holds the losses noted by the author and
    // compiler reads as well.
    ReadLosses = ini.ReadLosses();
    // This comes last because the directory depends on Group, Freeware and the compilers just
    // read.
    ComputeSiteDir();
}

void TVTNInfoBaseClass::ImportInfFile(const std::string& fileName)
{
    ReadLosses.clear();
    {
        // The inner scope ends the TIniFile before ComputeSiteDir runs. Group is forced to
        // ComponentGroup, so the site directory comes from the compilers.
        TIniFile ini(fileName);
        Authors->LoadFromIni(ini);
        Compilers->ReadFromInf(ini);
        Group = ComponentGroup;
        // The two values are joined with no separator added between them.
        FileName = ini.ReadString(UploadSection, "FileURL", "") +
                   ini.ReadString(UploadSection, "Filename", "");
        ReplaceFile = ini.ReadString(UploadSection, "Replacements", "");
        Freeware = isFreeware(ini.ReadString(UploadSection, "File Status", "Freeware"));
        // A missing key defaults to "Included", so an INF file without it counts as full source.
        FullSource = ini.ReadString(UploadSection, "Full Source", "Included") == "Included";
        Version = ini.ReadString(UploadSection, "Version", "");
        // This appends one line even when the key is missing and the value is empty.
        Description.push_back(ini.ReadString(UploadSection, "Description", ""));
        Note = ini.ReadString(UploadSection, "Note", "");
        AdditionalInfo = ini.ReadString(UploadSection, "Additional info", "");
        Category = ini.ReadString(UploadSection, "Category", "");
        Platform = ini.ReadString(UploadSection, "Platform", "");
        Support = ini.ReadString(SupportSection, "VTN Support", "N") == "Y";
        ReadLosses = ini.ReadLosses();
    }
    ComputeSiteDir();
}

std::string ReadLossesText(const TVTNInfoBaseClass& info, const std::string& what)
{
    if (info.ReadLosses.empty())
        return std::string();
    // For example, what "Upload" with losses a and b gives "Upload: not read whole: a; b".
    std::string text = what + ": not read whole: ";
    for (std::size_t i = 0; i < info.ReadLosses.size(); ++i)
        text += (i ? "; " : "") + info.ReadLosses[i];
    return text;
}

namespace {

const char* const VersionsSection = "Versions available";

// The keys "VTN upload" holds besides the compilers' ("1" to the count aside).
const char* const UploadKeys[] = {
    "File Name", "Replace File", "File Status", "Full Source Included",
    "Version",   "count",        "Note",        "Additional info",
    "Category",  "Platform",     "Group"};

// Whether a compiler's key would meet another key of its sections: then a write replaces the
// earlier value in place, which only the key-by-key writer does.
bool compilerKeysMeet(const TVTNCompilerBaseList& compilers, std::size_t descriptionLines)
{
    // Each compiler's name is added after it has been checked, so two compilers with the same name
    // also meet.
    std::vector<std::string> names(std::begin(UploadKeys), std::end(UploadKeys));
    for (int i = 0; i < compilers.Count(); ++i) {
        const std::string& name = compilers.Items(i).Name;
        for (const std::string& other : names)
            if (IniSameName(name, other))
                return true;
        // A name that is all blanks is skipped, so digits is never empty when digits[0] is read.
        const std::size_t from = name.find_first_not_of(" \t\r\n");
        const std::size_t to = name.find_last_not_of(" \t\r\n");
        if (from != std::string::npos) {
            const std::string digits = name.substr(from, to - from + 1);
            // At most nine digits keeps stoul in range. For example, with three description lines,
            // " 2 " meets line key 2, while "02" and "4" do not.
            if (digits.size() <= 9 && digits[0] != '0' &&
                digits.find_first_not_of("0123456789") == std::string::npos &&
                std::stoul(digits) <= descriptionLines)
                return true;
        }
        names.push_back(name);
    }
    return false;
}

} // namespace

void TVTNInfoBaseClass::SaveToFile(const std::string& fileName) const
{
    // A collision needs a write that replaces an earlier value, so the file is built in a TIniFile
    // that starts empty. Otherwise the keys stream through TIniText into an atomic write.
    if (compilerKeysMeet(*Compilers, Description.size())) {
        TIniFile ini(fileName, TIniFile::StartEmpty);
        writeSections(ini);
        ini.UpdateFile();
        return;
    }
    WriteFileAtomically(fileName, [this](TByteSink& sink) {
        TIniText ini(sink);
        writeSections(ini);
        ini.Finish();
    });
}

std::string TVTNInfoBaseClass::Text() const
{
    // This uses the same writer and the same streaming TIniText as the atomic save.
    TIniText ini;
    writeSections(ini);
    ini.Finish();
    return std::string(ini.Text());
}

// Every key in the order the file holds it: each section whole, then the next.
template <class Ini> void TVTNInfoBaseClass::writeSections(Ini& ini) const
{
    ini.WriteString(UploadSection, "File Name", FileName);
    ini.WriteString(UploadSection, "Replace File", ReplaceFile);
    ini.WriteString(UploadSection, "File Status", Freeware ? "Freeware" : "Shareware");
    ini.WriteString(UploadSection, "Full Source Included", FullSource ? "Y" : "N");
    // Each compiler is written twice: Y or N here, and later under "Versions available" its other
    // version, or an empty value when it is compatible.
    const int compilers = Compilers->Count();
    for (int i = 0; i < compilers; ++i) {
        const TVTNCompilerBase& c = Compilers->Items(i);
        ini.WriteString(UploadSection, c.Name, c.IsCompatible() ? "Y" : "N");
    }
    ini.WriteString(UploadSection, "Version", Version);
    WriteIniLines(ini, UploadSection, Description);
    // The escaped note is written with the quoting noteQuote picks, which DecodeNote relies on to
    // decode it on load.
    ini.WriteString(UploadSection, "Note", escapeNote(Note), noteQuote(Note));
    ini.WriteString(UploadSection, "Additional info", AdditionalInfo);
    ini.WriteString(UploadSection, "Category", Category);
    ini.WriteString(UploadSection, "Platform", Platform);
    ini.WriteString(UploadSection, "Group", Group);
    for (int i = 0; i < compilers; ++i) {
        const TVTNCompilerBase& c = Compilers->Items(i);
        ini.WriteString(VersionsSection, c.Name,
                        c.IsCompatible() ? std::string() : c.GetOtherVersion());
    }
    ini.WriteString(SupportSection, "VTN Support", Support ? "Y" : "N");
    // The branch is picked at compile time because the author list has separate writers for
    // TIniText and TIniFile.
    if constexpr (std::is_same_v<Ini, TIniText>)
        Authors->SaveToText(ini);
    else
        Authors->SaveToIni(ini);
}

void TVTNInfoBaseClass::ComputeSiteDir()
{
    // For the component group, the directory is the first compatible compiler's ID followed
    // directly by "free" or "share"; any other group is looked up in Groups.
    if (Group != ComponentGroup)
        SiteDir = Groups.DirectoryOf(Group);
    else
        SiteDir = Compilers->FirstCompatibleID() + (Freeware ? "free" : "share");
}

TVTNInfoClass::TVTNInfoClass()
    : TVTNInfoClass(std::make_unique<TVTNAuthorList>(), std::make_unique<TVTNCompilerList>())
{
}

TVTNInfoClass::TVTNInfoClass(std::unique_ptr<TVTNAuthorList> authors,
                             std::unique_ptr<TVTNCompilerBaseList> compilers)
    : TVTNInfoBaseClass(std::move(authors), std::move(compilers))
{
}

std::string EncodeNote(const std::string& note)
{
    // This gives the same value and quoting writeSections uses for the "Note" key.
    return IniWrittenValue(escapeNote(note), noteQuote(note));
}

std::size_t NoteWrittenLength(const std::string& note)
{
    return IniWrittenLength(escapeNote(note), noteQuote(note));
}

std::vector<std::string> ValuesOverTheBound(const TVTNInfoBaseClass& info)
{
    std::vector<std::string> found;
    auto check = [&found](const std::string& name, const std::string& value) {
        // The written length includes any quotes, the same measure readValue bounds on reading.
        if (IniWrittenLength(value) > TIniFile::MaxValueLength)
            found.push_back(name);
    };
    auto checkLines = [&check](const std::string& prefix, const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            check(prefix + "line " + std::to_string(i + 1), lines[i]);
    };
    check("File Name", info.FileName);
    check("Replace File", info.ReplaceFile);
    for (int i = 0; i < info.Compilers->Count(); ++i) {
        const TVTNCompilerBase& c = info.Compilers->Items(i);
        // A compatible compiler writes an empty version, so only the others can exceed the bound.
        if (!c.IsCompatible())
            check("Versions available: " + CodePageToUtf8(c.Name), c.GetOtherVersion());
    }
    check("Version", info.Version);
    checkLines("Description ", info.Description);
    // The note is measured with its own escaping and quoting: doubled backslashes and the two
    // quotes can push it over the bound even when the raw text fits.
    if (NoteWrittenLength(info.Note) > TIniFile::MaxValueLength)
        found.push_back("Note");
    check("Additional info", info.AdditionalInfo);
    check("Category", info.Category);
    check("Platform", info.Platform);
    check("Group", info.Group);
    for (int i = 0; i < info.Authors->Count(); ++i) {
        const TVTNAuthor& a = info.Authors->Items(i);
        // The name is cut to 40 bytes for the label only; the whole name is still checked below.
        const std::string author = "author " + CodePageToUtf8(a.Name.substr(0, 40)) + ": ";
        check(author + "Author name", a.Name);
        check(author + "Contact", a.Contact);
        check(author + "Author E-mail", a.EMail);
        check(author + "Author URL", a.URL);
        checkLines(author + "Details ", a.Details);
        check(author + "Author Section", a.Section);
    }
    return found;
}

std::string DecodeNote(const std::string& raw)
{
    // For example, a raw value of a, backslash, n, b inside double quotes decodes to a, CR LF, b.
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
        return decodeEscapes(raw.substr(1, raw.size() - 2));
    // Another program's quotes carry no encoding, and neither does an unquoted value: this program
    // quotes every note it encodes.
    if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'')
        return raw.substr(1, raw.size() - 2);
    return raw;
}

std::string ValuesOverTheBoundText(const TVTNInfoBaseClass& info, const std::string& what)
{
    const std::vector<std::string> over = ValuesOverTheBound(info);
    if (over.empty())
        return std::string();
    std::string names;
    for (const std::string& name : over)
        names += (names.empty() ? "" : ", ") + name;
    // For example, what "Save" with Note and Version over the bound gives "Save: longer than
    // <MaxValueLength> characters as written, so not read back whole: Note, Version".
    return what + ": longer than " + std::to_string(TIniFile::MaxValueLength) +
           " characters as written, so not read back whole: " + names;
}
