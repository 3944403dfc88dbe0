/*
 * Tests the controller configuration's JSON codec and its files: EncodeCfg writes the four text
 * fields as a compact object, DecodeCfg reads one back with lenient member names and strict
 * syntax, and WriteCfgFile and GetCfgFromJSON move those bytes to and from disk. Cases pin exact
 * output bytes and exact error texts, so any change in wording or escaping shows up here. A random
 * round trip checks that decoding undoes encoding, and that invalid UTF-8 comes back repaired just
 * as ToValidUtf8 repairs it.
 */
#include "common/controller_config.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "common/utf8.h"
#include "tests/common/file_size_limit.h"

namespace velvane {
namespace {

using namespace std::string_literals;

// The UTF-8 bytes of U+FFFD, the replacement character that both the encoder and the decoder put
// in place of invalid input.
const std::string kFFFD = "\xEF\xBF\xBD";

// Renders a config for failure messages only, with the fields in the order Exec, Args, Envs, Wd,
// separated by "|".
std::string Show(const myCfg& c) {
  return "{" + c.Exec + "|" + c.Args + "|" + c.Envs + "|" + c.Wd + "}";
}

// A fresh directory per test, removed afterwards.
class TempDir {
 public:
  // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer; the name it
  // fills in becomes the path.
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cfgtest.XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  // Gives the owner full rights back before removing, so a test that narrowed the directory's mode
  // cannot stop the cleanup; the error_code forms keep the destructor from throwing.
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before the
  // path is returned and the file read.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Reads in binary mode so the bytes compare exactly with what EncodeCfg gave.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Empty fields are still written, in the fixed order Exec, Args, Envs, Wd with no spaces: the
// opening brace, three 9-byte members with their commas (30), the 7-byte Wd member and the closing
// brace make 39.
TEST(EncodeCfg, AllEmptyTextsStillWriteFourMembers) {
  const std::string bytes = EncodeCfg(myCfg{});
  EXPECT_EQ(bytes, R"({"Exec":"","Args":"","Envs":"","Wd":""})");
  EXPECT_EQ(bytes.size(), 39u);
  EXPECT_EQ(EncodeCfg(myCfg{"e", "a", "n", "w"}), R"({"Exec":"e","Args":"a","Envs":"n","Wd":"w"})");
}

TEST(EncodeCfg, EscapesExactlyTheTableAndNothingElse) {
  // Among their neighbours only U+2028 and U+2029 are escaped. A cut multi-byte sequence gives one
  // replacement per byte, so "\xe2\x82" becomes two replacements, not one.
  struct {
    std::string text;
    std::string want;  // between the quotes
  } cases[] = {
      {"\"", R"(\")"},
      {"\\", R"(\\)"},
      {"\n", R"(\n)"},
      {"\r", R"(\r)"},
      {"\t", R"(\t)"},
      {"\x00"s, R"(\u0000)"},
      {"\x08", R"(\u0008)"},  // backspace and form feed get no short form
      {"\x0c", R"(\u000c)"},
      {"\x1b", R"(\u001b)"},
      {"\x1f", R"(\u001f)"},
      {"a<b>c&d", R"(a\u003cb\u003ec\u0026d)"},
      {"/usr/bin/x \x7f '", "/usr/bin/x \x7f '"},
      {"\u00e9\u4e2d\U0001F600\uFFFD", "\u00e9\u4e2d\U0001F600\uFFFD"},
      {"\u2028|\u2029|\u2027|\u202a", "\\u2028|\\u2029|\u2027|\u202a"},
      // Invalid UTF-8: each byte that begins no valid sequence becomes one U+FFFD.
      {"a\xff"
       "b",
       R"(a\ufffdb)"},
      {"\x80", R"(\ufffd)"},
      {"\xc0\xaf", R"(\ufffd\ufffd)"},  // overlong
      {"\xe2\x82"
       "x",
       R"(\ufffd\ufffdx)"},                                 // cut short
      {"\xe2\x80", R"(\ufffd\ufffd)"},                      // cut by the end of the text
      {"\xed\xa0\x80", R"(\ufffd\ufffd\ufffd)"},            // encoded surrogate
      {"\xf4\x90\x80\x80", R"(\ufffd\ufffd\ufffd\ufffd)"},  // past U+10FFFF
      {"\xf0\x9f\x98", R"(\ufffd\ufffd\ufffd)"},
      {"\xc3\xa9\xa9", "\u00e9\\ufffd"},
  };
  // Each text goes into Exec alone, so the whole expected document is the fixed frame around
  // c.want.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(EncodeCfg(myCfg{c.text, "", "", ""}),
              R"({"Exec":")" + c.want + R"(","Args":"","Envs":"","Wd":""})");
  }
  // Every field goes through the same encoding.
  EXPECT_EQ(EncodeCfg(myCfg{"<", "\t", "\xff", "\u2029"}),
            R"({"Exec":"\u003c","Args":"\t","Envs":"\ufffd","Wd":"\u2029"})");
}

TEST(DecodeCfg, AcceptsAndTakesFields) {
  struct {
    std::string doc;
    myCfg want;
  } cases[] = {
      {R"({"Exec":"/bin/cat"})", {"/bin/cat", "", "", ""}},
      {R"({})", {}},
      {R"({"Exec":"e","Args":"a b","Envs":"X=1;Y=2","Wd":"/tmp"})",
       {"e", "a b", "X=1;Y=2", "/tmp"}},
      {R"({"exec":"e","args":"a","envs":"n","wd":"w"})", {"e", "a", "n", "w"}},
      {R"({"EXEC":"e","aRgS":"a","ENVS":"n","wD":"w"})", {"e", "a", "n", "w"}},
      // The long s stands for s in Args and Envs, raw or escaped.
      {"{\"arg\u017f\":\"a\",\"ENV\\u017F\":\"n\"}", {"", "a", "n", ""}},
      {"{\"\u017fxec\":\"e\",\"Arg\u017f\u017f\":\"a\",\"Args\u017f\":\"a\"}", {}},
      // Letters match ASCII-case-insensitively only.
      {"{\"\u0130xec\":\"e\",\"Exe\":\"e\",\"Execc\":\"e\",\"Wd \":\"w\"}", {}},
      {R"({"\u0045xec":"e"})", {"e", "", "", ""}},  // names are compared decoded
      // Null leaves the field as it was; the last string wins.
      {R"({"Args":null})", {}},
      {R"({"Exec":"a","exec":null})", {"a", "", "", ""}},
      {R"({"Exec":"a","exec":"b","EXEC":null})", {"b", "", "", ""}},
      // Unknown members are skipped whatever they hold.
      {R"({"x":{"Exec":5,"y":[1,[2,{}],{"z":null}]},"Exec":"p","n":-0.5e+3,"t":true,"f":false,"v":null,"s":"\u0000"})",
       {"p", "", "", ""}},
      {R"({"a":[],"b":{},"c":[[[]]],"d":0,"e":1E-7,"f":-12.25,"g":123e4})", {}},
      // JSON whitespace anywhere between tokens.
      {" \t\r\n{ \"Exec\" :\n\"a\" ,\t\"Wd\":\"w\"\r}\n\r\t ", {"a", "", "", "w"}},
      // Escapes and characters.
      {R"({"Exec":"\"\\\/\b\f\n\r\t\u0041\u00e9\u4E2D\ud83d\ude00"})",
       {"\"\\/\b\f\n\r\tA\u00e9\u4e2d\U0001F600", "", "", ""}},
      {"{\"Exec\":\"\x7f \u00e9 \U0001F600 \u2028\"}",
       {"\x7f \u00e9 \U0001F600 \u2028", "", "", ""}},
      {R"({"Exec":"\u0000"})", {"\x00"s, "", "", ""}},
      // Unpaired surrogate escapes become U+FFFD; the escape after a lone high one is its own.
      {R"({"Exec":"\ud800"})", {kFFFD, "", "", ""}},
      {R"({"Exec":"\udc00x"})", {kFFFD + "x", "", "", ""}},
      {R"({"Exec":"\ud800\u0041"})", {kFFFD + "A", "", "", ""}},
      {R"({"Exec":"\ud800\ud800\udc00"})", {kFFFD + "\U00010000", "", "", ""}},
      {R"({"Exec":"\udc00\ud800"})", {kFFFD + kFFFD, "", "", ""}},
      {R"({"Exec":"\ud800\n"})", {kFFFD + "\n", "", "", ""}},
      {R"({"Exec":"\ud800\ue000"})", {kFFFD + "\ue000", "", "", ""}},
      {R"({"Exec":"\uDBFF\uDFFF"})", {"\U0010FFFF", "", "", ""}},
      // Invalid UTF-8 inside strings: one U+FFFD per byte that begins no valid sequence.
      {"{\"Exec\":\"a\xff"
       "b\"}",
       {"a" + kFFFD + "b", "", "", ""}},
      {"{\"Exec\":\"\xe2\x82x\xc0\xaf\"}", {kFFFD + kFFFD + "x" + kFFFD + kFFFD, "", "", ""}},
      {"{\"Exec\":\"\xed\xa0\x80\xf0\x9f\x98\"}",
       {kFFFD + kFFFD + kFFFD + kFFFD + kFFFD + kFFFD, "", "", ""}},
      {"{\"Wd\":\"x\",\"\xff\":\"y\"}", {"", "", "", "x"}},
  };
  // Every document must decode; a failure prints the decoder's own text, and a mismatch prints the
  // decoded fields through Show.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    auto got = DecodeCfg(c.doc);
    ASSERT_TRUE(got.has_value()) << got.error().text;
    EXPECT_EQ(*got, c.want) << Show(*got);
  }
}

