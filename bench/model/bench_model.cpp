// Reading and writing the model's files side by side with their peers, in one process:
//   a WYR file of about 127 KB, 1.3 MB and 13 MB (scale 1, 10, 100), read with LoadFromFile, with
//   inih's INIReader (every value stored in a map), with QSettings in INI format reading every
//   key, and as the floor of any reader: the file read whole and split into lines and key=value
//   pairs, nothing stored by name, as strings ("split") and as views into the text
//   ("splitviews");
//   a co-author file of 10,000 and 100,000 authors (scale 1, 10) and a WYR file (scale 1, 10,
//   100) written with SaveToFile, as the same bytes built as plain text, and as the floor of any
//   save: the bytes made beforehand and written durably the plain way (a temporary file in the
//   same folder, write, fsync, rename);
//   the co-author file read with LoadFromFile, with INIReader and read and split.
// Rows of fixed iteration counts run their work untimed first (see WarmUpRuns).
// Benchmarks of one row are named "row:side/scale"; scripts/bench_ratios.py turns a JSON run of
// repetitions into ratios with their spread. The files live on /dev/shm when it exists, so that
// the figures are the program's work and not the disk's.
#include "AppFiles.h"
#include "Authors.h"
#include "InfoClass.h"
#include "IniFile.h"

#include <INIReader.h>
#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const int DescriptionLines = 1000;
const int WyrAuthors = 200;
const int CoAuthors = 10000;

std::string benchFolder()
{
    static const std::string folder = [] {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "wyrbench.XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("no temporary folder");
        return std::string(name.data());
    }();
    return folder;
}

std::string readAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void fillAuthor(TVTNAuthor& a, int n)
{
    a.Name = "Author number " + std::to_string(n);
    a.Contact = "Contact " + std::to_string(n);
    a.EMail = "author" + std::to_string(n) + "@example.com";
    a.URL = "http://www.example.com/~author" + std::to_string(n) + "/";
    a.Details = {"Writes components for the site since 1997.", "Second line of details."};
    a.Section = "Freelance Developers";
}

void fillAuthors(TVTNAuthorList& list, int count)
{
    for (int i = 0; i < count; ++i)
        fillAuthor(list.Items(list.Add()), i);
}

// A record with ten compilers, scale x 1,000 description lines and scale x 200 authors.
void fillRecord(TVTNInfoClass& info, int scale)
{
    const std::string ref = benchFolder() + "/ref.dat";
    TIniFile refIni(ref, TIniFile::StartEmpty);
    const std::vector<std::string> compilers{
        "d10,Delphi 1.0",     "d20,Delphi 2.0",     "d30,Delphi 3.0",   "c10,C++Builder 1.0",
        "d40,Delphi 4.0",     "c30,C++Builder 3.0", "j10,JBuilder 1.0", "d50,Delphi 5.0",
        "c40,C++Builder 4.0", "k10,Kylix 1.0"};
    WriteIniLines(refIni, "Component/Code", compilers);
    info.Compilers->LoadFromIni(refIni);
    info.Compilers->FindByID("d30").SetCompatible(true);
    info.Compilers->FindByID("d10").SetOtherVersion("old_d1.zip");
    info.FileName = "component.zip";
    info.Group = "Component/Code";
    info.Version = "1.0";
    info.Note = "A note\r\nof two lines";
    for (int i = 0; i < DescriptionLines * scale; ++i)
        info.Description.push_back("Description line " + std::to_string(i) +
                                   " of a component with a reasonably long text.");
    for (int i = 0; i < WyrAuthors * scale; ++i)
        fillAuthor(info.Authors->Items(info.Authors->Add()), i);
}

// The files read are written once per scale.
std::string wyrFile(int scale)
{
    const std::string file = benchFolder() + "/read" + std::to_string(scale) + ".wyr";
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        TVTNInfoClass info;
        fillRecord(info, scale);
        info.SaveToFile(file);
    }
    return file;
}

std::string coAuthorFile(int scale)
{
    const std::string file = benchFolder() + "/uploaders" + std::to_string(scale) + ".dat";
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        TVTNAuthorList list;
        fillAuthors(list, CoAuthors * scale);
        list.SaveToFile(file);
    }
    return file;
}

// Rows of fixed iteration counts run their work this often untimed first: the first reads and
// writes of a size fault in the pages that the memory allocator then keeps, and would make the
// larger size look as if it grew faster than its work.
const int WarmUpRuns = 2;

template <class Work> void warmUp(Work work)
{
    for (int i = 0; i < WarmUpRuns; ++i)
        work();
}

