/*
 * Implements the Platform functions over the script: a call looks up its scripted outcome, logs it
 * and counts what it hands out, so that AllReleased can tell whether everything came back. These
 * functions reach their FakePlatform through the context pointer, while the fake library
 * functions, which get no context, use the thread-local pointer that the constructor sets and the
 * destructor restores. Handles point into the script or to heap objects that do, so the script's
 * libraries and files must stay in place while a handle is out.
 */
#include "fake_platform.h"

#include <cstdlib>

#include "fake_entry_points.h"

namespace vornix::testing {
namespace {

thread_local FakePlatform* t_current = nullptr;

FakePlatform& Self(void* context) {
  return *static_cast<FakePlatform*>(context);
}

struct OpenFile {
  const FakeFile* file;
};

}  // namespace

// The Platform functions; a friend, so they reach the fake's bookkeeping.
struct FakeCalls {
  static LibraryHandle Load(void* context, const char* file_name) {
    FakePlatform& fake = Self(context);
    auto found = fake.script.libraries.find(file_name);
    if (found == fake.script.libraries.end()) {
      fake.log.calls.push_back(std::string("load-failed ") + file_name);
      return nullptr;
    }
    fake.log.calls.push_back(std::string("load ") + file_name);
    fake.log.loaded.push_back(file_name);
    ++found->second.open;
    // The handle is the address of the map entry, which std::map keeps valid until that entry is
    // erased. Loading the same library twice gives the same handle with open at 2, and it then
    // takes two releases.
    return &found->second;
  }

  // The name of the library behind handle, or null for a handle the fake
  // never gave out.
  static const std::string* NameOf(FakePlatform& fake, LibraryHandle library) {
    // Compares addresses without dereferencing library, so an unknown pointer can be looked up
    // too.
    for (auto& [name, entry] : fake.script.libraries) {
      if (&entry == library) return &name;
    }
    return nullptr;
  }

  static EntryPoint Resolve(void* context, LibraryHandle library, const char* name) {
    FakePlatform& fake = Self(context);
    auto* entry = static_cast<FakeLibrary*>(library);
    // NameOf has to come first: entry->open may be read only once the handle is known to belong to
    // the script.
    if (NameOf(fake, library) == nullptr || entry->open <= 0) {
      fake.log.faults.push_back(std::string("resolve through a dead handle: ") + name);
      return nullptr;
    }
    bool present = entry->entry_points.count(name) != 0;
    fake.log.calls.push_back(std::string(present ? "resolve " : "resolve-missing ") + name);
    return present ? FakeEntryPoint(name) : nullptr;
  }

  static void Release(void* context, LibraryHandle library) {
    FakePlatform& fake = Self(context);
    const std::string* name = NameOf(fake, library);
    auto* entry = static_cast<FakeLibrary*>(library);
    if (name == nullptr || entry->open <= 0) {
      fake.log.faults.push_back("release of a library that is not loaded");
      return;
    }
    --entry->open;
    fake.log.calls.push_back("release " + *name);
    fake.log.released.push_back(*name);
  }

  static void Show(void* context, const char* text, const char* caption, unsigned style) {
    FakePlatform& fake = Self(context);
    fake.log.calls.push_back("message");
    fake.log.messages.push_back({text, caption, style});
  }

  static SearchHandle FindFirst(void* context, const char* pattern, SearchEntry* entry) {
    FakePlatform& fake = Self(context);
    fake.log.calls.push_back(std::string("find_first ") + pattern);
    fake.log.search_patterns.push_back(pattern);
    // An empty root fails here as well, so a search that is handed out has a first entry, and a
    // failed one leaves nothing to close.
    if (!fake.script.root_listable || fake.script.root.empty()) return nullptr;
    auto* search = new FakePlatform::Search;
    ++fake.open_searches_;
    Deliver(fake, *search, entry);
    return search;
  }

  static bool Deliver(FakePlatform& fake, FakePlatform::Search& search, SearchEntry* entry) {
    if (search.next >= fake.script.root.size()) return false;
    const FakeFile& file = fake.script.root[search.next++];
    *entry = SearchEntry{};
    entry->attributes = file.attributes;
    // copy adds no NUL; the entry zeroed above and the last byte left free supply it. A longer
    // name is cut.
    file.name.copy(entry->name, sizeof entry->name - 1);
    return true;
  }

