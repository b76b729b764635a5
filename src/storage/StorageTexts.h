#pragma once
// The user texts of the storage layer (German source texts; the translations replace them).

#include <QString>

namespace kv {

QString strNoDB0();
QString strNoDB1();
QString strNoDB2();
QString strNoDB3();
QString strNoDBEnde();
// A write that did not reach the database; the reason follows.
QString strSaveFailed();
QString strSettingsSaveFailed();

} // namespace kv