void setSize(benchmark::State& state, const std::string& file)
{
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

// The floor of reading: the file read whole and split into lines and key=value pairs (CR LF or
// LF line ends, blanks around names and values dropped, sections noted), kept in a vector in file
// order and not stored by name; it checks nothing. "split" hands the names and values on as
// strings of their own, as a reader must whose values outlive its text (the program's records
// hold strings); "splitviews" only points into the text, the bare floor.
struct SplitView
{
    std::size_t section; // index of its section name, counted from 1; 0 before any
    std::string_view key;
    std::string_view value;
};
struct SplitString
{
    std::size_t section;
    std::string key;
    std::string value;
};

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

template <class Pair>
std::size_t readAndSplit(const std::string& file, std::string& text,
                         std::vector<std::string_view>& sections, std::vector<Pair>& lines)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st = {};
    if (::fstat(fd, &st) == 0) {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* stop = found ? static_cast<const char*>(found) : end;
        std::string_view line(p, static_cast<std::size_t>(stop - p));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trimBlanks(line);
        if (!line.empty() && line.front() == '[') {
            sections.push_back(line.substr(1, line.find(']') - 1));
        } else if (const std::size_t eq = line.find('='); eq != line.npos) {
            const std::string_view key = trimBlanks(line.substr(0, eq));
            const std::string_view value = trimBlanks(line.substr(eq + 1));
            lines.push_back(
                Pair{sections.size(), {key.data(), key.size()}, {value.data(), value.size()}});
        }
        p = stop + 1;
    }
    return lines.size();
}

// A fresh text and vectors every read, as a reader that keeps what it read has.
template <class Pair> std::size_t splitOnce(const std::string& file)
{
    std::string text;
    std::vector<std::string_view> sections;
    std::vector<Pair> lines;
    const std::size_t pairs = readAndSplit(file, text, sections, lines);
    benchmark::DoNotOptimize(lines.data());
    return pairs;
}

template <class Pair> void ReadWithSplit(benchmark::State& state, const std::string& file)
{
    std::size_t pairs = 0;
    warmUp([&] { benchmark::DoNotOptimize(splitOnce<Pair>(file)); });
    for (auto _ : state)
        pairs = splitOnce<Pair>(file);
    if (pairs == 0)
        state.SkipWithError("nothing split");
    setSize(state, file);
}

// --- Reading a WYR file -------------------------------------------------------------------

void ReadWyrOurs(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const std::string file = wyrFile(scale);
    TVTNInfoClass info;
    fillRecord(info, 1);
    for (auto _ : state) {
        info.Clear();
        info.LoadFromFile(file);
        benchmark::DoNotOptimize(info.Description.data());
    }
    if (info.Description.size() != static_cast<std::size_t>(DescriptionLines * scale) ||
        info.Authors->Count() != WyrAuthors * scale)
        state.SkipWithError("file read back wrong");
    setSize(state, file);
}

void ReadWithInih(benchmark::State& state, const std::string& file)
{
    warmUp([&] { benchmark::DoNotOptimize(INIReader(file).ParseError()); });
    for (auto _ : state) {
        INIReader reader(file);
        if (reader.ParseError() != 0) {
            state.SkipWithError("inih failed");
            return;
        }
        benchmark::DoNotOptimize(reader.Get("Uploader_1", "Author name", ""));
    }
    setSize(state, file);
}

void ReadWyrInih(benchmark::State& state)
{
    ReadWithInih(state, wyrFile(static_cast<int>(state.range(0))));
}

void ReadWyrSplit(benchmark::State& state)
{
    ReadWithSplit<SplitString>(state, wyrFile(static_cast<int>(state.range(0))));
}
void ReadWyrSplitViews(benchmark::State& state)
{
    ReadWithSplit<SplitView>(state, wyrFile(static_cast<int>(state.range(0))));
}

// QSettings keeps a file it read in a cache and reads it again only when its time stamp
// changes: every iteration gets a new one, so every iteration reads the file.
void ReadWyrQSettings(benchmark::State& state)
{
    const std::string file = wyrFile(static_cast<int>(state.range(0)));
    const QString path = QString::fromStdString(file);
    timespec stamp{1000000000, 0};
    std::size_t values = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stamp.tv_sec += 1;
        const timespec times[2] = {stamp, stamp};
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
        state.ResumeTiming();
        QSettings settings(path, QSettings::IniFormat);
        values = 0;
        for (const QString& key : settings.allKeys())
            values += static_cast<std::size_t>(settings.value(key).toString().size());
        benchmark::DoNotOptimize(values);
    }
    if (values == 0)
        state.SkipWithError("QSettings read nothing");
    setSize(state, file);
}

// --- Writing a co-author file and a WYR file ------------------------------------------------

void appendKey(std::string& text, const char* key, const std::string& value)
{
    text += key;
    text += '=';
    text += value;
    text += "\r\n";
}

