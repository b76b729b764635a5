#pragma once
// The panel that stands in the main window's place of the layout picture while a list is edited:
// the hosted list editor, its hint line and the buttons "Anwenden", "Abbrechen" and, for lists
// that add and delete rows, "+ 1", "+ 10" and "Löschen".

#include "ui/lists/ListEditor.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace kv {

class TListPanel : public QWidget {
    Q_OBJECT
public:
    explicit TListPanel(std::unique_ptr<IListEditor> aEditor, QWidget* aParent = nullptr);
    ~TListPanel() override;

    IListEditor& Editor() { return *editor_; }
    QString HintText() const;

    // "Anwenden": saves; closes (closed(true)) only when the save worked.
    bool Anwenden();
    // "Abbrechen": closes without saving (closed(false)).
    void Abbrechen();

signals:
    void closed(bool aApplied);

private:
    std::unique_ptr<IListEditor> editor_;
    QLabel* hint_ = nullptr;
};

} // namespace kv
