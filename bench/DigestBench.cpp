// SeededDigest against OpenSSL's MD5 on the same bytes: 1 MiB (an archive
// entry read through) and 4 KiB (a small entry).
#include "Compare.h"

#include "Korvo/ArchiveFormat.h"
#include "Korvo/SeededDigest.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace {

std::vector<unsigned char> makeBytes(size_t n)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
    return v;
}

bench::Comparison digest(const char* name, size_t size, double aim)
{
    static EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    auto bytes = std::make_shared<std::vector<unsigned char>>(makeBytes(size));
    bench::Comparison c;
    c.name = name;
    c.theirsName = "OpenSSL MD5";
    c.items = static_cast<double>(size);
    c.unit = "B";
    c.aim = aim;
    c.ours = [bytes] {
        unsigned char result[16];
        SeededDigest d;
        d.init(engine::archive::kDigestSeed);
        d.update(bytes->data(), bytes->size());
        d.final(result);
        bench::keep(result);
    };
    c.theirs = [bytes] {
        unsigned char result[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
        EVP_DigestUpdate(ctx, bytes->data(), bytes->size());
        EVP_DigestFinal_ex(ctx, result, &length);
        bench::keep(result);
    };
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Options options;
    if (!bench::parseOptions(argc, argv, options))
        return 2;
    bench::run({ digest("digest 1 MiB", 1 << 20, 1.0), digest("digest 4 KiB", 4096, 0) }, options);
    return 0;
}
