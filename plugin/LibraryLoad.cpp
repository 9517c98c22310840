// Start-up at load: compiled into the shared library alone, so that only dlopen starts the module.
#include "plugin/Library.h"

namespace {

__attribute__((constructor)) void libraryLoad() { StartLibraryAtLoad(); }

} // namespace
