/*
 * Builds a zip archive with libzip in a fresh temporary folder, reads the finished file back as
 * one byte string and deletes the folder. A name ending in "/" becomes a folder entry, and every
 * other entry is added from its bytes with the chosen compression.
 */
#include "zip_builder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace lexivor::testing {

std::string zipBytes(const std::vector<zipEntry>& entries, bool deflate) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the trailing XXXXXX in place, so the unique folder name ends up in dir
  // itself.
  std::string dir = (fs::temp_directory_path() / "lexivor-zip-XXXXXX").string();
  EXPECT_NE(mkdtemp(dir.data()), nullptr);
  const std::string file = dir + "/a.zip";
  int err = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(za, nullptr);
  for (const zipEntry& e : entries) {
    if (e.name.ends_with("/")) {
      EXPECT_GE(zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW), 0) << e.name;
      continue;
    }
    // The last argument 0 keeps libzip from freeing the buffer. Libzip reads the data only when
    // zip_close writes the archive, so the entries' strings must outlive that call.
    zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
    zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
    EXPECT_GE(idx, 0) << e.name;
    // The index returned by zip_file_add selects the entry to set to deflate or store.
    zip_set_file_compression(za, static_cast<zip_uint64_t>(idx),
                             deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  EXPECT_EQ(zip_close(za), 0);
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file in binary mode, so zero bytes in the archive stay in the result.
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  fs::remove_all(dir);
  return bytes;
}

}  // namespace lexivor::testing
