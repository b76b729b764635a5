/*
 * Returns the storage layer's user messages. Each text is passed through
 * QCoreApplication::translate in the "Storage" context, so a loaded translation replaces the
 * German source text.
 */
#include "storage/StorageTexts.h"

#include <QCoreApplication>

namespace kv {

QString strNoDB0()
{
    return QCoreApplication::translate(
        "Storage",
        "Die Datenbankeinstellungen sind nicht gültig.\r\n\nErsatzweise wird die eingebaute Datenbank verwendet!");
}

// This text ends with an opening quote and strNoDB2 starts with a closing one, so the caller
// places the database name between the two.
QString strNoDB1() { return QCoreApplication::translate("Storage", "Keine Verbindung zur Datenbank: \""); }

QString strNoDB2()
{
    return QCoreApplication::translate(
        "Storage",
        "\"\r\nPrüfen Sie die Verfügbarkeit des Servers, die Einstellung der Datenbank oder Benutzername und "
        "Passwort.\r\n\nSoll stattdessen die eingebaute Datenbank verwendet werden?");
}

QString strNoDB3()
{
    return QCoreApplication::translate(
        "Storage", "Sollen jetzt immer die Standardeinstellungen für die eingebaute Datenbank verwendet werden?");
}

QString strNoDBEnde() { return QCoreApplication::translate("Storage", "Korvell muss jetzt leider beendet werden."); }

// The trailing "\r\n\n" leaves an empty line before the reason that the caller appends.
QString strSaveFailed()
{
    return QCoreApplication::translate(
        "Storage", "Die Anlage konnte nicht gespeichert werden. Die gespeicherte Anlage bleibt unverändert.\r\n\n");
}

QString strSettingsSaveFailed()
{
    return QCoreApplication::translate(
        "Storage", "Die Einstellungen konnten nicht gespeichert werden. Die gespeicherten Einstellungen bleiben "
                   "unverändert.\r\n\n");
}

} // namespace kv
