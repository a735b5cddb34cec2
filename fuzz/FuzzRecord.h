#pragma once
// The upload description record for the WYR and ".inf" targets: a record with the reference
// data's compilers and groups, and the comparison of two records field by field.
#include "FuzzSupport.h"

#include "InfoClass.h"
#include "IniFile.h"
#include "VTNErrors.h"

#include <memory>

inline std::unique_ptr<TVTNInfoClass> NewFuzzRecord()
{
    static const TIniFile reference(WYR_REFERENCE_DATA);
    auto info = std::make_unique<TVTNInfoClass>();
    info->Compilers->LoadFromIni(reference);
    info->Groups.LoadFromIni(reference);
    return info;
}

inline bool SameAuthor(const TVTNAuthor& a, const TVTNAuthor& b)
{
    return a.Name == b.Name && a.Contact == b.Contact && a.EMail == b.EMail && a.URL == b.URL &&
           a.Details == b.Details && a.Section == b.Section && a.UpdateVTN == b.UpdateVTN &&
           a.AuthorID == b.AuthorID;
}

// The authors a save writes: those with a name (the list's ExcludeName is empty here).
inline std::vector<const TVTNAuthor*> WrittenAuthors(const TVTNAuthorList& list)
{
    std::vector<const TVTNAuthor*> authors;
    for (const auto& author : list.ItemList)
        if (author->Name != list.ExcludeName)
            authors.push_back(author.get());
    return authors;
}

inline bool SameAuthors(const TVTNAuthorList& written, const TVTNAuthorList& read)
{
    const auto expected = WrittenAuthors(written);
    if (expected.size() != read.ItemList.size())
        return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (!SameAuthor(*expected[i], *read.ItemList[i]))
            return false;
    return true;
}

inline void CheckSameRecord(const TVTNInfoBaseClass& a, const TVTNInfoBaseClass& b)
{
    FUZZ_CHECK(SameAuthors(*a.Authors, *b.Authors));
    FUZZ_CHECK(a.Compilers->Count() == b.Compilers->Count());
    for (int i = 0; i < a.Compilers->Count(); ++i) {
        FUZZ_CHECK(a.Compilers->Items(i).IsCompatible() == b.Compilers->Items(i).IsCompatible());
        FUZZ_CHECK(a.Compilers->Items(i).GetOtherVersion() ==
                   b.Compilers->Items(i).GetOtherVersion());
    }
    FUZZ_CHECK(a.FileName == b.FileName);
    FUZZ_CHECK(a.ReplaceFile == b.ReplaceFile);
    FUZZ_CHECK(a.Description == b.Description);
    FUZZ_CHECK(a.Note == b.Note);
    FUZZ_CHECK(a.AdditionalInfo == b.AdditionalInfo);
    FUZZ_CHECK(a.Freeware == b.Freeware);
    FUZZ_CHECK(a.FullSource == b.FullSource);
    FUZZ_CHECK(a.Support == b.Support);
    FUZZ_CHECK(a.Category == b.Category);
    FUZZ_CHECK(a.Version == b.Version);
    FUZZ_CHECK(a.Group == b.Group);
    FUZZ_CHECK(a.Platform == b.Platform);
    FUZZ_CHECK(a.SiteDir == b.SiteDir);
}

// Saves the record and reads the file into a fresh record, which must come back equal. A group
// the reference data does not know ends both reads with the same error, after every field.
inline void CheckRoundTrip(const TVTNInfoBaseClass& info, bool groupKnown)
{
    // A value that would not read back whole (a legacy note whose lone backslashes double when
    // written again) is refused by every save, so there is no round trip to check.
    if (!ValuesOverTheBound(info).empty())
        return;
    const std::string saved = FuzzFile("saved.wyr");
    info.SaveToFile(saved);
    auto back = NewFuzzRecord();
    bool backGroupKnown = true;
    try {
        back->LoadFromFile(saved);
    } catch (const EVTNError&) {
        backGroupKnown = false;
    }
    FUZZ_CHECK(groupKnown == backGroupKnown);
    CheckSameRecord(info, *back);
    RemoveFuzzFile("saved.wyr");
}
