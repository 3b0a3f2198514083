/*
 * Tests the database chunk parser. Helpers build record images with RecordBuilder; the fixture
 * writes them to a temporary file and reads them through FileChunkReader into a DbChunk tree whose
 * bytes live in a RecordArena. The tests check the tree's shape, how much of each record a node
 * keeps, where the reader stops, and that bad lengths, truncation and deep nesting throw
 * MalformedDatabase. Other tests cover keeping only some sets, a ListSink fed the lists' records
 * instead of the tree, bounds on arena memory, AddressSanitizer poisoning past each record, and,
 * on Linux, a stream read in steps giving the same tree as a file.
 */
#include "itunesdb/parse_chunk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/paths.h"
#include "mkipod/record_builder.h"
#include "support/temp_folder.h"

namespace kestrune::itunesdb {
namespace {

using mkipod::Bytes;
using mkipod::RecordBuilder;

// Joins the parts end to end, in the order given.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) mkipod::Append(all, part);
  return all;
}

// A 104-byte root header with the given sets as children. AsList(20) writes the child count at
// byte 20, the offset that later tests overwrite to change that count.
Bytes Mhbd(std::initializer_list<Bytes> sets) {
  RecordBuilder mhbd("mhbd", 104);
  for (const Bytes& set : sets) mhbd.Child(set);
  return mhbd.AsList(20);
}

// A 96-byte set header with its type at byte 12, the offset read back as the set type; ByLength
// fills in the total length.
Bytes Mhsd(std::uint32_t type, std::initializer_list<Bytes> children = {}) {
  RecordBuilder mhsd("mhsd", 96);
  mhsd.U32(12, type);
  for (const Bytes& child : children) mhsd.Child(child);
  return mhsd.ByLength();
}

// Parses bytes written to a file, the way the loader reads a device's database.
class ParseTest : public ::testing::Test {
 protected:
  // Each call writes the file again but reuses the fixture's arena, so BytesHeld grows across
  // calls within one test. endPosition_ records how far the reader got, so tests can check that
  // nothing past the records was read.
  DbChunk Parse(const Bytes& bytes) {
    const auto path = folder_ / "iTunesDB";
    test::WriteBytes(path, bytes);
    base::FileHandle file = base::OpenForReading(path);
    FileChunkReader reader(file.get(), arena_);
    DbChunk root = ParseDatabase(reader, arena_);
    endPosition_ = reader.Tell();
    return root;
  }

