#pragma once
// TSelectIPForm: the list of controllers found on the network, one of which the user picks.

#include "hardware/zelnet/ZelnetTypes.h"

#include <QDialog>

#include <optional>
#include <vector>

class QTableWidget;

namespace kv {

class TSelectIPForm : public QDialog {
    Q_OBJECT
public:
    TSelectIPForm(const std::vector<TController>& aControllers, bool aEnglish, QWidget* aParent = nullptr);

    QTableWidget* List() const { return list_; }
    // The chosen row, or nothing while no row is selected.
    std::optional<std::size_t> Chosen() const;

private:
    QTableWidget* list_;
};

// Shows the dialog modally; the chosen controller's index, nothing when closed without a choice.
std::optional<std::size_t> ChooseControllerByDialog(const std::vector<TController>& aControllers, bool aEnglish);

} // namespace kv
