#pragma once
// One author of an upload and an ordered, owning list of authors, stored as INI sections.
#include <cstdint>
#include <functional>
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

// Whether two authors hold the same data as a file keeps it (AuthorID aside).
bool SameAuthorData(const TVTNAuthor& a, const TVTNAuthor& b);

// One of the user's author files, "uploaders.dat" or "uploader.dat", as this run knows it: what
// was read at the start, what of that could not be read whole, and the writes that follow.
// Several copies of the program may run at once: every write takes the file's lock (TFileLock),
// reads the file again, and puts only this run's own changes into what is there, so that no
// copy's changes undo another's. A file that cannot be read whole is never written back cut
// down: the write asks first, and keeps a copy of the file's bytes beside it when told to go on.
class TAuthorFile
{
public:
    explicit TAuthorFile(std::string fileName);
    const std::string& FileName() const { return m_fileName; }

    // Reads the list of a co-author file, appending to `list`; the list's state is remembered as
    // the base of the next SaveList. What could not be read whole (a value cut at 1023
    // characters, a "count" that is no number or beyond the section's lines, an unreadable file)
    // is noted in Losses, never thrown: the authors after it are still read.
    void LoadList(TVTNAuthorList& list);
    // Reads the uploader's record (section "Uploader") the same way.
    void LoadUploader(TVTNAuthor& uploader);
    const std::vector<std::string>& Losses() const { return m_losses; }
    // "FILE: not read whole: LOSS; LOSS", or an empty text when the read was whole.
    std::string LossesText() const;

    enum class TResult { Unchanged, Written, Declined };
    // Asked, with the text of what cannot be read whole, before such a file is written; true
    // writes, after a copy of the file's bytes was kept beside it (KeptCopy).
    using TAsk = std::function<bool(const std::string& lossesText)>;
    // Writes this run's changes to `mine` since LoadList (or the last SaveList): the authors it
    // added or changed replace those of the same name in the file as it is now (or are appended),
    // the authors it deleted are removed unless another copy changed them meanwhile, and the
    // file's other authors stay as they are, in their order. Nothing changed: nothing is written.
    // An emptied file is removed. Throws EVTNError when the file cannot be written.
    TResult SaveList(const TVTNAuthorList& mine, const TAsk& mayWriteOverLosses);
    // Writes the uploader's record as section "Uploader", under the lock; the file's other
    // sections stay. Asks as SaveList does when the file cannot be read whole.
    TResult SaveUploader(const TVTNAuthor& uploader, const TAsk& mayWriteOverLosses);
    // The copy of the file's bytes kept by the last write over a file not read whole; or empty.
    const std::string& KeptCopy() const { return m_keptCopy; }

private:
    std::string m_fileName;
    std::vector<std::unique_ptr<TVTNAuthor>> m_base;
    std::vector<std::string> m_losses;
    std::string m_keptCopy;
};
