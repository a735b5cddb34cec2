// Reading and writing the model's files at 1x and 10x size; the cost must grow linearly.
#include "AppFiles.h"
#include "Authors.h"
#include "InfoClass.h"
#include "IniFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int DescriptionLines = 1000;
const int WyrAuthors = 200;
const int CoAuthors = 10000;

std::string benchFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "wyrbench.XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("no temporary folder");
        return std::string(name.data());
    }();
    return folder;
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

void BM_WriteWyr(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    TVTNInfoClass info;
    fillRecord(info, scale);
    const std::string file = benchFolder() + "/write.wyr";
    for (auto _ : state)
        info.SaveToFile(file);
    state.SetComplexityN(scale);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void BM_ReadWyr(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const std::string file = benchFolder() + "/read" + std::to_string(scale) + ".wyr";
    {
        TVTNInfoClass info;
        fillRecord(info, scale);
        info.SaveToFile(file);
    }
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
    state.SetComplexityN(scale);
}

void BM_ReadCoAuthors(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const std::string file = benchFolder() + "/uploaders" + std::to_string(scale) + ".dat";
    {
        TVTNAuthorList list;
        for (int i = 0; i < CoAuthors * scale; ++i)
            fillAuthor(list.Items(list.Add()), i);
        list.SaveToFile(file);
    }
    TVTNAuthorList list;
    for (auto _ : state) {
        list.Clear();
        list.LoadFromFile(file);
    }
    if (list.Count() != CoAuthors * scale)
        state.SkipWithError("file read back wrong");
    state.SetComplexityN(scale);
}

void BM_WriteCoAuthors(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    const std::string file = benchFolder() + "/written" + std::to_string(scale) + ".dat";
    TVTNAuthorList list;
    for (int i = 0; i < CoAuthors * scale; ++i)
        fillAuthor(list.Items(list.Add()), i);
    for (auto _ : state)
        list.SaveToFile(file);
    state.SetComplexityN(scale);
}

// A file of short lines without "=" (junk): reading must stay linear in its size.
void BM_ReadJunkLines(benchmark::State& state)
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
    state.SetComplexityN(scale);
}

BENCHMARK(BM_WriteWyr)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ReadWyr)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ReadCoAuthors)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadJunkLines)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_WriteCoAuthors)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchFolder());
    return 0;
}
