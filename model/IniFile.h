#pragma once
// The INI files of the system: WYR descriptions, legacy ".inf" files, "uploader.dat",
// "uploaders.dat", "wyrbuild.dat" and "settings.ini". Text is kept byte for byte.
//
// Section and key names match without regard to letter case or to blanks around them (a name is
// written without them), the first occurrence counts.
// Reading drops the blanks around a value and one enclosing pair of double or single quotes, and
// returns at most MaxValueLength characters. A write replaces a value in place, appends a new key
// at the end of its section and a new section at the end of the file. The file is read once, on
// construction, and written once, by UpdateFile, whole and atomically, with CR LF line ends.
// An object serves one thread at a time: even its reads remember the section found last.
#include <memory>
#include <string>
#include <vector>

class TIniFile
{
public:
    static constexpr std::size_t MaxValueLength = 1023;

    // Bound on the keys and sections of a file read, so that a crafted file of millions of tiny
    // lines cannot exhaust memory (each costs tens of bytes held).
    static constexpr std::size_t MaxEntries = 2000000;

    // Reads the file when it exists; a missing or unreadable file (a folder, say) reads as empty.
    // A file of more than MaxEntries keys and sections raises EVTNError naming the file.
    explicit TIniFile(std::string fileName);
    // Starts empty whatever the file holds, for writers that replace the whole file: nothing of
    // an older file survives their UpdateFile, which always writes.
    struct StartEmptyTag
    {
    };
    static constexpr StartEmptyTag StartEmpty{};
    TIniFile(std::string fileName, StartEmptyTag);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return m_fileName; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Decimal, or hexadecimal after "0x"/"0X"; anything else (or out of range) gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // Section names in file order, as written in the file.
    std::vector<std::string> SectionNames() const;
    // Key names of one section in file order (first occurrences only).
    std::vector<std::string> SectionKeys(const std::string& section) const;

    // A value is one line: a carriage return or line feed in it is written as a blank.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void EraseSection(const std::string& section);

    // The whole file as UpdateFile writes it.
    std::string Text() const;

    // Writes the file when something was changed since it was read or last written.
    // Throws EVTNError("Unable to write to " + FileName()); the old file is then left as it was.
    void UpdateFile();

private:
    struct Data;
    std::string m_fileName;
    std::unique_ptr<Data> m_data;
};

// A list of lines stored in one section as "count" and the keys "1" to count.
// Counts above MaxIniLineCount raise an EVTNError naming the section and the file.
constexpr int MaxIniLineCount = 1000000;
void ReadIniLines(const TIniFile& ini, const std::string& section, std::vector<std::string>& lines);
void WriteIniLines(TIniFile& ini, const std::string& section,
                   const std::vector<std::string>& lines);
