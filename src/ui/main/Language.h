#pragma once
// Switching the user interface's language at run time. German is the source language; English and
// Dutch come from the translations compiled into the program. Installing a translation makes Qt
// send every window a language-change event, on which each window sets its texts again.

namespace kv {

// Installs the translation of aLanguage (TLanguageId; German removes any translation, unknown
// values count as German). False when the translation could not be loaded (the texts stay German).
bool ApplyLanguage(int aLanguage);
// The language installed last (German before any call).
int CurrentLanguage();

} // namespace kv
