// Save then open gives the record back: every field of the description and of its authors, with
// the values the pages can produce (any character of the code page the pages take, each value
// within the bound as written), in a WYR file and in the two author files.
#include "Authors.h"
#include "InfoClass.h"
#include "IniFile.h"

#include "TestSupport.h"

#include <random>

namespace {

constexpr std::size_t Max = TIniFile::MaxValueLength;

// Bytes of the code page a page's field can hold: printable text and the tab. The five bytes the
// code page leaves undefined, and line breaks in one-line fields, never reach the record.
std::vector<char> fieldBytes()
{
    std::vector<char> bytes{'\t'};
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            bytes.push_back(static_cast<char>(b));
    return bytes;
}

class TRecordMaker
{
public:
    explicit TRecordMaker(unsigned seed) : m_random(seed) {}

    // A one-line value: often short, sometimes at the bound as written, with the characters the
    // reader treats specially (blanks, quotes, "=", backslashes) likely at either end.
    std::string Value(std::size_t (*writtenLength)(const std::string&) = &IniWrittenLength)
    {
        static const std::vector<std::string> ends = {" ", "  ",  "\t", "\"",  "'",  "\\",
                                                      "=", "[x]", ";",  "\" ", " '", "\\n"};
        std::string value;
        const int shape = pick(10);
        const std::size_t length = shape == 0 ? 0 : shape <= 2 ? Max + 2 : 1 + pick(40);
        if (pick(3) == 0)
            value += ends[pick(static_cast<int>(ends.size()))];
        while (value.size() < length)
            value += m_bytes[pick(static_cast<int>(m_bytes.size()))];
        if (pick(3) == 0)
            value += ends[pick(static_cast<int>(ends.size()))];
        // Bring it within the bound as the pages do: nothing over it is accepted.
        while (writtenLength(value) > Max)
            value.pop_back();
        return value;
    }

    // A note: lines of the memo joined by its CR LF line breaks.
    std::string Note()
    {
        std::string note;
        const int lines = pick(4);
        for (int i = 0; i < lines; ++i) {
            if (i)
                note += "\r\n";
            note += Value(&NoteWrittenLength);
        }
        while (NoteWrittenLength(note) > Max)
            note.pop_back();
        // A cut may leave a lone CR at the end, which no memo gives.
        if (!note.empty() && note.back() == '\r')
            note.pop_back();
        return note;
    }

    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines(static_cast<std::size_t>(pick(4)));
        for (std::string& line : lines)
            line = Value();
        return lines;
    }

    bool Flag() { return pick(2) == 0; }

    // An author's name: never empty (the page refuses it) and never "ERROR", the end mark of the
    // author sections.
    std::string Name()
    {
        std::string name = Value();
        if (name.empty() || name == "ERROR")
            name = "x" + name.substr(0, 100);
        return name;
    }

    void Fill(TVTNAuthor& a)
    {
        a.Name = Name();
        a.Contact = Value();
        a.EMail = Value();
        a.URL = Value();
        a.Details = Lines();
        a.Section = Value();
        a.UpdateVTN = Flag();
    }

