#include "warc/gzip_member.h"

#include <libdeflate.h>

#include <memory>
#include <new>

namespace morvane::warc {

std::string gzipMember(std::string_view bytes)
{
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    std::string out(libdeflate_gzip_compress_bound(compressor.get(), bytes.size()), '\0');
    const std::size_t size =
        libdeflate_gzip_compress(compressor.get(), bytes.data(), bytes.size(), out.data(), out.size());
    if (size == 0)
        throw std::bad_alloc();  // cannot happen: the bound always fits
    out.resize(size);
    return out;
}

}  // namespace morvane::warc
