// What reading costs per byte read: a WYR file read and written again (as "wyrtool rewrite" does)
// for an ordinary description, for the most that the count bound lets a file ask for (every count
// its keys plus the allowed missing lines), and for a short file that asks for 51 counts of a
// million lines; and a file of many names read, with random names against names made to share
// the hash of a reader whose hash is fixed (rows "names:random" and "names:flooding"). Time per
// input byte is the benchmark's time over the file's size; memory per input byte is the peak of the
// bytes allocated during one read and write, over the file's size.
#include "InfoClass.h"
#include "IniFile.h"
#include "VTNErrors.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Bytes allocated and not yet freed, and their peak since the last reset.
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void noteAllocation(long long size)
{
    const long long now = liveBytes += size;
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

std::string folder()
{
    static const std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "wyrbounds.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        return pattern + "/";
    }();
    return path;
}

std::string writeFile(const std::string& name, const std::string& text)
{
    const std::string path = folder() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string referenceFile()
{
    std::string text = "[VTN File Group]\r\ncount=2\r\n1=Component/Code\r\n2=Tools\r\n"
                       "[Tools]\r\nDirectory=tools\r\n[Component/Code]\r\ncount=3\r\n"
                       "1=d10,Delphi 1.0\r\n2=d30,Delphi 3.0\r\n3=c30,C++Builder 3.0\r\n";
    return writeFile("wyrbuild.dat", text);
}

// A description with `authors` author sections, each of whose counts is its own keys plus
// `extra`; with a huge `count`, the file asks for that many lines per section instead.
std::string wyrText(int authors, int extra, int count)
{
    auto countOf = [&](int keys) { return std::to_string(count > 0 ? count : keys + extra); };
    std::string text = "[VTN upload]\r\nFile Name=component.zip\r\nGroup=Tools\r\n";
    text += "count=" + countOf(3) + "\r\n";
    for (int n = 1; n <= authors; ++n) {
        text += "[Uploader_" + std::to_string(n) + "]\r\nAuthor name=A" + std::to_string(n) +
                "\r\ncount=" + countOf(2) + "\r\n";
    }
    return text;
}

std::string ordinaryText()
{
    std::string text = "[VTN upload]\r\nFile Name=component.zip\r\nFile Status=Freeware\r\n"
                       "Full Source Included=Y\r\nDelphi 1.0=N\r\nDelphi 3.0=Y\r\n"
                       "C++Builder 3.0=N\r\nVersion=2.1\r\ncount=3\r\n"
                       "1=Flat buttons with pictures and a line of text of some length.\r\n"
                       "2=\r\n3=Works on forms and frames.\r\nNote=A note\r\n"
                       "Category=Buttons\r\nGroup=Component/Code\r\n"
                       "[Versions available]\r\nDelphi 1.0=d10free/old.zip\r\n"
                       "[VTN Support]\r\nVTN Support=Y\r\n";
    for (int n = 1; n <= 20; ++n)
        text += "[Uploader_" + std::to_string(n) + "]\r\nAuthor name=Author number " +
                std::to_string(n) + "\r\nAuthor E-mail=a" + std::to_string(n) +
                "@example.com\r\ncount=2\r\n1=Writes components.\r\n2=Second line.\r\n"
                "Author Section=Freelance Developers\r\nUpdateVTN=Y\r\n";
    return text;
}

void rewrite(benchmark::State& state, const std::string& text)
{
    const std::string reference = referenceFile();
    const std::string in = writeFile("in.wyr", text);
    const std::string out = folder() + "out.wyr";
    const TIniFile referenceIni(reference);
    long long peak = 0;
    bool refused = false;
    for (auto _ : state) {
        TVTNInfoClass info;
        info.Compilers->LoadFromIni(referenceIni);
        info.Groups.LoadFromIni(referenceIni);
        peakBytes = liveBytes.load();
        const long long before = liveBytes.load();
        try {
            info.LoadFromFile(in);
            info.SaveToFile(out);
        } catch (const EVTNError&) {
            refused = true;
        }
        peak = std::max(peak, peakBytes.load() - before);
    }
    const double size = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                            static_cast<long long>(text.size()));
    state.counters["input_bytes"] = size;
    state.counters["peak_bytes_per_input_byte"] = static_cast<double>(peak) / size;
    state.counters["refused"] = refused ? 1 : 0;
}

