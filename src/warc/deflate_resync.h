#pragma once
// Decoding a deflate stream again after damage inside it. Blocks start at
// any bit and their data refer up to 32 KiB back into bytes that are lost,
// so each later bit where a dynamic block's header could start is tried,
// decoding twice with two windows that differ in every byte: where the two
// agree, the bytes do not depend on the lost ones.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane::warc {

struct ResyncPoint {
    std::uint64_t nextInput = 0;  // the file offset of the first byte the stream has not taken
    std::string head;             // the decoded bytes from the marker on
};

// Searches the file `fd` from byte `from` to byte `until` (a later member's
// start, or the file's end) for the first block from which the data decode into 32 KiB that no longer depend on the
// lost bytes and then into a line that starts with `marker`. On success
// `stream` (a raw inflater) goes on decoding from `point.nextInput`.
bool findResyncPoint(int fd, std::uint64_t from, std::uint64_t until, std::string_view marker, z_stream& stream,
                     ResyncPoint& point);

}  // namespace morvane::warc
