/*
 * Finds and loads the effects' own sound files: a folder stored by SetEffectSoundFolder wins, an
 * empty one falls back to the executable's folder, and a sound is loaded only into an empty
 * handle.
 */
#include "lights/EffectSupport.h"

#include <filesystem>
#include <system_error>

namespace kv {
namespace {

std::string gSoundFolder; // main thread only

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the /proc link cannot be read, the path is empty and the file name alone is used,
    // relative to the working directory.
    return ec ? std::filesystem::path{} : exe.parent_path();
}

} // namespace

void SetEffectSoundFolder(const std::string& aFolder) { gSoundFolder = aFolder; }

std::string EffectSoundPath(const char* aFile)
{
    const std::filesystem::path folder =
        gSoundFolder.empty() ? ExecutableFolder() : std::filesystem::path(gSoundFolder);
    return (folder / aFile).string();
}

void LoadEffectSound(std::unique_ptr<ISound>& aSound, const char* aFile)
{
    if (aSound)
        return;
    ISoundFactory* factory = GetSoundFactory();
    if (factory == nullptr)
        return;
    try {
        aSound = factory->Load(EffectSoundPath(aFile));
    } catch (...) {
        aSound.reset(); // a sound that cannot be created leaves the effect silent
    }
}

} // namespace kv