void appendAuthor(std::string& text, const TVTNAuthor& a, int n)
{
    if (!text.empty())
        text += "\r\n";
    text += "[Uploader_";
    text += std::to_string(n);
    text += "]\r\n";
    appendKey(text, "Author name", a.Name);
    appendKey(text, "Contact", a.Contact);
    appendKey(text, "Author E-mail", a.EMail);
    appendKey(text, "Author URL", a.URL);
    appendKey(text, "count", std::to_string(a.Details.size()));
    for (std::size_t k = 0; k < a.Details.size(); ++k)
        appendKey(text, std::to_string(k + 1).c_str(), a.Details[k]);
    appendKey(text, "Author Section", a.Section);
    appendKey(text, "UpdateVTN", a.UpdateVTN ? "Y" : "N");
}

// The bytes of a co-author file built as plain text, with no rule applied to any value.
std::string plainCoAuthors(const TVTNAuthorList& list)
{
    std::string text;
    int n = 1;
    for (const auto& author : list.ItemList)
        appendAuthor(text, *author, n++);
    return text;
}

std::string plainWyr(const TVTNInfoClass& info)
{
    std::string text = "[VTN upload]\r\n";
    appendKey(text, "File Name", info.FileName);
    appendKey(text, "Replace File", info.ReplaceFile);
    appendKey(text, "File Status", info.Freeware ? "Freeware" : "Shareware");
    appendKey(text, "Full Source Included", info.FullSource ? "Y" : "N");
    const int compilers = info.Compilers->Count();
    for (int i = 0; i < compilers; ++i) {
        const TVTNCompilerBase& c = info.Compilers->Items(i);
        appendKey(text, c.Name.c_str(), c.IsCompatible() ? "Y" : "N");
    }
    appendKey(text, "Version", info.Version);
    appendKey(text, "count", std::to_string(info.Description.size()));
    for (std::size_t k = 0; k < info.Description.size(); ++k)
        appendKey(text, std::to_string(k + 1).c_str(), info.Description[k]);
    appendKey(text, "Note", EncodeNote(info.Note));
    appendKey(text, "Additional info", info.AdditionalInfo);
    appendKey(text, "Category", info.Category);
    appendKey(text, "Platform", info.Platform);
    appendKey(text, "Group", info.Group);
    if (compilers > 0) {
        text += "\r\n[Versions available]\r\n";
        for (int i = 0; i < compilers; ++i) {
            const TVTNCompilerBase& c = info.Compilers->Items(i);
            appendKey(text, c.Name.c_str(), c.IsCompatible() ? std::string() : c.GetOtherVersion());
        }
    }
    text += "\r\n[VTN Support]\r\n";
    appendKey(text, "VTN Support", info.Support ? "Y" : "N");
    int n = 1;
    for (const auto& author : info.Authors->ItemList)
        appendAuthor(text, *author, n++);
    return text;
}

// The floor of a durable save: the bytes, made beforehand, written to a temporary file in the
// target's folder, flushed to the disk and renamed over the target.
bool writeDurably(const std::string& file, const std::string& bytes)
{
    const std::string temporary = file + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && std::rename(temporary.c_str(), file.c_str()) == 0;
}

enum class Side { Ours, Plain, Durable };

// "ours" saves; "plain" builds the same bytes as plain text and writes them through the same
// atomic file write; "durable" writes the bytes, made beforehand, the plain durable way. The
// peers' bytes are checked to be the very bytes of the program's file.
template <class Save, class Plain>
void writeRow(benchmark::State& state, Side side, const std::string& file, Save save, Plain text)
{
    save(file);
    const std::string ours = readAll(file);
    if (text() != ours) {
        state.SkipWithError("plain text differs from the saved file");
        return;
    }
    switch (side) {
    case Side::Plain:
        warmUp([&] { WriteFileAtomically(file, text()); });
        for (auto _ : state)
            WriteFileAtomically(file, text());
        break;
    case Side::Durable:
        warmUp([&] { writeDurably(file, ours); });
        for (auto _ : state)
            if (!writeDurably(file, ours)) {
                state.SkipWithError("durable write failed");
                return;
            }
        break;
    case Side::Ours:
        warmUp([&] { save(file); });
        for (auto _ : state)
            save(file);
        break;
    }
    setSize(state, file);
}

void WriteCoAuthors(benchmark::State& state, Side side)
{
    const int scale = static_cast<int>(state.range(0));
    TVTNAuthorList list;
    fillAuthors(list, CoAuthors * scale);
    writeRow(
        state, side, benchFolder() + "/written" + std::to_string(scale) + ".dat",
        [&list](const std::string& f) { list.SaveToFile(f); },
        [&list] { return plainCoAuthors(list); });
}
void WriteCoAuthorsOurs(benchmark::State& state)
{
    WriteCoAuthors(state, Side::Ours);
}
void WriteCoAuthorsPlain(benchmark::State& state)
{
    WriteCoAuthors(state, Side::Plain);
}
void WriteCoAuthorsDurable(benchmark::State& state)
{
    WriteCoAuthors(state, Side::Durable);
}