  test::TempFolder folder_;
  RecordArena arena_;
  // Stays -1 until Parse returns; a throwing parse leaves it unchanged.
  std::int32_t endPosition_ = -1;
};

TEST_F(ParseTest, HeaderOnlyRootHasNoChildren) {
  const DbChunk root = Parse(Mhbd({}));
  EXPECT_EQ(root.Tag(), kTagMhbd);
  // The root keeps only its 104-byte header, not the bytes of its children.
  EXPECT_EQ(root.rawRecord.size(), 104u);
  EXPECT_TRUE(root.children.empty());
}

TEST_F(ParseTest, EmptyContainersHaveNoChildrenAndReadNothingMore) {
  const Bytes emptySet = Mhsd(1);
  RecordBuilder emptyList("mhlt", 92);
  const DbChunk root = Parse(Mhbd({emptySet, Mhsd(2, {emptyList.AsList()})}));
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_TRUE(root.children[0].children.empty());
  ASSERT_EQ(root.children[1].children.size(), 1u);
  EXPECT_TRUE(root.children[1].children[0].children.empty());
  // Nothing but headers: root 104, two sets at 96 each, one list 92.
  EXPECT_EQ(endPosition_, 104 + 96 + 96 + 92);
}

TEST_F(ParseTest, KeepsHeadersOnlyButStringRecordsWhole) {
  RecordBuilder track("mhit", 156);
  track.U32(16, 52).Child(mkipod::StringMhod(1, u"Title"));
  RecordBuilder list("mhlt", 92);
  list.Child(track.ByLength());
  const DbChunk root = Parse(Mhbd({Mhsd(1, {list.AsList()})}));
  const DbChunk& mhit = root.children[0].children[0].children[0];
  // A track keeps only its 156-byte header, although its total length includes its string record.
  EXPECT_EQ(mhit.rawRecord.size(), 156u);
  EXPECT_EQ(mhit.U32At(16), 52u);
  ASSERT_EQ(mhit.children.size(), 1u);
  // A string record is kept whole: its 24-byte header, 16 further bytes, and 10 bytes for the five
  // UTF-16 units of "Title".
  EXPECT_EQ(mhit.children[0].rawRecord.size(), 24u + 16u + 10u);
}

TEST_F(ParseTest, ChildrenComeInFileOrder) {
  RecordBuilder list("mhlt", 92);
  // Ids are written from 5 down to 1, so the expected order is 5, 4, 3, 2, 1.
  for (std::uint32_t id = 5; id > 0; --id) {
    RecordBuilder track("mhit", 156);
    list.Child(track.U32(16, id).ByLength());
  }
  const DbChunk root = Parse(Mhbd({Mhsd(1, {list.AsList()})}));
  const auto& tracks = root.children[0].children[0].children;
  ASSERT_EQ(tracks.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(tracks[i].U32At(16), 5 - i);
}

// A name record of type 2 holds a child only in the photo family; the walk of the enclosing
// container goes on after that child.
Bytes NameRecordWithChild() {
  // An mhni holding a type-3 string record, wrapped as the body of a type-2 record.
  RecordBuilder mhni("mhni", 76);
  mhni.Child(mkipod::StringMhod(3, u"thumb"));
  return mkipod::RawMhod(2, mhni.ByLength());
}

TEST_F(ParseTest, StringRecordOfType2HasAChildOnlyBelowThePhotoRoot) {
  RecordBuilder image("mhii", 152);
  image.Child(NameRecordWithChild()).Child(mkipod::StringMhod(1, u"after"));
  RecordBuilder images("mhli", 92);
  images.Child(image.ByLength());
  RecordBuilder photoRoot("mhfd", 132);
  photoRoot.Child(images.AsList());
  RecordBuilder musicTrack("mhit", 156);
  // The same record type with 40 zero bytes under a music track; there it must stay childless.
  musicTrack.Child(mkipod::RawMhod(2, Bytes(40)));
  RecordBuilder tracks("mhlt", 92);
  tracks.Child(musicTrack.ByLength());

  // A set of type 9 holds the photo root; AsList(20) gives it a child count at byte 20.
  const DbChunk root = Parse(Mhbd({Mhsd(1, {tracks.AsList()}), Mhsd(9, {photoRoot.AsList(20)})}));
  const DbChunk& musicMhod = root.children[0].children[0].children[0].children[0];
  EXPECT_TRUE(musicMhod.children.empty());

  // Set of type 9, then the photo root, then the image list, then the first image.
  const DbChunk& mhii = root.children[1].children[0].children[0].children[0];
  ASSERT_EQ(mhii.children.size(), 2u);
  const DbChunk& name = mhii.children[0];
  ASSERT_EQ(name.children.size(), 1u);
  EXPECT_EQ(name.children[0].Tag(), kTagMhni);
  ASSERT_EQ(name.children[0].children.size(), 1u);
  EXPECT_EQ(name.children[0].children[0].U32At(12), 3u);
  // Type 1 is the "after" record, read as the image's second child once the name record's child
  // ends.
  EXPECT_EQ(mhii.children[1].U32At(12), 1u);  // the sibling after the child's end
}

TEST_F(ParseTest, NameRecordsThatClaimTheRestOfTheFileCostNoMoreThanTheFile) {
  // Photo name records, each claiming everything after it as its total length, each holding a
  // 100-byte child; the next one starts right after that child. Read whole, each would hold the
  // rest of the file again.
  constexpr std::uint32_t kRecords = 2000;
  // Each name record has a 24-byte header and is followed by a 100-byte record.
  constexpr std::uint32_t kEach = 24 + 100;
  RecordBuilder photoRoot("mhfd", 132);
  // The photo root claims kRecords children.
  photoRoot.U32(20, kRecords);
  Bytes file = Mhbd({});
  // The empty root claims one child: the photo root, which sits directly below it.
  base::StoreU32Le(file.data() + 20, 1);
  mkipod::Append(file, photoRoot.ByLength());
  // The final size is computed up front, so each name record can claim everything from its own
  // start to the end of the file.
  const std::size_t total = file.size() + std::size_t{kRecords} * kEach;
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    RecordBuilder name("mhod", 24);
    // Type 2 at byte 12 marks a name record.
    name.U16(12, 2);
    Bytes record = name.ByLength();
    // Byte 8 holds the total length. The first record, at 104 + 132 = 236, claims 248236 - 236
    // bytes.
    base::StoreU32Le(record.data() + 8, static_cast<std::uint32_t>(total - file.size()));
    mkipod::Append(file, record);
    mkipod::Append(file, RecordBuilder("zzzz", 100).ByLength());
  }
  ASSERT_EQ(file.size(), total);

  const DbChunk root = Parse(file);
  ASSERT_EQ(root.children.size(), 1u);
  ASSERT_EQ(root.children[0].children.size(), kRecords);
  EXPECT_EQ(root.children[0].children[kRecords - 1].children[0].Tag(), TagValue("zzzz"));
  EXPECT_EQ(endPosition_, static_cast<std::int32_t>(total));
  // Copying each claimed remainder would cost about 2000 × 248236 / 2, some 248 MB; the arena must
  // stay within eight times the 248236-byte file.
  EXPECT_LE(arena_.BytesHeld(), 8 * total);
}

TEST_F(ParseTest, ReadsPastARecordsEndAreSeenByTheAddressSanitizer) {
#ifndef KESTRUNE_ADDRESS_SANITIZER
  // Without the macro the poisoning checks cannot run, so the test is skipped.
  GTEST_SKIP() << "built without AddressSanitizer";
#else
  RecordBuilder track("mhit", 156);
  track.Child(mkipod::StringMhod(1, u"Title")).Child(mkipod::StringMhod(4, u"Artist"));
  RecordBuilder list("mhlt", 92);
  list.Child(track.ByLength()).Child(track.ByLength());
  const DbChunk root = Parse(Mhbd({Mhsd(1, {list.AsList()})}));
  // Gathers every node breadth first. Indexing, rather than iterating, lets the vector grow during
  // the walk, and the pointers stay valid because the tree itself is not changed.
  std::vector<const DbChunk*> nodes{&root};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    for (const DbChunk& child : nodes[i]->children) nodes.push_back(&child);
  }
  // The root, one set, one list, two tracks and four string records.
  ASSERT_EQ(nodes.size(), 9u);
  for (const DbChunk* node : nodes) {
    const unsigned char* end = node->rawRecord.data() + node->rawRecord.size();
    // A record's last byte is readable, and the 48 bytes after it are poisoned, so any read past a
    // record's end is reported.
    EXPECT_FALSE(__asan_address_is_poisoned(end - 1));
    for (std::size_t past = 0; past < 48; ++past) {
      EXPECT_TRUE(__asan_address_is_poisoned(end + past)) << TagText(node->Tag()) << " +" << past;
    }
  }
#endif
}

