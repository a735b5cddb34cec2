#pragma once
// What the model needs of a table of the site database. The site database layer implements it;
// the model's readers reach site rows only through it, so the model stays free of any engine.
#include <cstdint>
#include <string>

class TSiteTable
{
public:
    virtual ~TSiteTable() = default;

    // The table's file name as the site knows it, such as "FILES.DB"; used in messages.
    virtual std::string TableName() const = 0;
    virtual void Open() = 0;
    virtual bool Active() const = 0;
    // Chooses the order for walking and for FindKey: "" is the key, else a named order
    // ("byOrder", "ByFileCatName"); names match without regard to letter case.
    virtual void SetIndexName(const std::string& order) = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // Finds the row whose first column of the current order equals the value and makes it
    // current; false (and no current row change) when there is none.
    virtual bool FindKey(std::int64_t key) = 0;
    virtual bool FindKey(const std::string& key) = 0;

    // Fields of the current row by name (without regard to letter case). A field that the table
    // lacks raises EVTNError naming the field and the table.
    virtual bool HasField(const std::string& field) const = 0;
    virtual bool IsNull(const std::string& field) const = 0;
    // Text as the site keeps it, in the system's 8-bit code page; null reads as "".
    virtual std::string AsString(const std::string& field) const = 0;
    // Null reads as 0; text that is no whole number raises EVTNError naming value and field.
    virtual std::int64_t AsInteger(const std::string& field) const = 0;
    // Null reads as false.
    virtual bool AsBoolean(const std::string& field) const = 0;
};