// Error texts are compared byte for byte. A printable offender is quoted as a character and any
// other byte as hex, as 0x0c for form feed, which JSON does not count as white space. A byte-order
// mark gets its own text only at the very start. A leading zero ends a number, so in "01" the 1 is
// read as the next token.
TEST(DecodeCfg, RefusesWithClearTexts) {
  // Shared by every document that ends before its value is complete, whether empty, blank, or cut
  // inside a string, escape or literal.
  const std::string eof = "unexpected end of JSON input";
  struct {
    std::string doc;
    std::string want;
  } cases[] = {
      {"", eof},
      {" \n\t\r", eof},
      {"\xEF\xBB\xBF{}", "invalid byte-order mark at start of JSON"},
      {" \xEF\xBB\xBF{}", "invalid byte 0xef looking for beginning of value"},
      {"null", "the configuration is JSON null, not an object"},
      {"\n null \n", "the configuration is JSON null, not an object"},
      {"[]", "the configuration must be a JSON object, not an array"},
      {R"(["Exec","a"])", "the configuration must be a JSON object, not an array"},
      {R"("x")", "the configuration must be a JSON object, not a string"},
      {"0", "the configuration must be a JSON object, not a number"},
      {"true", "the configuration must be a JSON object, not a boolean"},
      {R"({"Exec":1})", "Exec must be a string or null, not a number"},
      {R"({"args":{}})", "Args must be a string or null, not an object"},
      {R"({"ENVſ":[]})", "Envs must be a string or null, not an array"},
      {R"({"wd":false})", "Wd must be a string or null, not a boolean"},
      // A later string does not mend a wrong type; the first wrong one is named.
      {R"({"Exec":1,"Exec":"a","Wd":true})", "Exec must be a string or null, not a number"},
      // Syntax is checked in full before types or null are looked at.
      {R"({"Exec":1,})", "invalid character '}' looking for beginning of object key string"},
      {"null x", "invalid character 'x' after top-level value"},
      {"{}{}", "invalid character '{' after top-level value"},
      {"{} []", "invalid character '[' after top-level value"},
      {"{}\f", "invalid byte 0x0c after top-level value"},
      {"{\"Exec\":\"a\nb\"}", "invalid byte 0x0a in string literal"},
      {"{\"x\":\"\x01\"}", "invalid byte 0x01 in string literal"},
      {"{\"x\":\"\x1f\"}", "invalid byte 0x1f in string literal"},
      {"{\"Ex\tec\":\"a\"}", "invalid byte 0x09 in string literal"},
      {R"({"Exec":"a")", eof},
      {R"({"Exec":"a)", eof},
      {R"({"Exec":)", eof},
      {R"({"Exec":"\)", eof},
      {R"({"Exec":"\u12)", eof},
      {"{", eof},
      {R"({'Exec':"a"})", "invalid character ''' looking for beginning of object key string"},
      {R"({Exec:"a"})", "invalid character 'E' looking for beginning of object key string"},
      {R"({"a" 1})", "invalid character '1' after object key"},
      {R"({"a":1 "b":2})", "invalid character '\"' after object key:value pair"},
      {R"({"a":[1 2]})", "invalid character '2' after array element"},
      {R"({"a":[1,]})", "invalid character ']' looking for beginning of value"},
      {R"({"a":{"b":1,}})", "invalid character '}' looking for beginning of object key string"},
      {R"({"a":{"b"}})", "invalid character '}' after object key"},
      {R"({"a":01})", "invalid character '1' after object key:value pair"},
      {R"({"a":1.})", "invalid character '}' after decimal point in numeric literal"},
      {R"({"a":.5})", "invalid character '.' looking for beginning of value"},
      {R"({"a":-})", "invalid character '}' in numeric literal"},
      {R"({"a":1e})", "invalid character '}' in exponent of numeric literal"},
      {R"({"a":1e+})", "invalid character '}' in exponent of numeric literal"},
      {R"({"a":+1})", "invalid character '+' looking for beginning of value"},
      {R"({"a":NaN})", "invalid character 'N' looking for beginning of value"},
      {R"({"a":tru})", "invalid character '}' in literal true (expecting 'e')"},
      {R"({"a":nul)", eof},
      {R"({"a":True})", "invalid character 'T' looking for beginning of value"},
      {R"({"a":"\x"})", "invalid character 'x' in string escape code"},
      {R"({"a":"\U0041"})", "invalid character 'U' in string escape code"},
      {R"({"a":"\u12g4"})", "invalid character 'g' in \\u hexadecimal character escape"},
      {R"({"a":"\ud800\u12g4"})", "invalid character 'g' in \\u hexadecimal character escape"},
      {"{\"a\":\xff}", "invalid byte 0xff looking for beginning of value"},
  };
  // Each document must fail with exactly its text. Wrong member types are reported under the
  // field's canonical name, such as Args for "args" and Envs for the long-s spelling.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    auto got = DecodeCfg(c.doc);
    ASSERT_FALSE(got.has_value()) << Show(*got);
    EXPECT_EQ(got.error().text, c.want);
  }
}

