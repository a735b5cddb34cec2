/*
 * Builds JSON values as a tree and renders them as indented text. The static factories set a
 * value's kind, and Append and Set add items and members in call order. Member finds the first
 * member of a key by a linear search, so a repeated key is kept twice and rendered twice. Render
 * passes one output string down through renderTo, whose depth indents nested lines by two blanks
 * per level, and ends the whole with a line feed.
 */
#include "Json.h"

#include <cstdio>

namespace {

void quote(std::string& out, const std::string& utf8)
{
    out += '"';
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void indent(std::string& out, int depth)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

} // namespace

TJson TJson::Text(const std::string& utf8)
{
    TJson j;
    j.m_kind = TKind::Text;
    j.m_text = utf8;
    return j;
}

TJson TJson::Bool(bool value)
{
    TJson j;
    j.m_kind = TKind::Bool;
    j.m_bool = value;
    return j;
}

TJson TJson::Number(long long value)
{
    TJson j;
    j.m_kind = TKind::Number;
    j.m_number = value;
    return j;
}

TJson TJson::Null()
{
    TJson j;
    j.m_kind = TKind::Null;
    return j;
}

TJson TJson::Array()
{
    TJson j;
    j.m_kind = TKind::Array;
    return j;
}

TJson TJson::Object()
{
    TJson j;
    j.m_kind = TKind::Object;
    return j;
}

TJson& TJson::Append(TJson item)
{
    m_items.push_back(std::move(item));
    return *this;
}

TJson& TJson::Set(const std::string& key, TJson value)
{
    m_members.emplace_back(key, std::move(value));
    return *this;
}

const TJson* TJson::Member(const std::string& key) const
{
    for (const auto& [name, value] : m_members)
        if (name == key)
            return &value;
    return nullptr;
}

std::string TJson::Render() const
{
    std::string out;
    renderTo(out, 0);
    out += '\n';
    return out;
}

void TJson::renderTo(std::string& out, int depth) const
{
    switch (m_kind) {
    case TKind::Text:
        quote(out, m_text);
        break;
    case TKind::Bool:
        out += m_bool ? "true" : "false";
        break;
    case TKind::Number:
        out += std::to_string(m_number);
        break;
    case TKind::Null:
        out += "null";
        break;
    case TKind::Array:
        // An empty array stays on one line. Otherwise each item gets its own line at the next
        // depth, with a comma after all but the last, so items 1 and 2 at depth 0 give "[\n  1,\n
        // 2\n]".
        if (m_items.empty()) {
            out += "[]";
            break;
        }
        out += "[\n";
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            indent(out, depth + 1);
            m_items[i].renderTo(out, depth + 1);
            out += i + 1 < m_items.size() ? ",\n" : "\n";
        }
        indent(out, depth);
        out += ']';
        break;
    case TKind::Object:
        if (m_members.empty()) {
            out += "{}";
            break;
        }
        out += "{\n";
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            indent(out, depth + 1);
            quote(out, m_members[i].first);
            out += ": ";
            // A nested value starts right after the key, so its opening bracket stays on the key's
            // line and only its inner lines are indented.
            m_members[i].second.renderTo(out, depth + 1);
            out += i + 1 < m_members.size() ? ",\n" : "\n";
        }
        indent(out, depth);
        out += '}';
        break;
    }
}
