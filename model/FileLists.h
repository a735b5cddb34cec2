#pragma once
// The platform and file group reference lists, from "wyrbuild.dat" or the site database.
#include <memory>
#include <string>
#include <vector>

class TIniFile;
class TSiteTable;

class TVTNFilePlatform
{
public:
    std::string Name;
    int ID = -1;
};

class TVTNFileGroup
{
public:
    std::string Name;
    std::string Directory;
    int ID = -1;
};

class TVTNFilePlatformList
{
public:
    TVTNFilePlatformList() = default;
    ~TVTNFilePlatformList();
    TVTNFilePlatformList(const TVTNFilePlatformList&) = delete;
    TVTNFilePlatformList& operator=(const TVTNFilePlatformList&) = delete;

    int Count() const;
    TVTNFilePlatform& Items(int index) const; // "List index out of bounds" outside the list
    void LoadFromReferenceFile();
    void LoadFromIni(const TIniFile& ini);   // section "Platform"; a zero count is EVTNAbort
    void LoadFromDataSet(TSiteTable& table); // FILESPLT.DB

private:
    std::vector<std::unique_ptr<TVTNFilePlatform>> m_items;
};

class TVTNFileGroupList
{
public:
    TVTNFileGroupList() = default;
    ~TVTNFileGroupList();
    TVTNFileGroupList(const TVTNFileGroupList&) = delete;
    TVTNFileGroupList& operator=(const TVTNFileGroupList&) = delete;

    int Count() const;
    TVTNFileGroup& Items(int index) const;
    void LoadFromReferenceFile();
    void LoadFromIni(const TIniFile& ini);   // section "VTN File Group"
    void LoadFromDataSet(TSiteTable& table); // FILESGRP.DB
    // Throws EVTNUnknownGroup: "Couldn't locate directory for group: \"" + name + "\"".
    std::string DirectoryOf(const std::string& name) const;

private:
    std::vector<std::unique_ptr<TVTNFileGroup>> m_items;
};