// nested(n) puts n arrays inside the object, so with the object counted there are n + 1 levels.
// 9999 arrays make 10000 levels and pass, while 10000 arrays make 10001 and are refused, which
// puts the limit at 10000.
TEST(DecodeCfg, NestingIsBoundedWithoutExhaustingTheStack) {
  const auto nested = [](std::size_t depth) {
    return R"({"skip":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"Exec":"e"})";
  };
  // The object itself counts as one level.
  auto ok = DecodeCfg(nested(9999));
  ASSERT_TRUE(ok.has_value()) << ok.error().text;
  EXPECT_EQ(ok->Exec, "e");
  auto deep = DecodeCfg(nested(10000));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().text, "exceeded max depth");

  // Far deeper documents, unclosed or balanced, must fail and return. The balanced one with a
  // million pairs is refused by the depth bound alone.
  for (const std::string& doc : {std::string(100000, '['), "{\"a\":" + std::string(100000, '{'),
                                 std::string(1000000, '[') + std::string(1000000, ']')}) {
    EXPECT_FALSE(DecodeCfg(doc).has_value());
  }
}

// Random texts of valid UTF-8, weighted towards the characters the writer treats specially.
std::string RandomText(std::mt19937& rng) {
  // These are the characters the encoder escapes or replaces, plus a few others such as U+FFFD,
  // which must come back as itself.
  static const char32_t special[] = {'"', '\\', '/',    '\n',   '\r',   '\t', 0,   8,
                                     12,  0x1b, 0x1f,   0x7f,   '<',    '>',  '&', ' ',
                                     ';', '=',  0x2028, 0x2029, 0xFFFD, 0x17F};
  std::string s;
  // Lengths run from 0 to 40 characters, so empty fields come up too.
  const int len = std::uniform_int_distribution<int>(0, 40)(rng);
  for (int i = 0; i < len; ++i) {
    char32_t cp;
    // Four equally likely classes: the special list, ASCII, the rest of the Basic Multilingual
    // Plane, and the characters beyond it.
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
      case 0:
        cp = special[std::uniform_int_distribution<std::size_t>(0, std::size(special) - 1)(rng)];
        break;
      case 1:
        cp = std::uniform_int_distribution<char32_t>(0, 0x7f)(rng);
        break;
      case 2:
        cp = std::uniform_int_distribution<char32_t>(0x80, 0xFFFF)(rng);
        break;
      default:
        cp = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng);
        break;
    }
    // Surrogate code points have no valid UTF-8 form, so drawing one would feed invalid text and
    // defeat the exact round trip; U+E000 takes its place.
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xE000;
    AppendUtf8(s, cp);
  }
  return s;
}

