/*
 * Builds a whole version 3 compound file in memory from named streams. Names and sizes are checked
 * first, and duplicates or too much data throw before any bytes are built. The streams are sorted
 * by compound-file name order, and a layout is planned in which the FAT, DIFAT, directory, mini
 * FAT, mini stream and large streams each take one contiguous run of sectors, in that order. The
 * tables are then filled with links, directory entries are written as a balanced red-black tree
 * whose in-order walk is the sorted order, and stream bytes are copied. Header, DIFAT and tables
 * are written last.
 */
#include "compoundfile/writer.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "base/bytes.h"
#include "compoundfile/format.h"

namespace kestrune::compoundfile {
namespace {

constexpr std::size_t kLinksPerSector = kSectorSize / 4;
// The last slot of a DIFAT sector holds the next DIFAT sector's number.
constexpr std::size_t kDifatLinksPerSector = kLinksPerSector - 1;
constexpr std::size_t kEntriesPerSector = kSectorSize / kDirectoryEntrySize;
constexpr std::uint64_t kMaxStreamSize = 0x7FFFFFFF;

// Rounds up; a value of 0 gives 0 units, which callers use for empty streams and absent parts.
std::size_t CeilDiv(std::size_t value, std::size_t unit) { return (value + unit - 1) / unit; }

void CheckNames(std::span<const NamedStream> streams) {
  for (const NamedStream& stream : streams) {
    const std::u16string& name = stream.name;
    if (name.empty() || name.size() > kMaxNameUnits) {
      throw std::invalid_argument("a stream name must have 1 to 31 characters");
    }
    for (const char16_t unit : name) {
      // Only printable ASCII is accepted, less these four characters.
      if (unit < 0x20 || unit > 0x7E || unit == u'/' || unit == u'\\' || unit == u':' ||
          unit == u'!') {
        throw std::invalid_argument("a stream name holds a character a compound file refuses");
      }
    }
    // Sizes are stored in 32 bits, and larger streams are refused here so that the later casts
    // keep them whole.
    if (stream.bytes.size() > kMaxStreamSize) {
      throw std::length_error("a stream of 2 GB or more does not fit a version 3 compound file");
    }
  }
}

// One per stream, indexed by its sorted position, and written into that stream's directory entry.
struct TreeLinks {
  std::uint32_t left = kNoEntry;
  std::uint32_t right = kNoEntry;
  EntryColor color = EntryColor::kBlack;
};

// Each range's middle entry becomes its root, so the paths to the tree's empty leaves differ in
// length by one at most. Colouring the deepest level red when it is not full gives every path
// the same number of black entries: a valid red-black tree, which readers may expect.
std::uint32_t LinkTree(std::vector<TreeLinks>& links, std::size_t begin, std::size_t end, int depth,
                       int redDepth) {
  // An empty range is an absent child.
  if (begin == end) return kNoEntry;
  const std::size_t middle = begin + (end - begin) / 2;
  links[middle].left = LinkTree(links, begin, middle, depth + 1, redDepth);
  links[middle].right = LinkTree(links, middle + 1, end, depth + 1, redDepth);
  links[middle].color = depth == redDepth ? EntryColor::kRed : EntryColor::kBlack;
  // Sorted position i is written at directory entry i + 1.
  return static_cast<std::uint32_t>(middle + 1);  // entry 0 is the root storage
}

// Where each part of the file goes, in sectors after the header.
struct Layout {
  std::size_t fatSectors = 0;
  std::size_t difatSectors = 0;
  std::size_t directorySectors = 0;
  std::size_t miniFatSectors = 0;
  std::size_t miniStreamSectors = 0;
  std::size_t streamSectors = 0;

