#pragma once
// The upload description record and its WYR file.
#include "Authors.h"
#include "Compilers.h"
#include "FileLists.h"

#include <memory>
#include <string>
#include <vector>

class TIniFile;

class TVTNInfoBaseClass
{
public:
    virtual ~TVTNInfoBaseClass();
    TVTNInfoBaseClass(const TVTNInfoBaseClass&) = delete;
    TVTNInfoBaseClass& operator=(const TVTNInfoBaseClass&) = delete;

    void Clear();
    void LoadFromFile(const std::string& fileName); // does not clear first
    // The same from a WYR file read already, for a reader that checks its bytes in other ways too.
    void LoadFromIni(const TIniFile& ini);           // does not clear first
    void ImportInfFile(const std::string& fileName); // does not clear first
    // Writes the whole WYR layout into the named file, replacing it in one step.
    void SaveToFile(const std::string& fileName) const;
    // The WYR text of the record, as a save writes it: two records with the same text save alike.
    std::string Text() const;
    void ComputeSiteDir();

    std::unique_ptr<TVTNAuthorList> Authors;
    std::unique_ptr<TVTNCompilerBaseList> Compilers;
    TVTNFileGroupList Groups;
    TVTNFilePlatformList Platforms;
    std::string FileName;
    std::string ReplaceFile;
    std::vector<std::string> Description;
    std::string Note;
    std::string AdditionalInfo;
    bool Freeware = true;
    bool FullSource = false;
    bool Support = false;
    std::string Category;
    std::string Version;
    std::string Group;
    std::string Platform;
    std::string SiteDir;
    // What the last LoadFromFile or ImportInfFile could not read whole (TIniFile::ReadLosses):
    // values cut at the bound, lines dropped for a count that is no number.
    std::vector<std::string> ReadLosses;

private:
    template <class Ini> void writeSections(Ini& ini) const;

protected:
    // The subclasses choose the list classes (C++ calls no virtual function from a constructor).
    TVTNInfoBaseClass(std::unique_ptr<TVTNAuthorList> authors,
                      std::unique_ptr<TVTNCompilerBaseList> compilers);
};

class TVTNInfoClass : public TVTNInfoBaseClass
{
public:
    TVTNInfoClass();

protected:
    TVTNInfoClass(std::unique_ptr<TVTNAuthorList> authors,
                  std::unique_ptr<TVTNCompilerBaseList> compilers);
};

// The one-line form of a note in a WYR file, which can hold no line break: backslashes doubled,
// each line break as "\n", and then quoted whenever it holds either (else as every value is,
// IniWrittenValue). DecodeNote takes the value as the line holds it, quotes included
// (TIniFile::ReadRawString): a value in double quotes is decoded; any other is read as it stands,
// less a pair of single quotes around it.
std::string EncodeNote(const std::string& note);
std::string DecodeNote(const std::string& value);
// The values of the record that would not read back whole once saved (longer than
// TIniFile::MaxValueLength as written), each named by its key: "Note", "Description line 2",
// "Versions available: Delphi 1.0", "author Ann Lee: Author URL". Empty when the record reads
// back as it is.
std::vector<std::string> ValuesOverTheBound(const TVTNInfoBaseClass& info);
// "<what>: longer than 1023 characters as written, so not read back whole: <names>", or "" when
// every value reads back whole.
std::string ValuesOverTheBoundText(const TVTNInfoBaseClass& info, const std::string& what);

// "<what>: not read whole: <loss>; <loss>", or "" when the last read lost nothing.
std::string ReadLossesText(const TVTNInfoBaseClass& info, const std::string& what);

// The number of characters the note takes after "Note=" once written; it reads back whole exactly
// when this is at most TIniFile::MaxValueLength.
std::size_t NoteWrittenLength(const std::string& note);
