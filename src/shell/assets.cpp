/*
 * Finds stored front-end files by request path and decompresses them with Brotli. find_asset
 * binary-searches embedded_assets, which must stay sorted by path. decode_asset inflates into a
 * buffer sized from the recorded size.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>

namespace orv::shell {

const EmbeddedAsset* find_asset(std::string_view request_path) {
  while (!request_path.empty() && request_path.front() == '/') request_path.remove_prefix(1);
  if (request_path.empty()) request_path = "index.html";
  const auto assets = embedded_assets();
  auto it = std::lower_bound(assets.begin(), assets.end(), request_path,
                             [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
  if (it == assets.end() || it->path != request_path) return nullptr;
  return &*it;
}

Result<std::string, std::string> decode_asset(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  size_t decoded = out.size();
  const auto result = BrotliDecoderDecompress(asset.brotli.size(),
                                              reinterpret_cast<const uint8_t*>(asset.brotli.data()),
                                              &decoded, reinterpret_cast<uint8_t*>(out.data()));
  // Output shorter than the recorded size counts as damage too.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) {
    return unexpected("stored file " + std::string(asset.path) + " is damaged");
  }
  return out;
}

}  // namespace orv::shell
