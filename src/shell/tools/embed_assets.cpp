// Build-time tool: compresses every file of a folder with Brotli and writes a
// C++ source that holds them, sorted by path, for the window and the loopback
// mode to serve. Usage: embed_assets <folder> <output.cpp>
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string mime_of(const fs::path& path) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".pdf", "application/pdf"},
      {".afm", "text/plain; charset=utf-8"},
      {".bcmap", "application/octet-stream"},
      {".pfb", "application/octet-stream"},
  };
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

bool read_file(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool compress(const std::string& in, std::string& out) {
  size_t size = BrotliEncoderMaxCompressedSize(in.size());
  if (size == 0) size = in.size() + 1024;  // 0 means "too large to say"
  out.resize(size);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             in.size(), reinterpret_cast<const uint8_t*>(in.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    return false;
  }
  out.resize(size);
  return true;
}

// A string literal in 3-digit octal escapes where needed, so no escape can run
// into the character after it; split into lines the compiler reads quickly.
void write_literal(std::ostream& out, const std::string& bytes) {
  size_t column = 0;
  out << "    \"";
  for (unsigned char c : bytes) {
    if (column >= 100) {
      out << "\"\n    \"";
      column = 0;
    }
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out << static_cast<char>(c);
      column += 1;
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out << buf;
      column += 4;
    }
  }
  out << "\"";
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: embed_assets <folder> <output.cpp>\n");
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path output = argv[2];

  std::vector<std::string> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) paths.push_back(fs::relative(it->path(), root).generic_string());
  }
  if (ec) {
    std::fprintf(stderr, "embed_assets: cannot read %s: %s\n", root.c_str(), ec.message().c_str());
    return 1;
  }
  std::sort(paths.begin(), paths.end());
  if (std::find(paths.begin(), paths.end(), "index.html") == paths.end()) {
    std::fprintf(stderr, "embed_assets: %s has no index.html\n", root.c_str());
    return 1;
  }

  std::ostringstream out;
  out << "// Generated at build time from " << root.filename().string() << ": do not edit.\n"
      << "#include \"shell/assets.h\"\n\nnamespace orv::shell {\nnamespace {\n\n";
  std::ostringstream table;
  size_t total_in = 0, total_out = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string raw, packed;
    if (!read_file(root / paths[i], raw) || !compress(raw, packed)) {
      std::fprintf(stderr, "embed_assets: cannot read or compress %s\n", paths[i].c_str());
      return 1;
    }
    total_in += raw.size();
    total_out += packed.size();
    out << "// " << paths[i] << "\nconstexpr char kAsset" << i << "[] =\n";
    write_literal(out, packed);
    out << ";\n\n";
    table << "    {" << quoted(paths[i]) << ", " << quoted(mime_of(paths[i])) << ", {kAsset" << i
          << ", sizeof kAsset" << i << " - 1}, " << raw.size() << "},\n";
  }
  out << "constexpr EmbeddedAsset kAssets[] = {\n" << table.str() << "};\n\n}  // namespace\n\n"
      << "std::span<const EmbeddedAsset> embedded_assets() { return kAssets; }\n\n"
      << "}  // namespace orv::shell\n";

  // Write beside and rename, so an interrupted build never leaves half a file.
  const fs::path temp = output.string() + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
      std::fprintf(stderr, "embed_assets: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  fs::rename(temp, output, ec);
  if (ec) {
    std::fprintf(stderr, "embed_assets: cannot write %s: %s\n", output.c_str(), ec.message().c_str());
    return 1;
  }
  std::printf("embedded %zu files: %zu bytes, %zu compressed\n", paths.size(), total_in, total_out);
  return 0;
}
