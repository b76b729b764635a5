/*
 * Lists the controllers found on the network in a read-only, two-column table of address and type
 * name. Rows follow the order of the vector, so the row number from Chosen indexes the caller's
 * vector directly. The first row is preselected. OK or a double click accepts;
 * ChooseControllerByDialog runs the dialog modally and returns Chosen only after acceptance.
 */
#include "ui/zelnet/SelectIPForm.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kv {

TSelectIPForm::TSelectIPForm(const std::vector<TController>& aControllers, bool aEnglish, QWidget* aParent)
    : QDialog(aParent), list_(new QTableWidget(static_cast<int>(aControllers.size()), 2, this))
{
    setObjectName("SelectIPForm");
    setWindowTitle(aEnglish ? "Select controller" : "Controller auswählen");
    list_->setHorizontalHeaderLabels({aEnglish ? "Select" : "Auswahl", aEnglish ? "Type" : "Typ"});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    for (std::size_t row = 0; row < aControllers.size(); ++row) {
        const int r = static_cast<int>(row);
        list_->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(aControllers[row].IP)));
        list_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(ControllerTypeName(aControllers[row].Typ))));
    }
    // An empty list has no selection, so Chosen returns nothing even after OK.
    if (!aControllers.empty())
        list_->selectRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click accepts with the clicked row current and selected.
    connect(list_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

std::optional<std::size_t> TSelectIPForm::Chosen() const
{
    const int row = list_->currentRow();
    // A row can be current without being selected, for example after a Ctrl+click deselects it;
    // that counts as no choice.
    if (row < 0 || !list_->selectionModel()->isRowSelected(row, {}))
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

std::optional<std::size_t> ChooseControllerByDialog(const std::vector<TController>& aControllers, bool aEnglish)
{
    TSelectIPForm form(aControllers, aEnglish);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Chosen();
}

} // namespace kv
