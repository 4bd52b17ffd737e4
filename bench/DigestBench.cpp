#include "Korvo/ArchiveFormat.h"
#include "Korvo/SeededDigest.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

namespace {

const std::vector<unsigned char>& data()
{
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> v(1 << 20);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
        return v;
    }();
    return bytes;
}

void BM_SeededDigest(benchmark::State& state)
{
    const auto& bytes = data();
    unsigned char result[16];
    for (auto _ : state) {
        SeededDigest digest;
        digest.init(engine::archive::kDigestSeed);
        digest.update(bytes.data(), bytes.size());
        digest.final(result);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SeededDigest);

void BM_OpenSslMd5(benchmark::State& state)
{
    const auto& bytes = data();
    unsigned char result[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    for (auto _ : state) {
        EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
        EVP_DigestUpdate(ctx, bytes.data(), bytes.size());
        EVP_DigestFinal_ex(ctx, result, &length);
        benchmark::DoNotOptimize(result);
    }
    EVP_MD_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_OpenSslMd5);

} // namespace

BENCHMARK_MAIN();
