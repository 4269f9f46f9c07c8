// The Modbus work of one transmission tick: building a block from a record,
// framing the request, and cutting replies out of the received stream.
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "modbus/modbus_reply.h"
#include "modbus/modbus_reply_stream.h"
#include "modbus/modbus_request.h"
#include "modbus/register_map.h"
#include "modbus/transmission_cycle.h"

namespace {

using namespace tqv;

void BM_linear_block_and_request(benchmark::State& state)
{
    SystemRecord r;
    // Fills the record's temperatures with consecutive values from -8 upward (-8, -7, -6, ...), so
    // the block carries distinct, partly negative words.
    std::iota(r.temp.begin(), r.temp.end(), Word(-8));
    for (auto _ : state) {
        const auto block = register_block(r, 5, kKindLinearData, 62300);
        const ModbusBytes request = fc16_request(static_cast<std::uint16_t>(block->start), block->values);
        benchmark::DoNotOptimize(request.data());
    }
}
BENCHMARK(BM_linear_block_and_request);

// A busy stream: write acknowledgements and full read replies arriving in
// 7-byte pieces, so most replies straddle arrivals.
void BM_reply_stream(benchmark::State& state)
{
    ModbusBytes stream;
    for (int i = 0; i < 50; ++i) {
        // Write acknowledgement: its length field 6 counts the unit byte, function 16 and four
        // bytes after it, 12 bytes in all.
        const ModbusBytes ack{0, 0, 0, 0, 0, 6, 1, 16, 0, 0, 0, 123};
        stream.insert(stream.end(), ack.begin(), ack.end());
        // Read reply: length 249 is unit + function 3 + byte count 246 + 246 data bytes, so the
        // whole reply is 6 + 249 = 255 bytes, padded below with 0x5A.
        ModbusBytes read{0, 0, 0, 0, 0, 249, 1, 3, 246};
        read.resize(255, 0x5A);
        stream.insert(stream.end(), read.begin(), read.end());
    }
    std::vector<std::uint8_t> reply;
    for (auto _ : state) {
        // A fresh cutter per iteration keeps leftover bytes from carrying into the next pass.
        ModbusReplyStream cutter;
        std::size_t replies = 0;
        for (std::size_t pos = 0; pos < stream.size(); pos += 7) {
            // The stream is 50 × 267 = 13350 bytes, so the last piece is 13350 − 7 × 1907 = 1
            // byte.
            const std::size_t n = std::min<std::size_t>(7, stream.size() - pos);
            cutter.append(std::span<const std::uint8_t>(stream.data() + pos, n));
            // Drains every reply the new piece completed before the next piece arrives.
            while (cutter.next(reply) == ModbusReplyStream::Next::Reply) {
                benchmark::DoNotOptimize(reply_outcome(ModbusRequestKind::Read, reply));
                ++replies;
            }
        }
        benchmark::DoNotOptimize(replies);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_reply_stream);

void BM_cycle_ticks(benchmark::State& state)
{
    // The cycle lives across iterations, so each tick continues from the previous one's state.
    TransmissionCycle cycle;
    const CycleInput in{{1, 1, 1, 1, 1}, true, false, 6};
    for (auto _ : state)
        benchmark::DoNotOptimize(cycle.tick(in));
}
BENCHMARK(BM_cycle_ticks);

}  // namespace

BENCHMARK_MAIN();