TEST_F(ParseTest, SetsOfOtherTypesCanBeReadWithoutBeingKept) {
  RecordBuilder tracks("mhlt", 92);
  RecordBuilder track("mhit", 156);
  tracks.Child(track.U32(16, 7).Child(mkipod::StringMhod(1, u"kept")).ByLength());
  RecordBuilder copies("mhlp", 92);
  for (int i = 0; i < 2000; ++i) {
    RecordBuilder playlist("mhyp", 184);
    copies.Child(playlist.Child(mkipod::StringMhod(1, u"a copy of a playlist")).ByLength());
  }
  // The set of type 3 holds 2000 playlist copies and comes first, so skipping it has to leave the
  // reader where the track set starts.
  const Bytes file = Mhbd({Mhsd(3, {copies.AsList()}), Mhsd(1, {tracks.AsList()}), Mhsd(2)});

  const DbChunk whole = Parse(file);
  ASSERT_EQ(whole.children.size(), 3u);
  EXPECT_EQ(whole.children[0].children[0].children.size(), 2000u);
  // Bytes held after keeping every set, to compare with the selective parse.
  const std::size_t wholeBytes = arena_.BytesHeld();

  RecordArena arena;
  const auto path = folder_ / "sets";
  test::WriteBytes(path, file);
  base::FileHandle stream = base::OpenForReading(path);
  FileChunkReader reader(stream.get(), arena);
  // Only track and playlist sets keep their contents; the others are still read.
  const DbChunk root = ParseDatabase(reader, arena, KeptSets::kTracksAndPlaylists);
  EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(file.size()));
  ASSERT_EQ(root.children.size(), 3u);
  EXPECT_EQ(root.children[0].U32At(12), 3u);
  EXPECT_EQ(root.children[0].rawRecord.size(), 96u);
  // The set of type 3 keeps its 96-byte header and no children.
  EXPECT_TRUE(root.children[0].children.empty());
  const DbChunk& kept = root.children[1].children[0].children[0];
  EXPECT_EQ(kept.U32At(16), 7u);
  ASSERT_EQ(kept.children.size(), 1u);
  // 24 + 16 as before, plus 8 bytes for the four UTF-16 units of "kept".
  EXPECT_EQ(kept.children[0].rawRecord.size(), 24u + 16u + 8u);
  // Both arenas hold the file's image once; what is made beside it is what counts.
  EXPECT_LT((arena.BytesHeld() - file.size()) * 4, wholeBytes - file.size());

  // What is not kept is still read whole and checked.
  Bytes broken = file;
  // 104 + 96 + 92 is where the first playlist copy starts; byte 4 is its header length, and 3 is
  // below the 8-byte minimum.
  base::StoreU32Le(broken.data() + 104 + 96 + 92 + 4, 3);  // the first copy's header length
  test::WriteBytes(path, broken);
  base::FileHandle again = base::OpenForReading(path);
  RecordArena other;
  FileChunkReader brokenReader(again.get(), other);
  EXPECT_THROW(ParseDatabase(brokenReader, other, KeptSets::kTracksAndPlaylists),
               MalformedDatabase);
}

