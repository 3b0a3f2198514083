/*
 * Presents the desktop media library's automation as the typed media interfaces by calling each
 * member by name through IDispatch. Every wrapper holds one DispatchObject. Each call becomes a
 * property read or a one-text-argument method call, and any object answer is wrapped in the next
 * wrapper type. The path starts at ComMediaLibrary::CreateApplication, which turns a program
 * identifier into a class and creates the object. MakeDispatchApplication wraps it, and from there
 * the caller reaches sources, playlists, tracks and operation statuses. A failed or mistyped
 * answer comes back as an empty optional or a null pointer; only CreateApplication reports an
 * HRESULT.
 */
#include "platform/com_media_library.h"

#include <objbase.h>

#include <utility>

#include "platform/win32/dispatch_media_library.h"

namespace kestrune::platform {
namespace {

// Each object keeps its own reference; dropping the wrapper releases it on the calling thread.
template <typename Wrapper>
std::unique_ptr<Wrapper> Wrap(std::optional<DispatchObject> object) {
  // A property that failed or gave no object becomes a null pointer, so callers test one thing
  // whatever went wrong.
  if (!object) return nullptr;
  return std::make_unique<Wrapper>(std::move(*object));
}

class DispatchTrack final : public MediaTrack {
 public:
  explicit DispatchTrack(DispatchObject track) : track_(std::move(track)) {}
  // Empty when the call fails or the answer is not a BSTR.
  std::optional<std::u16string> FileLocation() override { return track_.GetString(L"Location"); }

 private:
  DispatchObject track_;
};

class DispatchTrackCollection final : public MediaTrackCollection {
 public:
  explicit DispatchTrackCollection(DispatchObject tracks) : tracks_(std::move(tracks)) {}
  std::optional<std::int32_t> Count() override { return tracks_.GetInt32(L"Count"); }
  // The index goes to the Item property unchanged, so its base is whatever the automation uses.
  std::unique_ptr<MediaTrack> Item(std::int32_t index) override {
    return Wrap<DispatchTrack>(tracks_.GetObject(L"Item", index));
  }

 private:
  DispatchObject tracks_;
};

class DispatchOperationStatus final : public MediaOperationStatus {
 public:
  explicit DispatchOperationStatus(DispatchObject status) : status_(std::move(status)) {}
  // The raw VT_BOOL value, not narrowed to true or false.
  std::optional<AutomationBool> InProgress() override { return status_.GetBool(L"InProgress"); }
  std::unique_ptr<MediaTrackCollection> Tracks() override {
    return Wrap<DispatchTrackCollection>(status_.GetObject(L"Tracks"));
  }

 private:
  DispatchObject status_;
};

class DispatchUserPlaylist final : public MediaUserPlaylist {
 public:
  explicit DispatchUserPlaylist(DispatchObject playlist) : playlist_(std::move(playlist)) {}
  std::optional<AutomationBool> Smart() override { return playlist_.GetBool(L"Smart"); }
  std::optional<std::u16string> Name() override { return playlist_.GetString(L"Name"); }
  // The returned status lets the caller poll InProgress and then read the Tracks that were added.
  std::unique_ptr<MediaOperationStatus> AddFile(std::u16string_view path) override {
    return Wrap<DispatchOperationStatus>(playlist_.CallObject(L"AddFile", path));
  }

 private:
  DispatchObject playlist_;
};

class DispatchPlaylist final : public MediaPlaylist {
 public:
  explicit DispatchPlaylist(DispatchObject playlist) : playlist_(std::move(playlist)) {}
  std::optional<std::int32_t> Kind() override { return playlist_.GetInt32(L"Kind"); }
  std::unique_ptr<MediaUserPlaylist> AsUserPlaylist() override {
    // No interface query is made: the copy shares the same IDispatch reference and name cache, so
    // this never returns null, and a playlist without user-playlist members gives empty answers
    // later instead.
    return std::make_unique<DispatchUserPlaylist>(playlist_);
  }

