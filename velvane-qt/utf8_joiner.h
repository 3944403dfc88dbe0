#pragma once
// Decodes one byte stream read in chunks into valid UTF-8 text. A character whose bytes a chunk
// boundary cuts is held back and joined to the next chunk, instead of becoming two replacement
// characters.
#include <string>
#include <string_view>

namespace velvane {

class utf8Joiner {
 public:
  // The text for the bytes so far: complete sequences as they are, invalid bytes as U+FFFD each,
  // an incomplete but so far valid sequence at the end held back for the next call.
  std::string Push(std::string_view bytes);
  // At the end of the stream: one U+FFFD for a held-back sequence, or "" when none is held.
  std::string Finish();

 private:
  std::string carry_;
};

}  // namespace velvane
