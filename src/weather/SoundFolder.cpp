/*
 * Picks the folder the sound files are read from. SoundFolder gathers three inputs: the
 * environment variable, the running executable's folder (read from /proc/self/exe) and the
 * compile-time build folder. ChooseSoundFolder then applies the precedence among them.
 */
#include "weather/SoundFolder.h"

#include <cstdlib>
#include <system_error>

#ifndef KORVELL_BUILD_SOUND_DIR
#error "KORVELL_BUILD_SOUND_DIR must name the folder the build writes the sounds into"
#endif

namespace kv {

std::filesystem::path ChooseSoundFolder(const char* aEnv, const std::filesystem::path& aExecutableFolder,
                                        const std::filesystem::path& aBuildFolder)
{
    if (aEnv != nullptr && *aEnv != '\0') {
        std::filesystem::path env(aEnv);
        // A relative value is ignored rather than resolved against the working directory; it falls
        // through to the next choice.
        if (env.is_absolute())
            return env;
    }
    if (!aExecutableFolder.empty() && aExecutableFolder.is_absolute()) {
        std::filesystem::path installed = aExecutableFolder.parent_path() / "share" / "korvell" / "sounds";
        std::error_code ec;
        // The error_code overload keeps a permission or I/O failure from throwing; such a failure
        // counts as no directory.
        if (std::filesystem::is_directory(installed, ec))
            return installed;
    }
    return aBuildFolder;
}

std::filesystem::path SoundFolder()
{
    std::error_code ec;
    // If the link cannot be read, an empty executable folder is passed, so the installed-folder
    // step is skipped.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ChooseSoundFolder(std::getenv(kSoundDirEnv), ec ? std::filesystem::path{} : exe.parent_path(),
                             KORVELL_BUILD_SOUND_DIR);
}

} // namespace kv
