// korvell-list-pages: writes the two printed lists of the layout database that the data folders
// of the environment name (KORVELL_DATA_DIR, XDG_CONFIG_HOME, XDG_STATE_HOME) as PDF files:
// <outdir>/lichtpunkte.pdf and <outdir>/stromverbrauch.pdf. Used by scripts/list_pages.sh.
//   korvell-list-pages <outdir>

#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"
#include "storage/FBIniFile.h"
#include "storage/FirebirdDatabase.h"
#include "storage/KorvellFolders.h"
#include "storage/PrintLists.h"
#include "storage/SettingsStore.h"
#include "ui/print/ListPrinter.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>

#include <cstdio>

using namespace kv;

namespace {

// The rows are printed to a high-resolution PDF file and their count and pages are reported. The
// result is success only if at least one page came out.
bool WritePdf(const QString& aFile, const TListLayout& aLayout, const QList<QStringList>& aRows)
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(aFile);
    // The page is set from the layout before any row is printed.
    SetListPage(pdf, aLayout);
    const int pages = PrintList(pdf, aLayout, aRows);
    std::printf("%s: %lld rows, %d pages\n", qPrintable(aFile), static_cast<long long>(aRows.size()), pages);
    return pages > 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used unless the caller chose one, so the tool runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // mid(1) drops the program's own name.
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: korvell-list-pages <outdir>\n");
        // Exit code 2 means wrong usage, and 1 means any other failure.
        return 2;
    }
    const QDir out(args[0]);
    if (!QDir().mkpath(out.absolutePath())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(out.absolutePath()));
        return 1;
    }
    PrepareFirebirdEnvironment();
    StartSettingsUnit({});
    // The result stays 1 unless both PDFs are written.
    int result = 1;
    {
        TDM dm;
        if (dm.DataModuleCreate() && !dm.Halt()) {
            try {
                const QSqlDatabase db = dm.Database();
                // Both lists are always attempted, because each WritePdf result is stored before
                // they are combined.
                const bool lights = WritePdf(out.filePath(QStringLiteral("lichtpunkte.pdf")), LightPointListLayout(),
                                             LightPointColumns(BuildLightPointRows(db)));
                const bool modules =
                    WritePdf(out.filePath(QStringLiteral("stromverbrauch.pdf")), ModuleCurrentListLayout(),
                             ModuleCurrentColumns(BuildModuleCurrentRows(db, pmSQL.DataName)));
                result = lights && modules ? 0 : 1;
            } catch (const TDatabaseError& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
        }
    }
    TFBIniFile::CloseShared();
    return result;
}
