/*
 * Keeps a process-wide table from class name to class record, filled by the serial macros during
 * static initialisation and read by FromName, and follows the records' base links to answer
 * derivation.
 */
#include "platform/archive/RuntimeClass.h"

#include <string_view>
#include <unordered_map>

namespace platform {
namespace {

// Names point at the string literals of the class records, which live as long as the program.
std::unordered_map<std::string_view, const RuntimeClass*>& Registry() {
  // Built on the first call, so registrations from other source files' static initialisers find
  // the map ready in whatever order they run.
  static std::unordered_map<std::string_view, const RuntimeClass*> registry;
  return registry;
}

}  // namespace

bool RuntimeClass::IsDerivedFrom(const RuntimeClass* other) const {
  if (other == nullptr) return false;
  for (const RuntimeClass* current = this; current != nullptr; current = current->base) {
    if (current == other) return true;
  }
  return false;
}

ArchiveObject* RuntimeClass::CreateObject() const { return create != nullptr ? create() : nullptr; }

const RuntimeClass* RuntimeClass::FromName(std::string_view name) {
  const auto& registry = Registry();
  const auto found = registry.find(name);
  return found != registry.end() ? found->second : nullptr;
}

bool RegisterRuntimeClass(const RuntimeClass* runtimeClass) {
  if (runtimeClass == nullptr || runtimeClass->name == nullptr || !runtimeClass->IsSerializable()) return false;
  // emplace keeps an existing entry, so registering even the same record twice answers false.
  return Registry().emplace(std::string_view(runtimeClass->name), runtimeClass).second;
}

}  // namespace platform
