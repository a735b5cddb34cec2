#pragma once
// The INI files of the system: WYR descriptions, legacy ".inf" files, "uploader.dat",
// "uploaders.dat", "wyrbuild.dat" and "settings.ini". Text is kept byte for byte.
//
// Section and key names match without regard to letter case or to blanks around them (a name is
// written without them), the first occurrence counts.
// Reading drops the blanks around a value and one enclosing pair of double or single quotes, and
// returns at most MaxValueLength characters counted as the file holds the value, quotes included.
// A value is written so that it reads back unchanged: enclosed in double quotes when it begins or
// ends with a blank or is itself enclosed in quotes. A write replaces a value in place, appends a
// new key at the end of its section and a new section at the end of the file. The file is read
// once, on construction, and written once, by UpdateFile, whole and atomically, with CR LF line
// ends.
// An object serves one thread at a time: even its reads remember the section found last.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TByteSink;

// Quoted where a reader would otherwise change the value, or always: a quoted value can carry a
// meaning of its own (an encoded note) that an unquoted one written by another program has not.
enum class TIniQuote { AsNeeded, Always };

class TIniFile
{
public:
    static constexpr std::size_t MaxValueLength = 1023;

    // Bound on the keys and sections of a file read, so that a crafted file of millions of tiny
    // lines cannot exhaust memory (each costs tens of bytes held).
    static constexpr std::size_t MaxEntries = 2000000;

    // Reads the file when it exists; a missing or unreadable file (a folder, say) reads as empty.
    // A UTF-8 byte-order mark at its start is skipped.
    // A file of more than MaxEntries keys and sections raises EVTNError naming the file.
    explicit TIniFile(std::string fileName);
    // Starts empty whatever the file holds, for writers that replace the whole file: nothing of
    // an older file survives their UpdateFile, which always writes.
    struct StartEmptyTag
    {
    };
    static constexpr StartEmptyTag StartEmpty{};
    TIniFile(std::string fileName, StartEmptyTag);
    // Reads the bytes of the file as read already (ReadIniFileBytes), as the first constructor
    // reads them from the file: for a reader that checks the very bytes in other ways too.
    struct FromBytesTag
    {
    };
    static constexpr FromBytesTag FromBytes{};
    TIniFile(std::string fileName, FromBytesTag, std::string bytes);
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
    // The number of SectionKeys, counted without copying them.
    std::size_t SectionKeyCount(const std::string& section) const;
    // What the reads so far could not give whole, one line each, such as "[VTN upload] Note:
    // longer than 1023 characters, cut when read"; readers add theirs with NoteReadLoss.
    std::vector<std::string> ReadLosses() const;
    void NoteReadLoss(const std::string& loss) const;

    // A value is one line: a carriage return or line feed in it is written as a blank. The value is
    // quoted as IniWrittenValue says, so a value of IniWrittenLength up to MaxValueLength reads
    // back unchanged.
    void WriteString(const std::string& section, const std::string& key, const std::string& value,
                     TIniQuote quote = TIniQuote::AsNeeded);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void EraseSection(const std::string& section);
    // The value as the line holds it, blanks around it dropped but its quotes kept (at most
    // MaxValueLength characters): for a value whose meaning depends on its quoting.
    std::string ReadRawString(const std::string& section, const std::string& key,
                              const std::string& defaultValue) const;

    // The whole file as UpdateFile writes it.
    std::string Text() const;

    // Writes the file when something was changed since it was read or last written.
    // Throws EVTNError("Unable to write to " + FileName()); the old file is then left as it was.
    void UpdateFile();

private:
    friend void ReadIniLines(const TIniFile& ini, const std::string& section,
                             std::vector<std::string>& lines);
    struct Data;
    std::string m_fileName;
    std::unique_ptr<Data> m_data;
};

// The whole of a regular file as TIniFile reads it, at its size in one piece; a missing or
// unreadable file, or one that is no regular file, reads as empty.
std::string ReadIniFileBytes(const std::string& fileName);