 private:
  DispatchObject playlist_;
};

class DispatchPlaylistCollection final : public MediaPlaylistCollection {
 public:
  explicit DispatchPlaylistCollection(DispatchObject playlists)
      : playlists_(std::move(playlists)) {}
  std::optional<std::int32_t> Count() override { return playlists_.GetInt32(L"Count"); }
  std::unique_ptr<MediaPlaylist> Item(std::int32_t index) override {
    return Wrap<DispatchPlaylist>(playlists_.GetObject(L"Item", index));
  }

 private:
  DispatchObject playlists_;
};

class DispatchSource final : public MediaSource {
 public:
  explicit DispatchSource(DispatchObject source) : source_(std::move(source)) {}
  std::unique_ptr<MediaPlaylistCollection> Playlists() override {
    return Wrap<DispatchPlaylistCollection>(source_.GetObject(L"Playlists"));
  }

 private:
  DispatchObject source_;
};

class DispatchLibraryPlaylist final : public MediaLibraryPlaylist {
 public:
  explicit DispatchLibraryPlaylist(DispatchObject playlist) : playlist_(std::move(playlist)) {}
  std::unique_ptr<MediaOperationStatus> AddFile(std::u16string_view path) override {
    return Wrap<DispatchOperationStatus>(playlist_.CallObject(L"AddFile", path));
  }

 private:
  DispatchObject playlist_;
};

class DispatchApplication final : public MediaApplication {
 public:
  explicit DispatchApplication(DispatchObject application) : application_(std::move(application)) {}
  std::unique_ptr<MediaLibraryPlaylist> LibraryPlaylist() override {
    return Wrap<DispatchLibraryPlaylist>(application_.GetObject(L"LibraryPlaylist"));
  }
  std::unique_ptr<MediaSource> LibrarySource() override {
    return Wrap<DispatchSource>(application_.GetObject(L"LibrarySource"));
  }
  std::unique_ptr<MediaPlaylist> CreatePlaylist(std::u16string_view name) override {
    return Wrap<DispatchPlaylist>(application_.CallObject(L"CreatePlaylist", name));
  }

 private:
  DispatchObject application_;
};

class ComMediaLibrary final : public MediaLibraryAutomation {
 public:
  CreatedApplication CreateApplication(std::u16string_view programId) override {
    CreatedApplication created;
    // Widened unit by unit; both types are 16-bit here, so the text is unchanged.
    const std::wstring id(programId.begin(), programId.end());
    CLSID classId{};
    // An unregistered program identifier fails here, and its HRESULT is what gets reported.
    HRESULT result = CLSIDFromProgID(id.c_str(), &classId);
    if (SUCCEEDED(result)) {
      ComRef<IDispatch> application;
      // CLSCTX_ALL accepts an in-process or an out-of-process server, and IDispatch is asked for
      // directly since every later call is late-bound.
      result = CoCreateInstance(classId, nullptr, CLSCTX_ALL, IID_IDispatch,
                                reinterpret_cast<void**>(application.Put()));
      // A success code with a null pointer is still treated as failure and reported as
      // E_NOINTERFACE, so a result of 0 always comes with an application.
      if (SUCCEEDED(result) && application)
        created.application = MakeDispatchApplication(DispatchObject(std::move(application)));
    }
    // Success is 0 whatever success code the system gave.
    created.result = created.application
                         ? 0
                         : static_cast<std::int32_t>(FAILED(result) ? result : E_NOINTERFACE);
    return created;
  }
};

}  // namespace

// The single way other code turns an IDispatch into a MediaApplication; CreateApplication uses it
// too.
std::unique_ptr<MediaApplication> MakeDispatchApplication(DispatchObject application) {
  return std::make_unique<DispatchApplication>(std::move(application));
}

// Holds no state, so each call gives an independent factory.
std::unique_ptr<MediaLibraryAutomation> MakeComMediaLibrary() {
  return std::make_unique<ComMediaLibrary>();
}

}  // namespace kestrune::platform
