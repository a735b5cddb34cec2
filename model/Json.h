#pragma once
// The one JSON writer of every --json output: it keeps the order of an object's keys as they
// were added, so the output reads in the order of the record's fields. Text is UTF-8.
#include <string>
#include <utility>
#include <vector>

class TJson
{
public:
    static TJson Text(const std::string& utf8);
    static TJson Bool(bool value);
    static TJson Number(long long value);
    static TJson Null();
    static TJson Array();
    static TJson Object();

    TJson& Append(TJson item);                       // arrays
    TJson& Set(const std::string& key, TJson value); // objects

    // Indented by two blanks per level, ending with a line feed.
    std::string Render() const;

    // An object's member of that key, or null; a text's UTF-8.
    const TJson* Member(const std::string& key) const;
    const std::string& TextValue() const { return m_text; }

private:
    enum class TKind { Text, Bool, Number, Null, Array, Object };
    void renderTo(std::string& out, int depth) const;

    TKind m_kind = TKind::Text;
    std::string m_text;
    bool m_bool = false;
    long long m_number = 0;
    std::vector<TJson> m_items;
    std::vector<std::pair<std::string, TJson>> m_members;
};
