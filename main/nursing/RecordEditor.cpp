/*
 * Holds the one installed editor factory and calls it for each new editor; without a factory
 * callers get null.
 */
#include "main/nursing/RecordEditor.h"

namespace velmora {
namespace {

RecordEditorFactory& Factory() {
  // Created on first use, so a factory can be installed even during static initialisation.
  static RecordEditorFactory factory;
  return factory;
}

}  // namespace

RecordEditorFactory SetRecordEditorFactory(RecordEditorFactory factory) {
  RecordEditorFactory previous = std::move(Factory());
  Factory() = std::move(factory);
  return previous;
}

bool HasRecordEditorFactory() { return static_cast<bool>(Factory()); }

std::unique_ptr<RecordEditor> CreateRecordEditor(QWidget* parent) {
  if (!Factory()) return nullptr;
  return Factory()(parent);
}

}  // namespace velmora
