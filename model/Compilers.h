#pragma once
// The compiler compatibility list: one entry per compiler the site knows, in a fixed order.
#include <memory>
#include <string>
#include <vector>

class TIniFile;
class TSiteTable;

class TVTNCompilerBase
{
public:
    TVTNCompilerBase(std::string name, std::string id);
    virtual ~TVTNCompilerBase();
    TVTNCompilerBase(const TVTNCompilerBase&) = delete;
    TVTNCompilerBase& operator=(const TVTNCompilerBase&) = delete;

    const std::string Name; // caption of the entry's check box and its key in a WYR file
    const std::string ID;   // short id, such as "d30"

    virtual std::string GetOtherVersion() const = 0;
    virtual void SetOtherVersion(const std::string& value) = 0;
    virtual bool IsCompatible() const = 0;
    virtual void SetCompatible(bool value) = 0;
    virtual void ReadFromWyr(const TIniFile& ini);
    virtual void WriteToWyr(TIniFile& ini) const;
    virtual void Clear();

    // The state under another key than Name (the legacy import's fixed keys).
    void ReadFromWyrKey(const TIniFile& ini, const std::string& key);
    // From the current row of FILES.DB: the boolean field ID and the text field ID + "a".
    void ReadFromFilesRecord(TSiteTable& files);
};

class TVTNCompiler : public TVTNCompilerBase
{
public:
    TVTNCompiler(std::string name, std::string id);

    std::string GetOtherVersion() const override { return OtherVersion; }
    void SetOtherVersion(const std::string& value) override;
    bool IsCompatible() const override { return Compatible; }
    void SetCompatible(bool value) override;

    bool Compatible = false;
    std::string OtherVersion;
};

class TVTNCompilerBaseList
{
public:
    TVTNCompilerBaseList();
    virtual ~TVTNCompilerBaseList();
    TVTNCompilerBaseList(const TVTNCompilerBaseList&) = delete;
    TVTNCompilerBaseList& operator=(const TVTNCompilerBaseList&) = delete;

    // Makes a new entry of the list's own entry class.
    virtual std::unique_ptr<TVTNCompilerBase> CreateItem(const std::string& name,
                                                         const std::string& id) = 0;

    int Count() const;
    // Throws EVTNError("VTN compilers: Index out of range").
    TVTNCompilerBase& Items(int index) const;
    // Throws EVTNError("Undefined copiler ID : " + id).
    TVTNCompilerBase& FindByID(const std::string& id) const;
    void LoadFromReferenceFile();
    void LoadFromIni(const TIniFile& ini);     // CompilerSection; a zero count is EVTNAbort
    void LoadFromTable(TSiteTable& compilers); // VTNCOMP.DB in the order "byOrder"
    void ClearAll();
    void ReadAllFromWyr(const TIniFile& ini);
    void WriteAllToWyr(TIniFile& ini) const;
    void ReadFromInf(const TIniFile& ini);
    void ReadAllFromFilesRecord(TSiteTable& files);
    std::string FirstCompatibleID() const;
    // Throws EVTNError("Unable to deduce base copiler") when no entry is compatible.
    int BaseCompilerIndex() const;

protected:
    void Append(std::unique_ptr<TVTNCompilerBase> item);
    // Throws EVTNError naming the source when two compilers have one name (the empty name aside)
    // or a name cannot be a key of a .wyr file.
    void checkNames(const std::string& source) const;

private:
    std::vector<std::unique_ptr<TVTNCompilerBase>> m_items;
};

class TVTNCompilerList : public TVTNCompilerBaseList
{
public:
    std::unique_ptr<TVTNCompilerBase> CreateItem(const std::string& name,
                                                 const std::string& id) override;
};
