/*
 * Builds a tree of IDispatch objects that answer late-bound calls from a scripted library state
 * and report each call as a text line. Every object derives from RecordingObject. It maps member
 * names to DISPIDs, checks the call kind, announces matching calls, passes the call to its
 * subclass's Answer and records the outcome that Answer left in Call. All objects of one tree
 * share one Library, which holds the script, the callbacks, the playlists and the per-kind
 * counters that number object labels. A process-wide count of live objects shows when every object
 * has been released.
 */
#include "recording_library/recording_library.h"

#include <atomic>
#include <memory>
#include <optional>

#include "base/text.h"
#include "base/utf.h"

namespace kestrune::test {
namespace {

using platform::ComRef;

// Copies the UTF-16 units of a null-terminated wide string unchanged; wchar_t is 16 bits on
// Windows, so no conversion is needed.
std::u16string Text(const wchar_t* text) { return std::u16string(text, text + wcslen(text)); }

// Strings in the record appear UTF-8 encoded between double quotes, with the text inside left as
// it is.
std::string Quoted(std::u16string_view text) { return "\"" + base::EncodeUtf8(text) + "\""; }

// A playlist of the library as the objects that present it share it.
struct PlaylistData {
  std::string label;
  RecordingLibraryScript::Playlist playlist;
  // Every path passed to AddFile on any object presenting this playlist, in call order; it is kept
  // here so that later objects for the same playlist see it.
  std::vector<std::u16string> files;
};

// State shared through shared_ptr by every object of one application tree, so it lives until the
// last object is released. The four counters only grow: each constructor of the matching kind
// increments one and uses the new value in its label, so the first status is OperationStatus1 and
// the second OperationStatus2.
struct Library {
  RecordingLibraryScript script;
  CallRecord record;
  CallAnnouncement announce;
  std::vector<std::shared_ptr<PlaylistData>> playlists;
  int statuses = 0;
  int trackCollections = 0;
  int tracks = 0;
  int playlistCollections = 0;

  // Labels playlists by their position in the list: with two script playlists, the first
  // CreatePlaylist gets Playlist3. The data is shared, not copied, into every object that presents
  // it.
  std::shared_ptr<PlaylistData> AddPlaylist(RecordingLibraryScript::Playlist playlist) {
    auto data = std::make_shared<PlaylistData>();
    data->label = "Playlist" + std::to_string(playlists.size() + 1);
    data->playlist = std::move(playlist);
    playlists.push_back(data);
    return data;
  }
};

enum class CallKind { kGet, kMethod };
// A member's DISPID is its position in the object's member list plus one, as GetIDsOfNames hands
// it out.
struct Member {
  const wchar_t* name;
  CallKind kind;
};

// What one call was given and answers.
struct Call {
  // Both references point into Invoke's frame, so a Call must not outlive the Invoke that made it.
  const DISPPARAMS& parameters;
  VARIANT& result;
  EXCEPINFO* exception;
  // The text recorded after " -> "; every helper below sets it, so a refusal is recorded just as a
  // result is.
  std::string answer;

  bool NoArguments() const { return parameters.cArgs == 0 && parameters.cNamedArgs == 0; }
  // Accepts exactly one positional BSTR; a null BSTR has length 0 and gives an empty string.
  std::optional<std::u16string> TextArgument() const {
    if (parameters.cArgs != 1 || parameters.cNamedArgs != 0) return std::nullopt;
    const VARIANT& argument = parameters.rgvarg[0];
    if (argument.vt != VT_BSTR) return std::nullopt;
    const auto* units = reinterpret_cast<const char16_t*>(argument.bstrVal);
    return std::u16string(units, units + SysStringLen(argument.bstrVal));
  }
  // Accepts an index passed as VT_I4 or VT_I2; any other type, including a by-reference one, gives
  // nullopt.
  std::optional<std::int32_t> IndexArgument() const {
    if (parameters.cArgs != 1 || parameters.cNamedArgs != 0) return std::nullopt;
    const VARIANT& argument = parameters.rgvarg[0];
    if (argument.vt == VT_I4) return argument.lVal;
    if (argument.vt == VT_I2) return argument.iVal;
    return std::nullopt;
  }

