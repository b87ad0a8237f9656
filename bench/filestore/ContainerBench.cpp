// Container encode and decode throughput against the reference every body byte must pass
// through once: a plain 256-entry-table CRC-16 loop over the same buffer, in the same run.
// After the runs, each codec figure is printed as a ratio of the reference's throughput, from
// CPU time so that other load on a shared machine does not skew it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CategoryTable.h"
#include "ContainerCodec.h"
#include "RatioReporter.h"

namespace {

using filestore::ContainerHeader;
using filestore::ContainerTag;
using filestore::HeaderBytes;
using filestore::kContainerHeaderSize;

constexpr const char* kReference = "crc16_table_loop";
constexpr int64_t kSizes[] = {1 << 10, 1 << 20, 16 << 20};

std::vector<uint8_t> Body(size_t size) {
    std::vector<uint8_t> body(size);
    uint32_t state = 0x12345678;
    for (uint8_t& byte : body) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return body;
}

// The reference, written out here so it does not share code with what it measures.
std::array<uint16_t, 256> ReferenceTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1;
        }
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}

void ReferenceCrc(benchmark::State& state) {
    const std::vector<uint8_t> body = Body(static_cast<size_t>(state.range(0)));
    const std::array<uint16_t, 256> table = ReferenceTable();
    for (auto _ : state) {
        uint16_t crc = 0xFFFF;
        for (uint8_t byte : body) {
            crc = static_cast<uint16_t>((crc << 8) ^ table[(crc >> 8) ^ byte]);
        }
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

ContainerTag Tag() {
    ContainerTag tag{};
    filestore::MakeTag("PROFILE", tag);
    return tag;
}

// CRC, header, key stream and scrambled copy: everything a write does before the disk.
void Encode(benchmark::State& state) {
    const std::vector<uint8_t> body = Body(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> container;
    for (auto _ : state) {
        if (filestore::EncodeContainer(filestore::kCategoryProfile, Tag(), body.data(), body.size(),
                                       container) != 0) {
            state.SkipWithError("encoding failed");
            break;
        }
        benchmark::DoNotOptimize(container.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Header checks, then the stored body copied into a work buffer (as a read fills its buffer)
// and unscrambled there with its CRC checked.
void Decode(benchmark::State& state) {
    const std::vector<uint8_t> plain = Body(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> container;
    if (filestore::EncodeContainer(filestore::kCategoryProfile, Tag(), plain.data(), plain.size(),
                                   container) != 0) {
        state.SkipWithError("encoding failed");
        return;
    }
    HeaderBytes headerBytes{};
    std::memcpy(headerBytes.data(), container.data(), kContainerHeaderSize);
    std::vector<uint8_t> work(plain.size());
    for (auto _ : state) {
        ContainerHeader header;
        std::memcpy(work.data(), container.data() + kContainerHeaderSize, work.size());
        if (filestore::CheckContainerHeader(headerBytes, filestore::kCategoryProfile, header) !=
                0 ||
            filestore::DecodeBody(header, work.data(), work.size()) != 0) {
            state.SkipWithError("decoding failed");
            break;
        }
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    if (work != plain) {
        state.SkipWithError("decoded body differs");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int64_t size : kSizes) {
        benchmark->Arg(size);
    }
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ReferenceCrc)->Name(kReference)->Apply(Sizes);
BENCHMARK(Encode)->Name("encode")->Apply(Sizes);
BENCHMARK(Decode)->Name("decode")->Apply(Sizes);

}  // namespace

bench::RatioReport bench::ProgramRatios() {
    RatioReport report{
        std::string("Throughput as a ratio of ") + kReference + " over the same buffer:",
        RatioReport::Clock::kCpu,
        {}};
    for (const char* codec : {"encode", "decode"}) {
        for (const int64_t size : kSizes) {
            const std::string bytes = std::to_string(size);
            report.ratios.push_back(
                {std::string(codec) + ", " + bytes + " bytes", std::string(codec) + "/" + bytes,
                 std::string(kReference) + "/" + bytes, Ratio::Reading::kThroughput});
        }
    }
    return report;
}
