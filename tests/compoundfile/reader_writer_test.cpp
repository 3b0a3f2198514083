/*
 * Round-trips streams through WriteCompoundFile and CompoundFileReader, and checks what the writer
 * lays down. The tests cover stream sizes around the mini sector, the sector and the mini stream
 * cut-off, as well as a FAT long enough to need a DIFAT sector. They also cover case-folded name
 * lookup, names the writer refuses, and the shape of the directory's sibling tree, which TreeCheck
 * walks straight from the bytes of the written file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>

#include "base/bytes.h"
#include "base/text.h"
#include "base/utf.h"
#include "compoundfile/format.h"
#include "compoundfile/reader.h"
#include "compoundfile/writer.h"
#include "support/random_bytes.h"

namespace kestrune::compoundfile {
namespace {

// Reads a whole stream in pieces of `step` bytes, so that reads cross sector boundaries.
std::vector<unsigned char> ReadAll(StreamReader& stream, std::size_t step) {
  std::vector<unsigned char> bytes;
  std::vector<unsigned char> piece(step);
  for (;;) {
    // A read shorter than step marks the end; when the size is a multiple of step, the last read
    // returns zero and ends the loop.
    const std::size_t got = stream.Read(piece.data(), step);
    // Only the got bytes are kept, since the rest of piece may still hold data from an earlier
    // read.
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < step) return bytes;
  }
}

TEST(CompoundFile, StreamsOfEverySizeClassReadBackWhole) {
  // Around the mini sector (64), the sector (512) and the mini stream cut-off (4096).
  const std::size_t sizes[] = {0, 1, 63, 64, 65, 511, 512, 513, 4095, 4096, 4097, 42000};
  std::vector<NamedStream> streams;
  for (const std::size_t size : sizes) {
    // Names differ by their size digits, and size % 7 + 1 x's mix their lengths; for 42000 that
    // gives sx42000. The size also seeds the random bytes.
    streams.push_back(
        {u"s" + std::u16string(size % 7 + 1, u'x') + base::AsciiToUtf16(std::to_string(size)),
         test::RandomBytes(size, static_cast<unsigned>(size))});
  }
  const auto file = WriteCompoundFile(streams);
  // The writer pads the file to whole sectors.
  EXPECT_EQ(file.size() % kSectorSize, 0u);

  const auto reader = CompoundFileReader::Open(file);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->StreamNames().size(), streams.size());
  for (const NamedStream& written : streams) {
    for (const std::size_t step : {std::size_t{7}, std::size_t{4096}}) {
      // The stream is reopened for each step, so each pass reads from the stream's beginning.
      auto stream = reader->OpenStream(written.name);
      ASSERT_TRUE(stream) << written.bytes.size();
      EXPECT_EQ(stream->Size(), written.bytes.size());
      EXPECT_EQ(ReadAll(*stream, step), written.bytes) << written.bytes.size() << " by " << step;
    }
  }
}

TEST(CompoundFile, AnEmptyRootOpensWithNoStreams) {
  const auto file = WriteCompoundFile({});
  EXPECT_EQ(file.size(), 3 * kSectorSize);  // header, FAT, directory
  const auto reader = CompoundFileReader::Open(file);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->StreamNames().empty());
  EXPECT_FALSE(reader->OpenStream(u"anything"));
}

TEST(CompoundFile, NamesMatchWithAsciiCaseFoldedAndNothingElse) {
  const std::vector<NamedStream> streams = {{u"Main.htm", {1, 2, 3}}, {u"Other", {4}}};
  const auto file = WriteCompoundFile(streams);
  const auto reader = CompoundFileReader::Open(file);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->OpenStream(u"MAIN.HTM"));
  EXPECT_TRUE(reader->OpenStream(u"main.htm"));
  // Only case is folded: a trailing space or a prefix makes a different name.
  EXPECT_FALSE(reader->OpenStream(u"main.htm "));
  EXPECT_FALSE(reader->OpenStream(u"main"));
}

TEST(CompoundFile, AFatLongerThanTheHeaderListsReadsThroughDifatSectors) {
  // 110 FAT sectors cover about 7 MB; 8 MB needs a DIFAT sector beyond the header's 109.
  const std::vector<NamedStream> streams = {{u"big", test::RandomBytes(8u << 20, 1)},
                                            {u"small", test::RandomBytes(100, 2)}};
  const auto file = WriteCompoundFile(streams);
  EXPECT_GE(base::LoadU32Le(file.data() + header::kFatSectorCount), 110u);
  EXPECT_EQ(base::LoadU32Le(file.data() + header::kDifatSectorCount), 1u);
  const auto reader = CompoundFileReader::Open(file);
  ASSERT_TRUE(reader);
  for (const NamedStream& written : streams) {
    auto stream = reader->OpenStream(written.name);
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadAll(*stream, 1u << 20), written.bytes);
  }
}

TEST(CompoundFile, WriterRefusesNamesACompoundFileCannotHold) {
  const auto write = [](std::u16string name) {
    const std::vector<NamedStream> streams = {{std::move(name), {}}};
    return WriteCompoundFile(streams);
  };
  EXPECT_THROW(write(u""), std::invalid_argument);
  // 31 units is the longest name accepted; 32 is refused.
  EXPECT_THROW(write(std::u16string(32, u'a')), std::invalid_argument);
  EXPECT_NO_THROW(write(std::u16string(31, u'a')));
  // Slash, backslash, colon, exclamation mark, a non-ASCII letter and a control character are each
  // refused.
  for (const char16_t* bad : {u"a/b", u"a\\b", u"a:b", u"a!b", u"caf\u00e9", u"tab\t"}) {
    EXPECT_THROW(write(bad), std::invalid_argument) << base::EncodeUtf8(bad);
  }
  // Names that are equal under ASCII case folding collide.
  const std::vector<NamedStream> twins = {{u"Same", {}}, {u"sAME", {}}};
  EXPECT_THROW(WriteCompoundFile(twins), std::invalid_argument);
}

// The sibling tree as ole32 walks it: a search tree in directory order (shorter names first,
// then case-folded units), and a valid red-black tree.
struct TreeCheck {
  const std::vector<unsigned char>& file;
  // The byte offset of the directory's first sector within file. TreeCheck only refers to file, so
  // the vector must outlive the check.
  std::size_t directory;

  const unsigned char* Entry(std::uint32_t id) const {
    return file.data() + directory + id * kDirectoryEntrySize;
  }
  std::u16string Name(std::uint32_t id) const {
    std::u16string name;
    // kNameLength counts bytes including the terminating unit, so a length of 6 gives a two-unit
    // name, read at i = 0 and 1.
    for (std::size_t i = 0; i + 1 < base::LoadU16Le(Entry(id) + entry::kNameLength) / 2u; ++i) {
      name += base::LoadU16Le(Entry(id) + 2 * i);
    }
    return name;
  }
  // Black entries on every path down from `id`, or -1 when the tree breaks a rule below it.
  int BlackHeight(std::uint32_t id, const std::u16string* low, const std::u16string* high,
                  bool parentRed, std::size_t& count) const {
    // An empty child counts as one black level, so a lone black entry has height 2.
    if (id == kNoEntry) return 1;
    ++count;
    const std::u16string name = Name(id);
    // low and high are exclusive bounds inherited from the ancestors, so a name equal to either
    // also breaks the search order.
    if ((low && CompareEntryNames(*low, name) >= 0) ||
        (high && CompareEntryNames(name, *high) >= 0)) {
      return -1;
    }
    const bool red = Entry(id)[entry::kColor] == static_cast<unsigned char>(EntryColor::kRed);
    // A red entry under a red parent breaks the red-black rules.
    if (red && parentRed) return -1;
    const int left =
        BlackHeight(base::LoadU32Le(Entry(id) + entry::kLeftSibling), low, &name, red, count);
    const int right =
        BlackHeight(base::LoadU32Le(Entry(id) + entry::kRightSibling), &name, high, red, count);
    if (left < 0 || left != right) return -1;
    // Red entries add no height, so equal results on both sides mean the same number of black
    // entries on every path.
    return left + (red ? 0 : 1);
  }
};

TEST(CompoundFile, SiblingTreeIsAValidRedBlackSearchTreeForAnyCount) {
  for (std::size_t count = 1; count <= 40; ++count) {
    std::vector<std::size_t> keys(count);
    std::iota(keys.begin(), keys.end(), std::size_t{0});
    // Seeded with the count, so each run writes the same shuffled order.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(static_cast<unsigned>(count)));
    std::vector<NamedStream> streams;
    for (const std::size_t key : keys) {  // mixed lengths and cases, in no particular order
      // key % 2 picks the case and key % 3 the number of underscores: key 5 becomes N__5 and key 4
      // becomes n_4.
      streams.push_back({(key % 2 ? u"N" : u"n") + std::u16string(key % 3, u'_') +
                             base::AsciiToUtf16(std::to_string(key)),
                         {}});
    }
    const auto file = WriteCompoundFile(streams);
    // The offset is (sector + 1) * kSectorSize because the header fills the first sector-sized
    // block, before sector 0.
    const TreeCheck check{
        file, (base::LoadU32Le(file.data() + header::kFirstDirectorySector) + 1) * kSectorSize};
    const std::uint32_t top = base::LoadU32Le(check.Entry(0) + entry::kChild);
    // The tree's top entry must be black.
    EXPECT_EQ(check.Entry(top)[entry::kColor], static_cast<unsigned char>(EntryColor::kBlack));
    std::size_t reached = 0;
    EXPECT_GT(check.BlackHeight(top, nullptr, nullptr, false, reached), 0) << count << " streams";
    // Each stream is reached exactly once from the root's child, so none is left out of the tree
    // and none is visited twice.
    EXPECT_EQ(reached, count);
  }
}

}  // namespace
}  // namespace kestrune::compoundfile
