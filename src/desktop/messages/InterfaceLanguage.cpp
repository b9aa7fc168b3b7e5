#include "desktop/messages/InterfaceLanguage.h"

#include <atomic>

namespace {
// Read by the decoding thread's messages as well as the window's.
std::atomic<TextLanguage> current{TextLanguage::Chinese};
} // namespace

TextLanguage InterfaceLanguage() { return current.load(); }

void SetInterfaceLanguage(TextLanguage language) { current.store(language); }
