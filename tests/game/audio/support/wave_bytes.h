#pragma once
// RIFF WAVE files built chunk by chunk for the sound tests, with sizes that can be made
// to lie, odd lengths, extra chunks and any format fields.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quellor::test {

// Appends value little-endian.
inline void AppendLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One chunk: its id, its content and, when it should lie, the size written for it.
struct WaveChunk {
  std::string id;
  std::string content;
  std::optional<std::uint32_t> declaredSize = std::nullopt;
};

// A "fmt " chunk's content: the 16 bytes of a plain format, cut to size bytes (or padded
// with zeros beyond 16).
inline std::string FormatContent(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                 std::uint16_t bits, std::size_t size = 16) {
  std::string content;
  AppendLittle(content, tag, 2);
  AppendLittle(content, channels, 2);
  AppendLittle(content, rate, 4);
  AppendLittle(content, rate * channels * bits / 8, 4);
  AppendLittle(content, static_cast<std::uint32_t>(channels * bits / 8), 2);
  AppendLittle(content, bits, 2);
  content.resize(size, '\0');
  return content;
}

// An extensible format's content (40 bytes) whose sub-format GUID starts with subFormat.
inline std::string ExtensibleContent(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                     std::uint16_t subFormat) {
  std::string content = FormatContent(0xFFFE, channels, rate, bits);
  AppendLittle(content, 22, 2);    // extra bytes
  AppendLittle(content, bits, 2);  // valid bits
  AppendLittle(content, channels == 1 ? 0x4 : 0x3, 4);
  AppendLittle(content, subFormat, 2);
  content += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  return content;
}

// The bytes of a RIFF file of the chunks, each padded to an even length. The RIFF size is
// the true one unless riffSize says otherwise.
inline std::string RiffFile(const std::vector<WaveChunk>& chunks, std::optional<std::uint32_t> riffSize = {},
                            const std::string& form = "WAVE") {
  std::string body = form;
  for (const WaveChunk& chunk : chunks) {
    body += chunk.id;
    AppendLittle(body, chunk.declaredSize.value_or(static_cast<std::uint32_t>(chunk.content.size())), 4);
    body += chunk.content;
    if (chunk.content.size() % 2 != 0) body.push_back('\0');
  }
  std::string file = "RIFF";
  AppendLittle(file, riffSize.value_or(static_cast<std::uint32_t>(body.size())), 4);
  return file + body;
}

// A plain PCM WAVE file of the sample bytes.
inline std::string PcmWave(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate,
                           std::span<const std::uint8_t> samples) {
  return RiffFile({{"fmt ", FormatContent(1, channels, rate, bits)},
                   {"data", std::string(samples.begin(), samples.end())}});
}

// A file's bytes as the parser takes them.
inline std::span<const std::uint8_t> Bytes(const std::string& file) {
  return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

}  // namespace quellor::test
