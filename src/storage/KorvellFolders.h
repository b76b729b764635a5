#pragma once
// The folders where Korvell keeps its files.
//
// - common data folder: $KORVELL_DATA_DIR when set, else the XDG data home; it holds the layout
//   database ("Quorbit/Korvell/KV.fdb"), the configuration database ("Quorbit/Gemeinsam/INI.fdb")
//   and the connection file "db.ini";
// - per-user data folder: the XDG state home; the previous generation left its table files there;
// - settings folder: the XDG config home + "Quorbit/Korvell"; the plain settings file
//   "Tamsel.ini" lives there when the settings table cannot be reached.
// Every function answers a folder path that ends with "/".

#include <QString>

namespace kv {

QString CommonDataFolder();
QString PerUserDataFolder();

// Common data folder + "Quorbit/Korvell/" and + "Quorbit/Gemeinsam/".
QString KorvellDataFolder();
QString SharedDataFolder();

// Per-user data folder + "Quorbit/Korvell/".
QString PerUserKorvellFolder();

// XDG config home + "Quorbit/Korvell/".
QString SettingsFolder();

// The folder of the running program.
QString ProgramFolder();

// Embedded Firebird keeps its lock files in $FIREBIRD_LOCK. When the variable is not set, point it
// to a folder of this user (the system default needs rights a desktop user lacks) and create it.
void PrepareFirebirdEnvironment();

// Adds a trailing "/" when missing (an empty text stays empty).
QString WithTrailingSlash(const QString& folder);

} // namespace kv
