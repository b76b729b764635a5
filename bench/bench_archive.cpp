// Export and import of an archive with an 800-light layout: writing the archive (the connections
// closed and opened again) and importing it (reading it whole, the backup of the files it
// replaces, the check that the new databases open, the swap, the connections opened again).

#include "BenchDatabase.h"

#include "storage/ArchiveService.h"
#include "storage/FBIniFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

using kv::bench::TheInstallation;

QString ArchiveFile() { return TheInstallation().dir.filePath("bench.kvArc"); }

void BM_ExportArchive800(benchmark::State& state)
{
    kv::TDM& dm = *TheInstallation().dm; // first: the service takes the files the start resolved
    kv::TArchiveService service(dm);
    for (auto _ : state)
        if (!service.Export(ArchiveFile()))
            state.SkipWithError("export failed");
    state.counters["archive_kB"] = static_cast<double>(QFileInfo(ArchiveFile()).size()) / 1024.0;
}

void BM_ImportArchive800(benchmark::State& state)
{
    kv::TDM& dm = *TheInstallation().dm;
    kv::TArchiveService service(dm, kv::CheckFirebirdFile, kv::CurrentDatabaseFiles(),
                                TheInstallation().dir.filePath("backups"));
    if (!QFileInfo::exists(ArchiveFile()) && !service.Export(ArchiveFile()))
        state.SkipWithError("export failed");
    for (auto _ : state)
        if (service.Import(ArchiveFile()) != kv::TArchiveImport::Done)
            state.SkipWithError("import failed");
}

} // namespace

BENCHMARK(BM_ExportArchive800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportArchive800)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheInstallation().dm.reset();
    kv::TFBIniFile::CloseShared();
    return 0;
}
