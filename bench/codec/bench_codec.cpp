// One 64-byte line of a description file to a Qt string and back: the codec's tables against
// Qt's Windows-1252 decoder and encoder made once, the fastest use of Qt's own converter. Named
// "row:side" for scripts/bench_ratios.py.
#include "Codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Mostly ASCII with a few letters of the upper half, as a description line holds them.
std::string line64()
{
    std::string s = "Komponente f\xFC"
                    "r Datenbankzugriff \x96 schnell, gepr\xFC"
                    "ft, \xA9 2026 M\xFC"
                    "ller";
    s.resize(64, '.');
    return s;
}

void BM_ToQ_Codec(benchmark::State& state)
{
    const std::string line = line64();
    for (auto _ : state)
        benchmark::DoNotOptimize(ToQ(line));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_ToQ_Codec)->Name("ToQ:ours");

void BM_ToQ_DecoderMadeOnce(benchmark::State& state)
{
    const std::string line = line64();
    QStringDecoder decoder("windows-1252");
    for (auto _ : state) {
        QString s =
            decoder.decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_ToQ_DecoderMadeOnce)->Name("ToQ:decoder_made_once");

// What the codec did before its tables: a decoder made for every line.
void BM_ToQ_NewDecoderEachCall(benchmark::State& state)
{
    const std::string line = line64();
    for (auto _ : state) {
        QStringDecoder decoder("windows-1252");
        QString s =
            decoder.decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_ToQ_NewDecoderEachCall)->Name("ToQ:new_decoder_each_call");

void BM_FromQ_Codec(benchmark::State& state)
{
    const QString line = ToQ(line64());
    for (auto _ : state)
        benchmark::DoNotOptimize(FromQ(line));
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_FromQ_Codec)->Name("FromQ:ours");

void BM_FromQ_EncoderMadeOnce(benchmark::State& state)
{
    const QString line = ToQ(line64());
    QStringEncoder encoder("windows-1252");
    for (auto _ : state) {
        QByteArray bytes = encoder.encode(line);
        std::string s(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_FromQ_EncoderMadeOnce)->Name("FromQ:encoder_made_once");

} // namespace

BENCHMARK_MAIN();