    void Fill(TVTNInfoClass& info)
    {
        info.FileName = Value();
        info.ReplaceFile = Value();
        info.Description = Lines();
        info.Note = Note();
        static const char* const choices[] = {"", "HTML file ( extension htm )",
                                              "Text file ( extension txt )"};
        info.AdditionalInfo = choices[pick(3)];
        info.Freeware = Flag();
        info.FullSource = Flag();
        info.Support = Flag();
        info.Category = Value();
        info.Version = Value();
        info.Group = Flag() ? "Component/Code" : "Tools";
        info.Platform = Value();
        for (int i = 0; i < info.Compilers->Count(); ++i) {
            TVTNCompilerBase& c = info.Compilers->Items(i);
            c.SetCompatible(Flag());
            // A compatible compiler has no other version in the file.
            c.SetOtherVersion(c.IsCompatible() ? "" : Value());
        }
        const int authors = 1 + pick(3);
        for (int i = 0; i < authors; ++i)
            Fill(info.Authors->Items(info.Authors->Add()));
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::mt19937 m_random;
    const std::vector<char> m_bytes = fieldBytes();
};

void expectSameAuthor(const TVTNAuthor& back, const TVTNAuthor& a)
{
    EXPECT_EQ(back.Name, a.Name);
    EXPECT_EQ(back.Contact, a.Contact);
    EXPECT_EQ(back.EMail, a.EMail);
    EXPECT_EQ(back.URL, a.URL);
    EXPECT_EQ(back.Details, a.Details);
    EXPECT_EQ(back.Section, a.Section);
    EXPECT_EQ(back.UpdateVTN, a.UpdateVTN);
}

void expectSameAuthors(const TVTNAuthorList& back, const TVTNAuthorList& list)
{
    ASSERT_EQ(back.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE("author " + std::to_string(i + 1));
        expectSameAuthor(back.Items(i), list.Items(i));
    }
}

class RoundTripTest : public TempDirTest
{
protected:
    // Three compilers and two groups.
    void prepare(TVTNInfoClass& info)
    {
        writeFile(path("ref.dat"),
                  crlf({"[VTN File Group]", "count=2", "1=Component/Code", "2=Tools", "[Tools]",
                        "Directory=tools", "[Component/Code]", "count=3", "1=d10,Delphi 1.0",
                        "2=d30,Delphi 3.0", "3=c10,C++Builder 1.0"}));
        TIniFile ref(path("ref.dat"));
        info.Compilers->LoadFromIni(ref);
        info.Groups.LoadFromIni(ref);
    }
};

TEST_F(RoundTripTest, DescriptionReadsBackAsSaved)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TRecordMaker maker(seed);
        TVTNInfoClass info;
        prepare(info);
        maker.Fill(info);
        info.SaveToFile(path("t.wyr"));

        TVTNInfoClass back;
        prepare(back);
        back.LoadFromFile(path("t.wyr"));
        EXPECT_EQ(back.FileName, info.FileName);
        EXPECT_EQ(back.ReplaceFile, info.ReplaceFile);
        EXPECT_EQ(back.Description, info.Description);
        EXPECT_EQ(back.Note, info.Note);
        EXPECT_EQ(back.AdditionalInfo, info.AdditionalInfo);
        EXPECT_EQ(back.Freeware, info.Freeware);
        EXPECT_EQ(back.FullSource, info.FullSource);
        EXPECT_EQ(back.Support, info.Support);
        EXPECT_EQ(back.Category, info.Category);
        EXPECT_EQ(back.Version, info.Version);
        EXPECT_EQ(back.Group, info.Group);
        EXPECT_EQ(back.Platform, info.Platform);
        for (int i = 0; i < info.Compilers->Count(); ++i) {
            EXPECT_EQ(back.Compilers->Items(i).IsCompatible(),
                      info.Compilers->Items(i).IsCompatible());
            EXPECT_EQ(back.Compilers->Items(i).GetOtherVersion(),
                      info.Compilers->Items(i).GetOtherVersion());
        }
        expectSameAuthors(*back.Authors, *info.Authors);

        // A second save of what was read is the same file.
        back.SaveToFile(path("again.wyr"));
        EXPECT_EQ(readFile(path("again.wyr")), readFile(path("t.wyr")));
    }
}

TEST_F(RoundTripTest, AuthorFilesReadBackAsSaved)
{
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TRecordMaker maker(seed);
        TVTNAuthor uploader;
        maker.Fill(uploader);
        uploader.SaveToFile(path("uploader.dat"));
        TVTNAuthor uploaderBack;
        uploaderBack.LoadFromFile(path("uploader.dat"));
        expectSameAuthor(uploaderBack, uploader);

        TVTNAuthorList coAuthors;
        for (int i = 0; i < 3; ++i)
            maker.Fill(coAuthors.Items(coAuthors.Add()));
        coAuthors.SaveToFile(path("uploaders.dat"));
        TVTNAuthorList back;
        back.LoadFromFile(path("uploaders.dat"));
        expectSameAuthors(back, coAuthors);
    }
}

} // namespace
