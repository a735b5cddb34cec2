#pragma once
// One author of an upload and an ordered, owning list of authors, stored as INI sections.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TIniFile;
class TIniText;
class TSiteTable;

class TVTNAuthor
{
public:
    TVTNAuthor();
    virtual ~TVTNAuthor();

    virtual void Clear();
    void Assign(const TVTNAuthor& source);

    virtual void LoadFromIni(const TIniFile& ini, const std::string& section);
    // Erases the section first, then writes the keys (in memory; the caller writes the file).
    virtual void SaveToIni(TIniFile& ini, const std::string& section) const;
    void LoadFromFile(const std::string& fileName); // section "Uploader"
    void SaveToFile(const std::string& fileName) const;
    // From the current row of AUTHORS.DB, with SITESCAT.DB for the category name.
    void LoadFromDataSet(TSiteTable& authors, TSiteTable& siteCategories);

    std::string Name;
    std::string Contact;
    std::string EMail;
    std::string URL;
    std::vector<std::string> Details;
    std::string Section;
    bool UpdateVTN = true;
    std::int32_t AuthorID = -1;
};

class TVTNAuthorList
{
public:
    TVTNAuthorList();
    virtual ~TVTNAuthorList();
    TVTNAuthorList(const TVTNAuthorList&) = delete;
    TVTNAuthorList& operator=(const TVTNAuthorList&) = delete;

    // Makes a new empty author of the list's item class.
    virtual std::unique_ptr<TVTNAuthor> CreateItem() const;

    int Count() const;
    int Add();
    int Insert(int index); // 0 to Count
    // Throws EVTNError("List index out of bounds") outside 0 to Count - 1.
    TVTNAuthor& Items(int index) const;
    int IndexOf(const std::string& name) const;
    void Clear();

    void LoadFromIni(const TIniFile& ini);
    void SaveToIni(TIniFile& ini) const;
    // The same sections as SaveToIni writes into an empty file, as text built in one pass.
    void SaveToText(TIniText& ini) const;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    // The authors, first at index 0. The list navigator and the co-author manager remove and
    // swap entries here directly.
    std::vector<std::unique_ptr<TVTNAuthor>> ItemList;
    std::string ExcludeName;
};
