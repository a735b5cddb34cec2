/*
 * Gives the model's tests a fresh temporary folder per test, small file helpers, a way to run code
 * without root rights, and TFakeTable, an in-memory TSiteTable. TFakeTable keeps its rows in the
 * order they were added, plus a separate sequence of row indexes sorted by the active order's
 * column. The cursor is a position in that sequence, and every field read goes through the row it
 * points to. Tests add rows and orders first, then choose an order with SetIndexName and walk the
 * rows or search them.
 */
#pragma once
// Temporary folders, fixture files and an in-memory site table for the model's tests.
#include "SiteTable.h"
#include "VTNErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a child process as an unprivileged user (nobody) when the tests run as root, so
// that permissions hold; returns the body's result, or -1 when the child did not end normally.
// The body must not use the test framework's assertions (they do not reach the parent).
inline int runUnprivileged(const std::function<int()>& body)
{
    // Both processes continue from here. The child (pid 0) drops its supplementary groups, then
    // its group, then its user, because after setuid it can no longer change the group. The parent
    // sees a failed drop as result 100. _exit skips the atexit handlers and stdio flushes the
    // child inherited.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal all give -1.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    // Only the low eight bits of the body's result reach the parent, so results outside 0..255
    // come back changed.
    return WEXITSTATUS(status);
}

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern is copied into a writable
        // buffer that ends in NUL.
        std::string pattern = (std::filesystem::temp_directory_path() / "wyrmodel.XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // A failure here skips the test body.
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        m_dir = name.data();
    }
    void TearDown() override
    {
        std::error_code error;
        // Owner access is given back first so that remove_all can enter and delete folders a test
        // made read-only or unreadable. The error_code overloads report problems instead of
        // throwing them out of TearDown.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_dir, error);
    }
    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
};