  HRESULT WrongArguments() {
    answer = "refused: wrong arguments";
    return DISP_E_TYPEMISMATCH;
  }
  // The VARIANT gets its own reference through AddRef, separate from the one `object` holds,
  // because the caller releases the result when it is done with it.
  HRESULT Object(ComRef<IDispatch> object, const std::string& label) {
    result.vt = VT_DISPATCH;
    result.pdispVal = object.get();
    result.pdispVal->AddRef();  // the caller's reference
    answer = label;
    return S_OK;
  }
  HRESULT Bool(bool value) {
    result.vt = VT_BOOL;
    result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    answer = value ? "true" : "false";
    return S_OK;
  }
  HRESULT Int32(std::int32_t value) {
    result.vt = VT_I4;
    result.lVal = value;
    answer = std::to_string(value);
    return S_OK;
  }
  // Returns E_OUTOFMEMORY when SysAllocStringLen fails; the record still shows the quoted text.
  HRESULT String(std::u16string_view text) {
    result.vt = VT_BSTR;
    result.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                       static_cast<UINT>(text.size()));
    answer = Quoted(text);
    return result.bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  // Fills the caller's EXCEPINFO only when one was passed. The record gets the description either
  // way, and DISP_E_EXCEPTION tells the caller to read it.
  HRESULT Refuse(const wchar_t* description) {
    if (exception != nullptr) {
      *exception = EXCEPINFO{};
      exception->scode = E_FAIL;
      exception->bstrSource = SysAllocString(L"RecordingLibrary");
      exception->bstrDescription = SysAllocString(description);
    }
    answer = "exception: " + base::EncodeUtf8(Text(description));
    return DISP_E_EXCEPTION;
  }
  HRESULT BadIndex() {
    answer = "refused: no such item";
    return DISP_E_BADINDEX;
  }
};

// Renders the positional arguments in call order. DISPPARAMS stores them reversed: for a call
// Item("a", 3), rgvarg[0] is 3 and rgvarg[1] is "a", and the loop from the top yields ("a", 3). No
// arguments give an empty string, so the record reads Object.Member -> answer; named arguments are
// not shown.
std::string Describe(const DISPPARAMS& parameters) {
  if (parameters.cArgs == 0) return "";
  std::string text = "(";
  // Arguments come last first.
  for (UINT i = parameters.cArgs; i-- > 0;) {
    const VARIANT& argument = parameters.rgvarg[i];
    if (argument.vt == VT_BSTR) {
      const auto* units = reinterpret_cast<const char16_t*>(argument.bstrVal);
      text += Quoted(std::u16string(units, units + SysStringLen(argument.bstrVal)));
    } else if (argument.vt == VT_I4) {
      text += std::to_string(argument.lVal);
    } else if (argument.vt == VT_I2) {
      text += std::to_string(argument.iVal);
    } else {
      text += "<type " + std::to_string(argument.vt) + ">";
    }
    if (i != 0) text += ", ";
  }
  return text + ")";
}

// Counted up in each RecordingObject constructor and down in its destructor, across every tree
// built in the process.
std::atomic<long> liveObjects{0};

// COM objects end in their own Release, never through a pointer to the interface, whose
// destructor is not virtual by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecordingObject : public IDispatch {
 public:
  // Members are looked up by position, so the order of this list fixes each member's DISPID.
  RecordingObject(std::shared_ptr<Library> library, std::string label, std::vector<Member> members)
      : library_(std::move(library)), label_(std::move(label)), members_(std::move(members)) {
    ++liveObjects;
  }
  virtual ~RecordingObject() { --liveObjects; }
  RecordingObject(const RecordingObject&) = delete;
  RecordingObject& operator=(const RecordingObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // The object deletes itself when its last reference goes, which also drops its hold on the
  // shared Library.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  // Names compare without regard to ASCII case, as automation names do.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    // Every id starts unknown, and only the first name is resolved. A request that passes extra
    // argument names gets DISP_E_UNKNOWNNAME after ids[0] is filled.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const std::u16string name = Text(names[0]);
    for (std::size_t i = 0; i < members_.size(); ++i) {
      if (base::EqualsIgnoringAsciiCase(Text(members_[i].name), name))
        ids[0] = static_cast<DISPID>(i + 1);
    }
    if (ids[0] == DISPID_UNKNOWN) {
      // A name no member matches is recorded as well.
      Record(label_ + "." + base::EncodeUtf8(name) + " -> unknown name");
      return DISP_E_UNKNOWNNAME;
    }
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;  // no named arguments
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT*) override {
    // DISPIDs outside 1 to the member count, DISPID_VALUE (0) among them, are refused without a
    // record line.
    if (id < 1 || static_cast<std::size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
    const Member& member = members_[static_cast<std::size_t>(id) - 1];
    const DISPPARAMS none{nullptr, nullptr, 0, 0};
    const DISPPARAMS& given = parameters != nullptr ? *parameters : none;
    // Stands in for a missing result VARIANT so that the helpers can always write one; it is
    // cleared below so that an object or string placed in it is released.
    VARIANT unused;
    VariantInit(&unused);
    Call call{given, result != nullptr ? *result : unused, exception, {}};
    const WORD wanted = member.kind == CallKind::kGet ? DISPATCH_PROPERTYGET : DISPATCH_METHOD;
    HRESULT answer = DISP_E_MEMBERNOTFOUND;
    // Get members need DISPATCH_PROPERTYGET and methods need DISPATCH_METHOD; a caller passing
    // both flags matches either kind. A mismatch returns DISP_E_MEMBERNOTFOUND and skips the
    // announcement.
    if ((flags & wanted) == 0) {
      call.answer =
          "refused: called as " + std::string(flags & DISPATCH_METHOD ? "a method" : "no get");
    } else {
      // The announcement runs before Answer, so the callback sees the caller while the call is
      // still pending and before any object the call returns exists.
      Announce(label_ + "." + base::EncodeUtf8(Text(member.name)));
      answer = Answer(member.name, call);
    }
    VariantClear(&unused);
    // Each Invoke that reaches a member writes exactly one record line, once the answer is known.
    Record(label_ + "." + base::EncodeUtf8(Text(member.name)) + Describe(given) + " -> " +
           call.answer);
    return answer;
  }

 protected:
  virtual HRESULT Answer(std::wstring_view member, Call& call) = 0;
  Library& library() { return *library_; }
  const std::shared_ptr<Library>& shared() { return library_; }

 private:
  // Matches by prefix, so announcing `Application.` covers every member of that object. The first
  // matching entry announces, and the search stops there.
  void Announce(const std::string& call) {
    if (!library_->announce) return;
    for (const std::string& announced : library_->script.announcedCalls) {
      if (call.rfind(announced, 0) == 0) return library_->announce(call);
    }
  }
  void Record(const std::string& line) {
    if (library_->record) library_->record(line);
  }

  std::shared_ptr<Library> library_;
  std::string label_;
  std::vector<Member> members_;
  // Starts at 1, the reference that Make adopts for its creator.
  std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

// Made with the one reference its creator owns.
template <typename Object, typename... Arguments>
ComRef<IDispatch> Make(Arguments&&... arguments) {
  return ComRef<IDispatch>::Adopt(new Object(std::forward<Arguments>(arguments)...));
}

class Track final : public RecordingObject {
 public:
  // The counter is incremented inside the label expression, before the base class exists. Callers
  // read library().tracks after Make to name the same object: the third Track built is Track3.
  Track(std::shared_ptr<Library> library, std::u16string location)
      : RecordingObject(library, "Track" + std::to_string(++library->tracks),
                        {{L"Location", CallKind::kGet}}),
        location_(std::move(location)) {}

 private:
  HRESULT Answer(std::wstring_view, Call& call) override {
    if (!call.NoArguments()) return call.WrongArguments();
    return call.String(location_);
  }
  std::u16string location_;
};

class TrackCollection final : public RecordingObject {
 public:
  TrackCollection(std::shared_ptr<Library> library, std::vector<std::u16string> locations)
      : RecordingObject(library, "TrackCollection" + std::to_string(++library->trackCollections),
                        {{L"Count", CallKind::kGet}, {L"Item", CallKind::kGet}}),
        locations_(std::move(locations)) {}

 private:
  HRESULT Answer(std::wstring_view member, Call& call) override {
    if (member == L"Count") {
      if (!call.NoArguments()) return call.WrongArguments();
      return call.Int32(static_cast<std::int32_t>(locations_.size()));
    }
    const std::optional<std::int32_t> index = call.IndexArgument();
    if (!index) return call.WrongArguments();
    // Items are 1-based: with two locations, Item(1) and Item(2) succeed, and Item(0) or Item(3)
    // give DISP_E_BADINDEX. Each Item call builds a fresh Track, so repeated reads get new labels.
    if (*index < 1 || static_cast<std::size_t>(*index) > locations_.size()) return call.BadIndex();
    auto track = Make<Track>(shared(), locations_[static_cast<std::size_t>(*index) - 1]);
    return call.Object(track, "Track" + std::to_string(library().tracks));
  }
  std::vector<std::u16string> locations_;
};

class OperationStatus final : public RecordingObject {
 public:
  OperationStatus(std::shared_ptr<Library> library, std::u16string location, int busyReads)
      : RecordingObject(library, "OperationStatus" + std::to_string(++library->statuses),
                        {{L"InProgress", CallKind::kGet}, {L"Tracks", CallKind::kGet}}),
        location_(std::move(location)),
        busyReads_(busyReads) {}

 private:
  HRESULT Answer(std::wstring_view member, Call& call) override {
    if (!call.NoArguments()) return call.WrongArguments();
    // The read count advances on every InProgress read. With busyReads 2 the answers are true,
    // true, then false, leaving reads_ at 3.
    if (member == L"InProgress") return call.Bool(reads_++ < busyReads_);
    // Nothing is added before the operation is done.
    std::vector<std::u16string> added;
    // Tracks holds the file only once an InProgress read has answered false, which makes reads_
    // exceed busyReads_. Before that, for example with busyReads 0 and no read yet, the collection
    // is empty.
    if (reads_ > busyReads_) added.push_back(location_);
    auto tracks = Make<TrackCollection>(shared(), std::move(added));
    return call.Object(tracks, "TrackCollection" + std::to_string(library().trackCollections));
  }
  std::u16string location_;
  int busyReads_;
  int reads_ = 0;
};

// Reads the counter after Make, so the label names the status just built.
ComRef<IDispatch> MakeStatus(const std::shared_ptr<Library>& library, std::u16string location,
                             int busyReads, std::string& label) {
  auto status = Make<OperationStatus>(library, std::move(location), busyReads);
  label = "OperationStatus" + std::to_string(library->statuses);
  return status;
}

bool EndsWith(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

class PlaylistObject final : public RecordingObject {
 public:
  PlaylistObject(std::shared_ptr<Library> library, std::shared_ptr<PlaylistData> data)
      : RecordingObject(library, data->label,
                        {{L"Kind", CallKind::kGet},
                         {L"Smart", CallKind::kGet},
                         {L"Name", CallKind::kGet},
                         {L"AddFile", CallKind::kMethod}}),
        data_(std::move(data)) {}

 private:
  HRESULT Answer(std::wstring_view member, Call& call) override {
    // AddFile on a listed playlist stores the path and returns a status that is done on its first
    // InProgress read. The script's busy, refuse and relocate settings play no part here.
    if (member == L"AddFile") {
      const std::optional<std::u16string> path = call.TextArgument();
      if (!path) return call.WrongArguments();
      data_->files.push_back(*path);
      std::string label;
      auto status = MakeStatus(shared(), *path, 0, label);
      return call.Object(status, label);
    }
    if (!call.NoArguments()) return call.WrongArguments();
    if (member == L"Kind") return call.Int32(data_->playlist.kind);
    if (member == L"Smart") return call.Bool(data_->playlist.smart);
    // Name is the only member left at this point.
    return call.String(data_->playlist.name);
  }
  std::shared_ptr<PlaylistData> data_;
};

class PlaylistCollection final : public RecordingObject {
 public:
  explicit PlaylistCollection(std::shared_ptr<Library> library)
      : RecordingObject(library,
                        "PlaylistCollection" + std::to_string(++library->playlistCollections),
                        {{L"Count", CallKind::kGet}, {L"Item", CallKind::kGet}}),
        playlists_(library->playlists) {}

 private:
  HRESULT Answer(std::wstring_view member, Call& call) override {
    if (member == L"Count") {
      if (!call.NoArguments()) return call.WrongArguments();
      return call.Int32(static_cast<std::int32_t>(playlists_.size()));
    }
    const std::optional<std::int32_t> index = call.IndexArgument();
    if (!index) return call.WrongArguments();
    if (*index < 1 || static_cast<std::size_t>(*index) > playlists_.size()) return call.BadIndex();
    const auto& data = playlists_[static_cast<std::size_t>(*index) - 1];
    // The returned object shares the PlaylistData, so files added through it show in any later
    // object for the same playlist.
    return call.Object(Make<PlaylistObject>(shared(), data), data->label);
  }
  // The playlists as they were when the collection was asked for.
  std::vector<std::shared_ptr<PlaylistData>> playlists_;
};

class LibrarySource final : public RecordingObject {
 public:
  explicit LibrarySource(std::shared_ptr<Library> library)
      : RecordingObject(std::move(library), "LibrarySource", {{L"Playlists", CallKind::kGet}}) {}

 private:
  HRESULT Answer(std::wstring_view, Call& call) override {
    if (!call.NoArguments()) return call.WrongArguments();
    auto playlists = Make<PlaylistCollection>(shared());
    return call.Object(playlists,
                       "PlaylistCollection" + std::to_string(library().playlistCollections));
  }
};

class LibraryPlaylist final : public RecordingObject {
 public:
  explicit LibraryPlaylist(std::shared_ptr<Library> library)
      : RecordingObject(std::move(library), "LibraryPlaylist", {{L"AddFile", CallKind::kMethod}}) {}

 private:
  HRESULT Answer(std::wstring_view, Call& call) override {
    const std::optional<std::u16string> path = call.TextArgument();
    if (!path) return call.WrongArguments();
    const RecordingLibraryScript& script = library().script;
    // Refusals are checked first, so a refused suffix wins over a relocation. Among relocations,
    // the last matching one sets the location that the status's track reports.
    for (const std::u16string& refused : script.refusedSuffixes) {
      if (EndsWith(*path, refused)) return call.Refuse(L"the file is refused");
    }
    std::u16string location = *path;
    for (const auto& relocation : script.relocations) {
      if (EndsWith(*path, relocation.suffix)) location = relocation.location;
    }
    std::string label;
    auto status = MakeStatus(shared(), std::move(location), script.busyReads, label);
    return call.Object(status, label);
  }
};

class Application final : public RecordingObject {
 public:
  explicit Application(std::shared_ptr<Library> library)
      : RecordingObject(std::move(library), "Application",
                        {{L"LibraryPlaylist", CallKind::kGet},
                         {L"LibrarySource", CallKind::kGet},
                         {L"CreatePlaylist", CallKind::kMethod}}) {}

 private:
  HRESULT Answer(std::wstring_view member, Call& call) override {
    if (member == L"CreatePlaylist") {
      const std::optional<std::u16string> name = call.TextArgument();
      if (!name) return call.WrongArguments();
      // New playlists are user playlists (kind 2, not smart) appended after the scripted ones.
      // Playlist collections asked for later include them; collections made earlier do not.
      auto data = library().AddPlaylist({2, false, *name});
      return call.Object(Make<PlaylistObject>(shared(), data), data->label);
    }
    if (!call.NoArguments()) return call.WrongArguments();
    if (member == L"LibraryPlaylist")
      return call.Object(Make<LibraryPlaylist>(shared()), "LibraryPlaylist");
    return call.Object(Make<LibrarySource>(shared()), "LibrarySource");
  }
};

}  // namespace

// Script playlists are added before the script is moved into the library, and they take the labels
// Playlist1 onward in script order. The returned Application holds the only reference to the root
// of the tree.
platform::ComRef<IDispatch> MakeRecordingApplication(RecordingLibraryScript script,
                                                     CallRecord record, CallAnnouncement announce) {
  auto library = std::make_shared<Library>();
  for (const auto& playlist : script.playlists) library->AddPlaylist(playlist);
  library->script = std::move(script);
  library->record = std::move(record);
  library->announce = std::move(announce);
  return Make<Application>(std::move(library));
}

long LiveRecordingObjects() { return liveObjects.load(); }

}  // namespace kestrune::test