// What a sink is shown, in order: "list SET-TYPE INDEX" and "item TAG CHILD-TAGS".
class RecordingSink final : public ListSink {
 public:
  // Records the set's type from byte 12, the list's index within its set, and the list's tag.
  void BeginList(const DbChunk& set, std::size_t index, const DbChunk& list) override {
    seen.push_back("list " + std::to_string(set.U32At(12)) + " " + std::to_string(index) + " " +
                   TagText(list.Tag()));
  }
  // One line per item: its tag, then each child's tag, with a "+" after any child that has
  // children of its own.
  void Item(const DbChunk& item) override {
    std::string line = "item " + TagText(item.Tag());
    for (const DbChunk& child : item.children) {
      line += " " + TagText(child.Tag());
      // Nothing below an item's own records is gathered.
      if (!child.children.empty()) line += "+";
    }
    seen.push_back(line);
  }
  std::vector<std::string> seen;
};

TEST_F(ParseTest, ASinkIsShownTheListsRecordsInsteadOfTheTreeKeepingThem) {
  RecordBuilder tracks("mhlt", 92);
  RecordBuilder first("mhit", 156);
  tracks.Child(
      first.Child(mkipod::StringMhod(1, u"a")).Child(mkipod::StringMhod(4, u"b")).ByLength());
  RecordBuilder second("mhit", 156);
  tracks.Child(second.ByLength());
  RecordBuilder item("mhip", 76);
  item.Child(mkipod::PositionMhod(3));
  RecordBuilder playlist("mhyp", 184);
  playlist.Child(mkipod::StringMhod(1, u"P")).Child(item.ByLength());
  RecordBuilder playlists("mhlp", 92);
  playlists.Child(playlist.ByLength());
  RecordBuilder copies("mhlp", 92);
  copies.Child(RecordBuilder("mhyp", 184).ByLength());
  // The set of type 2 holds a playlist list followed by a bare 12-byte mhzz, which becomes that
  // set's second list.
  const Bytes file = Mhbd({Mhsd(1, {tracks.AsList()}), Mhsd(3, {copies.AsList()}),
                           Mhsd(2, {playlists.AsList(), RecordBuilder("mhzz", 12).ByLength()})});
  const auto path = folder_ / "sink";
  test::WriteBytes(path, file);
  base::FileHandle stream = base::OpenForReading(path);
  FileChunkReader reader(stream.get(), arena_);
  // The root header is read on its own and then handed to ParseChunk together with the sink.
  std::optional<RecordBytes> head = reader.ReadChunk(ChunkContext::kNone);
  ASSERT_TRUE(head);
  RecordingSink sink;
  const DbChunk root =
      ParseChunk(*head, reader, ChunkContext::kNone, arena_, KeptSets::kTracksAndPlaylists, &sink);
  EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(file.size()));
  // The set of type 3 is not kept, so it is not shown either.
  EXPECT_EQ(sink.seen,
            (std::vector<std::string>{"list 1 0 mhlt", "item mhit mhod mhod", "item mhit",
                                      "list 2 0 mhlp", "item mhyp mhod mhip", "list 2 1 mhzz"}));
  ASSERT_EQ(root.children.size(), 3u);
  ASSERT_EQ(root.children[0].children.size(), 1u);
  // Items given to the sink are not kept in the tree: the track list is left childless.
  EXPECT_TRUE(root.children[0].children[0].children.empty());
  // The set of type 2 still keeps both of its lists.
  EXPECT_EQ(root.children[2].children.size(), 2u);
}