TEST(CfgRoundTrip, ValidTextsComeBackUnchangedAndInvalidOnesRepaired) {
  // A fixed seed makes every run draw the same texts, so a failure repeats.
  std::mt19937 rng(20240611);
  for (int i = 0; i < 2000; ++i) {
    // All four fields are random and independent, so the escaping is exercised in each position.
    const myCfg cfg{RandomText(rng), RandomText(rng), RandomText(rng), RandomText(rng)};
    auto back = DecodeCfg(EncodeCfg(cfg));
    ASSERT_TRUE(back.has_value()) << back.error().text;
    ASSERT_EQ(*back, cfg) << Show(cfg);
  }
  // Arbitrary bytes come back with each invalid byte as U+FFFD.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 2000; ++i) {
    // Lengths run from 0 to 23 (byte % 24), and each byte takes any of 256 values, so most strings
    // hold invalid UTF-8.
    std::string raw(static_cast<std::size_t>(byte(rng) % 24), '\0');
    for (char& ch : raw) ch = static_cast<char>(byte(rng));
    // Exec and Wd carry the same raw bytes, which checks that the repair does not depend on the
    // field.
    auto back = DecodeCfg(EncodeCfg(myCfg{raw, "", "", raw}));
    ASSERT_TRUE(back.has_value()) << back.error().text;
    // The encoder's repair must agree with ToValidUtf8's, byte for byte.
    ASSERT_EQ(back->Exec, ToValidUtf8(raw));
    ASSERT_EQ(back->Wd, ToValidUtf8(raw));
  }
}