  static bool FindNext(void* context, SearchHandle search, SearchEntry* entry) {
    FakePlatform& fake = Self(context);
    fake.log.calls.push_back("find_next");
    return Deliver(fake, *static_cast<FakePlatform::Search*>(search), entry);
  }

  static void CloseSearch(void* context, SearchHandle search) {
    FakePlatform& fake = Self(context);
    fake.log.calls.push_back("close_search");
    --fake.open_searches_;
    delete static_cast<FakePlatform::Search*>(search);
  }

  static FileHandle Open(void* context, const char* path) {
    FakePlatform& fake = Self(context);
    fake.log.opened.push_back(path);
    for (const FakeFile& file : fake.script.root) {
      // The whole path must match, case included. An entry with opens false is passed over, which
      // ends in open-failed unless a later entry of the same name opens.
      if ("c:\\" + file.name != path || !file.opens) continue;
      fake.log.calls.push_back(std::string("open ") + path);
      ++fake.open_files_;
      return new OpenFile{&file};
    }
    fake.log.calls.push_back(std::string("open-failed ") + path);
    return nullptr;
  }

  static bool VolumeSerial(void* context, FileHandle file, uint32_t* serial) {
    FakePlatform& fake = Self(context);
    fake.log.calls.push_back("volume_serial");
    const FakeFile& found = *static_cast<OpenFile*>(file)->file;
    if (!found.serial) return false;
    *serial = *found.serial;
    return true;
  }

  static void CloseFile(void* context, FileHandle file) {
    FakePlatform& fake = Self(context);
    fake.log.calls.push_back("close_file");
    --fake.open_files_;
    delete static_cast<OpenFile*>(file);
  }

  static void* Allocate(void* context, size_t size) {
    FakePlatform& fake = Self(context);
    fake.log.allocations.push_back(static_cast<uint32_t>(size));
    // The size was logged first, so the count is this attempt's number from 1. With
    // failing_allocation 2 the second attempt fails and the third succeeds; 0 never matches.
    if (static_cast<int>(fake.log.allocations.size()) == fake.script.failing_allocation) {
      fake.log.calls.push_back("allocate-failed " + std::to_string(size));
      return nullptr;
    }
    fake.log.calls.push_back("allocate " + std::to_string(size));
    // malloc(0) may return null, which the caller would take for a failed allocation.
    void* memory = std::malloc(size != 0 ? size : 1);
    fake.live_.insert(memory);
    return memory;
  }

  static void Free(void* context, void* memory) {
    FakePlatform& fake = Self(context);
    fake.log.calls.push_back("free");
    // Erasing first catches a second free of the same pointer: it is no longer in the set, so it
    // becomes a logged fault instead of undefined behaviour in std::free.
    if (fake.live_.erase(memory) == 0) {
      fake.log.faults.push_back("free of memory that is not allocated");
      return;
    }
    ++fake.log.frees;
    std::free(memory);
  }
};

// The object's own address goes into the context and the thread-local pointer, so it must not
// move. Keeping the previous pointer lets fakes nest: an inner one answers until it dies.
FakePlatform::FakePlatform() : previous_(t_current) {
  platform_ = Platform{
      .context = this,
      .load_library = &FakeCalls::Load,
      .resolve = &FakeCalls::Resolve,
      .release_library = &FakeCalls::Release,
      .show_message = &FakeCalls::Show,
      .find_first = &FakeCalls::FindFirst,
      .find_next = &FakeCalls::FindNext,
      .close_search = &FakeCalls::CloseSearch,
      .open_for_query = &FakeCalls::Open,
      .volume_serial = &FakeCalls::VolumeSerial,
      .close_file = &FakeCalls::CloseFile,
      .allocate = &FakeCalls::Allocate,
      .release_memory = &FakeCalls::Free,
  };
  t_current = this;
}

FakePlatform::~FakePlatform() {
  for (void* memory : live_) std::free(memory);
  // Correct only if nested fakes die in reverse order, on the thread that made them.
  t_current = previous_;
}

FakePlatform* FakePlatform::Current() {
  return t_current;
}

// Faults count too: a double free leaves the counters at zero but still gives false.
bool FakePlatform::AllReleased() const {
  for (const auto& [name, library] : script.libraries) {
    if (library.open != 0) return false;
  }
  return live_.empty() && open_files_ == 0 && open_searches_ == 0 && log.faults.empty();
}

}  // namespace vornix::testing