TEST_F(ParseTest, UnknownTagsKeepOnlyTheirHeader) {
  // The unknown record claims a 40-byte total; only its 16-byte header belongs to it, and the
  // string record behind it is read as the next sibling.
  RecordBuilder unknown("mhzz", 16);
  Bytes unknownBytes = unknown.ByLength();
  // The total length claims 40 bytes; the parser must still treat only the 16-byte header as this
  // record.
  base::StoreU32Le(unknownBytes.data() + 8, 40);
  RecordBuilder track("mhit", 156);
  track.Child(unknownBytes).Child(mkipod::StringMhod(1, u"x"));
  RecordBuilder list("mhlt", 92);
  list.Child(track.ByLength());
  const DbChunk root = Parse(Mhbd({Mhsd(1, {list.AsList()})}));
  const DbChunk& mhit = root.children[0].children[0].children[0];
  ASSERT_EQ(mhit.children.size(), 2u);
  EXPECT_EQ(mhit.children[0].rawRecord.size(), 16u);
  EXPECT_TRUE(mhit.children[0].children.empty());
  EXPECT_EQ(mhit.children[1].Tag(), kTagMhod);
}

TEST_F(ParseTest, RefusesFilesThatEndInsideARecord) {
  const Bytes whole = Mhbd({Mhsd(1, {mkipod::RecordBuilder("mhlt", 92).AsList()})});
  // Inside the first 8 bytes of a record, inside a header, at the end of the data.
  for (std::size_t cut : {std::size_t{3}, std::size_t{50}, std::size_t{104 + 4},
                          std::size_t{104 + 60}, whole.size() - 1}) {
    Bytes truncated(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(Parse(truncated), MalformedDatabase) << "cut at " << cut;
  }
}

TEST_F(ParseTest, RefusesStringRecordsCutInsideTheirTotalLength) {
  RecordBuilder track("mhit", 156);
  track.Child(mkipod::StringMhod(1, u"A long enough title"));
  RecordBuilder list("mhlt", 92);
  list.Child(track.ByLength());
  const Bytes whole = Mhbd({Mhsd(1, {list.AsList()})});
  // The root, set, list and track headers come before the string record.
  const std::size_t mhodStart = 104 + 96 + 92 + 156;
  // The cuts fall 10 and 30 bytes into the string record, and 2 bytes before the end of the file.
  for (std::size_t cut : {mhodStart + 10, mhodStart + 30, whole.size() - 2}) {
    Bytes truncated(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(Parse(truncated), MalformedDatabase) << "cut at " << cut;
  }
}

TEST_F(ParseTest, RefusesImpossibleLengths) {
  Bytes shortHeader = Mhbd({Mhsd(1)});
  // Byte 4 of the set holds its header length.
  base::StoreU32Le(shortHeader.data() + 104 + 4, 7);  // a header below 8 bytes
  EXPECT_THROW(Parse(shortHeader), MalformedDatabase);

  Bytes totalBelowHeader = Mhbd({Mhsd(1)});
  // A total length of 50 is below the set's own 96-byte header.
  base::StoreU32Le(totalBelowHeader.data() + 104 + 8, 50);
  EXPECT_THROW(Parse(totalBelowHeader), MalformedDatabase);

  Bytes headerPastEnd = Mhbd({Mhsd(1)});
  base::StoreU32Le(headerPastEnd.data() + 104 + 4, 0x7FFFFFF0);  // never allocated
  EXPECT_THROW(Parse(headerPastEnd), MalformedDatabase);

  Bytes mhodTotalBelowHeader = Mhbd({Mhsd(1, {mkipod::StringMhod(1, u"x")})});
  // A total of 20 is below the string record's 24-byte header.
  base::StoreU32Le(mhodTotalBelowHeader.data() + 104 + 96 + 8, 20);
  EXPECT_THROW(Parse(mhodTotalBelowHeader), MalformedDatabase);

  // A 16-byte root header ends before byte 20, where the child count would be.
  Bytes countOutsideHeader = Concat({RecordBuilder("mhbd", 16).ByLength()});
  EXPECT_THROW(Parse(countOutsideHeader), MalformedDatabase);

  Bytes moreChildrenThanData = Mhbd({Mhsd(1)});
  // The root claims three sets, but only one follows.
  base::StoreU32Le(moreChildrenThanData.data() + 20, 3);
  EXPECT_THROW(Parse(moreChildrenThanData), MalformedDatabase);
}

TEST_F(ParseTest, RefusesNestingBeyondItsLimit) {
  // A chain of sets of type 7, each inside the last, depth deep below the root.
  auto nested = [](int depth) {
    Bytes inner = Mhsd(7);
    for (int i = 1; i < depth; ++i) inner = Mhsd(7, {inner});
    return Mhbd({inner});
  };
  // Exactly kMaximumNesting levels parse; one more throws.
  EXPECT_NO_THROW(Parse(nested(kMaximumNesting)));
  EXPECT_THROW(Parse(nested(kMaximumNesting + 1)), MalformedDatabase);
}

#if defined(__linux__)
// Tag, size and child count of every node, depth first: what a tree holds, wherever its bytes are.
void Describe(const DbChunk& node, std::vector<std::size_t>& into) {
  // Tag, kept size and child count of each node, so trees whose bytes sit in different places can
  // be compared.
  into.insert(into.end(), {node.Tag(), node.rawRecord.size(), node.children.size()});
  for (const DbChunk& child : node.children) Describe(child, into);
}

// A stream that cannot be mapped (one in memory here, any file on Windows) is read into the
// image in steps instead; the tree and the refusals are the same.
TEST_F(ParseTest, AStreamReadInStepsGivesTheTreeAMappedFileGives) {
  RecordBuilder tracks("mhlt", 92);
  // 30000 tracks whose titles vary with id % 50, making a file of several megabytes.
  for (std::uint32_t id = 1; id <= 30000; ++id) {
    RecordBuilder track("mhit", 156);
    track.U32(16, id).Child(
        mkipod::StringMhod(1, u"a title of some length, " + std::u16string(id % 50, u'x')));
    tracks.Child(track.ByLength());
  }
  Bytes file = Mhbd({Mhsd(1, {tracks.AsList()}), Mhsd(2)});
  // Large enough that reading in steps takes several steps.
  ASSERT_GT(file.size(), std::size_t{8} << 20);  // several steps of the reader
  std::vector<std::size_t> mapped;
  Describe(Parse(file), mapped);

  auto parseInMemory = [](Bytes bytes, std::vector<std::size_t>& tree) {
    // fmemopen gives a stdio stream over memory, which the reader reads in steps.
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(stream, nullptr);
    RecordArena arena;
    FileChunkReader reader(stream, arena);
    // The stream is closed before the exception is rethrown, so EXPECT_THROW still sees
    // MalformedDatabase.
    try {
      Describe(ParseDatabase(reader, arena), tree);
    } catch (...) {
      std::fclose(stream);
      throw;
    }
    // A successful read ends exactly at the end of the data.
    EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size()));
    std::fclose(stream);
  };
  std::vector<std::size_t> read;
  parseInMemory(file, read);
  EXPECT_EQ(read, mapped);

  // Cuts at the last byte, just past 4 MiB and at 200 bytes; both ways of reading must refuse each
  // one.
  for (std::size_t cut : {file.size() - 1, (std::size_t{4} << 20) + 3, std::size_t{200}}) {
    const Bytes shorter(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    std::vector<std::size_t> ignored;
    EXPECT_THROW(parseInMemory(shorter, ignored), MalformedDatabase) << cut;
    EXPECT_THROW(Parse(shorter), MalformedDatabase) << cut;
  }
}
#endif

// With no parent context, ReadChunk returns only the set's 96-byte header, then the whole 44-byte
// string record (24 + 16 + 4 bytes for "ab"), then nothing at the end of the file.
TEST_F(ParseTest, ReadChunkStopsAtTheHeaderOrAtTheEndOfAStringRecord) {
  const Bytes bytes = Concat({Mhsd(1, {mkipod::StringMhod(1, u"ab")})});
  test::WriteBytes(folder_ / "records", bytes);
  base::FileHandle file = base::OpenForReading(folder_ / "records");
  FileChunkReader reader(file.get(), arena_);
  ASSERT_TRUE(reader.ReadChunk(ChunkContext::kMusic).has_value());
  EXPECT_EQ(reader.Tell(), 96);
  const auto mhod = reader.ReadChunk(ChunkContext::kMusic);
  ASSERT_TRUE(mhod.has_value());
  EXPECT_EQ(mhod->size(), 44u);
  EXPECT_EQ(reader.Tell(), 96 + 44);
  EXPECT_FALSE(reader.ReadChunk(ChunkContext::kMusic).has_value());
}

}  // namespace
}  // namespace kestrune::itunesdb
