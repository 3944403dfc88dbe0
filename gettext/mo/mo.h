#pragma once
// Records of a compiled (MO) catalogue.
#include <cstdint>
#include <string>
#include <vector>

#include "gettext/header.h"

namespace lexivor::mo {

// One translatable entry. An entry read with a plural part has MsgStr empty and at least one
// element in MsgStrPlural; every other entry has MsgStrPlural empty.
struct Message {
  std::string MsgContext;
  std::string MsgId;
  std::string MsgIdPlural;
  std::string MsgStr;
  std::vector<std::string> MsgStrPlural;

  bool operator==(const Message&) const = default;
};

// The header entry broken into its fields (see HeaderFields).
struct Header : HeaderFields {
  // Parses msg.MsgStr into this header when msg.MsgId is empty and msg.MsgStr is not; otherwise
  // leaves the header as it is.
  void fromMessage(const Message& msg);

  bool operator==(const Header&) const = default;
};

// One loaded MO catalogue: the numbers of its fixed part as stored, the parsed header and every
// entry but the header entry, in the order of the file's tables (duplicates kept).
struct File {
  std::uint32_t MagicNumber = 0;
  std::uint16_t MajorVersion = 0;
  std::uint16_t MinorVersion = 0;
  std::uint32_t MsgIdCount = 0;
  std::uint32_t MsgIdOffset = 0;
  std::uint32_t MsgStrOffset = 0;
  std::uint32_t HashSize = 0;
  std::uint32_t HashOffset = 0;
  Header MimeHeader;
  std::vector<Message> Messages;

  bool operator==(const File&) const = default;
};

}  // namespace lexivor::mo