void BM_RewriteOrdinary(benchmark::State& state)
{
    rewrite(state, ordinaryText());
}
BENCHMARK(BM_RewriteOrdinary)->Unit(benchmark::kMicrosecond);

// The most a file may ask for: every section's count is at the bound.
void BM_RewriteAtTheCountBound(benchmark::State& state)
{
    rewrite(state, wyrText(50, MaxMissingIniLines, 0));
}
BENCHMARK(BM_RewriteAtTheCountBound)->Unit(benchmark::kMicrosecond);

// 2.4 KB asking for 51 million lines: refused at its first count.
void BM_RewriteMillionCounts(benchmark::State& state)
{
    rewrite(state, wyrText(50, 0, 1000000));
}
BENCHMARK(BM_RewriteMillionCounts)->Unit(benchmark::kMicrosecond);

// 2^k names of one 32-bit FNV-1a hash (the hash a reader once used, over lower-case letters):
// k pairs of 6-letter blocks, each pair taking the hash from one state to one state, found by a
// birthday search; every choice of one block of each pair is a name.
std::vector<std::string> floodingNames(int k)
{
    auto step = [](std::uint32_t h, const std::string& block) {
        for (unsigned char c : block)
            h = (h ^ c) * 16777619u;
        return h;
    };
    std::mt19937 random(1);
    std::uint32_t state = 2166136261u;
    std::vector<std::pair<std::string, std::string>> pairs;
    while (static_cast<int>(pairs.size()) < k) {
        std::unordered_map<std::uint32_t, std::string> seen;
        for (;;) {
            std::string block(6, 'a');
            for (char& c : block)
                c = static_cast<char>('a' + random() % 26);
            const std::uint32_t h = step(state, block);
            const auto [it, fresh] = seen.emplace(h, block);
            if (!fresh && it->second != block) {
                pairs.emplace_back(it->second, block);
                state = h;
                break;
            }
        }
    }
    std::vector<std::string> names;
    for (std::uint32_t bits = 0; bits < (1u << k); ++bits) {
        std::string name;
        for (int i = 0; i < k; ++i)
            name += (bits >> i) & 1 ? pairs[static_cast<std::size_t>(i)].second
                                    : pairs[static_cast<std::size_t>(i)].first;
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> randomNames(int k)
{
    std::mt19937 random(2);
    std::vector<std::string> names;
    for (std::uint32_t n = 0; n < (1u << k); ++n) {
        std::string name(static_cast<std::size_t>(6 * k), 'a');
        for (char& c : name)
            c = static_cast<char>('a' + random() % 26);
        names.push_back(name);
    }
    return names;
}

// Every name a section holding one key of the same name, and all of them as keys of one section.
std::string namesText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names)
        text += "[" + n + "]\r\n" + n + "=1\r\n";
    text += "[All]\r\n";
    for (const std::string& n : names)
        text += n + "=1\r\n";
    return text;
}

void readNames(benchmark::State& state, const std::vector<std::string>& names)
{
    const std::string text = namesText(names);
    const std::string in = writeFile("names.ini", text);
    for (auto _ : state) {
        TIniFile ini(in);
        benchmark::DoNotOptimize(ini.ReadString("All", names.back(), ""));
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                            static_cast<long long>(text.size()));
    state.counters["input_bytes"] = static_cast<double>(text.size());
}

void BM_NamesRandom(benchmark::State& state)
{
    readNames(state, randomNames(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_NamesRandom)->Name("names:random")->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

void BM_NamesFlooding(benchmark::State& state)
{
    readNames(state, floodingNames(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_NamesFlooding)
    ->Name("names:flooding")
    ->Arg(12)
    ->Arg(14)
    ->Unit(benchmark::kMillisecond);

} // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size + sizeof(std::max_align_t));
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = size;
    noteAllocation(static_cast<long long>(size));
    return static_cast<char*>(p) + sizeof(std::max_align_t);
}

// The block came from malloc in operator new above; GCC cannot see that through the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    char* block = static_cast<char*>(p) - sizeof(std::max_align_t);
    liveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

BENCHMARK_MAIN();
