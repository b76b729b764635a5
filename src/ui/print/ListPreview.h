#pragma once
// The print preview of a printed list: print, zoom and page navigation, and "Als PDF speichern"
// to write the list to a PDF file the user chooses.

#include "ui/print/ListPrinter.h"

#include <QPrintPreviewDialog>

class QAction;

namespace kv {

class TListPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    TListPreview(TListLayout aLayout, QList<QStringList> aRows, QWidget* aParent = nullptr);

    // Writes the list as PDF to aFile; false when the file could not be written.
    bool SavePdf(const QString& aFile) const;
    // Asks for a file name and writes the PDF there.
    void SavePdfAs();

    QAction* SavePdfAction() const { return savePdf_; }
    const TListLayout& Layout() const { return layout_; }
    const QList<QStringList>& Rows() const { return rows_; }

private:
    TListLayout layout_;
    QList<QStringList> rows_;
    QAction* savePdf_ = nullptr;
};

// Opens the preview (modal) over aParent.
void ShowListPreview(QWidget* aParent, const TListLayout& aLayout, const QList<QStringList>& aRows);

} // namespace kv
