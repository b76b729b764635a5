#pragma once
// What the main window's list panel asks of the editor it hosts (the light list of one output
// system, or the sound list). The panel owns the buttons; the editor owns its rows.

#include <QString>

#include <functional>

class QWidget;

namespace kv {

class IListEditor {
public:
    virtual ~IListEditor() = default;
    // The editor's widget; the panel puts it inside itself without border.
    virtual QWidget* Widget() = 0;
    // The one-time activation after the editor is shown (starts the tester, focuses the table).
    virtual void Activate() {}
    // Writes the edited rows back ("Anwenden"). False when nothing was written; the editor has
    // told the user why and keeps its rows.
    virtual bool Save() = 0;
    // "+ 1" / "+ 10": appends rows. Editors without adding ignore it.
    virtual void AddRecords(int aCount) { (void)aCount; }
    // "Löschen": removes the current row at once. Editors without deleting ignore it.
    virtual void DeleteCurrent() {}
    // Whether the panel shows "+ 1", "+ 10" and "Löschen".
    virtual bool CanAddAndDelete() const { return false; }
    // Where the editor writes the descriptions of what the mouse points at (the panel's hint line).
    virtual void SetHintSink(const std::function<void(const QString&)>& aSink) { (void)aSink; }
};

} // namespace kv