void WriteWyr(benchmark::State& state, Side side)
{
    const int scale = static_cast<int>(state.range(0));
    TVTNInfoClass info;
    fillRecord(info, scale);
    writeRow(
        state, side, benchFolder() + "/write" + std::to_string(scale) + ".wyr",
        [&info](const std::string& f) { info.SaveToFile(f); }, [&info] { return plainWyr(info); });
}
void WriteWyrOurs(benchmark::State& state)
{
    WriteWyr(state, Side::Ours);
}
void WriteWyrPlain(benchmark::State& state)
{
    WriteWyr(state, Side::Plain);
}
void WriteWyrDurable(benchmark::State& state)
{
    WriteWyr(state, Side::Durable);
}

// --- Reading a co-author file ----------------------------------------------------------------

void ReadCoAuthorsOurs(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const std::string file = coAuthorFile(scale);
    TVTNAuthorList list;
    warmUp([&] {
        list.Clear();
        list.LoadFromFile(file);
    });
    for (auto _ : state) {
        list.Clear();
        list.LoadFromFile(file);
    }
    if (list.Count() != CoAuthors * scale)
        state.SkipWithError("file read back wrong");
    setSize(state, file);
}

void ReadCoAuthorsInih(benchmark::State& state)
{
    ReadWithInih(state, coAuthorFile(static_cast<int>(state.range(0))));
}

void ReadCoAuthorsSplit(benchmark::State& state)
{
    ReadWithSplit<SplitString>(state, coAuthorFile(static_cast<int>(state.range(0))));
}
void ReadCoAuthorsSplitViews(benchmark::State& state)
{
    ReadWithSplit<SplitView>(state, coAuthorFile(static_cast<int>(state.range(0))));
}

// A file of short lines without "=" (junk): reading must stay linear in its size.
void ReadJunkLines(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const std::string file = benchFolder() + "/junk" + std::to_string(scale) + ".ini";
    {
        std::string text = "[S]\n";
        for (int i = 0; i < 1000000 * scale; ++i)
            text += "x\n";
        WriteFileAtomically(file, text);
    }
    for (auto _ : state) {
        TIniFile ini(file);
        benchmark::DoNotOptimize(ini.ReadString("S", "x", ""));
    }
}

struct Row
{
    const char* name;
    void (*run)(benchmark::State&);
};

void registerAll()
{
    const auto ms = benchmark::kMillisecond;
    const Row reads[] = {{"ReadWyr:ours", ReadWyrOurs},
                         {"ReadWyr:inih", ReadWyrInih},
                         {"ReadWyr:qsettings", ReadWyrQSettings},
                         {"ReadWyr:split", ReadWyrSplit},
                         {"ReadWyr:splitviews", ReadWyrSplitViews}};
    for (const Row& row : reads)
        benchmark::RegisterBenchmark(row.name, row.run)->Arg(1)->Arg(10)->Arg(100)->Unit(ms);
    // Fixed iteration counts, so that the 10x case is never a single run.
    const Row fixed[] = {{"WriteCoAuthors:ours", WriteCoAuthorsOurs},
                         {"WriteCoAuthors:plain", WriteCoAuthorsPlain},
                         {"WriteCoAuthors:durable", WriteCoAuthorsDurable},
                         {"ReadCoAuthors:ours", ReadCoAuthorsOurs},
                         {"ReadCoAuthors:inih", ReadCoAuthorsInih},
                         {"ReadCoAuthors:split", ReadCoAuthorsSplit},
                         {"ReadCoAuthors:splitviews", ReadCoAuthorsSplitViews},
                         {"WriteWyr:ours", WriteWyrOurs},
                         {"WriteWyr:plain", WriteWyrPlain},
                         {"WriteWyr:durable", WriteWyrDurable}};
    for (const Row& row : fixed) {
        benchmark::RegisterBenchmark(row.name, row.run)->Arg(1)->Iterations(20)->Unit(ms);
        benchmark::RegisterBenchmark(row.name, row.run)->Arg(10)->Iterations(5)->Unit(ms);
    }
    // A WYR file of 13 MB written, as the 1.3 MB one.
    for (const Row& row : {fixed[7], fixed[8], fixed[9]})
        benchmark::RegisterBenchmark(row.name, row.run)->Arg(100)->Iterations(3)->Unit(ms);
    benchmark::RegisterBenchmark("ReadJunkLines:ours", ReadJunkLines)->Arg(1)->Arg(10)->Unit(ms);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // for QSettings
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchFolder());
    return 0;
}
