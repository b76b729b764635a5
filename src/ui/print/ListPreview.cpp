/*
 * Shows a list in Qt's print preview and adds a PDF export to its toolbar. Preview, printing and
 * the PDF file are all drawn by PrintList from the same layout and rows, after SetListPage has set
 * A4 and the layout's orientation.
 */
#include "ui/print/ListPreview.h"

#include "platform/UserPrompt.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>

namespace kv {

TListPreview::TListPreview(TListLayout aLayout, QList<QStringList> aRows, QWidget* aParent)
    : QPrintPreviewDialog(aParent), layout_(std::move(aLayout)), rows_(std::move(aRows))
{
    setObjectName(QStringLiteral("ListPreview"));
    setWindowTitle(layout_.Title);
    // The preview printer gets its page before the first paintRequested, so the preview pages
    // match the PDF.
    SetListPage(*printer(), layout_);
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintList(*printer, layout_, rows_); });
    savePdf_ = new QAction(tr("Als PDF speichern"), this);
    savePdf_->setObjectName(QStringLiteral("actSavePdf"));
    savePdf_->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    connect(savePdf_, &QAction::triggered, this, &TListPreview::SavePdfAs);
    // The dialog's own toolbar is looked up. Without one, the action is only added to the dialog
    // itself.
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(savePdf_);
    } else {
        addAction(savePdf_);
    }
}

bool TListPreview::SavePdf(const QString& aFile) const
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(aFile);
    pdf.setDocName(layout_.Title);
    SetListPage(pdf, layout_);
    // PrintList returns 0 only when the painter could not begin on the file.
    if (PrintList(pdf, layout_, rows_) == 0)
        return false;
    const QFileInfo written(aFile);
    return written.exists() && written.size() > 0;
}

void TListPreview::SavePdfAs()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString file = QFileDialog::getSaveFileName(this, savePdf_->text(), QDir(folder).filePath(layout_.Title + QStringLiteral(".pdf")),
                                                tr("PDF-Dateien (*.pdf)"));
    if (file.isEmpty())
        return;
    // A name such as "Liste" becomes "Liste.pdf", while any suffix the user typed is kept.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    if (!SavePdf(file))
        InformUser(tr("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(file).toStdString());
}

void ShowListPreview(QWidget* aParent, const TListLayout& aLayout, const QList<QStringList>& aRows)
{
    TListPreview preview(aLayout, aRows, aParent);
    preview.exec();
}

} // namespace kv