TEST(WriteCfgFile, WritesTheEncodedBytesAndTheyReadBack) {
  TempDir dir;
  const std::string path = dir.File("app.json");
  // A known umask makes the new file's mode predictable. It is restored straight after the write
  // so that later tests see the old one.
  const mode_t old = umask(022);
  const myCfg cfg{" /usr/bin/tool ", "-a <b>", "A=1;B=\u00e9", ""};
  auto w = WriteCfgFile(path, cfg);
  umask(old);
  ASSERT_TRUE(w.has_value()) << w.error().text;
  EXPECT_EQ(ReadFile(path), EncodeCfg(cfg));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);  // 0666 less the umask
  auto r = GetCfgFromJSON(path);
  ASSERT_TRUE(r.has_value()) << r.error().text;
  EXPECT_EQ(*r, cfg);

  // A longer file is truncated, not overwritten in place; an existing file keeps its mode.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // 500 bytes against the 39 of an empty config: if the file were not truncated, 461 x's would
  // trail the new text.
  dir.Write("app.json", std::string(500, 'x'));
  ASSERT_TRUE(WriteCfgFile(path, myCfg{}).has_value());
  EXPECT_EQ(ReadFile(path), EncodeCfg(myCfg{}));
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Errors name the step, "open" or "write", then the path and the system's error text.
TEST(WriteCfgFile, ReportsFailedOpenAndWrite) {
  TempDir dir;
  const std::string missing = dir.File("nodir/app.json");
  auto w = WriteCfgFile(missing, myCfg{});
  ASSERT_FALSE(w.has_value());
  EXPECT_EQ(w.error().text, "open " + missing + ": No such file or directory");

  // A directory is refused at open, before any write.
  auto d = WriteCfgFile(dir.path(), myCfg{});
  ASSERT_FALSE(d.has_value());
  EXPECT_EQ(d.error().text, "open " + dir.path() + ": Is a directory");

  // A full disk must not pass for a written file.
  {
    // The encoded empty config is 39 bytes, past the 10-byte limit, so the write fails with EFBIG
    // instead of raising the signal.
    const testing::fileSizeLimit full(10);
    auto f = WriteCfgFile(dir.File("full.json"), myCfg{});
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().text, "write " + dir.File("full.json") + ": File too large");
  }

  // A FIFO or a device in the file's place is refused at once, whether or not anyone reads it.
  const std::string fifo = dir.File("fifo.json");
  // The FIFO has no reader yet, which is the case where a plain write-only open would block.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(20);  // without the mend the open waits for a reader for good
  auto p = WriteCfgFile(fifo, myCfg{});
  ASSERT_FALSE(p.has_value());
  EXPECT_EQ(p.error().text, "open " + fifo + ": not a regular file");
  // O_NONBLOCK lets this reader open without waiting for a writer. With a reader present, a
  // write-only open would succeed, so the refusal below must come from the file type.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  auto r = WriteCfgFile(fifo, myCfg{});
  close(reader);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text, "open " + fifo + ": not a regular file");
  // Cancels the timeout once both FIFO opens have returned.
  alarm(0);
  // /dev/null is a character device. Writes to it would succeed, yet it is refused like the FIFO.
  auto n = WriteCfgFile("/dev/null", myCfg{});
  ASSERT_FALSE(n.has_value());
  EXPECT_EQ(n.error().text, "open /dev/null: not a regular file");
}