// The value as a file line holds it after "key=": line breaks become blanks, and the value is
// enclosed in double quotes where the reader would otherwise drop its blanks or quotes.
std::string IniWrittenValue(const std::string& value, TIniQuote quote = TIniQuote::AsNeeded);
// The same, appended to a text without a copy in between.
void AppendIniWrittenValue(std::string& text, const std::string& value,
                           TIniQuote quote = TIniQuote::AsNeeded);
// The number of characters the value takes after "key=" once written (quotes added where the
// reader would otherwise lose blanks or quotes, CR/LF as blanks). A value reads back whole exactly
// when this is at most TIniFile::MaxValueLength.
std::size_t IniWrittenLength(const std::string& value);
std::size_t IniWrittenLength(const std::string& value, TIniQuote quote);

// A list of lines stored in one section as "count" and the keys "1" to count.
// Counts above MaxIniLineCount raise an EVTNError naming the section and the file.
constexpr int MaxIniLineCount = 1000000;
// A count may exceed the number of keys its section holds by at most this much: a few missing
// lines still read as empty ones, but no file makes its reader build more entries than a small
// multiple of the file's own size (a 2 KB file once asked for 51 million empty lines).
constexpr int MaxMissingIniLines = 16;
// "count" of the section (default 0), refused with EVTNError "Invalid count in section [...]"
// naming the file when it is above MaxIniLineCount or above the section's keys plus
// MaxMissingIniLines. Every reader whose loop a count drives reads it here.
int ReadIniCount(const TIniFile& ini, const std::string& section);
void ReadIniLines(const TIniFile& ini, const std::string& section, std::vector<std::string>& lines);
void WriteIniLines(TIniFile& ini, const std::string& section,
                   const std::vector<std::string>& lines);

// Whether two section or key names are one name to TIniFile: letter case, the blanks around them
// and line breaks (written as blanks) aside.
bool IniSameName(const std::string& a, const std::string& b);
// The name in the one form that IniSameName compares: equal keys for one name.
std::string IniNameKey(const std::string& name);

// The text of a whole INI file built in one pass, by the rules of TIniFile's writes and Text():
// names without the blanks around them and line breaks as blanks, values as IniWrittenValue, a
// blank line before every section but the first, CR LF line ends. For writers of a whole file
// that write each section once, all its keys together, and each key once: the same calls on a
// TIniFile started empty give the same bytes.
//
// Given a sink, the text goes to it in pieces of about PieceSize bytes as it is made, and Finish
// hands over the rest: memory stays small and the work linear however large the file.
class TIniText
{
public:
    static constexpr std::size_t PieceSize = 64 * 1024;

    TIniText() = default;
    explicit TIniText(TByteSink& sink) : m_sink(&sink) { m_text.resize(PieceSize + 4096); }
    void WriteString(std::string_view section, std::string_view key, std::string_view value,
                     TIniQuote quote = TIniQuote::AsNeeded);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    bool Empty() const { return !m_inSection; }
    // The whole text, without a sink; with one, what has not been handed over yet.
    std::string_view Text() const { return std::string_view(m_text.data(), m_used); }
    void Finish();

private:
    friend void WriteIniLines(TIniText& ini, const std::string& section,
                              const std::vector<std::string>& lines);
    void beginSection(std::string_view section);
    // A line of the section begun last; the key trimmed already.
    void writeLine(std::string_view key, std::string_view value, TIniQuote quote);
    // Room for `size` more bytes at the end of the text, where the caller writes them.
    char* room(std::size_t size)
    {
        if (m_text.size() - m_used < size)
            grow(size);
        return m_text.data() + m_used;
    }
    void grow(std::size_t size);
    void madeUpTo(const char* end);

    // The bytes made are m_text's first m_used; the string is kept larger, so that a line is
    // written in place with no check or fill per piece of it.
    std::string m_text;
    std::size_t m_used = 0;
    std::string m_section;
    bool m_inSection = false;
    TByteSink* m_sink = nullptr;
};
void WriteIniLines(TIniText& ini, const std::string& section,
                   const std::vector<std::string>& lines);
