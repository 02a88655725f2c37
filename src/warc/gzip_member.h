#pragma once
// Writing gzip members: a result file of concatenated members is one gzip
// file that every reader takes whole (RFC 1952, 2.2).

#include <string>
#include <string_view>

namespace morvane::warc {

// `bytes` as one gzip member at the fastest level: text still shrinks to
// about a third, at a small part of the conversion's time. Throws
// std::bad_alloc when zlib cannot get the memory it needs.
std::string gzipMember(std::string_view bytes);

}  // namespace morvane::warc