TEST(GetCfgFromJSON, GivesTheFileSystemsErrors) {
  TempDir dir;
  const std::string missing = dir.File("app.json");
  auto m = GetCfgFromJSON(missing);
  ASSERT_FALSE(m.has_value());
  EXPECT_EQ(m.error().text, "open " + missing + ": No such file or directory");

  // Opening a directory for reading succeeds, so its error surfaces at the read and carries that
  // prefix.
  auto d = GetCfgFromJSON(dir.path());
  ASSERT_FALSE(d.has_value());
  EXPECT_EQ(d.error().text, "read " + dir.path() + ": Is a directory");

  // Empty, or cut short by a writer caught in the middle: refused as content.
  auto e = GetCfgFromJSON(dir.Write("empty.json", ""));
  ASSERT_FALSE(e.has_value());
  EXPECT_EQ(e.error().text, "unexpected end of JSON input");
  // Dropping the final byte removes the closing brace, which leaves a document cut short.
  const std::string whole = EncodeCfg(myCfg{"a", "b", "c", "d"});
  EXPECT_FALSE(
      GetCfgFromJSON(dir.Write("cut.json", whole.substr(0, whole.size() - 1))).has_value());

  // A file larger than one read chunk is read whole.
  const std::string big = "{\"x\":\"" + std::string(300000, 'y') + "\",\"Exec\":\"tail\"}";
  auto b = GetCfgFromJSON(dir.Write("big.json", big));
  ASSERT_TRUE(b.has_value()) << b.error().text;
  EXPECT_EQ(b->Exec, "tail");
}

TEST(GetCfgFromJSON, GivesPermissionDenied) {
  // The superuser's open ignores permission bits, so the refusal could not be observed.
  if (geteuid() == 0) GTEST_SKIP() << "root reads files without permission";
  TempDir dir;
  const std::string locked = dir.Write("locked.json", "{}");
  // Mode 0 makes the open itself fail, hence the "open" prefix.
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  auto l = GetCfgFromJSON(locked);
  ASSERT_FALSE(l.has_value());
  EXPECT_EQ(l.error().text, "open " + locked + ": Permission denied");
}

}  // namespace
}  // namespace velvane
