#pragma once
// A record's WARC-Block-Digest (ISO 28500): "sha1:" and the SHA-1 of the
// block in base32 (RFC 4648), as crawlers write it, or in hex.

#include <optional>
#include <string_view>

namespace morvane::warc {

// Whether `block` has the digest `field` names; nullopt when the field is
// empty or names an algorithm or form that is not checked here.
std::optional<bool> matchesBlockDigest(std::string_view field, std::string_view block);

}  // namespace morvane::warc
