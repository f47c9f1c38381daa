#include "hardware_database.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

namespace vornix::adapters {

// libudev's opaque handles, as far as this file needs them.
struct udev;
struct udev_hwdb;
struct udev_list_entry;

// The entry points used, resolved by name.
struct HardwareDatabaseFunctions {
  udev* (*udev_new)();
  udev* (*udev_unref)(udev*);
  udev_hwdb* (*udev_hwdb_new)(udev*);
  udev_hwdb* (*udev_hwdb_unref)(udev_hwdb*);
  udev_list_entry* (*udev_hwdb_get_properties_list_entry)(udev_hwdb*, const char*, unsigned);
  udev_list_entry* (*udev_list_entry_get_next)(udev_list_entry*);
  const char* (*udev_list_entry_get_name)(udev_list_entry*);
  const char* (*udev_list_entry_get_value)(udev_list_entry*);
};

namespace {

constexpr char kLibudev[] = "libudev.so.1";

template <typename Function>
bool Resolve(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

bool ResolveAll(void* library, HardwareDatabaseFunctions* f) {
  return Resolve(library, "udev_new", &f->udev_new) &&
         Resolve(library, "udev_unref", &f->udev_unref) &&
         Resolve(library, "udev_hwdb_new", &f->udev_hwdb_new) &&
         Resolve(library, "udev_hwdb_unref", &f->udev_hwdb_unref) &&
         Resolve(library, "udev_hwdb_get_properties_list_entry",
                 &f->udev_hwdb_get_properties_list_entry) &&
         Resolve(library, "udev_list_entry_get_next", &f->udev_list_entry_get_next) &&
         Resolve(library, "udev_list_entry_get_name", &f->udev_list_entry_get_name) &&
         Resolve(library, "udev_list_entry_get_value", &f->udev_list_entry_get_value);
}

}  // namespace

HardwareDatabase::~HardwareDatabase() {
  if (database_ != nullptr) functions_->udev_hwdb_unref(static_cast<udev_hwdb*>(database_));
  if (context_ != nullptr) functions_->udev_unref(static_cast<udev*>(context_));
  delete functions_;
  if (library_ != nullptr) dlclose(library_);
}

bool HardwareDatabase::Open() {
  if (tried_) return database_ != nullptr;
  tried_ = true;
  library_ = dlopen(kLibudev, RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) return false;
  auto* functions = new (std::nothrow) HardwareDatabaseFunctions{};
  if (functions == nullptr || !ResolveAll(library_, functions)) {
    delete functions;
    return false;
  }
  functions_ = functions;
  context_ = functions_->udev_new();
  if (context_ != nullptr) database_ = functions_->udev_hwdb_new(static_cast<udev*>(context_));
  return database_ != nullptr;
}

std::string HardwareDatabase::ModelOf(const char* modalias) {
  if (!Open()) return {};
  const HardwareDatabaseFunctions& f = *functions_;
  udev_list_entry* entry =
      f.udev_hwdb_get_properties_list_entry(static_cast<udev_hwdb*>(database_), modalias, 0);
  for (; entry != nullptr; entry = f.udev_list_entry_get_next(entry)) {
    const char* name = f.udev_list_entry_get_name(entry);
    if (name != nullptr && std::strcmp(name, "ID_MODEL_FROM_DATABASE") == 0) {
      const char* value = f.udev_list_entry_get_value(entry);
      return value != nullptr ? value : "";
    }
  }
  return {};
}

}  // namespace vornix::adapters