inline void writeFile(const std::string& fileName, const std::string& bytes)
{
    // Truncates any existing file. Binary mode writes CR LF bytes exactly as given.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readFile(const std::string& fileName)
{
    // If the file cannot be opened, nothing is copied and the result is an empty string.
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Joins lines with CR LF, the line end of every file the system writes.
inline std::string crlf(const std::vector<std::string>& lines)
{
    // Every line ends with CR LF, the last one included. An empty list gives an empty string.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

inline std::vector<std::string> filesIn(const std::string& dir)
{
    // Returns bare names, not full paths, in byte order. directory_iterator throws if the folder
    // does not exist.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A site table held in memory: rows of named fields (null when absent from a row's map but
// declared), a key column and named orders, each order walking and searching by one column.
class TFakeTable : public TSiteTable
{
public:
    using Row = std::map<std::string, std::optional<std::string>>;

    // keyField is the column used for walking and searching until an order is chosen. Only names
    // listed in fields count as fields.
    TFakeTable(std::string name, std::vector<std::string> fields, std::string keyField)
        : m_name(std::move(name)), m_fields(std::move(fields)), m_keyField(std::move(keyField))
    {
    }

    void addRow(const Row& row) { m_rows.push_back(row); }
    void addOrder(const std::string& order, const std::string& field)
    {
        // Order names are stored in lower case, so SetIndexName ignores letter case. Adding the
        // same name again replaces its column.
        m_orders[lower(order)] = field;
    }
    // Returns the order name exactly as it was passed, not in lower case.
    std::string indexName() const { return m_indexName; }

    std::string TableName() const override { return m_name; }
    void Open() override { m_active = true; }
    bool Active() const override { return m_active; }
    void SetIndexName(const std::string& order) override
    {
        // An empty name goes back to the key column. An unknown name throws before anything
        // changes. Otherwise the rows are re-sorted and the cursor moves to the first one.
        if (!order.empty() && m_orders.find(lower(order)) == m_orders.end())
            throw EVTNError("Index not found: " + order);
        m_indexName = order;
        sortRows();
        m_pos = 0;
    }
    void First() override
    {
        // Rows added since the last sort have no place in m_sequence yet. The size comparison is
        // the only check, because rows are only ever appended.
        if (m_sequence.size() != m_rows.size())
            sortRows();
        m_pos = 0;
    }
    void Next() override
    {
        // Stops one past the last row, so Eof stays true after that.
        if (m_pos < m_sequence.size())
            ++m_pos;
    }
    bool Eof() const override { return m_pos >= m_sequence.size(); }
    // An integer key is matched as its decimal text.
    bool FindKey(std::int64_t key) override { return FindKey(std::to_string(key)); }
    bool FindKey(const std::string& key) override
    {
        if (m_sequence.size() != m_rows.size())
            sortRows();
        // Searches linearly in the current order, and the first exact text match wins.
        // std::map::at throws std::out_of_range for a row that lacks the column entirely. If
        // nothing matches, the cursor stays where it was.
        const std::string column = orderField();
        for (std::size_t i = 0; i < m_sequence.size(); ++i) {
            const auto& value = m_rows[m_sequence[i]].at(column);
            if (value && *value == key) {
                m_pos = i;
                return true;
            }
        }
        return false;
    }
    bool HasField(const std::string& field) const override
    {
        // The field names are compared with exact letter case.
        return std::find(m_fields.begin(), m_fields.end(), field) != m_fields.end();
    }
    bool IsNull(const std::string& field) const override { return !value(field).has_value(); }
    std::string AsString(const std::string& field) const override
    {
        // A null value reads as an empty string.
        return value(field).value_or("");
    }
    std::int64_t AsInteger(const std::string& field) const override
    {
        // A null value gives 0. Otherwise stoll must consume the whole text: "42" gives 42, while
        // "12x", "" or a value out of range throws EVTNError.
        const auto v = value(field);
        if (!v)
            return 0;
        try {
            std::size_t used = 0;
            const long long n = std::stoll(*v, &used);
            if (used == v->size())
                return n;
        } catch (const std::exception&) {
        }
        throw EVTNError("'" + *v + "' is not a valid integer value for field '" + field + "'");
    }
    bool AsBoolean(const std::string& field) const override
    {
        const auto v = value(field);
        // Only "1", "T" and "true" read as true. Null and any other text read as false.
        return v && (*v == "1" || *v == "T" || *v == "true");
    }

private:
    static std::string lower(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    std::string orderField() const
    {
        // The lookup cannot miss, because SetIndexName accepts only names that addOrder
        // registered.
        return m_indexName.empty() ? m_keyField : m_orders.at(lower(m_indexName));
    }
    void sortRows()
    {
        // The sequence is rebuilt as 0..n-1 and then stable-sorted, so rows with equal values keep
        // the order in which they were added.
        m_sequence.resize(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            m_sequence[i] = i;
        const std::string column = orderField();
        std::stable_sort(m_sequence.begin(), m_sequence.end(), [&](std::size_t a, std::size_t b) {
            const std::string x = m_rows[a].at(column).value_or("");
            const std::string y = m_rows[b].at(column).value_or("");
            // Two non-empty, all-digit values of different lengths compare by length, so "9" sorts
            // before "10" (1 < 2). All other pairs compare as bytes, with null treated as "".
            if (x.size() != y.size() && !x.empty() && !y.empty() &&
                std::all_of(x.begin(), x.end(), ::isdigit) &&
                std::all_of(y.begin(), y.end(), ::isdigit))
                return x.size() < y.size();
            return x < y;
        });
    }
    std::optional<std::string> value(const std::string& field) const
    {
        // The field name is checked before the cursor. A declared field that is missing from a
        // row's map reads as null.
        if (!HasField(field))
            throw EVTNError(m_name + ": Field '" + field + "' not found");
        if (Eof())
            throw EVTNError(m_name + ": no current row");
        const Row& row = m_rows[m_sequence[m_pos]];
        auto it = row.find(field);
        return it == row.end() ? std::nullopt : it->second;
    }

    std::string m_name;
    std::vector<std::string> m_fields;
    std::string m_keyField;
    // Maps a lower-case order name to its column.
    std::map<std::string, std::string> m_orders;
    std::vector<Row> m_rows;
    // Indexes into m_rows in the current order. m_pos indexes this vector, not m_rows.
    std::vector<std::size_t> m_sequence;
    std::size_t m_pos = 0;
    std::string m_indexName;
    bool m_active = false;
};