  std::size_t FirstDifat() const { return fatSectors; }
  std::size_t FirstDirectory() const { return FirstDifat() + difatSectors; }
  std::size_t FirstMiniFat() const { return FirstDirectory() + directorySectors; }
  std::size_t FirstMiniStream() const { return FirstMiniFat() + miniFatSectors; }
  std::size_t FirstStream() const { return FirstMiniStream() + miniStreamSectors; }
  // Sector numbers count from the first sector after the header; Total is how many sectors follow
  // the header.
  std::size_t Total() const { return FirstStream() + streamSectors; }
};

Layout PlanLayout(std::size_t streamCount, std::size_t miniSectors, std::size_t streamSectors) {
  Layout layout;
  // One more entry for the root.
  layout.directorySectors = CeilDiv(streamCount + 1, kEntriesPerSector);
  layout.miniFatSectors = CeilDiv(miniSectors, kLinksPerSector);
  // The mini stream's bytes are rounded up to whole regular sectors.
  layout.miniStreamSectors = CeilDiv(miniSectors * kMiniSectorSize, kSectorSize);
  layout.streamSectors = streamSectors;
  // The FAT covers itself and the DIFAT sectors that list it: grow both until they settle.
  for (;;) {
    const std::size_t fat = CeilDiv(layout.Total(), kLinksPerSector);
    const std::size_t difat =
        fat > kHeaderDifatCount ? CeilDiv(fat - kHeaderDifatCount, kDifatLinksPerSector) : 0;
    if (fat == layout.fatSectors && difat == layout.difatSectors) break;
    layout.fatSectors = fat;
    layout.difatSectors = difat;
  }
  // Larger files would need sector numbers that collide with the chain marks.
  if (layout.Total() > kMaxRegularSector) {
    throw std::length_error("the streams do not fit one compound file");
  }
  return layout;
}

// Links `count` consecutive units from `first` into one chain of `table`.
std::uint32_t LinkRun(std::vector<std::uint32_t>& table, std::size_t first, std::size_t count) {
  // Nothing is linked for an empty run; the end mark serves as the start of an empty stream or an
  // absent part.
  if (count == 0) return kEndOfChain;
  for (std::size_t i = first; i + 1 < first + count; ++i) {
    table[i] = static_cast<std::uint32_t>(i + 1);
  }
  table[first + count - 1] = kEndOfChain;
  return static_cast<std::uint32_t>(first);
}

void WriteEntry(unsigned char* at, std::u16string_view name, EntryType type, const TreeLinks& links,
                std::uint32_t child, std::uint32_t start, std::uint64_t size) {
  for (std::size_t i = 0; i < name.size(); ++i)
    base::StoreU16Le(at + entry::kName + 2 * i, name[i]);
  // The length counts the terminator in bytes. The terminator itself is already zero in the
  // zero-filled buffer.
  base::StoreU16Le(at + entry::kNameLength, static_cast<std::uint16_t>(2 * (name.size() + 1)));
  at[entry::kType] = static_cast<unsigned char>(type);
  at[entry::kColor] = static_cast<unsigned char>(links.color);
  base::StoreU32Le(at + entry::kLeftSibling, links.left);
  base::StoreU32Le(at + entry::kRightSibling, links.right);
  base::StoreU32Le(at + entry::kChild, child);
  base::StoreU32Le(at + entry::kStartSector, start);
  base::StoreU32Le(at + entry::kSize, static_cast<std::uint32_t>(size));
}

void WriteHeader(unsigned char* at, const Layout& layout, std::size_t miniSectors) {
  std::copy(kSignature.begin(), kSignature.end(), at);
  base::StoreU16Le(at + header::kMinorVersion, 0x003E);
  base::StoreU16Le(at + header::kMajorVersion, 3);
  base::StoreU16Le(at + header::kByteOrder, 0xFFFE);
  base::StoreU16Le(at + header::kSectorShift, 9);
  base::StoreU16Le(at + header::kMiniSectorShift, 6);
  base::StoreU32Le(at + header::kFatSectorCount, static_cast<std::uint32_t>(layout.fatSectors));
  base::StoreU32Le(at + header::kFirstDirectorySector,
                   static_cast<std::uint32_t>(layout.FirstDirectory()));
  base::StoreU32Le(at + header::kMiniStreamCutoff, static_cast<std::uint32_t>(kMiniStreamCutoff));
  // Without small streams there is no mini FAT, and its start is the end mark.
  base::StoreU32Le(
      at + header::kFirstMiniFatSector,
      miniSectors > 0 ? static_cast<std::uint32_t>(layout.FirstMiniFat()) : kEndOfChain);
  base::StoreU32Le(at + header::kMiniFatSectorCount,
                   static_cast<std::uint32_t>(layout.miniFatSectors));
  base::StoreU32Le(
      at + header::kFirstDifatSector,
      layout.difatSectors > 0 ? static_cast<std::uint32_t>(layout.FirstDifat()) : kEndOfChain);
  base::StoreU32Le(at + header::kDifatSectorCount, static_cast<std::uint32_t>(layout.difatSectors));
  for (std::size_t i = 0; i < kHeaderDifatCount; ++i) {
    // FAT sectors are the first sectors after the header, so the header's list is just 0, 1, 2 and
    // so on; unused slots are marked free.
    base::StoreU32Le(at + header::kDifat + 4 * i,
                     i < layout.fatSectors ? static_cast<std::uint32_t>(i) : kFreeSector);
  }
}

}  // namespace

std::vector<unsigned char> WriteCompoundFile(std::span<const NamedStream> streams) {
  CheckNames(streams);
  // Stream indices are sorted rather than the streams themselves. Duplicates under the same
  // case-folding comparison end up adjacent and are refused.
  std::vector<std::size_t> order(streams.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return CompareEntryNames(streams[a].name, streams[b].name) < 0;
  });
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (CompareEntryNames(streams[order[i - 1]].name, streams[order[i]].name) == 0) {
      throw std::invalid_argument("two streams have the same name");
    }
  }

  std::size_t miniSectors = 0;
  std::size_t streamSectors = 0;
  for (const NamedStream& stream : streams) {
    // An empty stream goes to the mini side but takes no mini sectors.
    if (stream.bytes.size() < kMiniStreamCutoff) {
      miniSectors += CeilDiv(stream.bytes.size(), kMiniSectorSize);
    } else {
      streamSectors += CeilDiv(stream.bytes.size(), kSectorSize);
    }
  }
  const Layout layout = PlanLayout(streams.size(), miniSectors, streamSectors);

  // One extra sector for the header. Zero fill leaves every field that is not written, and the
  // tail of each last sector, at zero.
  std::vector<unsigned char> file((layout.Total() + 1) * kSectorSize, 0);
  const auto sector = [&](std::size_t index) { return file.data() + (index + 1) * kSectorSize; };
  std::vector<std::uint32_t> fat(layout.fatSectors * kLinksPerSector, kFreeSector);
  std::vector<std::uint32_t> miniFat(layout.miniFatSectors * kLinksPerSector, kFreeSector);
  // FAT sectors sit at the start and DIFAT sectors right after them, so the table marks these runs
  // instead of linking them.
  std::fill_n(fat.begin(), layout.fatSectors, kFatSector);
  std::fill_n(fat.begin() + static_cast<std::ptrdiff_t>(layout.FirstDifat()), layout.difatSectors,
              kDifatSector);
  LinkRun(fat, layout.FirstDirectory(), layout.directorySectors);
  LinkRun(fat, layout.FirstMiniFat(), layout.miniFatSectors);
  const std::uint32_t miniStreamStart =
      LinkRun(fat, layout.FirstMiniStream(), layout.miniStreamSectors);

  std::vector<TreeLinks> tree(streams.size());
  int redDepth = -1;
  const std::size_t n = streams.size();
  // A full tree has n + 1 as a power of two. Otherwise redDepth becomes the deepest level.
  // Example: n = 4 gives redDepth 2, where only stream 0 sits, coloured red; n = 3 leaves every
  // entry black.
  if (n > 0 && ((n + 1) & n) != 0) {  // the last level is partial: colour it red
    redDepth = 0;
    while ((std::size_t{2} << redDepth) <= n) ++redDepth;
  }
  const std::uint32_t treeRoot = LinkTree(tree, 0, n, 0, redDepth);

  std::size_t nextMini = 0;
  std::size_t nextSector = layout.FirstStream();
  // Stream i in sorted order gets entry i + 1 and tree[i], matching LinkTree's numbering.
  for (std::size_t i = 0; i < n; ++i) {
    const NamedStream& stream = streams[order[i]];
    const std::size_t size = stream.bytes.size();
    std::uint32_t start = kEndOfChain;
    if (size < kMiniStreamCutoff) {
      // Example: 100 bytes take 2 mini sectors, the second only partly filled.
      const std::size_t count = CeilDiv(size, kMiniSectorSize);
      start = LinkRun(miniFat, nextMini, count);
      // An empty stream copies nothing and keeps the end mark as its start.
      if (size > 0) {
        std::memcpy(sector(layout.FirstMiniStream()) + nextMini * kMiniSectorSize,
                    stream.bytes.data(), size);
      }
      nextMini += count;
    } else {
      const std::size_t count = CeilDiv(size, kSectorSize);
      start = LinkRun(fat, nextSector, count);
      std::memcpy(sector(nextSector), stream.bytes.data(), size);
      nextSector += count;
    }
    WriteEntry(sector(layout.FirstDirectory()) + (i + 1) * kDirectoryEntrySize, stream.name,
               EntryType::kStream, tree[i], kNoEntry, start, size);
  }

  unsigned char* directory = sector(layout.FirstDirectory());
  // The root's start and size describe the mini stream, and its child is the tree's middle entry.
  WriteEntry(directory, u"Root Entry", EntryType::kRoot, TreeLinks{}, treeRoot,
             miniSectors > 0 ? miniStreamStart : kEndOfChain, miniSectors * kMiniSectorSize);
  // Unused entries get no-entry links; left at zero, their links would point to entry 0.
  for (std::size_t unused = n + 1; unused < layout.directorySectors * kEntriesPerSector; ++unused) {
    unsigned char* at = directory + unused * kDirectoryEntrySize;
    base::StoreU32Le(at + entry::kLeftSibling, kNoEntry);
    base::StoreU32Le(at + entry::kRightSibling, kNoEntry);
    base::StoreU32Le(at + entry::kChild, kNoEntry);
  }

  WriteHeader(file.data(), layout, miniSectors);
  for (std::size_t d = 0; d < layout.difatSectors; ++d) {
    unsigned char* at = sector(layout.FirstDifat() + d);
    for (std::size_t i = 0; i < kDifatLinksPerSector; ++i) {
      // DIFAT sectors continue the header's list: slot i of DIFAT sector d lists FAT sector
      // kHeaderDifatCount + d × 127 + i, or free past the last one.
      const std::size_t listed = kHeaderDifatCount + d * kDifatLinksPerSector + i;
      base::StoreU32Le(at + 4 * i, listed < layout.fatSectors ? static_cast<std::uint32_t>(listed)
                                                              : kFreeSector);
    }
    const bool last = d + 1 == layout.difatSectors;
    base::StoreU32Le(at + 4 * kDifatLinksPerSector,
                     last ? kEndOfChain : static_cast<std::uint32_t>(layout.FirstDifat() + d + 1));
  }
  // The FAT sectors are consecutive from sector 0, so the whole table is written as one run.
  for (std::size_t i = 0; i < fat.size(); ++i) base::StoreU32Le(sector(0) + 4 * i, fat[i]);
  for (std::size_t i = 0; i < miniFat.size(); ++i) {
    base::StoreU32Le(sector(layout.FirstMiniFat()) + 4 * i, miniFat[i]);
  }
  return file;
}

}  // namespace kestrune::compoundfile
