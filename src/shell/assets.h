// The web front end stored inside the program: each file Brotli-compressed at
// build time, decompressed when it is asked for.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace orv::shell {

struct EmbeddedAsset {
  std::string_view path;    // relative to the front end's root: "index.html", "assets/app.js"
  std::string_view mime;    // the Content-Type to serve it with
  std::string_view brotli;  // the compressed bytes
  std::size_t size;         // the size once decompressed
};

// Every stored file, sorted by path (generated at build time).
std::span<const EmbeddedAsset> embedded_assets();

// The file for a request path ("/assets/app.js" or "assets/app.js"); the root
// ("" or "/") is the page. Nothing when no such file is stored.
const EmbeddedAsset* find_asset(std::string_view request_path);

// The file's original bytes.
Result<std::string, std::string> decode_asset(const EmbeddedAsset& asset);

}  // namespace orv::shell
